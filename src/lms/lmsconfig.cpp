#include "lms/lmsconfig.h"

#include "foundation/savefile.h"
#include "foundation/workingfolder.h"
#include "foundation/xmlguard.h"
#include "webvoting/base64.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

const QString LMSConfig::LmsWizardFIleName = QStringLiteral("LMS_Wizard.xml");
const QString LMSConfig::ConfigFileName = QStringLiteral("Config.xml");
const QString LMSConfig::Wizard_CMS_Tg = QStringLiteral("CMS");
const QString LMSConfig::Wizard_CMS_Info_Tg = QStringLiteral("CmsInfo");
const QString LMSConfig::Wizard_Type_Tg = QStringLiteral("Type");
const QString LMSConfig::Wizard_Desc_Tg = QStringLiteral("Desc");
const QString LMSConfig::Wizard_URL_Tg = QStringLiteral("URL");
const QString LMSConfig::Wizard_Username_Tg = QStringLiteral("UserName");
const QString LMSConfig::Wizard_Password_Tg = QStringLiteral("Pwd");
const QString LMSConfig::Wizard_Admin_SSO_Tg = QStringLiteral("ssoKey");
const QString LMSConfig::Wizard_Inst_SSO_Tg = QStringLiteral("instSSOKey");
const QString LMSConfig::Wizard_D2L_Userid_Tg = QStringLiteral("D2L_Userid");
const QString LMSConfig::Wizard_D2L_UserKey_Tg = QStringLiteral("D2L_Userkey");
const QString LMSConfig::Wizard_ShowSetupWarning_Tg = QStringLiteral("ShowSetupWarning");
const QString LMSConfig::Wizard_AutoLogin_Tg = QStringLiteral("AutoLogin");
const QString LMSConfig::Wizard_HideShowPasswordOption_Tg = QStringLiteral("HideShowSavePasswordOption");
const QString LMSConfig::Wizard_Key_Tg = QStringLiteral("Key");
const QString LMSConfig::Config_CourseOffering_TG = QStringLiteral("ShowCourseID");
const QString LMSConfig::Config_PublishedCourse_TG = QStringLiteral("ShowPublishedCoursesOnly");
const QString LMSConfig::Config_CourseOfferingCaption_TG = QStringLiteral("CourseOfferingCaption");
const QString LMSConfig::Config_WebesrvicesURL_TG = QStringLiteral("authWebServiceURL_D2L");
const QString LMSConfig::Config_ShowPasswordSave_TG = QStringLiteral("ShowSavePasswordOption");
const QString LMSConfig::Config_MoodleCategory_TG = QStringLiteral("MoodleCategory");
const QString LMSConfig::Config_MoodlePointsPossible_TG = QStringLiteral("MoodlePointsPossible");
const QString LMSConfig::Config_CategoryDefault_TG = QStringLiteral("AngelCategory");
const QString LMSConfig::Config_ConnectionTimeOut_TG = QStringLiteral("LMS_ConnectionTimeOut");

namespace {

QString resourcesFolder()
{
    return QDir(WorkingFolder::resolve(QStringLiteral("./Resources"))).absolutePath();
}

QString boolText(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

LMSConfig::LMSConfig(QString workingFolder, QObject *parent)
    : QObject(parent)
{
    Q_UNUSED(workingFolder)
    m_resourcesPath = resourcesFolder();
    m_wizardFilePath = m_resourcesPath + QLatin1Char('/') + LmsWizardFIleName;
    m_wizardFileExists = QFileInfo::exists(m_wizardFilePath);
    if (!m_wizardFileExists)
        return;
    readXmlFile();
    const QString wanted = getHideShowSavePasswordOption() ? boolText(false) : boolText(true);
    // Rewriting an unchanged file would only wear the disk.
    if (config_GetAttributeValue(Config_ShowPasswordSave_TG) != wanted)
        config_setAttributeValue(Config_ShowPasswordSave_TG, wanted);
}

QString LMSConfig::configFilePath() const
{
    return m_resourcesPath + QLatin1Char('/') + ConfigFileName;
}

// ---- LMS_Wizard.xml ---------------------------------------------------------

bool LMSConfig::doesFileExist()
{
    m_wizardFileExists = QFileInfo::exists(m_wizardFilePath);
    return m_wizardFileExists;
}

void LMSConfig::readXmlFile()
{
    if (!QFileInfo(m_wizardFilePath).isReadable())
        return;
    QDomDocument document;
    // A file that does not parse reads as having no CMS element and is never
    // written back, so a setter cannot replace it with a part of it.
    m_wizardReadable = XmlGuard::parseFile(m_wizardFilePath, &document);
    m_wizardDocument = document;
    m_wizardRoot = m_wizardDocument.documentElement();
}

bool LMSConfig::saveXmlFile()
{
    if (!m_wizardReadable || m_wizardDocument.isNull())
        return false;
    return SaveFile::writeText(m_wizardFilePath, m_wizardDocument.toString(1), nullptr,
                               SaveFile::Access::OwnerOnly);
}

QDomElement LMSConfig::firstElement(const QString &tag) const
{
    if (m_wizardRoot.isNull())
        return QDomElement();
    // Below the root only: a root that is itself named CMS does not count.
    const QDomNodeList list = m_wizardRoot.elementsByTagName(tag);
    return list.isEmpty() ? QDomElement() : list.at(0).toElement();
}

bool LMSConfig::ensureRead()
{
    if (m_wizardFileExists)
        return true;
    if (!doesFileExist())
        return false;
    readXmlFile();
    return true;
}

QString LMSConfig::getAttributeValue(const QString &name)
{
    if (!ensureRead())
        return QString();
    const QDomElement cms = firstElement(Wizard_CMS_Tg);
    return cms.isNull() ? QString() : cms.attribute(name);
}

bool LMSConfig::setAttributeValue(const QString &name, const QString &value)
{
    if (!ensureRead())
        return false;
    QDomElement cms = firstElement(Wizard_CMS_Tg);
    if (cms.isNull())
        return false;
    cms.setAttribute(name.trimmed(), value.trimmed());
    return saveXmlFile();
}

QString LMSConfig::getLmsTypeInFile()
{
    return getAttributeValue(Wizard_Type_Tg);
}

QString LMSConfig::getLmsType()
{
    const QString stored = getLmsTypeInFile();
    const QString kind = stored.trimmed().toUpper();
    if (kind == QLatin1String("BB"))
        return QStringLiteral("BB80");
    if (kind == QLatin1String("CANVAS"))
        return QStringLiteral("CANVAS");
    if (kind == QLatin1String("D2L"))
        return QStringLiteral("D2L");
    if (kind == QLatin1String("MOODLE"))
        return QStringLiteral("Moodle");
    if (kind == QLatin1String("SAKAI"))
        return QStringLiteral("SAKAI");
    return stored;
}

QString LMSConfig::getLmsURL()
{
    return getAttributeValue(Wizard_URL_Tg).trimmed();
}

QString LMSConfig::getLmsDescription()
{
    return getAttributeValue(Wizard_Desc_Tg);
}

QString LMSConfig::credential(const QString &name)
{
    // The shared decoder: existing files were written with it in mind.
    return QString::fromUtf8(
        QByteArray::fromStdString(base64_decode(getAttributeValue(name).toUtf8().toStdString())));
}

bool LMSConfig::setCredential(const QString &name, const QString &value)
{
    return setAttributeValue(name, base64_Encode(value));
}

QString LMSConfig::getUsername() { return credential(Wizard_Username_Tg); }
QString LMSConfig::getPassword() { return credential(Wizard_Password_Tg); }
QString LMSConfig::getAdminSso() { return credential(Wizard_Admin_SSO_Tg); }
QString LMSConfig::getInstSso() { return credential(Wizard_Inst_SSO_Tg); }
QString LMSConfig::getD2LuserID() { return credential(Wizard_D2L_Userid_Tg); }
QString LMSConfig::getD2LuserKey() { return credential(Wizard_D2L_UserKey_Tg); }
bool LMSConfig::setUsername(const QString &s) { return setCredential(Wizard_Username_Tg, s); }
bool LMSConfig::setPassword(const QString &s) { return setCredential(Wizard_Password_Tg, s); }
bool LMSConfig::setAdminSsoKey(const QString &s) { return setCredential(Wizard_Admin_SSO_Tg, s); }
bool LMSConfig::setInstructorSSO(const QString &s) { return setCredential(Wizard_Inst_SSO_Tg, s); }
bool LMSConfig::setD2LuserID(const QString &s) { return setCredential(Wizard_D2L_Userid_Tg, s); }
bool LMSConfig::setD2LUserKey(const QString &s) { return setCredential(Wizard_D2L_UserKey_Tg, s); }

bool LMSConfig::getShowSetupWarning()
{
    const QString value = getAttributeValue(Wizard_ShowSetupWarning_Tg);
    return value.trimmed().isEmpty() || isTrue(value);
}

bool LMSConfig::setShowSetupWarning(bool b)
{
    return setAttributeValue(Wizard_ShowSetupWarning_Tg, boolText(b));
}

bool LMSConfig::getAutoLogin()
{
    if (!m_wizardFileExists)
        return false;
    return isTrue(firstElement(Wizard_CMS_Info_Tg).attribute(Wizard_AutoLogin_Tg));
}

bool LMSConfig::setAutoLogin(bool b)
{
    if (!m_wizardFileExists)
        return false;
    QDomElement info = firstElement(Wizard_CMS_Info_Tg);
    if (info.isNull())
        return false;
    info.setAttribute(Wizard_AutoLogin_Tg, boolText(b));
    return saveXmlFile();
}

bool LMSConfig::getHideShowSavePasswordOption()
{
    if (!m_wizardFileExists)
        return false;
    return isTrue(firstElement(Wizard_CMS_Info_Tg).attribute(Wizard_HideShowPasswordOption_Tg));
}

// ---- Config.xml ---------------------------------------------------------------

QString LMSConfig::readConfigAttribute(const QString &path, const QString &name)
{
    QDomDocument document;
    if (!XmlGuard::parseFile(path, &document))
        return QString();
    return document.documentElement().attribute(name);
}

QString LMSConfig::config_GetAttributeValue(const QString &name)
{
    return readConfigAttribute(configFilePath(), name);
}

bool LMSConfig::config_setAttributeValue(const QString &name, const QString &value)
{
    QDomDocument document;
    if (!XmlGuard::parseFile(configFilePath(), &document) || document.documentElement().isNull())
        return false;
    document.documentElement().setAttribute(name, value);
    return SaveFile::writeText(configFilePath(), document.toString(1));
}

bool LMSConfig::config_GetShowCourseID()
{
    return isTrue(config_GetAttributeValue(Config_CourseOffering_TG).split(QLatin1Char('|')).value(0));
}

QString LMSConfig::config_GetCourseOfferingDelemiter()
{
    return config_GetAttributeValue(Config_CourseOffering_TG).split(QLatin1Char('|')).value(1).trimmed();
}

bool LMSConfig::config_GetPublishedCourseSetting()
{
    return isTrue(config_GetAttributeValue(Config_PublishedCourse_TG));
}

QString LMSConfig::config_getCourseOfferingCaption()
{
    const QString caption = config_GetAttributeValue(Config_CourseOfferingCaption_TG).trimmed();
    return caption.isEmpty() ? QStringLiteral("Course Offering") : caption;
}

QString LMSConfig::config_GetWebServicesURL()
{
    return config_GetAttributeValue(Config_WebesrvicesURL_TG).trimmed();
}

bool LMSConfig::config_GetShowSavePasswordOptionSetting()
{
    return isTrue(config_GetAttributeValue(Config_ShowPasswordSave_TG));
}

int LMSConfig::config_GetConnectionTimeOutMs()
{
    return connectionTimeOutMs();
}

int LMSConfig::connectionTimeOutMs()
{
    const QString text = readConfigAttribute(resourcesFolder() + QLatin1Char('/') + ConfigFileName,
                                             Config_ConnectionTimeOut_TG);
    bool ok = false;
    const int seconds = QLocale::c().toInt(text.trimmed(), &ok);
    // Beyond a day is a typo, not a wish; the cap also keeps the milliseconds in an int.
    if (!ok || seconds <= 0 || seconds > 86400)
        return kDefaultConnectionTimeOutSeconds * 1000;
    return seconds * 1000;
}

// ---- Base64 -----------------------------------------------------------------

QString LMSConfig::base64_Encode(const QString &s)
{
    return QString::fromLatin1(s.toUtf8().toBase64());
}

QString LMSConfig::base64_Decode(const QString &s)
{
    QByteArray clean;
    for (const char c : s.toUtf8()) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+'
            || c == '/')
            clean += c;
    }
    const QByteArray bytes = QByteArray::fromBase64(clean);
    const int nul = bytes.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
}

bool LMSConfig::isTrue(const QString &value)
{
    return value.trimmed().toUpper() == QLatin1String("TRUE");
}
