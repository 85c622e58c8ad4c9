/*
 * Looks up attributes of the wizard file's first CMS element and maps the stored LMS type to the
 * key used elsewhere. The constructor parses the file if it exists, and lookups then answer from
 * that document in memory, so a later edit on disk shows only after another readXmlFile().
 */
#include "lms/lmsconfig.h"

#include "foundation/workingfolder.h"
#include "foundation/xmlguard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

const QString LMSConfig::LmsWizardFIleName = QStringLiteral("LMS_Wizard.xml");
const QString LMSConfig::Wizard_CMS_Tg = QStringLiteral("CMS");
const QString LMSConfig::Wizard_Type_Tg = QStringLiteral("Type");

LMSConfig::LMSConfig(QString workingFolder, QObject *parent)
    : QObject(parent)
{
    Q_UNUSED(workingFolder)
    m_resourcesPath = QDir(WorkingFolder::resolve(QStringLiteral("./Resources"))).absolutePath();
    m_wizardFilePath = m_resourcesPath + QLatin1Char('/') + LmsWizardFIleName;
    m_wizardFileExists = QFileInfo::exists(m_wizardFilePath);
    if (m_wizardFileExists)
        readXmlFile();
}

bool LMSConfig::doesFileExist()
{
    m_wizardFileExists = QFileInfo::exists(m_wizardFilePath);
    return m_wizardFileExists;
}

void LMSConfig::readXmlFile()
{
    // Parsed into a fresh document, and the root is taken anew with it, so that no element of the
    // previous tree stays in use.
    QDomDocument document;
    // A file that does not parse, or is refused, is read as having no CMS element.
    XmlGuard::parseFile(m_wizardFilePath, &document);
    m_wizardDocument = document;
    m_wizardRoot = m_wizardDocument.documentElement();
}

QDomElement LMSConfig::firstCmsElement() const
{
    if (m_wizardRoot.isNull())
        return QDomElement();
    // Below the root only: a root that is itself named CMS does not count.
    const QDomNodeList list = m_wizardRoot.elementsByTagName(Wizard_CMS_Tg);
    return list.isEmpty() ? QDomElement() : list.at(0).toElement();
}

QString LMSConfig::getAttributeValue(const QString &name)
{
    // The disk is checked again only while the file was last found missing.
    if (!m_wizardFileExists) {
        if (!doesFileExist())
            return QString();
        readXmlFile();
    }
    const QDomElement cms = firstCmsElement();
    return cms.isNull() ? QString() : cms.attribute(name);
}

QString LMSConfig::getLmsTypeInFile()
{
    return getAttributeValue(Wizard_Type_Tg);
}

QString LMSConfig::getLmsType()
{
    const QString stored = getLmsTypeInFile();
    // Only the comparison uses the normalized text: " moodle " gives "Moodle", while an unknown
    // type keeps its case and spaces. A stored "BB80" matches no case and comes back unchanged.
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
