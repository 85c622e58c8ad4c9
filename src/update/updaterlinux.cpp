#include "update/updaterlinux.h"

#include "foundation/workingfolder.h"
#include "foundation/tallyvoxvariables.h"
#include "platform/filesystem.h"
#include "foundation/iuserprompt.h"
#include "platform/lockholder.h"
#include "update/awayfromthewindow.h"
#include "update/installlock.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif
#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

namespace {

constexpr int kConfirmationPollMs = 20;

const QByteArray kInstalling = "installing";
const QByteArray kCommitting = "committing";
const QByteArray kDone = "done";

// Swaps two paths in one step: no moment without either in place. False,
// with errno saying why, when nothing was swapped.
bool exchange(const QString &a, const QString &b)
{
    const QByteArray from = QFile::encodeName(a);
    const QByteArray to = QFile::encodeName(b);
    return ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0;
}

// Whether a failed exchange's errno says the file system has no exchange:
// the drivers of network shares (NFS, SMB), exFAT and NTFS take no rename
// flag but RENAME_NOREPLACE, and FUSE takes none.
bool exchangeUnsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// Whether a failed rename's errno says a program in the folder keeps it
// where it is: an SMB server refuses to move a folder below which a file is
// open (its client keeps a running program's files open).
bool folderInUse(int error)
{
    return error == EACCES || error == EBUSY || error == ETXTBSY;
}

// How long the copy that finishes a commit waits for the installer to end
// and for its lock.
constexpr int kHandoverWaitMs = 120000;
// How long a copy just started may take to say that it runs (a loaded
// machine is slow to start a program); one silent by then is ended.
constexpr int kCopyStartMs = 30000;

// Renames a folder as Qt does, never over anything, where a file system
// takes no rename flag too; false, with errno saying why, when it stayed.
bool renameFolder(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL)
        return false;
    struct stat info;
    if (::lstat(target.constData(), &info) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(source.constData(), target.constData()) == 0;
}

// A folder's identity ("device:inode"), which a rename keeps and a copy does
// not; empty when there is no real folder.
QString identity(const QString &path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return QString();
    return QStringLiteral("%1:%2").arg(quint64(info.st_dev)).arg(quint64(info.st_ino));
}

// A path inside root (root itself included), both cleaned and absolute.
bool inside(const QString &root, const QString &path)
{
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

using LockHolder::running;

// Gives every folder from path down its owner's full rights; false when one
// cannot have them. Folders without them cannot be listed or emptied.
bool openFolders(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    if (::lstat(name.constData(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode))
        return true;
    if ((info.st_mode & S_IRWXU) != S_IRWXU && ::chmod(name.constData(), (info.st_mode & 07777) | S_IRWXU) != 0)
        return false;
    const QStringList folders =
        QDir(path).entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString &folder : folders) {
        if (!openFolders(path + QLatin1Char('/') + folder))
            return false;
    }
    return true;
}

// A version folder name from the journal: one plain name in "Archive".
bool isVersionFolder(const QString &name)
{
    return name.startsWith(QLatin1String("Version_")) && !name.contains(QLatin1Char('/')) && name != QLatin1String("..");
}

// The SHA-256, in hex, of a folder's whole contents (names, kinds, link
// targets and bytes), which a copy keeps and any other version changes; empty
// when there is no such folder or a file cannot be read.
QByteArray fingerprintHere(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return QByteArray();
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(folder).relativeFilePath(it.next());
    entries.sort();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString &entry : qAsConst(entries)) {
        const QFileInfo info(folder + QLatin1Char('/') + entry);
        hash.addData(entry.toUtf8() + '\0');
        if (info.isSymLink()) {
            hash.addData("l" + FileSystem::linkText(info.filePath()).toUtf8() + '\0');
        } else if (info.isDir()) {
            hash.addData("d", 1);
        } else {
            QFile file(info.filePath());
            hash.addData("f" + QByteArray::number(info.size()) + '\0');
            if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
                return QByteArray();
        }
    }
    return hash.result().toHex();
}

// The fingerprint away from the window's thread: the folder is as large as
// the unpack cap let it be.
QByteArray fingerprint(const QString &folder)
{
    return awayFromTheWindow<QByteArray>([folder] { return fingerprintHere(folder); });
}

} // namespace

constexpr int UpdaterLinux::StartConfirmationMs;
const QString UpdaterLinux::installLockFileName = QStringLiteral("updateLock");
const QString UpdaterLinux::installingIntoOption = QStringLiteral("--installing-into");
const QString UpdaterLinux::finishingOption = QStringLiteral("--finish-update");
const QString UpdaterLinux::finishingSignFileName = QStringLiteral("running");

UpdaterLinux::UpdaterLinux(ActionList *actions, TallyvoxVariables *variables, QObject *parent)
    : IUpdater(actions, variables, parent)
    , appFolderName(variables ? variables->appKey : QStringLiteral("tallyvox-base-utility"))
    , freeSpaceProbe(PackageUnpacker::freeBytesOf)
    , handoverProgram(QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString())
{
}

UpdaterLinux::~UpdaterLinux() = default;

void UpdaterLinux::setInstanceHandover(std::function<void(bool)> share, std::function<bool()> retake)
{
    shareInstance = std::move(share);
    retakeInstance = std::move(retake);
}

QString UpdaterLinux::programPath(const QString &folder) const
{
    return folder + QLatin1Char('/') + appFolderName + QStringLiteral("/bin/") + appFolderName;
}

QString UpdaterLinux::archivedAppPath(const QString &versionFolder) const
{
    return archivePath(versionFolder) + QLatin1Char('/') + appFolderName;
}

QString UpdaterLinux::installingInto(const QStringList &arguments, const QString &applicationDir)
{
    const int option = arguments.indexOf(installingIntoOption);
    if (option < 0 || option + 1 >= arguments.size())
        return QString();
    const QString working = QFileInfo(arguments.at(option + 1)).canonicalFilePath();
    const QFileInfo bin(applicationDir);
    const QString expected = working + QLatin1Char('/') + archiveFolderName + QLatin1Char('/') + newVersionFolderName
                             + QLatin1Char('/') + bin.dir().dirName() + QStringLiteral("/bin");
    if (working.isEmpty() || bin.canonicalFilePath() != expected)
        return QString();
    return working;
}

bool UpdaterLinux::takeInstallLock()
{
    installLock.reset(new InstallLock(currentPath(installLockFileName)));
    if (installLock->tryLock())
        return true;
    // Another computer's installer that stopped long ago is seen from here
    // only in its file: the teacher decides, once in an attempt.
    bool cleared = false;
    if (installLock->mayClear() && installLock->blocker().contents != keptBlocker) {
        const int answer = UserPrompt::question(tr("Software Update"), installLock->clearQuestion(),
                                                IUserPrompt::Yes | IUserPrompt::No, IUserPrompt::No);
        if (answer == IUserPrompt::Yes)
            cleared = installLock->clearAndLock();
        else
            keptBlocker = installLock->blocker().contents;
    }
    qDebug("UpdaterLinux::takeInstallLock()--held by %lld on %s, cleared=%d", installLock->blocker().pid,
           qPrintable(installLock->blocker().host), int(cleared));
    if (cleared)
        return true;
    setFailureReason(installLock->blockedText());
    installLock.reset();
    return false;
}

void UpdaterLinux::releaseInstallLock()
{
    installLock.reset();
}

bool UpdaterLinux::run()
{
    const bool ok = IUpdater::run();
    releaseInstallLock();
    keptBlocker.clear();
    return ok;
}

QString UpdaterLinux::installationProblem()
{
    const QString working = WorkingFolder::path();
    QTemporaryDir probe(currentPath(QStringLiteral("updateProbe-XXXXXX")));
    if (!probe.isValid())
        return tr("No update can be installed in %1: nothing can be written there (%2). Nothing was downloaded.")
            .arg(QDir::toNativeSeparators(working), probe.errorString());
    // A folder that holds a file, renamed into another folder and back out.
    const QString first = probe.filePath(QStringLiteral("a"));
    const QString inside = probe.filePath(QStringLiteral("b/a"));
    const QString last = probe.filePath(QStringLiteral("c"));
    QFile file(first + QStringLiteral("/file"));
    if (!QDir().mkpath(first) || !QDir().mkdir(probe.filePath(QStringLiteral("b")))
        || !file.open(QIODevice::WriteOnly) || file.write("x", 1) != 1)
        return tr("No update can be installed in %1: nothing can be written there (%2). Nothing was downloaded.")
            .arg(QDir::toNativeSeparators(working), file.errorString());
    file.close();
    if (renameFolder(first, inside) && renameFolder(inside, last))
        return QString();
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    qDebug("UpdaterLinux::installationProblem()--%s: folders cannot be renamed (%s)", qPrintable(working),
           qPrintable(reason));
    return tr("No update can be installed in %1: its disk cannot rename folders (%2), which installing an update "
              "needs. Nothing was downloaded. To update the program, move its folder to another disk.")
        .arg(QDir::toNativeSeparators(working), reason);
}

bool UpdaterLinux::beginInstallation()
{
    if (begun)
        return true;
    // Another installer at work, or one whose traces cannot be settled,
    // keeps this attempt (and its rollback) away from the folders.
    if (!installLock && !takeInstallLock())
        return false;
    if ((updating() && !settleAndCleanUp()) || !chooseVersionFolder()) {
        releaseInstallLock();
        return false;
    }
    begun = writeJournal(kInstalling + ' ' + versionFolderName.toUtf8());
    if (!begun) {
        releaseInstallLock();
        return false;
    }
    reached("journal written");
    return true;
}

bool UpdaterLinux::rollback_prepareFolders()
{
    if (!installLock)
        return true;
    return IUpdater::rollback_prepareFolders();
}

bool UpdaterLinux::rollback_unzip()
{
    // A whole version is thousands of files, each removal a round trip on a
    // network share: the window keeps painting meanwhile.
    const QString newVersion = archivePath(newVersionFolderName);
    if (!QFileInfo(newVersion).isDir() || QFileInfo(newVersion).isSymLink())
        return IUpdater::rollback_unzip();
    return awayFromTheWindow<bool>([this, newVersion] {
        reached("emptying the unpacked version");
        openFolders(newVersion);
        QDir folder(newVersion);
        return emptyDir(folder);
    });
}

bool UpdaterLinux::unzip()
{
    IUpdater::unzip();
    markPackageVerified(false);
    if (!isPackageName(packageName) || !packageName.endsWith(QLatin1String(".tar.gz"))) {
        qDebug("UpdaterLinux::unzip()--packageName=%s refused", qPrintable(packageName));
        setFailureReason(tr("The update package could not be unpacked; it was not installed."));
        return false;
    }
    const QString package = currentPath(packageName);
    const QString target = archivePath(newVersionFolderName);
    // What is free now binds the unpack (the unpacker asks again as it
    // writes); the window's figure only stands in when the file system
    // cannot say.
    const std::function<qint64(const QString &)> probe = freeSpaceProbe;
    const qint64 windowFree = variables ? qint64(qMin<quint64>(variables->freeDiskSpaceKB, quint64(1) << 50)) * 1000 : 0;
    const qint64 limit = PackageUnpacker::limitFor(QFileInfo(package).size(), unpackedSizeKb);
    PackageUnpacker unpacker(package, target, limit);
    unpacker.setFreeSpaceProbe([probe, windowFree](const QString &folder) {
        const qint64 free = probe ? probe(folder) : 0;
        return free > 0 ? free : windowFree;
    });
    // The window keeps painting meanwhile; input waits until the installer
    // is through, as during the wait for the new version.
    QEventLoop loop;
    connect(&unpacker, &PackageUnpacker::finished, &loop, &QEventLoop::quit);
    unpacker.start();
    if (unpacker.outcome() == PackageUnpacker::Outcome::Running)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    const PackageUnpacker::Outcome outcome = unpacker.outcome();
    QString problem;
    if (outcome == PackageUnpacker::Outcome::Unpacked) {
        // A folder its user may not write would keep the version from
        // being removed later.
        problem = awayFromTheWindow<QString>([this, target] {
            return openFolders(target) ? unpackedTreeProblem(target) : tr("a folder cannot be opened");
        });
    }
    const bool ok = outcome == PackageUnpacker::Outcome::Unpacked && problem.isEmpty();
    qDebug("UpdaterLinux::unzip()--package=%s, outcome=%d, %s, problem=%s, return=%d", qPrintable(package),
           int(outcome), qPrintable(unpacker.details()), qPrintable(problem), int(ok));
    markPackageVerified(ok);
    if (!ok) {
        // Nothing of a refused package stays, whatever modes it gave its folders.
        awayFromTheWindow<bool>([this, target] {
            removeContents(target);
            return true;
        });
        switch (outcome) {
        case PackageUnpacker::Outcome::NoSpace:
            setFailureReason(withProblem(tr("There is not enough free space on the disk to unpack the update "
                                            "package; it was not installed. Free some space and try again."),
                                         unpacker.problem()));
            break;
        case PackageUnpacker::Outcome::TooManyFiles:
            setFailureReason(tr("The update package holds more than %1 files, more than this update can need; it was "
                                "not installed.")
                                 .arg(PackageUnpacker::MaxFiles));
            break;
        case PackageUnpacker::Outcome::TooManyFolders:
            setFailureReason(tr("The update package holds more than %1 folders, more than this update can need; it "
                                "was not installed.")
                                 .arg(PackageUnpacker::MaxFolders));
            break;
        case PackageUnpacker::Outcome::TooLarge:
            setFailureReason(tr("The update package unpacks to more than %1 MB, more than this update can need; it "
                                "was not installed.")
                                 .arg(limit / 1000000));
            break;
        case PackageUnpacker::Outcome::NamesClash:
            setFailureReason(withProblem(tr("The update package holds names that differ only in capital and small "
                                            "letters, which the disk of %1 takes for one; it was not installed there. "
                                            "The version you have stays in place.")
                                             .arg(QDir::toNativeSeparators(WorkingFolder::path())),
                                         unpacker.problem()));
            break;
        case PackageUnpacker::Outcome::Unpacked:
        case PackageUnpacker::Outcome::Refused:
            setFailureReason(withProblem(
                tr("The update package does not hold an application that can be installed safely; it was not "
                   "installed."),
                problem.isEmpty() ? unpacker.problem() : problem));
            break;
        default:
            setFailureReason(withProblem(tr("The update package could not be unpacked; it was not installed."),
                                         unpacker.problem()));
            break;
        }
    }
    reached("unpacked");
    return ok;
}

QString UpdaterLinux::notStarted(const QString &why) const
{
    const QString version = packageVersion.isEmpty() ? tr("The new version") : tr("Version %1").arg(packageVersion);
    return tr("%1 did not start on this computer (%2). It was not installed: the version you have stays in "
              "place.")
        .arg(version, why);
}

QString UpdaterLinux::withProblem(const QString &reason, const QString &problem)
{
    return problem.isEmpty() ? reason : tr("%1\n\nWhat was found: %2.").arg(reason, problem);
}

void UpdaterLinux::removeContents(const QString &folder)
{
    if (!QFileInfo(folder).isDir() || QFileInfo(folder).isSymLink())
        return;
    openFolders(folder);
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // The marker stays: a start after a kill removes the folder by it.
        if (entry.fileName() == deleteFlagFileName)
            continue;
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(entry.absoluteFilePath());
    }
}

QString UpdaterLinux::unpackedTreeProblem(const QString &rootPath) const
{
    const QString root = QDir::cleanPath(QFileInfo(rootPath).absoluteFilePath());
    // A link here would let the unpacked tree point anywhere: the new program
    // starts from this folder as it is.
    const QFileInfo app(root + QLatin1Char('/') + appFolderName);
    if (app.isSymLink() || !app.isDir())
        return tr("%1 is not a folder").arg(appFolderName);
    const QFileInfo program(programPath(root));
    if (program.isSymLink() || !program.isFile() || !program.isExecutable())
        return tr("%1 is not a program file").arg(program.filePath());
    for (const QString &required : requiredFiles) {
        const QFileInfo file(app.absoluteFilePath() + QLatin1Char('/') + required);
        if (file.isSymLink() || !file.isFile())
            return tr("%1 is missing or not a regular file").arg(file.filePath());
    }
    const QString appRoot = app.absoluteFilePath();
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    const QString canonicalApp = app.canonicalFilePath();
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        // A FIFO, a device or a socket has no place in a program's folder,
        // and an owner or a set-id bit from the package none on the disk.
        struct stat info;
        if (::lstat(QFile::encodeName(entry.absoluteFilePath()).constData(), &info) != 0)
            return tr("%1 cannot be read").arg(entry.filePath());
        if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode) && !S_ISLNK(info.st_mode))
            return tr("%1 is not a file, a folder or a link").arg(entry.filePath());
        if (info.st_uid != ::geteuid())
            return tr("%1 belongs to another user").arg(entry.filePath());
        // A folder's set-gid bit only passes its group on (it comes from a
        // working folder that has it); a file's runs the program as another.
        if (S_ISREG(info.st_mode) && (info.st_mode & (S_ISUID | S_ISGID)) != 0)
            return tr("%1 has a set-id bit").arg(entry.filePath());
        // A second name of a file: the unpack made it a copy of something, perhaps
        // of a file of the user's that would travel with every copy.
        if (S_ISREG(info.st_mode) && info.st_nlink > 1)
            return tr("%1 has another name (a hard link)").arg(entry.filePath());
        if (!entry.isSymLink())
            continue;
        // Only the application folder moves into the working folder: its
        // links are judged where they will be, where a link leaving it
        // reaches the user's files. An absolute target, even one inside,
        // would point back here after the move.
        const bool installed = inside(appRoot, entry.absoluteFilePath());
        const QString base = installed ? appRoot : root;
        const QString canonicalBase = installed ? canonicalApp : canonicalRoot;
        const QString written = FileSystem::linkText(entry.absoluteFilePath());
        const QString target = QDir::cleanPath(entry.absolutePath() + QLatin1Char('/') + written);
        const QString resolved = entry.canonicalFilePath();
        // Both the link as written and where its chain ends must stay inside.
        // A link that leads nowhere yet cannot be followed: a ".." in it could
        // climb out through another link ("top/../x" with "top" -> "..")
        // once its target exists.
        const bool climbs = written.split(QLatin1Char('/')).contains(QStringLiteral(".."));
        if (written.isEmpty() || (installed && QDir::isAbsolutePath(written))
            || (!QDir::isAbsolutePath(written) && !inside(base, target))
            || (QDir::isAbsolutePath(written) && !inside(base, QDir::cleanPath(written)))
            || (!resolved.isEmpty() && !inside(canonicalBase, resolved)) || (resolved.isEmpty() && climbs))
            return tr("the link %1 leads out of the package").arg(entry.filePath());
    }
    return QString();
}

bool UpdaterLinux::launchNewInstance()
{
    IUpdater::launchNewInstance();
    const QString marker = currentPath(startMarkerFileName);
    QFile markerFile(marker);
    if (!markerFile.open(QIODevice::WriteOnly | QIODevice::Truncate) || !markerFile.flush()) {
        qDebug("UpdaterLinux::launchNewInstance()--cannot write %s", qPrintable(marker));
        return false;
    }
    markerFile.close();
    reached("marker written");
    // The new version starts from where it was unpacked: the working folder
    // keeps the old one until the new one has shown that it starts.
    const QString program = programPath(archivePath(newVersionFolderName));
    // Another version takes a lock of its own: this one stays this
    // instance's alone, so that a start meanwhile finds the running instance.
    // The same version's is shared with the new program from its start on: a
    // start of this version finds it held throughout.
    const bool sameVersion = variables && !packageVersion.isEmpty() && packageVersion == variables->appVersion;
    const bool share = shareInstance && sameVersion;
    if (share) {
        shareInstance(true);
        instanceHandedOver = true;
    }
    qint64 pid = 0;
    // Starting a program waits for its exec, which a loaded machine makes long.
    const QString working = WorkingFolder::path();
    const bool started = awayFromTheWindow<bool>([&] {
        return QProcess::startDetached(program, {installingIntoOption, working}, working, &pid);
    });
    if (share)
        shareInstance(false);
    qDebug("UpdaterLinux::launchNewInstance()--QProcess::startDetached(%s)=%d", qPrintable(program), int(started));
    if (!started) {
        QFile::remove(marker);
        setFailureReason(notStarted(tr("it could not be run")));
        return false;
    }
    launchedPid = pid;
    reached("launched");

    bool confirmed = waitForConfirmation(marker, pid);
    // Taking the marker back settles a confirmation that comes at this very
    // moment: whoever removes it wins.
    if (!confirmed)
        confirmed = !QFile::remove(marker);
    qDebug("UpdaterLinux::launchNewInstance()--pid=%lld, confirmed=%d, running=%d", pid, int(confirmed),
           int(running(pid)));
    if (!confirmed) {
        setFailureReason(notStarted(running(pid) ? tr("it did not report that it was up within %1 seconds")
                                                       .arg(qMax(1, confirmationMs / 1000))
                                                 : tr("it ended before it was up")));
        return false;
    }
    reached("confirmed");

    // The commit: the journal names the unpacked folder first, so that a
    // start after a kill can tell whether the folders moved.
    const QString current = currentPath(appFolderName);
    const QString unpacked = newVersionPath(appFolderName);
    const QByteArray version = versionFolderName.toUtf8();
    if (!writeJournal(commitState(version, archivePath(newVersionFolderName))))
        return false;
    reached("committing");
    const QString archived = archivedAppPath(versionFolderName);
    Commit commit = commitFolders(current, unpacked, archived);
    bool restart = false;
    if (commit == Commit::OldInPlace && folderInUse(refusedError)) {
        // A disk that refuses to move a folder while a program runs from it
        // (an SMB share, whose client keeps a running program's files open
        // on the server): the new version ends and the folders move without
        // it; where this version's own folder is refused too, they move once
        // this version has ended as well, by a copy of the program outside
        // both, which then starts the new version from its place.
        stopLaunched();
        reached("new version stopped");
        commit = commitFolders(current, unpacked, archived);
        if (commit == Commit::OldInPlace && folderInUse(refusedError) && handOver(QCoreApplication::applicationPid())) {
            // The journal stays at "committing" for the copy.
            reached("handed over");
            return true;
        }
        restart = commit == Commit::NewInPlace;
    }
    swapped = commit == Commit::NewInPlace;
    halfway = commit == Commit::NoneInPlace;
    qDebug("UpdaterLinux::launchNewInstance()--commit(%s, %s)=%d", qPrintable(current), qPrintable(unpacked),
           int(commit));
    if (commit == Commit::OldInPlace) {
        setFailureReason(refusalText(Refusal::OldKept));
        syncFolders(versionFolderName);
        writeJournal(kInstalling + ' ' + version);
        return false;
    }
    // The journal stays at "committing": the rollback puts the old folder
    // back, or a start after a kill the new one.
    if (halfway) {
        setFailureReason(refusalText(Refusal::NothingInPlace));
        return false;
    }
    if (restart) {
        const bool share = shareInstance && instanceHandedOver;
        if (share)
            shareInstance(true);
        const bool started = startInstalled();
        if (share)
            shareInstance(false);
        qDebug("UpdaterLinux::launchNewInstance()--the new version started again from its place=%d", int(started));
    }
    // "done" once the old folder is archived and the renames are on the
    // disk; until then the journal stays at "committing" and the next
    // clean-up finishes it. The new version runs either way.
    if (!QFileInfo::exists(unpacked) && syncFolders(versionFolderName)) {
        writeJournal(kDone + ' ' + version);
        reached("done");
    }
    return true;
}

UpdaterLinux::Commit UpdaterLinux::commitFolders(const QString &current, const QString &unpacked,
                                                 const QString &archived)
{
    refusedFolder.clear();
    refusedError = 0;
    const auto refused = [this](const QString &folder, const QString &target) { noteRefusal(folder, target); };
    QDir().mkpath(QFileInfo(archived).path());
    if (!QFileInfo::exists(current)) {
        // Killed between the two renames: only the new folder is left to move.
        if (!renameFolder(unpacked, current)) {
            refused(unpacked, current);
            return Commit::NoneInPlace;
        }
        reached("exchanged");
        return Commit::NewInPlace;
    }
    if (exchangeWorks) {
        if (exchange(current, unpacked)) {
            reached("exchanged");
            // The old folder, now at unpacked, goes to the version folder.
            // Should that fail, the journal stays at "committing" and the
            // next clean-up tries again.
            if (!QFileInfo::exists(archived) && renameFolder(unpacked, archived))
                reached("archived");
            return Commit::NewInPlace;
        }
        const int error = errno;
        qDebug("UpdaterLinux::commitFolders()--exchange(%s, %s): %s", qPrintable(current), qPrintable(unpacked),
               std::strerror(error));
        if (!exchangeUnsupported(error)) {
            errno = error;
            refused(current, unpacked);
            return Commit::OldInPlace;
        }
        exchangeWorks = false;
    }
    // Two renames, as a rename never replaces a folder that holds anything:
    // for a moment nothing is at current, and the journal names the new
    // folder for a start after a kill.
    if (QFileInfo::exists(archived)) {
        errno = EEXIST;
        refused(current, archived);
        return Commit::OldInPlace;
    }
    if (!renameFolder(current, archived)) {
        refused(current, archived);
        return Commit::OldInPlace;
    }
    reached("moved aside");
    if (!renameFolder(unpacked, current)) {
        refused(unpacked, current);
        // The old version's folder said why the new one stays out; should it
        // not come back either, it is the folder the teacher must hear of.
        const QString folder = refusedFolder;
        const int error = refusedError;
        if (renameFolder(archived, current)) {
            refusedFolder = folder;
            refusedError = error;
            refusedTarget = current;
            return Commit::OldInPlace;
        }
        refused(archived, current);
        return Commit::NoneInPlace;
    }
    reached("exchanged");
    reached("archived");
    return Commit::NewInPlace;
}

void UpdaterLinux::noteRefusal(const QString &folder, const QString &target)
{
    refusedError = errno;
    refusedFolder = folder;
    refusedTarget = target;
    qDebug("UpdaterLinux::noteRefusal()--%s to %s: %s", qPrintable(folder), qPrintable(target),
           std::strerror(refusedError));
}

QString UpdaterLinux::refusalText(Refusal kind) const
{
    const QString reason = QString::fromLocal8Bit(std::strerror(refusedError));
    const QString moved = tr("The folder %1 could not be moved to %2 (%3).")
                              .arg(QDir::toNativeSeparators(refusedFolder), QDir::toNativeSeparators(refusedTarget),
                                   reason);
    switch (kind) {
    case Refusal::OldKept:
        return tr("%1 The new version was not installed: the version you have stays in place.").arg(moved);
    case Refusal::NothingInPlace:
        return tr("%1 Until it can be, no version of the program is in its place.").arg(moved);
    default:
        return moved;
    }
}

bool UpdaterLinux::restoreOldFolder(const QString &current, const QString &unpacked, const QString &archived)
{
    if (exchangeWorks) {
        if (QFileInfo(archived).isDir() && !QFileInfo::exists(unpacked) && !renameFolder(archived, unpacked)) {
            noteRefusal(archived, unpacked);
            return false;
        }
        if (exchange(current, unpacked))
            return true;
        if (!exchangeUnsupported(errno)) {
            noteRefusal(unpacked, current);
            return false;
        }
        exchangeWorks = false;
    }
    // The old folder waits in the version folder while the new one leaves.
    if (QFileInfo::exists(unpacked) && (QFileInfo::exists(archived) || !renameFolder(unpacked, archived))) {
        if (QFileInfo::exists(archived))
            errno = EEXIST;
        noteRefusal(unpacked, archived);
        return false;
    }
    if (!renameFolder(current, unpacked)) {
        noteRefusal(current, unpacked);
        return false;
    }
    reached("moved aside");
    if (renameFolder(archived, current))
        return true;
    noteRefusal(archived, current);
    const QString folder = refusedFolder;
    const int error = refusedError;
    if (!renameFolder(unpacked, current)) {
        // As after a commit that stopped between its renames.
        swapped = false;
        halfway = true;
    }
    refusedFolder = folder;
    refusedError = error;
    refusedTarget = current;
    return false;
}

bool UpdaterLinux::syncFolders(const QString &versionFolder) const
{
    QString error;
    for (const QString &folder : {WorkingFolder::path(), currentPath(archiveFolderName),
                                  archivePath(newVersionFolderName), archivePath(versionFolder)}) {
        if (QFileInfo(folder).isDir() && !FileSystem::syncFolder(folder, &error)) {
            qWarning("UpdaterLinux::syncFolders()--%s: %s", qPrintable(folder), qPrintable(error));
            return false;
        }
    }
    return true;
}

bool UpdaterLinux::waitForConfirmation(const QString &marker, qint64 pid)
{
    // The window keeps painting and answering the desktop meanwhile; input
    // waits until the installer is through, so nothing it owns changes.
    QEventLoop loop;
    QTimer poll;
    QDeadlineTimer limit(confirmationMs);
    bool confirmed = false;
    bool first = true;
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (first) {
            first = false;
            reached("waiting");
        }
        if (!QFileInfo::exists(marker)) {
            confirmed = true;
            loop.quit();
        } else if (limit.hasExpired() || !running(pid)) {
            loop.quit();
        }
    });
    poll.start(kConfirmationPollMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return confirmed || !QFileInfo::exists(marker);
}

bool UpdaterLinux::rollback_launchNewInstance()
{
    IUpdater::rollback_launchNewInstance();
    QFile::remove(currentPath(startMarkerFileName));
    // The new program and whatever it started go before the old version
    // comes back.
    qDebug("UpdaterLinux::rollback_launchNewInstance()--pid=%lld", launchedPid);
    stopLaunched();
    const QByteArray version = versionFolderName.toUtf8();
    const QString current = currentPath(appFolderName);
    const QString unpacked = newVersionPath(appFolderName);
    const QString archived = archivedAppPath(versionFolderName);
    const bool moved = swapped || halfway;
    if (swapped) {
        // Back in the journal's order: until the old folder is in place again
        // a start after a kill finishes the (confirmed) installation instead.
        if (!writeJournal(commitState(version, WorkingFolder::path())))
            return false;
        const bool restored = restoreOldFolder(current, unpacked, archived);
        qDebug("UpdaterLinux::rollback_launchNewInstance()--restore(%s, %s)=%d", qPrintable(current),
               qPrintable(unpacked), int(restored));
        if (!restored) {
            setFailureReason(refusalText(QFileInfo::exists(current) ? Refusal::Plain : Refusal::NothingInPlace));
            return false;
        }
        swapped = false;
    } else if (halfway) {
        // Nothing at current: the old folder comes back from the version
        // folder; the journal still names the new one where it was unpacked.
        if (!renameFolder(archived, current)) {
            noteRefusal(archived, current);
            setFailureReason(refusalText(Refusal::NothingInPlace));
            return false;
        }
        halfway = false;
    }
    if (moved && (!syncFolders(versionFolderName) || !writeJournal(kInstalling + ' ' + version)))
        return false;
    if (instanceHandedOver && retakeInstance && !retakeInstance())
        qWarning("UpdaterLinux::rollback_launchNewInstance()--the single-instance lock is no longer held: "
                 "another start of this version may run beside this one");
    instanceHandedOver = false;
    return true;
}

void UpdaterLinux::stopLaunched()
{
    if (launchedPid > 0 && running(launchedPid)) {
        const pid_t group = ::getpgid(pid_t(launchedPid));
        if (group > 0 && group != ::getpgrp())
            ::killpg(group, SIGKILL);
        ::kill(pid_t(launchedPid), SIGKILL);
        QDeadlineTimer limit(5000);
        while (running(launchedPid) && !limit.hasExpired())
            QThread::msleep(10);
    }
    launchedPid = 0;
}

bool UpdaterLinux::startInstalled()
{
    const QString working = WorkingFolder::path();
    const QString program = programPath(working);
    const bool started = QProcess::startDetached(program, {}, working);
    qDebug("UpdaterLinux::startInstalled()--%s=%d", qPrintable(program), int(started));
    return started;
}

bool UpdaterLinux::handOver(qint64 waitFor)
{
    if (handoverProgram.isEmpty())
        return false;
    const QString working = WorkingFolder::path();
    const QString source = handoverProgram;
    const QStringList places{QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
                             QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)};
    for (const QString &place : places) {
        const QString absolute = QDir::cleanPath(QFileInfo(place).absoluteFilePath());
        if (place.isEmpty() || inside(working, absolute) || !QDir().mkpath(absolute))
            continue;
        QTemporaryDir folder(absolute + QStringLiteral("/tallyvox-update-XXXXXX"));
        if (!folder.isValid())
            continue;
        const QString copy = folder.filePath(QFileInfo(source).fileName());
        // The program is as large as the unpack cap let it be.
        const bool copied = awayFromTheWindow<bool>([source, copy] {
            return QFile::copy(source, copy)
                   && QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ExeOwner);
        });
        qint64 pid = 0;
        // A disk mounted without programs (noexec) refuses the start: the next place is tried.
        if (!copied
            || !QProcess::startDetached(copy, {finishingOption, working, QString::number(waitFor)}, folder.path(),
                                        &pid)) {
            qDebug("UpdaterLinux::handOver()--%s cannot run (copied=%d)", qPrintable(copy), int(copied));
            continue;
        }
        // A copy that cannot run here (a library it needs not found beside
        // it) ends without a word, at once or, on a loaded machine, later;
        // one that runs says so before it waits for this process. Until it
        // has, it is not taken: a silent one is ended (it moved nothing, as
        // this process still runs).
        const QString sign = folder.filePath(finishingSignFileName);
        const bool runs = awayFromTheWindow<bool>([pid, sign] {
            QDeadlineTimer settle(kCopyStartMs);
            while (running(pid) && !QFileInfo::exists(sign) && !settle.hasExpired())
                QThread::msleep(20);
            if (QFileInfo::exists(sign) && running(pid))
                return true;
            ::kill(pid_t(pid), SIGKILL);
            QDeadlineTimer limit(5000);
            while (running(pid) && !limit.hasExpired())
                QThread::msleep(10);
            return false;
        });
        if (!runs) {
            qDebug("UpdaterLinux::handOver()--%s ended without saying it runs", qPrintable(copy));
            continue;
        }
        folder.setAutoRemove(false);
        qDebug("UpdaterLinux::handOver()--%s started, pid=%lld, waits for %lld", qPrintable(copy), pid, waitFor);
        return true;
    }
    qDebug("UpdaterLinux::handOver()--no copy of %s could run", qPrintable(source));
    return false;
}

UpdaterLinux::Finished UpdaterLinux::finishHandedOver(qint64 waitFor)
{
    Finished result;
    // The installer ends just after it started this copy; its program's
    // files close with it.
    QDeadlineTimer ended(kHandoverWaitMs);
    while (waitFor > 0 && running(waitFor) && !ended.hasExpired())
        QThread::msleep(20);
    InstallLock lock(currentPath(installLockFileName));
    QDeadlineTimer free(kHandoverWaitMs);
    while (!lock.tryLock() && lock.blocker().held) {
        if (free.hasExpired()) {
            result.reason = lock.blockedText();
            qDebug("UpdaterLinux::finishHandedOver()--%s", qPrintable(result.reason));
            return result;
        }
        QThread::msleep(50);
    }
    reached("finishing");
    const QStringList details = journalDetails();
    const QString current = currentPath(appFolderName);
    bool settled = true;
    if (details.value(0) == QLatin1String(kCommitting)) {
        // A share closes a program's files a moment after it ended.
        QDeadlineTimer patience(handoverPatienceMs);
        for (;;) {
            refusedError = 0;
            settled = settleLocked();
            if (settled || !folderInUse(refusedError) || patience.hasExpired())
                break;
            QThread::msleep(100);
        }
    }
    if (!settled && !QFileInfo(current).isDir()) {
        // Nothing the launcher could start: the journal stays for the next
        // try, from the archive.
        result.outcome = Finished::NoneInPlace;
        result.reason = refusalText(Refusal::NothingInPlace);
        qDebug("UpdaterLinux::finishHandedOver()--%s", qPrintable(result.reason));
        return result;
    }
    result.outcome = Finished::NewInPlace;
    if (!settled) {
        const QString id = details.value(2);
        const QByteArray print = details.value(3).toLatin1();
        const bool newThere =
            (!id.isEmpty() && identity(current) == id) || (!print.isEmpty() && fingerprint(current) == print);
        if (newThere) {
            result.reason = refusalText(Refusal::Plain);
        } else {
            // The disk keeps refusing: the old version stays, and the next
            // start removes the new one.
            result.outcome = Finished::OldInPlace;
            result.reason = refusalText(Refusal::OldKept);
            syncFolders(details.value(1));
            writeJournal(kInstalling + ' ' + details.value(1).toUtf8());
        }
        qDebug("UpdaterLinux::finishHandedOver()--%s", qPrintable(result.reason));
    }
    lock.unlock();
    startInstalled();
    reached("started");
    return result;
}

void UpdaterLinux::signalFinishingRuns()
{
    QFile sign(QCoreApplication::applicationDirPath() + QLatin1Char('/') + finishingSignFileName);
    if (!sign.open(QIODevice::WriteOnly))
        qDebug("UpdaterLinux::signalFinishingRuns()--%s: %s", qPrintable(sign.fileName()),
               qPrintable(sign.errorString()));
}

void UpdaterLinux::removeFinishingCopy()
{
    const QString self = QCoreApplication::applicationFilePath();
    const QString folder = QFileInfo(self).path();
    QFile::remove(folder + QLatin1Char('/') + finishingSignFileName);
    QFile::remove(self);
    QDir().rmdir(folder);
}

namespace {

// The state a working folder's journal names: its third line's words.
QStringList journalDetailsIn(const QString &working)
{
    QFile flag(working + QLatin1Char('/') + IUpdater::updateFlagFileName);
    if (!flag.open(QIODevice::ReadOnly))
        return QStringList();
    QByteArray line;
    for (int i = 0; i < 3; ++i)
        line = flag.readLine(4096);
    return QString::fromUtf8(line).trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

QString UpdaterLinux::committingFolderFor(const QString &applicationDir)
{
    const QFileInfo bin(QFileInfo(applicationDir).canonicalFilePath());
    if (bin.fileName() != QLatin1String("bin"))
        return QString();
    const QFileInfo app(bin.path());
    const QString appName = app.fileName();
    const QFileInfo holder(app.path());
    const QFileInfo archive(holder.path());
    // Started from the archive of a working folder: "newVersion" or a version
    // folder.
    if (archive.fileName() == archiveFolderName
        && (holder.fileName() == newVersionFolderName || isVersionFolder(holder.fileName()))) {
        const QString working = archive.path();
        if (journalDetailsIn(working).value(0) == QLatin1String(kCommitting))
            return working;
    }
    // Started from the application folder while the commit still has to move
    // it: the unpacked version waits, and this folder is not the one the
    // journal names.
    const QString working = holder.filePath();
    const QStringList details = journalDetailsIn(working);
    const QString unpacked =
        working + QLatin1Char('/') + archiveFolderName + QLatin1Char('/') + newVersionFolderName + QLatin1Char('/') + appName;
    if (details.value(0) == QLatin1String(kCommitting) && QFileInfo(unpacked).isDir()
        && identity(app.filePath()) != details.value(2))
        return working;
    return QString();
}

bool UpdaterLinux::confirmInstallingStart()
{
    // The installer holds its lock while it waits; a lock that can be taken
    // means it has gone, and the next start removes what it left.
    InstallLock probe(currentPath(installLockFileName));
    if (probe.tryLock()) {
        qDebug("UpdaterLinux::confirmInstallingStart()--no installer waits");
        return false;
    }
    if (!probe.blocker().held || journalState() != QLatin1String(kInstalling))
        return false;
    // The folder this program was unpacked into, taken before the installer
    // may move it: only that one may go in on the installer's behalf.
    const QString unpacked = identity(newVersionPath(appFolderName));
    const bool confirmed = !unpacked.isEmpty() && confirmStart();
    confirmedFolder = confirmed ? unpacked : QString();
    qDebug("UpdaterLinux::confirmInstallingStart()--confirmed=%d", int(confirmed));
    return confirmed;
}

QByteArray UpdaterLinux::commitState(const QByteArray &versionFolder, const QString &root) const
{
    const QString folder = root + QLatin1Char('/') + appFolderName;
    return kCommitting + ' ' + versionFolder + ' ' + identity(folder).toUtf8() + ' ' + fingerprint(folder);
}

bool UpdaterLinux::settleInstallation()
{
    if (installLock) {
        // This process's own attempt, given up before its steps ran (a
        // package that could not be stored).
        const bool settled = settleAndCleanUp();
        releaseInstallLock();
        begun = false;
        return settled;
    }
    const QString lockPath = currentPath(installLockFileName);
    if (!updating() && !InstallLock::anyFileOf(lockPath))
        return true;
    InstallLock lock(lockPath);
    if (!lock.tryLock() && lock.blocker().held) {
        qDebug("UpdaterLinux::settleInstallation()--an installer is at work");
        return false;
    }
    // Without a lock file (a folder nobody may write) no installer can be at
    // work either. A lock without a journal is an installer's killed before
    // or while it wrote its first journal: it goes as this one is released.
    lock.removeLeftBeside();
    if (updating())
        return settleAndCleanUp();
    removeJournalTemporaries();
    return true;
}

void UpdaterLinux::removeLeftovers()
{
    const QString lockPath = currentPath(installLockFileName);
    if (updating() || !InstallLock::anyFileOf(lockPath))
        return;
    // Released at the end, which removes the file.
    InstallLock lock(lockPath);
    if (lock.tryLock() && !updating()) {
        removeJournalTemporaries();
        lock.removeLeftBeside();
    }
}

bool UpdaterLinux::settleAndCleanUp()
{
    if (!settleLocked())
        return false;
    cleanUp();
    return true;
}

bool UpdaterLinux::settleLocked()
{
    if (packageName.isEmpty())
        packageName = journalPackage();
    const QStringList details = journalDetails();
    const QString state = details.value(0);
    const QString versionFolder = details.value(1);
    qDebug("UpdaterLinux::settleInstallation()--journal=%s", qPrintable(details.join(QLatin1Char(' '))));
    // A flag without a state is an older installer's, which swapped before
    // it started the new version: the plain clean-up is all there is.
    if (state.isEmpty())
        return true;
    if (!isVersionFolder(versionFolder))
        return false;
    if (state == QLatin1String(kDone)) {
        confirmedFolder.clear();
        return true;
    }
    if (state == QLatin1String(kCommitting)) {
        if (!finishCommit(versionFolder, details.value(2), details.value(3).toLatin1()))
            return false;
        confirmedFolder.clear();
        return true;
    }
    if (state != QLatin1String(kInstalling))
        return false;
    // This program, started from where it was unpacked, confirmed its start
    // and its installer went before the exchange: it goes in now. Only the
    // folder it confirmed, and only once: a later attempt of this session
    // (another package unpacked there) confirmed nothing.
    const QString id = identity(newVersionPath(appFolderName));
    if (!confirmedFolder.isEmpty() && id == confirmedFolder) {
        const QByteArray state = commitState(versionFolder.toUtf8(), archivePath(newVersionFolderName));
        if (!writeJournal(state))
            return false;
        confirmedFolder.clear();
        return finishCommit(versionFolder, id, state.split(' ').value(3));
    }
    confirmedFolder.clear();
    removeUnconfirmed(versionFolder);
    return true;
}

bool UpdaterLinux::finishCommit(const QString &versionFolder, const QString &id, const QByteArray &print)
{
    const QString current = currentPath(appFolderName);
    const QString unpacked = newVersionPath(appFolderName);
    const QString archived = archivedAppPath(versionFolder);
    const bool unpackedThere = QFileInfo(unpacked).isDir();
    bool newInPlace = true;
    if (!id.isEmpty() && identity(current) == id) {
        newInPlace = true;
    } else if (!id.isEmpty() && identity(unpacked) == id) {
        newInPlace = false;
    } else if (unpackedThere && !QFileInfo::exists(current)) {
        // Killed between two renames, in a copied working folder: the one
        // whole version left goes in.
        newInPlace = false;
    } else if (unpackedThere) {
        // The working folder was copied or restored, which gives every folder
        // a new identity: the confirmed version is the one whose contents
        // have the fingerprint the journal names. When neither has (or the journal names
        // none), what stands in the working folder stays and the other is
        // archived, so that nothing is lost and later updates go on.
        const bool currentIsNew = !print.isEmpty() && fingerprint(current) == print;
        const bool unpackedIsNew = !print.isEmpty() && fingerprint(unpacked) == print;
        newInPlace = currentIsNew || !unpackedIsNew;
        qDebug("UpdaterLinux::finishCommit()--no folder is %s; the new version in place=%d", qPrintable(id),
               int(newInPlace));
    }
    if (!newInPlace && commitFolders(current, unpacked, archived) != Commit::NewInPlace)
        return false;
    // The old version goes to its version folder before anything that is
    // marked for deletion is removed.
    if (QFileInfo::exists(unpacked)) {
        if (QFileInfo::exists(archived))
            errno = EEXIST;
        if (QFileInfo::exists(archived) || !QDir().mkpath(archivePath(versionFolder))
            || !renameFolder(unpacked, archived)) {
            noteRefusal(unpacked, archived);
            return false;
        }
    }
    const bool done = syncFolders(versionFolder) && writeJournal(kDone + ' ' + versionFolder.toUtf8());
    qDebug("UpdaterLinux::finishCommit()--done=%d", int(done));
    return done;
}

void UpdaterLinux::removeUnconfirmed(const QString &versionFolder)
{
    // First the marker: a new instance still starting can no longer confirm.
    QFile::remove(currentPath(startMarkerFileName));
    const QString newVersion = archivePath(newVersionFolderName);
    if (QFileInfo(newVersion).isDir()) {
        QDir folder(newVersion);
        emptyDir(folder);
        QDir().rmdir(newVersion);
    }
    // This attempt's version folder goes only while it holds no program.
    removeEmptyVersionFolder(archivePath(versionFolder));
    const QString archive = currentPath(archiveFolderName);
    if (QDir(archive).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty())
        QDir().rmdir(archive);
    qDebug("UpdaterLinux::removeUnconfirmed()--%s", qPrintable(versionFolder));
}
