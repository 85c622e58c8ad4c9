#pragma once

#include "records/clslectures.h"
#include "registration/remoteidfilehandler.h"
#include "support/fixturecourse.h"

#include <QByteArray>
#include <QFile>

// A copy of the fixture course with its registrations and stored sessions
// loaded, as the gradebook holds them after a load.
struct LoadedFixtureCourse
{
    FixtureCourse course;
    RemoteIDFileHandler registrations;
    clsLectures lectures;

    LoadedFixtureCourse()
        : lectures(course.coursePath())
    {
        registrations.loadRegisteredStudents(course.coursePath());
        m_loaded = course.isValid() && lectures.loadSessions();
    }
    bool isValid() const { return m_loaded; }

    // The whole file, "<missing>" when it cannot be read.
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

private:
    bool m_loaded = false;
};
