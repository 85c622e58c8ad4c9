#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class DLExportData;

// One export of scores to a file: the table and the CSV style the course's
// LMS type calls for. Main thread only.
class ScoreExport
{
public:
    using Table = QMap<int, QStringList>;

    enum class Layout { General, LmsGradeFile };
    struct Plan
    {
        Layout layout = Layout::General;
        bool quoted = true;
        QString separator;
    };
    // Types 0, 8, 9 and any unknown code export as General.
    static Plan planFor(unsigned int lmsType);

    // Builds the table from the loaded builder and writes it; false when the
    // file could not be written (the caller says "Error writing to disk").
    static bool write(DLExportData &builder, const QString &path, const Table &selection,
                      int sessionMode, int pointsMode, Table *written = nullptr);

    // A spreadsheet would run a cell starting with = + - or @ as a formula:
    // names, IDs and titles of the General file, which is read in one, get a
    // "'" in front.
    static void neutraliseFormulas(Table &table);
    // The same for the name cells in columns (which no LMS matches on) and
    // every title of the header.
    static QList<int> nameColumns(unsigned int lmsType);
    static void neutraliseNames(Table &table, const QList<int> &columns);
    // A file bound for an LMS (the grade files, Moodle's): its name cells as
    // above; its titles, which the LMS matches columns by, only when they
    // start with "=", the one start LibreOffice's CSV import runs, so
    // "-5 quiz Total" reaches the LMS as the session's name. The columns an
    // LMS matches a student by stay as they are.
    static void neutraliseLmsFile(Table &table, const QList<int> &columns);

private:
    static void neutraliseCells(Table &table, const QList<int> &columns, const QString &titleStarts,
                                const QString &nameStarts);
};
