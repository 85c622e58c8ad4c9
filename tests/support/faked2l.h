#pragma once

#include "support/fakelmsserver.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The Desire2Learn Valence REST interface (enrolments, class list, grade
// items and grade values) and the maker's LMS web service
// (getEnrolmentForStudents), spoken by a FakeLmsServer. Every Valence request
// must carry the ID-key query (x_a application id, x_b user id, x_c and x_d
// the signatures, x_t the time); the fake recomputes both signatures from
// "METHOD&/decoded path&x_t" with its own HMAC-SHA256 and answers 403 to a
// request whose signatures, ids or time do not hold. Requests carrying an
// Authorization header are counted. Enrolments are paged with bookmarks.
class FakeD2L
{
public:
    static const QByteArray kServicePath; // "/ws/lmsservice.asmx"

    FakeD2L(FakeLmsServer *server, const QString &appId, const QString &appKey);

    QString userId = QStringLiteral("3917");
    QString userKey = QStringLiteral("uK-9xq_Lm3Zt7Rw2");

    // Enrolment items (myenrollments), pageSize a page.
    QList<QJsonObject> enrolments;
    int pageSize = 2;
    // Class list entries per org unit id.
    QMap<QString, QList<QJsonObject>> classlists;
    // Grade items of every course (tests use one course); created ones get nextGradeItemId.
    QList<QJsonObject> gradeItems;
    int nextGradeItemId = 900;
    // Points per grade item id per user id.
    QMap<QString, QMap<QString, double>> gradeValues;

    // Requests whose decoded path is this one answered with this status instead,
    // counting from the from-th request of that path (1-based).
    struct Failure
    {
        int status = 500;
        int from = 1;
    };
    QMap<QByteArray, Failure> failing;
    // Grade value PUTs below zero are answered 400 with a reason and not
    // written, as by an LMS set to refuse them.
    bool refuseNegativeGrades = false;
    int negativeRefusals = 0;
    int serviceStatus = 200;
    // Clicker IDs per user id ("R1,R2").
    QMap<QString, QString> clickers;

    struct Write
    {
        QByteArray method;
        QByteArray path;
        QByteArray contentType;
        QByteArray body;
        QJsonObject json;
        bool validJson = false;
    };
    // Every POST and PUT to the LMS, in order.
    QList<Write> writes;
    QList<Write> gradeValuePuts() const;
    // Decoded pVarXML of getEnrolmentForStudents.
    QStringList enrolmentDocuments;

    // Seconds the server's clock is ahead of this computer's. A request whose
    // time stamp is more than 300 s off the server's is refused as the LMS
    // refuses it: 403 "Timestamp out of range" and the server's time.
    qint64 clockOffset = 0;
    int timestampRefusals = 0;
    int signatureRefusals = 0;
    int authorizationHeaders = 0;

    QString serviceUrl() const;
    // The recomputation, independent of the connector's.
    static QByteArray hmacSha256(const QByteArray &key, const QByteArray &message);
    static QString signature(const QString &key, const QString &base);

private:
    FakeLmsServer::Reply valence(const FakeLmsServer::Request &request);
    FakeLmsServer::Reply service(const FakeLmsServer::Request &request);
    bool signedCorrectly(const FakeLmsServer::Request &request) const;
    qint64 serverTime() const;

    FakeLmsServer *m_server;
    QString m_appId;
    QString m_appKey;
    QMap<QByteArray, int> m_seen;
};
