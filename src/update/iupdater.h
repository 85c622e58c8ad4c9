#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

class ActionList;
class QAbstractState;
class QAction;
class QDir;
class TallyvoxVariables;
class UpdaterGUI;

// Installs a downloaded update package over the running program through a
// fixed list of steps, each with a rollback twin. A failed step rolls back
// from that step down to the first, then asks the user (the failure dialogs)
// whether to try again. The "updateFlag" file marks an installation under
// way and is its journal: the package's name, then how far the installation
// got; every start that finds it runs postInstallation, which finishes or
// undoes what a killed installer left.
// Main thread only: run does not return before the steps are through.
class IUpdater : public QObject
{
    Q_OBJECT
public:
    static const QString updateFlagFileName;  // "updateFlag"
    static const QString archiveFolderName;   // "Archive"
    static const QString deleteFlagFileName;  // "deleteAfter"
    static const QString newVersionFolderName; // "newVersion"
    // Left by the installer for the new instance it starts, which removes it
    // once it is up; the installer waits for that before it closes.
    static const QString startMarkerFileName; // "newVersionStarting"

    // What the user chose after a rollback.
    enum class FailureChoice { TryAgain, GiveUp };

    ~IUpdater() override = default;

    virtual void setView(UpdaterGUI *window);
    void setPackageName(const QString &name);
    QString getPackageName() const { return packageName; }
    // The version the package holds, as the update information names it.
    void setPackageVersion(const QString &version) { packageVersion = version.trimmed(); }
    // The size the package unpacks to as the update information announces
    // it, in kilobytes; 0 when it announced none.
    void setUnpackedSizeKb(qint64 sizeKb) { unpackedSizeKb = sizeKb; }
    void setArchive(bool keepOldVersion) { archiveEnabled = keepOldVersion; }

    // A package name is a plain file name ending ".tar.gz" or ".zip".
    static bool isPackageName(const QString &name);

    // True while the working folder holds "updateFlag".
    virtual bool updating() const;
    // Called by the new instance once it is up: tells the installer that
    // started it that the new version runs. False when nobody waited.
    static bool confirmStart();
    // Where an installation stands, from the third line of "updateFlag":
    // its first word (empty for a flag without it) and the rest.
    static QString journalState();
    static QStringList journalDetails();
    // The package the journal names (its second line); empty without one.
    static QString journalPackage();
    // Cleans up after the installation now (postInstallation) and triggers
    // the registered action once state is first entered, so that it reaches
    // the window it belongs to.
    void postInstallationOnEntry(QAbstractState *state);
    // The action post-installation triggers last; not owned.
    virtual void registerCallbackPostInstall(QAction *action);

    // Writes the journal's first state, naming the package, once the traces
    // of an earlier installation are settled and before the package stands
    // under its name or any folder is made: a start after a kill from then on
    // removes everything the attempt left. The download calls it just before
    // it stores the package; the folder preparation calls it when nobody did.
    // False when the installation cannot begin (another installer at work,
    // traces that cannot be settled, a journal that cannot be written).
    virtual bool beginInstallation();

    // Why no update can be installed in the working folder, in the
    // interface language, asked before anything is downloaded; empty when
    // one can. The engine knows of nothing in the way.
    virtual QString installationProblem() { return QString(); }

    // Runs the install steps; a failed step starts the rollback. Returns
    // whether every step succeeded.
    virtual bool run();
    // Runs the twins from failedStep down to 0, removes the downloaded
    // package, then asks the user. Returns whether every twin succeeded.
    virtual bool rollback(unsigned &failedStep);
    // Why the last run failed, for the user, when a step could tell; empty
    // otherwise.
    QString failureReason() const { return reason; }
    // Whether the package by the package name is one this installer
    // unpacked whole and checked, unchanged since: after a failure past the
    // unpack it stays for Try Again, which installs it without downloading
    // it again.
    bool hasVerifiedPackage() const;

    // Empties folder recursively, hidden entries included, and keeps the
    // folder itself.
    static bool emptyDir(QDir &folder);
    // Removes a folder marked for deletion, its marker last: a removal cut
    // short leaves the marker, and the next clean-up finishes it.
    bool removeMarkedFolder(const QString &path);
    // Absolute path of name in the working folder.
    static QString currentPath(const QString &name);
    static QString archivePath(const QString &name);
    QString oldVersionPath(const QString &name) const;
    static QString newVersionPath(const QString &name);
    QString versionFolder() const { return versionFolderName; }

    static constexpr int kStepCount = 13;

    // How long a start keeps asking for an installer still at work to end
    // before it leaves the clean-up to the next start.
    static constexpr int kSettleRetryMs = 250;
    static constexpr int kSettleAttempts = 480;

public slots:
    // After an installation (or a failed download): settles what an
    // installer left (settleInstallation), then removes the archive folders
    // marked for deletion, the downloaded package and "updateFlag", then
    // triggers the registered action. While an installer still works on the
    // folders the clean-up waits for it without blocking.
    virtual void postInstallation();

protected:
    // Brings the working folder to one whole version by the journal and
    // cleans up (cleanUp); false while it must not be touched yet (an
    // installer still runs) or could not be settled. The engine has only
    // the clean-up to do.
    virtual bool settleInstallation();
    // The removals of postInstallation, once the installation is settled:
    // the archive folders marked for deletion, the package the journal
    // names (keptPackage excepted), the journal's leftover temporary files
    // and the journal itself, in that order; and the version folders and
    // "newVersion" that a kill left empty. The folders go on a thread of
    // their own while the window's event loop runs (input waits).
    void cleanUp();
    // What a journal write killed between its temporary file and the rename
    // left; only the holder of the journal may call it.
    static void removeJournalTemporaries();
    // Removes a version folder that holds nothing but its deletion marker;
    // one holding an archive of an earlier update is not this attempt's and
    // stays. False only when an empty one could not be removed.
    static bool removeEmptyVersionFolder(const QString &path);
    // Removes every "newVersion" and version folder in the archive that holds
    // nothing but perhaps its deletion marker.
    static void removeEmptyFolders();
    // Called where a kill could interrupt the installation (a rename, the
    // wait for the new instance); tests stop the process there. Called on the
    // thread that does the work: the removal of an unpacked version, and of
    // an old version marked for deletion, runs on one of its own.
    virtual void reached(const char *point) { Q_UNUSED(point) }
    // A failing step tells the user why; the failure dialog shows it.
    void setFailureReason(const QString &text) { reason = text; }
    // Rewrites "updateFlag" whole with state as its third line.
    bool writeJournal(const QByteArray &state);
    // Names the folder of "Archive" the running version goes to: its own
    // name, or the first free one after it ("-2", "-3" ...) when an earlier
    // archive holds that name. Called before the journal names it; false,
    // with the reason, when no name is free.
    bool chooseVersionFolder();

    // None of the pointers is owned.
    IUpdater(ActionList *actions, TallyvoxVariables *variables, QObject *parent = nullptr);

    // Calls step index of the list; tests wrap it to fail or stop there.
    virtual bool runStep(int index);
    virtual bool runRollbackStep(int index);
    // Shows the failure dialog that fits (restoreFailed: the critical one).
    virtual FailureChoice askAfterFailure(bool restoreFailed);
    // The downloaded package, when there is one by the package name.
    void removePackage();
    // The package by its name unpacked whole and passed every check (or, with
    // false, is no longer known to).
    void markPackageVerified(bool verified);
    // The package goes for good, and the journal kept for it.
    void releasePackage();

    // The steps, in their list order's declaration pairs.
    virtual bool prepareFolders();
    virtual bool rollback_prepareFolders();
    virtual bool unzip();
    virtual bool rollback_unzip();
    virtual bool renameOld_Libs();
    virtual bool rollback_renameOld_Libs();
    virtual bool renameOld_tallyvox();
    virtual bool rollback_renameOld_tallyvox();
    virtual bool renameOld_ResourcesContents();
    virtual bool rollback_renameOld_ResourcesContents();
    virtual bool renameNew_Libs();
    virtual bool rollback_renameNew_Libs();
    virtual bool renameNew_tallyvox();
    virtual bool rollback_renameNew_tallyvox();
    virtual bool renameNew_ResourcesContents();
    virtual bool rollback_renameNew_ResourcesContents();
    virtual bool renameOld_mainFolderContents();
    virtual bool rollback_renameOld_mainFolderContents();
    virtual bool renameNew_mainFolderContents();
    virtual bool rollback_renameNew_mainFolderContents();
    virtual bool additionalWork();
    virtual bool rollback_additionalWork();
    virtual bool launchNewInstance();
    virtual bool rollback_launchNewInstance();
public:
    // Triggers the quit action (12).
    virtual bool closeInstance();
protected:
    virtual bool rollback_closeInstance();

    using Step = bool (IUpdater::*)();
    QVector<Step> steps;
    QVector<Step> rollbackSteps;

    ActionList *const actionList;
    TallyvoxVariables *const variables;
    bool archiveEnabled = true;
    QString packageName;
    QString packageVersion;
    qint64 unpackedSizeKb = 0;
    QString versionFolderName;
    UpdaterGUI *view = nullptr;
    QAction *postInstallAction = nullptr;
    QStringList mainFolderContents;
    // Set once this attempt's journal is written, until run ends.
    bool begun = false;
    // A package already in place when the installation begins (run without
    // a download): an earlier journal naming the same file must not take it.
    QString keptPackage;

private:
    QString reason;
    // The package hasVerifiedPackage speaks of: its name, size and time.
    QString verifiedPackage;
    qint64 verifiedSize = -1;
    qint64 verifiedModified = 0;
    // The rollback left the journal naming a checked package for Try Again.
    bool journalKept = false;
    // "Version_" with this version and build: the version folder's name
    // unless an earlier archive has taken it.
    QString versionFolderBase;
    void settleLater(int attemptsLeft);
};
