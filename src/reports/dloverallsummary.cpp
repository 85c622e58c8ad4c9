/*
 * Builds a course's answers as one nested XML document: a row per voting remote, the readable
 * sessions under it, and the questions under each session. generateXMLForCourse wraps the loaded
 * sessions in ReportQuestions objects held in m_sessions, then foreachS walks the remotes,
 * foreachSN walks m_sessions and foreachQuestion writes the answers. m_sessions has to be filled
 * before foreachS starts, because the inner loops read nothing else to find the sessions. The text
 * grows in memory and goes to disk in a single save at the end.
 */
#include "reports/dloverallsummary.h"

#include "foundation/savefile.h"
#include "records/clslectures.h"
#include "records/clssession.h"
#include "reports/dlstudentsummary.h"
#include "reports/reportcourse.h"
#include "reports/reportquestions.h"
#include "reports/reportxml.h"

#include <QFileInfo>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

using ReportXml::attribute;

// Keeps a borrowed pointer: the destructor does not delete the course, so it has to outlive this
// object.
DLOverallSummary::DLOverallSummary(const ReportCourse *course, QObject *parent)
    : QObject(parent)
    , m_course(course)
{
}

DLOverallSummary::~DLOverallSummary()
{
    // The wrappers of the last run live until here, since a run frees those of the run before it
    // and not its own.
    qDeleteAll(m_sessions);
}

// A course without lectures still yields a document: C with the course label and no S inside it,
// and 0 when the save succeeds.
int DLOverallSummary::generateXMLForCourse(const QString &filePath, const QString &courseLabel)
{
    m_error.clear();
    // Deletes the old wrappers before dropping the pointers; clear() alone would leak them.
    // Without this reset a second run on the same object would list its sessions twice.
    qDeleteAll(m_sessions);
    m_sessions.clear();
    if (const clsLectures *lectures = m_course->lectures()) {
        // An unreadable record is no session: no column of its own.
        for (clsSession *session : lectures->sessionList)
            if (session->isLoaded())
                m_sessions << new ReportQuestions(session);
    }

    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    ReportXml::start(&w);
    w.writeStartElement(QStringLiteral("C"));
    attribute(&w, QStringLiteral("n"), courseLabel);
    foreachS(&w);
    w.writeComment(MyDTD());
    // Also closes the C element, which has no writeEndElement of its own.
    w.writeEndDocument();

    QString failure;
    // The bytes are complete by now, so a failed save is the one way this method returns -1.
    if (!ReportXml::save(filePath, bytes, &failure)) {
        m_error = failure;
        return -1;
    }
    return 0;
}

// Writes one S per distinct remote of the course and lets foreachSN fill it. The rows are remotes,
// not students: a student who voted with two remotes gets two S elements, both with the same
// student ID if both remotes are registered.
void DLOverallSummary::foreachS(QXmlStreamWriter *w)
{
    const clsLectures *lectures = m_course->lectures();
    if (!lectures)
        return;
    // Asked with an empty remote, so these figures depend on no row. They are fetched once before
    // the loop and repeated unchanged in every S.
    const ReportCourse::RemoteFigures all = m_course->figures(QString());
    const auto local = [](double value) { return ReportXml::plainForm(value); };
    int k = 0;
    for (const QString &remote : lectures->uniqueLectureClickerIDList) {
        ++k;
        // The list may hold IDs with a '#', while clickerIDMap and the written RemoteId use the
        // bare form: "#1A2B3C" becomes "1A2B3C".
        const QString id = QString(remote).remove(QLatin1Char('#'));
        const auto registered = m_course->clickerIDMap.constFind(id);
        // An unregistered remote stands in for its own student ID, so sid and StudentId are filled
        // either way.
        const QString studentId = registered != m_course->clickerIDMap.cend() ? registered.value().trimmed() : id;
        // Default for a remote whose student has no card in studentInfo: the name then reads
        // "1A2B3C, 1A2B3C" rather than a lone comma.
        QString first = id, last = id;
        const auto card = m_course->studentInfo.constFind(studentId.trimmed());
        if (card != m_course->studentInfo.cend()) {
            first = card->getName();
            last = card->getSurname();
        }
        const ReportCourse::RemoteFigures &own = m_course->figures(id);

        w->writeStartElement(QStringLiteral("S"));
        w->writeAttribute(QStringLiteral("idx"), QString::number(k));
        w->writeAttribute(QStringLiteral("rid"), QString());
        attribute(w, QStringLiteral("sid"), studentId);
        attribute(w, QStringLiteral("StudentId"), studentId.trimmed());
        attribute(w, QStringLiteral("n"), last.trimmed() + QStringLiteral(", ") + first.trimmed());
        attribute(w, QStringLiteral("RemoteId"), id.trimmed());
        w->writeAttribute(QStringLiteral("Total"), local(all.courseTotal));
        w->writeAttribute(QStringLiteral("Perform"), local(all.performanceTotal));
        w->writeAttribute(QStringLiteral("Partic"), local(all.participationTotal));
        // A constant, the same in every row; it is not worked out from the votes.
        w->writeAttribute(QStringLiteral("scorepercent"), local(999.99));
        w->writeAttribute(QStringLiteral("studentperf"), local(own.performanceTotal));
        w->writeAttribute(QStringLiteral("studentperfpercent"), local(own.courseAverageTotal));
        w->writeAttribute(QStringLiteral("PossiblePointsTotal"), local(lectures->getPointsPossible_forCourse()));
        w->writeAttribute(QStringLiteral("PossiblePointsPerformance"), local(lectures->getPerformanceTotal_forCourse()));
        w->writeAttribute(QStringLiteral("PossiblePointsParticipation"), local(lectures->getParticipationTotal_forCourse()));
        w->writeAttribute(QStringLiteral("StudentPointsPerformance"), local(lectures->getPerformanceTotal_forCourse()));
        w->writeAttribute(QStringLiteral("partipationtotal"), local(lectures->getParticipationTotal_forCourse()));
        w->writeAttribute(QStringLiteral("StudentPointsTotalPercentage"), local(own.courseTotal));
        w->writeAttribute(QStringLiteral("StudentPointsPerformancePercentage"), local(lectures->getPerformanceToalPercentage_forCourse()));
        w->writeAttribute(QStringLiteral("StudentPointsParticipation"), local(lectures->getParticipationTotalPercentage_forCourse()));
        w->writeAttribute(QStringLiteral("ClassAveragePointsTotal"), local(lectures->getCourseTotalPercentage_forCourse()));
        w->writeAttribute(QStringLiteral("ClassAveragePointsTotalPercentage"), local(lectures->getAveragePoints_forCourse()));
        w->writeAttribute(QStringLiteral("ClassAveragePointsPerformance"), local(lectures->getAveragePerformanceTotal_forCourse()));
        w->writeAttribute(QStringLiteral("ClassAveragePerformancePercentage"), local(lectures->getAverageParticipationTotal_forCourse()));
        // Puts the '#' back, as foreachQuestion hands this string to answerOf as the row's remote,
        // while the student ID goes along for finding the student's other remotes.
        foreachSN(w, studentId, QLatin1Char('#') + id);
        w->writeEndElement();
    }
}

// Writes one SN per wrapped session, in the order of m_sessions. The attributes are session-wide
// or constant, so they repeat under every S; studentId and remote matter just for the q elements
// inside.
void DLOverallSummary::foreachSN(QXmlStreamWriter *w, const QString &studentId, const QString &remote)
{
    const auto local = [](double value) { return ReportXml::plainForm(value); };
    for (int i = 0; i < m_sessions.size(); ++i) {
        const ReportQuestions &questions = *m_sessions.at(i);
        clsSession *session = questions.session();
        const QString name = session->getSessionName();
        const QString nameDate = name + QStringLiteral(" - ") + ReportXml::sessionDate(session);
        w->writeStartElement(QStringLiteral("SN"));
        // idx takes the odd numbers and id the even ones: the first session gets 1 and "s2", the
        // second 3 and "s4", while count runs 1, 2. The numbers follow m_sessions, so an
        // unreadable record leaves no gap in them.
        w->writeAttribute(QStringLiteral("idx"), QString::number(2 * i + 1));
        w->writeAttribute(QStringLiteral("id"), QStringLiteral("s%1").arg(2 * i + 2));
        attribute(w, QStringLiteral("n"), name + QStringLiteral("name of session/date"));
        attribute(w, QStringLiteral("name"), nameDate);
        w->writeAttribute(QStringLiteral("sd"), QString());
        w->writeAttribute(QStringLiteral("count"), QString::number(i + 1));
        w->writeAttribute(QStringLiteral("score"), QStringLiteral("99"));
        attribute(w, QStringLiteral("name-date"), nameDate);
        w->writeAttribute(QStringLiteral("performTotal"), local(session->getPerformancePoints()));
        w->writeAttribute(QStringLiteral("StuentPerform"), local(session->getPerformancePoints()));
        w->writeAttribute(QStringLiteral("StudentPartic"), local(session->getParticipant_PartPoints(QString())));
        w->writeAttribute(QStringLiteral("PossiblePerform"), local(session->getPointsPossible()));
        w->writeAttribute(QStringLiteral("PossiblePartic"), local(session->getParticipant_PartPoints(QString())));
        w->writeAttribute(QStringLiteral("ClassAverageTotal"), local(session->getSessionAverage()));
        w->writeAttribute(QStringLiteral("ClassAveragePerform"), QStringLiteral("99.1"));
        w->writeAttribute(QStringLiteral("ClassAveragePartic"), QStringLiteral("99"));
        w->writeAttribute(QStringLiteral("partTotal"), local(session->getParticipationPoints()));
        w->writeAttribute(QStringLiteral("sessionAverageTotal"), local(session->getSessionAverage()));
        w->writeAttribute(QStringLiteral("sessionAveragePerfTotal"), QStringLiteral("999.99"));
        w->writeAttribute(QStringLiteral("sessionAveragePart"), QStringLiteral("999.99"));
        w->writeAttribute(QStringLiteral("questionCount"), QString::number(session->getPollCount()));
        foreachQuestion(w, questions, studentId, remote);
        w->writeEndElement();
    }
}

// Writes one q per question that is not deleted, holding the answer found for the row's student.
// An unregistered remote has no entry in studentClickerIDList and is looked up with an empty list.
void DLOverallSummary::foreachQuestion(QXmlStreamWriter *w, const ReportQuestions &questions,
                                       const QString &studentId, const QString &remote)
{
    const auto listed = m_course->studentClickerIDList.constFind(studentId);
    const QStringList remotes = listed != m_course->studentClickerIDList.cend() ? listed.value() : QStringList();
    const QString noResponse = QStringLiteral("(NR)");
    int k = 0;
    for (const ReportQuestions::Question &q : questions.questions()) {
        if (q.deleted)
            continue;
        // Counts after the deleted questions are skipped, so pseudo_idx and id have no gaps: with
        // the second of three questions deleted, the third becomes "q2".
        ++k;
        const ReportQuestions::Answer answer = ReportQuestions::answerOf(q, remote, remotes);
        // An empty answer.remote means no answer was found. A blank answer is turned into "(NR)"
        // as well, for registered and unregistered remotes alike.
        QString vote = answer.remote.isEmpty() ? noResponse : answer.text;
        if (vote.trimmed().isEmpty())
            vote = noResponse;
        // Looked up under the remote that answerOf reports, which need not be the row's own when
        // the student has several.
        const double points = answer.remote.isEmpty() ? 0 : q.points.value(answer.remote);
        const double score = ReportQuestions::scoreOf(q, answer.remote);
        const QString average = q.text(clsSession::question_average);

        // An empty element needs no writeEndElement; the attributes written next belong to it
        // until another node starts.
        w->writeEmptyElement(QStringLiteral("q"));
        w->writeAttribute(QStringLiteral("pseudo_idx"), QString::number(k));
        w->writeAttribute(QStringLiteral("id"), QStringLiteral("q%1").arg(k));
        for (const char *empty : {"scr", "fans", "cr", "sp", "pp", "cap"})
            w->writeAttribute(QString::fromLatin1(empty), QString());
        attribute(w, QStringLiteral("n"), q.text(clsSession::question_Name));
        attribute(w, QStringLiteral("strt"), q.text(clsSession::question_StartTime));
        attribute(w, QStringLiteral("stp"), q.text(clsSession::question_StopTime));
        // Carries the question's own idx, not k, so it can differ from pseudo_idx once a deleted
        // question has been skipped.
        w->writeAttribute(QStringLiteral("count"), QString::number(q.idx));
        attribute(w, QStringLiteral("vote"), vote);
        // scoreOf can give NaN where there is no score; it is written as zero so that the
        // attribute stays a number.
        w->writeAttribute(QStringLiteral("score"), ReportXml::plainForm(std::isnan(score) ? 0.0 : score));
        attribute(w, QStringLiteral("Response"), vote);
        attribute(w, QStringLiteral("CorrectResponse"), q.correct);
        w->writeAttribute(QStringLiteral("StudentPoints"), ReportXml::scoreForm(points));
        attribute(w, QStringLiteral("PossiblePoints"), q.text(clsSession::question_pointsPossible));
        attribute(w, QStringLiteral("ClassAveragePoints"), average);
        attribute(w, QStringLiteral("questionAverage"), average);
    }
}
