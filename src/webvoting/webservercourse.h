#ifndef WEBSERVERCOURSE_H
#define WEBSERVERCOURSE_H

#include <QString>

// One course as the web voting service describes it; each field comes from the
// attribute of the same name of the service's "Cd" element.
class WebServerCourse
{
public:
    virtual ~WebServerCourse() = default;

    QString courseName; // CourseName; empty: the service does not know the course
    QString startTime;  // StartTime, as the service gave it
    QString endTime;    // EndTime
    QString univName;   // UnivName
    QString zip;        // Zip
};

#endif // WEBSERVERCOURSE_H
