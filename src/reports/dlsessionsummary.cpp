/*
 * Produces one XML document per session, with session totals, a title block, question statistics
 * and a row per remote of the course. The batch methods reserve a unique file name for a session
 * and then call generateSessionSummaryReport, which builds the text in memory through
 * foreachQuestion, foreachS and foreachSqr and saves it at the end. Used names, failures and
 * notices collect in members across calls, so one object should serve a whole batch. A failed
 * session is recorded and the batch goes on with the next.
 */
#include "reports/dlsessionsummary.h"

#include "foundation/savefile.h"
#include "records/clslectures.h"
#include "records/clssession.h"
#include "records/sessionrecord.h"
#include "reports/myexcelreport.h"
#include "reports/reportcourse.h"
#include "reports/reportquestions.h"
#include "reports/reportxml.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <QXmlStreamWriter>

#include <cmath>

using ReportXml::attribute;

// Borrows the course, whose lectures and lookup maps are read during the writing, so it has to
// outlive this object.
DLSessionSummary::DLSessionSummary(const ReportCourse *course, QObject *parent)
    : QObject(parent)
    , m_course(course)
{
}

DLSessionSummary::~DLSessionSummary() = default;

// Reduces the two names to ASCII letters, digits and underscores: "Bio 101" and "Week 1" give
// "Bio101_Week1". Different names can end up equal, as with "Week 1" and "Week-1", which is why
// reserveName passes the result on to uniqueName. The joining underscore survives, so the result
// is not empty even if both names are wiped out.
QString DLSessionSummary::cleanName(const QString &courseName, const QString &sessionName)
{
    static const QRegularExpression outside(QStringLiteral("[^A-Za-z0-9_]"));
    return QString(courseName + QLatin1Char('_') + sessionName).remove(outside);
}

// Finds a free name by adding "_2", "_3" and so on: a third "Bio_Quiz" becomes "Bio_Quiz_3". The
// comparison ignores case, as "Quiz.xml" and "quiz.xml" would be one file on a case-insensitive
// file system, but the returned name keeps its spelling.
QString DLSessionSummary::uniqueName(const QString &name)
{
    QString candidate = name;
    for (int n = 2; m_usedNames.contains(candidate.toLower()); ++n)
        candidate = name + QLatin1Char('_') + QString::number(n);
    // Reserved at once, before a file exists. A session whose save later fails keeps its name, and
    // the next one of that name gets a suffix.
    m_usedNames.insert(candidate.toLower());
    return candidate;
}

// Returns an empty string just for a missing course or an index out of range, so callers can use
// emptiness as their test for a bad index.
QString DLSessionSummary::reserveName(const QString &courseName, int sessionIndex)
{
    const clsLectures *lectures = m_course->lectures();
    if (!lectures || sessionIndex < 0 || sessionIndex >= lectures->sessionList.size())
        return QString();
    return uniqueName(cleanName(courseName, lectures->sessionList.at(sessionIndex)->getSessionName()));
}

// Writes the listed sessions in the given order. One failure turns the result into -1 without
// stopping the loop, so files may exist even then; names receives those that were written, and may
// be null. The folder is joined to the name as it is and has to end with a separator.
int DLSessionSummary::generateSessionSummaryXMLsForCoarse(QStringList *names, const QString &folder,
                                                          const QString &courseName,
                                                          const QList<int> &sessions,
                                                          const QString &studentLabels)
{
    int result = 0;
    for (int index : sessions) {
        const QString name = reserveName(courseName, index);
        if (name.isEmpty()) {
            m_failures << tr("Session %1: no such session").arg(index);
            result = -1;
            continue;
        }
        if (generateSessionSummaryReport(folder + name + QStringLiteral(".xml"), courseName, index, studentLabels) != 0) {
            result = -1;
            continue;
        }
        if (names)
            names->append(name);
    }
    return result;
}

// Collects the readable sessions and hands them to the overload above. The indexes remain
// positions in sessionList: with the second of three unreadable, the list is 0 and 2. No lectures
// means an empty list and a result of 0.
int DLSessionSummary::generateSessionSummaryXMLsForCoarse(QStringList *names, const QString &folder,
                                                          const QString &courseName,
                                                          const QString &studentLabels)
{
    QList<int> all;
    for (int i = 0; m_course->lectures() && i < m_course->lectures()->sessionList.size(); ++i) {
        if (m_course->lectures()->sessionList.at(i)->isLoaded())
            all << i;
    }
    return generateSessionSummaryXMLsForCoarse(names, folder, courseName, all, studentLabels);
}

void DLSessionSummary::WriteHdrTag(QXmlStreamWriter *writer, const QString &studentLabels)
{
    ReportXml::writeHeader(writer, studentLabels);
}

// Writes one session to filePath; returns 0 when saved, or -1 with a reason added to m_failures.
// The index is checked here too, because this method can be called without reserveName.
int DLSessionSummary::generateSessionSummaryReport(const QString &filePath, const QString &courseName,
                                                   int sessionIndex, const QString &studentLabels)
{
    // Taken once at the start, so sdate is when the report was begun rather than when it was
    // saved.
    const QDateTime now = QDateTime::currentDateTime();
    const clsLectures *lectures = m_course->lectures();
    if (!lectures || sessionIndex < 0 || sessionIndex >= lectures->sessionList.size()) {
        m_failures << tr("Session %1: no such session").arg(sessionIndex);
        return -1;
    }
    clsSession *session = lectures->sessionList.at(sessionIndex);
    const ReportQuestions questions(session);

    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    ReportXml::start(&w);
    w.writeStartElement(QStringLiteral("ROOT"));
    w.writeAttribute(QStringLiteral("SSR"), QStringLiteral("makeThistheRootTag"));
    w.writeStartElement(QStringLiteral("SESSION"));
    w.writeAttribute(QStringLiteral("Partic"), ReportXml::plainForm(session->getParticipant_PartPoints(QString())));
    w.writeAttribute(QStringLiteral("sppp"), ReportXml::plainForm(session->getPointsPossible()));
    w.writeAttribute(QStringLiteral("pp"), ReportXml::plainForm(session->getPointsPossible()));
    // The session percentage is written as a fraction: 85 becomes 0.85.
    w.writeAttribute(QStringLiteral("ap"), ReportXml::plainForm(session->getSessionPercentage() / 100.0));
    w.writeAttribute(QStringLiteral("avg"), ReportXml::plainForm(session->getSessionAverage()));
    w.writeAttribute(QStringLiteral("perf"), ReportXml::plainForm(session->getPerformancePoints()));
    w.writeAttribute(QStringLiteral("part"), ReportXml::plainForm(session->getParticipationPoints()));

    w.writeStartElement(QStringLiteral("TITLE"));
    // Has to come before the text elements below: attributes can be added just while the start tag
    // is still open.
    attribute(&w, QStringLiteral("NAME"), session->getSessionName());
    w.writeTextElement(QStringLiteral("SESSION"), ReportXml::clean(courseName));
    w.writeTextElement(QStringLiteral("sdate"), ReportXml::stamp(now));
    WriteHdrTag(&w, studentLabels);
    // Read in Qt's text form and written in the C locale, so that the AM or PM does not change
    // with the user's language: "13:05:00" becomes "01:05 PM".
    const QTime time = QTime::fromString(session->getSessionTime(), Qt::TextDate);
    w.writeTextElement(QStringLiteral("DATE"), ReportXml::sessionDate(session) + QLatin1Char(' ')
                                                   + QLocale::c().toString(time, QStringLiteral("hh:mm AP")));
    w.writeTextElement(QStringLiteral("SESSIONID"), QStringLiteral("sessionIndex-%1").arg(sessionIndex));
    w.writeEndElement(); // TITLE

    foreachQuestion(&w, questions);
    w.writeStartElement(QStringLiteral("STUDENTS"));
    foreachS(&w, questions);
    w.writeEndElement(); // STUDENTS
    // Also closes SESSION and ROOT, which are still open here.
    w.writeEndDocument();

    QString failure;
    if (!ReportXml::save(filePath, bytes, &failure)) {
        m_failures << failure;
        return -1;
    }
    return 0;
}

// Writes the statistics of the questions that are not deleted. Problems with a picture end up in
// m_notices and do not make the report fail.
void DLSessionSummary::foreachQuestion(QXmlStreamWriter *w, const ReportQuestions &questions)
{
    clsSession *session = questions.session();
    w->writeStartElement(QStringLiteral("QUESTIONS"));
    int n = 0;
    for (const ReportQuestions::Question &q : questions.questions()) {
        // A deleted question earns nothing and is out of the points possible.
        if (q.deleted)
            continue;
        // Skipped questions take no number. foreachSqr counts the same way, so "q3" there is "q3"
        // here; a change to one count needs the same change in the other.
        ++n;
        // The question's own points possible: correct-answer points and the
        // extra points its responses can earn.
        const double possible = QLocale::c().toDouble(q.text(clsSession::question_pointsPossible));

        // Average points of the voters who gave an answer.
        const QMap<QString, QMap<QString, double>> responses = session->getResponses(q.idx);
        // Adds up what the recorded votes earned and counts those that are not blank. Votes A, B
        // and A, with A worth 2 and B worth 0, give 4 / 3, about 1.33; a fourth vote that is blank
        // and has no entry in responses leaves that unchanged.
        double sum = 0;
        int count = 0;
        for (auto it = q.votes.cbegin(); it != q.votes.cend(); ++it) {
            const QString lower = it.value().toLower();
            if (!lower.trimmed().isEmpty())
                ++count;
            // The lower-case form is tried first, then the vote as it was recorded; a vote found
            // under neither adds nothing.
            auto found = responses.constFind(lower);
            if (found == responses.cend())
                found = responses.constFind(it.value());
            if (found != responses.cend())
                sum += found->value(clsSession::responses_Points, 0);
        }
        // With no counted vote the sum is taken as it is, which avoids dividing by zero.
        const double average = count > 0 ? sum / count : sum;
        const double classAverage = QLocale::c().toDouble(q.text(clsSession::question_average));
        // The fraction of the points possible, the cached value of the
        // sheet's own B9/B8 formula.
        const double percent = possible > 0 ? classAverage / possible : 0;

        const QString image = q.text(clsSession::question_desktopImage);
        if (image.isEmpty())
            m_notices << tr("%1, question %2: the record gives the question no number; its picture is left out")
                             .arg(session->getSessionDisplayName())
                             .arg(n);
        // A question without a screenshot has none; anything else under the
        // picture's name (a link, a pipe, a folder, or a linked picture
        // folder) is left out with a notice rather than failing the workbook.
        const QFileInfo picture(image);
        QString file;
        // exists() follows links and is false for one whose target is gone, so isSymLink() is
        // asked as well; such a link then gets a notice instead of passing for a missing
        // screenshot.
        if (!image.isEmpty() && (picture.exists() || picture.isSymLink())) {
            file = picture.fileName().trimmed();
            if (!myexcelreport::isCoursePicture(image, file)) {
                m_notices << tr("%1, question %2: %3 is not a picture file of the course's Images folder; it is "
                                "left out")
                                 .arg(session->getSessionDisplayName())
                                 .arg(n)
                                 .arg(picture.fileName());
                // Empties just the file attribute; desktopImage below still carries the recorded
                // path.
                file.clear();
            }
        }

        w->writeEmptyElement(QStringLiteral("question"));
        w->writeAttribute(QStringLiteral("possiblePoints"), ReportXml::plainForm(possible));
        w->writeAttribute(QStringLiteral("pp"), ReportXml::plainForm(possible));
        attribute(w, QStringLiteral("file"), file);
        attribute(w, QStringLiteral("CorrectAnswer"), q.correct);
        attribute(w, QStringLiteral("NoResponses"), q.text(clsSession::question_notResponded, QStringLiteral("0")));
        attribute(w, QStringLiteral("IncorrectResponses"), q.text(clsSession::question_inCorrectResponseCount));
        attribute(w, QStringLiteral("Responses"), q.text(clsSession::question_responseCount));
        attribute(w, QStringLiteral("CorrectResponses"), q.text(clsSession::question_correctResponseCount));
        w->writeAttribute(QStringLiteral("AveragePoints"), ReportXml::plainForm(average));
        w->writeAttribute(QStringLiteral("AveragePercent"), ReportXml::plainForm(percent));
        w->writeAttribute(QStringLiteral("id"), QStringLiteral("q%1").arg(n));
        attribute(w, QStringLiteral("desktopImage"), image);
        attribute(w, QStringLiteral("name"), q.text(clsSession::question_Name));
    }
    w->writeEndElement();
}

// Writes a row for every remote that voted anywhere in the course, so one that missed this session
// still has its row. The lectures pointer is used unchecked, which holds because
// generateSessionSummaryReport has already returned if it is null.
void DLSessionSummary::foreachS(QXmlStreamWriter *w, const ReportQuestions &questions)
{
    const clsLectures *lectures = m_course->lectures();
    clsSession *session = questions.session();
    const ReportCourse::RemoteFigures all = m_course->figures(QString());
    // These course figures do not depend on the remote, so they are turned into text once and
    // reused in every row.
    const QString possibleTotal = ReportXml::plainForm(lectures->getPointsPossible_forCourse());
    const QString performanceTotal = ReportXml::plainForm(lectures->getPerformanceTotal_forCourse());
    const QString participationTotal = ReportXml::plainForm(lectures->getParticipationTotal_forCourse());
    const QString performancePercentage = ReportXml::plainForm(lectures->getPerformanceToalPercentage_forCourse());
    const QString participationPercentage = ReportXml::plainForm(lectures->getParticipationTotalPercentage_forCourse());
    const QString coursePercentage = ReportXml::plainForm(lectures->getCourseTotalPercentage_forCourse());
    const QString averagePoints = ReportXml::plainForm(lectures->getAveragePoints_forCourse());
    const QString averagePerformance = ReportXml::plainForm(lectures->getAveragePerformanceTotal_forCourse());
    const QString averageParticipation = ReportXml::plainForm(lectures->getAverageParticipationTotal_forCourse());

    const QHash<QString, QString> loans = session->getLoanClicker();
    int k = 0;
    for (const QString &remote : lectures->uniqueLectureClickerIDList) {
        ++k;
        const QString bare = QString(remote).remove(QLatin1Char('#'));
        QString key = bare, first = bare, last = bare;
        // A remote lent in this session is its borrower's row here.
        const QString borrower = loans.value(SessionRecord::remoteKey(remote)).trimmed().toLower();
        const auto registered = m_course->clickerIDMap.constFind(bare);
        // The borrower goes before the registered owner. If 1A2B3C belongs to s100 but is lent to
        // "S200 " in this session, the key is "s200" and the name is looked up for s200, while
        // RemoteId remains 1A2B3C. With neither borrower nor owner the bare remote ID is the key.
        if (!borrower.isEmpty())
            key = borrower;
        else if (registered != m_course->clickerIDMap.cend())
            key = registered.value().trimmed();
        const auto card = m_course->studentInfo.constFind(key.trimmed());
        // Without a card both name parts stay the bare remote ID.
        if (card != m_course->studentInfo.cend()) {
            first = card->getName();
            last = card->getSurname();
        }
        const ReportCourse::RemoteFigures own = m_course->figures(remote);

        w->writeStartElement(QStringLiteral("student"));
        w->writeAttribute(QStringLiteral("idx"), QString::number(k));
        w->writeAttribute(QStringLiteral("n"), QStringLiteral("look up name"));
        w->writeAttribute(QStringLiteral("rid"), QString());
        attribute(w, QStringLiteral("sid"), key);
        attribute(w, QStringLiteral("StudentId"), key.trimmed());
        attribute(w, QStringLiteral("name"), last.trimmed() + QStringLiteral(", ") + first.trimmed());
        attribute(w, QStringLiteral("RemoteId"), bare.trimmed());
        w->writeAttribute(QStringLiteral("Total"), ReportXml::plainForm(all.courseTotal));
        w->writeAttribute(QStringLiteral("Perform"), ReportXml::plainForm(all.performanceTotal));
        // The one figure in this row asked of the session itself; the others come from the course
        // or are constant.
        w->writeAttribute(QStringLiteral("Partic"), ReportXml::plainForm(session->getParticipant_PartPoints(remote)));
        w->writeAttribute(QStringLiteral("scorepercent"), ReportXml::plainForm(999.99));
        w->writeAttribute(QStringLiteral("studentperf"), ReportXml::plainForm(own.performanceTotal));
        w->writeAttribute(QStringLiteral("studentperfpercent"), ReportXml::plainForm(own.courseAverageTotal));
        w->writeAttribute(QStringLiteral("PossiblePointsTotal"), possibleTotal);
        w->writeAttribute(QStringLiteral("PossiblePointsPerformance"), ReportXml::plainForm(own.performanceTotal));
        w->writeAttribute(QStringLiteral("PossiblePointsParticipation"), ReportXml::plainForm(own.participationTotal));
        w->writeAttribute(QStringLiteral("StudentPointsPerformance"), performanceTotal);
        w->writeAttribute(QStringLiteral("partipationtotal"), participationTotal);
        w->writeAttribute(QStringLiteral("StudentPointsTotalPercentage"), ReportXml::plainForm(own.courseTotal));
        w->writeAttribute(QStringLiteral("StudentPointsPerformancePercentage"), performancePercentage);
        w->writeAttribute(QStringLiteral("StudentPointsParticipation"), participationPercentage);
        w->writeAttribute(QStringLiteral("ClassAveragePointsTotal"), coursePercentage);
        w->writeAttribute(QStringLiteral("ClassAveragePointsTotalPercentage"), averagePoints);
        w->writeAttribute(QStringLiteral("ClassAveragePointsPerformance"), averagePerformance);
        w->writeAttribute(QStringLiteral("ClassAveragePerformancePercentage"), averageParticipation);
        // Gets the key chosen above, so a lent remote is judged by its borrower's registration,
        // and the remote as listed for finding the votes.
        foreachSqr(w, questions, key, remote);
        w->writeEndElement();
    }
}

// Writes the row's answers, one q per question that is not deleted. studentKey decides how a blank
// answer is shown; the votes themselves are found through remote.
void DLSessionSummary::foreachSqr(QXmlStreamWriter *w, const ReportQuestions &questions,
                                  const QString &studentKey, const QString &remote)
{
    // Asks whether the key has an entry in studentClickerIDList, not whether this particular
    // remote is listed there.
    const bool registered = m_course->studentClickerIDList.contains(studentKey);
    const QString noResponse = QStringLiteral("(NR)");
    w->writeStartElement(QStringLiteral("qr"));
    int n = 0;
    for (const ReportQuestions::Question &q : questions.questions()) {
        if (q.deleted)
            continue;
        ++n;
        // The row's own remote only: another remote's answers are not this one's.
        const ReportQuestions::Answer answer = ReportQuestions::answerOf(q, remote, QStringList());
        // Stays "(NR)" when no answer was found. A blank answer is written blank for a student in
        // the list and as "(NR)" for an unlisted key.
        QString response = noResponse;
        if (!answer.remote.isEmpty()) {
            // A roster student's blank answer stays blank; an unregistered
            // remote's reads as no response.
            if (registered || !answer.text.trimmed().isEmpty())
                response = answer.text;
        }
        const double score = ReportQuestions::scoreOf(q, answer.remote);
        // Three states: "-1" when the question has no correct answer set, otherwise "1" or "0". A
        // missing answer reaches isCorrect as the text "(NR)".
        QString icr = QStringLiteral("-1");
        if (!q.correct.isEmpty())
            icr = questions.isCorrect(q, response) ? QStringLiteral("1") : QStringLiteral("0");

        w->writeEmptyElement(QStringLiteral("q"));
        w->writeAttribute(QStringLiteral("id"), QStringLiteral("q%1").arg(n));
        // NaN marks a missing score and is written as "(NR)", which keeps it apart from an earned
        // zero.
        w->writeAttribute(QStringLiteral("score"), std::isnan(score) ? noResponse : ReportXml::scoreForm(score));
        attribute(w, QStringLiteral("vote"), response);
        attribute(w, QStringLiteral("Response"), response);
        w->writeAttribute(QStringLiteral("icr"), icr);
    }
    w->writeEndElement();
}
