#pragma once

#include "registration/carddata.h"
#include "reports/exportcourse.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <mutex>

// What the report data writers read of a course: the snapshot the exports
// use, the identity maps the gradebook builds from it, and the course
// figures of each remote, computed once per run because every document of a
// run repeats them for every student. Several writers may read one course
// on different threads at once; the course must not change meanwhile.
class ReportCourse
{
public:
    // A remote's course figures, as clsLectures gives them.
    struct RemoteFigures
    {
        double courseTotal = 0;
        double performanceTotal = 0;
        double participationTotal = 0;
        double courseAverageTotal = 0;
    };

    ReportCourse() = default;
    explicit ReportCourse(ExportCourse course);

    const ExportCourse &course() const { return m_course; }
    clsLectures *lectures() const { return m_course.lectures; }

    // Remote ID without "#" -> lower-cased student ID it is registered to.
    QMap<QString, QString> clickerIDMap;
    // Lower-cased student ID -> roster card.
    QMap<QString, CardData> studentInfo;
    // Lower-cased student ID -> registered remotes without "#", in file order.
    QMap<QString, QStringList> studentClickerIDList;

    // The empty ID sums over every remote. Any thread; takes the figures' lock.
    RemoteFigures figures(const QString &remote) const;

private:
    ExportCourse m_course;
    mutable std::mutex m_figuresLock;
    mutable QHash<QString, RemoteFigures> m_figures;
};
