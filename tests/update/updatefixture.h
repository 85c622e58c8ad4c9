#pragma once

// A working folder with a tiny installed program, update packages built from
// it with tar, and a hash of a folder's whole contents.

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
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
    ConfirmsAndRuns // confirms, then runs on, its process id in "pid-<version>"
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
                        + version + " > \"$here/started-" + version + "\"\n";
    if (start == Start::Crashes)
        script += "kill -SEGV $$\n";
    else if (start == Start::NeverConfirms)
        script += "exec sleep 600\n";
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

// What the installed program prints, or empty when it does not run.
inline QByteArray runInstalled(const QString &working)
{
    QProcess program;
    program.start(working + QLatin1Char('/') + appFolder + QStringLiteral("/bin/") + appFolder, QStringList());
    if (!program.waitForFinished(10000) || program.exitCode() != 0)
        return QByteArray();
    return program.readAllStandardOutput().trimmed();
}

} // namespace updatefixture
