#include "gradebook/loadsessionsthread.h"

#include "records/clslectures.h"
#include "session/annotatedlocks.h"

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
    // finished() reaches the GUI thread through Qt's event queue, which the
    // thread sanitizer cannot see into; the model takes the lectures over.
    handingOver(m_lectures);
}
