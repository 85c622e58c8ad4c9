/*
 * Writes and reads the stored course pick as plain text. compose joins the two parts, and the
 * readers split the text again on every call, so there is no parsed state to keep in step.
 */
#include "lmssync/lmscoursepick.h"

#include <QStringList>

namespace LmsCoursePick {

QString compose(const QString &courseId, const QString &text)
{
    return courseId + QLatin1Char('|') + text;
}

QString courseId(const QString &stored)
{
    return stored.split(QLatin1Char('|'), Qt::KeepEmptyParts).value(0).trimmed();
}

QString courseText(const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('|'), Qt::KeepEmptyParts);
    // A course text that itself holds a bar is cut there: "42|Bio|Lab" gives "Bio".
    return parts.size() < 2 ? stored : parts.at(1);
}

bool hasCourseText(const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('|'), Qt::KeepEmptyParts);
    return parts.size() >= 2 && !parts.at(1).trimmed().isEmpty();
}

bool isListed(const QString &stored, const QMap<QString, QString> &courses)
{
    const QString id = courseId(stored);
    // Without this a blank key in the list would match a blank pick.
    if (id.isEmpty())
        return false;
    for (auto it = courses.constBegin(); it != courses.constEnd(); ++it) {
        // The keys are trimmed like the id, which is why this scans the map and does not look the
        // id up directly.
        if (it.key().trimmed() == id)
            return true;
    }
    return false;
}

} // namespace LmsCoursePick
