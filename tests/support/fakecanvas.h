#pragma once

#include "support/fakelmsserver.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The Canvas REST interface (API v1) and the maker's LMS web service (SOAP:
// getEnrolmentForStudents, getInstructorKey), spoken by a FakeLmsServer.
// Every Canvas request must carry the token as "Authorization: Bearer" and
// nowhere else; a request that does not is answered 401 and counted, and any
// request (the web service's too) holding the token in its address or body
// counts as a leak. Lists are paged as Canvas pages them: per_page (10 by
// default, at most 100), opaque page bookmarks, a Link header with rel="current",
// "first" and, below the last page, "next" (no "last").
class FakeCanvas
{
public:
    static const QByteArray kServicePath; // "/ws/lmsservice.asmx"

    explicit FakeCanvas(FakeLmsServer *server);

    QString token = QStringLiteral("7~Tok3n/with+odd=chars");
    QJsonObject profile;
    QList<QJsonObject> courses;
    // Enrolment objects per course id.
    QMap<QString, QList<QJsonObject>> enrolments;
    // Assignments and submissions of every course (tests use one course).
    QList<QJsonObject> assignments;
    QList<QJsonObject> submissions;
    qint64 nextAssignmentId = 5000000001;
    // The server's own page size limit (Canvas caps what per_page asks).
    int maxPerPage = 100;
    // How the Link header names pages: whole addresses, or relative ones,
    // from the server's root ("/api/v1/...") or from the page's own folder.
    enum class LinkForm { Absolute, FromRoot, FromPage };
    LinkForm linkForm = LinkForm::Absolute;

    // A page (1-based) of a path answered with this status instead.
    QMap<QByteArray, QPair<int, int>> failingPage; // path -> (page, status)
    // The score PUT (1-based) answered with status 500; 0: none.
    int failingScorePut = 0;
    // From the score PUT (1-based) that arrives as this one on, the next
    // rateLimitedPuts are refused as Canvas refuses a spent rate limit (403,
    // "X-Rate-Limit-Remaining: 0"); they are not written.
    int rateLimitFromPut = 0;
    int rateLimitedPuts = 0;
    int rateLimitRefusals = 0;
    // From the score PUT (1-based) that arrives as this one on, every score PUT
    // is answered 200 with this page, as a proxy's login or maintenance page
    // is, and not written; 0: none.
    int pageFromScorePut = 0;
    QByteArray page = "<html><body>Down for maintenance</body></html>";
    // Score PUTs of a grade below zero are answered 400 with Canvas's error
    // body and not written, as by an LMS set to refuse them.
    bool refuseNegativeGrades = false;
    int negativeRefusals = 0;
    // The first throttledCreates assignment creates are refused as a spent
    // rate limit (429, or Canvas's 403 "Rate Limit Exceeded" when
    // throttleStatus is 403) with this Retry-After (none when empty); they
    // are not written.
    int throttledCreates = 0;
    int throttleStatus = 429;
    QByteArray retryAfter;
    // Nanoseconds from the fake's start at which each create arrived, refused ones too.
    QList<qint64> createArrivalsNs;

    // Canvas's clock, seconds ahead of ours (behind when negative): its Date
    // headers and the times it gives comments; no Date header when !sendsDate.
    int clockOffsetSecs = 0;
    bool sendsDate = true;
    // A front end that dates every answer by its own clock, this many seconds
    // ahead of Canvas's (behind when negative).
    int dateAheadSecs = 0;
    // One submission's read answered with this status (its Canvas error
    // body) when not 0, and preceded by this informational answer when set.
    int submissionReadStatus = 0;
    QByteArray submissionReadInterim;
    // Score PUTs stored (1-based, in the order they are stored) whose answer
    // comes after this informational one, as a busy server's may.
    QList<int> interimBeforeStoredPuts;
    QByteArray scorePutInterim = "HTTP/1.1 102 Processing\r\n\r\n";
    // Assignment creates stored whose answer comes after scorePutInterim.
    bool interimBeforeCreates = false;
    // One submission's read is never answered.
    bool submissionReadStalls = false;
    // Of each submission's reads, this many (0: none) have their connection
    // closed (closing) without an answer before one is answered, over and
    // over; the closed ones are not in submissionReadsMs.
    int closedReadsBeforeAnswer = 0;
    // Every closeEveryPut-th score PUT that arrives (0: none), and the first
    // closedCreates assignment creates, have their connection closed
    // (closing: Hangup or Close) without an answer, and are carried out
    // commitLagMs later, as behind a front end dropping connections or
    // failing over; when it is negative, only when carryOutHeld() is called
    // (never if it is not).
    int closeEveryPut = 0;
    int closedCreates = 0;
    int commitLagMs = 0;
    // Carries out now the requests closed so and not carried out yet.
    void carryOutHeld();
    FakeLmsServer::Reply::Action closing = FakeLmsServer::Reply::Hangup;
    // The paths of the requests closed so, in order.
    QList<QByteArray> closedUnanswered;
    // Milliseconds on the fake's clock: when each request closed so arrived,
    // and when it was carried out, by path; when each read of one
    // submission with its comments arrived (the program's reads of what a
    // write left), by the submission's path: a read of the write's address
    // alone tells a close from a challenge and is not one.
    QHash<QByteArray, qint64> closedArrivedMs;
    QHash<QByteArray, qint64> lateCommitMs;
    QHash<QByteArray, QList<qint64>> submissionReadsMs;
    // When each score PUT arrived (copies sent again too), by path; when
    // each read of the assignment list arrived.
    QHash<QByteArray, QList<qint64>> scorePutArrivalsMs;
    QList<qint64> assignmentReadsMs;
    qint64 clockMs() const { return m_clock.elapsed(); }

    // Web service: clicker IDs per user id ("R1,R2"), keys per user name,
    // and a status other than 200 for all of its requests.
    QMap<QString, QString> clickers;
    QMap<QString, QString> instructorKeys;
    int serviceStatus = 200;

    struct Write
    {
        QByteArray method;
        QByteArray path;
        QMap<QString, QString> form;
    };
    // Every POST and PUT to Canvas, in order.
    QList<Write> writes;
    // What each score write left, by "assignment id/user id": the submission
    // ("assignment_id", "user_id", "score") with its "submission_comments"
    // (each "id", "comment", "created_at" in UTC, whole seconds), as one
    // submission's read answers it. A test may lay earlier ones here.
    QHash<QString, QJsonObject> heldSubmissions;
    // Decoded pVarXML of getEnrolmentForStudents; decoded user names of getInstructorKey.
    QStringList enrolmentDocuments;
    QStringList keyUsernames;

    int tokenRefusals = 0;
    int tokenLeaks = 0;

    QString serviceUrl() const;
    QList<Write> scorePuts() const;
    // How many times each score write's path was written.
    QMap<QByteArray, int> scorePutCounts() const;
    // "path stored n times" for each score written more than once.
    QStringList scoresStoredTwice() const;

private:
    QDateTime now() const;
    FakeLmsServer::Reply canvas(const FakeLmsServer::Request &request);
    FakeLmsServer::Reply service(const FakeLmsServer::Request &request);
    FakeLmsServer::Reply paged(const FakeLmsServer::Request &request, const QList<QJsonObject> &items);
    void checkLeak(const FakeLmsServer::Request &request);

    FakeLmsServer *m_server;
    int m_scorePutsArrived = 0;
    int m_scorePutsWritten = 0;
    int m_scorePutsSeen = 0;
    QHash<QByteArray, int> m_submissionReadsArrived;
    // A write closed unanswered being carried out now.
    bool m_committingLate = false;
    // Closed ones waiting for carryOutHeld().
    QList<FakeLmsServer::Request> m_held;
    void carryOut(const FakeLmsServer::Request &request);
    qint64 m_lastCommentId = 7000;
    QElapsedTimer m_clock;
};
