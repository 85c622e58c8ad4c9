#pragma once

#include "support/fakelmsserver.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The maker's server plug-ins, spoken by a FakeLmsServer: routes that check
// the credentials as the plug-in does and answer course lists, rosters and
// upload reports. Tests script the data and read what was uploaded.
struct FakeLmsCourse
{
    QString id;
    QString name;
    QString published; // attribute left out when empty
};

struct FakeLmsAccount
{
    QString username = QStringLiteral("instructor");
    QString password = QStringLiteral("pa&ss+word=");
    QString adminKey;      // shared key of the plug-in; empty: password mode only
    QString instructorKey; // the instructor's SSO key, checked in shared-key mode
};

// The Moodle block ("blocks/tallyvox/rest.php/") or the Sakai tool
// ("tallyvox/rest/"): form fields _login, _method, _key, _password, _xml.
class FakeRestPlugin
{
public:
    enum class Kind { Moodle, Sakai };

    FakeRestPlugin(FakeLmsServer *server, Kind kind);

    FakeLmsAccount account;
    QList<FakeLmsCourse> courses;
    // Roster reply body per course id (a whole XML document).
    QMap<QString, QByteArray> rosters;
    // The upload report to answer, per chunk in turn (the last repeats); an
    // empty list answers a report without issues.
    QList<QByteArray> uploadReports;

    // The _xml fields received by the gradebook endpoint, and their course ids.
    QStringList uploadedDocuments;
    QStringList uploadedCourseIds;

    QByteArray prefix() const { return m_prefix; }
    QString uploadPath(const QString &courseId) const;

private:
    static QByteArray okDocument();
    bool authorised(const FakeLmsServer::Request &request) const;
    FakeLmsServer::Reply refused() const;

    FakeLmsServer *m_server;
    Kind m_kind;
    QByteArray m_prefix;
};

// The Blackboard web application ("webapps/nrv-tallyvox-bb_bb60/rest/"): base64
// fields username, password, key (SHA-1 hex), courseId, xml; base64 replies.
class FakeBlackboardPlugin
{
public:
    static const QByteArray kPrefix;

    explicit FakeBlackboardPlugin(FakeLmsServer *server);

    FakeLmsAccount account;
    QList<FakeLmsCourse> courses;
    // Decoded roster reply per course id.
    QMap<QString, QByteArray> rosters;
    // Decoded upload reports, per chunk in turn (the last repeats).
    QList<QByteArray> uploadReports;

    // Upload documents received, decoded from the xml field.
    QStringList uploadedDocuments;

    static QByteArray errorDocument(const QByteArray &code);
    static QByteArray encoded(const QByteArray &decoded) { return decoded.toBase64(); }

private:
    // The error code for the request's credentials, "" when they are accepted.
    QByteArray credentialError(const QMap<QString, QString> &form) const;

    FakeLmsServer *m_server;
};
