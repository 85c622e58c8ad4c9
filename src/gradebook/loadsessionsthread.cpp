#include "gradebook/loadsessionsthread.h"

#include "records/clslectures.h"

LoadSessionsThread::LoadSessionsThread(clsLectures *lectures, const std::atomic_bool *keepLoading,
                                       QObject *parent)
    : QThread(parent)
    , m_lectures(lectures)
    , m_keepLoading(keepLoading)
{
}

void LoadSessionsThread::run()
{
    m_completed = m_lectures->loadSessions(m_keepLoading);
}
