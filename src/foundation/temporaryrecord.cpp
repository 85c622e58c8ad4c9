#include "foundation/temporaryrecord.h"

#include "foundation/workingfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QSet>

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
};

// A record as written: the header, the kind, the path and, once made, the
// identity; each line whole. False for anything else.
bool parse(const QByteArray &text, Entry *entry)
{
    if (!text.startsWith(kHeader))
        return false;
    const QList<QByteArray> lines = text.mid(kHeader.size()).split('\n');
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
    // Another file now also when its inode is the temporary's, used again
    // after the temporary was deleted: it was born later.
    if (kind != expected || !(identity == entry.identity))
        return true; // gone, renamed into place, or another file now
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

QString TemporaryRecord::folder()
{
    return WorkingFolder::path() + QStringLiteral("/.tallyvox-temporaries");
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
        m_token = drawToken();
        setLive(m_token, true);
        m_path = records + QLatin1Char('/') + m_token;
        if (!FileSystem::createNew(m_path, &m_file, nullptr, &reason)) {
            setLive(m_token, false);
            continue;
        }
        // Held until the record goes; a sweep that took it before this did
        // may have removed it, and a record without a name is none.
        if (!FileSystem::lockExclusively(m_file, true) || !FileSystem::hasName(m_file)) {
            if (FileSystem::hasName(m_file))
                QFile::remove(m_path); // no lock to be had here
            m_file.close();
            setLive(m_token, false);
            reason = QStringLiteral("the record was taken away");
            continue;
        }
        const QByteArray text = kHeader + (kind == Kind::File ? "file\n" : "folder\n")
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
    const QDir records(folder());
    int removed = 0;
    if (!ownedHere(records.absolutePath(), true))
        return removed;
    for (const QString &name : records.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!isToken(name) || isLive(name))
            continue;
        const QString path = records.filePath(name);
        if (!ownedHere(path, false))
            continue;
        QFile record(path);
        // A record whose maker still runs is locked.
        if (!record.open(QIODevice::ReadOnly) || !FileSystem::lockExclusively(record, false)
            || !FileSystem::hasName(record))
            continue;
        Entry entry;
        const QByteArray text = record.readAll();
        // A record cut short names nothing made yet: its maker writes it
        // whole before making anything. A file without the header is not
        // a record of ours and stays.
        if (!text.startsWith(kHeader) && !kHeader.startsWith(text))
            continue;
        if (parse(text, &entry) && !removeNamed(entry, &removed))
            continue;
        QFile::remove(path);
    }
    records.rmdir(records.absolutePath());
    return removed;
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
