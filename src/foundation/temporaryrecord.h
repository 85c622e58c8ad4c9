#pragma once

#include <QFile>
#include <QString>

// The program removes a file only when it has a record that it made that
// very file. Before a save or a run makes a temporary file or folder, one of
// these is written in the records' folder (see folder()) under a token drawn
// for it, naming the temporary, whose name ends in the program's mark and
// that same token: no person's file carries it, so what the record names is
// known for the program's wherever it lies, on a stick remounted under
// another device number as on a file system without birth times. The
// record goes when the temporary has gone or has become the user's file. A
// process killed half-way leaves the record, and the next save or start
// removes what it names once the run that made it (named in the record with
// its computer) has surely ended; another computer's record stays. Any
// thread; one object per thread at a time.
class TemporaryRecord
{
public:
    enum class Kind { File, Folder };

    TemporaryRecord() = default;
    // Closes the record.
    ~TemporaryRecord();
    TemporaryRecord(const TemporaryRecord &) = delete;
    TemporaryRecord &operator=(const TemporaryRecord &) = delete;

    // Writes the record of a file or folder about to be made under path():
    // stem (an absolute path ending in the program's mark) and the record's
    // token. False, with the reason, when no record could be written: what
    // is made then is not removed after a kill.
    bool open(const QString &stem, Kind kind, QString *error);
    // What to make: the stem and the token, drawn also where open() failed.
    QString path() const { return m_made; }
    // The temporary has gone, or is the user's now: the record goes.
    void close();
    // Gives the record up but leaves it: the next sweep removes what it names.
    void keep();
    bool isOpen() const { return m_file.isOpen(); }

    // Removes the temporaries whose makers have ended (killed) and their
    // records; a record still held by a save or a run is left, and so is
    // one of another computer. Returns how many temporaries went.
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
    QString m_made;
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
