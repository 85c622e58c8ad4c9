/*
 * Builds the XML document of the course totals and student scores in memory and saves it once it
 * is complete. generateStudentSummaryReport writes the course attributes and the title, then calls
 * foreachS, which has the builder fill m_sessions and m_rows and writes a student element per row;
 * foreachSN adds the sessions below each student. In a row, cells 0 to 3 identify the student and
 * the cells from 4 on are pairs of performance and participation points. foreachSN matches pair i
 * to entry i of m_sessions by position alone, so both maps must come from the same load.
 */
#include "reports/dlstudentsummary.h"

#include "foundation/savefile.h"
#include "records/clslectures.h"
#include "records/clssession.h"
#include "reports/dlexportdata.h"
#include "reports/dlsessionsummary.h"
#include "reports/reportcourse.h"
#include "reports/reportxml.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QXmlStreamWriter>

namespace {
using ReportXml::attribute;

// The score table's cells are in the C form; a cell that is no number
// (the no-vote text) counts 0.
double cellValue(const QString &cell)
{
    // The C locale reads the point as decimal sign whatever locale the user has: "2.5" gives 2.5,
    // and "NV" fails to parse and gives 0.
    bool ok = false;
    const double value = QLocale::c().toDouble(cell.trimmed(), &ok);
    return ok ? value : 0;
}
} // namespace

QString MyDTD()
{
    return ReportXml::legend();
}

// The builder is a child of this object, which deletes it; the course is only borrowed and must
// outlive the writer.
DLStudentSummary::DLStudentSummary(const ReportCourse *course, QObject *parent)
    : QObject(parent)
    , m_course(course)
    , m_builder(new DLExportData(this))
{
}

DLStudentSummary::~DLStudentSummary() = default;

int DLStudentSummary::generateStudentSummaryReport(const QString &filePath, const QString &courseName,
                                                   const QString &studentLabels)
{
    // Taken before any work, so sdate tells when the report was begun, not when the file was
    // saved.
    const QString stamp = ReportXml::stamp(QDateTime::currentDateTime());
    m_error.clear();
    const clsLectures *lectures = m_course->lectures();

    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    ReportXml::start(&w);
    w.writeStartElement(QStringLiteral("ROOT"));
    w.writeAttribute(QStringLiteral("SSR"), QStringLiteral("makeThistheRootTag"));
    w.writeStartElement(QStringLiteral("COURSE"));
    // The stream writer puts attributes on the element opened last, so every course() call has to
    // come before SESSION is started. Without lectures each total is written as 0 and no attribute
    // is missing.
    const auto course = [&](const char *name, double (clsLectures::*getter)() const) {
        const double value = lectures ? (lectures->*getter)() : 0;
        w.writeAttribute(QString::fromLatin1(name), ReportXml::plainForm(value));
    };
    course("PossiblePointsTotal", &clsLectures::getPointsPossible_forCourse);
    course("PossiblePointsPerformance", &clsLectures::getPerformanceTotal_forCourse);
    course("PossiblePointsParticipation", &clsLectures::getParticipationTotal_forCourse);
    course("ClassAveragePointsTotal", &clsLectures::getAveragePoints_forCourse);
    course("ClassAveragePointsPerformance", &clsLectures::getAveragePerformanceTotal_forCourse);
    course("ClassAveragePointsParticipation", &clsLectures::getAverageParticipationTotal_forCourse);
    course("ClassAveragePointsTotalPercentage", &clsLectures::getCourseTotalPercentage_forCourse);
    course("ClassAveragePerformancePercentage", &clsLectures::getPerformanceToalPercentage_forCourse);
    course("ClassAverageParticipationPercentage", &clsLectures::getParticipationTotalPercentage_forCourse);

    w.writeStartElement(QStringLiteral("SESSION"));
    w.writeStartElement(QStringLiteral("TITLE"));
    DLSessionSummary::WriteHdrTag(&w, studentLabels);
    w.writeTextElement(QStringLiteral("SESSION"), ReportXml::clean(courseName));
    w.writeTextElement(QStringLiteral("sdate"), stamp);
    w.writeEndElement(); // TITLE
    w.writeStartElement(QStringLiteral("STUDENTS"));
    foreachS(&w);
    w.writeEndElement(); // STUDENTS
    w.writeEndElement(); // SESSION
    w.writeEndElement(); // COURSE
    w.writeEndElement(); // ROOT
    // XML allows a comment after the root element has closed, but no second element. The legend
    // must not contain "--", which would end the well-formed comment.
    w.writeComment(MyDTD());
    w.writeEndDocument();

    // The file is touched only here, with the whole document ready. m_error was cleared at the
    // start, so it holds text only when this run's save failed.
    QString failure;
    if (!ReportXml::save(filePath, bytes, &failure)) {
        m_error = failure;
        return -1;
    }
    return 0;
}

void DLStudentSummary::foreachS(QXmlStreamWriter *w)
{
    m_rows.clear();
    m_sessions.clear();
    // The table marks a session without a vote "NV" only for the General
    // type; the report reads that mark for every type.
    ExportCourse general = m_course->course();
    // Set on a copy, so the course keeps its own type. The copy shares the lectures pointer and
    // the owner behind it; the records are not read again.
    general.lmsType = 1;
    m_builder->loadLectures(general);
    if (m_builder->getAllSessions(m_sessions)) {
        // An unreadable record has no column in any table.
        for (auto it = m_sessions.begin(); it != m_sessions.end();)
            it = m_builder->getSession(it.key())->isLoaded() ? std::next(it) : m_sessions.erase(it);
        // Must run after the erase above: a session left in m_sessions without a column would
        // shift every later session in foreachSN onto the wrong points. When there are no sessions
        // to get, m_rows stays empty and so does STUDENTS.
        m_builder->feedOutputData(m_rows, m_sessions, true, true, true, true, 0, 3);
    }

    // The row under key 0 gets no student element; the others are written in ascending key order
    // with the key as idx.
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        if (it.key() == 0)
            continue;
        const QStringList &row = it.value();
        // A student's totals are the sum of the row: every remote registered
        // or lent to the student counts, and a student without a remote
        // gets the points of the sessions, 0, not those of "#00000000".
        double performance = 0, participation = 0;
        // Steps over whole pairs, so a last cell without a partner is not counted. Cells "3", "1",
        // "NV", "0" from index 4 give performance 3 + 0 and participation 1 + 0, a total of 4.
        for (int i = 4; i + 1 < row.size(); i += 2) {
            performance += cellValue(row.at(i));
            participation += cellValue(row.at(i + 1));
        }
        w->writeStartElement(QStringLiteral("student"));
        w->writeAttribute(QStringLiteral("idx"), QString::number(it.key()));
        w->writeAttribute(QStringLiteral("n"), QStringLiteral("look up name"));
        w->writeAttribute(QStringLiteral("rid"), QString());
        // sid keeps the cell as the table has it, while StudentId is trimmed. value() gives an
        // empty string where a row is too short.
        attribute(w, QStringLiteral("sid"), row.value(2));
        attribute(w, QStringLiteral("StudentId"), row.value(2).trimmed());
        attribute(w, QStringLiteral("name"), row.value(0).trimmed() + QStringLiteral(", ") + row.value(1).trimmed());
        attribute(w, QStringLiteral("RemoteId"), row.value(3).trimmed());
        w->writeAttribute(QStringLiteral("StudentPointsTotal"), ReportXml::plainForm(performance + participation));
        w->writeAttribute(QStringLiteral("StudentPointsPerformance"), ReportXml::plainForm(performance));
        w->writeAttribute(QStringLiteral("StudentPointsParticipation"), ReportXml::plainForm(participation));
        // Comes after the last student attribute, because the Session elements it writes end the
        // start tag.
        foreachSN(w, row);
        w->writeEndElement();
    }
}

void DLStudentSummary::foreachSN(QXmlStreamWriter *w, const QStringList &row)
{
    // Rounding down keeps both at() calls below in range: 8 or 9 cells give 2 pairs with 7 as the
    // highest index, and fewer than 6 cells give none.
    const int count = row.size() >= 6 ? (row.size() - 4) / 2 : 0;
    // values() follows ascending keys, the order the pairs are matched in. A pair beyond the list
    // gets an empty session and so blank texts, not a failure.
    const QList<QStringList> sessions = m_sessions.values();
    for (int i = 0; i < count; ++i) {
        const QStringList session = sessions.value(i);
        const QString performance = row.at(4 + 2 * i);
        const QString participation = row.at(5 + 2 * i);
        const QString nameDate = session.value(0) + QStringLiteral(" - ") + session.value(1);
        // PossiblePoints carries the student's own points in the session: 3 and 1 give 4. Only the
        // performance cell is tested for the no-vote text, so a vote that earned 0 shows 0 and not
        // "Ab".
        const QString possible = performance == DLExportData::pointOnUIForNoVote
                                     ? QStringLiteral("Ab")
                                     : ReportXml::plainForm(cellValue(performance) + cellValue(participation));
        // An empty element takes the attributes that follow and needs no writeEndElement; adding
        // one would close the student too early.
        w->writeEmptyElement(QStringLiteral("Session"));
        // idx runs through the odd numbers and id through the even ones, while count is the plain
        // position: the third session has idx 5, id s6 and count 3.
        w->writeAttribute(QStringLiteral("idx"), QString::number(2 * i + 1));
        w->writeAttribute(QStringLiteral("id"), QStringLiteral("s%1").arg(2 * i + 2));
        attribute(w, QStringLiteral("n"), session.value(0) + QStringLiteral("name of session/date"));
        attribute(w, QStringLiteral("name"), nameDate);
        w->writeAttribute(QStringLiteral("sd"), QString());
        w->writeAttribute(QStringLiteral("count"), QString::number(i + 1));
        attribute(w, QStringLiteral("name-date"), nameDate);
        attribute(w, QStringLiteral("StuentPerform"), performance);
        attribute(w, QStringLiteral("StudentPartic"), participation);
        w->writeAttribute(QStringLiteral("PossiblePoints"), possible);
        // Group separators are dropped to leave a plain number, "1,250" becoming "1250"; the
        // average is written as the table gives it.
        w->writeAttribute(QStringLiteral("SessionPossiblePoints"), QString(session.value(2)).remove(QLatin1Char(',')));
        w->writeAttribute(QStringLiteral("SessionAveragePoints"), session.value(3));
    }
}
