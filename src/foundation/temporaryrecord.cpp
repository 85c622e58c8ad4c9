#include "foundation/temporaryrecord.h"

#include "foundation/workingfolder.h"
#include "platform/filesystem.h"
#include "platform/processrun.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>

#include <cerrno>

namespace {

constexpr int kTokenLength = 16;
// Longer than any maker takes between making its record and writing it.
constexpr qint64 kWritingGraceSeconds = 60;
const QLatin1String kTokenCharacters("abcdefghijklmnopqrstuvwxyz0123456789");
const QByteArray kHeader("tallyvox temporary\n");

// The records this process holds: a sweep passes over them even where the
// file system's locks do not tell one opening from another in a process.
QMutex liveLock;
QSet<QString> &live()
{
    static QSet<QString> tokens;
    return tokens;
}

void setLive(const QString &token, bool on)
{
    QMutexLocker hold(&liveLock);
    if (on)
        live().insert(token);
    else
        live().remove(token);
}

bool isLive(const QString &token)
{
    QMutexLocker hold(&liveLock);
    return live().contains(token);
}

// A field of the maker's line: "-" when empty, so that the fields stay apart.
QByteArray field(const QByteArray &value)
{
    return value.isEmpty() ? QByteArrayLiteral("-") : value.toPercentEncoding();
}

QByteArray unfield(const QByteArray &text)
{
    return text == "-" ? QByteArray() : QByteArray::fromPercentEncoding(text);
}

// "maker <pid> <start> <boot> <machine> <host>": the run that writes the
// record, with its computer, for a lock tells nothing where locks fail or
// hold on one computer only (network shares).
QByteArray makerLine()
{
    const ProcessRun::Run run = ProcessRun::current();
    return "maker " + QByteArray::number(run.pid) + ' ' + field(run.start) + ' ' + field(run.boot) + ' '
           + field(run.machine) + ' ' + field(run.host.toUtf8()) + '\n';
}

// The run a maker's line names; false for a line that names none. An
// earlier version's line names no computer.
bool makerOf(const QByteArray &line, ProcessRun::Run *run)
{
    const QList<QByteArray> parts = line.split(' ');
    if ((parts.size() != 4 && parts.size() != 6) || parts.at(0) != "maker")
        return false;
    bool ok = false;
    run->pid = parts.at(1).toLongLong(&ok);
    if (!ok || run->pid <= 0)
        return false;
    run->start = unfield(parts.at(2));
    run->boot = unfield(parts.at(3));
    if (parts.size() == 6) {
        run->machine = unfield(parts.at(4));
        run->host = QString::fromUtf8(unfield(parts.at(5)));
    }
    return true;
}

bool isToken(const QString &name)
{
    if (name.size() != kTokenLength)
        return false;
    for (const QChar c : name) {
        if (!kTokenCharacters.contains(c))
            return false;
    }
    return true;
}

// Only the name its record was drawn for, the program's mark and the
// record's own token: a record naming any other file (a person's, another
// save's) is no record of it, whoever wrote it.
bool carriesOurMark(TemporaryRecord::Kind kind, const QString &path, const QString &token)
{
    const QString name = QFileInfo(path).fileName();
    if (kind == TemporaryRecord::Kind::Folder)
        return name == QLatin1String("tallyvox-") + token;
    const QString mark = QLatin1String(".tallyvox-save-") + token;
    return name.size() > mark.size() && name.endsWith(mark);
}

// The records' folder and each record are this user's own and no link: a
// record another account could write is never obeyed.
bool ownedHere(const QString &path, bool folder)
{
    const FileSystem::Kind want = folder ? FileSystem::Kind::Folder : FileSystem::Kind::File;
    return FileSystem::inspect(path) == want && FileSystem::ownedByThisUser(path);
}

struct Entry {
    TemporaryRecord::Kind kind = TemporaryRecord::Kind::File;
    QString path;
    QByteArray maker; // "maker ...", where written
};

// A record as written: the header, the maker, the kind and the path, each
// line whole (an earlier version's lacks the maker and adds the
// temporary's device and inode, which tell nothing on a remounted stick).
// False for anything else.
bool parse(const QByteArray &text, Entry *entry)
{
    if (!text.startsWith(kHeader))
        return false;
    QList<QByteArray> lines = text.mid(kHeader.size()).split('\n');
    if (lines.size() > 1 && lines.first().startsWith("maker "))
        entry->maker = lines.takeFirst();
    // A last line without its line feed was being written.
    if (lines.size() < 3)
        return false;
    if (lines.at(0) == "file")
        entry->kind = TemporaryRecord::Kind::File;
    else if (lines.at(0) == "folder")
        entry->kind = TemporaryRecord::Kind::Folder;
    else
        return false;
    entry->path = QFile::decodeName(QByteArray::fromPercentEncoding(lines.at(1)));
    return QDir::isAbsolutePath(entry->path);
}

// Removes what the entry of the record token names; false when it is there
// and could not be removed, or whether it is there cannot be known yet.
bool removeNamed(const Entry &entry, const QString &token, int *removed)
{
    if (!carriesOurMark(entry.kind, entry.path, token))
        return true;
    const FileSystem::Kind kind = FileSystem::inspect(entry.path);
    // The folder is away (a stick unplugged, a share not mounted): whether
    // the temporary is still there is not known yet, so the record stays.
    if (kind == FileSystem::Kind::Missing && !QFileInfo(QFileInfo(entry.path).absolutePath()).isDir())
        return false;
    const FileSystem::Kind expected =
        entry.kind == TemporaryRecord::Kind::File ? FileSystem::Kind::File : FileSystem::Kind::Folder;
    if (kind != expected)
        return true; // gone, renamed into place, or a link: nothing of ours
    const bool gone = kind == FileSystem::Kind::File ? QFile::remove(entry.path) : QDir(entry.path).removeRecursively();
    if (!gone) {
        qDebug("TemporaryRecord::removeAbandoned()--%s could not be removed", qPrintable(entry.path));
        return false;
    }
    qDebug("TemporaryRecord::removeAbandoned()--removed %s", qPrintable(entry.path));
    ++*removed;
    return true;
}

QString workingRecords()
{
    return WorkingFolder::path() + QStringLiteral("/.tallyvox-temporaries");
}

// Where the working folder is not the user's to write (a shared or
// system-wide install), the records go to the user's own data folder.
QString userRecords()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/tallyvox/temporaries");
}

} // namespace

TemporaryRecord::~TemporaryRecord()
{
    close();
}

QString TemporaryRecord::folder()
{
    const QString working = workingRecords();
    const QFileInfo folder(working);
    const bool usable = folder.exists() ? ownedHere(working, true)
                                        : QFileInfo(WorkingFolder::path()).isWritable()
                                              && FileSystem::ownedByThisUser(WorkingFolder::path());
    return usable ? working : userRecords();
}

QString TemporaryRecord::drawToken()
{
    QString token;
    token.reserve(kTokenLength);
    for (int i = 0; i < kTokenLength; ++i)
        token += kTokenCharacters[int(QRandomGenerator::system()->bounded(quint32(kTokenCharacters.size())))];
    return token;
}

bool TemporaryRecord::open(const QString &stem, Kind kind, QString *error)
{
    close();
    removeAbandoned();
    const QString records = folder();
    QString reason;
    for (int tries = 0; tries < 4; ++tries) {
        m_token = drawToken();
        m_made = stem + m_token;
        // Again at each try: the last record to go takes the folder along.
        if (!QDir().mkpath(records)) {
            reason = QStringLiteral("cannot make %1").arg(records);
            continue;
        }
        // The records name the user's files: hers alone to read.
        QFile::setPermissions(records, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        setLive(m_token, true);
        m_path = records + QLatin1Char('/') + m_token;
        if (!FileSystem::createNew(m_path, &m_file, true, &reason)) {
            setLive(m_token, false);
            continue;
        }
        // Held until the record goes; a sweep that took it before this did
        // may have removed it, and a record without a name is none.
        const bool locked = FileSystem::lockExclusively(m_file, true);
        const bool lockless = !locked && errno != EWOULDBLOCK && errno != EINTR;
        if ((!locked && !lockless) || !FileSystem::hasName(m_file)) {
            m_file.close();
            setLive(m_token, false);
            reason = QStringLiteral("the record was taken away");
            continue;
        }
        const QByteArray text = kHeader + makerLine() + (kind == Kind::File ? "file\n" : "folder\n")
                                + QFile::encodeName(m_made).toPercentEncoding() + '\n';
        // On the disk, its name too, before the temporary is made: after a
        // power cut a temporary without its record's words would stay for
        // good, the record reaching the disk empty.
        reason.clear();
        if (m_file.write(text) != text.size() || !m_file.flush())
            reason = m_file.errorString();
        else if (FileSystem::syncToDisk(m_file, &reason))
            FileSystem::syncFolder(records, &reason);
        if (!reason.isEmpty()) {
            QFile::remove(m_path);
            m_file.close();
            setLive(m_token, false);
            break;
        }
        return true;
    }
    QDir().rmdir(records);
    if (error)
        *error = reason;
    return false;
}

void TemporaryRecord::close()
{
    if (!m_file.isOpen())
        return;
    // Removed while still locked, so no sweep meanwhile takes it for
    // abandoned; a client that refuses to remove an open file removes it
    // once closed.
    const bool removed = QFile::remove(m_path);
    m_file.close();
    if (!removed)
        FileSystem::removeFile(m_path);
    setLive(m_token, false);
    // The folder goes when no record is left: the working folder stays as
    // the user left it. A save making its record meanwhile makes it again.
    QDir().rmdir(QFileInfo(m_path).absolutePath());
}

void TemporaryRecord::keep()
{
    if (!m_file.isOpen())
        return;
    m_file.close();
    setLive(m_token, false);
}

int TemporaryRecord::removeAbandoned()
{
    int removed = 0;
    for (const QString &folder : {workingRecords(), userRecords()})
        removeAbandonedIn(folder, &removed);
    return removed;
}

void TemporaryRecord::removeAbandonedIn(const QString &folder, int *removed)
{
    const QDir records(folder);
    if (!ownedHere(records.absolutePath(), true))
        return;
    for (const QString &name : records.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!isToken(name) || isLive(name))
            continue;
        const QString path = records.filePath(name);
        if (!ownedHere(path, false))
            continue;
        QFile record(path);
        if (!record.open(QIODevice::ReadOnly))
            continue;
        // A record whose maker still runs on this computer is locked. Where
        // locks fail, or hold on one computer only, its maker's line tells.
        const bool locked = FileSystem::lockExclusively(record, false);
        const bool lockless = !locked && errno != EWOULDBLOCK && errno != EINTR;
        if ((!locked && !lockless) || !FileSystem::hasName(record))
            continue;
        const QByteArray text = record.readAll();
        // A record cut short names nothing made yet: its maker writes it
        // whole before making anything. A file without the header is not
        // a record of ours and stays.
        if (!text.startsWith(kHeader) && !kHeader.startsWith(text))
            continue;
        Entry entry;
        const bool whole = parse(text, &entry);
        // One its maker is still writing, on a computer whose lock does not
        // show here, is left until it surely is no longer being written.
        if (!whole && QFileInfo(path).lastModified().secsTo(QDateTime::currentDateTime()) < kWritingGraceSeconds)
            continue;
        ProcessRun::Run maker;
        if (makerOf(entry.maker, &maker)) {
            // Only a run that surely ended gives its record up; another
            // computer's may be saving still, whatever its lock showed here.
            if (!ProcessRun::ended(maker))
                continue;
        } else if (!locked) {
            // Being written (its maker's line comes first), or an earlier
            // version's, whose maker cannot be told.
            continue;
        }
        if (whole && !removeNamed(entry, name, removed))
            continue;
        QFile::remove(path);
    }
    records.rmdir(records.absolutePath());
}

RecordedFolder::RecordedFolder()
{
    QString reason;
    if (!m_record.open(QDir::tempPath() + QStringLiteral("/tallyvox-"), TemporaryRecord::Kind::Folder, &reason))
        qDebug("RecordedFolder--no record of %s: %s", qPrintable(m_record.path()), qPrintable(reason));
    const QString path = m_record.path();
    if (!FileSystem::createFolder(path, &m_error)) {
        m_record.close();
        return;
    }
    m_path = path;
}

RecordedFolder::~RecordedFolder()
{
    // Left with its record when it cannot go now: the next sweep tries again.
    if (!m_path.isEmpty() && !QDir(m_path).removeRecursively())
        m_record.keep();
}
