#pragma once

#include "roster/lmsentry.h"

#include <QList>
#include <QString>
#include <QStringList>

class IRoster;
class QWidget;

// LMS type codes and the per-type texts. A code is 1 to 9: 1 General, 2 ANGEL,
// 3 Blackboard, 4 Canvas, 5 Desire2Learn, 6 Moodle, 7 Sakai; 8 and 9 are
// reserved slots with empty texts. 0 and codes above 9 lie outside the tables.
// The tables are immutable and safe to read from any thread.
//
// The roster manager reads a course's roster export file, kept in the course
// folder under the type's file name, into rows with the type's parser. At most
// one manager exists at a time (factory); the shared roster list is refreshed
// on demand. Everything but the tables: main thread only.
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

    // ---- Roster manager ------------------------------------------------

    explicit LMSManagement(LMSType type);
    ~LMSManagement();
    LMSManagement(const LMSManagement &) = delete;
    LMSManagement &operator=(const LMSManagement &) = delete;

    // A new manager filled from the course's roster file; none while another
    // manager exists. The caller deletes it.
    static LMSManagement *factory(LMSType type, QString const &courseFolder);
    static LMSManagement *getCurrentPointer();

    // Rows in file order; owned by the manager.
    QList<LMSEntry> &getStudentsList() { return m_students; }
    // Appends the rows of the course's roster file.
    void parseFile(QString const &courseFolder);
    // Lines of the last read meant as students that gave none ("line N: reason").
    QStringList getSkippedLines() const { return m_skipped; }

    // A new parser for the type (General for every code without one of its own).
    static IRoster *createParser(LMSType type);
    // The course folder, "/" and the type's roster file name.
    static QString rosterFilePath(LMSType type, QString const &courseFolder);

    static bool isInfoNeeded(LMSType type, QString const &courseFolder);
    static QString getInfoQString(LMSType type, QString const &courseFolder);
    // For an LMS other than General whose roster file is missing: says "File
    // %1 not found" in a box over parent and returns false. Main thread.
    static bool checkRosterFile(LMSType type, QString const &courseFolder, QWidget *parent);

    // Refills the shared list, rows with their fourth field as extra; emptied
    // first, whatever happens.
    static void updateLoanClickerStudentList(QString const &courseFolder, LMSType type);
    static QList<LMSEntry> &getLoanClickerStudentsList();
    static QStringList getLoanClickerSkippedLines();

    enum class DeleteResult { Deleted, NotFound, NotGeneral, WriteFailed };
    // Removes one student's line from a General roster: the lines with that
    // student ID, or else the one line with that surname and first name (not
    // when namesakes make it ambiguous). Every other byte stays as it was; a
    // failed write leaves the file whole (the caller reports it).
    static DeleteResult deleteStudentFromRoster(QString const &courseFolder, QString const &studentID,
                                                QString const &lastName, QString const &firstName,
                                                LMSType type);

    static bool lmsWizardXmlFileExists();

private:
    LMSType m_type;
    IRoster *m_parser = nullptr;
    QList<LMSEntry> m_students;
    QStringList m_skipped;

    static bool available;
    static LMSManagement *currentPointer;
    static QList<LMSEntry> loanClickerStudentsList;
    static QStringList loanClickerSkippedLines;
};
