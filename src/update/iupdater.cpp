/*
 * Installs an update as a fixed list of steps, each with a twin to undo it, and settles at a later
 * start what an installation left behind. run() takes the steps in order; when one fails,
 * rollback() runs the twins backwards from that step and asks the user whether to try again. A
 * journal in the working folder names the package and the state for a start after a kill. The
 * current version's files move into a version folder under Archive, and the new ones come out of
 * newVersion. The unzip, launch and several rename steps do nothing here and succeed.
 */
#include "update/iupdater.h"

#include "app/actionlist.h"
#include "foundation/savefile.h"
#include "foundation/temporaryrecord.h"
#include "foundation/workingfolder.h"
#include "foundation/tallyvoxvariables.h"
#include "platform/filesystem.h"
#include "update/awayfromthewindow.h"
#include "update/updatefailcritical.h"
#include "update/updatefailwarning.h"
#include "update/updatergui.h"
#include "update/updatepackagename.h"

#include <QAbstractState>
#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <memory>

// These names live on disk between two runs: one run writes the files and a later start looks for
// them, so a changed name would leave what an earlier run wrote unrecognised.
const QString IUpdater::updateFlagFileName = QStringLiteral("updateFlag");
const QString IUpdater::archiveFolderName = QStringLiteral("Archive");
const QString IUpdater::deleteFlagFileName = QStringLiteral("deleteAfter");
const QString IUpdater::newVersionFolderName = QStringLiteral("newVersion");
const QString IUpdater::startMarkerFileName = QStringLiteral("newVersionStarting");

namespace {

bool writeFlag(const QString &path, const QByteArray &lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = file.write(lines) == lines.size();
    return file.flush() && written;
}

// True for a folder that holds nothing but, at most, its deletion marker.
bool onlyMarker(const QString &path)
{
    // Hidden and system entries count as content, so a folder with only a hidden file is not taken
    // for empty. A path that does not exist gives an empty list and therefore true, which is why
    // callers test for a folder first.
    const QStringList entries =
        QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return entries.isEmpty() || entries == QStringList{IUpdater::deleteFlagFileName};
}

// The journal's line at index (0: its header), trimmed; empty when it has none.
QString journalLine(int index)
{
    QFile flag(IUpdater::currentPath(IUpdater::updateFlagFileName));
    if (!flag.open(QIODevice::ReadOnly))
        return QString();
    QByteArray line;
    // Lines are read from the start up to the wanted one; past the end readLine gives an empty
    // array, so a line missing from a cut-off journal reads as empty. The limit keeps a file
    // without line breaks from being read whole.
    for (int i = 0; i <= index; ++i)
        line = flag.readLine(4096);
    return QString::fromUtf8(line).trimmed();
}

} // namespace

IUpdater::IUpdater(ActionList *actions, TallyvoxVariables *variables, QObject *parent)
    : QObject(parent)
    , actionList(actions)
    , variables(variables)
{
    // Without variables both parts are empty and the name becomes "Version__b". The prefix must
    // stay "Version_", by which removeEmptyFolders recognises these folders.
    versionFolderBase = QStringLiteral("Version_%1_b%2")
                            .arg(variables ? variables->appVersion : QString(),
                                 variables ? variables->buildNumber : QString());
    versionFolderName = versionFolderBase;
    // The order matters: the old files leave the working folder before the new ones of the same
    // names come in, and the instance is closed only after the launch step has succeeded.
    steps = {&IUpdater::prepareFolders,
             &IUpdater::unzip,
             &IUpdater::renameOld_Libs,
             &IUpdater::renameOld_tallyvox,
             &IUpdater::renameOld_ResourcesContents,
             &IUpdater::renameOld_mainFolderContents,
             &IUpdater::renameNew_Libs,
             &IUpdater::renameNew_tallyvox,
             &IUpdater::renameNew_ResourcesContents,
             &IUpdater::renameNew_mainFolderContents,
             &IUpdater::additionalWork,
             &IUpdater::launchNewInstance,
             &IUpdater::closeInstance};
    // Must match steps index for index, as rollback() undoes step n with entry n. A step added to
    // one list alone would make a failure undo the wrong work.
    rollbackSteps = {&IUpdater::rollback_prepareFolders,
                     &IUpdater::rollback_unzip,
                     &IUpdater::rollback_renameOld_Libs,
                     &IUpdater::rollback_renameOld_tallyvox,
                     &IUpdater::rollback_renameOld_ResourcesContents,
                     &IUpdater::rollback_renameOld_mainFolderContents,
                     &IUpdater::rollback_renameNew_Libs,
                     &IUpdater::rollback_renameNew_tallyvox,
                     &IUpdater::rollback_renameNew_ResourcesContents,
                     &IUpdater::rollback_renameNew_mainFolderContents,
                     &IUpdater::rollback_additionalWork,
                     &IUpdater::rollback_launchNewInstance,
                     &IUpdater::rollback_closeInstance};
    qDebug("IUpdater::IUpdater()--workingFolder=%s", qPrintable(WorkingFolder::path()));
}

void IUpdater::setView(UpdaterGUI *window)
{
    view = window;
}

void IUpdater::setPackageName(const QString &name)
{
    packageName = name;
}

bool IUpdater::isPackageName(const QString &name)
{
    return UpdatePackageName::isValid(name);
}

QString IUpdater::currentPath(const QString &name)
{
    return WorkingFolder::resolve(name);
}

QString IUpdater::archivePath(const QString &name)
{
    return currentPath(archiveFolderName) + QLatin1Char('/') + name;
}

QString IUpdater::oldVersionPath(const QString &name) const
{
    return archivePath(versionFolderName) + QLatin1Char('/') + name;
}

QString IUpdater::newVersionPath(const QString &name)
{
    return archivePath(newVersionFolderName) + QLatin1Char('/') + name;
}

// Only the file's presence counts, not what it says. A journal kept for Try Again therefore counts
// as an update under way too.
bool IUpdater::updating() const
{
    return QFileInfo::exists(currentPath(updateFlagFileName));
}

QString IUpdater::journalState()
{
    const QStringList details = journalDetails();
    return details.isEmpty() ? QString() : details.first();
}

// The third line holds the state and its details, parted by blanks: "installing Version_2.0_b15"
// gives "installing" and "Version_2.0_b15". An absent journal gives an empty list.
QStringList IUpdater::journalDetails()
{
    return journalLine(2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString IUpdater::journalPackage()
{
    return journalLine(1);
}

bool IUpdater::writeJournal(const QByteArray &state)
{
    // Replaced whole and synced, its name too: a kill leaves the old journal
    // or the new, and what follows it never reaches the disk before it.
    QString error;
    // The lines are, in order, the header, the package name and the state; journalLine reads them
    // back by these positions. The folder is synced only when the save has succeeded.
    const bool ok = SaveFile::write(currentPath(updateFlagFileName),
                                    "flag update file\n" + packageName.toUtf8() + '\n' + state + '\n', &error)
                    && FileSystem::syncFolder(WorkingFolder::path(), &error);
    if (!ok)
        qWarning("IUpdater::writeJournal()--%s", qPrintable(error));
    qDebug("IUpdater::writeJournal(%s)=%d", state.constData(), int(ok));
    return ok;
}

bool IUpdater::confirmStart()
{
    const QString marker = currentPath(startMarkerFileName);
    const bool confirmed = QFileInfo::exists(marker) && QFile::remove(marker);
    qDebug("IUpdater::confirmStart()--confirmed=%d", int(confirmed));
    return confirmed;
}

void IUpdater::postInstallationOnEntry(QAbstractState *state)
{
    QAction *action = postInstallAction;
    // Connected first: the clean-up runs the event loop while it removes an
    // old version, and the state may be entered meanwhile.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(state, &QAbstractState::entered, this, [connection, target = QPointer<QAction>(action)] {
        // The slot ends its own connection, so a later entry into the state does not trigger the
        // action again. The connection is known only once connect has returned, hence the shared
        // pointer that the slot reads later.
        disconnect(*connection);
        if (target)
            target->activate(QAction::Trigger);
    }, Qt::QueuedConnection);
    // Cleared for the duration of the call so that postInstallation does not trigger the action at
    // once; it is to run when the state is entered.
    postInstallAction = nullptr;
    postInstallation();
    postInstallAction = action;
}

void IUpdater::registerCallbackPostInstall(QAction *action)
{
    postInstallAction = action;
}

bool IUpdater::runStep(int index)
{
    return (this->*steps.at(index))();
}

bool IUpdater::runRollbackStep(int index)
{
    return (this->*rollbackSteps.at(index))();
}

bool IUpdater::run()
{
    unsigned step = 0;
    bool ok = true;
    reason.clear();
    journalKept = false;
    for (; step < unsigned(steps.size()); ++step) {
        ok = runStep(int(step));
        qDebug("IUpdater::run()--stepNumber=%u, returnValue=%d", step, int(ok));
        if (!ok)
            break;
    }
    qDebug("IUpdater::run()--needRollback=%d", int(!ok));
    // The failed step is undone too, as it may have done part of its work. If step 5,
    // renameOld_mainFolderContents, fails, the twins run from 5 down to 0.
    if (!ok)
        rollback(step);
    begun = false;
    return ok;
}

bool IUpdater::rollback(unsigned &failedStep)
{
    bool restored = true;
    for (int index = int(failedStep); index >= 0 && restored; --index) {
        restored = runRollbackStep(index);
        qDebug("IUpdater::rollback()--stepNumber=%d, returnValue=%d", index, int(restored));
    }
    if (!restored) {
        if (askAfterFailure(true) == FailureChoice::TryAgain)
            return rollback(failedStep);
        releasePackage();
        if (view)
            view->exitFromInstallation();
        return false;
    }
    // Without a checked package "updateFlag", which named the package for
    // the clean-up, is gone now; with one, both stay for Try Again, and a
    // start after a kill meanwhile removes the package by the journal.
    if (!journalKept)
        releasePackage();
    reached("asking");
    if (askAfterFailure(false) == FailureChoice::TryAgain) {
        // A package that was checked and has not changed since stays, so a new attempt can use it;
        // one that fails the test is removed along with a journal kept for it.
        if (!hasVerifiedPackage())
            releasePackage();
        if (view)
            view->reStartUpdateProcess();
    } else {
        releasePackage();
        if (view)
            view->exitFromInstallation();
    }
    return true;
}

void IUpdater::releasePackage()
{
    // The package goes while the journal still names it.
    removePackage();
    verifiedPackage.clear();
    // Without journalKept the journal is left alone: either the rollback has removed it already,
    // or the restore failed and it still records the unfinished installation.
    if (journalKept) {
        journalKept = false;
        QFile::remove(currentPath(updateFlagFileName));
    }
}

// Remembers the name, size and modification time in milliseconds. hasVerifiedPackage compares
// these instead of checking the package again, so a file with another size or time no longer
// counts as verified.
void IUpdater::markPackageVerified(bool verified)
{
    if (!verified) {
        verifiedPackage.clear();
        return;
    }
    const QFileInfo package(currentPath(packageName));
    verifiedPackage = packageName;
    verifiedSize = package.size();
    verifiedModified = package.lastModified().toMSecsSinceEpoch();
}

bool IUpdater::hasVerifiedPackage() const
{
    if (verifiedPackage.isEmpty() || verifiedPackage != packageName || !isPackageName(packageName))
        return false;
    const QFileInfo package(currentPath(packageName));
    // isFile() follows a link to its target, so a link has to be refused by a test of its own.
    return package.isFile() && !package.isSymLink() && package.size() == verifiedSize
           && package.lastModified().toMSecsSinceEpoch() == verifiedModified;
}

void IUpdater::removePackage()
{
    if (isPackageName(packageName) && QFileInfo::exists(currentPath(packageName))) {
        const bool removed = QFile::remove(currentPath(packageName));
        qDebug("IUpdater::removePackage()--packageName=%s, removed=%d", qPrintable(packageName), int(removed));
    }
}

IUpdater::FailureChoice IUpdater::askAfterFailure(bool restoreFailed)
{
    int result = 0;
    if (restoreFailed) {
        UpdateFailCritical dialog(variables, nullptr, reason);
        result = dialog.exec();
    } else {
        UpdateFailWarning dialog(variables, nullptr, reason);
        result = dialog.exec();
    }
    return result == 1 ? FailureChoice::TryAgain : FailureChoice::GiveUp;
}

bool IUpdater::chooseVersionFolder()
{
    // A teacher who went back to an archived version (copied it back, or
    // installed this version again) has its archive under this version's
    // name: it stays untouched, and this version is archived beside it.
    const int kMostTries = 1000;
    for (int attempt = 1; attempt <= kMostTries; ++attempt) {
        // The first try has the plain name and the next ones a number from 2 on: Version_2.0_b15,
        // Version_2.0_b15-2, and so on up to Version_2.0_b15-1000.
        const QString name = attempt == 1 ? versionFolderBase
                                          : versionFolderBase + QLatin1Char('-') + QString::number(attempt);
        const QFileInfo folder(archivePath(name));
        // exists() follows links, so a link whose target is gone looks absent; the second test
        // keeps its name from being taken as free.
        if (!folder.exists() && !folder.isSymLink()) {
            versionFolderName = name;
            return true;
        }
        if (folder.isDir() && !folder.isSymLink() && onlyMarker(folder.absoluteFilePath())) {
            versionFolderName = name;
            return true;
        }
    }
    versionFolderName = versionFolderBase;
    setFailureReason(tr("The current version cannot be archived: the folder %1 and the %2 folders beside it named "
                        "like it are in the way. Move some of them out of the folder %3, then try again.")
                         .arg(QDir::toNativeSeparators(archivePath(versionFolderBase)))
                         .arg(kMostTries - 1)
                         .arg(QDir::toNativeSeparators(currentPath(archiveFolderName))));
    qDebug("IUpdater::chooseVersionFolder()--no free name for %s", qPrintable(versionFolderBase));
    return false;
}

bool IUpdater::beginInstallation()
{
    // May be called more than once: while begun is set it does nothing, so an installation can
    // begin before prepareFolders, and that step then goes on with the folder name already chosen.
    if (begun)
        return true;
    // An old journal is settled first: the new one would overwrite the name of the package still
    // to be removed, and the clean-up may free a version folder's name for the choice below.
    if (updating() && !settleInstallation())
        return false;
    if (!chooseVersionFolder())
        return false;
    begun = writeJournal("installing " + versionFolderName.toUtf8());
    if (begun)
        reached("journal written");
    return begun;
}

bool IUpdater::prepareFolders()
{
    // The journal comes before any folder: a kill after it leaves nothing a
    // start does not settle.
    if (!begun) {
        // Settling a journal kept for Try Again would delete the package it names, which is the
        // very one to be installed now; keptPackage exempts it in cleanUp for the length of this
        // call.
        keptPackage = packageName;
        const bool ok = beginInstallation();
        keptPackage.clear();
        if (!ok) {
            qDebug("IUpdater::prepareFolders()--the installation cannot begin");
            return false;
        }
    }
    QDir working(WorkingFolder::path());
    const bool ok1 = working.exists(archiveFolderName) || working.mkdir(archiveFolderName);
    // A version folder left empty by an earlier attempt is taken over; one
    // holding an archived program is never overwritten.
    const QString version = archivePath(versionFolderName);
    const bool ok2 = QFileInfo(version).isDir() ? onlyMarker(version) : QDir().mkdir(version);
    // Without the Archive folder the version folder cannot be made either, so the first cause is
    // the one reported.
    if (!ok1)
        setFailureReason(tr("The folder %1 cannot be made in the working folder; the update was not installed.")
                             .arg(QDir::toNativeSeparators(currentPath(archiveFolderName))));
    else if (!ok2)
        setFailureReason(tr("The folder %1 is in the way of the archive of the current version, or cannot be made; "
                            "the update was not installed.")
                             .arg(QDir::toNativeSeparators(version)));
    const QString marker = oldVersionPath(deleteFlagFileName);
    bool ok4 = true;
    if (ok2 && !archiveEnabled) {
        // The old version is still moved into this folder so that a rollback can bring it back;
        // the marker has the clean-up at a later start delete it.
        writeFlag(marker, "flag delete folder\n");
    } else if (ok2 && QFileInfo::exists(marker)) {
        // Left by an attempt without the archive that ended before its
        // journal (an older installer): the archive asked for now must
        // survive the clean-up.
        ok4 = QFile::remove(marker);
        qDebug("IUpdater::prepareFolders()--stale marker removed=%d", int(ok4));
    }
    const QString newVersion = archivePath(newVersionFolderName);
    if (QFileInfo(newVersion).isDir()) {
        QDir folder(newVersion);
        const bool emptied = emptyDir(folder);
        const bool removed = QDir().rmdir(newVersion);
        qDebug("IUpdater::prepareFolders()--newVersionFolder=%s, bEmpty=%d, bRmDir=%d", qPrintable(newVersion),
               int(emptied), int(removed));
    }
    // mkdir fails when the folder exists, so leftovers that could not be removed make the step
    // fail instead of mixing with the new files.
    const bool ok3 = QDir().mkdir(newVersion);
    // Marked from the beginning, since this folder holds the new version only until it is moved
    // out and is not to be kept.
    writeFlag(newVersionPath(deleteFlagFileName), "flag delete folder\n");
    reached("flag written");
    qDebug("IUpdater::prepareFolders()--ok1=%d, ok2=%d, ok3=%d", int(ok1), int(ok2), int(ok3));
    return ok1 && ok2 && ok3 && ok4;
}

bool IUpdater::rollback_prepareFolders()
{
    const QString archive = currentPath(archiveFolderName);
    bool restored = true;
    if (QFileInfo(archive).isDir()) {
        const QString newVersion = archivePath(newVersionFolderName);
        bool a = true;
        if (QFileInfo(newVersion).isDir()) {
            QDir folder(newVersion);
            emptyDir(folder);
            a = QDir().rmdir(newVersion);
        }
        // Only a version folder that holds no program is removed.
        const bool b = removeEmptyVersionFolder(archivePath(versionFolderName));
        bool c = true;
        if (QDir(archive).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty())
            c = QDir().rmdir(archive);
        restored = a && b && c;
    }
    // The package goes while the journal still names it: a kill between the
    // two leaves the journal, which the next start settles. A package that
    // unpacked whole and passed the checks stays for Try Again, named by
    // the journal until the user has chosen.
    journalKept = restored && hasVerifiedPackage() && QFileInfo::exists(currentPath(updateFlagFileName));
    if (restored && !journalKept) {
        removePackage();
        reached("package removed");
    }
    if (restored && !journalKept && QFileInfo::exists(currentPath(updateFlagFileName))) {
        // With the journal gone the installation no longer counts as begun. If it cannot be
        // removed, begun stays set and the undo as a whole counts as failed.
        restored = QFile::remove(currentPath(updateFlagFileName));
        begun = !restored;
        reached("flag removed");
    }
    qDebug("IUpdater::rollback_prepareFolders()--return=%d", int(restored));
    return restored;
}

bool IUpdater::unzip()
{
    qDebug("IUpdater::unzip()--return=true");
    return true;
}

bool IUpdater::rollback_unzip()
{
    const QString newVersion = archivePath(newVersionFolderName);
    // Nothing there means nothing to undo; something of that name that is not a folder makes the
    // undo fail.
    if (!QFileInfo(newVersion).isDir())
        return !QFileInfo::exists(newVersion);
    QDir folder(newVersion);
    // This takes the deletion marker as well; the empty folder itself is left for
    // rollback_prepareFolders, which runs next.
    const bool emptied = emptyDir(folder);
    return emptied;
}

bool IUpdater::renameOld_Libs()
{
    qDebug("IUpdater::renameOld_Libs()--return=true");
    return true;
}

bool IUpdater::rollback_renameOld_Libs() { return true; }

bool IUpdater::renameOld_tallyvox()
{
    qDebug("IUpdater::renameOld_tallyvox()--return=true");
    return true;
}

bool IUpdater::rollback_renameOld_tallyvox() { return true; }

bool IUpdater::renameOld_ResourcesContents()
{
    qDebug("IUpdater::renameOld_ResourcesContents()--return=%d", 1);
    return true;
}

bool IUpdater::rollback_renameOld_ResourcesContents() { return true; }

bool IUpdater::renameNew_Libs()
{
    qDebug("IUpdater::renameNew_Libs()--return=true");
    return true;
}

bool IUpdater::rollback_renameNew_Libs() { return true; }

bool IUpdater::renameNew_tallyvox()
{
    qDebug("IUpdater::renameNew_tallyvox()--return=true");
    return true;
}

bool IUpdater::rollback_renameNew_tallyvox() { return true; }

bool IUpdater::renameNew_ResourcesContents()
{
    qDebug("IUpdater::renameNew_ResourcesContents()--return=%d", 1);
    return true;
}

bool IUpdater::rollback_renameNew_ResourcesContents() { return true; }

bool IUpdater::renameOld_mainFolderContents()
{
    bool ok = true;
    for (const QString &name : qAsConst(mainFolderContents)) {
        qDebug("IUpdater::renameOld_mainFolderContents()--currentPath=%s, oldVersionPath=%s",
               qPrintable(currentPath(name)), qPrintable(oldVersionPath(name)));
        // QFile::rename does not replace an existing file, so a file already in the archive is not
        // overwritten. The loop stops at the first failure, and what has been moved so far is for
        // the twin to bring back.
        if (!QFile::rename(currentPath(name), oldVersionPath(name))) {
            ok = false;
            break;
        }
    }
    qDebug("IUpdater::renameOld_mainFolderContents()--return=%d", int(ok));
    return ok;
}

bool IUpdater::rollback_renameOld_mainFolderContents()
{
    for (const QString &name : qAsConst(mainFolderContents)) {
        // Files the step never moved have no archived copy and are passed over: with a, b and c,
        // where b failed, only a goes back. The backward order matters, as the rename is refused
        // while a new file still holds the name.
        if (QFileInfo::exists(oldVersionPath(name)))
            QFile::rename(oldVersionPath(name), currentPath(name));
    }
    return true;
}

bool IUpdater::renameNew_mainFolderContents()
{
    bool ok = true;
    for (const QString &name : qAsConst(mainFolderContents)) {
        qDebug("IUpdater::renameNew_mainFolderContents()--newVersionPath=%s, currentPath=%s",
               qPrintable(newVersionPath(name)), qPrintable(currentPath(name)));
        // Works only because the old file of that name has already left for the archive; the
        // rename is refused for an occupied name.
        if (!QFile::rename(newVersionPath(name), currentPath(name))) {
            ok = false;
            break;
        }
    }
    qDebug("IUpdater::renameNew_mainFolderContents()--return=%d", int(ok));
    return ok;
}

bool IUpdater::rollback_renameNew_mainFolderContents()
{
    for (const QString &name : qAsConst(mainFolderContents)) {
        if (QFileInfo::exists(currentPath(name)))
            QFile::rename(currentPath(name), newVersionPath(name));
    }
    return true;
}

bool IUpdater::additionalWork()
{
    qDebug("IUpdater::additionalWork()--return=true");
    return true;
}

bool IUpdater::rollback_additionalWork() { return true; }

bool IUpdater::launchNewInstance()
{
    qDebug("IUpdater::launchNewInstance()--return=true");
    return true;
}

// A launch that failed started nothing, so there is nothing to undo and the
// earlier twins may bring the old version back.
bool IUpdater::rollback_launchNewInstance() { return true; }

bool IUpdater::closeInstance()
{
    // Without an action list, or without a Quit action in it, nothing is triggered and the step
    // still succeeds, so no rollback follows.
    if (actionList) {
        if (QAction *quit = actionList->actions.value(ActionList::Quit, nullptr))
            quit->trigger();
    }
    qDebug("IUpdater::closeInstance()--return=true");
    return true;
}

bool IUpdater::rollback_closeInstance() { return true; }

bool IUpdater::emptyDir(QDir &folder)
{
    const QFileInfoList entries =
        folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // A link to a folder is removed as a link; descending into it would delete files outside
        // the folder being emptied.
        const bool removed = entry.isDir() && !entry.isSymLink()
                                 ? QDir(entry.absoluteFilePath()).removeRecursively()
                                 : QFile::remove(entry.absoluteFilePath());
        if (!removed)
            return false;
    }
    return true;
}

void IUpdater::postInstallation()
{
    qDebug("IUpdater::postInstallation() started");
    if (!settleInstallation())
        settleLater(kSettleAttempts);
    if (postInstallAction)
        postInstallAction->activate(QAction::Trigger);
}

void IUpdater::settleLater(int attemptsLeft)
{
    if (attemptsLeft <= 0) {
        qDebug("IUpdater::postInstallation()--an installer still runs; the next start settles");
        return;
    }
    // The timer is bound to this object, so a pending retry goes when the updater is destroyed.
    // With attemptsLeft = 3 there are at most three more tries, one after each interval.
    QTimer::singleShot(kSettleRetryMs, this, [this, attemptsLeft] {
        if (!settleInstallation())
            settleLater(attemptsLeft - 1);
    });
}

// Here settling is the clean-up alone and always succeeds. Callers take false to mean that it must
// be tried later or that an installation cannot begin yet.
bool IUpdater::settleInstallation()
{
    cleanUp();
    return true;
}

void IUpdater::removeJournalTemporaries()
{
    // What a killed save of the journal left is recorded as every save's.
    TemporaryRecord::removeAbandoned();
}

bool IUpdater::removeEmptyVersionFolder(const QString &path)
{
    if (!QFileInfo(path).isDir() || !onlyMarker(path))
        return true;
    QFile::remove(path + QLatin1Char('/') + deleteFlagFileName);
    return QDir().rmdir(path);
}

bool IUpdater::removeMarkedFolder(const QString &path)
{
    const QFileInfoList entries =
        QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    bool first = true;
    for (const QFileInfo &entry : entries) {
        // The marker is kept for last: a kill halfway leaves the folder marked, and the next
        // clean-up goes on where this one stopped.
        if (entry.fileName() == deleteFlagFileName)
            continue;
        const bool removed = entry.isDir() && !entry.isSymLink()
                                 ? QDir(entry.absoluteFilePath()).removeRecursively()
                                 : QFile::remove(entry.absoluteFilePath());
        if (!removed)
            return false;
        if (first) {
            first = false;
            reached("removing marked folder");
        }
    }
    QFile::remove(path + QLatin1Char('/') + deleteFlagFileName);
    reached("marker removed");
    return QDir().rmdir(path);
}

void IUpdater::removeEmptyFolders()
{
    // A kill between a folder's marker and the folder leaves it empty and
    // unmarked; a version folder without a program is nothing to keep.
    const QFileInfoList folders = QDir(currentPath(archiveFolderName)).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : folders) {
        const QString name = info.fileName();
        // Folders of other names in Archive are left alone even when empty. Links are passed over,
        // as their targets may lie elsewhere.
        if (!info.isSymLink() && (name == newVersionFolderName || name.startsWith(QLatin1String("Version_"))))
            removeEmptyVersionFolder(info.absoluteFilePath());
    }
}

void IUpdater::cleanUp()
{
    const QString archive = currentPath(archiveFolderName);
    if (QFileInfo(archive).isDir()) {
        qDebug("IUpdater::postInstallation()--archiveFolder exists, archiveFolderName=%s",
               qPrintable(archiveFolderName));
        // An old version not archived is thousands of files, each removal a
        // round trip on a network share: the new version's window keeps
        // painting meanwhile, as during the rollback.
        awayFromTheWindow<bool>([this, archive] {
            const QFileInfoList folders = QDir(archive).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
            for (const QFileInfo &info : folders) {
                const QString subDir = info.absoluteFilePath();
                qDebug("IUpdater::postInstallation()--subDir=%s", qPrintable(subDir));
                if (info.isSymLink() || !QFileInfo::exists(subDir + QLatin1Char('/') + deleteFlagFileName))
                    continue;
                const bool removed = removeMarkedFolder(subDir);
                qDebug("IUpdater::postInstallation()--subDir=%s, bEmpty=%d, bRmDir=%d", qPrintable(subDir),
                       int(removed), int(removed));
            }
            removeEmptyFolders();
            return true;
        });
    }
    // Only the package the journal names goes; the user's own archives in
    // the working folder stay.
    const QString package = journalPackage();
    // The name was read from disk, so it must pass the package name test before a file is deleted
    // by it. prepareFolders sets keptPackage while it begins an installation.
    if (isPackageName(package) && package != keptPackage)
        QFile::remove(currentPath(package));
    removeJournalTemporaries();
    // The journal goes last, as it alone names the package: a kill before this line leaves it for
    // the next start to settle again.
    QFile::remove(currentPath(updateFlagFileName));
}
