#include "registration/rosterfilestudents.h"

#include "foundation/workingfolder.h"
#include "registration/registrationlines.h"
#include "roster/lmsmanagement.h"

#include <QFileInfo>
#include <QStringList>

RosterStudents RosterFileStudents::studentsOf(const QString &coursePath, unsigned int lmsType)
{
    RosterStudents roster;
    roster.fileName = LMSManagement::getFileName(lmsType == 0 ? 1 : lmsType);
    const QString path = WorkingFolder::resolve(coursePath + QLatin1Char('/') + roster.fileName);
    if (!QFileInfo::exists(path)) {
        // A General course without its roster simply has no students yet.
        roster.found = lmsType <= 1;
        return roster;
    }
    if (lmsType > 1) {
        qWarning("RosterFileStudents: the %s roster format is read by the roster import",
                 qPrintable(LMSManagement::convertToLongQString(lmsType)));
        return roster;
    }
    QStringList lines;
    RegistrationLines::readText(path, &lines);
    for (const QString &line : qAsConst(lines)) {
        CardData student;
        if (parseGeneralLine(line, &student))
            roster.students.append(student);
    }
    return roster;
}

bool RosterFileStudents::parseGeneralLine(const QString &line, CardData *student)
{
    if (line.startsWith(QLatin1Char('!')))
        return false;
    const QStringList fields = line.split(QLatin1Char(','));
    if (fields.size() < 3)
        return false;
    *student = CardData(fields.at(1).trimmed(), fields.at(0).trimmed(), fields.at(2).trimmed());
    return true;
}
