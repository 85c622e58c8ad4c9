#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QObject>
#include <QString>

// The installation-wide LMS configuration: "Resources/LMS_Wizard.xml" (which LMS,
// stored credentials, switches) and "Resources/Config.xml" (course list options,
// web service address, connection time-out) in the working folder. Without the
// wizard file every LMS feature behaves as not configured: getters give their
// defaults and setters change nothing. The wizard file holds credentials and is
// written readable by its owner only; a file that does not parse is never
// replaced. Paths come from the working folder; the current directory is never
// changed. Main thread only.
class LMSConfig : public QObject
{
    Q_OBJECT
public:
    static const QString LmsWizardFIleName;                // "LMS_Wizard.xml"
    static const QString ConfigFileName;                   // "Config.xml"
    static const QString Wizard_CMS_Tg;                    // "CMS"
    static const QString Wizard_CMS_Info_Tg;               // "CmsInfo"
    static const QString Wizard_Type_Tg;                   // "Type"
    static const QString Wizard_Desc_Tg;                   // "Desc"
    static const QString Wizard_URL_Tg;                    // "URL"
    static const QString Wizard_Username_Tg;               // "UserName"
    static const QString Wizard_Password_Tg;               // "Pwd"
    static const QString Wizard_Admin_SSO_Tg;              // "ssoKey"
    static const QString Wizard_Inst_SSO_Tg;               // "instSSOKey"
    static const QString Wizard_D2L_Userid_Tg;             // "D2L_Userid"
    static const QString Wizard_D2L_UserKey_Tg;            // "D2L_Userkey"
    static const QString Wizard_ShowSetupWarning_Tg;       // "ShowSetupWarning"
    static const QString Wizard_AutoLogin_Tg;              // "AutoLogin"
    static const QString Wizard_HideShowPasswordOption_Tg; // "HideShowSavePasswordOption"
    static const QString Wizard_Key_Tg;                    // "Key"
    static const QString Config_CourseOffering_TG;         // "ShowCourseID"
    static const QString Config_PublishedCourse_TG;        // "ShowPublishedCoursesOnly"
    static const QString Config_CourseOfferingCaption_TG;  // "CourseOfferingCaption"
    static const QString Config_WebesrvicesURL_TG;         // "authWebServiceURL_D2L"
    static const QString Config_ShowPasswordSave_TG;       // "ShowSavePasswordOption"
    static const QString Config_MoodleCategory_TG;         // "MoodleCategory"
    static const QString Config_MoodlePointsPossible_TG;   // "MoodlePointsPossible"
    static const QString Config_CategoryDefault_TG;        // "AngelCategory"
    static const QString Config_ConnectionTimeOut_TG;      // "LMS_ConnectionTimeOut"

    // Seconds of an LMS request without any transfer when Config.xml sets none.
    static constexpr int kDefaultConnectionTimeOutSeconds = 60;

    // The folder argument is kept for callers' sake; the Resources folder always
    // comes from the working folder. While the wizard file exists, Config.xml's
    // ShowSavePasswordOption is brought in line with HideShowSavePasswordOption.
    explicit LMSConfig(QString workingFolder = QStringLiteral("./"), QObject *parent = nullptr);

    QString resourcesPath() const { return m_resourcesPath; }
    QString wizardFilePath() const { return m_wizardFilePath; }
    QString configFilePath() const;

    // ---- LMS_Wizard.xml
    // Checks the disk again and remembers the answer; does not read the file.
    bool doesFileExist();
    // Parses the wizard file; a file that does not open leaves the document as it
    // was, one that does not parse leaves it empty and read-only.
    void readXmlFile();
    // Writes the whole document owner-only; false (old file kept) on failure or
    // when the file was not read whole.
    bool saveXmlFile();
    // Attribute of the first CMS element below the root; "" when absent or
    // when the file does not exist.
    QString getAttributeValue(const QString &name);
    // Sets the trimmed attribute on the first CMS element and saves. False when
    // nothing was written (no file, no CMS element, unreadable file, disk error).
    bool setAttributeValue(const QString &name, const QString &value);

    // The Type attribute as stored.
    QString getLmsTypeInFile();
    // The Type attribute mapped to an LMS type key: BB, CANVAS, D2L, MOODLE and
    // SAKAI (trimmed, any case) give "BB80", "CANVAS", "D2L", "Moodle", "SAKAI";
    // any other text comes back as stored.
    QString getLmsType();
    QString getLmsURL();
    QString getLmsDescription();

    // Stored as base64 of their UTF-8 bytes.
    QString getUsername();
    QString getPassword();
    QString getAdminSso();
    QString getInstSso();
    QString getD2LuserID();
    QString getD2LuserKey();
    bool setUsername(const QString &s);
    bool setPassword(const QString &s);
    bool setAdminSsoKey(const QString &s);
    bool setInstructorSSO(const QString &s);
    bool setD2LuserID(const QString &s);
    bool setD2LUserKey(const QString &s);

    // True also when empty or absent.
    bool getShowSetupWarning();
    bool setShowSetupWarning(bool b);
    bool getAutoLogin();
    bool setAutoLogin(bool b);
    bool getHideShowSavePasswordOption();

    // ---- Config.xml (read afresh on every call)
    QString config_GetAttributeValue(const QString &name);
    // Sets one attribute of the root and writes the file; false, with the disk
    // untouched, when the file is missing or does not parse, or on a disk error.
    bool config_setAttributeValue(const QString &name, const QString &value);
    bool config_GetShowCourseID();
    QString config_GetCourseOfferingDelemiter();
    bool config_GetPublishedCourseSetting();
    QString config_getCourseOfferingCaption();
    QString config_GetWebServicesURL();
    bool config_GetShowSavePasswordOptionSetting();
    // LMS_ConnectionTimeOut in milliseconds; the default when absent or not a
    // positive number of seconds.
    int config_GetConnectionTimeOutMs();
    // The same without constructing a store (and so without its side effects).
    static int connectionTimeOutMs();

    // UTF-8 text to standard base64 with padding.
    static QString base64_Encode(const QString &s);
    // Skips every character outside the alphabet; the text before a NUL.
    static QString base64_Decode(const QString &s);
    // "TRUE" after trimming, in any case.
    static bool isTrue(const QString &value);

private:
    QDomElement firstElement(const QString &tag) const;
    QString credential(const QString &name);
    bool setCredential(const QString &name, const QString &value);
    bool ensureRead();
    static QString readConfigAttribute(const QString &path, const QString &name);

    QString m_resourcesPath;
    QString m_wizardFilePath;
    QDomDocument m_wizardDocument;
    QDomElement m_wizardRoot;
    bool m_wizardFileExists = false;
    // Only a document read whole may be written back.
    bool m_wizardReadable = false;
};
