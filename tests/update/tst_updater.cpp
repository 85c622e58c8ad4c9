/*
 * Checks the Linux updater on a temporary working folder: how it tells that an update is under
 * way, what its step after an installation removes or leaves, and how it closes the program. The
 * folder tests write files first, call the updater and then look at what is left. Signals are
 * counted with spies set up before the call, since a spy sees only what is emitted after it
 * exists.
 */
#include "app/actionlist.h"
#include "foundation/tallyvoxvariables.h"
#include "support/tempworkingfolder.h"
#include "update/updaterlinux.h"

#include <QAction>
#include <QDir>
#include <QSignalSpy>
#include <QtTest>

class TestUpdater : public QObject
{
    Q_OBJECT
private slots:
    void updatingFollowsTheMarker();
    void postInstallationCleansUpAndTriggers();
    void postInstallationWithoutActionOrArchive();
    void closeInstanceTriggersQuit();
};

void TestUpdater::updatingFollowsTheMarker()
{
    TempWorkingFolder folder;
    UpdaterLinux updater(nullptr, nullptr);
    QVERIFY(!updater.updating());
    QVERIFY(folder.write(QStringLiteral("updateFlag"), "flag update file\n"));
    QVERIFY(updater.updating());
}

void TestUpdater::postInstallationCleansUpAndTriggers()
{
    TempWorkingFolder folder;
    QDir root(folder.path());
    QVERIFY(folder.write(QStringLiteral("updateFlag"), "flag update file\ntallyvox-1.0.4.tar.gz\n"));
    QVERIFY(root.mkpath(QStringLiteral("Archive/newVersion/app/bin")));
    // The deleteAfter file marks its folder for removal. Version_1.0.2_b3 below has none and must
    // outlive the clean-up.
    QVERIFY(folder.write(QStringLiteral("Archive/newVersion/deleteAfter"), "flag delete folder\n"));
    QVERIFY(folder.write(QStringLiteral("Archive/newVersion/app/bin/program"), "x"));
    QVERIFY(root.mkpath(QStringLiteral("Archive/Version_1.0.2_b3")));
    QVERIFY(folder.write(QStringLiteral("Archive/Version_1.0.2_b3/program"), "old"));
    QVERIFY(folder.write(QStringLiteral("tallyvox-1.0.4.tar.gz"), "package"));
    QVERIFY(folder.write(QStringLiteral("tallyvox-1.0.4.zip"), "package"));
    // This name holds ".tar.gz" but does not end in it, so a clean-up that matches part of a name
    // would fail here.
    QVERIFY(folder.write(QStringLiteral("notes.tar.gz.txt"), "kept"));
    QVERIFY(root.mkpath(QStringLiteral("Classes/Chem")));
    QVERIFY(folder.write(QStringLiteral("Classes/Chem/slides.zip"), "kept"));

    UpdaterLinux updater(nullptr, nullptr);
    QAction checkForUpdate(nullptr);
    QSignalSpy triggered(&checkForUpdate, &QAction::triggered);
    updater.registerCallbackPostInstall(&checkForUpdate);
    updater.postInstallation();

    QCOMPARE(triggered.size(), 1);
    QVERIFY(!updater.updating());
    QVERIFY(root.exists(QStringLiteral("Archive")));
    // The whole list is compared, so a newVersion folder left behind fails as surely as a lost old
    // archive.
    QCOMPARE(QDir(folder.filePath(QStringLiteral("Archive"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Version_1.0.2_b3")});
    QVERIFY(root.exists(QStringLiteral("Archive/Version_1.0.2_b3/program")));
    QVERIFY(!root.exists(QStringLiteral("tallyvox-1.0.4.tar.gz")));
    // Only the package the flag names goes; the user's archives stay.
    QVERIFY(root.exists(QStringLiteral("tallyvox-1.0.4.zip")));
    QVERIFY(root.exists(QStringLiteral("notes.tar.gz.txt")));
    QVERIFY(root.exists(QStringLiteral("Classes/Chem/slides.zip")));
}

void TestUpdater::postInstallationWithoutActionOrArchive()
{
    TempWorkingFolder folder;
    UpdaterLinux updater(nullptr, nullptr);
    // No flag, no archive folder and no registered action: the call must cope with all three
    // absent, and the empty listing shows that it creates nothing either.
    updater.postInstallation();
    QVERIFY(!updater.updating());
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestUpdater::closeInstanceTriggersQuit()
{
    TallyvoxVariables variables;
    ActionList actions(&variables);
    QSignalSpy quit(actions.actions.value(ActionList::Quit), &QAction::triggered);
    UpdaterLinux updater(&actions, &variables);
    // Quit is reached through the action list given to the constructor, so this test cannot pass
    // null as the others do.
    QVERIFY(updater.closeInstance());
    QCOMPARE(quit.size(), 1);
}

QTEST_MAIN(TestUpdater)
#include "tst_updater.moc"
