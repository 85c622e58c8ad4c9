#pragma once

#include "registration/studentidmaps.h"

#include <QObject>
#include <QStringList>
#include <QVector>

#include <memory>

class clsLectures;
class LMSEntry;
class RemoteIDFileHandler;

// The gradebook's loaded course without a window: registrations, roster,
// sessions, the students' maps and the text of every table row. A load is
// prepared into pending objects (prepare), its sessions read by a
// LoadSessionsThread on pendingLectures(), and only a completed load is
// swapped in (commit); discard() drops a cancelled one, so what readers see
// is always the last completed load, or nothing once it was released
// (clear, release). Main thread, except pendingLectures() while its loader
// runs.
class GradebookModel : public QObject
{
    Q_OBJECT
public:
    enum RowKind { FixedRow, UnregisteredRow, StudentRow };
    struct Row
    {
        RowKind kind = FixedRow;
        QStringList cells;       // one per column
        bool registered = false; // a student row with a registered remote
    };

    explicit GradebookModel(QObject *parent = nullptr);
    ~GradebookModel() override;

    // Reads the course's registrations and roster of the LMS type and makes
    // an empty session list for the loader. Replaces an earlier pending load.
    void prepare(const QString &coursePath, unsigned int lmsType);
    clsLectures *pendingLectures() const;
    // After the loader finished: builds the maps and rows and makes them
    // current; the LMS maps are installed process-wide.
    void commit();
    void discard();
    bool isLoaded() const { return m_lectures != nullptr; }

    // Of the last completed load (empty before the first).
    const StudentIdMaps &maps() const { return m_maps; }
    const clsLectures *lectures() const { return m_lectures.get(); }
    clsLectures *lectures() { return m_lectures.get(); }
    const RemoteIDFileHandler *registrations() const { return m_registrations.get(); }
    RemoteIDFileHandler *registrations() { return m_registrations.get(); }
    const QList<LMSEntry> &rosterEntryList() const;
    // Remotes that voted in any session; empty when nothing is loaded.
    QStringList getUniqueLectureClickerIDList() const;
    QStringList headerLabels() const { return m_headers; }
    // Per session column: why its record cannot be read, or empty.
    QStringList headerToolTips() const { return m_headerTips; }
    // Rows 0-3 (View, possible, average, percent), then unregistered remotes,
    // then roster students by surname.
    const QVector<Row> &rows() const { return m_rows; }
    int sessionCount() const;

    // Drops the loaded course (the window's close); a pool thread frees it.
    void clear();
    // The same before a reload, freed here and now: the new course then
    // takes the memory the old one held instead of adding to it.
    void release();

private:
    struct Loaded;
    std::unique_ptr<Loaded> m_pending;
    std::unique_ptr<clsLectures> m_lectures;
    std::unique_ptr<RemoteIDFileHandler> m_registrations;
    std::unique_ptr<QList<LMSEntry>> m_roster;
    StudentIdMaps m_maps;
    QStringList m_headers;
    QStringList m_headerTips;
    QVector<Row> m_rows;
};
