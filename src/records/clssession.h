#pragma once

#include "records/sessionrecord.h"

#include <QDateTime>
#include <QDomElement>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class QFile;
class QRecursiveMutex;

// One stored class session, read from its session record: its questions,
// responses and voters, and its scores (every remote's performance,
// participation and total points, the points possible, the class average).
//
// Each object reads its own file once, when it is built, into a model of its
// own (SessionRecord); every getter answers from that model and the figures
// derived from it, and nothing here writes the file. No document is shared,
// so two stored sessions never see each other's content. A record that does
// not load is unreadable: no question, no voter, nothing to any total.
//
// Remotes are keyed everywhere by SessionRecord::remoteKey (upper case,
// normalised), so "#0012ab34", "12AB34" and "#0012AB34" are one remote.
// One answer rule everywhere (answersMatch): trimmed, without regard to case,
// against any "|"-separated correct answer.
//
// Not thread-safe: one thread at a time (a course is parsed in parallel
// before its objects are built; see clsLectures).
class clsSession : public QObject
{
    Q_OBJECT
public:
    // Inner keys of clickerScores.
    static const QString student_Score;         // "totalScore"
    static const QString student_PartPoints;    // "PartPoints"
    static const QString student_ResponseCount; // "responseCount"
    static const QString student_PerfPoints;    // "PerfPoints"
    // Inner keys of questionTable (each value a one-element list).
    static const QString question_isAnonymous;        // "isAnonymous"
    static const QString question_StopTime;           // "StopTime"
    static const QString question_Type;               // "Type"
    static const QString question_isSelfPaced;        // "isSelfPaced"
    static const QString question_SigDigits;          // "SigDigits"
    static const QString question_Name;               // "Name"
    static const QString question_StartTime;          // "StartTime"
    static const QString question_isDeleted;          // "isDeleted"
    static const QString question_CorrectAnswerPoints; // "CorrectAnswerPoints"
    static const QString question_CorrectAnswer;      // "CorrectAnswer"
    static const QString question_chartImage;         // "chartImage"
    static const QString question_desktopImage;       // "desktopImage"
    static const QString question_responseCount;      // "ResponseCount"
    static const QString question_correctResponseCount;   // "CorrectResponseCount"
    static const QString question_inCorrectResponseCount; // "InCorrectResponseCount"
    static const QString question_notResponded;       // "Not Responded" (never stored)
    static const QString question_totalParticipants;  // "TotalParticipants"
    static const QString question_average;            // "Average"
    static const QString question_percentage;         // "Percentage"
    static const QString question_pointsPossible;     // "PointsPossible"
    // Inner keys of a responseTable entry.
    static const QString responses_VoteCount;  // "VoteCount"
    static const QString responses_Percentage; // "Percentage"
    static const QString responses_Points;     // "Points"

    // Positions of the nine voter texts of votersOfQuestion.
    enum VoterText {
        VoterFinalAnswer = 0,
        VoterFirstResponse = 1,
        VoterClickerId = 2,
        VoterScore = 3,
        VoterFinalAnswerTime = 4,
        VoterAttempts = 5,
        VoterFirstResponseTime = 6,
        VoterLoanedTo = 7,
        VoterTotalScore = 8,
    };

    // index names a session whose record holds no name ("Session " and the
    // index). Reads and scores filePath at once; any thread may build
    // one (clsLectures builds a course's sessions in parallel).
    clsSession(int index, QString filePath, QString courseFolder, QString fileName,
               QObject *parent = nullptr);
    // The same from the record already read from filePath.
    clsSession(int index, SessionRecord record, QString filePath, QString courseFolder, QString fileName,
               QObject *parent = nullptr);

    // True when the file read as a session record; otherwise the session is
    // unreadable and loadError() says why.
    bool isLoaded() const { return m_record.loaded; }
    QString loadError() const { return m_record.error; }
    // True when the file at path can be read but the record readers refuse
    // it (a NUL byte, a cut-off end): every edit is then refused, and telling
    // of a full disk would mislead. One verdict: a record that the gradebook
    // scores is never damaged to the edits.
    static bool isDamagedRecord(const QString &path);
    // The file at path as it is; a record missing for the moment another
    // program replaces it is looked at again once it is back.
    static QFileInfo recordFile(const QString &path);

    // Reads the file again and rescores (after the file changed).
    void processScoringInfo();
    // Rebuilds questionTable and responseTable from the model.
    void processQuestionInfo();

    // ---- Session facts
    // filePath becomes courseFolder + "/SessionData/" + fileName; nothing is
    // read again.
    void setSessionFileName(QString courseFolder);
    // Remotes with a result record.
    int numberOfStudents() const { return clickerScores.size(); }
    // Questions not marked deleted.
    int getPollCount() const;
    // Every question element read, deleted ones included.
    int questionCount() const { return m_record.questions.size(); }
    // The session's date and time, from the record's name ("L" yyMMddhhmm)
    // with the first question's start time when it has one; the file's
    // modification time for a name that does not read. File systems keep no
    // reliable birth time, and every save would reset one; a record dated by
    // its file's time keeps that time through every save (rewriteRecord).
    QDateTime sessionDateTime() const;
    // The date and time a record's file name gives ("L" yyMMddhhmm ".xml"),
    // invalid for any other name.
    static QDateTime dateInName(const QString &fileName);
    // True when the record at path is dated by its file's modification time.
    static bool isDatedByFileTime(const QString &path);
    QString getSessionDate() const;     // the interface language's short date
    QString getSessionLongDate() const; // "MMMM d, yyyy"
    QString getSessionTime() const;     // "hh:mm:ss"
    QString getSessionAPTime() const;   // "h:mm AP"
    // "MC" for a question not in the record.
    QString getTypeOfQuestion(int idx) const;
    // The correct answers split at "|" (one empty text when none is set);
    // empty for a question not in the record.
    QStringList getCorrectAnswer(int idx) const;
    // The record's name, or its default name while it has none ("Session "
    // and the index, until setDefaultSessionName), the same in every interface
    // language: the name that goes into files, report sheets and the LMS's
    // grade items, which a change of language must not rename (an upload
    // would make a second grade item).
    QString getSessionName() const;
    // The name a person reads: the record's, except that a default name
    // ("Session 3", stored or not) is shown in the interface language
    // ("Sessão 3"). Never written anywhere.
    QString getSessionDisplayName() const;
    // True when the record holds a name ("ssnn" not blank).
    bool hasStoredSessionName() const { return !m_record.sessionName.trimmed().isEmpty(); }
    // The default name "Session n" (the same in every language).
    static QString defaultSessionName(int n);
    // True for a readable record that holds no name: one to be named.
    bool needsStoredName() const;
    // The name the session goes by while its record holds none; nothing is
    // written (storeSessionName stores it).
    void setDefaultSessionName(const QString &name);
    enum class NameStore { Stored, AlreadyNamed, NotWritten };
    // Stores name into the record at path when it holds none, so its name
    // (and its LMS grade item) no longer follows its place among the
    // course's records: one attribute added to the root's start tag (or its
    // blank value filled), every other byte as it was, through SaveFile, the
    // file's time kept where it is the session's date. A record named
    // meanwhile keeps its name. The name goes into the record as it stands
    // when it is replaced: an edit made meanwhile by another program (on
    // another computer sharing the folder) stays, and a record deleted
    // meanwhile is not made again. A record that cannot be written
    // (read-only, on a read-only share) or is gone is left as it is:
    // NotWritten. Touches no session; any thread, one record write at a time
    // with the edits.
    static NameStore storeSessionName(const QString &path, const QString &name);
    // Writes the text a class session made of its record at path under the
    // lock of the edits and name stores (neither write replaces the other),
    // then the same at copyPath unless that is empty. A name stored into
    // the record since the text was made (its root holds none, the file's
    // does) stays, also one stored by another program up to the moment the
    // record is replaced. Returns the path that could not be written, with the
    // reason in *error; empty when both were. Any thread.
    static QString writeClassSessionRecord(const QString &path, const QString &copyPath, QByteArray text,
                                           QString *error);

    // ---- Scoring
    // The minimum number of answered questions for a requirement text, with
    // the current number of questions not marked deleted.
    int getPartRequirementValue(const QString &requirement) const;
    // The same for a record holding questions questions not marked deleted.
    static int minimumRepliesFor(const QString &requirement, int questions);
    // True when requirement is one of the program's own participation rules
    // ("100% of questions", "all but one question", "at least 75% of the
    // questions", "at least 50% of the questions", "at least one question"),
    // trimmed, in any letter case.
    static bool isParticipationRule(const QString &requirement);
    // That rule as the program spells it, or an empty text.
    static QString participationRule(const QString &requirement);
    // The minimum number of answered questions of a record whose requirement
    // text ("MinPart_S") is requirement, which holds questions questions not
    // marked deleted and stores stored as its "minrep". Under one of the
    // program's rules, the rule's minimum whatever the record stored (earlier
    // versions kept the old minimum through a deletion); otherwise the stored
    // minimum (0 when it does not read), never above questions. The one
    // figure: every reader of a record's minimum (the scoring, a resumed
    // class session) takes it from here.
    static int minimumReplies(const QString &requirement, int questions, const QString &stored);
    // The "minrep" every path that writes a record's minimum writes: under
    // one of the program's rules that figure (stored unchanged when it
    // already reads as it); without one, stored as it is, whatever the
    // questions left: the cap is the reader's, so a restored question gives
    // the record's own minimum back.
    static QString minimumRepliesText(const QString &requirement, int questions, const QString &stored);
    // The stored requirement text, or one derived from "minrep".
    QString getParticipationRequirementSetting() const;
    // True when the record stores one of the program's rules in "MinPart_S"
    // and is scored by it; false for converted records, other tools' records
    // and unknown texts, which are scored by their own minimum.
    bool hasParticipationRule() const { return m_record.hasRequirement && isParticipationRule(m_record.requirement); }
    int getMinimumResponsesRequired() const { return minimumResponses; }
    // Lookups of a remote in any of its ID forms; 0 for a remote not in the
    // session (getParticipant_Score then sets *notFound).
    double getParticipant_Score(const QString &clickerId, bool *notFound = nullptr) const;
    double getParticipant_PerfPoints(const QString &clickerId) const;
    double getParticipant_PartPoints(const QString &clickerId) const;
    // The figure of one student in this session over the remotes that count
    // for the student here (keys as remoteKey gives them): per question the
    // student counts once, with the most points any of those remotes earned
    // there; the cap applies to the sum; participation counts once, when the
    // questions the student answered reach the minimum. False, and nothing
    // set, when none of them answered a question not marked deleted. For one
    // remote it is that remote's own score.
    bool figureOf(const QSet<QString> &keys, double *performance, double *participation) const;
    double getPointsPossible() const { return pointsPossible; }
    double getSessionAverage() const { return sessionAverage; }
    double getParticipationPoints() const { return participationPoints; }
    double getSessionPercentage() const;
    // Points for a correct answer of the last question not marked deleted.
    double getCorrectAnswerPoints() const { return correctAnswerPoints; }
    // Points for any response ("anypt", or the extra points of a question
    // without it) of the last question not marked deleted.
    double getPointsForResponding() const { return pointsForResponding; }
    // Performance points possible, limited by the cap.
    double getPerformancePoints() const;
    double getCapSessionPoints() const { return performanceCap > 0 ? performanceCap : 0; }

    // ---- Questions
    // Twelve texts for question idx (self-paced flag, correct-answer points,
    // "", name, "", stop time, start time, significant digits, anonymous
    // flag, deleted flag, type, ""), with "N"/"MC" defaults for a question
    // not in the record; correct receives every correct answer, empty ones
    // left out. Always true.
    bool getAllParamsPerQ(int idx, QStringList &params, QStringList &correct) const;
    bool isQuestionDeleted(int idx) const;
    // The numbers ("idx") of the questions that their numbers find, in
    // record order: the questions a resume asks again.
    QList<int> questionNumbers() const;
    QString getChartImage(int idx) const;
    QString getDesktopImage(int idx) const;
    // The name of the folder holding a record's pictures, beside the record's
    // own folder: its name with every "SessionData" made "Images" (so
    // "SessionData (1)" keeps its pictures in "Images (1)").
    static QString imageFolderName(const QString &recordFolderName);
    // True when name is what imageFolderName gives for a folder whose name
    // holds "SessionData", and nothing else.
    static bool isImageFolderName(const QString &name);
    // A stored multiple-choice answer as its label: A to E and "?" unchanged,
    // the character codes 49 to 53 as A to E, anything else empty.
    static QString voteLabel_MC(const QString &value);

    // ---- Edits
    // Every edit reads the record file into a document of its own, changes
    // it, writes it back whole through SaveFile (UTF-8, numbers in the C
    // locale; a declaration naming another encoding is made to name UTF-8)
    // and rescores from the file. Elements are found as the record readers
    // find them, by their names without a namespace prefix. An edit returns false, and the file stays as it
    // was byte for byte, when the session is unreadable or deleted, when the
    // file cannot be read or is not writable, when the write fails, or when
    // the file holds nothing of what it was asked to change (a question or a
    // response that the session shows and the file lacks), or when the
    // record was deleted meanwhile (it is not made again): editError() then
    // says so. Another program (on another computer sharing the course
    // folder) may change the record between its reading and its saving: the
    // edit is then made again on the file as it stands, so true means the
    // change is on the disk with the other one; one that keeps changing it
    // (or keeps the folder locked) for a few seconds fails the edit, and
    // editError() says so. An edit whose change the file already holds, or that would
    // leave the document as it was, writes nothing (bytes and modification
    // time kept) and returns true. Values keep their line breaks, tabs and
    // carriage returns. The reload flags of the older interface are kept and not
    // needed: each edit reads the file. Interface thread.

    // Why the last edit or deletion could not change the file (it lacks
    // what was to be changed, it is gone, another program keeps changing
    // it); empty after any other outcome.
    QString editError() const { return m_editError; }

    // Every question: "anypt" r, "anspt" c, correct responses worth r + c and
    // the others r; "perf" (K ≥ 0; 0 is no cap) and "part" (P ≥ 0); under
    // one of the program's rules, "MinPart_S" the requirement text and
    // "minrep" its minimum. A requirement that is none of them (an empty
    // text) leaves "MinPart_S" and "minrep" as the record holds them.
    bool setSessionScoring(double c, double r, const QString &requirement, double P, double K);
    // The points of one response of question idx (count kept); a response
    // without an entry is not created.
    bool setResponsePoints(int idx, const QString &response, double points, bool reload = false);
    // The correct answers of question idx become the keys of answers: the old
    // ones fall back to the points for any answer, the new ones get "anspt"
    // plus "anypt" (or the question's extra points without "anypt").
    // An answer holding "|" cannot be one: the record keeps the correct
    // answers in one text split at "|", as other tools read it. Such an edit
    // is refused whole and writes nothing; editError() says why.
    bool setCorrectAnswer(int idx, const QMap<QString, double> &answers, bool reload = false);
    // Why answer cannot be stored as a correct answer; empty when it can.
    static QString correctAnswerRefusal(const QString &answer);
    // Stores the session's name ("ssnn").
    bool setSessionName(const QString &name);
    // Significant digits of a numeric question (8 when not set), characters of
    // a short-answer question (16 when not set); 16 for any other question.
    int getSigCharacters(int idx) const;
    // Cuts the answers of numeric question idx to n significant digits (1 to
    // 8; a question without "sig" has 8), from the full answers kept in
    // "ansO"; empty and anonymous answers, and answers the number rule does
    // not read ("1 000"), stay as they are, their rows and points too. The
    // other responses are rebuilt from the votes with the largest points of
    // the old responses that cut to them; the correct answers are cut too
    // (full ones kept in "cansO").
    bool setSigCharacters(unsigned int idx, unsigned int n);
    // x cut to n significant digits on its decimal text, toward minus
    // infinity: 0.29 stays 0.29, -4.56 to 2 digits is -4.6.
    static QString doSigChanges(double x, unsigned int n);
    // The same cut for short-answer question idx to n characters (what the
    // significant-characters stylesheet does, on the document): each answer
    // from its full text in "ansO", one row per cut answer (as scoring keys
    // it, named in lower case; shown in upper case) with the largest points of the
    // old rows that cut to it or that it begins with, the correct answers
    // cut too (full ones in "cansO"). A question without "sig" counts as 16.
    // path: the record (empty: this one).
    bool setSigCharactersForAN(const QString &path, unsigned int idx, unsigned int n);
    // Marks question idx deleted ("Y") or not. Both edits take the first
    // question of that index as the readers read it ("01", " 1 ", in a
    // namespace) and fail like the others, the file untouched, when the file
    // lacks it.
    bool MarkQuestionForDelete(const QString &path, int idx, const QString &flag);
    bool deleteQuestion(int idx);
    bool undeleteQuestion(int idx);
    // Removes every vote of the remote, in any of its ID forms.
    bool removeClicker(const QString &clickerId);
    // Clears the loan mark of every vote lent to the student.
    bool removeStudentLoanInfo(const QString &student);
    // Clears it only on the votes of that remote, in any of its ID forms.
    bool removeStudentLoanInfo(const QString &student, const QString &clickerId);
    // Renames the record to "x" and its name, so no course lists it again;
    // the session then refuses every edit. A deleted record of that name
    // already there (the record was back after a deletion) is kept: this one
    // gets " (1)", " (2)" ... before its ".xml". True once the file is
    // renamed, or when it is no longer in the course folder (deleted
    // elsewhere); false, the session kept, when the rename failed or
    // another program kept the folder locked (editError() then says so).
    bool deleteSession();
    bool isDeleted() const { return m_deleted; }
    // Applies a stylesheet to the record at path and writes the result over
    // it when it is a readable session record. The processor writes line
    // breaks inside values raw, so a reader sees blanks there: no edit of
    // the program goes through it.
    bool helper_ApplyAndSave(const QString &stylesheet, const QString &path);
    // Writes text over the record at path, while there is one (a record
    // deleted meanwhile is not made again); a record dated by its file's
    // time keeps that time. Logs a failure.
    bool saveXmlFile(const QString &text, const QString &path);

    // ---- Responses and per-question points
    // Response text -> Percentage, VoteCount, Points. order (may be null)
    // gets the texts appended by vote count, highest first, ties in text order.
    QMap<QString, QMap<QString, double>> getResponses(int idx, QList<QString> *order = nullptr) const;
    // One response row of a text question as the record stores it.
    struct ResponseEntry
    {
        QString key;      // "respLS" as stored (the text lower-cased when absent): names the row
        QString text;     // "respS" as stored
        double votes = 0; // the count field
    };
    // The response rows of text question idx, in record order; none for a
    // choice question or an index the record lacks.
    QVector<ResponseEntry> responseEntries(int idx) const;
    // The points scoring gives the answer on question idx, found by
    // SessionRecord::answerKey; *found (may be null) false, and 0, when the
    // question has no response of that key.
    double pointsOfAnswer(int idx, const QString &answer, bool *found = nullptr) const;
    // The points setCorrectAnswer gives a response of question idx that
    // becomes correct (*correct: "anspt" plus "anypt") and one with votes
    // that stops being correct (*wrong: "anypt"); false when the question
    // has no "anypt", whose worths scoring derives from its rows.
    bool answerWorths(int idx, double *correct, double *wrong) const;
    // Points of the remote on question idx: -1 when the question is not in
    // the record, the remote did not vote on it or gave no answer; 0 on a
    // deleted question. The points of a remote over all questions add up to
    // its performance points (before the cap). reload reads the file again.
    // An answer may itself be worth -1 or less: answeredQuestion tells them apart.
    double getParticipant_ScoreForSingleQuestion(unsigned int idx, const QString &clickerId, bool reload = false);
    // True when the remote's final vote on question idx holds an answer.
    bool answeredQuestion(int idx, const QString &clickerId) const;
    // Remote key -> final answer as stored.
    QHash<QString, QString> getVotingDetailsForQuestion(int idx) const;
    // Remote key -> points of its final answer, negative ones included (0 on
    // a deleted question and for a vote without an answer).
    QHash<QString, double> getScoringDetailsForQuestion(int idx) const;
    // True when response matches one of the question's correct answers.
    bool getIsCorrectResponse(int idx, const QString &response) const;
    // Remote key -> student it was lent to, from its answers to questions
    // not marked deleted.
    QHash<QString, QString> getLoanClicker() const { return loanMap; }
    // Remote key -> student, from every voter of the record (the resume
    // needs loans of remotes that have not answered yet).
    QHash<QString, QString> getAllLoans() const;
    // True when the remote has a result record and was not lent.
    bool isClickerNotLoaned(const QString &clickerId) const;
    // Student -> the IDs (without "#") of the remotes lent to the student.
    QMap<QString, QStringList> &getStudentIDToLoanClickerIDListMap();
    // Normalised remote ID -> the nine voter texts (VoterText order) of
    // question idx; a question not in the record gives an empty map.
    QMap<QString, QStringList> votersOfQuestion(int idx) const;

    // The matching rule of answers: trimmed, without regard to case.
    static bool answersMatch(const QString &a, const QString &b);
    // True when answer matches one of the "|"-separated correct answers; for
    // a choice question the parts pass through voteLabel_MC first.
    static bool isCorrect(const QString &answer, const QString &correctText, bool choice);

    // "#" and the ID padded with leading zeros to 8 characters; every "#" of
    // the input is dropped first. Longer IDs keep their length.
    static QString normalizeClicker(QString clickerId);
    // "#" and the ID without leading zeros.
    static QString deNormalizeClickerID(QString clickerId);

    // Remote key -> the four student keys.
    QHash<QString, QHash<QString, double>> clickerScores;
    // question idx -> key -> one-element list.
    QHash<int, QHash<QString, QStringList>> questionTable;
    // question idx -> response text -> VoteCount/Percentage/Points. A
    // question without recorded responses has no entry.
    QHash<int, QHash<QString, QHash<QString, QString>>> responseTable;

    QString filePath;
    const QString courseFolder;
    const QString fileName;

    // Held by every rewrite of a record, from its reading to its saving
    // (edits, name stores, a class session's writes), and by its deletion.
    // Other programs do not see it: their changes are caught by the look
    // each rewrite takes at the file before replacing it (rewriteRecord).
    // Any thread.
    static QRecursiveMutex &recordWrites();

private:
    // What a rewrite's change made of the record it was given: new bytes
    // to write, nothing to write (already so), or a refusal.
    enum class Change { Write, Keep, Refuse };
    enum class Rewrite { Written, Kept, Refused, Gone, Busy, Failed };
    // Who rewrites: the gradebook's edits and name stores, which keep the
    // time of a record dated by it and never make a record that is not
    // there; or a class session writing its own record, which makes it.
    enum class Writer { Gradebook, ClassSession };
    // The one way a record's file is read, changed and replaced. change is
    // given the record opened for reading (null for a class session's
    // record not yet made) and makes the new bytes from it. The file is
    // replaced only while it is still the one read; when another program
    // (on this computer or another one sharing the course folder) replaced
    // it meanwhile, it is read again and the change made again. A record
    // that went meanwhile (deleted elsewhere) stays gone: Gone, nothing
    // written. Busy, nothing written, when another program still changed it
    // (or kept its folder locked) after every attempt: for the gradebook's
    // writers, which the interface waits for, once a few seconds have gone.
    // Failed, with the reason in *error and the log, when the file could
    // not be read or written. Any thread; takes recordWrites().
    static Rewrite rewriteRecord(const QString &path, Writer writer,
                                 const std::function<Change(QFile *record, QByteArray *bytes)> &change,
                                 QString *error);

    void score();
    // True when the session may change the record at path; when not because
    // the record is no longer in the course folder, editError() says so.
    bool editable(const QString &path);
    // What an edit did to the document: changed it, found it already as
    // asked, or found nothing it was asked to change.
    enum class Edit { Changed, AlreadySo, NotFound };
    // Reads the record into a document, lets edit change it, saves and
    // rescores. NotFound fails with missing (what the file lacks) in
    // editError().
    bool editRecord(const std::function<Edit(QDomElement &root)> &edit, const QString &missing = QString());
    // The same on the record at path; the session takes the written reading
    // as its record only when path is its own file.
    bool editFile(const QString &path, const std::function<Edit(QDomElement &root)> &edit, const QString &missing);
    // The first question with that index, or null.
    const SessionRecord::Question *question(int idx) const;
    double lookup(const QString &clickerId, const QString &key, bool *found) const;

    // Per question (same order as the record's questions): the points each
    // vote earned (noAnswer without one), the question's points possible
    // and the points of each response key. Remotes are rows (m_rowKeys):
    // per question everything is in arrays the size of its votes, so a
    // course of records costs no hash table per question.
    struct Scored
    {
        QVector<int> rowOfVote;   // vote -> its remote's row
        QVector<bool> isLast;     // vote -> the last vote of its remote here, the one that counts
        QVector<QPair<int, int>> lastVoteOfRow; // (row, its last vote), by row
        // noAnswer on every vote but a remote's last one with an answer.
        // Response points are free numbers, so no number can mean "no answer".
        QVector<double> votePoints;
        QHash<QString, double> pointsOf; // response key (SessionRecord::answerKey) -> points
        // A short answer's rows by their own text (lower case, as records
        // have always named them), the first row of each.
        QHash<QString, double> pointsOfText;
        double pointsPossible = 0;
        double anyAnswerPoints = 0; // "anypt", or what a record without it adds for answering
        // "anspt", or for a record without "anypt" nor "anspt" what its
        // correct answers earn above any answer.
        double correctAnswerPoints = 0;

        // The remote's last vote here, or -1.
        int lastVoteOf(int row) const;
        // The points of an answer: the row of its own text first, so rows an
        // earlier version kept apart (composed and decomposed accents, "ß"
        // and "SS") score as they always did; else the row its key names.
        double pointsOfAnswer(const QString &answer, bool *found = nullptr) const;
    };
    // The row of a remote key, or -1.
    int rowOf(const QString &key) const;

    SessionRecord m_record;
    bool m_deleted = false;
    QString m_editError;
    QVector<Scored> m_scored;
    QHash<QString, int> m_rows;  // remote key -> row
    QVector<QString> m_rowKeys;  // row -> remote key, in order of the remote's first vote
    // Per row, its answers that figureOf counts (questions not marked
    // deleted, whatever their points) as (question, points) in question order;
    // entries m_answerStart[row] up to m_answerStart[row + 1]. A student's
    // figure walks these instead of looking each remote up in each question.
    QVector<int> m_answerStart;
    QVector<QPair<int, double>> m_answers;
    QString m_defaultName; // the name while the record holds none
    QHash<QString, QString> loanMap;
    QMap<QString, QStringList> studentLoanMap;
    double participationPoints = 0;
    double correctAnswerPoints = 0;
    double pointsForResponding = 0;
    double sessionAverage = 0;
    double performanceCap = 0;
    int minimumResponses = 0;
    double scoreTotal = 0;
    double pointsPossible = 0;
};
