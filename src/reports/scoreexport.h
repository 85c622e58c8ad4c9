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
    // names, IDs and titles of the General file get a "'" in front.
    static void neutraliseFormulas(Table &table);
    // An LMS grade file: only the name cells, which no LMS matches on, and
    // the header's titles, which name sessions, get the "'"; the columns an
    // LMS matches a student by stay as they are.
    static QList<int> nameColumns(unsigned int lmsType);
    static void neutraliseNames(Table &table, const QList<int> &columns);
};
