#pragma once

#include "registration/carddata.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

// One course's remote registrations ("RemoteID.csv" in its SessionData):
// one line per registration, "#<remote ID>","<student ID>", 8 (radio remote)
// or 12 (Mobivox) upper-case hexadecimal digits. Each owner holds its own
// snapshot and loads again when it needs fresh data; the writing operations
// go straight to disk through SaveFile and leave the maps alone. Every line
// a write does not mean to change is kept byte for byte.
// Main thread only.
class RemoteIDFileHandler : public QObject
{
    Q_OBJECT
public:
    static const QString fileName; // "RemoteID.csv"

    explicit RemoteIDFileHandler(QObject *parent = nullptr);
    ~RemoteIDFileHandler() override;

    // Adds the file's valid lines to the maps (without clearing them first).
    void loadRegisteredStudents(const QString &coursePath);
    void clearAllData();
    // Everything but the roster cards.
    void clearRemoteIDData();
    // Files a copy under the lower-cased ID; returns the card's code.
    QString insertStudent(CardData &card);

    // True when the remote is registered; sameStudent tells whether to this
    // (lower-case) student; owner gets the registered student's card when
    // there is one.
    bool checkAlreadyRegistered(const QString &remoteId, const QString &studentId,
                                bool &sameStudent, CardData &owner) const;
    bool ifClickerIDAlreadyRegistered(const QString &remoteId, const QString &studentId,
                                      bool &sameStudent, CardData &owner) const;
    // True, with remotes replaced by the student's list, when the exact key
    // is known.
    bool checkStudentAlreadyHasRemote(const QString &studentId, QStringList &remotes) const;

    // Why a record for these IDs must not be written (a remote ID that is
    // not 8 or 12 upper-case hexadecimal digits, a student ID that is empty
    // or holds a double quote or a line break and would forge records);
    // empty when it may.
    static QString recordProblem(const QString &remoteId, const QString &studentId);
    static QString record(const QString &remoteId, const QString &studentId);

    // Each returns false, with the reason in *error (may be null) and the
    // file unchanged, when the record is refused or the file cannot be read
    // or replaced. Callers show "Error writing to disk" for the latter.
    bool appendRemoteID(const QString &coursePath, const QString &remoteId,
                        const QString &studentId, QString *error = nullptr);
    // Every record of the remote goes, whoever the student; blank and
    // repeated lines go too.
    bool deleteExistingRemoteID(const QString &coursePath, const QString &remoteId,
                                const QString &studentId, QString *error = nullptr);
    bool deleteExistingRemoteIDAndAppendNewRemoteID(const QString &coursePath,
                                                    const QString &remoteId,
                                                    const QString &studentId,
                                                    QString *error = nullptr);
    // Applies what changed in remoteToStudent since the last load: records of
    // remotes that changed or went are dropped, new ones appended; nothing
    // is written when nothing changed.
    bool writeOutData(const QString &coursePath, QString *error = nullptr);

    QMap<QString, CardData> studentCards;        // lower-cased student ID to card
    QMap<QString, QString> remoteToStudent;      // remote ID to lower-cased student ID
    QMap<QString, QStringList> studentToRemotes; // lower-cased student ID to remotes

private:
    QMap<QString, QString> m_loaded; // remoteToStudent as the loads left it
};

// Applies the change from before to after (remote ID to student ID) to the
// course's registration file: every line that is a record of a remote that
// went or changed student is dropped, a record per new or changed remote is
// appended in remote-ID order, and every other line stays byte for byte.
// Writes nothing and returns true when before equals after. Shared by the
// handler and the roll call.
bool applyRegistrationChanges(const QString &coursePath, const QMap<QString, QString> &before,
                              const QMap<QString, QString> &after, QString *error);
