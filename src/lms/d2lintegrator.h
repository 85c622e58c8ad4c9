#pragma once

#include "lms/lmsconfig.h"
#include "lms/lmsintegrator.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>

class QJsonArray;

class IWebBrowser;
class QEventLoop;
class QTcpServer;
class QTcpSocket;

// The Desire2Learn connector, over the Valence REST interface. Every request
// address carries the ID-key authentication query: the application's id, the
// user's id, an HMAC-SHA256 signature of "METHOD&/path&time" under the
// application key and one under the user key, and the time (x_a ... x_t).
// Nothing else authenticates a request: no Authorization header is ever sent.
//
// The user id and key come from a browser sign-in: the browser goes to the
// LMS's token page, which redirects it to a callback on this computer
// (127.0.0.1 only) carrying them as x_a and x_b. verifyCredentials waits for
// that callback in a nested event loop, so the interface stays live; the wait
// ends with the callback, the time-out, cancelSignIn() or the connector's
// deletion, and each sign-in has a listener of its own.
//
// Lists are read page by page along the LMS's bookmarks; a page that fails
// fails the whole read, so nothing is written from partial data. The roster
// goes to "gradesexport.csv"; students' remotes come from the maker's LMS web
// service (SOAP, Config.xml's authWebServiceURL_D2L). A score upload does the
// whole run on its first call: checks (every student's grade values read,
// several at once), grade items brought in line, then one PUT per non-zero
// score, several under way at once. A request refused for its time stamp is
// signed again with the LMS's clock, as the LMS's interface asks.
// Main thread only.
class D2LIntegrator : public LMSIntegrator
{
    Q_OBJECT
public:
    static const QString d2l_AppID;
    static const QString d2l_AppKey;
    static const QString EndPoint_AuthenticateUser; // "/d2l/auth/api/token?x_a=:appid:&x_b=:hashvalue:&x_target=:targeturl:"
    static const QString EndPoint_GetCourseList;    // "d2l/api/lp/1.0/enrollments/myenrollments/"
    static const QString EndPoint_GetRoster;        // "d2l/api/le/1.0/:courseid:/classlist/"
    static const QString EndPoint_GetAssignmentList; // "d2l/api/le/1.0/:courseid:/grades/"
    static const QString EndPoint_GetSubmissions;   // "d2l/api/le/1.0/:courseid:/grades/values/:studentid:/"
    static const QString EndPoint_CreateAssignment; // "d2l/api/le/1.0/:courseid:/grades/"
    static const QString EndPoint_EditAssignment;   // the same, followed by the grade item id
    static const QString EndPoint_uploadStudentScore; // ".../grades/:assignmentid:/values/:studentid:"
    static const QString RosterFile_Name;           // "gradesexport.csv"
    static const QString RosterFile_Header;         // "Username,Last Name,First Name,End-of-Line Indicator"
    static const QString RosterFile_LineItem;       // ":studentid:,:last:,:first:,#"
    static const QString SOAPEndPoint_getRemoteRegistration;     // "?op=getEnrolmentForStudents"
    static const QString SOAPEndPoint_getRemoteRegistrationBody; // ":xml:"
    static const QString Properties_Assignment_Id;            // "id"
    static const QString Properties_Assignment_Name;          // "name"
    static const QString Properties_Assignment_PointsPossible; // "points_possible"
    static const QString Request_CompletedWithBlankResponse;  // "[]"
    static const QString ErrorMessage_ServerError;  // "The server returned the following error: "
    static const QString ErrorMessage_TooManyPages;
    static const QString ErrorMessage_RegistrationsFailed;
    static const QString ErrorMessage_GradeItemNotConfirmed; // "%1": the grade item's name
    static const QString ErrorMessage_CallbackPortBusy; // "%1": the port
    static const QString ErrorMessage_BrowserNotOpened;
    static const QString ErrorMessage_SignInTimedOut;
    static const QString ErrorMessage_SignInCancelled;
    static const QString ErrorMessage_SignInRefused;
    static const QString ErrorMessage_SignInBusy;
    static const QString CallbackReply_Script; // the page that closes the browser window

    static constexpr quint16 kCallbackPort = 9080;
    static constexpr int kDefaultSignInTimeoutMs = 5 * 60 * 1000;
    static constexpr int kMaxPages = 1000;
    // Grade-value reads under way at once, as many as the score writes:
    // each body is parsed as it arrives, so memory does not grow with them.
    static constexpr int kGradeValueReadsInFlight = 8;

    // A grade item of the LMS as the upload keeps it.
    struct GradeItem
    {
        QString id;
        QString name;
        double maxPoints = 0;
    };

    // browser: where the sign-in page is opened; the desktop's default browser
    // when null. Not owned.
    explicit D2LIntegrator(QObject *parent = nullptr, IWebBrowser *browser = nullptr);
    ~D2LIntegrator() override;

    QMap<QString, QString> downloadCourseList() override;
    // "" when the stored user id and key are both set, or when the browser
    // sign-in delivered them (into m_d2lUserId and m_d2lUserKey); otherwise
    // the message for the user (port in use, time-out, cancelled, refused).
    QString verifyCredentials() override;
    QString processResponse(QString) override { return QString(); }
    QList<QStringList> processResponseForUploadScores(QString) override { return {}; }
    QMap<QString, QString> processCourseList(QString reply) override;
    // Returns when the download has ended: "" on success or when aborted,
    // else the message for the user (and then no file was changed).
    QString downloadCourseRoster(QString coursePath, QString courseId, bool synchronous) override;
    QMap<QString, QString> formatCourseRoster(QString reply, QMap<QString, QStringList> &extra) override;
    QMap<QString, QString> clickerRegistrations() override { return m_clickerRegistrations; }
    QString uploadGrades(QMap<int, QStringList> scores, QMap<int, QStringList> sessions, QString courseId,
                         int &nextRow, int batchSize, bool synchronous) override;

    // ---- Signing
    // The LMS URL (as held, ending in "/") followed by the path, its segments
    // percent-encoded, and the authentication query signed at the current time.
    // The path is relative, with its ids in place and no query.
    QString createAuthenticatedURL(QString method, QString path, QString userId, QString userKey) const;
    // The same signed at a given time (seconds since 1970 UTC).
    QString createAuthenticatedURL(QString method, QString path, QString userId, QString userKey,
                                   quint32 timestamp) const;
    // HMAC-SHA256 of the message's UTF-8 bytes under the key's, standard base64.
    static QString hmac_Sha256(const QString &message, const QString &key);
    // The signature as the query carries it: base64url without "=".
    static QString signature(const QString &message, const QString &key);

    // ---- Sign-in
    // The port the callback listener binds on 127.0.0.1; 0 picks a free one.
    void setCallbackPort(quint16 port) { m_callbackPort = port; }
    quint16 callbackPort() const { return m_callbackPort; }
    void setSignInTimeoutMs(int ms) { m_signInTimeoutMs = ms; }
    // The listener while a sign-in waits; null otherwise.
    QTcpServer *callbackListener() const { return m_listener; }
    bool isWaitingForSignIn() const { return m_waitLoop != nullptr; }
    // The address the browser is sent to, for a callback on the given port.
    QString signInUrl(quint16 port) const;

    // ---- Upload steps (public for the tests)
    int checkDataToUpload();
    void formatAssignment(QString text);
    QList<QStringList> verifyExistingAssignments();
    void formatSubmissions(QStringList pages, QString studentId);
    QList<QStringList> verifyExistingSubmissions();
    QMap<QString, GradeItem> assignmentsByName() const { return m_assignmentsByName; }

public slots:
    // Ends a waiting sign-in: verifyCredentials returns ErrorMessage_SignInCancelled.
    void cancelSignIn();
    void on_newConnection();
    void on_readyRead();
    void requestFinished(QString reply) override;
    void requestFinishedWithErr(QNetworkReply::NetworkError code, QString errorString) override;

private:
    QString runBrowserSignIn();
    void finishSignIn(const QString &outcome);
    void releaseListener();
    void answerCallback(QTcpSocket *socket, int status, const QByteArray &reason, const QByteArray &page);

    // Every page of a signed list, the first at url; bodies in *pages. False
    // with *failure set when a page failed or the cap was reached; false with
    // *failure empty when cancelled or when this connector was deleted
    // meanwhile. A "[]" page ends the read uncollected when blankEndsRead is
    // set. The pages are kept, so the reply cap holds for them together.
    // When given, *unreachable tells whether a page failed for an LMS that
    // could not be reached (RequestEnding::lmsUnreachable); *proxyFailure
    // is *failure when the proxy stopped it.
    bool readAllPages(const QString &url, QStringList *pages, QString *failure, bool blankEndsRead,
                      bool *unreachable = nullptr, QString *proxyFailure = nullptr);
    // The course's grade items, a part at a time as they arrive; false as
    // readAllPages.
    bool readGradeItems(const std::function<void(const QJsonArray &)> &perPart, QString *failure,
                        bool *unreachable = nullptr, QString *proxyFailure = nullptr);
    // The items of a grade-item reply wrapped as {"Assignments": reply}: a
    // list, or one item.
    static QJsonArray gradeItemsOf(const QString &text);
    // Keeps grade items read (one record per id, the last name read).
    void keepGradeItems(const QJsonArray &items);
    // Keeps a student's points in the given grade items (in all of them
    // without a set).
    void keepGradeValues(const QJsonArray &values, const QString &studentId, const QSet<QString> *gradeItems);
    QString signedGet(QString path) const;
    // Registrations of one page's students from the web service; false when
    // the service could not be asked or its reply not read.
    bool lookupRegistrations(const QString &enrolmentDocument);

    // The grade item a column of that name is checked against and written to
    // (chooseGradeItem); null when none answers it.
    const GradeItem *findGradeItem(const QString &name) const;
    bool getExistingAssignmentsFromServer();
    bool getAllSubmissions();
    void stopWithIssue(const QString &text);
    void syncAssignmentsWithLMS();
    QByteArray gradeItemBody(const QString &name, double points) const;
    void createAssignment(QString name, QString courseId, double points);
    void editAssignment(QString name, double points, QString assignmentId);
    void formatDataForUpload();
    // A grade value is set, not added to.
    bool scoreWritesRepeatable() const override { return true; }
    void sendScoreWrite(const QStringList &entry) override;
    void uploadStudentScore(QString assignmentId, QString studentId, QString score);
    // The student's grade values: the write is held when its item holds the
    // score sent (a value set twice is the same value), absent otherwise.
    bool readScoreWrite(HttpCommunication &http, int index) override;
    ScoreHeld scoreWriteHeld(int index, const HttpCommunication &http) const override;
    QString readBackScope(int index) const override { return m_uploadList.value(index).value(1).trimmed(); }
    // Signs again, with the server's clock, an address the LMS refused for
    // its time stamp; "" when the refusal was for something else.
    QString resignedUrl(const QByteArray &method, const QString &url, const QByteArray &body);
    void prepare(HttpCommunication &http);
    void requestFinishedWithErrForUploadScores(QNetworkReply::NetworkError code, QString errorString);
    GradeItemsFound gradeItemsNamed(const QString &name) override;

    IWebBrowser *m_browser;
    QTcpServer *m_listener = nullptr;
    QEventLoop *m_waitLoop = nullptr;
    QString m_signInOutcome;
    quint16 m_callbackPort = kCallbackPort;
    int m_signInTimeoutMs = kDefaultSignInTimeoutMs;
    LMSConfig m_config;
    QMap<QString, QString> m_clickerRegistrations;
    bool m_registrationsFailed = false;

    QMap<int, QStringList> m_scoreTable;
    QMap<int, QStringList> m_sessionTable;
    QString m_courseId;
    // Keyed by the trimmed name; a map, so the first match is always the same.
    QMap<QString, GradeItem> m_assignmentsByName;
    // Grade item id to student id to the student's points there.
    QHash<QString, QHash<QString, double>> m_submissionsByAssignment;
    QHash<QString, QString> m_assignmentNamesById;
    int m_syncColumn = 4;
    // Seconds the LMS's clock is ahead of this computer's, as it last said.
    qint64 m_clockSkew = 0;
};
