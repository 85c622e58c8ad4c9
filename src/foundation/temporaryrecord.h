#pragma once

#include "platform/filesystem.h"

#include <QFile>
#include <QString>

// The program removes a file only when it has a record that it made that
// very file. Before a save or a run makes a temporary file or folder, one of
// these is written in the records' folder (see folder()), naming it; its
// identity (device, inode and birth time) is added once it is made, and the record goes when the temporary
// has gone or has become the user's file. A process killed half-way leaves
// the record, and the next save or start removes what it names. The
// temporary is left when another file now stands under its name (a person's
// copy, a restored backup): the identity differs. Any thread; one object per
// thread at a time.
class TemporaryRecord
{
public:
    enum class Kind { File, Folder };

    TemporaryRecord() = default;
    // Closes the record.
    ~TemporaryRecord();
    TemporaryRecord(const TemporaryRecord &) = delete;
    TemporaryRecord &operator=(const TemporaryRecord &) = delete;

    // Writes the record of path, a file or folder about to be made (an
    // absolute path). False, with the reason, when no record could be
    // written: what is made then is not removed after a kill.
    bool open(const QString &path, Kind kind, QString *error);
    // What was made under the path.
    void made(const FileSystem::Identity &identity);
    // The temporary has gone, or is the user's now: the record goes.
    void close();
    // Gives the record up but leaves it: the next sweep removes what it names.
    void keep();
    bool isOpen() const { return m_file.isOpen(); }

    // Removes the temporaries whose makers have ended (killed) and their
    // records; a record still held by a save or a run is left. Returns how
    // many temporaries went.
    static int removeAbandoned();
    // The folder of the records: in the working folder, or the user's own
    // data folder where the working folder is not hers to write. A sweep
    // reads both.
    static QString folder();
    // A token no other name has: letters and digits drawn by the system's
    // random source.
    static QString drawToken();

private:
    static void removeAbandonedIn(const QString &folder, int *removed);

    QFile m_file;
    QString m_path; // of the record (an opened handle keeps no name)
    QString m_token;
};

// A temporary folder (in the system's temporary folder) that its record
// names: removed with this object, or after a kill by the next save or start.
class RecordedFolder
{
public:
    RecordedFolder();
    ~RecordedFolder();
    RecordedFolder(const RecordedFolder &) = delete;
    RecordedFolder &operator=(const RecordedFolder &) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    QString errorString() const { return m_error; }
    QString path() const { return m_path; }
    QString filePath(const QString &name) const { return m_path + QLatin1Char('/') + name; }

private:
    QString m_path;
    QString m_error;
    TemporaryRecord m_record;
};
