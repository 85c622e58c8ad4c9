#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QSslError>
#include <QStringList>
#include <QUrl>

#include <functional>

class MobivoxManager;
class QNetworkAccessManager;
class TallyvoxSettings;
class TallyvoxVariables;

// Who registered this remote? A remote ID (up to 8 characters) is looked up
// on the registration service's lookup page with an HTTP GET; a Mobivox ID
// (12 characters) through the web voting service. The result is four
// parallel lists, one entry per registration, and downloadRegistrationDone
// tells how the lookup ended. One lookup at a time. Main thread only: an HTTP
// lookup finishes in the event loop, a Mobivox lookup blocks and reports
// before downloadRegistration returns.
class ClsRegistrationDownload : public QObject
{
    Q_OBJECT
public:
    enum Result {
        Done = 0,           // the lists hold the reply's registrations (maybe none)
        Failed = -1,        // too many "href" pages, or every Mobivox try failed
        NetworkFailed = -2, // no usable reply after the repeats, a refused redirect, a time-out
        NotAnId = -3        // neither up to 8 nor exactly 12 characters: nothing was asked
    };

    static constexpr int iMaxAttempts = 6;                 // "href" pages followed in one lookup
    static constexpr int MobivoxIDMaxRetryTimes = 3;       // repeats of a failed Mobivox lookup
    static constexpr int remoteClickerIDMaxRetryTimes = 3; // repeats of a failed request
    static constexpr int iMaxRedirects = 5;                // HTTP redirects in one lookup
    static constexpr int defaultTimeoutMs = 20000;         // without a byte, a request ends
    static constexpr int defaultDeadlineMs = 60000;        // a request however it trickles
    static constexpr qint64 maxReplyBytes = 1024 * 1024;
    // Field positions of a reply line.
    static constexpr int fieldClickerID = 1;
    static constexpr int fieldFirstName = 2;
    static constexpr int fieldLastName = 3;
    static constexpr int fieldStudentID = 4;

    // The registration service's lookup page; the ID follows "c=".
    static const QString builtInLookupAddress;

    ClsRegistrationDownload(MobivoxManager *manager, TallyvoxSettings *settings,
                            TallyvoxVariables *variables, QObject *parent = nullptr);
    ~ClsRegistrationDownload() override;

    virtual void downloadRegistration(QString id);
    virtual void httpGET(QUrl url);
    // Stops the lookup in progress without a signal.
    virtual void abortDownload();
    virtual QStringList getClickerIDs();
    virtual QStringList getStudentIDs();
    virtual QStringList getLastNames();
    virtual QStringList getFirstNames();

    // Lasts until the next lookup, which reads the settings again.
    void setConnectToURL(const QString &address);
    void setRequestTimeout(int ms) { m_timeoutMs = ms; }
    void setRequestDeadline(int ms) { m_deadlineMs = ms; }
    // Tests replace the web voting service.
    using MobivoxLookup = std::function<bool(const QString &id, QString &studentId, QString &lastName,
                                             QString &firstName, QString &middleName)>;
    void setMobivoxLookup(MobivoxLookup lookup);

    // Why the last lookup failed; empty after a Done.
    QString lastError() const { return m_lastError; }
    // A value that may go into the registration file as it is: no double
    // quote, comma or control character.
    static bool isSafeFieldValue(const QString &value);

signals:
    void downloadRegistrationDone(int result);

public slots:
    void downloadFinished(QNetworkReply *reply);
    void error(QNetworkReply::NetworkError code);
    void ignoreSslErrors(const QList<QSslError> &errors);

private:
    void readBaseAddress();
    void mobivoxLookup(const QString &id);
    void fail(Result result, const QString &reason);
    bool followTo(const QUrl &next);
    void parse(const QString &body, const QStringList &lines, const QString &logText);

    MobivoxManager *m_mobivoxManager;
    TallyvoxSettings *m_settings;
    TallyvoxVariables *m_variables;
    QNetworkAccessManager *m_networkManager = nullptr; // made at the first download
    QNetworkReply *m_reply = nullptr;
    QString m_connectToURL;
    bool m_bIgnoreRegSslError = false;
    int m_redirectAttempts = 0;
    int m_httpRedirects = 0;
    int m_errorRetries = 0;
    int m_timeoutMs = defaultTimeoutMs;
    int m_deadlineMs = defaultDeadlineMs;
    QUrl m_requestUrl;
    QString m_lastError;
    MobivoxLookup m_mobivoxLookup;
    QStringList m_clickerIDs;
    QStringList m_studentIDs;
    QStringList m_lastNames;
    QStringList m_firstNames;
};
