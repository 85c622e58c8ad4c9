#pragma once

#include "roster/lmsentry.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

class clsLectures;
class RemoteIDFileHandler;

// What the score tables read of a loaded course: the stored sessions and a
// snapshot of the gradebook's maps. The gradebook fills one from its loaded
// course; load() builds one from the course folder alone. The pointers are
// borrowed unless `owned` keeps them alive. Main thread only.
struct ExportCourse
{
    clsLectures *lectures = nullptr;
    const RemoteIDFileHandler *registrations = nullptr;
    QList<LMSEntry> roster;              // the course roster
    QMap<QString, QStringList> loans;    // borrower's ID trimmed, lower case -> remotes without "#"
    QStringList unregisteredRemotes;     // "#" and the ID: voted, registered to no roster student
    unsigned int lmsType = 1;
    std::shared_ptr<void> owned;

    // Reads the course folder: its records, RemoteID.csv, the removed IDs
    // and the roster file of the LMS type.
    static ExportCourse load(const QString &coursePath, unsigned int lmsType);
};

// Where the export dialogs take the course from each time they open.
class IExportCourseSource
{
public:
    virtual ~IExportCourseSource() = default;
    virtual ExportCourse exportCourse() = 0;
};
