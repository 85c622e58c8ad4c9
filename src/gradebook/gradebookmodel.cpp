/*
 * Loads a course in two stages and turns it into table rows and lookup maps. prepare() gathers
 * registrations, roster and a lectures object in a pending Loaded; once the loader has filled the
 * lectures, commit() derives the unregistered remotes, loans, rows and headers and moves the
 * results into the members. discard() drops the pending load alone, while clear() and release()
 * drop the current sessions and rows as well.
 */
#include "gradebook/gradebookmodel.h"

#include "gradebook/gradebookfigures.h"
#include "records/clslectures.h"
#include "registration/carddata.h"
#include "registration/remoteidfilehandler.h"
#include "registration/removedclickerid.h"
#include "roster/lmsentry.h"
#include "roster/lmsmanagement.h"
#include "session/annotatedlocks.h"

#include <QSet>
#include <QThreadPool>

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>

namespace {

// Hands what a load replaced (every record of a course, every row's texts)
// to a pool thread to free: freeing a large course took the interface
// thread tens of milliseconds. Nothing refers to them any more; the
// application's end waits for the pool.
template <typename... Parts>
void freeInBackground(Parts &&...parts)
{
    // std::function needs a copyable callable, but a tuple holding a unique_ptr can only be moved,
    // so a shared_ptr carries it. The parts leave the caller's variables here, before the task is
    // queued.
    auto bundle = std::make_shared<std::tuple<std::decay_t<Parts>...>>(std::move(parts)...);
    QThreadPool::globalInstance()->start(std::function<void()>([bundle = std::move(bundle)]() mutable { bundle.reset(); }));
}

} // namespace

// All that one load gathers before commit(), under one owner, so that resetting m_pending drops a
// cancelled load whole.
struct GradebookModel::Loaded
{
    QString coursePath;
    std::unique_ptr<RemoteIDFileHandler> registrations{new RemoteIDFileHandler};
    std::unique_ptr<QList<LMSEntry>> roster{new QList<LMSEntry>};
    std::unique_ptr<clsLectures> lectures;
    QSet<QString> registeredIds; // without "#"
    StudentIdMaps maps;

    // The lectures come back from their loader's thread (see
    // LoadSessionsThread::run) before they are read or dropped here.
    void takeOverLectures() const
    {
        if (lectures)
            takingOver(lectures.get());
    }
    // The destructor body runs before the members are destroyed, so the handover precedes the
    // freeing of the lectures. After commit() has moved them out the pointer is null and nothing
    // happens.
    ~Loaded() { takeOverLectures(); }
};

// Registrations and roster start as empty objects, so rosterEntryList() can dereference its
// pointer before the first load. The lectures stay null, which isLoaded() reports as not loaded.
GradebookModel::GradebookModel(QObject *parent)
    : QObject(parent)
    , m_registrations(new RemoteIDFileHandler)
    , m_roster(new QList<LMSEntry>)
{
}

// Defined here because unique_ptr needs the complete types to delete them, and the header only
// forward-declares them.
GradebookModel::~GradebookModel() = default;

void GradebookModel::prepare(const QString &coursePath, unsigned int lmsType)
{
    m_pending.reset(new Loaded);
    Loaded &p = *m_pending;
    p.coursePath = coursePath;
    p.registrations->loadRegisteredStudents(coursePath);
    // The list fetched next takes no course argument, so it has to be refreshed for this course
    // and LMS type first.
    LMSManagement::updateLoanClickerStudentList(coursePath, LMSManagement::LMSType(lmsType));
    *p.roster = LMSManagement::getLoanClickerStudentsList();

    for (const LMSEntry &entry : qAsConst(*p.roster)) {
        CardData card(entry.name, entry.surname, entry.nickname);
        p.registrations->insertStudent(card);
        const QString id = entry.nickname.toLower();
        p.maps.officialToInternal.insert(id, entry.extra);
        p.maps.internalToOfficial.insert(entry.extra, id);
        QStringList remotes;
        if (p.registrations->checkStudentAlreadyHasRemote(id, remotes) && !remotes.isEmpty()) {
            // Stored without "#" so that commit() can compare spellings: "#12345678" and
            // "12345678" count as the same remote.
            for (const QString &remote : qAsConst(remotes))
                p.registeredIds.insert(QString(remote).remove(QLatin1Char('#')));
            p.maps.studentClickerIDList.insert(id, remotes);
        }
    }
    p.lectures.reset(new clsLectures(coursePath));
    p.lectures->numOfSessionFiles();
}

clsLectures *GradebookModel::pendingLectures() const
{
    return m_pending ? m_pending->lectures.get() : nullptr;
}

void GradebookModel::discard()
{
    m_pending.reset();
}

void GradebookModel::clear()
{
    // The two large parts go to the pool first; release() then finds them empty and has little
    // left to free on this thread.
    freeInBackground(std::move(m_lectures), std::move(m_rows));
    release();
}

void GradebookModel::release()
{
    m_pending.reset();
    m_lectures.reset();
    // Only the unregistered list is emptied; the other maps, the registrations and the roster keep
    // the last load's content until the next commit().
    m_maps.unregisteredClickerIDList.clear();
    m_rows = QVector<Row>();
    m_headers.clear();
    m_headerTips.clear();
}

const QList<LMSEntry> &GradebookModel::rosterEntryList() const
{
    return *m_roster;
}

QStringList GradebookModel::getUniqueLectureClickerIDList() const
{
    return m_lectures ? m_lectures->uniqueLectureClickerIDList : QStringList();
}

int GradebookModel::sessionCount() const
{
    return m_lectures ? m_lectures->sessionList.size() : 0;
}

void GradebookModel::commit()
{
    // A second call, or one after discard(), finds nothing pending and leaves the current course
    // as it is.
    if (!m_pending)
        return;
    Loaded &p = *m_pending;
    p.takeOverLectures();
    StudentIdMaps &maps = p.maps;
    const clsLectures &lectures = *p.lectures;

    RemovedClickerID removedFile;
    const QMap<QString, QString> removed = removedFile.loadRemovedClickerID(p.coursePath);
    for (const QString &id : lectures.uniqueLectureClickerIDList) {
        // A remote counts as unregistered only if it is not in the removed list, not registered to
        // a roster student and not on loan.
        if (removed.contains(id) || p.registeredIds.contains(QString(id).remove(QLatin1Char('#'))))
            continue;
        if (lectures.isClickerNotLoaned(id))
            maps.unregisteredClickerIDList << id;
    }
    std::sort(maps.unregisteredClickerIDList.begin(), maps.unregisteredClickerIDList.end());

    const QHash<QString, QString> loans = lectures.getLoanClicker();
    // The loans are keyed by remote; this turns them round, so that two remotes with the same
    // value end up in one list under it.
    for (auto it = loans.cbegin(); it != loans.cend(); ++it)
        maps.studentLoanClickerIDListMap[it.value()] << QString(it.key()).remove(QLatin1Char('#'));

    GradebookFigures figures(&lectures, p.registrations.get());
    const int sessions = lectures.sessionList.size();
    // Five leading columns and one per session: 12 sessions make 17 columns, the last being
    // session 11 in column 16.
    const int columns = sessions + 5;
    QVector<Row> rows;
    rows.reserve(4 + maps.unregisteredClickerIDList.size() + p.roster->size());

    Row view;
    view.cells.reserve(columns);
    for (int c = 0; c < columns; ++c)
        view.cells << (c < 5 ? QString() : GradebookFigures::viewText());
    rows << view;
    Row possible, average, percent;
    for (int c = 0; c < columns; ++c) {
        // Columns 0 to 4 do not use the session index, so 0 is a mere filler there.
        const int k = c > 4 ? c - 5 : 0;
        possible.cells << figures.getPossiblePointsContent(c, QString(), k);
        average.cells << figures.getAveragePointsContent(c, QString(), k);
        percent.cells << figures.getAveragePercentContent(c, QString(), k);
    }
    rows << possible << average << percent;

    for (const QString &id : qAsConst(maps.unregisteredClickerIDList)) {
        Row row;
        row.kind = UnregisteredRow;
        row.cells = figures.studentRow(QString(), QString(), id);
        rows << row;
    }

    QList<LMSEntry> sorted = *p.roster;
    // A stable sort keeps students whose surnames compare equal in roster order.
    std::stable_sort(sorted.begin(), sorted.end(), LMSEntry::sortBySurname);
    for (const LMSEntry &entry : qAsConst(sorted)) {
        const QString id = entry.nickname.toLower();
        const QString display = entry.surname + QStringLiteral(", ") + entry.name;
        // The key is the index this student's row is about to get, so it must be taken before the
        // row is appended. With 2 unregistered remotes the first student is row 4 + 2 = 6.
        maps.studentRoster.insert(rows.size(), StudentInfo{entry.nickname, entry.name, entry.surname, QString(), QString()});
        // Students may share a full name, so each lower-case name leads to a list of IDs, with a
        // repeated ID entered once.
        QStringList &sameName = maps.studentFirstLastNameToStudentIDListMap[(entry.name + QLatin1Char(' ') + entry.surname).toLower()];
        if (!sameName.contains(id))
            sameName << id;
        maps.studentFirstNameMap.insert(entry.name.toLower(), true);
        maps.studentLastNameMap.insert(entry.surname.toLower(), true);
        maps.studentDisplayNameList << display + QStringLiteral(" (") + id + QLatin1Char(')');
        Row row;
        row.kind = StudentRow;
        row.registered = maps.studentClickerIDList.contains(id);
        row.cells = figures.studentRow(display, id, QString());
        rows << row;
    }

    m_headers = figures.getHorizontalHeaderLabelsSession();
    m_headerTips = figures.headerToolTips();
    // The old course leaves its members before they are overwritten; plain assignment would free
    // it on this thread.
    freeInBackground(std::move(m_lectures), std::move(m_rows));
    m_rows = std::move(rows);
    m_maps = std::move(p.maps);
    m_maps.install();
    m_lectures = std::move(p.lectures);
    m_registrations = std::move(p.registrations);
    m_roster = std::move(p.roster);
    m_pending.reset();
}
