#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

class IVoteSessionStack;

// Reloads the registered remotes when the watched registration file changes.
// Main thread.
class RemoteIDWatcher : public QObject
{
    Q_OBJECT
public:
    explicit RemoteIDWatcher(IVoteSessionStack *stack, QObject *parent = nullptr);

    // Stops watching the previous path and watches this one.
    void addPath(const QString &path);
    QString path() const { return m_path; }

public slots:
    void notifyFileChanged(QString path);

private:
    IVoteSessionStack *const m_stack;
    QString m_path;
    QFileSystemWatcher m_watcher;
};
