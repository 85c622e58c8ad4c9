#pragma once

#include "registration/carddata.h"
#include "session/annotatedlocks.h"

#include <QMap>
#include <QObject>
#include <QRecursiveMutex>
#include <QSet>
#include <QString>
#include <QStringList>

class IVoteEvents;

// The roll-call model: the codes handed out to the roster, the letters each
// remote has keyed so far and the registrations known to the roll call
// (loaded from the course's RemoteID.csv, then changed by keyed codes).
// Registrations and removals are reported to the vote-event sink.
//
// Votes arrive on the vote threads (USB parser, web collector) while the
// roll-call window fills and empties the model on the main thread: every
// operation takes the model's mutex, also while it reports to the sink
// (the sink's receivers may read the model back on the reporting thread).
// Student IDs are matched without regard to letter case.
class RollCallModel : public QObject
{
    Q_OBJECT
public:
    RollCallModel(IVoteEvents *events, QObject *parent = nullptr);
    ~RollCallModel() override;

    // Code length for the roster size, every valid code appended, shuffled.
    void initialize(unsigned int rosterSize);
    void createCodes(unsigned int &length);
    // Appends the code unless two neighbouring letters are equal.
    bool validateCode(const QString &code, unsigned int length);
    void shuffleCodes();
    // Hands out the next code to the card; alreadyRegistered tells whether
    // the student was known before (from the file or earlier in the roster).
    QString insertStudent(CardData &card, bool &alreadyRegistered);
    // The 8-digit registrations of the course's file.
    void loadRegisteredStudents(const QString &coursePath);
    // Reports every loaded registration of a roster student to the sink.
    void checkAlreadyRegistered();
    void preRegisterRemote(const QString &code, const QString &remoteID);
    // One keyed answer: "D" after "D" takes the remote's registration back;
    // otherwise the last L letters are matched with the codes.
    virtual void insertVote(QString remoteID, QString answer);
    // Registers the remote to the code's student, moving it from any other
    // student and taking the student's previous remote back.
    void registerRemote(const QString &code, const QString &remoteID);
    void unregister(QString remoteID);
    bool checkForDeletion(const QString &buffer, const QString &answer) const;
    bool checkCode(const QString &text) const;
    // Applies what the roll call changed to the course's file: the records
    // of remotes that were moved or taken back go, new records are appended,
    // every other line stays byte for byte. Nothing is written when nothing
    // changed (so a roll call without a roster never touches the file).
    // False, file unchanged, when it cannot be read or replaced.
    bool writeOutData(const QString &coursePath, QString *error = nullptr);
    // Empties everything but the code length and the next-code index.
    virtual void clearData();

    unsigned int getCodeLength() const;
    // Distinct students of the roster.
    unsigned int getNumberOfStudents() const;
    // Roster students holding at least one remote (one student with two
    // remotes counts once; registrations of students not on the roster do
    // not count).
    unsigned int getNumberOfRegisteredStudents() const;

    QStringList codes() const;
    // The code handed out to the student; empty when none was.
    QString codeOf(const QString &studentId) const;
    QString letterBuffer(const QString &remoteID) const;
    QMap<QString, QString> registrations() const;

protected:
    // Takes the model's mutex; tells ThreadSanitizer that it orders the
    // threads (Qt's lock is out of its sight).
    class Lock
    {
    public:
        explicit Lock(QRecursiveMutex *mutex) : m_mutex(mutex)
        {
            m_mutex->lock();
            lockAcquired(m_mutex);
        }
        ~Lock()
        {
            lockReleasing(m_mutex);
            m_mutex->unlock();
        }
        Lock(const Lock &) = delete;
        Lock &operator=(const Lock &) = delete;

    private:
        QRecursiveMutex *m_mutex;
    };

    void unregisterLocked(const QString &remoteID);
    void registerRemoteLocked(const QString &code, const QString &remoteID);

    IVoteEvents *const m_events; // not owned
    mutable QRecursiveMutex m_mutex;
    QMap<QString, CardData> m_students;     // lower-cased student ID to card
    QStringList m_codes;
    QMap<QString, QString> m_letterBuffers; // remote ID to the letters keyed
    QMap<QString, QString> m_codeToStudent; // code to student ID as the roster spells it
    QMap<QString, QString> m_studentToCode; // lower-cased student ID to code
    QMap<QString, QString> m_registrations; // remote ID to student ID
    QMap<QString, QString> m_loaded;        // m_registrations as the file gave them
    QSet<QString> m_roster;                 // lower-cased student IDs of the roster
    unsigned int m_nextCodeIndex = 0;
    unsigned int m_codeLength = 0;
};
