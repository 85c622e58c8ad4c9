#pragma once

#include "lms/lmsintegrator.h"

#include <QHash>
#include <QJsonArray>
#include <QVector>

#include <functional>

class LMSConfig;

// The Canvas connector, over the Canvas REST interface (API v1). The access
// token travels only in an "Authorization: Bearer" header, never in an address
// or a log. Lists are read page by page along the Link header's rel="next"
// (100 per page, at most pageBound pages), each parsed as it arrives and let
// go; a page that fails fails the whole read, so nothing is written from
// partial data. Canvas ids are kept as text.
// The roster goes to "roster_canvas.csv"; students' remotes come from the
// maker's LMS web service (SOAP, Config.xml's authWebServiceURL_D2L). A score
// upload does the whole run on its first call: checks, assignment sync, then
// one PUT per score, several under way at once.
// Main thread only.
class CanvasIntegrator : public LMSIntegrator
{
    Q_OBJECT
public:
    static const QString EndPoint_getCourseList;        // "api/v1/courses"
    static const QString EndPoint_getUserProfile;       // "api/v1/users/self/profile"
    static const QString EndPoint_getEnrollment;        // "api/v1/courses/:courseid:/enrollments"
    static const QString EndPoint_getAssignmentList;    // "api/v1/courses/:courseid:/assignments"
    static const QString EndPoint_EditAssignment;       // ".../assignments/:id:"
    static const QString EndPoint_CreateAssignment;     // same as the list
    static const QString EndPoint_getSubmissionForClass; // "api/v1/courses/:courseid:/students/submissions"
    static const QString EndPoint_uploadStudentScore;   // ".../assignments/:assignmentid:/submissions/:studentid:"
    static const QString RosterFile_Name;               // "roster_canvas.csv"
    static const QString RosterFile_Header;
    static const QString RosterFile_LineItem;
    static const QString SOAPEndPoint_getRemoteRegistration;     // "?op=getEnrolmentForStudents"
    static const QString SOAPEndPoint_getRemoteRegistrationBody; // ":xml:"
    static const QString SOAPEndPoint_verifyInstructorSsoKey;    // "?op=getInstructorKey"
    static const QString SOAPEndPoint_verifyInstructorSsoBody;   // ":url:", ":username:"
    static const QString Properties_Assignment_Id;
    static const QString Properties_Assignment_Name;
    static const QString Properties_Assignment_PointsPossible;
    static const QString Properties_Assignment_Published;
    static const QString Submission_UserID;
    static const QString Request_CompletedWithBlankResponse; // "[]"
    static const QString LMS_Properties_Assignment_Publish;       // "true"
    static const QString LMS_Properties_Assignment_unPublishable; // "false"
    static const QString ErrorMessage_InvalidToken;
    static const QString ErrorMessage_CredentialsMismatch;
    static const QString ErrorMessage_ServerError;      // "The server returned the following error: "
    static const QString ErrorMessage_TooManyPages;
    static const QString ErrorMessage_ForeignNextPage;
    static const QString ErrorMessage_RegistrationsFailed;
    static const QString ErrorMessage_ScoresSent;       // "%1 of %2"
    static const QString ErrorMessage_AssignmentNotConfirmed; // "%1": the session
    static const QString ErrorMessage_ScoreNotConfirmed; // "%1": the student ID, "%2": the session

    static constexpr int kPerPage = 100;
    // Assignments whose submissions one read asks for: each page then holds
    // the students of a few only, and the address stays short.
    static constexpr int kAssignmentsPerRead = 20;
    // Pages a read may take beyond those its items fill; a read of a known
    // size may take one page per kMinPageItems of them more (the page size
    // Canvas falls back to), so a large course is read whole while a server
    // that never stops sending next pages is still stopped.
    static constexpr int kMaxPages = 1000;
    static constexpr int kMinPageItems = 10;
    // The pages a read of that many items may take.
    static int pageBound(qint64 expectedItems);

    explicit CanvasIntegrator(QObject *parent = nullptr);
    ~CanvasIntegrator() override;

    QMap<QString, QString> downloadCourseList() override;
    QString verifyCredentials() override;
    QString processResponse(QString) override { return QString(); }
    QList<QStringList> processResponseForUploadScores(QString) override { return {}; }
    QMap<QString, QString> processCourseList(QString reply) override;
    QString downloadCourseRoster(QString coursePath, QString courseId, bool synchronous) override;
    QMap<QString, QString> formatCourseRoster(QString reply, QMap<QString, QStringList> &extra) override;
    QMap<QString, QString> clickerRegistrations() override { return m_clickerRegistrations; }
    QString uploadGrades(QMap<int, QStringList> scores, QMap<int, QStringList> sessions, QString courseId,
                         int &nextRow, int batchSize, bool synchronous) override;

    bool verifyInstructorSsoKey(QStringList candidates);

    // What the upload keeps of a Canvas assignment.
    struct Assignment
    {
        QString id;
        QString name;   // trimmed
        QString points; // in the interface's notation, two decimals
        bool published = false;
    };

    int checkDataToUpload();
    // The assignments of a list (or of one assignment's record) by id; a
    // record without an id names none.
    static QHash<QString, Assignment> assignmentRecords(const QJsonArray &items);
    QList<QStringList> verifyExistAssignments(const QHash<QString, Assignment> &assignments);
    QList<QStringList> verifyExistingSubmissions(const QHash<QString, QHash<QString, double>> &scores);

    // A Canvas id (number or text) as text; "" when absent or not an id.
    static QString idText(const QJsonValue &value);
    // Whether the answer to a score write is the submission of that student in
    // that assignment, as Canvas confirms a write; a page from a proxy or any
    // other JSON is not. A student named by an SIS id ("sis_user_id:...")
    // comes back under the Canvas id, so any user id is taken for one.
    static bool isSubmissionFor(const QString &reply, const QString &assignmentId, const QString &studentId);

public slots:
    void requestFinished(QString reply) override;
    void requestFinishedWithErr(QNetworkReply::NetworkError code, QString errorString) override;

private:
    // Reads every page of a list, the first at url (which holds no page or
    // token); each page's elements go to perPart as they are parsed (a page of
    // several MiB as several arrays), and no page is kept. The reply cap holds
    // for all pages together. False with *failure set when a page failed, was
    // not a JSON array, a cap was reached, or rel="next" led elsewhere; false
    // with *failure empty when cancelled or deleted. expectedItems, when
    // known, raises the page bound (pageBound); a next link met again stops
    // the read as too many pages.
    // When given, *unreachable tells whether a page failed for an LMS that
    // could not be reached (RequestEnding::lmsUnreachable); *proxyFailure
    // is *failure when the proxy stopped it.
    bool readAllPages(const QString &url, QString *failure, const std::function<void(const QJsonArray &)> &perPart,
                      qint64 expectedItems = 0, bool *unreachable = nullptr, QString *proxyFailure = nullptr);
    // What the roster keeps of an array of enrolments: its students.
    struct RosterStudent
    {
        QString id;
        QString name;
        QString login;
        QString state;
    };
    struct RosterPart
    {
        int enrolments = 0;
        QVector<RosterStudent> students;
    };
    static RosterPart rosterPart(const QJsonArray &enrolments);
    // The roster lines of a part; looks up the remotes of its students.
    QMap<QString, QString> rosterLines(const RosterPart &part);
    QString endpoint(QString path) const;
    bool sameOrigin(const QUrl &url) const;
    // Registrations of one page's students from the web service; false when
    // the service could not be asked or its reply not read.
    bool lookupRegistrations(const QString &enrolmentDocument);

    bool getExistingAssignmentsFromServer();
    // The assignment a column of this session's name is checked against and
    // written to (chooseGradeItem); null when Canvas holds none of that name.
    const Assignment *assignmentFor(const QString &session) const;
    // Keeps an assignment Canvas sent back, once: under its name as it is now.
    void keepAssignment(const Assignment &assignment);
    // The LMS's scores of the upload's students in its assignments, by
    // assignment id and student; false (the run ended) when they could not be read.
    bool getAllSubmission(QHash<QString, QHash<QString, double>> *scores);
    void stopWithIssue(const QString &text);
    void syncAssignmentsWithLMS();
    void createAssignment(QString name, QString courseId, QString points);
    void editAssignment(QString name, QString points, QString assignmentId);
    QMap<QString, QString> assignmentFields(const QString &name, const QString &points) const;
    void formatDataForUpload();
    void sendScoreWrite(const QStringList &entry) override;
    // The student's submission with its comments: the score sent, and the
    // comment sent made since the write left (on the server's clock, its
    // Date header), not an earlier upload's.
    bool readScoreWrite(HttpCommunication &http, int index) override;
    ScoreHeld scoreWriteHeld(int index, const HttpCommunication &http) const override;
    QString stoppedWritesText(const QString &error) const override;
    void uploadStudentScore(QString assignmentId, QString studentId, QString score);
    void requestFinishedWithErrForUploadScores(QNetworkReply::NetworkError code, QString errorString);
    GradeItemsFound gradeItemsNamed(const QString &name) override;

    LMSConfig *m_config;
    QMap<QString, QString> m_clickerRegistrations;
    QMap<int, QStringList> m_sessionTable;
    QMap<int, QStringList> m_scoreTable;
    // By id: two assignments may share a name, and chooseGradeItem picks among them.
    QHash<QString, Assignment> m_assignmentsById;
    QHash<QString, QString> m_assignmentNamesById;
    QString m_courseId;
    int m_syncColumn = 4;
    bool m_issuesReported = false;
    bool m_registrationsFailed = false;
};
