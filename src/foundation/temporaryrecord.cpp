#include "foundation/temporaryrecord.h"

#include "foundation/workingfolder.h"

#include <QCoreApplication>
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

QByteArray firstLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readLine(256).trimmed();
}

// When this process started, in clock ticks since boot (field 22 of its
// stat line); empty when it cannot be read. With the boot's id it names one
// run of one process: a process id is given again to later ones.
QByteArray startOf(qint64 pid)
{
    const QByteArray line = firstLine(QStringLiteral("/proc/%1/stat").arg(pid));
    const int close = line.lastIndexOf(')'); // the name may hold spaces
    if (close < 0)
        return QByteArray();
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // Field 3 (the state) is the first after the name.
    return fields.size() > 19 ? fields.at(19) : QByteArray();
}

QByteArray bootId()
{
    return firstLine(QStringLiteral("/proc/sys/kernel/random/boot_id"));
}

QByteArray makerLine()
{
    const qint64 pid = QCoreApplication::applicationPid();
    return "maker " + QByteArray::number(pid) + ' ' + startOf(pid) + ' ' + bootId() + '\n';
}

// Where locks fail, whether a record's maker may still run is told by the
// process it names: only a process that surely ended leaves its record.
bool makerEnded(const QByteArray &maker)
{
    const QList<QByteArray> parts = maker.split(' ');
    if (parts.size() != 4 || parts.at(0) != "maker" || parts.at(2).isEmpty() || parts.at(3).isEmpty())
        return false;
    bool ok = false;
    const qint64 pid = parts.at(1).toLongLong(&ok);
    if (!ok || pid <= 0)
        return false;
    const QByteArray boot = bootId();
    if (boot.isEmpty())
        return false;
    if (boot != parts.at(3))
        return true;
    const QByteArray start = startOf(pid);
    if (start.isEmpty())
        return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
    return start != parts.at(2);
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

// Only names the program gives its own temporaries: a record naming any
// other file is no record of ours, whoever wrote it.
bool carriesOurMark(TemporaryRecord::Kind kind, const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    if (kind == TemporaryRecord::Kind::Folder)
        return name.startsWith(QLatin1String("tallyvox-")) && isToken(name.mid(9));
    const int at = name.lastIndexOf(QLatin1String(".tallyvox-save-"));
    return at > 0 && isToken(name.mid(at + 15));
}

// The records' folder and each record are this user's own and no link: a
// record another account could write is never obeyed.
bool ownedHere(const QString &path, bool folder)
{
    const FileSystem::Kind want = folder ? FileSystem::Kind::Folder : FileSystem::Kind::File;
    return FileSystem::inspect(path, nullptr) == want && FileSystem::ownedByThisUser(path);
}

struct Entry {
    TemporaryRecord::Kind kind = TemporaryRecord::Kind::File;
    QString path;
    FileSystem::Identity identity; // invalid when the maker ended before it was made
    QByteArray maker;               // "maker <pid> <start> <boot>", where written
};

// A record as written: the header, the kind, the path and, once made, the
// identity; each line whole. False for anything else.
bool parse(const QByteArray &text, Entry *entry)
{
    if (!text.startsWith(kHeader))
        return false;
    QList<QByteArray> lines = text.mid(kHeader.size()).split('\n');
    // Written first since locks may fail; an earlier version's records lack it.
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
    if (!QDir::isAbsolutePath(entry->path))
        return false;
    if (lines.size() >= 4) {
        // Device, inode and birth time; a record of this program's earlier
        // version lacks the birth time.
        const QList<QByteArray> numbers = lines.at(2).split(' ');
        bool deviceOk = false;
        bool inodeOk = false;
        bool birthOk = true;
        if (numbers.size() == 2 || numbers.size() == 3) {
            entry->identity.device = numbers.at(0).toULongLong(&deviceOk);
            entry->identity.inode = numbers.at(1).toULongLong(&inodeOk);
            if (numbers.size() == 3)
                entry->identity.birth = numbers.at(2).toULongLong(&birthOk);
        }
        if (!deviceOk || !inodeOk || !birthOk)
            return false;
    }
    return true;
}

// Removes what the entry names when it is still the very file or folder
// that was made; false when it is and could not be removed.
bool removeNamed(const Entry &entry, int *removed)
{
    FileSystem::Identity identity;
    const FileSystem::Kind kind = FileSystem::inspect(entry.path, &identity);
    const FileSystem::Kind expected =
        entry.kind == TemporaryRecord::Kind::File ? FileSystem::Kind::File : FileSystem::Kind::Folder;
    // Without the identity the record cannot show that this is the very
    // file made: it stays.
    if (!entry.identity.isValid() || !carriesOurMark(entry.kind, entry.path))
        return true;
    // The folder is away (a stick unplugged, a share not mounted): whether
    // the temporary is still there is not known yet, so the record stays.
    if (kind == FileSystem::Kind::Missing && !QFileInfo(QFileInfo(entry.path).absolutePath()).isDir())
        return false;
    // Another file now also when its inode is the temporary's, used again
    // after the temporary was deleted: it was born later.
    if (kind != expected || !(identity == entry.identity))
        return true; // gone, renamed into place, or another file now
    // Where no birth time is kept (or an earlier version's record lacks it),
    // device and inode alone cannot tell a person's file that took the
    // inode again from the temporary: it is left, and said.
    if (entry.identity.birth == 0 || identity.birth == 0) {
        qDebug("TemporaryRecord::removeAbandoned()--%s left: its file system keeps no birth time to show it is ours",
               qPrintable(entry.path));
        return true;
    }
    const bool gone = kind == FileSystem::Kind::File ? QFile::remove(entry.path) : QDir(entry.path).removeRecursively();
    if (!gone) {
        qDebug("TemporaryRecord::removeAbandoned()--%s could not be removed", qPrintable(entry.path));
        return false;
    }
    qDebug("TemporaryRecord::removeAbandoned()--removed %s", qPrintable(entry.path));
    ++*removed;
    return true;
}

} // namespace

TemporaryRecord::~TemporaryRecord()
{
    close();
}

namespace {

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

bool TemporaryRecord::open(const QString &path, Kind kind, QString *error)
{
    close();
    removeAbandoned();
    const QString records = folder();
    QString reason;
    for (int tries = 0; tries < 4; ++tries) {
        // Again at each try: the last record to go takes the folder along.
        if (!QDir().mkpath(records)) {
            reason = QStringLiteral("cannot make %1").arg(records);
            continue;
        }
        // The records name the user's files: hers alone to read.
        QFile::setPermissions(records, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_token = drawToken();
        setLive(m_token, true);
        m_path = records + QLatin1Char('/') + m_token;
        if (!FileSystem::createNew(m_path, &m_file, nullptr, &reason)) {
            setLive(m_token, false);
            continue;
        }
        // Held until the record goes; a sweep that took it before this did
        // may have removed it, and a record without a name is none. Where
        // the file system has no locks (a network share without a lock
        // service), the maker's line tells a sweep whether this process runs.
        const bool locked = FileSystem::lockExclusively(m_file, true);
        const bool lockless = !locked && errno != EWOULDBLOCK && errno != EINTR;
        if ((!locked && !lockless) || !FileSystem::hasName(m_file)) {
            m_file.close();
            setLive(m_token, false);
            reason = QStringLiteral("the record was taken away");
            continue;
        }
        const QByteArray text = kHeader + makerLine() + (kind == Kind::File ? "file\n" : "folder\n")
                                + QFile::encodeName(path).toPercentEncoding() + '\n';
        if (m_file.write(text) != text.size()) {
            reason = m_file.errorString();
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

void TemporaryRecord::made(const FileSystem::Identity &identity)
{
    if (!m_file.isOpen())
        return;
    const QByteArray line = QByteArray::number(identity.device) + ' ' + QByteArray::number(identity.inode) + ' '
                            + QByteArray::number(identity.birth) + '\n';
    if (m_file.write(line) != line.size())
        qDebug("TemporaryRecord::made()--the identity of a temporary was not recorded: %s",
               qPrintable(m_file.errorString()));
}

void TemporaryRecord::close()
{
    if (!m_file.isOpen())
        return;
    QFile::remove(m_path);
    m_file.close();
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

void TemporaryRecord::removeAbandonedIn(const QString &folder, int *count)
{
    const QDir records(folder);
    int &removed = *count;
    if (!ownedHere(records.absolutePath(), true))
        return;
    for (const QString &name : records.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!isToken(name) || isLive(name))
            continue;
        const QString path = records.filePath(name);
        if (!ownedHere(path, false))
            continue;
        QFile record(path);
        // A record whose maker still runs is locked.
        if (!record.open(QIODevice::ReadOnly))
            continue;
        const bool locked = FileSystem::lockExclusively(record, false);
        const bool lockless = !locked && errno != EWOULDBLOCK && errno != EINTR;
        if ((!locked && !lockless) || !FileSystem::hasName(record))
            continue;
        Entry entry;
        const QByteArray text = record.readAll();
        // A record cut short names nothing made yet: its maker writes it
        // whole before making anything. A file without the header is not
        // a record of ours and stays.
        if (!text.startsWith(kHeader) && !kHeader.startsWith(text))
            continue;
        // Without locks only a maker that surely ended gives its record up;
        // one being written still lacks its maker's line and stays.
        if (lockless) {
            Entry maker;
            parse(text, &maker);
            if (!makerEnded(maker.maker))
                continue;
        }
        if (parse(text, &entry) && !removeNamed(entry, &removed))
            continue;
        QFile::remove(path);
    }
    records.rmdir(records.absolutePath());
}

RecordedFolder::RecordedFolder()
{
    const QString path = QDir::tempPath() + QStringLiteral("/tallyvox-") + TemporaryRecord::drawToken();
    QString reason;
    if (!m_record.open(path, TemporaryRecord::Kind::Folder, &reason))
        qDebug("RecordedFolder--no record of %s: %s", qPrintable(path), qPrintable(reason));
    FileSystem::Identity identity;
    if (!FileSystem::createFolder(path, &identity, &m_error)) {
        m_record.close();
        return;
    }
    m_record.made(identity);
    m_path = path;
}

RecordedFolder::~RecordedFolder()
{
    // Left with its record when it cannot go now: the next sweep tries again.
    if (!m_path.isEmpty() && !QDir(m_path).removeRecursively())
        m_record.keep();
}
