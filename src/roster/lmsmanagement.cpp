/*
 * Maps LMS type codes to their texts and turns a course's roster export into student rows. A read
 * goes from the type's file name to a path, then through RosterFile and the type's parser, and
 * each field list becomes an LMSEntry, either in one manager's own list or in the static shared
 * list. The two lists are filled independently, so a change of the file reaches neither until it
 * is read again. Deletion works on the file's bytes instead and refreshes neither list.
 */
#include "roster/lmsmanagement.h"

#include "foundation/iuserprompt.h"
#include "foundation/savefile.h"
#include "foundation/workingfolder.h"
#include "platform/filesystem.h"
#include "roster/rosterangel.h"
#include "roster/rosterblackboard.h"
#include "roster/rostercanvas.h"
#include "roster/rosterdesire2learn.h"
#include "roster/rosterfile.h"
#include "roster/rostergeneral.h"
#include "roster/rostermoodle.h"
#include "roster/rostersakai.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <memory>

// The position is the code minus 1, so this table, the two below and the switch in createParser
// have to agree: "BB80" at index 2 belongs to code 3. An entry put in the middle would shift the
// codes of those after it.
const QString LMSManagement::LMSQString[LMSManagement::kTypeCount] = {
    QStringLiteral("General"), QStringLiteral("ANGEL"), QStringLiteral("BB80"),
    QStringLiteral("CANVAS"),  QStringLiteral("D2L"),   QStringLiteral("Moodle"),
    QStringLiteral("SAKAI"),   QString(),               QString()};

const QString LMSManagement::LMSLongQString[LMSManagement::kTypeCount] = {
    QStringLiteral("General"), QStringLiteral("ANGEL"),        QStringLiteral("Blackboard Learn"),
    QStringLiteral("Canvas"),  QStringLiteral("Desire2Learn"), QStringLiteral("Moodle"),
    QStringLiteral("Sakai"),   QString(),                      QString()};

const QString LMSManagement::LMSFilename[LMSManagement::kTypeCount] = {
    QStringLiteral("roster.txt"),        QStringLiteral("gradebook.csv"),
    QStringLiteral("gb_export.csv"),     QStringLiteral("roster_canvas.csv"),
    QStringLiteral("gradesexport.csv"),  QStringLiteral("MoodleRoster.txt"),
    QStringLiteral("sakaigradebook.csv"), QString(), QString()};

const QString LMSManagement::LMSBBExportFileDelimiter = QStringLiteral(",");
const QString LMSManagement::LMSCanvasExportFileDelimiter = QStringLiteral(",");
const QString LMSManagement::LMSD2LExportFileDelimiter = QStringLiteral(",");
const QString LMSManagement::LMSMoodleExportFileDelimiter = QStringLiteral("\t");
const QString LMSManagement::LMSSakaiExportFileDelimiter = QStringLiteral(",");

const QString LMSManagement::LMSWizardXmlFileName = QStringLiteral("./Resources/LMS_Wizard.xml");

namespace {
// The code is unsigned, so 0 has to be turned away before the subtraction, which would wrap round
// to a huge index. Code 9 gives index 8, the last slot; code 10 gives null, which the callers turn
// into an empty text.
const QString *slot(const QString *table, LMSManagement::LMSType code)
{
    if (code < 1 || code > LMSManagement::kTypeCount)
        return nullptr;
    return &table[code - 1];
}
}

QString LMSManagement::convertToQString(LMSType const &code)
{
    const QString *s = slot(LMSQString, code);
    return s ? *s : QString();
}

QString LMSManagement::convertToLongQString(LMSType const &code)
{
    const QString *s = slot(LMSLongQString, code);
    return s ? *s : QString();
}

QString LMSManagement::getFileName(LMSType code)
{
    const QString *s = slot(LMSFilename, code);
    return s ? *s : QString();
}

LMSManagement::LMSType LMSManagement::computeType(QString const &key)
{
    // The empty reserved slots take part in the search on purpose: an empty
    // stored key reads back as 8, not as Blackboard.
    for (int i = 0; i < kTypeCount; ++i) {
        if (LMSQString[i] == key)
            return LMSType(i + 1);
    }
    // Keys that differ only in letter case end here too: "CANVAS" gives 4, but "canvas" gives 3.
    return 3;
}

// ---- Roster manager ----------------------------------------------------

bool LMSManagement::available = true;
LMSManagement *LMSManagement::currentPointer = nullptr;
QList<LMSEntry> LMSManagement::loanClickerStudentsList;
QStringList LMSManagement::loanClickerSkippedLines;

namespace {
// Needs at least three fields, since at() must not be given an index past the end. The surname
// comes first in the field list: "Doe", "Jane", "jd1" gives surname Doe, name Jane and nickname
// jd1.
LMSEntry rowOf(const QStringList &fields, bool withExtra)
{
    LMSEntry row;
    row.surname = fields.at(0).trimmed();
    row.name = fields.at(1).trimmed();
    row.nickname = fields.at(2).trimmed();
    if (withExtra && fields.size() >= 4)
        row.extra = fields.at(3).trimmed();
    return row;
}

void logSkipped(const QString &path, const QStringList &skipped)
{
    // Path and reason go into one arg() call, so a "%2" that happens to stand in the path is not
    // taken for a place marker.
    for (const QString &s : skipped)
        qWarning().noquote() << QStringLiteral("Roster %1, %2: no student read").arg(path, s);
}
}

LMSManagement::LMSManagement(LMSType type)
    : m_type(type)
{
}

LMSManagement::~LMSManagement()
{
    delete m_parser;
    // Deleting the manager is what lets factory() hand out the next one; as long as a manager from
    // factory() is kept, further calls get null.
    available = true;
    if (currentPointer == this)
        currentPointer = nullptr;
}

// The place is taken before the file is read, and the manager is returned whatever the read
// yields. Null therefore means that another manager holds the place, not that the roster was
// empty.
LMSManagement *LMSManagement::factory(LMSType type, QString const &courseFolder)
{
    if (!available)
        return nullptr;
    available = false;
    auto *manager = new LMSManagement(type);
    currentPointer = manager;
    manager->m_parser = createParser(type);
    manager->parseFile(courseFolder);
    return manager;
}

LMSManagement *LMSManagement::getCurrentPointer()
{
    return currentPointer;
}

void LMSManagement::parseFile(QString const &courseFolder)
{
    // factory() has already set the parser; a manager built directly gets its parser on the first
    // call.
    if (!m_parser)
        m_parser = createParser(m_type);
    const QString path = rosterFilePath(m_type, courseFolder);
    // Only the skipped lines start afresh. Rows from an earlier call stay in m_students, and the
    // new ones go behind them.
    m_skipped.clear();
    RosterFile::parse(RosterFile::readLines(path), m_parser,
                      [this](const QStringList &fields) { m_students << rowOf(fields, false); },
                      &m_skipped);
    logSkipped(path, m_skipped);
}

// The caller owns the parser: a manager deletes its own in the destructor, and the refill of the
// shared list holds its parser in a unique_ptr.
IRoster *LMSManagement::createParser(LMSType type)
{
    switch (type) {
    case 2: return new RosterAngel;
    case 3: return new RosterBlackBoard;
    case 4: return new RosterCanvas;
    case 5: return new RosterDesire2Learn;
    case 6: return new RosterMoodle;
    case 7: return new RosterSakai;
    default: return new RosterGeneral;
    }
}

QString LMSManagement::rosterFilePath(LMSType type, QString const &courseFolder)
{
    // Codes without a file name, such as 8, give the course folder with a trailing slash, so the
    // result names no file.
    return courseFolder + QLatin1Char('/') + getFileName(type);
}

bool LMSManagement::isInfoNeeded(LMSType type, QString const &courseFolder)
{
    const QString path = rosterFilePath(type, courseFolder);
    // Missing for the moment another program's replace takes on some file
    // systems (a FUSE mount hides the file it replaces): not taken for gone.
    return !QFileInfo::exists(path) && !FileSystem::isBack(path);
}

QString LMSManagement::getInfoQString(LMSType type, QString const &courseFolder)
{
    Q_UNUSED(courseFolder)
    return QObject::tr("The roster <b>%1</b> was not found. Your course roster will not appear in the "
                       "Gradebook until the roster file is saved in your Course folder.")
        .arg(getFileName(type));
}

bool LMSManagement::checkRosterFile(LMSType type, QString const &courseFolder, QWidget *parent)
{
    // General passes without a look at the disk, so true does not prove that roster.txt is there.
    if (type == 1 || !isInfoNeeded(type, courseFolder))
        return true;
    IUserPrompt::Box box;
    box.icon = IUserPrompt::Information;
    box.informativeText = QObject::tr("File %1 not found").arg(getFileName(type));
    box.parent = parent;
    box.sheet = true;
    UserPrompt::instance()->askBox(box);
    return false;
}

void LMSManagement::updateLoanClickerStudentList(QString const &courseFolder, LMSType type)
{
    loanClickerStudentsList.clear();
    loanClickerSkippedLines.clear();
    // A parser of its own for each refill, so what it learnt from one file's header is not carried
    // over to the next.
    std::unique_ptr<IRoster> parser(createParser(type));
    const QString path = rosterFilePath(type, courseFolder);
    RosterFile::parse(RosterFile::readLines(path), parser.get(),
                      [](const QStringList &fields) { loanClickerStudentsList << rowOf(fields, true); },
                      &loanClickerSkippedLines);
    logSkipped(path, loanClickerSkippedLines);
}

// Hands out the list itself, not a copy: the next refill empties it under a caller that still
// holds the reference, and iterators or row references from before are then invalid.
QList<LMSEntry> &LMSManagement::getLoanClickerStudentsList()
{
    return loanClickerStudentsList;
}

QStringList LMSManagement::getLoanClickerSkippedLines()
{
    return loanClickerSkippedLines;
}

LMSManagement::DeleteResult LMSManagement::deleteStudentFromRoster(
    QString const &courseFolder, QString const &studentID, QString const &lastName,
    QString const &firstName, LMSType type)
{
    if (type != 1)
        return DeleteResult::NotGeneral;
    const QString path = rosterFilePath(type, courseFolder);
    QFile file(path);
    if (!FileSystem::openOnceBack(&file, QIODevice::ReadOnly))
        return DeleteResult::NotFound;
    const QByteArray bytes = file.readAll();
    // Closed before SaveFile::write works on the same path, since on Windows an open handle can
    // keep a file from being replaced.
    file.close();

    // Lines as byte ranges, so that every line not removed is written back as
    // it was read, whatever its encoding and line end. Bytes after a NUL are
    // no roster text but stay in the file.
    struct Line {
        int start;
        int length;
        int end; // past the line end
    };
    QList<Line> lines;
    const int nul = bytes.indexOf('\0');
    const int limit = nul < 0 ? bytes.size() : nul;
    // Bytes "A\r\n\nB" give the lines {0, 1, 3} and {4, 1, 5}: "\r\n" counts as one line end, and
    // the last line needs none.
    for (int i = 0; i < limit;) {
        int j = i;
        while (j < limit && bytes.at(j) != '\r' && bytes.at(j) != '\n')
            ++j;
        int end = j;
        if (end < limit)
            end += (bytes.at(end) == '\r' && end + 1 < limit && bytes.at(end + 1) == '\n') ? 2 : 1;
        // Empty lines get no entry, yet their bytes survive, because the copy at the end takes
        // over whatever lies between removed lines.
        if (j > i)
            lines << Line{i, j - i, end};
        i = end;
    }

    // One parser sees the lines in file order from the first, as it may need the header to
    // understand the students below.
    RosterGeneral parser;
    QList<int> byId, byIdAnyCase, byName;
    for (int k = 0; k < lines.size(); ++k) {
        QString text = QString::fromUtf8(bytes.mid(lines.at(k).start, lines.at(k).length));
        // A byte order mark would otherwise count as part of the first field. Only the text given
        // to the parser loses it, not the bytes kept for writing.
        if (lines.at(k).start == 0 && text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        const QStringList f = parser.parseLine(text);
        // Headers, comments and lines that give no student are passed over here, so they can never
        // be chosen for removal.
        if (f.size() < 3)
            continue;
        const QString id = f.at(2).trimmed();
        // Each line lands in one list at most, the strongest that fits. Asked for "ab1", a line
        // with "ab1" goes to byId and one with "AB1" to byIdAnyCase. An empty studentID skips both
        // tests, as it would otherwise match students without an ID.
        if (!studentID.isEmpty() && id == studentID)
            byId << k;
        else if (!studentID.isEmpty() && id.compare(studentID, Qt::CaseInsensitive) == 0)
            byIdAnyCase << k;
        else if (f.at(0).trimmed() == lastName && f.at(1).trimmed() == firstName)
            byName << k;
    }
    // IDs that differ only in case count only when no line has the exact ID, so "AB1" stays if
    // "ab1" was found. Names are the last resort.
    QList<int> remove = !byId.isEmpty() ? byId : byIdAnyCase;
    if (remove.isEmpty() && !byName.isEmpty()) {
        // Namesakes with different lines: which one is meant cannot be told.
        const QByteArray first = bytes.mid(lines.at(byName.first()).start, lines.at(byName.first()).length);
        // Line ends are left out of the comparison. Identical repeats of one line are thus the
        // same student and all go, while a single differing line makes the call give up with the
        // file untouched.
        for (int k : qAsConst(byName)) {
            if (bytes.mid(lines.at(k).start, lines.at(k).length) != first)
                return DeleteResult::NotFound;
        }
        remove = byName;
    }
    if (remove.isEmpty())
        return DeleteResult::NotFound;

    QByteArray kept;
    kept.reserve(bytes.size());
    int from = 0;
    // The indexes ascend because the lines were visited in order, and the copy relies on it: from
    // only moves forward. With "H\nA\nB\n" and the second line removed, bytes 0 to 1 are copied,
    // from becomes 4, and the rest adds "B\n".
    for (int k : qAsConst(remove)) {
        kept += bytes.mid(from, lines.at(k).start - from);
        from = lines.at(k).end;
    }
    // Takes the bytes behind the last removed line, including those from a NUL onward that were
    // not split into lines.
    kept += bytes.mid(from);
    return SaveFile::write(path, kept) ? DeleteResult::Deleted : DeleteResult::WriteFailed;
}

bool LMSManagement::lmsWizardXmlFileExists()
{
    return QFileInfo::exists(WorkingFolder::resolve(LMSWizardXmlFileName));
}
