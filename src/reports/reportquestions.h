#pragma once

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

class clsSession;

// The questions of one stored session as the report data writers read them,
// taken once per session: texts, counts and the voting and scoring maps.
// Every student row then looks its answers up here instead of asking the
// session question by question. Not thread-safe: one thread at a time.
class ReportQuestions
{
public:
    struct Question
    {
        int idx = 0;
        QHash<QString, QStringList> table; // the session's per-question table entry
        QHash<QString, QString> votes;      // remote key -> final answer as stored
        QHash<QString, double> points;      // remote key -> points of that answer (0 without one)
        QSet<QString> unanswered;           // voted without an answer: no score
        QString correct;                    // empty when the question has none
        bool deleted = false;               // marked deleted: no workbook shows it
        mutable QHash<QString, bool> correctness;

        // First text under key, or fallback when the table has none.
        QString text(const QString &key, const QString &fallback = QString()) const;
    };

    // The remote whose answer stands for a row, and that answer.
    struct Answer
    {
        QString remote; // empty: no vote
        QString text;
    };

    explicit ReportQuestions(clsSession *session);

    // Ascending question index (deleted questions included).
    const QVector<Question> &questions() const { return m_questions; }
    clsSession *session() const { return m_session; }

    // The answer of the row of remote X (a remote key): X's own vote when it
    // has one, otherwise, for a student with registered remotes, the first of
    // them (in registration order) with a vote. A remote ID is normalised
    // before any lookup, so "0000000A" finds "#0000000A".
    static Answer answerOf(const Question &question, const QString &remote,
                           const QStringList &registered);
    // The row's score on the question: its points, negative ones included,
    // or NaN without an answer.
    static double scoreOf(const Question &question, const QString &remote);
    bool isCorrect(const Question &question, const QString &response) const;

private:
    clsSession *m_session;
    QVector<Question> m_questions;
};
