#pragma once

#include <QMap>
#include <QObject>
#include <QString>

class IVoteSessionStack;

// One question of the open class session, as the session record holds it.
struct QuestionRecord
{
    QString voteModeInitials;
    QString correctAnswers; // joined with "|"
    QString startTime;
    QString stopTime;
    bool anonymous = false;
    unsigned int precision = 0;
};

// The results of every poll of the open class session, kept for the session
// record. Main thread only.
class VoteSessionStackProcess : public QObject
{
    Q_OBJECT
public:
    // Registers itself as the stack's callback.
    explicit VoteSessionStackProcess(IVoteSessionStack *stack, QObject *parent = nullptr);

    // Mirror the correct answers of a stored question; a question not yet
    // stored is left alone.
    void exportCorrectAnswer(unsigned int voteSessionID, QString answer);
    void unExportCorrectAnswer(unsigned int voteSessionID, QString answer);

    QMap<unsigned int, QuestionRecord> questions;

protected:
    IVoteSessionStack *const m_stack;
};
