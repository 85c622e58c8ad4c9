#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QObject>
#include <QString>

// The installation-wide LMS configuration in "Resources/LMS_Wizard.xml" of the
// working folder. Without that file every LMS feature behaves as not configured.
// Paths come from the working folder; the current directory is never changed.
// Main thread only.
class LMSConfig : public QObject
{
    Q_OBJECT
public:
    static const QString LmsWizardFIleName; // "LMS_Wizard.xml"
    static const QString Wizard_CMS_Tg;     // "CMS"
    static const QString Wizard_Type_Tg;    // "Type"

    // The folder argument is kept for callers' sake; the Resources folder always
    // comes from the working folder.
    explicit LMSConfig(QString workingFolder = QStringLiteral("./"), QObject *parent = nullptr);

    QString resourcesPath() const { return m_resourcesPath; }
    QString wizardFilePath() const { return m_wizardFilePath; }

    // Checks the disk again and remembers the answer; does not read the file.
    bool doesFileExist();
    // Parses the wizard file; a file that does not open leaves the document as it was.
    void readXmlFile();
    // Attribute of the first CMS element below the root; "" when absent or
    // when the file does not exist.
    QString getAttributeValue(const QString &name);

    // The Type attribute as stored.
    QString getLmsTypeInFile();
    // The Type attribute mapped to an LMS type key: BB, CANVAS, D2L, MOODLE and
    // SAKAI (trimmed, any case) give "BB80", "CANVAS", "D2L", "Moodle", "SAKAI";
    // any other text comes back as stored.
    QString getLmsType();

private:
    QDomElement firstCmsElement() const;

    QString m_resourcesPath;
    QString m_wizardFilePath;
    QDomDocument m_wizardDocument;
    QDomElement m_wizardRoot;
    bool m_wizardFileExists = false;
};
