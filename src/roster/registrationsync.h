#pragma once

#include "roster/iregistrationcourse.h"

#include <QObject>
#include <QStringList>

class ClsRegistrationDownload;
class LMSEntry;

// Files the roster's students into the data's maps as the matching compares
// them: lower-cased IDs and names.
void addRosterStudents(RegistrationCourseData &data, const QList<LMSEntry> &roster);

// One synchronisation of the course's remote registrations with what the
// students registered online: every ID that voted is looked up, one at a
// time, and a registration naming exactly one roster student is written;
// one that only resembles roster students goes to the matcher. Each step is
// queued to the event loop, so long runs neither nest nor freeze the window,
// and a cancel takes effect between two lookups. Main thread only.
class RegistrationSync : public QObject
{
    Q_OBJECT
public:
    // Lookups failing one after another: the service is not answering.
    static constexpr int maxFailuresInARow = 5;

    RegistrationSync(ClsRegistrationDownload *downloader, IRegistrationCourse *course,
                     IRegistrationMatcher *matcher, QObject *parent = nullptr);

    // Starts a run from a fresh copy of the course data; false, with no run,
    // when the course's roster file is missing (or there is no course).
    bool start();
    // Stops the run: no further lookup, write or matching dialog.
    void cancel();

    bool isRunning() const { return m_running; }
    // Every ID of the run was handled.
    bool isFinished() const { return m_syncFinished; }
    // After a run that went through its IDs, or wrote any registration (the
    // gradebook would show stale ones otherwise).
    bool shouldReloadGradebook() const { return (m_syncFinished && m_totalCount > 0) || m_updatedCount > 0; }

    int handledCount() const { return m_handledCount; }
    int totalCount() const { return m_totalCount; }
    int updatedCount() const { return m_updatedCount; }
    QStringList failedIDs() const { return m_failedIDs; }
    QStringList skippedIDs() const { return m_skippedIDs; }
    // Registrations the registration file refused ("remote ID, student ID").
    QStringList refusedRegistrations() const { return m_refused; }

    // "Student %1 of %2"
    QString progressText() const;
    QString endText() const;
    // What went wrong in the run, for a message box; empty when nothing did.
    QString failureText() const;

signals:
    void progressChanged(int handled, int total);
    void finished();

private slots:
    void downloadRegistrationDone(int result);

private:
    void lookUpNext();
    void scheduleNext();
    void stop(bool finishedAll);
    void match(const QStringList &clickerIDs, const QStringList &studentIDs,
               const QStringList &lastNames, const QStringList &firstNames);
    void ask(const QString &clickerID, const QString &studentID, const QString &lastName,
             const QString &firstName);
    void registerMatch(const QString &remoteID, const QString &studentID);

    ClsRegistrationDownload *m_downloader;
    IRegistrationCourse *m_course;
    IRegistrationMatcher *m_matcher;
    RegistrationCourseData m_data;
    int m_nextID = 0;
    QString m_currentID;
    int m_handledCount = 0;
    int m_totalCount = 0;
    int m_updatedCount = 0;
    int m_failuresInARow = 0;
    QStringList m_failedIDs;
    QStringList m_skippedIDs;
    QStringList m_refused;
    bool m_running = false;
    bool m_waiting = false; // a lookup is in flight
    bool m_syncFinished = false;
    bool m_serviceSilent = false;
    bool m_writeFailed = false;
    quint64 m_run = 0; // queued steps of an older run are dropped
};
