#pragma once

#include "lms/lmsintegrator.h"

// The Blackboard connector: the maker's web application below
// "webapps/nrv-tallyvox-bb_bb60/rest/". Every field value is base64 (the hashed
// administrator key excepted), every reply body is base64 of an XML document,
// and a refusal is an error document with a code. The roster goes to
// "gb_export.csv". Main thread only.
class BBIntegrator : public LMSIntegrator
{
    Q_OBJECT
public:
    static const QString EndPoint_ValidateUser_nonSSO;
    static const QString EndPoint_validateUser_SSO;
    static const QString EndPoint_getCourseList;
    static const QString EndPoint_getClassRoster;
    static const QString EndPoint_PostGrades;
    static const QString RosterFile_Name;     // "gb_export.csv"
    static const QString RosterFile_Header;   // "Last Name, First Name, Username"
    static const QString RosterFile_LineItem; // ":last:, :first:, :studentid:"
    static const QString ErrorMessage_SsoInUse;
    static const QString ErrorMessage_Unrecognized;
    static const QString ErrorMessage_UnrecognizedCourse;
    static const QString ErrorMessage_UnknownCode; // "%1": the code

    explicit BBIntegrator(QObject *parent = nullptr);

    QMap<QString, QString> downloadCourseList() override;
    QString verifyCredentials() override;
    // The message for the error code of a decoded reply; "" for any other reply.
    QString processResponse(QString reply) override;
    QMap<QString, QString> processCourseList(QString reply) override;
    QString downloadCourseRoster(QString coursePath, QString courseId, bool synchronous) override;
    QMap<QString, QString> formatCourseRoster(QString reply, QMap<QString, QStringList> &extra) override;
    QMap<QString, QString> clickerRegistrations() override { return m_registrations; }
    QString uploadGrades(QMap<int, QStringList> scores, QMap<int, QStringList> sessions, QString courseId,
                         int &nextRow, int batchSize, bool synchronous) override;

    void requestFinishedForUploadScores(QString reply);
    void requestFinishedWithErrForUploadScores(QNetworkReply::NetworkError code, QString errorString);

    // The upload document on one line: line feeds and one- or two-space gaps
    // between tags removed.
    static QString compactDocument(QString document);
    // SHA-1 of the trimmed administrator key, 40 lower-case hex digits.
    static QString hashedKey(const QString &adminKey);

public slots:
    void requestFinished(QString reply) override;
    void requestFinishedWithErr(QNetworkReply::NetworkError code, QString errorString) override;

private:
    QMap<QString, QString> fields() const;
    // Sends a blocking form POST; the decoded reply, or "" with *failure set
    // when no usable reply came. False when the connector was deleted meanwhile.
    bool blockingRequest(const QString &endpoint, const QMap<QString, QString> &params, QString *decoded,
                         QString *failure);
    // "" when a decoded reply is a plain answer; otherwise what refused it:
    // the message for a known code, or one naming an unknown code.
    QString refusal(const QString &decoded);
    QString completeRoster(const QString &decoded, const QString &coursePath);

    QMap<QString, QString> m_registrations;
};
