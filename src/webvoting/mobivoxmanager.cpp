#include "webvoting/mobivoxmanager.h"

#include "webvoting/webconfigmanager.h"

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
    delete configManager_;
}

void MobivoxManager::injectController(Controller* controller)
{
    controller_ = controller;
}

bool MobivoxManager::getMobivoxEnabled() const
{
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

void MobivoxManager::loadFromService(Query /*query*/)
{
    if (!configManager_->isSettFile() || !controller_)
        return;
}

QStringList MobivoxManager::getCoursesList()
{
    return QStringList();
}

QStringList MobivoxManager::getUnivList(const QString& /*zip*/, MobivoxSettings* /*dialog*/)
{
    return QStringList();
}

bool MobivoxManager::getRegisteredForWebClickerId(const QString&, QString&, QString&, QString&,
                                                  QString&, MobivoxSettings*)
{
    return false;
}

bool MobivoxManager::getRegisteredForWebClickerId(const QString&, const QString&, const QString&,
                                                  const QString&, const QString&, MobivoxSettings*)
{
    return false;
}

bool MobivoxManager::storeUserInfo(const QString& email, const QString& password)
{
    return configManager_->storeUserInfo(email.toUtf8().toStdString(), password.toUtf8().toStdString());
}

bool MobivoxManager::registerCourse(const QString& email, const QString& password, const QString& first,
                                    const QString& middle, const QString& last, const QString& zip,
                                    const QString& schoolName)
{
    email_ = email;
    password_ = password;
    firstName_ = first;
    middleInitial_ = middle;
    lastName_ = last;
    zip_ = zip;
    schoolName_ = schoolName;
    return false;
}

bool MobivoxManager::deleteCourse(const QString& /*courseName*/)
{
    return false;
}

bool MobivoxManager::renameCourse(const QString& /*oldName*/, const QString& /*newName*/)
{
    return false;
}
