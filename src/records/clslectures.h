#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>
#include <thread>

class clsSession;
struct SessionRecord;

// Every stored class session of one course ("L*.xml" in its SessionData
// folder, newest first), with the course's points possible, the remotes
// that scored in any session, the remotes lent in any session, and per-remote
// and course-wide totals and averages.
//
// loadSessions runs on the caller's thread (the gradebook's loading thread,
// or a report builder's); the records themselves are read in parallel on
// worker threads and the sessions built on the caller's thread. While a load
// runs another thread may read only loadSessionsFinished and
// currentSessionFileNumber, and clear the keep-loading flag it passed.
class clsLectures : public QObject
{
    Q_OBJECT
public:
    explicit clsLectures(QString classFolder, QObject *parent = nullptr);
    ~clsLectures() override;

    void setClassFolderPath(QString classFolder);
    // Records a load would read (0 without a SessionData folder); also marks
    // the load as not finished and its position as 0.
    int numOfSessionFiles();
    // Reads every record, and gives each one without a name the name it is
    // shown by; storeSessionNames stores those names. keepLoading (may be
    // null) is tested before each record and while the course is merged; once it reads false the load is
    // cancelled. True when every record was read (a record that does not load
    // still becomes an unreadable session, but one deleted between the
    // listing and its reading is left out); false when cancelled or without a
    // SessionData folder, and the object is then empty, totals included.
    bool loadSessions(const std::atomic_bool *keepLoading = nullptr);
    // How a load reads one record; SessionRecord::read until replaced (a test
    // acts between the listing and the reading). Called on the load's worker
    // threads.
    using RecordReader = std::function<SessionRecord(const QString &path, QByteArray *buffer)>;
    void setRecordReader(RecordReader reader) { m_reader = std::move(reader); }
    // Stores the names the load gave into their records
    // (clsSession::storeSessionName), oldest first, on a thread of its own,
    // and returns at once: called once what was loaded is shown, so the
    // writes follow it. A record written meanwhile through a session waits
    // for the store of its name or goes first. Names not stored when this
    // object goes (or loads again) are given again, the same, at the next
    // load. Thread of the load.
    void storeSessionNames();
    // Waits until every name of the load is stored, storing them on this
    // thread when storeSessionNames was not called; how many records were
    // written.
    int waitForSessionNames();

    // Sums over the sessions of a remote's total, participation and
    // performance points, the remote in any of its ID forms; a blank ID sums
    // every remote.
    double getParticipant_CourseTotal(const QString &clickerId) const;
    double getParticipant_PartipationTotal(const QString &clickerId) const;
    double getParticipant_PerformanceTotal(const QString &clickerId) const;
    // The remote's course total as a percentage of the points possible.
    double getParticipant_CourseAverageTotal(const QString &clickerId) const;
    double getPointsPossible_forCourse() const { return performanceTotal + participationTotal; }
    double getPerformanceTotal_forCourse() const { return performanceTotal; }
    double getParticipationTotal_forCourse() const { return participationTotal; }
    // Averages per remote of uniqueLectureClickerIDList.
    double getAveragePerformanceTotal_forCourse() const;
    double getAverageParticipationTotal_forCourse() const;
    double getPerformanceToalPercentage_forCourse() const;
    double getParticipationTotalPercentage_forCourse() const;
    double getCourseTotalPercentage_forCourse() const;
    double getAveragePoints_forCourse() const;

    // Remote key -> student, merged over the sessions (the oldest session's
    // loan wins).
    QHash<QString, QString> getLoanClicker() const { return loanClickerMap; }
    // True as soon as one session scored the remote without a loan.
    bool isClickerNotLoaned(const QString &clickerId) const;

    // Deletes the session at position (its record is renamed with an "x" in
    // front) and takes it out of sessionList; the object lives on, refusing
    // edits, until this list is destroyed, so a window showing it may go on.
    // True for a position outside the list (nothing to do), and for a record
    // already gone from the folder; false when the record could not be
    // renamed (the session stays in the list, its editError() saying why
    // when it can). The totals and lists follow.
    bool deleteSession(int position);
    // Clears the student's loans, or removes the remote's votes, in every
    // readable session; stops at the first session that fails and returns
    // false, with that record's path in *failedRecord (may be null). Each
    // record is replaced whole or not at all. The totals and lists follow.
    bool removeStudentLoan(const QString &student, QString *failedRecord = nullptr);
    // Only the loans of that remote to the student.
    bool removeStudentLoan(const QString &student, const QString &clickerId,
                           QString *failedRecord = nullptr);
    bool removeClickerID(const QString &clickerId, QString *failedRecord = nullptr);

    // Newest first; owned.
    QList<clsSession *> sessionList;
    QString classFolderPath;
    QString sessionDataPath; // classFolderPath + "/SessionData/"
    // Keys (SessionRecord::remoteKey) of every remote with a result record in
    // any session, each once, in order of first occurrence.
    QStringList uniqueLectureClickerIDList;
    double performanceTotal = 0;
    double participationTotal = 0;
    QHash<QString, QString> loanClickerMap;
    std::atomic_bool loadSessionsFinished{false};
    std::atomic_int currentSessionFileNumber{0};

private:
    QList<clsSession *> m_deletedSessions;
    RecordReader m_reader;
    QStringList recordNames() const;
    // The totals, the scored remotes and the loans from sessionList, newest
    // first (so the oldest session's loan of a remote wins); false when
    // cancelled says so on the way.
    bool merge(const std::function<bool()> &cancelled = nullptr);
    double sum(const QString &clickerId, const QString &key) const;
    // Gives a default name to every readable record that has none.
    void nameSessions();
    void stopStoringNames();
    struct PendingName
    {
        QString path;
        QString name;
    };
    QVector<PendingName> m_pendingNames; // oldest first
    std::thread m_namer;
    std::atomic_bool m_stopNaming{false};
    std::atomic_int m_namesStored{0};
    void clear();
};
