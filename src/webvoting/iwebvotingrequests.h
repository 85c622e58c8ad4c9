#pragma once

#include "base/webservercourse.h"

#include <QList>
#include <QString>
#include <QStringList>

class MobivoxSettings;

// The web voting service's requests as the account manager and its dialog
// make them; the controller passes each to the registered web bases. Main
// thread only.
class IWebVotingRequests
{
public:
    virtual ~IWebVotingRequests() = default;

    // True without a web base, or when the service answers.
    virtual bool checkNetworkConnectionWithMobivoxServer(bool force) = 0;
    virtual bool getRegisteredForWebClickerId(const QString &webClickerId, const QString &studentId,
                                              const QString &lastName, const QString &firstName,
                                              const QString &middleName, MobivoxSettings *settings) = 0;
    virtual bool getRegisteredForWebClickerId(const QString &webClickerId, QString &studentId,
                                              QString &lastName, QString &firstName, QString &middleName,
                                              MobivoxSettings *settings) = 0;
    // Append to courses; true when one of them is the current course.
    virtual bool askListCourses(QList<WebServerCourse> &courses, QStringList &details,
                                bool withInstructor) = 0;
    virtual bool askOneCourseInfo(QList<WebServerCourse> &courses, QStringList &details,
                                  bool withInstructor) = 0;
    virtual QStringList getUnivList(const QString &zip, MobivoxSettings *settings) = 0;
    virtual bool registerCourse(const QString &registration) = 0;
    virtual bool deleteWebCourse(const QString &courseName) = 0;
    virtual bool renameWebCourse(const QString &oldName, const QString &newName) = 0;
};
