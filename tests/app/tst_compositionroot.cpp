// The pieces of the object graph that main.cpp builds, built by main.cpp's
// own code (compiled here without its main function).
#include "compositionroot.h"

#include "foundation/tallyvoxvariables.h"
#include "settings/ui/settingswidget.h"
#include "settings/tallyvoxsettings.h"
#include "support/tempworkingfolder.h"
#include "webvoting/mobivoxmanager.h"

#include <QDir>
#include <QTabWidget>
#include <QtTest>

#include <memory>

class TestCompositionRoot : public QObject
{
    Q_OBJECT
private slots:
    void settingsWindowHasItsWebVotingTabAndWindowModes();
};

void TestCompositionRoot::settingsWindowHasItsWebVotingTabAndWindowModes()
{
    TempWorkingFolder folder;
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("Resources")));
    TallyvoxSettings settings;
    QVERIFY(settings.getMobileTab()); // web voting is on by default
    TallyvoxVariables variables;
    MobivoxManager manager(&settings, nullptr, nullptr);
    QWidget toolbar;
    std::unique_ptr<SettingsWidget> window(
        makeSettingsWindow(&settings, &variables, nullptr, &manager, nullptr, &toolbar));

    QStringList tabs;
    for (int i = 0; i < window->tabWidget()->count(); ++i)
        tabs << window->tabWidget()->tabText(i);
    // The session-error box's "Settings" button opens tab 1.
    QCOMPARE(tabs.value(1), QStringLiteral("Mobivox"));

    // Outside a class session the window is modal, so no course changes under it.
    window->displaySettingsWindow(true, 1);
    QCOMPARE(window->tabWidget()->currentIndex(), 1);
    QCOMPARE(window->windowModality(), Qt::ApplicationModal);
    window->cancelClicked();
    QCOMPARE(window->windowModality(), Qt::NonModal);

    // During one it floats above the toolbar.
    toolbar.show();
    window->displaySettingsWindow();
    QVERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(window->windowModality(), Qt::NonModal);
    window->cancelClicked();
}

QTEST_MAIN(TestCompositionRoot)
#include "tst_compositionroot.moc"
