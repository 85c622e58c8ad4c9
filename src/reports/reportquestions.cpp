/*
 * Copies the questions of a session, with their votes and points, into memory once and answers
 * lookups from that copy. A row is resolved in two steps: answerOf picks the remote that stands
 * for it, and scoreOf takes that remote's key. Only isCorrect goes back to the session, once for
 * each distinct response to a question, so the session must outlive this object.
 */
#include "reports/reportquestions.h"

#include "records/clssession.h"
#include "records/sessionrecord.h"

#include <algorithm>
#include <limits>

QString ReportQuestions::Question::text(const QString &key, const QString &fallback) const
{
    const auto it = table.constFind(key);
    // An empty list counts as missing, but an empty first text is returned as it is.
    return it == table.cend() || it->isEmpty() ? fallback : it->first();
}

ReportQuestions::ReportQuestions(clsSession *session)
    : m_session(session)
{
    if (session->questionTable.isEmpty() && session->questionCount() > 0)
        session->processQuestionInfo();
    QList<int> indexes = session->questionTable.keys();
    std::sort(indexes.begin(), indexes.end());
    m_questions.reserve(indexes.size());
    for (int idx : qAsConst(indexes)) {
        Question q;
        q.idx = idx;
        q.table = session->questionTable.value(idx);
        q.votes = session->getVotingDetailsForQuestion(idx);
        q.points = session->getScoringDetailsForQuestion(idx);
        // Points hold 0 for a remote without an answer as well as for a zero score, so those
        // remotes are noted apart.
        for (auto it = q.points.cbegin(); it != q.points.cend(); ++it) {
            if (!session->answeredQuestion(idx, it.key()))
                q.unanswered.insert(it.key());
        }
        q.correct = q.text(clsSession::question_CorrectAnswer);
        q.deleted = session->isQuestionDeleted(idx);
        m_questions.append(std::move(q));
    }
}

ReportQuestions::Answer ReportQuestions::answerOf(const Question &question, const QString &remote,
                                                  const QStringList &registered)
{
    const QString own = SessionRecord::remoteKey(remote);
    // Looked up in points, not votes: a remote that has an entry there stands for the row even if
    // its answer is blank, and the registered remotes are not tried.
    if (question.points.contains(own))
        return {own, question.votes.value(own)};
    for (const QString &id : registered) {
        const QString key = SessionRecord::remoteKey(id);
        if (question.points.contains(key))
            return {key, question.votes.value(key)};
    }
    return {};
}

double ReportQuestions::scoreOf(const Question &question, const QString &remote)
{
    // NaN, because 0 and negative values are real scores. It compares unequal even to itself, so
    // test it with isnan.
    const double none = std::numeric_limits<double>::quiet_NaN();
    if (remote.isEmpty() || question.unanswered.contains(remote))
        return none;
    const auto it = question.points.constFind(remote);
    return it == question.points.cend() ? none : it.value();
}

bool ReportQuestions::isCorrect(const Question &question, const QString &response) const
{
    auto it = question.correctness.constFind(response);
    if (it == question.correctness.cend())
        it = question.correctness.insert(response, m_session->getIsCorrectResponse(question.idx, response));
    return it.value();
}
