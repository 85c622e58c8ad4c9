#pragma once

#include "lms/httpcommunication.h"
#include "lms/jsonarrayparts.h"
#include "lms/requestending.h"
#include "lms/scorewritequeue.h"

#include <QDateTime>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMap>
#include <QNetworkReply>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QEventLoop;
class QJsonArray;
class QTimer;

// Score table of an upload: row 0 the header ("Last Name", "First Name",
// "Student ID", "Remote ID", then one title per score column such as
// "3_Performance" or "Aggregate_Total"); rows 1.. the students with their
// scores from field 4 on.
using ScoreTable = QMap<int, QStringList>;
// Session table of an upload: session key to {points possible, name,
// performance points possible, participation points possible}.
using UploadSessionTable = QMap<int, QStringList>;
// One transmission issue: number, issue text, LMS course, session, student ID, score.
using IssueRow = QStringList;

// The base of every LMS connector. A connector serves one task (a login, a
// roster download or one score upload run) for the workflow that created it,
// which owns it and deletes it with deleteLater. A blocking request keeps the
// interface live while it waits, so a cancel may delete the connector then:
// every blocking wait goes through blockingPost, and the caller returns at
// once when it reports the connector gone. Outcomes of asynchronous requests
// arrive as the signals below. Main thread only.
class LMSIntegrator : public QObject
{
    Q_OBJECT
public:
    static const QString CourseXML_CourseID_TG;         // "id"
    static const QString CourseXML_CourseName_TG;       // "name"
    static const QString CourseXML_Published_TG;        // "published"
    static const QString CourseXML_CourseMembership_TG; // "coursemembership"
    static const QString ErrorMessge_NoStudentEnrolledInGradeBook;
    static const QString ErrorMessage_UsernmameEmpty_Message;
    static const QString ErrorMessage_PasswordEmpty_Message;
    static const QString ErrorMessage_SsoKeyEmpty_Message;
    static const QString UploadXml_RootElement_Name_Tg; // "<coursegradebook></coursegradebook>"
    static const QString UploadXml_RootElement_CourseId_Tg;
    static const QString UploadXml_UserElement_Name_Tg;
    static const QString UploadXml_UserElement_UserId_Tg;
    static const QString UploadXml_UserElement_Type_Tg;
    static const QString UploadXml_UserElement_LineItem_Name_Tg;
    static const QString UploadXml_UserElement_LineItem_SessionName_Tg;
    static const QString UploadXml_UserElement_LineItem_PointsPossible_Tg;
    static const QString UploadXml_UserElement_LineItem_Category_Tg;
    static const QString UploadXml_UserElement_LineItem_Score_Tg;
    static const QString UploadXml_UserElement_LineItem_PointsPossible_DefaultValue;
    static const QString UploadXml_UserElement_LineItem_Category_DefaultValue;
    static const QString ErrorReporting_StudentNotEnrolled;
    static const QString ErrorReporting_ScoreLessThanExistingScore;
    static const QString ErrorReporting_PointsPossible;
    static const QString ErrorReporting_PointsPossiblePost;
    static const QString ErrorReporting_GenericError;     // "Generic Error"
    static const QString ErrorUploadScore_ExistAssignment;
    static const QString ErrorMessage_NoDataToUpload;     // "No data found to upload."
    static const QString ErrorMessage_NoRosterFound;      // "No roster found"
    static const QString ErrorMessage_UnreadableReply;
    static const QString ErrorMessage_WritingToDisk;      // "Error writing to disk"
    static const QString ErrorMessage_NoReply;
    static const QString ErrorMessage_ServerAnswered;     // "%1": status code and reason
    static const QString ErrorMessage_CertificateRefused; // "%1": why
    static const QString ErrorMessage_Redirected;         // "%1": where to
    static const QString ErrorMessage_ReplyTooLarge;      // "%1": the cap in MiB
    static const QString ErrorMessage_ItemTooLarge;       // "%1": the cap in MiB
    static const QString ErrorMessage_TimedOut;
    static const QString ErrorMessage_NotSecure;        // no TLS behind an https:// address
    static const QString ErrorMessage_ConnectionClosed; // closed before the whole reply
    static const QString ErrorMessage_ProxyRefusedCredentials; // a 407 to the proxy's user name and password
    static const QString ErrorMessage_ProxyWantsCredentials;   // a 407, and none are set for the proxy
    static const QString ErrorMessage_ProxyKeptAsking; // "%1": the proxy's host:port
    static const QString ErrorMessage_ProxyUnreached; // "%1": the proxy's host:port; refused, not found, closed

    // A score cell that goes to the LMS: a number other than 0 (negative
    // totals are sent); empty, zero and non-numeric cells are not.
    static bool isScoreToSend(const QString &text);

    // A text of the LMS layer (one of the constants, marked for translation
    // in the context "LMS") in the interface language.
    static QString lmsText(const QString &source);

    static constexpr int Upload_DataCheck_Success = 0;
    static constexpr int Upload_DataCheck_NoScoreAvailable = 1;
    static constexpr int Upload_DataCheck_NoStudentRegistered = 2;

    // Request kinds: what the next asynchronous reply belongs to.
    static constexpr int RequestKind_Roster = 0;
    static constexpr int RequestKind_Upload = 1;
    static constexpr int RequestKind_GradeItems = 2;

    // A little above what a browser opens to one host: with the LMS's answer
    // time dominating, a run's length falls with each request under way.
    static constexpr int kDefaultScoreWritesInFlight = 8;
    // A score write refused before the LMS read a byte of it (a connection
    // refused or reset unread) goes again after this pause, doubled each
    // time, at most this many times: a server restarting rides out.
    static constexpr int kScoreRefusalPauseMs = 500;
    static constexpr int kMaxScoreRefusals = 5;
    // A write whose answer was lost goes again when a read once its
    // deadline has passed finds it absent; of the copies sent again (alone),
    // at most this many may be found so, since each costs that wait.
    static constexpr int kMaxScoreResendsAbsent = 2;
    // Such a write found absent while the LMS may still carry it out is
    // read again after this pause, doubled each time up to the most, at
    // most so many times; then once its deadline has passed. A commit a
    // front end delayed is seen within a pause of it, and the run is not
    // held for the deadline.
    static constexpr int kReadBackFirstPauseMs = 250;
    static constexpr int kReadBackMostPauseMs = 8000;
    static constexpr int kMaxEarlyReadBacks = 16;

    explicit LMSIntegrator(QObject *parent = nullptr);
    ~LMSIntegrator() override;

    virtual QMap<QString, QString> downloadCourseList() = 0;
    // Empty after trimming: accepted; otherwise the message to show.
    virtual QString verifyCredentials() = 0;
    virtual QString processResponse(QString reply) = 0;
    virtual QList<QStringList> processResponseForUploadScores(QString reply);
    virtual QMap<QString, QString> processCourseList(QString reply) = 0;
    virtual QString downloadCourseRoster(QString coursePath, QString courseId, bool synchronous) = 0;
    virtual QMap<QString, QString> formatCourseRoster(QString reply, QMap<QString, QStringList> &extra) = 0;
    virtual QMap<QString, QString> clickerRegistrations() = 0;
    virtual QString uploadGrades(QMap<int, QStringList> scores, QMap<int, QStringList> sessions,
                                 QString courseId, int &nextRow, int batchSize, bool synchronous) = 0;
    // The grade-book document of the next chunk, "" when it holds no score; moves
    // nextRow to the last row examined (or to the last row when no later row
    // has a score to send).
    virtual QString formatGradesForUpload(QMap<int, QStringList> scores, QMap<int, QStringList> sessions,
                                          QString courseId, int &nextRow, int batchSize,
                                          const QMap<QString, QString> &idMap);
    virtual QString fetchSessionName(QString columnTitle, QMap<int, QStringList> sessions);
    virtual QString fetchSessionPointsPossible(QString columnTitle, QMap<int, QStringList> sessions);

    // A cancel: nothing new is sent, on this connector's channel or on any of
    // its blocking ones, and requests waiting to be sent again after a rate
    // limit are dropped. Reads under way on a blocking channel are broken off;
    // writes under way are answered as usual.
    int setAbortRequested(bool abort);
    bool isAbortRequested() const { return m_abortRequested; }

    // Puts the LMS's registrations (remote ID to student ID) into
    // <coursePath>/SessionData/RemoteID.csv: each replaces the lines of its
    // remote, every other line stays byte for byte. True when written or when
    // there is nothing to write; false (old file kept) when it could not be
    // read or written.
    static bool formatClickerRegistration(QString coursePath, QMap<QString, QString> registrations);
    // Replaces the file's content with the text as UTF-8; false, old file kept,
    // on failure.
    static bool writeToFile(QString fileName, QString text);
    // A CSV cell: quoted, with quotes doubled, when it holds a comma, a quote or
    // a line break.
    static QString csvCell(const QString &value);

    // Connection fields, filled by the creator before the first call.
    QString m_selectedCourseId;
    QString m_accessToken;
    QString m_username;
    QString m_password;
    QString m_adminSsoKey;
    QString m_lmsUrl;
    QString m_instructorSsoKey;
    QString m_d2lUserId;
    QString m_d2lUserKey;
    QString m_selectedCourseFolder;

    // Why the last operation that reports no text (the course list) failed;
    // empty after a success.
    QString lastErrorMessage() const { return m_lastErrorMessage; }

    HttpCommunication &http() { return m_http; }
    // Requests of this connector's own channel not answered yet.
    int requestsInFlight() const { return m_http.inFlight(); }

    // The score writes of a REST upload run: how many there are, how many the
    // LMS answered, how many are under way. A run that stops (cancel, error)
    // keeps these true so the transmission report can say what went out.
    int scoreWrites() const { return m_writes.size(); }
    int scoreWritesAnswered() const { return m_writes.count(ScoreWriteQueue::State::Confirmed); }
    int scoreWritesInFlight() const;
    // The score writes the LMS did not confirm (grade item id, student ID,
    // score, grade item name): inFlight, those that may be in the LMS (under
    // way, being read back, or sent without a confirmation); otherwise those
    // surely not in it (never sent, refused unread, or refused for what they
    // said, with the LMS's reason as a fifth text). Together with the
    // answered ones they are every write, whenever they are asked for.
    QList<QStringList> unansweredScoreWrites(bool inFlight) const;
    // Score writes the LMS refused for what they said; the run went on.
    int scoreWritesRefused() const { return m_writes.count(ScoreWriteQueue::State::Refused); }
    // Grade items this run created in the LMS, and those whose create went out
    // without a confirmation, by name. After such a create the grade items
    // are read again: those the LMS then holds under its name count as
    // created (none when it holds none); only when they cannot be read does
    // the create stay unconfirmed.
    QStringList gradeItemsCreated() const { return m_gradeItemsCreated; }
    QStringList gradeItemsUnconfirmed() const { return m_gradeItemsUnconfirmed; }
    // The scores to send of student rows that a REST upload cannot send (no
    // remote ID in the row), as ("", student ID, score, grade column name):
    // the run names them as not sent. Rows of remotes registered to no one
    // ("#") are no students and are not listed.
    QList<QStringList> unsendableRestScores(const ScoreTable &scores, const UploadSessionTable &sessions);
    // Score writes kept under way at once; fewer after a rate-limit answer.
    void setMaxScoreWritesInFlight(int count) { m_maxScoreWindow = qMax(1, count); m_scoreWindow = m_maxScoreWindow; }
    int requestKind() const { return m_requestKind; }
    // Whether a request of this connector is under way: on its channel (a
    // score write's read back among them), or a blocking read it waits on (a
    // grade item list read after a create). Each ends in one of the signals
    // above (after a cancel too, a read back within the cancel's grace), so
    // a run that was cancelled waits for it.
    bool isBusy() const { return m_http.inFlight() > 0 || m_blockingWaits > 0; }
    QString coursePath() const { return m_coursePath; }
    // Whether the chunk of the last plug-in upload that failed may be in the
    // LMS: its body went out and no refusal came back.
    bool uploadMayHaveReachedLms() const { return m_uploadMayHaveArrived; }

signals:
    void on_startedRosterDownload();
    void on_receivedRosterData(QString pVarTotalStudents);
    void on_processedStudentRoster(QString pVarCurrentPage, QString pVarMaxPages, QString pVarCurrent,
                                   QString pVarMax);
    void on_processRosterCompleted();
    void on_CustomMessage(QString pVarHdrMessage, QString pVarMessageDetail);
    void on_noScoresToUpload();
    void on_completedGradesUpload(QList<QStringList> issues);
    void on_errReturnedGradesUpload(QNetworkReply::NetworkError errorCode, QString errorStr);
    // Deleted with an upload under way: nothing more comes, and what it sent
    // can still be read from the slot.
    void on_uploadAbandoned();
    // The score writes whose answer was lost that the run waits on the LMS
    // for (read back, to be read again, or to go again alone), as the count
    // changes; 0 once none is left.
    void on_scoreWritesInDoubt(int count);
    // A roster download failed; emitted just before on_processRosterCompleted()
    // with the message for the user, so the dialog never reports success.
    void on_rosterDownloadError(QString message);

public slots:
    virtual void requestFinished(QString reply);
    virtual void requestFinishedWithErr(QNetworkReply::NetworkError code, QString errorString);

protected:
    // A blocking form POST on a local channel. False when this connector was
    // deleted while it waited: the caller must return without touching a member.
    bool blockingPost(HttpCommunication &http, const QString &url, const QMap<QString, QString> &params);
    // A blocking channel of this connector for as long as it lives: a cancel,
    // or the connector's end, cancels it (at once when it came earlier).
    void watch(HttpCommunication &http);
    // A page larger than this is parsed a part at a time: Qt's JSON parser
    // takes several times a document's size while it works.
    static constexpr int kParsePartBytes = JsonArrayParts::kPartBytes;
    // The items of a JSON array text, in arrays of about partBytes of text
    // each, so a large page is never parsed whole; false when it is no JSON
    // array.
    static bool readArrayInParts(const QByteArray &json, const std::function<void(const QJsonArray &)> &consume,
                                 int partBytes = kParsePartBytes);
    // The LMS URL with one "/" before the endpoint.
    QString requestAddress(const QString &endpoint) const;
    // True when the reply of an upload chunk can be read: empty, or XML.
    static bool isReadableUploadReply(const QString &reply);
    // Ends one upload chunk: its issue rows when the report can be read and
    // nothing refused it, else the error signal.
    void reportUploadReply(const QString &report, const QString &refusal = QString());
    // Ends one upload chunk with the error signal after the request failed.
    void reportUploadFailure(const HttpCommunication &http, QNetworkReply::NetworkError code, const QString &text);
    // Ends a roster download: the error signal (when there is a message) and
    // the completion signal, always.
    void finishRoster(const QString &message);
    // The message for a request that got no usable reply: none at all, a
    // refused certificate, a redirect, a reply too large or too slow, or a
    // failure status.
    static QString failureMessage(const HttpCommunication &http);
    // Whether the failed write of http's last request may have reached the
    // LMS and been carried out (RequestEnding::mayHaveArrived).
    static bool mayHaveReachedLms(const HttpCommunication &http) { return RequestEnding::of(http).mayHaveArrived(); }
    // Whether http's last request was refused for what it said (400, 409,
    // 422): the LMS kept nothing of it, and a later write, of another
    // figure, may be taken.
    static bool isRefusalOfRequest(const HttpCommunication &http)
    {
        return RequestEnding::of(http).kind() == RequestEnding::Kind::RefusedForWhatItSaid;
    }
    // The LMS's reason for such a refusal: the status and what the body of
    // its answer says (a JSON error message, or a line of plain text).
    static QString refusalReason(const HttpCommunication &http);
    static bool isOkStatus(int statusCode);
    // The text of <Envelope><Body><Response><resultName> of a SOAP reply, ""
    // with *ok false when the reply cannot be read.
    static QString soapResult(const QString &reply, const QString &resultName, bool *ok);
    // Asks the maker's LMS web service at serviceUrl which remotes the
    // students of an enrolment document registered (envelope: the request
    // with ":xml:" for the document) and adds them to *registrations, remote
    // ID trimmed and upper-cased to student id. False when the service could
    // not be asked or its reply not read, or when this connector was deleted
    // while it waited (then *registrations is not touched).
    bool lookupRemoteRegistrations(const QString &serviceUrl, QString envelope, const QString &enrolmentDocument,
                                   QMap<QString, QString> *registrations);
    // An empty enrolment document for that web service, naming the LMS.
    static QDomDocument enrolmentDocument(const QString &lmsUrl);
    // Adds a student to it; Canvas also gives the enrolment state.
    static void appendEnrolledStudent(QDomDocument &document, const QString &id, const QString &uniqueId,
                                      const QString *state = nullptr);
    // A student row of a REST upload that may be sent: neither its last name
    // nor its student ID starts with "#", and it holds a remote ID.
    static bool isRestUploadRow(const QStringList &row);
    // Upload_DataCheck_Success when a sendable row holds a score to send;
    // else Upload_DataCheck_NoScoreAvailable when there is a sendable row,
    // Upload_DataCheck_NoStudentRegistered when there is none.
    static int restDataCheck(const QMap<int, QStringList> &scores);
    // Whether a grade item of this name answers a score column of that name:
    // equal apart from case, surrounding spaces and how accents are encoded.
    static bool gradeItemAnswers(const QString &itemName, const QString &columnName);
    // A grade item's or a column's name as names are compared: trimmed, in
    // composed Unicode.
    static QString gradeItemKey(const QString &name);
    // Of two grade items that answer a column, whether the first is the one
    // its scores go to: the one named exactly as the column (spaces around
    // aside), else the older one, with the lower id. Every lookup of a
    // column's grade item (the sync, the checks, the writes) chooses by this
    // through chooseGradeItem, so the item written is the item checked,
    // whatever order the items were read or hashed in.
    static bool gradeItemPreferred(const QString &columnName, const QString &nameA, const QString &idA,
                                   const QString &nameB, const QString &idB);
    // The grade item of [begin, end) that a column of that name writes to;
    // end when none answers it. nameOf and idOf read an iterator's item.
    template <typename It, typename NameOf, typename IdOf>
    static It chooseGradeItem(It begin, It end, const QString &columnName, NameOf nameOf, IdOf idOf)
    {
        It best = end;
        for (It it = begin; it != end; ++it) {
            if (gradeItemAnswers(nameOf(it), columnName)
                && (best == end || gradeItemPreferred(columnName, nameOf(it), idOf(it), nameOf(best), idOf(best))))
                best = it;
        }
        return best;
    }
    // The scores to send, one (grade item id, student ID, score, grade item name) per score
    // to send of a sendable row, by row then column; a column whose grade item
    // (chosen by chooseGradeItem among namesById) has no id is left out.
    QList<QStringList> restUploadList(const QMap<int, QStringList> &scores, const QMap<int, QStringList> &sessions,
                                      const QHash<QString, QString> &namesById);
    // A score or points text in the interface's locale (or the C locale); 0
    // when it is no number.
    static double localeNumber(const QString &text);

    // Score writes: (grade item id, student ID, score) each, from restUploadList.
    // startScoreWrites sends the first ones; each answer goes through
    // scoreWriteAnswered, which sends the next. sendScoreWrite sends one.
    void startScoreWrites();
    void sendScoreWrites();
    // False when the run has stopped (cancel): then nothing more is sent and
    // the run ends once the last answer is in.
    void scoreWriteAnswered(int tag);
    // Stops sending; the error is reported once the writes under way are
    // answered. How the request ended (RequestEnding) decides the rest. The
    // write counts as unconfirmed when it may have reached the LMS, else as
    // not sent. A write the LMS refused for what it said stops nothing: it
    // is not sent, with its reason. Neither does a write refused unread: it goes again
    // after a pause. One that may have been carried out with its answer
    // lost (its connection closed, a gateway's failure, an informational
    // answer only) is read back: held, it is sent; when the read found the
    // LMS refusing connections (or a gateway unable to reach it), it is read
    // again after a pause. Absent after a closed connection (or an answer
    // that may have been another request's) or a gateway's 502 or 503, it
    // stays unconfirmed until a read once the write's
    // deadline has passed (msUntilLmsCouldHaveCommitted) finds it absent
    // still: then it is sent again, until kMaxScoreResendsAbsent copies sent
    // again were found so too. A write that changes nothing when carried
    // out twice goes again at once after a closed connection; one a gateway
    // failed goes again once when the LMS could not be reached just after
    // (the gateway could not pass it on).
    void scoreWriteFailed(int tag, QNetworkReply::NetworkError code, const QString &text);
    // An answer that does not confirm the write: it counts as unconfirmed and
    // the run stops with the issue text once the writes under way are answered.
    void scoreWriteUnconfirmed(int tag, const QString &issue);
    virtual void sendScoreWrite(const QStringList &entry);
    // After a write of m_uploadList[index] that may have been carried out
    // with its answer lost (no answer before its connection closed, an
    // informational answer only, or a gateway's failure): readScoreWrite
    // asks the LMS, on http and without waiting, what it holds of it (false
    // when this connector cannot ask: the write stays unconfirmed); the
    // outcome of that read reaches the connector's slots as any request's,
    // and scoreWriteHeld tells from it whether the write was carried out
    // (Held: it counts as sent) or surely not (Absent); NoAnswer when the
    // read got no answer; Unknown when it cannot tell. Neither sends a write.
    enum class ScoreHeld { Held, Absent, NoAnswer, Unknown };
    virtual bool readScoreWrite(HttpCommunication &http, int index);
    virtual ScoreHeld scoreWriteHeld(int index, const HttpCommunication &read) const;
    // What a read back that failed tells: NoAnswer when the LMS could not be
    // reached, Unknown otherwise.
    static ScoreHeld readFailed(const HttpCommunication &read);
    // Writes of one scope are answered by one read (all of a student's grade
    // values, say); by default each write is a scope of its own.
    virtual QString readBackScope(int index) const { return QString::number(index); }
    // Called first in the connector's requestFinished and
    // requestFinishedWithErr: true when the outcome delivered is a read
    // back's, which it has dealt with; the slot then returns.
    bool tookReadBackOutcome();
    // The tag of the read of m_uploadList[index] on m_http (a write's is index + 1).
    static int readBackTag(int index) { return -(index + 1); }
    // Whether a write is being read back.
    bool readsBackUnderWay() const;
    // Halves the score writes kept under way at once (at least one); they
    // grow again, one per 20 answers.
    void fewerScoreWritesAtOnce();
    // Whether the connector's score writes change nothing when carried out
    // twice (a value set, no comment added): such a write whose connection
    // was refused goes again after a pause, as one refused unread does, even
    // when an earlier copy of it went out.
    virtual bool scoreWritesRepeatable() const { return false; }
    // The proxy refused the credentials it was given (or asked and had none).
    static bool proxyRefused(const HttpCommunication &http)
    {
        return RequestEnding::of(http).kind() == RequestEnding::Kind::ProxyRefused;
    }
    // The proxy's refusal, or a proxy that could not be reached, in the
    // program's words, whatever the connector made of the reply; else text.
    static QString proxyRefusedOr(const HttpCommunication &http, const QString &text);
    // The request never got past the proxy: it refused it or could not be reached.
    static bool stoppedAtProxy(const HttpCommunication &http)
    {
        return proxyRefused(http) || !http.unreachedProxy().isEmpty();
    }
    // Milliseconds since m_uploadList[index] was last sent.
    qint64 msSinceScoreWriteSent(int index) const;
    // A write or a create whose answer was lost (its connection closed
    // after its body went out, a gateway's failure) may still be carried
    // out by the LMS until its deadline has passed since it left: a read
    // before then that finds it absent proves nothing, one after does. The
    // milliseconds left until then, 0 once past. Every such judgement asks this.
    int msUntilLmsCouldHaveCommitted(qint64 msSinceSent) const
    {
        return int(qBound<qint64>(0, m_http.deadlineMs() - msSinceSent, m_http.deadlineMs()));
    }
    // The LMS's clock when m_uploadList[index] was last sent, as reckoned
    // from its latest answer before (invalid: none had told it).
    QDateTime lmsClockWhenScoreWriteSent(int index) const;
    // The error of a stopped run as the user reads it.
    virtual QString stoppedWritesText(const QString &error) const { return error; }
    // The pauses of scoreWriteFailed.
    void sendScoreWriteAgainAfter(int index, int ms);
    // After ms, a write that may go twice, closed without an answer, goes
    // again when the LMS turned a connection away (RequestEnding::turnedAway),
    // or closed another write's unanswered, since shortly before it was
    // sent; else it is read back.
    void judgeClosedWriteAfter(int index, int ms, QNetworkReply::NetworkError code, const QString &text);
    using LostAnswer = ScoreWriteQueue::LostAnswer;
    // Reads back a write whose answer was lost that way; should the reads not
    // settle it, the run stops with code and text.
    void readBackScoreWrite(int index, LostAnswer lost, QNetworkReply::NetworkError code, const QString &text);
    // The LMS's clock as an answer's Date told it, and where it stands now by
    // the time since (invalid before any answer).
    void noteLmsClock(const QDateTime &date);
    QDateTime lmsClockNow() const;
    // m_uploadList[index] leaves now: by both clocks.
    void noteScoreWriteSent(int index);
    // Sends the read of a write noted as read back; the run goes on meanwhile.
    void startReadBack(int index);
    // The read of write read has ended: each write it answers for is judged
    // from its outcome (Unknown without one).
    void readBackDone(int read, const HttpCommunication *outcome);
    // What the read found decides: sent, sent again, read again, or stopped.
    // proxyText: the proxy's words on the read, empty when it was not the proxy's.
    void readBackAnswered(int index, ScoreHeld held, const QString &proxyText);
    // Reads it back after ms, with reads made before, as lost that way; alone:
    // once nothing else is under way and the kept connections are closed.
    void waitToReadBack(int index, int ms, int reads, LostAnswer lost, bool alone = false);
    // The pause before the next read of a write found absent while the LMS
    // may still carry it out: growing, and never past just after its deadline.
    int nextReadBackPauseMs(int index);
    // The pause before the next read of a write or create found absent early
    // (early: such reads so far, counted on), never past untilDeadline.
    static int earlyReadBackPauseMs(int &early, int untilDeadline)
    {
        if (early >= kMaxEarlyReadBacks)
            return untilDeadline;
        const int pause = early >= 6 ? kReadBackMostPauseMs : qMin(kReadBackFirstPauseMs << early, kReadBackMostPauseMs);
        ++early;
        return qMin(pause, untilDeadline);
    }
    // Emits on_scoreWritesInDoubt when their count changed.
    void sayWritesInDoubt();
    // Whether other writes or reads found the LMS unreachable since shortly
    // before the write left.
    bool othersFoundLmsUnreachable(int index) const;
    // Sends the write due alone first (sent again, or read again) once
    // nothing else is under way, letting the kept connections go first.
    // False when it has not gone: nothing else goes meanwhile.
    bool sendDueAlone();
    // At a cancel, before anything is refused: writes that may be held and
    // waited to go again, or to be read again, are read once instead, so
    // that what the LMS holds settles them within the cancel's grace.
    void readBackAtCancel();
    // The cancel's grace is over: reads still unanswered are broken off and
    // their writes stay unconfirmed.
    void endReadBacksAfterGrace();
    // A failed write that nothing more is done for: the run stops.
    void stopScoreWrites(int index, bool mayHaveArrived, bool dropped, QNetworkReply::NetworkError code,
                         const QString &text);
    // Settles it in that state and stops the run, with code and text as its
    // failure unless failure is false (a cancel is none).
    void endStoppedWrite(int index, ScoreWriteQueue::State to, bool failure, QNetworkReply::NetworkError code,
                         const QString &text);
    // Ends a run whose every write was answered, or a cancelled one whose
    // last write in flight was.
    void finishScoreWrites();
    // Before a grade item request: after a cancel, ends the run instead (an
    // empty issue list, as a cancelled score sending ends) and returns true.
    bool endIfCancelled();
    // The outcome of the grade item request that was answered or failed: a
    // create the LMS confirmed, or one that may have been carried out, is noted
    // (the latter after reading what the LMS holds, unless cancelled). False
    // when this connector was deleted during that read.
    // When foundId is given and the read finds exactly one item of that name
    // that was not there before, it is its id: the create was carried out.
    bool noteGradeItemOutcome(bool confirmed, bool mayExist, QString *foundId = nullptr);
    // The create of that grade item leaves now.
    void noteCreateSent(const QString &name)
    {
        m_creatingGradeItem = name.trimmed();
        m_createSent.start();
    }
    // Notes what a create came to, from the new items of its name it was
    // found to have left in the LMS.
    void noteItemsMade(const QString &name, const QList<QPair<QString, QString>> &made);
    // What a create that failed comes to. Made: the LMS holds exactly one new
    // item of its name (*createdId), and the run goes on with it. MakeAgain:
    // the LMS surely does not hold it, and it may be sent again (the column's
    // create goes anew). Failed: the run stops with the create's error.
    // Gone: this connector was deleted meanwhile.
    enum class CreateSettled { Made, MakeAgain, Failed, Gone };
    // A create refused before the LMS read any of it goes again after a
    // pause, doubled each time, kMaxCreateRefusals times at most. One whose
    // answer was lost (its connection closed or reset unanswered, a gateway's
    // failure, an informational answer only) is settled by what the LMS
    // holds: one new item of its name is the create's; none after a closed
    // connection on a read once its deadline has passed since it left
    // (msUntilLmsCouldHaveCommitted; it waits for that, unconfirmed), it is
    // sent again, once. Any other failure stops the run,
    // noting the create as made or unconfirmed as noteGradeItemOutcome does.
    // When the LMS could not be read as the proxy stopped it, *said becomes
    // the read's failure, naming the proxy.
    CreateSettled settleFailedCreate(const RequestEnding &ending, QString *createdId, QString *said);
    static constexpr int kCreateRefusalPauseMs = 500;
    static constexpr int kMaxCreateRefusals = 5;
    // Reads of the grade items after a create that met an LMS that could not
    // be reached (a restart) go again after a pause, doubled each time, at
    // most this many times.
    static constexpr int kItemReadPauseMs = 500;
    static constexpr int kMaxItemReadPauses = 5;
    enum class ItemsRead { Read, Unread, Gone };
    // The items of that name (id, name) the LMS holds that it did not hold
    // before the create (blocking, riding out an LMS that cannot be reached
    // for a while). Unread when they could not be read or after a cancel.
    // *proxyFailure (when given): the last read's failure when it never got past the proxy.
    ItemsRead readItemsMade(const QString &name, QList<QPair<QString, QString>> *made,
                            QString *proxyFailure = nullptr);
    // A blocking pause that a cancel, or this connector's end, cuts short;
    // false when this connector was deleted meanwhile.
    bool pauseBlocking(int ms);
    // What a read of the course's grade items found of one name.
    struct GradeItemsFound
    {
        // Whether they could be read; the id and name of each item the LMS
        // holds under that name, when they were.
        bool read = false;
        QList<QPair<QString, QString>> items;
        // Unread: whether the read found the LMS refusing, closing or
        // resetting its connection unanswered.
        bool unreachable = false;
        // The read's failure when the proxy stopped it, else empty.
        QString stoppedBy;
    };
    // Reads the course's grade items (blocking): those the LMS holds under
    // that name (trimmed, any case).
    virtual GradeItemsFound gradeItemsNamed(const QString &name);
    // Just before a create: notes the ids of the items the LMS already holds
    // under its name, so that after an unconfirmed create only another one
    // counts as created (a teacher's own column of that name never does).
    // False when this connector was deleted during that read.
    bool noteItemsBeforeCreate(const QString &name);
    // Held over a blocking read the run's end depends on (see isBusy()).
    class BlockingWait
    {
    public:
        explicit BlockingWait(LMSIntegrator *connector) : m_connector(connector) { ++connector->m_blockingWaits; }
        ~BlockingWait()
        {
            if (m_connector)
                --m_connector->m_blockingWaits;
        }
        BlockingWait(const BlockingWait &) = delete;
        BlockingWait &operator=(const BlockingWait &) = delete;

    private:
        QPointer<LMSIntegrator> m_connector;
    };

    bool m_uploadDone = false;
    bool m_uploadMayHaveArrived = false;
    QList<QStringList> m_uploadList;
    // The score writes of the run, each in its one state.
    ScoreWriteQueue m_writes;
    // The clock of the writes' send times.
    QElapsedTimer m_writeClock;
    // The Date of the LMS's latest answer on any channel, and the time since.
    QDateTime m_lmsClockSeen;
    QElapsedTimer m_lmsClockSince;
    // When the LMS last turned a write's connection away, on that clock; -1: not in this run.
    qint64 m_lastTurnedAwayMs = -1;
    // Waiting for the kept connections to close before a write due alone goes.
    bool m_lettingConnectionsGo = false;
    // When each write last closed without an answer, by index, on that clock.
    QHash<int, qint64> m_closedUnansweredMs;
    // How many copies of each write sent again were found absent for good, by index.
    QHash<int, int> m_resentCopiesAbsent;
    // The count on_scoreWritesInDoubt last said.
    int m_writesInDoubtSaid = 0;
    // When a write or a read last found the LMS unreachable (refused, closed
    // unanswered, a gateway's failure), by its tag, on that clock.
    QHash<int, qint64> m_unreachableMs;
    int m_scoreWindow = kDefaultScoreWritesInFlight;
    int m_maxScoreWindow = kDefaultScoreWritesInFlight;
    int m_answersSinceThrottle = 0;
    bool m_scoreWritesStopped = false;
    // The stop is an issue row (an unconfirmed write), not a failure.
    bool m_scoreWriteStopIsIssue = false;
    // The grade item whose create is under way; "" when none.
    QString m_creatingGradeItem;
    // Since that create left.
    QElapsedTimer m_createSent;
    QSet<QString> m_gradeItemIdsBeforeCreate;
    // The pauses the column's create waited out, refused unread; whether it
    // was sent again after it was found absent.
    int m_createRefusals = 0;
    bool m_createSentAgain = false;
    // The blocking pause under way, if any.
    QPointer<QEventLoop> m_blockingPause;
    QStringList m_gradeItemsCreated;
    QStringList m_gradeItemsUnconfirmed;
    QNetworkReply::NetworkError m_scoreWriteErrorCode = QNetworkReply::NoError;
    QString m_scoreWriteError;
    HttpCommunication m_http;
    QString m_coursePath;
    int m_requestKind = RequestKind_Roster;
    bool m_abortRequested = false;
    QList<QPointer<HttpCommunication>> m_blockingChannels;
    int m_blockingWaits = 0;
    QString m_lastErrorMessage;
};
