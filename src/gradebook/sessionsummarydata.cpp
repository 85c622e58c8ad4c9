/*
 * Looks up one session in a clsLectures list by index and hands out its figures as display values,
 * with zeros or empty texts when there is none. The name and the possible points are read once in
 * the constructor, while the other figures are asked of the session at each call.
 */
#include "gradebook/sessionsummarydata.h"

#include "records/clslectures.h"
#include "records/clssession.h"

#include <QLocale>

SessionSummaryData::SessionSummaryData(clsLectures *lectures, int index)
    : m_lectures(lectures)
    , m_index(index)
{
    if (clsSession *s = session()) {
        m_pointsPossible = s->getPointsPossible();
        m_name = s->getSessionDisplayName();
        s->processQuestionInfo();
    }
}

clsSession *SessionSummaryData::session() const
{
    // The index is checked at each lookup, because the list may have become shorter since
    // construction.
    if (!m_lectures || m_index < 0 || m_index >= m_lectures->sessionList.size())
        return nullptr;
    return m_lectures->sessionList.at(m_index);
}

int SessionSummaryData::numberOfStudents() const
{
    return session() ? session()->numberOfStudents() : 0;
}

int SessionSummaryData::numberOfQuestions() const
{
    return session() ? session()->getPollCount() : 0;
}

QString SessionSummaryData::date() const
{
    return session() ? session()->getSessionDate() : QString();
}

QString SessionSummaryData::time() const
{
    return session() ? session()->getSessionTime() : QString();
}

QString SessionSummaryData::classAverage() const
{
    return QLocale().toString(session() ? session()->getSessionAverage() : 0.0, 'f', 2);
}

QString SessionSummaryData::pointsAvailable() const
{
    return QLocale().toString(m_pointsPossible, 'f', 2);
}

SessionSummaryData::RenameResult SessionSummaryData::rename(const QString &name)
{
    if (name == m_name)
        return RenameResult::Unchanged;
    clsSession *s = session();
    if (!s || !s->setSessionName(name))
        return RenameResult::Failed;
    // Changed only after the write succeeded; otherwise a second try with the same text would
    // compare equal and report Unchanged.
    m_name = name;
    return RenameResult::Stored;
}

bool SessionSummaryData::deleteSession()
{
    return m_lectures && session() && m_lectures->deleteSession(m_index);
}
