#pragma once

#include <QMap>
#include <QString>

// The gradebook's two process-wide maps between a student's official ID
// (lower-cased) and the student's internal id in the LMS. The gradebook refills
// them from the course roster; the Moodle and Sakai roster downloads replace
// them, and score uploads read them. Main thread only, no lock.
struct StudentIdMaps
{
    static QMap<QString, QString> studentOfficialIDToInternalIDMap;
    static QMap<QString, QString> studentInternalIDToOfficialIDMap;
};
