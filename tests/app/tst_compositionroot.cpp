// The pieces of the object graph that main.cpp builds, built by main.cpp's
// own code (compiled here without its main function).
#include "compositionroot.h"

#include "app/windowlibraries.h"
#include "charts/chartwebkit.h"
#include "foundation/tallyvoxvariables.h"
#include "settings/ui/settingswidget.h"
#include "settings/tallyvoxsettings.h"
#include "support/tempworkingfolder.h"
#include "statemachinefixture.h"
#include "support/installedcatalogue.h"
#include "support/scriptedprompt.h"
#include "webvoting/mobivoxmanager.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QtTest>

#include <memory>

// The tests work in pairs: a WindowLibraries aimed at a folder without the library shows what the
// user is told, and one aimed at TALLYVOX_LIBDIR shows that the real window is built. Each test
// makes its own objects on the stack, so they share no state and can run in any order. A
// ScriptedPrompt stands in for the message boxes, and asked() lists what would have been shown.
class TestCompositionRoot : public QObject
{
    Q_OBJECT
private slots:
    void settingsWindowHasItsWebVotingTabAndWindowModes();
    void chartWithoutItsLibraryOpensEmptyAfterOneMessage();
    void chartViewComesFromItsLibrary();
    void missingLibraryIsToldInPortuguese();
    void rollCallWithoutItsLibraryTellsTheUserAndEnds();
    void rollCallWindowComesFromItsLibrary();

private:
    // Looks on disk at run time, at a path pasted together at compile time. The chart library
    // answers for the roll-call library too, so a build with only the first of them fails the
    // roll-call test instead of skipping it.
    static bool sharedBuild() { return QFileInfo(QStringLiteral(TALLYVOX_LIBDIR "/libtallyvox_chartview.so")).isFile(); }
};

void TestCompositionRoot::settingsWindowHasItsWebVotingTabAndWindowModes()
{
    // Declared first and so destroyed last, after the settings and the window that were made while
    // it existed.
    TempWorkingFolder folder;
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("Resources")));
    TallyvoxSettings settings;
    QVERIFY(settings.getMobileTab()); // web voting is on by default
    TallyvoxVariables variables;
    MobivoxManager manager(&settings, nullptr, nullptr);
    QWidget toolbar;
    // Declared after the objects whose addresses it is given, so the window is destroyed before
    // them.
    std::unique_ptr<SettingsWidget> window(
        makeSettingsWindow(&settings, &variables, nullptr, &manager, nullptr, &toolbar));

    // The titles are collected first because value(1) gives an empty string when there are fewer
    // than two tabs, which fails the comparison instead of reading past the end.
    QStringList tabs;
    for (int i = 0; i < window->tabWidget()->count(); ++i)
        tabs << window->tabWidget()->tabText(i);
    // The session-error box's "Settings" button opens tab 1.
    QCOMPARE(tabs.value(1), QStringLiteral("Mobivox"));

    // Outside a class session the window is modal, so no course changes under it.
    window->displaySettingsWindow(true, 1);
    QCOMPARE(window->tabWidget()->currentIndex(), 1);
    QCOMPARE(window->windowModality(), Qt::ApplicationModal);
    // Cancelling has to undo the modality, or the window would still be modal when it is next
    // shown during a class session.
    window->cancelClicked();
    QCOMPARE(window->windowModality(), Qt::NonModal);

    // During one it floats above the toolbar.
    toolbar.show();
    // Called without arguments, this takes the in-session path. The window is already non-modal
    // from the cancel above, so the modality check below proves that this path leaves it so.
    window->displaySettingsWindow();
    QVERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(window->windowModality(), Qt::NonModal);
    window->cancelClicked();
}

void TestCompositionRoot::chartWithoutItsLibraryOpensEmptyAfterOneMessage()
{
    ScriptedPrompt prompt;
    QTemporaryDir folder;
    // The temporary folder is new and its lib subfolder is never created, so loading fails on any
    // machine, even one with the libraries installed.
    WindowLibraries libraries(folder.path() + QStringLiteral("/lib"));
    const StateChartShown::ViewFactory views = makeChartViewFactory(&libraries);
    // The factory reports the failure itself and returns null, so its caller needs no message of
    // its own.
    QVERIFY(!views());
    QCOMPARE(prompt.asked().size(), 1);
    QCOMPARE(prompt.asked().first().icon, IUserPrompt::Critical);
    QCOMPARE(prompt.asked().first().title, QStringLiteral("Results Chart"));
    const QString text = prompt.asked().first().text;
    QVERIFY2(text.startsWith(QStringLiteral("The results chart cannot be shown")), qPrintable(text));
    QVERIFY2(text.contains(folder.path() + QStringLiteral("/lib/libtallyvox_chartview.so")), qPrintable(text));

    // Each class session rebuilds the window: told once, and the window
    // still opens, with a line in place of the chart.
    ChartWebKit bridge(nullptr, views());
    QCOMPARE(prompt.asked().size(), 1);
    auto *line = qobject_cast<QLabel *>(bridge.view()->widget());
    QVERIFY(line);
    QCOMPARE(line->text(), QStringLiteral("The results chart cannot be shown."));
    // No check follows: the call just has to return with no chart behind it.
    bridge.resetChart(IVoteConstants::MultipleChoice, true); // requests go nowhere
}

void TestCompositionRoot::chartViewComesFromItsLibrary()
{
    if (!sharedBuild())
        QSKIP("static layers: the chart view is linked into the program");
    ScriptedPrompt prompt;
    WindowLibraries libraries(QStringLiteral(TALLYVOX_LIBDIR));
    IChartView *view = makeChartViewFactory(&libraries)();
    QVERIFY(view);
    // Compares the class by its name, so the test needs no WebKit header.
    QVERIFY(view->widget()->inherits("QWebView"));
    // No ChartWebKit takes this view, so the test frees the widget itself, while libraries still
    // exists.
    delete view->widget();
    QVERIFY(prompt.asked().isEmpty());
}

// The box about a missing window library reads wholly in Portuguese, the
// loader's own reason ("… is missing") included.
void TestCompositionRoot::missingLibraryIsToldInPortuguese()
{
    // Installed before the factory runs, because the text is translated when the box is put
    // together.
    InstalledCatalogue portuguese(QStringLiteral("TallyvoxLite_pt_BR"));
    QVERIFY(portuguese.loaded());
    ScriptedPrompt prompt;
    QTemporaryDir folder;
    // The space and the brackets in the folder name must reach the message unchanged.
    WindowLibraries libraries(folder.path() + QStringLiteral("/lib (1)"));
    QVERIFY(!makeChartViewFactory(&libraries)());
    QCOMPARE(prompt.asked().size(), 1);
    const QString text = prompt.asked().first().text;
    const QString file = QDir::toNativeSeparators(folder.path() + QStringLiteral("/lib (1)/libtallyvox_chartview.so"));
    QVERIFY2(text.contains(file + QStringLiteral(" não foi encontrado")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("missing")), qPrintable(text));
}

void TestCompositionRoot::rollCallWithoutItsLibraryTellsTheUserAndEnds()
{
    ScriptedPrompt prompt;
    MachineOptions options;
    options.immediateFinish = true;
    MachineFixture f(options);
    QVERIFY(f.folder.write(QStringLiteral("Classes/Chem 101/roster.txt"),
                           "! surname, first name, student ID\nDoe, Ann, adoe\n"));
    f.settings.setLMS(1);
    QTemporaryDir folder;
    WindowLibraries libraries(folder.path());
    RollCallScreenLoader loader(&libraries, &f.settings, f.controller.get(), &f.rollCallModel, &f.voteEvents,
                                &f.roster);
    // Replaces the fixture's own roll-call screen, and has to do so before start() so that the
    // machine runs with the loader.
    f.rollCallScreen = &loader;
    f.start();
    QVERIFY(f.openClassSession());
    // The state may be entered and left again within one turn of the event loop, too briefly for
    // isActive() to catch. The spy counts the entry whatever happens next.
    QSignalSpy entered(f.machine->state(QStringLiteral("StateRollCall")), SIGNAL(entered()));
    f.action(ActionList::RollCallRegistration)->trigger();
    QTRY_COMPARE(entered.count(), 1);
    QTRY_VERIFY(f.isActive("readyState"));
    QVERIFY(!loader.screen());
    QCOMPARE(prompt.asked().size(), 1);
    QCOMPARE(prompt.asked().first().title, QStringLiteral("Roll Call Registration"));
    QVERIFY2(prompt.asked().first().text.contains(QStringLiteral("libtallyvox_rollcall.so")),
             qPrintable(prompt.asked().first().text));
    // Giving up must leave nothing half open: the base was told to stop taking votes, and the
    // toolbar can be closed again.
    QVERIFY(f.usb.calls().contains(QStringLiteral("stopVotes")));
    QVERIFY(f.action(ActionList::CloseToolbar)->isEnabled());
}

void TestCompositionRoot::rollCallWindowComesFromItsLibrary()
{
    if (!sharedBuild())
        QSKIP("static layers: the roll-call window is linked into the program");
    ScriptedPrompt prompt;
    MachineOptions options;
    options.immediateFinish = true;
    MachineFixture f(options);
    QVERIFY(f.folder.write(QStringLiteral("Classes/Chem 101/roster.txt"),
                           "! surname, first name, student ID\nDoe, Ann, adoe\nKim, Ben, bkim\n"));
    f.settings.setLMS(1);
    f.settings.setLMSRegSeconds(30);
    WindowLibraries libraries(QStringLiteral(TALLYVOX_LIBDIR));
    RollCallScreenLoader loader(&libraries, &f.settings, f.controller.get(), &f.rollCallModel, &f.voteEvents,
                                &f.roster);
    f.rollCallScreen = &loader;
    f.start();
    QVERIFY(f.openClassSession());
    QVERIFY(!loader.screen()); // nothing built before the first roll call
    f.action(ActionList::RollCallRegistration)->trigger();
    // Entering the state and building the screen are awaited together, as neither is promised
    // straight after the trigger.
    QTRY_VERIFY(f.isActive("StateRollCall") && loader.screen());
    // A cast across from the screen interface to the dialog, which gives null unless the object
    // behind it is both.
    auto *window = dynamic_cast<QDialog *>(loader.screen());
    QVERIFY(window);
    QTRY_VERIFY(window->isVisible());
    loader.closeClicked();
    QTRY_VERIFY(f.isActive("readyState"));
    // The pointer is still used after closing, so the loader must hide the window and not destroy
    // it when a roll call ends.
    QVERIFY(!window->isVisible());
    QVERIFY2(prompt.asked().isEmpty(), qPrintable(prompt.texts().join(QLatin1Char('|'))));
}

QTEST_MAIN(TestCompositionRoot)
#include "tst_compositionroot.moc"
