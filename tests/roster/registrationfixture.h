#pragma once

#include "roster/iregistrationcourse.h"
#include "roster/lmsentry.h"
#include "roster/registrationsync.h"
#include "support/localhttpserver.h"

#include <QPair>
#include <QStringList>

// A course for registration runs: its data is set by the test, and every
// registration write is recorded (or refused, as on a full disk).
class FakeRegistrationCourse : public IRegistrationCourse
{
public:
    bool rosterFound = true;
    bool diskFull = false;
    RegistrationCourseData data;
    QList<QPair<QString, QString>> writes; // remote ID, student ID

    bool checkRosterFile() override { return rosterFound; }
    RegistrationCourseData registrationData() override { return data; }
    WriteResult updateRemoteIDFile(const QString &remoteID, const QString &studentID) override
    {
        if (diskFull)
            return WriteResult::Failed;
        writes << qMakePair(remoteID, studentID);
        return WriteResult::Written;
    }

    // Adds a roster student as the gradebook files it: lower-cased keys.
    void addStudent(const QString &first, const QString &last, const QString &id)
    {
        LMSEntry row;
        row.name = first;
        row.surname = last;
        row.nickname = id;
        addRosterStudents(data, {row});
    }
};

// One reply line of the registration lookup page.
inline QByteArray registrationLine(const QString &remote, const QString &first, const QString &last,
                                   const QString &student)
{
    return (QStringLiteral("1\t%1\t%2\t%3\t%4\t2026-09-01\r\n").arg(remote, first, last, student)).toUtf8();
}

// The lookup page at "/getRegistered.aspx": each remote ID ("c=") answers
// the lines set for it, an empty body when none are, or fails with 500.
class RegistrationServer
{
public:
    QHash<QString, QByteArray> bodies;
    QSet<QString> failing;
    LocalHttpServer server;

    RegistrationServer()
    {
        server.setHandler("/getRegistered.aspx", [this](const LocalHttpServer::Request &request) {
            const QString id = QString::fromUtf8(request.target.mid(request.target.indexOf("c=") + 2));
            LocalHttpServer::Reply reply;
            if (failing.contains(id)) {
                reply.status = 500;
                reply.body = "down";
            } else {
                reply.body = bodies.value(id);
            }
            return reply;
        });
    }
    QString lookupAddress() const { return server.baseUrl() + QStringLiteral("/getRegistered.aspx?c="); }
};
