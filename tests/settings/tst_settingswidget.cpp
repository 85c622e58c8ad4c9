/*
 * Drives the course settings window through showing, editing, saving, cancelling and closing, with
 * fakes in place of the toolbar, the gradebook and web voting pages and the always-on-top helper.
 * A test first arranges the settings, then calls makeWindow(), because the set of tabs is decided
 * at construction; displaySettingsWindow() then loads the pages and locks the toolbar until the
 * window is hidden again. Results are read from the stored settings, the course file, signal
 * spies, the counters in the fakes and the messages caught by ScriptedPrompt.
 */
#include "settings/ui/generalpage.h"
#include "settings/ui/settingswidget.h"
#include "support/scriptedprompt.h"
#include "support/installedcatalogue.h"
#include "support/textfit.h"
#include "tst_settingswidget_fixture.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

// The course settings window: its tabs, showing, saving, keys and the scan state.
class TestSettingsWidget : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void tabTitlesInOrder();
    void webVotingTabIsSecondWhenTheConfigurationAsks();
    void webVotingTabNeedsTheConfigurationAtConstruction();
    void displayKeepsOrSelectsTheTab();
    void displayLoadsEveryPage();
    void shownWindowHasBoldGroupTitlesAndAFixedSize();
    void pageKeysWrap_data();
    void pageKeysWrap();
    void pageKeysSkipADisabledTab();
    void saveStoresAnnouncesAndWritesTheCourseFile();
    void saveWithoutCourseWarnsAndKeepsTheSettingsInMemory();
    void saveThatCannotWriteTheFileSaysSo();
    void invalidRemoteIdStopsTheSave();
    void gradebookRefusalStopsAfterTheGeneralPage();
    void cancelSavesNothingAndNextShowingReloads();
    void escapeCancelsAndReturnSaves();
    void scanRunningDisablesButtonsAndKeepsTheWindow();
    void scanStatusesAboveFiveChangeNothing();
    void windowModesFollowTheToolbar();
    void modeSwitchesWebVotingEditing();
    void subfrequencyChangeAsksForAScanOnlyDuringASession();
    void getHotFreqAnswersZeroForOtherLetters();
    void courseNameErrorDisablesSaveUntilCancel();
    void returnSavesEvenWithSaveDisabledWhenTheNameFieldHasNoFocus();
    void updateLMSModelReachesTheGradebookPage();
    void languageChangeRetitlesTheTabs();
    void everyPageShowsItsTextsWhole_data();
    void everyPageShowsItsTextsWhole();

private:
    SettingsWidget *makeWindow(SettingsWidget::Parts parts = SettingsWidget::Parts());
    QStringList tabTitles() const;

    // Holds the temporary folder and the settings object that the renamer and the window point to,
    // so it is created first and deleted last.
    SettingsFolder *m_folder = nullptr;
    FakeToolbar *m_toolbar = nullptr;
    RecordingAlwaysOnTop *m_onTop = nullptr;
    CountingLanguageSetup *m_language = nullptr;
    FolderCourseRenamer *m_renamer = nullptr;
    // Built by makeWindow() and not by init(), so a test can change the settings first.
    SettingsWidget *m_window = nullptr;
    // Set when the window asks for its gradebook page, so it is null until makeWindow() has run.
    // The page sits in the window's tab widget and is deleted with it; cleanup() must not delete
    // it as well.
    FakeGradebookPage *m_gradebook = nullptr;
    FakeWebVotingPage *m_webPage = nullptr;
};

void TestSettingsWidget::init()
{
    m_folder = new SettingsFolder;
    QVERIFY(m_folder->folder.isValid());
    m_toolbar = new FakeToolbar;
    // A fixed place makes the window's position predictable. QRect::bottom() is top plus height
    // minus one, so with no window frame the bottom is 40 + 60 - 1 = 99 and the window belongs at
    // (300, 199).
    m_toolbar->setGeometry(300, 40, 200, 60);
    m_onTop = new RecordingAlwaysOnTop;
    m_language = new CountingLanguageSetup;
    m_renamer = new FolderCourseRenamer(m_folder->settings.get(), m_folder->classes());
    m_gradebook = nullptr;
    m_webPage = nullptr;
}

// The window goes first because it was given raw pointers to the other objects, and the folder
// last because the renamer and the window use its settings.
void TestSettingsWidget::cleanup()
{
    delete m_window;
    // init() does not reset this pointer, so it is cleared here. A test that ends before
    // makeWindow() then deletes null, which does nothing.
    m_window = nullptr;
    delete m_toolbar;
    delete m_renamer;
    delete m_language;
    delete m_onTop;
    delete m_folder;
    m_folder = nullptr;
}

// Replaces the caller's always-on-top helper with the recording one, but fills in a gradebook
// factory only when the caller gave none. It overwrites m_window without deleting it, so a second
// call in one test needs a delete first.
SettingsWidget *TestSettingsWidget::makeWindow(SettingsWidget::Parts parts)
{
    parts.alwaysOnTop = m_onTop;
    if (!parts.gradebookPage) {
        // The factory runs when the window asks for the page, and keeps the pointer so that tests
        // can read the counters and set the answers of the fake.
        parts.gradebookPage = [this](SettingsWidget *window) {
            m_gradebook = new FakeGradebookPage(window);
            return m_gradebook;
        };
    }
    m_window = new SettingsWidget(m_folder->settings.get(), nullptr, m_renamer, nullptr, m_language, m_toolbar,
                                  nullptr, parts);
    return m_window;
}

QStringList TestSettingsWidget::tabTitles() const
{
    QStringList titles;
    for (int i = 0; i < m_window->tabWidget()->count(); ++i)
        titles << m_window->tabWidget()->tabText(i);
    return titles;
}

void TestSettingsWidget::tabTitlesInOrder()
{
    // Must come before makeWindow(): changing it afterwards does not alter the tabs.
    m_folder->settings->setMobileTab(false);
    makeWindow();
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Course Settings"));
    // The order matters to other tests here, which address tabs by index, for example 1 for
    // Gradebook and 6 for Base Display.
    QCOMPARE(tabTitles(), (QStringList{"General", "Gradebook", "Roll Call", "Polling", "Scoring", "Results",
                                       "Base Display"}));
    QCOMPARE(m_window->tabWidget()->widget(0), m_window->generalPage());
    QCOMPARE(m_window->tabWidget()->widget(1), static_cast<QWidget *>(m_gradebook));
    QCOMPARE(m_window->saveButton()->text(), QStringLiteral("Save"));
    QCOMPARE(m_window->cancelButton()->text(), QStringLiteral("Cancel"));
    QVERIFY(m_window->saveButton()->autoDefault());
    QVERIFY(!(m_window->windowFlags() & Qt::WindowContextHelpButtonHint));
    QVERIFY(!m_window->isModal());
    // Below the toolbar by 100 pixels, at its left edge.
    QCOMPARE(m_window->pos(), QPoint(m_toolbar->frameGeometry().left(), m_toolbar->frameGeometry().bottom() + 100));
}

void TestSettingsWidget::webVotingTabIsSecondWhenTheConfigurationAsks()
{
    m_folder->settings->setMobileTab(true);
    SettingsWidget::Parts parts;
    // Both the switch above and this factory are supplied, and the page then takes index 1 and
    // pushes Gradebook to 2.
    parts.webVotingPage = [this](SettingsWidget *window) {
        m_webPage = new FakeWebVotingPage(window);
        return m_webPage;
    };
    makeWindow(parts);
    QCOMPARE(tabTitles(), (QStringList{"General", "Mobivox", "Gradebook", "Roll Call", "Polling", "Scoring",
                                       "Results", "Base Display"}));
    QCOMPARE(m_window->tabWidget()->widget(1), static_cast<QWidget *>(m_webPage));
    // The web voting page is neither loaded nor saved by the window.
    m_window->displaySettingsWindow();
    m_window->saveClicked();
    // The fake records each call that switches its editing on or off; an empty list shows that
    // showing and saving made none.
    QVERIFY(m_webPage->enables.isEmpty());
}

void TestSettingsWidget::webVotingTabNeedsTheConfigurationAtConstruction()
{
    m_folder->settings->setMobileTab(false);
    bool asked = false;
    SettingsWidget::Parts parts;
    // The factory is offered but must not be called: with the switch off, having a page available
    // is not enough to get the tab.
    parts.webVotingPage = [&asked](SettingsWidget *window) {
        asked = true;
        return new FakeWebVotingPage(window);
    };
    makeWindow(parts);
    QVERIFY(!asked);
    m_folder->settings->setMobileTab(true);
    m_window->displaySettingsWindow();
    // The switch is on by now, yet showing the window adds no tab, so seven remain.
    QCOMPARE(m_window->tabWidget()->count(), 7);
}

void TestSettingsWidget::displayKeepsOrSelectsTheTab()
{
    makeWindow();
    m_window->tabWidget()->setCurrentIndex(4);
    m_window->displaySettingsWindow();
    QCOMPARE(m_window->tabWidget()->currentIndex(), 4);
    // Calling by name goes through the meta-object, so this also checks that the slot can be
    // invoked with one argument or two. The compiler would not notice if such a form disappeared.
    QVERIFY(QMetaObject::invokeMethod(m_window, "displaySettingsWindow", Q_ARG(bool, false)));
    QCOMPARE(m_window->tabWidget()->currentIndex(), 4);
    // True asks for a jump to a tab, index 1 unless a second argument names another. False, like
    // no argument at all, leaves the current tab at 4.
    QVERIFY(QMetaObject::invokeMethod(m_window, "displaySettingsWindow", Q_ARG(bool, true)));
    QCOMPARE(m_window->tabWidget()->currentIndex(), 1);
    QVERIFY(QMetaObject::invokeMethod(m_window, "displaySettingsWindow", Q_ARG(bool, true), Q_ARG(int, 2)));
    QCOMPARE(m_window->tabWidget()->currentIndex(), 2);
    QVERIFY(m_window->isVisible());
}

void TestSettingsWidget::displayLoadsEveryPage()
{
    const QString course = m_folder->makeCourse(QStringLiteral("Chem 101"));
    m_folder->settings->setCurrentCoursePath(course);
    m_folder->settings->setWelcome(QStringLiteral("HELLO"));
    makeWindow();
    m_window->displaySettingsWindow();
    // One showing gives exactly one load, so constructing the window does not load the gradebook
    // page as well.
    QCOMPARE(m_gradebook->retrieves, 1);
    // Fields are found by object name, so renaming a widget makes findChild() return null and
    // breaks these tests.
    QCOMPARE(m_window->findChild<QLineEdit *>(QStringLiteral("welcome"))->text(), QStringLiteral("HELLO"));
    QCOMPARE(m_window->findChild<QLineEdit *>(QStringLiteral("courseName"))->text(), QStringLiteral("Chem 101"));
}

// The style sheet and the fixed size are applied at the first show, on
// whichever path shows the window.
void TestSettingsWidget::shownWindowHasBoldGroupTitlesAndAFixedSize()
{
    makeWindow();
    // Uses plain show() on purpose, not displaySettingsWindow(), to cover the other path.
    m_window->show();
    const QList<QGroupBox *> groups = m_window->findChildren<QGroupBox *>();
    // Without this check an empty list would let the loop below pass without testing anything.
    QVERIFY(!groups.isEmpty());
    for (QGroupBox *group : groups)
        QVERIFY2(group->font().bold(), qPrintable(group->objectName()));
    QVERIFY(!m_window->minimumSize().isEmpty());
    // Equal minimum and maximum sizes are what makes a widget's size fixed; the check before rules
    // out that both are merely empty.
    QCOMPARE(m_window->minimumSize(), m_window->maximumSize());
    QCOMPARE(m_window->size(), m_window->layout()->sizeHint());
}

void TestSettingsWidget::pageKeysWrap_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    // There are seven tabs, 0 to 6, so one step down from 6 wraps to 0 and one step up from 0
    // wraps to 6.
    QTest::newRow("down") << 2 << int(Qt::Key_PageDown) << 3;
    QTest::newRow("down from the last") << 6 << int(Qt::Key_PageDown) << 0;
    QTest::newRow("up") << 3 << int(Qt::Key_PageUp) << 2;
    QTest::newRow("up from the first") << 0 << int(Qt::Key_PageUp) << 6;
}

void TestSettingsWidget::pageKeysWrap()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    makeWindow();
    m_window->tabWidget()->setCurrentIndex(from);
    // The key event goes to the window itself, which has not been shown, so no page needs the
    // focus for this to work.
    QTest::keyClick(m_window, Qt::Key(key));
    QCOMPARE(m_window->tabWidget()->currentIndex(), to);
}

void TestSettingsWidget::pageKeysSkipADisabledTab()
{
    makeWindow();
    // With tab 3 disabled, a step down from 2 lands on 4 and a step up from 4 lands on 2: the
    // search goes on in the same direction until it meets an enabled tab.
    m_window->tabWidget()->setTabEnabled(3, false);
    m_window->tabWidget()->setCurrentIndex(2);
    QTest::keyClick(m_window, Qt::Key_PageDown);
    QCOMPARE(m_window->tabWidget()->currentIndex(), 4);
    QTest::keyClick(m_window, Qt::Key_PageUp);
    QCOMPARE(m_window->tabWidget()->currentIndex(), 2);
}

void TestSettingsWidget::saveStoresAnnouncesAndWritesTheCourseFile()
{
    ScriptedPrompt prompt;
    const QString course = m_folder->makeCourse(QStringLiteral("Chem 101"));
    m_folder->settings->setCurrentCoursePath(course);
    makeWindow();
    m_window->displaySettingsWindow();
    // The toolbar is locked as long as the settings window is showing; the last check of this test
    // sees it released.
    QVERIFY(!m_toolbar->isEnabled());

    // Typed in lower case on purpose. The stored value and the file must both hold capitals, the
    // form that the key's pattern accepts.
    m_window->findChild<QLineEdit *>(QStringLiteral("welcome"))->setText(QStringLiteral("hi there"));
    // Created after the window is shown, so it counts only what saving emits.
    QSignalSpy updated(m_folder->settings.get(), &TallyvoxSettings::settingsUpdatedSignal);
    m_window->saveClicked();

    QCOMPARE(updated.count(), 1);
    QCOMPARE(updated.at(0).at(0).toBool(), true);
    QCOMPARE(m_folder->settings->getWelcome(), QStringLiteral("HI THERE"));
    // The course file keeps each setting as a quoted name and a quoted value separated by a comma.
    QVERIFY(m_folder->configOf(QStringLiteral("Chem 101")).contains(QStringLiteral("\"WelcomeMessage\",\"HI THERE\"")));
    QCOMPARE(m_gradebook->saves, 1);
    QVERIFY(prompt.asked().isEmpty());
    QVERIFY(!m_window->isVisible());
    QVERIFY(m_toolbar->isEnabled());
}

// With no course path there is no file to write to. The save still stores the values, announces
// them once and hides the window; the warning is the only difference the user sees.
void TestSettingsWidget::saveWithoutCourseWarnsAndKeepsTheSettingsInMemory()
{
    ScriptedPrompt prompt;
    makeWindow();
    m_window->displaySettingsWindow();
    m_window->findChild<QLineEdit *>(QStringLiteral("welcome"))->setText(QStringLiteral("ABC"));
    QSignalSpy updated(m_folder->settings.get(), &TallyvoxSettings::settingsUpdatedSignal);
    m_window->saveClicked();

    QCOMPARE(updated.count(), 1);
    QCOMPARE(updated.at(0).at(0).toBool(), true);
    QCOMPARE(prompt.texts(), QStringList{QStringLiteral(
                                 "Warning: the course is not set yet. These settings will be stored only for this session.")});
    QCOMPARE(m_folder->settings->getWelcome(), QStringLiteral("ABC"));
    QVERIFY(!m_window->isVisible());
}

void TestSettingsWidget::saveThatCannotWriteTheFileSaysSo()
{
    ScriptedPrompt prompt;
    const QString course = m_folder->makeCourse(QStringLiteral("Chem 101"));
    m_folder->settings->setCurrentCoursePath(course);
    // The file cannot be written where a folder must be.
    QVERIFY(QDir(course).removeRecursively());
    // The course folder is put back empty, so the path in the settings stays valid and only the
    // writing inside it can fail.
    QVERIFY(QDir().mkpath(course));
    // A plain file takes the name that a folder needs, so writing below it fails for any user.
    // Removing write permission would not stop an administrator account.
    QFile blocker(course + QStringLiteral("/SessionData"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    makeWindow();
    m_window->displaySettingsWindow();
    QSignalSpy updated(m_folder->settings.get(), &TallyvoxSettings::settingsUpdatedSignal);
    m_window->saveClicked();
    // The announcement goes out even though the file could not be written, because the values are
    // already stored in memory.
    QCOMPARE(updated.count(), 1);
    QCOMPARE(prompt.asked().size(), 1);
    QCOMPARE(prompt.asked().at(0).icon, IUserPrompt::Critical);
    QCOMPARE(prompt.asked().at(0).title, QStringLiteral("Error writing to disk"));
    QVERIFY(prompt.asked().at(0).text.contains(course));
}

void TestSettingsWidget::invalidRemoteIdStopsTheSave()
{
    ScriptedPrompt prompt;
    makeWindow();
    // Opens on tab 5 so that the jump back to the General tab at index 0 can be seen.
    m_window->displaySettingsWindow(true, 5);
    auto *remote = m_window->findChild<QLineEdit *>(QStringLiteral("InstructorRemoteIDInputText"));
    // Seven digits, one short of the eight that a remote ID needs.
    remote->setText(QStringLiteral("1234567"));
    // Called directly, so the result does not depend on which line edit signal triggers the check;
    // setText() does not emit textEdited().
    m_window->generalPage()->validateRemote(remote->text());
    m_window->findChild<QLineEdit *>(QStringLiteral("welcome"))->setText(QStringLiteral("NEW"));
    QSignalSpy updated(m_folder->settings.get(), &TallyvoxSettings::settingsUpdatedSignal);

    m_window->saveClicked();
    QCOMPARE(prompt.texts(),
             QStringList{QStringLiteral("This is an invalid Remote ID.\nPlease enter a valid Remote ID or leave this field blank.")});
    QCOMPARE(m_window->tabWidget()->currentIndex(), 0);
    QCOMPARE(updated.count(), 0);
    // The ID is checked before anything is stored: the new welcome text is not kept, the gradebook
    // page is not asked to save and nothing is announced.
    QCOMPARE(m_folder->settings->getWelcome(), QString());
    QCOMPARE(m_gradebook->saves, 0);
    QVERIFY(m_window->isVisible());
}

void TestSettingsWidget::gradebookRefusalStopsAfterTheGeneralPage()
{
    makeWindow();
    // Can be set only after makeWindow(), which creates the fake page. A false answer from the
    // page stops the save.
    m_gradebook->saveAnswer = false;
    m_window->displaySettingsWindow();
    m_window->findChild<QLineEdit *>(QStringLiteral("welcome"))->setText(QStringLiteral("NEW"));
    m_window->findChild<QLineEdit *>(QStringLiteral("seconds"))->setText(QStringLiteral("45"));
    QSignalSpy updated(m_folder->settings.get(), &TallyvoxSettings::settingsUpdatedSignal);
    m_window->saveClicked();

    QCOMPARE(m_window->tabWidget()->currentWidget(), static_cast<QWidget *>(m_gradebook));
    // A refused save is not rolled back. The General page comes before the gradebook and has
    // stored its text, while the seconds come later and keep 30 instead of the typed 45.
    QCOMPARE(m_folder->settings->getWelcome(), QStringLiteral("NEW"));
    QCOMPARE(m_folder->settings->getLMSRegSeconds(), 30);
    QCOMPARE(updated.count(), 0);
    QVERIFY(m_window->isVisible());
}

void TestSettingsWidget::cancelSavesNothingAndNextShowingReloads()
{
    makeWindow();
    m_window->displaySettingsWindow();
    auto *welcome = m_window->findChild<QLineEdit *>(QStringLiteral("welcome"));
    // This edit stays in the field while the window is hidden; it is the next showing that
    // replaces it with the stored, empty text.
    welcome->setText(QStringLiteral("LOST"));
    QSignalSpy updated(m_folder->settings.get(), &TallyvoxSettings::settingsUpdatedSignal);
    QTest::mouseClick(m_window->cancelButton(), Qt::LeftButton);

    QVERIFY(!m_window->isVisible());
    QVERIFY(m_toolbar->isEnabled());
    QCOMPARE(updated.count(), 0);
    QCOMPARE(m_folder->settings->getWelcome(), QString());
    m_window->displaySettingsWindow();
    QCOMPARE(welcome->text(), QString());
}

void TestSettingsWidget::escapeCancelsAndReturnSaves()
{
    // No course is set, so each save below brings up the warning, which the scripted prompt takes
    // instead of a real message box.
    ScriptedPrompt prompt;
    makeWindow();
    // Both signals come from a QDialog that finishes. The counts of zero at the end show that
    // Escape and Return hide the window without going through accept() or reject().
    QSignalSpy rejected(m_window, &QDialog::rejected);
    QSignalSpy accepted(m_window, &QDialog::accepted);
    QSignalSpy updated(m_folder->settings.get(), &TallyvoxSettings::settingsUpdatedSignal);

    m_window->displaySettingsWindow();
    QTest::keyClick(m_window, Qt::Key_Escape);
    QVERIFY(!m_window->isVisible());
    QCOMPARE(updated.count(), 0);

    m_window->displaySettingsWindow();
    QTest::keyClick(m_window, Qt::Key_Return);
    QVERIFY(!m_window->isVisible());
    QCOMPARE(updated.count(), 1);

    m_window->displaySettingsWindow();
    // Enter on the keypad is a different key code from Return, so it is tested by itself.
    QTest::keyClick(m_window, Qt::Key_Enter);
    QCOMPARE(updated.count(), 2);
    // Only hidden: the dialog never finishes.
    QCOMPARE(rejected.count(), 0);
    QCOMPARE(accepted.count(), 0);
}

void TestSettingsWidget::scanRunningDisablesButtonsAndKeepsTheWindow()
{
    makeWindow();
    m_window->displaySettingsWindow();
    m_window->setProperty("scanStatus", 2u);
    // setProperty() on an undeclared name would merely create a dynamic property. The getter shows
    // that scanStatus is a declared one that reaches the window.
    QCOMPARE(m_window->getScanStatus(), 2u);
    QVERIFY(!m_window->buttonBox()->isEnabled());
    QVERIFY(!m_window->findChild<QWidget *>(QStringLiteral("freqGroupBox"))->isEnabled());

    // close() returns false when the close event is refused. The window stays visible and the
    // toolbar stays locked until the scan state changes.
    QVERIFY(!m_window->close());
    QVERIFY(m_window->isVisible());
    QVERIFY(!m_toolbar->isEnabled());

    // Status 3 enables the buttons again and lets the window close, which also releases the
    // toolbar.
    m_window->setScanStatus(3);
    QVERIFY(m_window->buttonBox()->isEnabled());
    QVERIFY(m_window->close());
    QVERIFY(!m_window->isVisible());
    QVERIFY(m_toolbar->isEnabled());
}

void TestSettingsWidget::scanStatusesAboveFiveChangeNothing()
{
    makeWindow();
    m_window->setScanStatus(2);
    // The value 6 is stored, but the controls stay as status 2 left them, which is disabled.
    m_window->setScanStatus(6);
    QCOMPARE(m_window->getScanStatus(), 6u);
    QVERIFY(!m_window->buttonBox()->isEnabled());
}

void TestSettingsWidget::windowModesFollowTheToolbar()
{
    ScriptedPrompt prompt;
    makeWindow();
    QCOMPARE(m_onTop->modes(), QList<int>{IAlwaysOnTop::AlwaysOnTopAndNonactivatingAndClosable});
    QCOMPARE(m_onTop->applied.at(0).first, static_cast<QWidget *>(m_window));
    // Construction applied one mode. Clearing the list lets the comparison below hold only the
    // modes of the three rounds.
    m_onTop->applied.clear();

    // No class session: a modal run, ended by every way of hiding.
    m_window->displaySettingsWindow();
    m_window->cancelClicked();
    m_window->displaySettingsWindow();
    m_window->saveClicked();
    m_window->displaySettingsWindow();
    m_window->close();
    // Each round adds 6 when the window is shown and 7 when it is hidden, whether by Cancel, Save
    // or close(), so a modal run that was started is also ended.
    QCOMPARE(m_onTop->modes(), (QList<int>{6, 7, 6, 7, 6, 7}));
    m_onTop->applied.clear();

    // During a class session the window floats and nothing ends a modal run.
    m_toolbar->show();
    m_window->displaySettingsWindow();
    m_window->cancelClicked();
    m_window->displaySettingsWindow();
    m_window->saveClicked();
    // With the toolbar visible, each of the two showings applies 5 and hiding applies nothing, so
    // there is no 7 in the list.
    QCOMPARE(m_onTop->modes(), (QList<int>{5, 5}));
}

void TestSettingsWidget::modeSwitchesWebVotingEditing()
{
    m_folder->settings->setMobileTab(true);
    SettingsWidget::Parts parts;
    parts.webVotingPage = [this](SettingsWidget *window) {
        m_webPage = new FakeWebVotingPage(window);
        return m_webPage;
    };
    makeWindow(parts);
    m_window->setProperty("mode", 1u);
    m_window->setMode(0);
    m_window->setMode(3);
    QCOMPARE(m_window->getMode(), 3u);
    // Three modes were set, but the page received two calls, first false and then true, so one of
    // the changes leaves its editing state alone.
    QCOMPARE(m_webPage->enables, (QList<bool>{false, true}));
}

void TestSettingsWidget::subfrequencyChangeAsksForAScanOnlyDuringASession()
{
    makeWindow();
    m_window->displaySettingsWindow();
    QSignalSpy scan(m_window, &SettingsWidget::scanNeededSignal);
    auto *f1C = m_window->findChild<QAbstractButton *>(QStringLiteral("f1C"));
    auto *f2B = m_window->findChild<QAbstractButton *>(QStringLiteral("f2B"));

    f1C->click();
    // The window follows the buttons at once, before any save. No scan is asked for yet because
    // the mode has not been set to 1.
    QCOMPARE(m_window->getHotFreq(1), 'C');
    QCOMPARE(m_window->getHotFreq(2), 'A');
    QCOMPARE(scan.count(), 0);
    // The stored letter changes only on Save.
    QCOMPARE(m_folder->settings->getFrequency(1), QChar('A'));

    m_window->setMode(1);
    f2B->click();
    QCOMPARE(m_window->getHotFreq(2), 'B');
    QCOMPARE(scan.count(), 1);
    // This button was clicked before and its letter is already C, yet a second request goes out:
    // the click counts, not a change of letter.
    f1C->click();
    QCOMPARE(scan.count(), 2);
}

void TestSettingsWidget::getHotFreqAnswersZeroForOtherLetters()
{
    makeWindow();
    QCOMPARE(m_window->getHotFreq(1), 'A');
    QCOMPARE(m_window->getHotFreq(2), 'A');
    // Only 1 and 2 name a subfrequency letter; numbers on either side answer a zero character.
    QCOMPARE(m_window->getHotFreq(0), char(0));
    QCOMPARE(m_window->getHotFreq(3), char(0));
    m_window->setMode(1);
    QSignalSpy scan(m_window, &SettingsWidget::scanNeededSignal);
    // E lies outside the letters that the settings accept, so even in mode 1, where a scan may be
    // asked for, scanNeeded() emits nothing.
    m_window->setHotFreq(1, 'E');
    m_window->scanNeeded();
    QCOMPARE(scan.count(), 0);
}

void TestSettingsWidget::courseNameErrorDisablesSaveUntilCancel()
{
    makeWindow();
    m_window->setCourseNameError(true);
    // The flag by itself does not touch the button; checkForErrors() turns it into the disabled,
    // red Save button.
    m_window->checkForErrors();
    QVERIFY(!m_window->saveButton()->isEnabled());
    QCOMPARE(m_window->saveButton()->styleSheet(), QStringLiteral("color:red"));
    // Cancelling resets how the button looks, so the next showing does not start with Save
    // disabled.
    m_window->cancelClicked();
    QVERIFY(m_window->saveButton()->isEnabled());
    QCOMPARE(m_window->saveButton()->styleSheet(), QString());
    // Only a later successful edit resets the flag itself.
    QVERIFY(m_window->getCourseNameError());
}

void TestSettingsWidget::returnSavesEvenWithSaveDisabledWhenTheNameFieldHasNoFocus()
{
    ScriptedPrompt prompt;
    const QString course = m_folder->makeCourse(QStringLiteral("Chem 101"));
    m_folder->makeCourse(QStringLiteral("Physics"));
    m_folder->settings->setCurrentCoursePath(course);
    makeWindow();
    m_window->displaySettingsWindow();
    auto *name = m_window->findChild<QLineEdit *>(QStringLiteral("courseName"));
    name->setText(QStringLiteral("Physics"));
    // Physics already exists, so the rename is refused and the error disables Save.
    QVERIFY(!m_window->generalPage()->editCourseName());
    QVERIFY(!m_window->saveButton()->isEnabled());

    QSignalSpy updated(m_folder->settings.get(), &TallyvoxSettings::settingsUpdatedSignal);
    // Sent to the window and not to the name field. The save runs although its button is disabled,
    // but the refused name is not applied: the course is still Chem 101 and its folder is still
    // there.
    QTest::keyClick(m_window, Qt::Key_Return);
    QCOMPARE(updated.count(), 1);
    QCOMPARE(m_folder->settings->getCourseName(), QStringLiteral("Chem 101"));
    QVERIFY(QDir(course).exists());
}

void TestSettingsWidget::updateLMSModelReachesTheGradebookPage()
{
    makeWindow();
    m_window->updateLMSModel();
    QCOMPARE(m_gradebook->updates, 1);

    // Without a gradebook page the tab is still there, empty.
    delete m_window;
    // Cleared at once, so that cleanup() does not delete the same window twice if the test ends
    // before the next one is built.
    m_window = nullptr;
    SettingsWidget::Parts parts;
    // A factory that returns null differs from no factory: makeWindow() would fill a missing one
    // with the fake page, while this one reaches the window as it is.
    parts.gradebookPage = [](SettingsWidget *) { return static_cast<IGradebookPage *>(nullptr); };
    makeWindow(parts);
    QCOMPARE(m_window->tabWidget()->tabText(1), QStringLiteral("Gradebook"));
    // With no page behind the tab, updating, showing and saving must each work without one.
    m_window->updateLMSModel();
    ScriptedPrompt prompt;
    m_window->displaySettingsWindow();
    m_window->saveClicked();
    QVERIFY(!m_window->isVisible());
}

void TestSettingsWidget::languageChangeRetitlesTheTabs()
{
    makeWindow();
    // The false texts prove that the language change sets them anew; without them the check would
    // pass with no retranslation at all.
    m_window->tabWidget()->setTabText(0, QStringLiteral("stale"));
    m_window->setWindowTitle(QStringLiteral("stale"));
    QEvent change(QEvent::LanguageChange);
    // sendEvent() delivers the event before it returns, so the titles can be compared right away.
    QCoreApplication::sendEvent(m_window, &change);
    QCOMPARE(m_window->tabWidget()->tabText(0), QStringLiteral("General"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Course Settings"));
}

void TestSettingsWidget::everyPageShowsItsTextsWhole_data()
{
    InstalledCatalogue::addRows();
}

// "ID do controle do profe…": a label kept at the width of its English text.
void TestSettingsWidget::everyPageShowsItsTextsWhole()
{
    QFETCH(QString, catalogue);
    // Loaded before the window is built, so its texts are in that language from the start. Being
    // local, it is gone before cleanup() deletes the window.
    InstalledCatalogue language(catalogue);
    QVERIFY(language.loaded());
    m_folder->settings->setCurrentCoursePath(m_folder->makeCourse(QStringLiteral("Chem 101")));
    makeWindow();
    m_window->displaySettingsWindow();
    // Sizes and fonts are final only once the window is really on screen, and the measuring below
    // depends on them.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QStringList cut;
    for (int page = 0; page < m_window->tabWidget()->count(); ++page) {
        m_window->tabWidget()->setCurrentIndex(page);
        // Lets the layout work caused by the tab change finish before the texts are measured.
        QCoreApplication::processEvents();
        // Cut texts are gathered over all the pages before the test fails, so one run lists them
        // all under their tab titles.
        const QList<TextFit::Cut> cuts = TextFit::cutTexts(m_window);
        if (!cuts.isEmpty())
            cut << m_window->tabWidget()->tabText(page) + QStringLiteral(":\n") + TextFit::describe(cuts);
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

// Widgets need a full QApplication, unlike the key tests, which run without a GUI.
QTEST_MAIN(TestSettingsWidget)
#include "tst_settingswidget.moc"
