#pragma once

#include <QMap>
#include <QString>

// The LMS course chosen for the current course, as the course setting
// SelectedCourseMapForLMS keeps it: the LMS course id, "|", the text the
// course list showed. Every reader takes the id by the same rule (the first
// part, trimmed), so a pick stored with blanks around the id still names its
// course. Pure functions; any thread.
namespace LmsCoursePick {

QString compose(const QString &courseId, const QString &text);
// The first "|"-separated part, trimmed; the whole value when it holds no "|".
QString courseId(const QString &stored);
// The second part as stored; the whole value when it holds no "|".
QString courseText(const QString &stored);
// True when a second part exists and is not blank.
bool hasCourseText(const QString &stored);
// True when the pick's id is not blank and is one of the listed course ids.
bool isListed(const QString &stored, const QMap<QString, QString> &courses);

} // namespace LmsCoursePick
