#include "roster/lmsmanagement.h"

const QString LMSManagement::LMSQString[LMSManagement::kTypeCount] = {
    QStringLiteral("General"), QStringLiteral("ANGEL"), QStringLiteral("BB80"),
    QStringLiteral("CANVAS"),  QStringLiteral("D2L"),   QStringLiteral("Moodle"),
    QStringLiteral("SAKAI"),   QString(),               QString()};

const QString LMSManagement::LMSLongQString[LMSManagement::kTypeCount] = {
    QStringLiteral("General"), QStringLiteral("ANGEL"),        QStringLiteral("Blackboard Learn"),
    QStringLiteral("Canvas"),  QStringLiteral("Desire2Learn"), QStringLiteral("Moodle"),
    QStringLiteral("Sakai"),   QString(),                      QString()};

const QString LMSManagement::LMSFilename[LMSManagement::kTypeCount] = {
    QStringLiteral("roster.txt"),        QStringLiteral("gradebook.csv"),
    QStringLiteral("gb_export.csv"),     QStringLiteral("roster_canvas.csv"),
    QStringLiteral("gradesexport.csv"),  QStringLiteral("MoodleRoster.txt"),
    QStringLiteral("sakaigradebook.csv"), QString(), QString()};

const QString LMSManagement::LMSBBExportFileDelimiter = QStringLiteral(",");
const QString LMSManagement::LMSCanvasExportFileDelimiter = QStringLiteral(",");
const QString LMSManagement::LMSD2LExportFileDelimiter = QStringLiteral(",");
const QString LMSManagement::LMSMoodleExportFileDelimiter = QStringLiteral("\t");
const QString LMSManagement::LMSSakaiExportFileDelimiter = QStringLiteral(",");

const QString LMSManagement::LMSWizardXmlFileName = QStringLiteral("./Resources/LMS_Wizard.xml");

namespace {
const QString *slot(const QString *table, LMSManagement::LMSType code)
{
    if (code < 1 || code > LMSManagement::kTypeCount)
        return nullptr;
    return &table[code - 1];
}
}

QString LMSManagement::convertToQString(LMSType const &code)
{
    const QString *s = slot(LMSQString, code);
    return s ? *s : QString();
}

QString LMSManagement::convertToLongQString(LMSType const &code)
{
    const QString *s = slot(LMSLongQString, code);
    return s ? *s : QString();
}

QString LMSManagement::getFileName(LMSType code)
{
    const QString *s = slot(LMSFilename, code);
    return s ? *s : QString();
}

LMSManagement::LMSType LMSManagement::computeType(QString const &key)
{
    // The empty reserved slots take part in the search on purpose: an empty
    // stored key reads back as 8, not as Blackboard.
    for (int i = 0; i < kTypeCount; ++i) {
        if (LMSQString[i] == key)
            return LMSType(i + 1);
    }
    return 3;
}
