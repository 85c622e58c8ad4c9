#pragma once

#include <QString>

// The start window's course operations used by the course settings: renaming
// the course folder and selecting the course under its new name. Main thread
// only.
class ICourseRenamer
{
public:
    virtual ~ICourseRenamer() = default;
    // Renames the course folder inside "Classes" (CourseNames::rename):
    // 0 renamed, -1 failed (the course stays as it was), -2 a course of the new
    // name exists, -3 a name is not a plain folder name.
    virtual int safeRename(QString oldName, QString newName) = 0;
    // Makes the renamed folder the current course (settings path, last course
    // used, options file, web voting state). Returns 0.
    virtual int renameCourseInCourseList(QString oldName, QString newName) = 0;
};
