/*
 * Builds the score tables of a course in three forms: the plain export, the file for a learning
 * management system (LMS) and the upload. loadLectures supplies the course; each feed call then
 * stores its choices through setOptions, writes the header and adds one row per student with
 * appendScores. The header and score builders walk the same m_selected and kinds(), so score
 * columns come out in the same order in both. Tables are maps keyed by row number, with the header
 * at 0.
 */
#include "reports/dlexportdata.h"

#include "records/clslectures.h"
#include "records/clssession.h"
#include "registration/remoteidfilehandler.h"
#include "reports/dlpointsdata.h"
#include "reports/reportxml.h"

#include <algorithm>

namespace {
// These values are compared with the course's lmsType. General has no case of its own in the
// switches below and takes their default, as does any unknown number.
enum Lms { General = 1, Angel, Blackboard, Canvas, D2L, Moodle, Sakai };

const QString kTotal = QStringLiteral("Total");
const QString kPerformance = QStringLiteral("Performance");
const QString kParticipation = QStringLiteral("Participation");

// The position of a kind's points possible in a session's data.
int dataPosition(const QString &kind)
{
    // Follows the order set in getSessionData, where position 1 is the session's name and
    // therefore no points value.
    return kind == kTotal ? 0 : kind == kPerformance ? 2 : 3;
}
} // namespace

// What a cell shows when a student did not vote. The ones without a value give a blank cell; the
// Canvas text is two quote characters, which the plain CSV style leaves alone as an empty quoted
// field.
const QString DLExportData::pointOnUIForNoVote = QStringLiteral("NV");
const QString DLExportData::pointOnUIForNoVote_ANGEL = QStringLiteral("0");
const QString DLExportData::pointOnUIForNoVote_Blackboard;
const QString DLExportData::pointOnUIForNoVote_Canvas = QStringLiteral("\"\"");
const QString DLExportData::pointOnUIForNoVote_D2L;
const QString DLExportData::pointOnUIForNoVote_Moodle;
const QString DLExportData::pointOnUIForNoVote_Sakai;

DLExportData::DLExportData(QObject *parent)
    : QObject(parent)
    , m_points(new DLPointsData(this))
{
}

void DLExportData::loadLectures(const ExportCourse &course)
{
    m_course = course;
    m_points->setMemberVariables(m_course.lectures, m_course.registrations);
}

int DLExportData::getNumOfSessions() const
{
    return m_course.lectures ? m_course.lectures->sessionList.size() : 0;
}

// Needs loaded lectures and an index from 0 to getNumOfSessions() - 1; nothing is checked here.
// The loops over m_selected can rely on that, because setOptions drops other keys.
clsSession *DLExportData::getSession(int index) const
{
    return m_course.lectures->sessionList.at(index);
}

// Lists unreadable records too, with a text in place of the date. The row key is the session's
// position in the list, the same key that setOptions expects in a selection.
bool DLExportData::getAllSessions(Table &sessions) const
{
    sessions.clear();
    for (int i = 0; i < getNumOfSessions(); ++i) {
        const clsSession *s = getSession(i);
        sessions.insert(i, {s->getSessionName(), s->isLoaded() ? ReportXml::sessionDate(s) : unreadableText(),
                            DLPointsData::format(s->getPointsPossible()),
                            DLPointsData::format(s->getSessionAverage())});
    }
    return true;
}

void DLExportData::getSessionData(const clsSession *session, QStringList &data) const
{
    data = QStringList{DLPointsData::format(session->getPointsPossible()), session->getSessionName(),
                       DLPointsData::format(session->getPerformancePoints()),
                       DLPointsData::format(session->getParticipationPoints())};
}

void DLExportData::setOptions(const Table &selection, bool lastName, bool firstName,
                              bool studentId, bool remoteId, int sessionMode, int pointsMode)
{
    // An unreadable record is no session: no column, no grade, no upload.
    m_selected.clear();
    // Only the keys matter later on. With five sessions, key 4 is kept if its record is loaded,
    // while key 5 is dropped before getSession could be called with it.
    for (auto it = selection.cbegin(); it != selection.cend(); ++it) {
        if (it.key() >= 0 && it.key() < getNumOfSessions() && getSession(it.key())->isLoaded())
            m_selected.insert(it.key(), it.value());
    }
    m_flags[0] = lastName;
    m_flags[1] = firstName;
    m_flags[2] = studentId;
    m_flags[3] = remoteId;
    // The builders expect 0 for columns per session or 1 for one sum over all selected sessions.
    m_sessionMode = sessionMode;
    m_pointsMode = pointsMode;
}

// The order of this list is the order of the columns. Mode 3 gives two columns per session, and an
// unknown mode gives none, in the header and in the rows alike.
QStringList DLExportData::kinds() const
{
    switch (m_pointsMode) {
    case 0: return {kTotal};
    case 1: return {kPerformance};
    case 2: return {kParticipation};
    case 3: return {kPerformance, kParticipation};
    default: return {};
    }
}

QStringList DLExportData::identityHeader() const
{
    static const QStringList labels{QStringLiteral("Last Name"), QStringLiteral("First Name"),
                                    QStringLiteral("Student ID"), QStringLiteral("Remote ID")};
    QStringList header;
    // The flags were stored by setOptions in the order of the labels, so one index serves both.
    for (int i = 0; i < 4; ++i)
        if (m_flags[i])
            header << labels.at(i);
    return header;
}

bool DLExportData::feedOutputData(Table &rows, const Table &selection, bool lastName,
                                  bool firstName, bool studentId, bool remoteId, int sessionMode,
                                  int pointsMode)
{
    setOptions(selection, lastName, firstName, studentId, remoteId, sessionMode, pointsMode);
    feedHeader(rows);
    feedRows(rows, getPointOnUIForNoVoteLmsSpecific(m_course.lmsType));
    return true;
}

void DLExportData::feedHeader(Table &rows) const
{
    QStringList header = identityHeader();
    if (m_sessionMode == 1) {
        for (const QString &kind : kinds())
            header << QStringLiteral("Aggregate ") + kind;
    } else {
        // In points mode 3, a session named Week 1 gives the columns Week 1 Performance and Week 1
        // Participation.
        for (auto it = m_selected.cbegin(); it != m_selected.cend(); ++it)
            for (const QString &kind : kinds())
                header << getSession(it.key())->getSessionName() + QLatin1Char(' ') + kind;
    }
    if (!header.isEmpty())
        rows.insert(0, header);
}

// Adds one person's scores to a row that already holds the identity cells. Each selected session
// is looked up once; the lookup returns the texts for that session and adds to the two running
// sums, which only the aggregate mode uses. Students are found by name and ID, unregistered
// remotes by the remote ID alone.
void DLExportData::appendScores(QStringList &row, const QString &name, const QString &studentId,
                                const QString &remoteId, const QString &noVote) const
{
    double performanceSum = 0, participationSum = 0;
    bool voted = false;
    for (auto it = m_selected.cbegin(); it != m_selected.cend(); ++it) {
        QString performance, participation;
        QString total = m_points->getStudentSessionPoints(name, studentId, remoteId, QString(), it.key(),
                                                          performanceSum, participationSum,
                                                          performance, participation);
        // Tested before the loop below replaces the absence text, since afterwards a missed
        // session could no longer be told from a score.
        if (total != DLPointsData::absenceText)
            voted = true;
        for (QString *text : {&total, &performance, &participation})
            if (*text == DLPointsData::absenceText)
                *text = noVote;
        if (m_sessionMode == 0) {
            for (const QString &kind : kinds())
                row << (kind == kTotal ? total : kind == kPerformance ? performance : participation);
        }
    }
    if (m_sessionMode == 1) {
        for (const QString &kind : kinds()) {
            const double value = kind == kTotal ? performanceSum + participationSum
                                 : kind == kPerformance ? performanceSum : participationSum;
            // Somebody absent from every selected session gets the no-vote text. One vote that
            // earned nothing is enough to show a zero instead.
            row << (voted ? DLPointsData::format(value) : noVote);
        }
    }
}

// A registered remote comes before a loaned one. If the student has neither, the cell is empty.
QString DLExportData::remoteCell(const QString &studentKey) const
{
    QStringList registered;
    if (m_course.registrations && m_course.registrations->checkStudentAlreadyHasRemote(studentKey, registered)
        && !registered.isEmpty())
        return registered.first();
    return m_course.loans.value(studentKey).value(0);
}

// Sorts its own copy, so the course keeps its roster order. The sort is stable: students who
// compare equal stay in the order of the roster.
static QList<LMSEntry> sortedRoster(QList<LMSEntry> roster)
{
    std::stable_sort(roster.begin(), roster.end(), LMSEntry::sortBySurname);
    return roster;
}

void DLExportData::feedRows(Table &rows, const QString &noVote) const
{
    // Row 0 belongs to the header, and data starts at 1 even when the header was empty and not
    // written.
    int key = 1;
    QStringList remotes = m_course.unregisteredRemotes;
    std::sort(remotes.begin(), remotes.end());
    for (const QString &remote : qAsConst(remotes)) {
        // An unregistered remote has no name or student ID, so its own ID fills all four identity
        // cells.
        QStringList row{remote, remote, remote, remote};
        appendScores(row, QString(), QString(), remote, noVote);
        rows.insert(key++, row);
    }
    for (const LMSEntry &entry : sortedRoster(m_course.roster)) {
        // Lookups for remotes and scores use the lower-case ID, while the cell shows it as the
        // roster has it.
        const QString studentKey = entry.nickname.toLower();
        QStringList row{entry.surname, entry.name, entry.nickname, remoteCell(studentKey)};
        appendScores(row, entry.surname + QStringLiteral(", ") + entry.name, studentKey, QString(), noVote);
        rows.insert(key++, row);
    }
}

bool DLExportData::feedOutputDataForLMSExport(Table &rows, Table &sessionDetails,
                                              const Table &selection, bool lastName,
                                              bool firstName, bool studentId, bool remoteId,
                                              int sessionMode, int pointsMode)
{
    setOptions(selection, lastName, firstName, studentId, remoteId, sessionMode, pointsMode);
    const unsigned int type = m_course.lmsType;
    // The header has to come before the rows, which take their first row number from the size of
    // the table.
    feedHeaderForLMSExport(type, rows, sessionDetails);
    feedRowsForLMSExport(type, rows);
    return true;
}

// Fills the header and, for Canvas, a second row with the points possible. It also fills
// sessionDetails, keyed by session position, for every selected session in both session modes.
void DLExportData::feedHeaderForLMSExport(unsigned int type, Table &rows, Table &sessionDetails) const
{
    QStringList header = getLmsSpecificHeader(type);
    // Five cells, one for each identity column in the Canvas header, so that the points line up
    // under their score columns. The row is built for every type but inserted only for Canvas.
    QStringList pointsRow{QStringLiteral("\tPoints Possible"), pointOnUIForNoVote_Canvas,
                          pointOnUIForNoVote_Canvas, pointOnUIForNoVote_Canvas,
                          pointOnUIForNoVote_Canvas};
    if (m_sessionMode == 0) {
        for (auto it = m_selected.cbegin(); it != m_selected.cend(); ++it) {
            const clsSession *s = getSession(it.key());
            QStringList data;
            getSessionData(s, data);
            sessionDetails.insert(it.key(), data);
            for (const QString &kind : kinds()) {
                const QString points = data.at(dataPosition(kind));
                header << s->getSessionName() + QLatin1Char(' ') + kind + getLmsSpecificHeaderPostFix(type, points);
                pointsRow << points;
            }
        }
    } else {
        // Indexed by the positions of getSessionData; slot 1, the name, stays unused. The sums add
        // up the formatted texts, so sessions showing 10 and 5 points possible make 15.
        double sums[4] = {0, 0, 0, 0};
        for (auto it = m_selected.cbegin(); it != m_selected.cend(); ++it) {
            QStringList data;
            getSessionData(getSession(it.key()), data);
            sessionDetails.insert(it.key(), data);
            for (int position : {0, 2, 3})
                sums[position] += data.at(position).toDouble();
        }
        for (const QString &kind : kinds()) {
            const QString points = DLPointsData::format(sums[dataPosition(kind)]);
            header << QStringLiteral("Aggregate ") + kind + getLmsSpecificHeaderPostFix(type, points);
            pointsRow << points;
        }
    }
    // Happens for a type without identity columns when no score column was chosen either. The
    // student rows then start at 0.
    if (header.isEmpty())
        return;
    header << getLmsSpecificEndOfLineHeaderIndicator(type);
    rows.insert(0, header);
    if (type == Canvas) {
        // These two cells stand under the trailing columns Current Score and Final Score.
        pointsRow << QStringLiteral("(read only)") << QStringLiteral("(read only)");
        rows.insert(1, pointsRow);
    }
}

void DLExportData::feedRowsForLMSExport(unsigned int type, Table &rows) const
{
    // The table must come in empty. After the header this is 1, or 2 for Canvas with its points
    // row; a fixed start at 1 would overwrite that row.
    int key = rows.size();
    const QString noVote = getPointOnUIForNoVoteLmsSpecific(type);
    const QString end = getLmsSpecificEndOfLineIndicator(type);
    for (const LMSEntry &entry : sortedRoster(m_course.roster)) {
        QStringList row = getLmsSpecificNameSequence(type, entry.name, entry.surname, entry.nickname,
                                                     entry.extra.trimmed());
        appendScores(row, entry.surname + QStringLiteral(", ") + entry.name, entry.nickname.toLower(),
                     QString(), noVote);
        // Only D2L has an end mark. For the others no cell is added, because an empty one would be
        // a column without a header.
        if (!end.trimmed().isEmpty())
            row << end;
        rows.insert(key++, row);
    }
}

bool DLExportData::feedUploadScores(Table &rows, Table &sessionDetails, const Table &selection,
                                    bool lastName, bool firstName, bool studentId, bool remoteId,
                                    int sessionMode, int pointsMode)
{
    setOptions(selection, lastName, firstName, studentId, remoteId, sessionMode, pointsMode);
    feedUploadScoresHeader(rows, sessionDetails);
    // The upload uses the general no-vote text whatever the course's LMS type is.
    feedRows(rows, pointOnUIForNoVote);
    return true;
}

void DLExportData::feedUploadScoresHeader(Table &rows, Table &sessionDetails) const
{
    QStringList header = identityHeader();
    for (auto it = m_selected.cbegin(); it != m_selected.cend(); ++it) {
        QStringList data;
        getSessionData(getSession(it.key()), data);
        sessionDetails.insert(it.key(), data);
        if (m_sessionMode == 0)
            for (const QString &kind : kinds())
                header << QString::number(it.key()) + QLatin1Char('_') + kind;
    }
    if (m_sessionMode == 1)
        for (const QString &kind : kinds())
            header << QStringLiteral("Aggregate_") + kind;
    if (!header.isEmpty())
        rows.insert(0, header);
}

QString DLExportData::getPointOnUIForNoVoteLmsSpecific(unsigned int type)
{
    switch (type) {
    case Angel: return pointOnUIForNoVote_ANGEL;
    case Blackboard: return pointOnUIForNoVote_Blackboard;
    case Canvas: return pointOnUIForNoVote_Canvas;
    case D2L: return pointOnUIForNoVote_D2L;
    case Moodle: return pointOnUIForNoVote_Moodle;
    case Sakai: return pointOnUIForNoVote_Sakai;
    default: return pointOnUIForNoVote;
    }
}

QString DLExportData::unreadableText()
{
    return tr("Unreadable record");
}

// The number and order of these columns must match getLmsSpecificNameSequence, or the scores shift
// against their headers. Canvas, for example, has five in both.
QStringList DLExportData::getLmsSpecificHeader(unsigned int type)
{
    switch (type) {
    case Angel: return {QStringLiteral("Name"), QStringLiteral("User ID")};
    case Blackboard:
    case Moodle: return {QStringLiteral("Last Name"), QStringLiteral("First Name"), QStringLiteral("Username")};
    case Canvas:
        return {QStringLiteral("Student"), QStringLiteral("ID"), QStringLiteral("SIS User ID"),
                QStringLiteral("SIS Login ID"), QStringLiteral("Section")};
    case D2L: return {QStringLiteral("Username")};
    case Sakai: return {QStringLiteral("Student ID"), QStringLiteral("Student Name")};
    default: return {};
    }
}

QString DLExportData::getLmsSpecificHeaderPostFix(unsigned int type, const QString &points)
{
    switch (type) {
    case D2L: return QStringLiteral(" Points Grade");
    // With 10 points possible, a column Quiz Total becomes Quiz Total [10]. The D2L ending above
    // does not use the points.
    case Sakai: return QStringLiteral(" [%1]").arg(points);
    default: return QString();
    }
}

QStringList DLExportData::getLmsSpecificEndOfLineHeaderIndicator(unsigned int type)
{
    // Canvas's two trailing columns are two cells, so the writer never
    // quotes them into one.
    switch (type) {
    case Canvas: return {QStringLiteral("Current Score"), QStringLiteral("Final Score")};
    case D2L: return {QStringLiteral("End-of-Line Indicator")};
    default: return {};
    }
}

QString DLExportData::getLmsSpecificEndOfLineIndicator(unsigned int type)
{
    // Each D2L row closes with this mark, under the End-of-Line Indicator column.
    return type == D2L ? QStringLiteral("#") : QString();
}

QStringList DLExportData::getLmsSpecificNameSequence(unsigned int type, const QString &name,
                                                     const QString &surname,
                                                     const QString &nickname, const QString &extra)
{
    // The "surname, first name" cell is quoted by the CSV writer, which also
    // doubles a quote inside it.
    const QString full = surname + QStringLiteral(", ") + name;
    switch (type) {
    case Angel: return {full, nickname};
    // The roster's extra field fills the ID column, SIS User ID stays blank, the nickname is the
    // SIS Login ID and the section is a fixed text.
    case Canvas: return {full, extra, QString(), nickname, QStringLiteral("My Course")};
    // The number sign ends a D2L row, so it is taken out of the user name: ab#12 is written as
    // ab12.
    case D2L: return {QString(nickname).remove(QLatin1Char('#'))};
    case Sakai: return {nickname, full};
    // Serves Blackboard and Moodle, whose headers ask for last name, first name and user name in
    // this order.
    default: return {surname, name, nickname};
    }
}
