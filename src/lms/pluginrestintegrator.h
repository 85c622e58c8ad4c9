#pragma once

#include "lms/lmsintegrator.h"

// What the Moodle and Sakai connectors share: the maker's plug-in takes form
// POSTs to paths below the LMS URL, authenticated by the LMS password or, when
// an administrator key is set, by a time-stamped SHA-1 signature over that key
// and the instructor's SSO key; it answers XML. The two connectors differ only
// in their paths, roster file and the texts of their failures.
// Main thread only.
class PluginRestIntegrator : public LMSIntegrator
{
    Q_OBJECT
public:
    // The plug-in paths and roster file of one LMS.
    struct Protocol
    {
        QString validateCredentials;
        QString courseList;
        QString classRoster; // followed by the course id
        QString uploadGrades; // followed by the course id
        QString rosterFileName;
        QString rosterHeader;
        QString rosterLineItem;
    };

    static const QString m_Success; // "<?xml version="1.0" encoding="UTF-8"?>"
    // Messages of the failure classification.
    static const QString ErrorMessage_NotDeployed;
    static const QString ErrorMessage_SingleSignOn;
    static const QString ErrorMessage_TimedOut;
    static const QString ErrorMessage_KeyMismatch;
    static const QString ErrorMessage_InvalidCredentials;
    static const QString ErrorMessage_SslRequired;
    static const QString ErrorMessage_NotRecognized;

    PluginRestIntegrator(const Protocol &protocol, QObject *parent);

    QMap<QString, QString> downloadCourseList() override;
    QString verifyCredentials() override;
    QMap<QString, QString> processCourseList(QString reply) override;
    QString downloadCourseRoster(QString coursePath, QString courseId, bool synchronous) override;
    QMap<QString, QString> formatCourseRoster(QString reply, QMap<QString, QStringList> &internalIds) override;
    QMap<QString, QString> clickerRegistrations() override { return m_clickerRegistrations; }
    QString uploadGrades(QMap<int, QStringList> scores, QMap<int, QStringList> sessions, QString courseId,
                         int &nextRow, int batchSize, bool synchronous) override;

    void requestFinishedForUploadScores(QString reply);
    void requestFinishedWithErrForUploadScores(QNetworkReply::NetworkError code, QString errorString);

    // The shared-key signature: 40 hex digits of SHA-1 over "<key>:<stamp>", "|", stamp.
    static QString signature(const QString &adminKey, qint64 timeStamp);

public slots:
    void requestFinished(QString reply) override;
    void requestFinishedWithErr(QNetworkReply::NetworkError code, QString errorString) override;

protected:
    // The failure text of the credential check before classification.
    virtual QString rewriteCredentialCheckStatus(const QString &statusText, int statusCode) const;
    // "Forbidden" of the other requests.
    static QString rewriteForbidden(const QString &statusText, int statusCode);
    // The roster line's ending for an internal id, and the cells of a line.
    virtual QString internalIdSuffix(const QString &internalId) const = 0;
    virtual QString rosterCell(const QString &value) const = 0;

private:
    QMap<QString, QString> fields(const QString &method, qint64 timeStamp) const;
    // The message for a request that failed: the classified status text, or a
    // plain message when the classification has nothing to say.
    QString failureText(const HttpCommunication &http, const QString &rewritten);
    QString completeRoster(int statusCode, const QString &body, const QString &coursePath);
    QString writeRoster(const QMap<QString, QString> &lines, const QMap<QString, QStringList> &internalIds,
                        const QString &coursePath);

    Protocol m_protocol;
    QMap<QString, QString> m_clickerRegistrations;
};
