#pragma once

#include <QList>
#include <QString>

class clsLectures;
class RemoteIDFileHandler;

// The unregistered-remote dialog without a window: a remote that voted but
// belongs to no one is registered to a roster student, or its votes leave
// every stored session. Main thread only.
class UnregisteredRemote
{
public:
    // One roster student offered: the text shown and the student ID the
    // registration gets, carried apart so that no name is ever parsed.
    struct Student
    {
        QString display;
        QString id;
    };

    // The remote ID of a clicked table text: the remote's key without its
    // "#", whatever its length ("#0A0B0C0D" gives "0A0B0C0D").
    static QString remoteIdOf(const QString &clicked);

    // The gradebook's roster rows as offered: display texts and the
    // lower-cased student IDs, in row order.
    static QList<Student> students(const QStringList &displayNames, const QStringList &studentIds);

    UnregisteredRemote(const QString &clicked, RemoteIDFileHandler *registrations, clsLectures *lectures);

    QString remoteId() const { return m_remoteId; }

    // Appends the registration line; false, with the reason, when it was
    // refused or not written (the file stays whole).
    bool assign(const QString &coursePath, const QString &studentId, QString *error = nullptr);
    // Takes the remote's votes out of every readable record, each replaced
    // whole; stops at the first record that cannot be written and says which.
    bool removeVotes(QString *error = nullptr);

private:
    QString m_remoteId;
    RemoteIDFileHandler *m_registrations;
    clsLectures *m_lectures;
};
