#pragma once

#include "session/ivoteconstants.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <memory>

class IVoteSession;
class IVoteSessionStack;
class VoteSessionStackExporter;
struct ResumedRecord;

// The kind of class-session file: 1 the XML session record, any other value
// the legacy session CSV.
enum extensions { LegacyCsvFile = 0, XmlRecordFile = 1 };

// One question of the open class session, as the session record holds it.
struct QuestionRecord
{
    QString voteModeInitials; // "MC", "NU", "AN" or "LA"
    QString correctAnswers;   // joined with "|"
    QString startTime;        // "hh:mm:ss"
    QString stopTime;         // "hh:mm:ss"
    bool anonymous = false;
    unsigned int precision = 0;
    bool deleted = false;     // a resumed question the review marked deleted
};

// One remote's votes in one question.
struct RemoteAnswerRecord
{
    QString remoteId;
    QString finalAnswer;      // the latest vote
    QString countedAnswer;    // what the poll's tally counts; empty for none
    float finalAnswerTime = 0; // seconds from the poll's start, whole milliseconds
    int attempts = 0;
    QString firstAnswer;      // the earliest vote
    float firstAnswerTime = 0;
};

// The results of every poll of the open class session, kept in the form the
// session record is written from: question numbers equal poll ids (1, 2, ...).
// Filled once per poll by storeData, which then has the record rewritten;
// rebuilt by the resume and replayed into an empty stack by updateStack.
// Main thread only; no lock.
class VoteSessionStackProcess : public QObject
{
    Q_OBJECT
public:
    // Registers itself as the stack's callback.
    explicit VoteSessionStackProcess(IVoteSessionStack *stack, QObject *parent = nullptr);

    // The class-session writer; its constructor registers it.
    void insertCallback(VoteSessionStackExporter *exporter);

    // Mirror the correct answers of a stored question; a question not yet
    // stored is left alone. Neither rewrites the record.
    void exportCorrectAnswer(unsigned int voteSessionID, QString answer);
    void unExportCorrectAnswer(unsigned int voteSessionID, QString answer);

    // Replays every question into the (empty) stack as new polls: votes for
    // ordinary questions, counts only for anonymous ones.
    void updateStack();
    void insertAnswers(unsigned int voteSessionID, IVoteSession *poll, IVoteConstants::VoteMode mode);
    void insertOnlyChart(unsigned int voteSessionID, IVoteSession *poll);

    // Empties everything at the end of a class session.
    void reInit();
    // Returns once the record writes asked for so far have ended (the
    // writer reports a failed one).
    void waitForRecord();

    QMap<unsigned int, QuestionRecord> questions;
    QMap<unsigned int, QMap<QString, RemoteAnswerRecord>> remoteAnswers;
    QMap<unsigned int, QMap<QString, int>> answerCounts;
    int currentQuestion = 0;
    int storedQuestions = 0;
    // Set by a resume: the record the class session goes on writing, whose
    // questions not asked again are written back as it holds them.
    std::shared_ptr<const ResumedRecord> resumed;
    // The number the session record gives poll voteSessionID
    // (ResumedRecord::recordNumber).
    int recordNumber(unsigned int voteSessionID) const;

public slots:
    // Records the poll that has just ended and has the session record
    // rewritten; returns the writer's (empty) result. Both arguments are
    // ignored: the writer is always asked for the XML record.
    QString storeData(extensions ext = LegacyCsvFile, const QString &baseFilename = QString());

protected:
    IVoteSessionStack *const m_stack;
    VoteSessionStackExporter *m_exporter = nullptr;
};
