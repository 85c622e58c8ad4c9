#pragma once

#include <QString>

// LMS type codes and the per-type texts. A code is 1 to 9: 1 General, 2 ANGEL,
// 3 Blackboard, 4 Canvas, 5 Desire2Learn, 6 Moodle, 7 Sakai; 8 and 9 are
// reserved slots with empty texts. 0 and codes above 9 lie outside the tables.
// The tables are immutable and safe to read from any thread.
class LMSManagement
{
public:
    using LMSType = quint32;
    static constexpr int kTypeCount = 9;

    // Indexed by code minus 1.
    static const QString LMSQString[kTypeCount];     // settings key ("BB80", ...)
    static const QString LMSLongQString[kTypeCount]; // display name ("Blackboard Learn", ...)
    static const QString LMSFilename[kTypeCount];    // roster export file in the course folder

    static const QString LMSBBExportFileDelimiter;
    static const QString LMSCanvasExportFileDelimiter;
    static const QString LMSD2LExportFileDelimiter;
    static const QString LMSMoodleExportFileDelimiter;
    static const QString LMSSakaiExportFileDelimiter;

    // "./Resources/LMS_Wizard.xml", relative to the working folder.
    static const QString LMSWizardXmlFileName;

    // Empty for codes outside 1 to 9.
    static QString convertToQString(LMSType const &code);
    static QString convertToLongQString(LMSType const &code);
    static QString getFileName(LMSType code);

    // The code of the first slot whose key equals the text exactly (so an empty
    // text gives 8); 3 when none does.
    static LMSType computeType(QString const &key);
};
