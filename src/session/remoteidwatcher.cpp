/*
 * Reloads the stack's registered remotes whenever one watched file changes; the reported path is
 * ignored, and an empty path handed to addPath ends the watching without starting another.
 */
#include "session/remoteidwatcher.h"

#include "session/ivotesessionstack.h"

RemoteIDWatcher::RemoteIDWatcher(IVoteSessionStack *stack, QObject *parent)
    : QObject(parent)
    , m_stack(stack)
{
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &RemoteIDWatcher::notifyFileChanged);
}

void RemoteIDWatcher::addPath(const QString &path)
{
    if (!m_path.isEmpty())
        m_watcher.removePath(m_path);
    m_path = path;
    if (!m_path.isEmpty())
        m_watcher.addPath(m_path);
}

void RemoteIDWatcher::notifyFileChanged(QString)
{
    if (m_stack)
        m_stack->loadRegisteredRemotes();
}
