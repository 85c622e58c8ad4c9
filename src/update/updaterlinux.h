#pragma once

#include "update/iupdater.h"
#include "update/packageunpacker.h"

#include <functional>
#include <memory>

class InstallLock;

// The installer of this platform. It unpacks the package into "newVersion"
// (on a thread of its own, and only up to a size cap and the free space)
// and starts the new program from there, telling it the
// working folder; only once that program has confirmed its start does the
// installer exchange the application folder with the unpacked one in one
// atomic step (where the file system has none: two renames, which the
// journal covers) and archive the old folder. The unpacked files are on the
// disk before the journal names them, and the journal moves on only once
// the renames before are on the disk too. The journal in "updateFlag" says
// how far it got ("installing", "committing" with the identity of the
// unpacked folder, "done"), so that a start after a kill at any moment
// either finishes a confirmed installation or removes an unconfirmed one:
// the old version stays whole until the new one has confirmed its start.
// While it works the installer holds the lock "updateLock"; the clean-up of
// a start waits for it. The package must unpack to a real folder named like
// the application's, holding its program and the files the running build
// loads from it (its window libraries) as real files, with no link that
// leads out of the application folder.
class UpdaterLinux : public IUpdater
{
    Q_OBJECT
public:
    static constexpr int StartConfirmationMs = 30000;
    static const QString installLockFileName; // "updateLock"
    // The option that starts a new version from where it was unpacked,
    // followed by the working folder it is installed into.
    static const QString installingIntoOption; // "--installing-into"
    // The option that starts a copy of the program, outside the working
    // folder, to finish a commit handed over to it: followed by the working
    // folder and the id of the process it waits for.
    static const QString finishingOption; // "--finish-update"
    // The file the finishing copy makes beside itself once it runs: the sign
    // its starter waits for before it leaves the commit to it.
    static const QString finishingSignFileName; // "running"

    UpdaterLinux(ActionList *actions, TallyvoxVariables *variables, QObject *parent = nullptr);
    ~UpdaterLinux() override;

    // Tests shorten the wait for the new instance's confirmation.
    void setStartConfirmationTimeout(int milliseconds) { confirmationMs = milliseconds; }
    // The running instance's single-instance lock, which is per version,
    // goes to a new version of the same version (a reinstall): share(true)
    // lets the program started next inherit it and share(false) ends that,
    // so the lock is never free while it starts; retake names this instance
    // as its holder again once that program has been stopped, and says
    // whether it still holds it.
    void setInstanceHandover(std::function<void(bool)> share, std::function<bool()> retake);
    // The files, relative to the application folder, that a package must
    // hold as real files besides its program: the window libraries this build
    // loads from files (none with static layers). The composition root knows
    // them; a version without them would confirm its start and then miss a
    // window.
    void setRequiredFiles(const QStringList &paths) { requiredFiles = paths; }
    // How many bytes are free on the file system of a folder (0: unknown),
    // asked as the unpack starts and while it writes, on the unpack's thread;
    // tests measure a small disk of their own.
    void setFreeSpaceProbe(std::function<qint64(const QString &folder)> probe) { freeSpaceProbe = std::move(probe); }
    // Why the unpacked tree under root may not be installed, or empty when it
    // may: the application folder, its program and the required files must be
    // real; everything must be a regular file (with one name: no hard link),
    // a folder or a link, owned by the installing user and without a set-id
    // bit; and no link may lead outside the application folder once it is in
    // its final place. Said in the interface language. Reads nothing but the
    // tree: callable on any thread.
    QString unpackedTreeProblem(const QString &root) const;

    // The application folder in the working folder, and its program.
    QString applicationFolder() const { return appFolderName; }
    QString programPath(const QString &folder) const;

    // Where the copy that finishes a commit handed over comes from: the
    // running program unless set; empty: the commit is never handed over.
    void setHandoverProgram(const QString &program) { handoverProgram = program; }
    // How long the finishing copy asks again while the disk refuses to move
    // a folder in use (a share closes a program's files a moment after it
    // ended).
    void setHandoverPatience(int milliseconds) { handoverPatienceMs = milliseconds; }
    // The working folder whose journal says "committing" and whose commit
    // still has to move the folder the program in applicationDir runs from:
    // its application folder while the old version is there, "newVersion"
    // or a version folder of its archive. Empty otherwise. Such a start never
    // moves the folders itself: it hands the commit over and ends.
    static QString committingFolderFor(const QString &applicationDir);
    // Starts a copy of the handover program outside the working folder (in
    // the user's runtime or cache folder) that finishes the journal's
    // commit once process waitFor has ended; false when none could start.
    bool handOver(qint64 waitFor);
    // What the finishing copy did.
    struct Finished {
        enum Outcome { NewInPlace, OldInPlace, NoneInPlace } outcome = NoneInPlace;
        // Why the new version is not in place, in the interface language.
        QString reason;
    };
    // The finishing copy's work: waits for process waitFor to end and for the
    // installer's lock, then moves the folders by the journal's
    // "committing"; where the disk refuses that for good, the old version
    // stays (the journal back at "installing", which the next start
    // settles). Then starts whichever version is in place. Main thread of a
    // program without windows of its own.
    Finished finishHandedOver(qint64 waitFor);
    // The finishing copy's first and last steps: it says it runs (before it
    // waits for its starter), and at its end it goes with its folder.
    static void signalFinishingRuns();
    static void removeFinishingCopy();
    // Starts the program in the working folder's application folder.
    bool startInstalled();

    // The working folder an installer started this program for, or empty for
    // an ordinary start: arguments must name it after installingIntoOption,
    // and the program must run from that folder's "Archive/newVersion".
    static QString installingInto(const QStringList &arguments, const QString &applicationDir);
    // Called by a new version started from where it was unpacked, once it is
    // up: confirms its start when its installer still waits for it. False
    // when nobody waits any more; the program then ends.
    bool confirmInstallingStart();

    bool run() override;
    // The install renames whole folders in the working folder and its
    // archive: a file system that cannot (some FUSE mounts) is found by
    // trying, in a folder made for it and removed again.
    QString installationProblem() override;

    bool beginInstallation() override;
    // For a start that finds no journal: an installer killed before or while
    // it wrote its first one left its lock file and perhaps the journal's
    // temporary file, and a process killed at the lock what it made beside
    // it, which go unless an installer is at work.
    void removeLeftovers();

protected:
    bool settleInstallation() override;
    bool rollback_prepareFolders() override;
    bool unzip() override;
    bool rollback_unzip() override;
    bool launchNewInstance() override;
    bool rollback_launchNewInstance() override;

private:
    bool takeInstallLock();
    void releaseInstallLock();
    // settleInstallation with the install lock held: settleLocked, then the
    // clean-up.
    bool settleAndCleanUp();
    bool settleLocked();
    // The journal's "committing" for the application folder in root (the
    // confirmed new version): its identity and its contents' fingerprint.
    QByteArray commitState(const QByteArray &versionFolder, const QString &root) const;
    // The confirmed new version into place from the journal's "committing",
    // by the folder's identity or, in a copied working folder, by its
    // contents' fingerprint.
    bool finishCommit(const QString &versionFolder, const QString &identity, const QByteArray &fingerprint);
    enum class Commit { NewInPlace, OldInPlace, NoneInPlace };
    // The confirmed new folder at unpacked goes in at current, and the old
    // one there to archived: in one exchange where the file system has one,
    // else by two renames, which leave nothing at current for a moment (the
    // journal's "committing", written before, has a start after a kill
    // finish that). NoneInPlace: the old folder went to archived and neither
    // folder could then be put at current.
    Commit commitFolders(const QString &current, const QString &unpacked, const QString &archived);
    // The rename of folder to target just failed: errno says why.
    void noteRefusal(const QString &folder, const QString &target);
    // Why the folders could not be moved, naming the folder the disk refused,
    // where it was to go and the system's reason; then what that left.
    enum class Refusal { Plain, OldKept, NothingInPlace };
    QString refusalText(Refusal kind) const;
    // The new instance and its process group end.
    void stopLaunched();
    // The rollback's twin of commitFolders: the old folder, at archived (or
    // still at unpacked), back at current, the new one to unpacked.
    bool restoreOldFolder(const QString &current, const QString &unpacked, const QString &archived);
    // The folders the commit renames in, synced: what the journal says next
    // must be on the disk. False when a disk refused it.
    bool syncFolders(const QString &versionFolder) const;
    // The unconfirmed unpacked version and this attempt's folders go.
    void removeUnconfirmed(const QString &versionFolder);
    // Runs the event loop until the new instance confirms, ends or the time
    // is up; true when it confirmed.
    bool waitForConfirmation(const QString &marker, qint64 pid);
    QString archivedAppPath(const QString &versionFolder) const;
    // Everything in folder but its deletion marker goes.
    void removeContents(const QString &folder);
    // Why the installation failed when the new version did not start here.
    QString notStarted(const QString &why) const;
    // A failure's sentence, then what the unpack or the tree check found.
    static QString withProblem(const QString &reason, const QString &problem);

    QString appFolderName;
    QStringList requiredFiles;
    int confirmationMs = StartConfirmationMs;
    std::function<qint64(const QString &)> freeSpaceProbe;
    // The new instance, while it may still have to be stopped.
    qint64 launchedPid = 0;
    // Set while the working folder holds the new version.
    bool swapped = false;
    // Set while the old folder is archived and nothing is at its place.
    bool halfway = false;
    // Cleared once the file system has refused to exchange two folders.
    bool exchangeWorks = true;
    // The folder whose last rename failed, and the system's reason.
    QString refusedFolder;
    QString refusedTarget;
    int refusedError = 0;
    QString handoverProgram;
    int handoverPatienceMs = 10000;
    // Held from the folder preparation to the end of run.
    std::unique_ptr<InstallLock> installLock;
    // The blocking lock the teacher chose to keep in this attempt: not asked
    // about again until the attempt ends.
    QByteArray keptBlocker;
    std::function<void(bool)> shareInstance;
    std::function<bool()> retakeInstance;
    bool instanceHandedOver = false;
    // The identity of the unpacked folder this program (a new version) ran
    // from when it confirmed its start to its installer; empty otherwise.
    QString confirmedFolder;
};
