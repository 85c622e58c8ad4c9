/*
 * Keeps the instructor's account details and one flag for the current course in memory, and passes
 * service requests on to the injected IWebVotingRequests. loadFromService reads the credentials
 * through the configuration manager, asks the service for courses, and fills the members that the
 * getters later return without a request. registerCourse fills the same members from its arguments
 * instead. Until injectController has run, requests answer false or an empty list and nothing is
 * sent. The members have no lock, so they belong to the main thread.
 */
#include "webvoting/mobivoxmanager.h"

#include "base/webservercourse.h"
#include "foundation/iuserprompt.h"
#include "foundation/workingfolder.h"
#include "settings/tallyvoxsettings.h"
#include "webvoting/iwebvotingrequests.h"
#include "webvoting/webconfigmanager.h"

#include <QList>

MobivoxManager::MobivoxManager(TallyvoxSettings* settings, WebConfigManager* /*configManager*/,
                               QObject* parent)
    : QObject(parent)
    , settings_(settings)
    , configManager_(new WebConfigManager)
    , controller_(nullptr)
    , enabled_(false)
{
}

MobivoxManager::~MobivoxManager()
{
    // Made by the constructor and owned here. settings_ and controller_ are borrowed, so they must
    // stay alive while this object uses them.
    delete configManager_;
}

void MobivoxManager::injectController(IWebVotingRequests* controller)
{
    controller_ = controller;
}

bool MobivoxManager::getMobivoxEnabled() const
{
    // Both must hold: enabled_ only remembers the last answer, and without the configuration file
    // it counts for nothing.
    return configManager_->isSettFile() && enabled_;
}

void MobivoxManager::getMobivoxInfoInstr(QString& first, QString& middle, QString& last) const
{
    first = firstName_;
    middle = middleInitial_;
    last = lastName_;
}

void MobivoxManager::getMobivoxInfoInstr(QString& email, QString& password, QString& first,
                                         QString& middle, QString& last) const
{
    email = email_;
    password = password_;
    getMobivoxInfoInstr(first, middle, last);
}

void MobivoxManager::getMobivoxInfoSchool(QString& zip, QString& schoolName) const
{
    zip = zip_;
    schoolName = schoolName_;
}

void MobivoxManager::getEncodedUserInfo(std::string& email, std::string& password) const
{
    // Asks the configuration manager and leaves email_ and password_ alone: the main thread
    // rewrites those without a lock, and this method also runs on the collector thread.
    configManager_->getEncodedUserInfo(email, password);
}

void MobivoxManager::loadData()
{
    loadFromService(Query::AllCourses);
}

void MobivoxManager::loadDataForOneCourse()
{
    loadFromService(Query::OneCourse);
}

void MobivoxManager::loadFromService(Query query)
{
    // Leaving here keeps the earlier details and enabled_ as they were; nothing is reset.
    if (!configManager_->isSettFile() || !controller_)
        return;

    std::string email, password;
    configManager_->getUserInfo(email, password);
    email_ = QString::fromUtf8(email.data(), int(email.size()));
    password_ = QString::fromUtf8(password.data(), int(password.size()));

    QList<WebServerCourse> courses;
    QStringList names;
    // The flag means that the current course is among the answers, so a reply listing only other
    // courses turns it off too.
    enabled_ = query == Query::AllCourses ? controller_->askListCourses(courses, names, true)
                                          : controller_->askOneCourseInfo(courses, names, true);

    // The web base appends first, middle and last name for every instructor header.
    if (names.size() > 2) {
        // Only the first header is used: two headers give six entries, and 0 to 2 are taken. A
        // shorter list keeps the earlier names. This runs before the enabled_ test, so the names
        // are updated even when the current course is not listed.
        firstName_ = names.at(0);
        middleInitial_ = names.at(1);
        lastName_ = names.at(2);
    }

    if (!enabled_)
        return;
    const QString current = settings_ ? settings_->getCourseName() : QString();
    // There is no break, so the last course with this name wins; without a match the earlier zip
    // and school stay.
    for (const WebServerCourse& course : qAsConst(courses)) {
        if (course.courseName == current) {
            zip_ = course.zip;
            schoolName_ = course.univName;
        }
    }
}

QStringList MobivoxManager::getCoursesList()
{
    QStringList result;
    if (!controller_)
        return result;
    QList<WebServerCourse> courses;
    QStringList names;
    // The returned flag speaks only of the current course, so the list is built without looking at
    // it.
    controller_->askListCourses(courses, names, false);
    for (const WebServerCourse& course : qAsConst(courses))
        result.append(course.courseName);
    return result;
}

QStringList MobivoxManager::getUnivList(const QString& zip, MobivoxSettings* dialog)
{
    if (!controller_)
        return QStringList();
    return controller_->getUnivList(zip, dialog);
}

// Chosen when all four student arguments are modifiable strings, which the request can then fill.
// A single const or temporary among them selects the other overload, which only passes values in.
bool MobivoxManager::getRegisteredForWebClickerId(const QString& webClickerId, QString& studentId,
                                                  QString& lastName, QString& firstName,
                                                  QString& middleName, MobivoxSettings* dialog)
{
    if (!controller_)
        return false;
    return controller_->getRegisteredForWebClickerId(webClickerId, studentId, lastName, firstName,
                                                     middleName, dialog);
}

bool MobivoxManager::getRegisteredForWebClickerId(const QString& webClickerId, const QString& studentId,
                                                  const QString& lastName, const QString& firstName,
                                                  const QString& middleName, MobivoxSettings* dialog)
{
    if (!controller_)
        return false;
    return controller_->getRegisteredForWebClickerId(webClickerId, studentId, lastName, firstName,
                                                     middleName, dialog);
}

bool MobivoxManager::storeUserInfo(const QString& email, const QString& password)
{
    // UTF-8 here matches the fromUtf8 in loadFromService. The cached email_ and password_ do not
    // change until the next load or registration.
    if (configManager_->storeUserInfo(email.toUtf8().toStdString(), password.toUtf8().toStdString()))
        return true;
    // The old file is left whole; the instructor is told and the application goes on.
    UserPrompt::critical(tr("Error writing to disk"),
                         tr("Unable to save the web voting account in %1.")
                             .arg(WorkingFolder::resolve(WebConfigManager::relativePath())));
    return false;
}

bool MobivoxManager::registerCourse(const QString& email, const QString& password, const QString& first,
                                    const QString& middle, const QString& last, const QString& zip,
                                    const QString& schoolName)
{
    // The request below carries only the course name, so the details are stored first, where the
    // getters can supply them during the call. They stay stored even if the registration fails.
    email_ = email;
    password_ = password;
    firstName_ = first;
    middleInitial_ = middle;
    lastName_ = last;
    zip_ = zip;
    schoolName_ = schoolName;
    if (!controller_)
        return false;
    const QString course = settings_ ? settings_->getCourseName() : QString();
    enabled_ = controller_->registerCourse(course);
    return enabled_;
}

bool MobivoxManager::deleteCourse(const QString& courseName)
{
    if (!controller_)
        return false;
    // A refused deletion leaves enabled_ as it was.
    const bool deleted = controller_->deleteWebCourse(courseName);
    if (deleted)
        enabled_ = false;
    return deleted;
}

bool MobivoxManager::renameCourse(const QString& oldName, const QString& newName)
{
    if (!controller_)
        return false;
    // No member holds a course name, since the current one is read from settings_ when needed, so
    // there is nothing to update here.
    return controller_->renameWebCourse(oldName, newName);
}
