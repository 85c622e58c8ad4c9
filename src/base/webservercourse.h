#pragma once

#include <QString>

// One course as the web voting service describes it; each field comes from
// the service's attribute of the same name (CourseName, StartTime, ...).
class WebServerCourse
{
public:
    WebServerCourse() = default;
    WebServerCourse(const QString &courseName, const QString &startTime, const QString &endTime,
                    const QString &univName, const QString &zip)
        : courseName(courseName), startTime(startTime), endTime(endTime), univName(univName),
          zip(zip)
    {
    }
    WebServerCourse(const WebServerCourse &) = default;
    WebServerCourse &operator=(const WebServerCourse &) = default;
    virtual ~WebServerCourse() = default;

    QString courseName;
    QString startTime;
    QString endTime;
    QString univName;
    QString zip;
};
