/*
 * Turns a course's roster file into a list of student cards. The LMS type picks both the file name
 * and the parser, and problem rows end up as warnings in the log.
 */
#include "registration/rosterfilestudents.h"

#include "foundation/workingfolder.h"
#include "roster/iroster.h"
#include "roster/lmsmanagement.h"
#include "roster/rosterfile.h"

#include <QFileInfo>
#include <QStringList>

#include <memory>

RosterStudents RosterFileStudents::studentsOf(const QString &coursePath, unsigned int lmsType)
{
    // Type 0 is read as 1, so both lead to the same file and parser.
    const unsigned int type = lmsType == 0 ? 1 : lmsType;
    RosterStudents roster;
    roster.fileName = LMSManagement::getFileName(type);
    const QString path = WorkingFolder::resolve(coursePath + QLatin1Char('/') + roster.fileName);
    if (!QFileInfo::exists(path)) {
        // A General course without its roster simply has no students yet.
        roster.found = type <= 1;
        return roster;
    }
    std::unique_ptr<IRoster> parser(LMSManagement::createParser(type));
    QStringList problems;
    // Rows come as surname, first name, student ID.
    RosterFile::parse(RosterFile::readLines(path), parser.get(),
                      [&roster](const QStringList &fields) {
                          // CardData takes the first name before the surname, hence index 1 before
                          // 0: "Lee", "Ann", "17" becomes Ann, Lee, 17.
                          roster.students.append(
                              CardData(fields.at(1).trimmed(), fields.at(0).trimmed(), fields.at(2).trimmed()));
                      },
                      &problems);
    for (const QString &problem : qAsConst(problems))
        qWarning("RosterFileStudents: %s: %s", qPrintable(roster.fileName), qPrintable(problem));
    return roster;
}
