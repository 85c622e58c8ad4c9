#pragma once

// A working folder with a tiny installed program, update packages built from
// it with tar, and a hash of a folder's whole contents.

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace updatefixture {

inline const QString appFolder = QStringLiteral("tallyvox-base-utility");

inline bool writeFile(const QString &path, const QByteArray &bytes, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup);
    return true;
}

// How the program of a version behaves once started.
enum class Start {
    Confirms,      // confirms its start to the installer, like the real program
    Crashes,       // dies at once by a signal
    NeverConfirms, // runs on without confirming
    ConfirmsAndRuns, // confirms, then runs on, its process id in "pid-<version>"
    CrashesFirst    // dies by a signal at its first start (leaving "tried-<version>"), confirms after
};

// The application folder of version under root: a program that prints its
// version, leaves "started-<version>" in its working folder (the folder above
// its own, or the one named after "--installing-into" when an installer
// starts it from where it unpacked it) and confirms its start (removes the
// installer's marker there), a resource and a hidden file. A program started
// after its folder has gone leaves nothing (not a mark at the file system's
// root).
inline bool writeProgram(const QString &root, const QByteArray &version, Start start = Start::Confirms)
{
    const QString app = root + QLatin1Char('/') + appFolder;
    QByteArray script = "#!/bin/sh\necho " + version
                        + "\nhere=$(cd \"$(dirname \"$0\")/../..\" && pwd) || exit 1\n"
                          "[ \"$1\" = --installing-into ] && here=$2\necho "
                        + version + " > \"$here/started-" + version + "\"\n"
                        // Where it ran from, for tests that follow the starts.
                        "[ -n \"$TALLYVOX_TEST_STARTS\" ] && echo \"" + version + " $0\" >> \"$TALLYVOX_TEST_STARTS\"\n";
    if (start == Start::Crashes)
        script += "kill -SEGV $$\n";
    else if (start == Start::CrashesFirst)
        script += "[ -e \"$here/tried-" + version + "\" ] || { : > \"$here/tried-" + version
                  + "\"; kill -SEGV $$; }\nrm -f \"$here/newVersionStarting\"\n";
    else if (start == Start::NeverConfirms)
        // Runs on while its folder is there: a test that kills the installer
        // leaves no program behind once its folder is gone.
        script += "while [ -d \"$here\" ]; do sleep 1; done\n";
    else if (start == Start::ConfirmsAndRuns)
        script += "echo $$ > \"$here/pid-" + version + "\"\nrm -f \"$here/newVersionStarting\"\nexec sleep 600\n";
    else
        script += "rm -f \"$here/newVersionStarting\"\n";
    return writeFile(app + QStringLiteral("/bin/") + appFolder, script, true)
           && writeFile(app + QStringLiteral("/share/notes.txt"), "notes of " + version + '\n')
           && writeFile(app + QStringLiteral("/share/.hidden"), version);
}

// Packs the application folder found in staging into a tar.gz archive at
// target, links as links.
inline bool packFolder(const QString &target, const QString &staging)
{
    return QProcess::execute(QStringLiteral("tar"),
                             {QStringLiteral("-czf"), target, QStringLiteral("-C"), staging, appFolder})
           == 0;
}

inline bool hasPython()
{
    return !QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty();
}

// Packs the application folder found in staging into a tar.gz archive at
// target with Python's tarfile, which also writes what tar would not take
// from a folder: devices, foreign owners, large files of zeros that exist on
// no disk. extra is Python adding entries to the application folder with
// entry(name, kind='file'|'dir'|'fifo'|'char', mode=0o644, uid=None, size=0).
inline bool packWithPython(const QString &target, const QString &staging, const QString &extra)
{
    const QString script = QStringLiteral(R"(
import sys, tarfile
class Zeros:
    def __init__(self, size): self.left = size
    def read(self, n=-1):
        n = self.left if n is None or n < 0 else min(n, self.left)
        self.left -= n
        return bytes(n)
target, staging, app = sys.argv[1:4]
t = tarfile.open(target, 'w:gz', compresslevel=6, format=tarfile.GNU_FORMAT)
t.add(staging + '/' + app, arcname=app)
kinds = {'file': tarfile.REGTYPE, 'dir': tarfile.DIRTYPE, 'fifo': tarfile.FIFOTYPE, 'char': tarfile.CHRTYPE}
def entry(name, kind='file', mode=0o644, uid=None, size=0):
    i = tarfile.TarInfo(app + '/' + name)
    i.type = kinds[kind]
    i.mode = mode
    i.size = size if kind == 'file' else 0
    if uid is not None:
        i.uid = i.gid = uid
    if kind == 'char':
        i.devmajor, i.devminor = 1, 3
    t.addfile(i, Zeros(size) if kind == 'file' else None)
%1
t.close()
)")
                               .arg(extra);
    return QProcess::execute(QStringLiteral("python3"), {QStringLiteral("-c"), script, target, staging, appFolder})
           == 0;
}

// Packs the application folder of version into a tar.gz archive at target.
inline bool buildPackage(const QString &target, const QByteArray &version, Start start = Start::Confirms)
{
    QTemporaryDir staging;
    return staging.isValid() && writeProgram(staging.path(), version, start) && packFolder(target, staging.path());
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Paths, kinds, permissions and bytes of everything under folder, hidden
// entries included; names in skip (relative paths) are left out.
inline QByteArray folderHash(const QString &folder, const QStringList &skip = {})
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(folder).relativeFilePath(it.next());
    entries.sort();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString &entry : qAsConst(entries)) {
        if (skip.contains(entry))
            continue;
        const QFileInfo info(folder + QLatin1Char('/') + entry);
        hash.addData(entry.toUtf8() + '\0' + QByteArray::number(int(info.permissions())) + (info.isDir() ? "d" : "f"));
        QFile file(info.absoluteFilePath());
        if (info.isFile() && file.open(QIODevice::ReadOnly))
            hash.addData(file.readAll());
    }
    return hash.result().toHex();
}

// A tar header block written field by field (ustar), with its checksum: the
// hostile members no tar would write from a folder.
inline QByteArray tarHeader(const QByteArray &name, char type, qint64 size, const QByteArray &linkName = QByteArray(),
                            int mode = 0644)
{
    QByteArray block(512, '\0');
    const auto put = [&block](int at, const QByteArray &value) {
        for (int i = 0; i < value.size(); ++i)
            block[at + i] = value.at(i);
    };
    put(0, name.left(100));
    put(100, QByteArray::number(mode, 8).rightJustified(7, '0'));
    put(108, "0001750");
    put(116, "0001750");
    put(124, QByteArray::number(size, 8).rightJustified(11, '0'));
    put(136, "14711234567");
    put(148, "        ");
    block[156] = type;
    put(157, linkName.left(100));
    put(257, QByteArray("ustar\0" "00", 8));
    put(265, "Ana");
    put(297, "Ana");
    unsigned int sum = 0;
    for (const char c : qAsConst(block))
        sum += static_cast<unsigned char>(c);
    put(148, QByteArray::number(sum, 8).rightJustified(6, '0') + QByteArray("\0 ", 2));
    return block;
}

// A member with its data, padded to whole records.
inline QByteArray tarMember(const QByteArray &name, char type, const QByteArray &data,
                            const QByteArray &linkName = QByteArray(), int mode = 0644)
{
    const int padding = (512 - data.size() % 512) % 512;
    return tarHeader(name, type, data.size(), linkName, mode) + data + QByteArray(padding, '\0');
}

// A PAX extended header for the next member, from "key=value" records.
inline QByteArray paxHeader(const QList<QByteArray> &records)
{
    QByteArray data;
    for (const QByteArray &record : records) {
        // The length counts itself.
        int length = record.size() + 3;
        while (QByteArray::number(length).size() + record.size() + 2 != length)
            ++length;
        data += QByteArray::number(length) + ' ' + record + '\n';
    }
    return tarMember("PaxHeaders/x", 'x', data);
}

// The plain archive of the application folder of version under root, as
// members written here (folders and files), without its end mark.
inline QByteArray tarOfProgram(const QByteArray &version)
{
    QTemporaryDir staging;
    if (!writeProgram(staging.path(), version))
        return QByteArray();
    QByteArray archive;
    QStringList entries{appFolder};
    QDirIterator it(staging.filePath(appFolder), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(staging.path()).relativeFilePath(it.next());
    entries.sort();
    for (const QString &entry : qAsConst(entries)) {
        const QFileInfo info(staging.filePath(entry));
        if (info.isDir()) {
            archive += tarHeader(entry.toUtf8() + '/', '5', 0, QByteArray(), 0755);
        } else {
            QFile file(info.filePath());
            if (!file.open(QIODevice::ReadOnly))
                return QByteArray();
            archive += tarMember(entry.toUtf8(), '0', file.readAll(), QByteArray(), info.isExecutable() ? 0755 : 0644);
        }
    }
    return archive;
}

// The header with its checksum written in base-256 (0x80 and the sum in
// binary), a form no tar writes for a checksum.
inline QByteArray withBase256Checksum(QByteArray header)
{
    for (int i = 148; i < 156; ++i)
        header[i] = ' ';
    unsigned int sum = 0;
    for (const char c : qAsConst(header))
        sum += static_cast<unsigned char>(c);
    header[148] = char(0x80);
    for (int i = 149; i < 156; ++i)
        header[i] = char(i < 153 ? 0 : (sum >> (8 * (155 - i))) & 0xff);
    return header;
}

// GNU tar's archive of one sparse file of size bytes, all holes, at name in
// the application folder; without its end mark.
inline QByteArray sparseArchive(const QByteArray &name, qint64 size)
{
    QTemporaryDir staging;
    const QString relative = appFolder + QLatin1Char('/') + QString::fromUtf8(name);
    const QString path = staging.filePath(relative);
    if (!writeFile(path, QByteArray()))
        return QByteArray();
    QFile big(path);
    if (!big.open(QIODevice::WriteOnly) || !big.resize(size))
        return QByteArray();
    big.close();
    QProcess tar;
    tar.start(QStringLiteral("tar"), {QStringLiteral("--sparse"), QStringLiteral("--format=gnu"), QStringLiteral("-cf"),
                                      QStringLiteral("-"), QStringLiteral("-C"), staging.path(), relative});
    if (!tar.waitForFinished(60000) || tar.exitCode() != 0)
        return QByteArray();
    QByteArray archive = tar.readAllStandardOutput();
    while (archive.endsWith(QByteArray(512, '\0')))
        archive.chop(512);
    return archive.size() > 156 && archive.at(156) == 'S' ? archive : QByteArray();
}

// The end mark of an archive, padded to tar's 10 KiB record.
inline QByteArray tarEnd(qint64 archiveBytes)
{
    const qint64 withMark = archiveBytes + 1024;
    return QByteArray(int(withMark + (10240 - withMark % 10240) % 10240 - archiveBytes), '\0');
}

// What the installed program prints, or empty when it does not run.
inline QByteArray runInstalled(const QString &working)
{
    QProcess program;
    program.start(working + QLatin1Char('/') + appFolder + QStringLiteral("/bin/") + appFolder, QStringList());
    if (!program.waitForFinished(10000) || program.exitCode() != 0)
        return QByteArray();
    return program.readAllStandardOutput().trimmed();
}

// A program that keeps a file open while it runs, as a running program keeps
// its own executable open on a share.
class Holder
{
public:
    explicit Holder(const QString &file)
    {
        m_process.start(QStringLiteral("sh"),
                        {QStringLiteral("-c"), QStringLiteral("exec 3<\"$0\" && echo held && read line"), file});
        m_holds = m_process.waitForReadyRead(10000) && m_process.readAll().startsWith("held");
    }
    ~Holder() { end(); }
    bool holds() const { return m_holds; }
    void end()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(10000);
    }

private:
    QProcess m_process;
    bool m_holds = false;
};

} // namespace updatefixture
