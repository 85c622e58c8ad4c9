/*
 * Drives the General page inside a real settings window, with fakes and counters around it that
 * record what the page asks for. A test types into or sets a control, then checks the store, the
 * course folders on disk, the recorded calls and the message or colour shown. Most values travel
 * with retrieveSettings() and saveSettings(), but the language, the start-up question and the
 * course name act at once. A rename runs from renameTo() through the page to m_renamer, which
 * moves the folder and selects it, and to m_web, which is told the old and the new name. init()
 * builds the objects in order of dependence, and cleanup() deletes them in reverse.
 */
#include "app/controller.h"
#include "session/sessionsparameters.h"
#include "settings/ui/generalpage.h"
#include "settings/ui/settingswidget.h"
#include "support/fakevotesessionstack.h"
#include "support/fakewebbase.h"
#include "support/scriptedprompt.h"
#include "tst_settingswidget_fixture.h"
#include "webvoting/mobivoxmanager.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// The General tab: its controls through the store, the remote ID check, the
// scan state, the language, and renaming the course.
class TestGeneralPage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void retrieveThenSaveRoundTripsEveryControl();
    void storedLowerCaseLetterChecksItsButton();
    void welcomeIsStoredUpperCaseAndLimitedToEightCharacters();
    void welcomeRefusesOtherCharacters();
    void remoteIdField_data();
    void remoteIdField();
    void emptyRemoteIdSavesEmpty();
    void scanLayout_data();
    void scanLayout();
    void languageChoiceActsAtOnce();
    void loadingDoesNotSwitchTheLanguage();
    void startUpLanguageBoxActsAtOnce();
    void languageChangeReloadsAndKeepsTheScanState();

    void renameValidCourse();
    void renameWithServerErrorStillRenames();
    void renameOntoTakenName();
    void renameToEmptyOrBlank_data();
    void renameToEmptyOrBlank();
    void renamePathLikeOrTooLong_data();
    void renamePathLikeOrTooLong();
    void renameDuringClassSessionIsRefused();
    void renameThatFailsKeepsTheCourse();
    void renameOnlyTheLetterCase();
    void sameNameRenamesNothing();
    void forbiddenCharacterCannotBeTyped();
    void returnWithRefusedNameKeepsTheWindowOpen_data();
    void returnWithRefusedNameKeepsTheWindowOpen();

private:
    // These helpers search the whole window by object name and return null when nothing matches,
    // so a control renamed in the form makes the tests using it crash rather than fail a
    // comparison.
    QLineEdit *edit(const char *name) const { return m_window->findChild<QLineEdit *>(QLatin1String(name)); }
    QLabel *label(const char *name) const { return m_window->findChild<QLabel *>(QLatin1String(name)); }
    QAbstractButton *button(const char *name) const
    {
        return m_window->findChild<QAbstractButton *>(QLatin1String(name));
    }
    QComboBox *combo(const char *name) const { return m_window->findChild<QComboBox *>(QLatin1String(name)); }
    GeneralPage *page() const { return m_window->generalPage(); }
    // Returns the page's own verdict: false for a refused or failed rename, true for a successful
    // one and also for an unchanged name.
    bool renameTo(const QString &name);

    SettingsFolder *m_folder = nullptr;
    FolderCourseRenamer *m_renamer = nullptr;
    CountingLanguageSetup *m_language = nullptr;
    CountingVoteEvents *m_events = nullptr;
    FakeVoteSessionStack *m_stack = nullptr;
    FakeWebBase *m_web = nullptr;
    Controller *m_controller = nullptr;
    MobivoxManager *m_manager = nullptr;
    SettingsWidget *m_window = nullptr;
    // Path of the folder "Chem 101" as made by init(). It is not updated by a rename, so tests use
    // it to ask whether the old folder is still there.
    QString m_course;
};

void TestGeneralPage::init()
{
    // Set before any widget exists, so that the English texts expected below do not depend on the
    // locale of the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_folder = new SettingsFolder;
    QVERIFY(m_folder->folder.isValid());
    m_course = m_folder->makeCourse(QStringLiteral("Chem 101"));
    // The course has to be current before the window is displayed, since the page shows its name.
    m_folder->settings->setCurrentCoursePath(m_course);
    m_renamer = new FolderCourseRenamer(m_folder->settings.get(), m_folder->classes());
    m_language = new CountingLanguageSetup;
    m_events = new CountingVoteEvents;
    m_stack = new FakeVoteSessionStack(m_events);
    m_web = new FakeWebBase;
    m_manager = new MobivoxManager(m_folder->settings.get());
    m_controller = new Controller(m_folder->settings.get(), m_stack, new SessionsParameters, m_manager, nullptr);
    // The fake joins the controller as a base interface; this is how a rename on the page ends up
    // in m_web->calls().
    m_controller->addBaseInterface(m_web);
    // Controller and manager need each other. The controller takes the manager in its constructor,
    // so the manager gets the controller afterwards.
    m_manager->injectController(m_controller);
    m_window = new SettingsWidget(m_folder->settings.get(), nullptr, m_renamer, m_manager, m_language, nullptr);
    // The window must really be shown, because isVisible() on a label is false while its window is
    // hidden.
    m_window->displaySettingsWindow();
}

void TestGeneralPage::cleanup()
{
    // Exact reverse of the order in init(): the window goes first because it holds pointers to the
    // others, and the folder last because its settings were handed to the renamer, the manager,
    // the controller and the window.
    delete m_window;
    delete m_controller;
    delete m_manager;
    delete m_web;
    delete m_stack;
    delete m_events;
    delete m_language;
    delete m_renamer;
    delete m_folder;
    m_folder = nullptr;
}

bool TestGeneralPage::renameTo(const QString &name)
{
    // setText() does not go through the keyboard, so a test can also put in names that the field
    // would refuse while typing, such as one with dots.
    edit("courseName")->setText(name);
    return page()->editCourseName();
}

void TestGeneralPage::retrieveThenSaveRoundTripsEveryControl()
{
    TallyvoxSettings *settings = m_folder->settings.get();
    settings->setInstructorRemoteId(QStringLiteral("ABCDEF89"));
    settings->setWelcome(QStringLiteral("HI 2U"));
    settings->setFrequencies(QLatin1Char('C'), QLatin1Char('D'));
    settings->setFreqAlert(3);
    settings->setLanguage(QStringLiteral("Portuguese"));
    settings->setShowLanguageSelection(true);
    page()->retrieveSettings();

    QCOMPARE(edit("InstructorRemoteIDInputText")->text(), QStringLiteral("ABCDEF89"));
    QCOMPARE(edit("welcome")->text(), QStringLiteral("HI 2U"));
    QCOMPARE(edit("courseName")->text(), QStringLiteral("Chem 101"));
    QVERIFY(button("f1C")->isChecked());
    QVERIFY(button("f2D")->isChecked());
    QCOMPARE(combo("freqAlert")->currentIndex(), 3);
    // The entry's data is the name used in the store; its text is the language's own word, so
    // "Portuguese" is found by data and not by text.
    QCOMPARE(combo("selectLanguage")->currentData().toString(), QStringLiteral("Portuguese"));
    QVERIFY(button("showLanguageSelection")->isChecked());
    QVERIFY(label("warningCourse")->isHidden());

    // Resetting the store after loading means the values below must come from the controls, not
    // from what was set at the start.
    settings->defaultSettingsValues();
    QVERIFY(page()->saveSettings());
    QCOMPARE(settings->getInstructorRemoteId(), QStringLiteral("ABCDEF89"));
    QCOMPARE(settings->getWelcome(), QStringLiteral("HI 2U"));
    QCOMPARE(settings->getFrequency(1), QChar('C'));
    QCOMPARE(settings->getFrequency(2), QChar('D'));
    QCOMPARE(settings->getFreqAlert(), 3u);
    QCOMPARE(settings->getLanguage(), QStringLiteral("Portuguese"));
    QVERIFY(settings->getShowLanguageSelection());
    // The course name is renamed at once, never by Save.
    QCOMPARE(settings->getCourseName(), QStringLiteral("Chem 101"));
}

void TestGeneralPage::storedLowerCaseLetterChecksItsButton()
{
    // A course file may carry the letter in lower case.
    QVERIFY(m_folder->folder.write(QStringLiteral("Classes/Chem 101/SessionData/config.csv"),
                                   "\"Frequency1\",\"b\"\n\"Frequency2\",\"c\"\n"));
    // The path is the same as in init(), but setting it again makes the store take in the file
    // written since then.
    m_folder->settings->setCurrentCoursePath(m_course);
    page()->retrieveSettings();
    // A button's name is f, the frequency's number and a capital letter, so a stored "b" has to be
    // matched to f1B regardless of case.
    QVERIFY(button("f1B")->isChecked());
    QVERIFY(button("f2C")->isChecked());
}

void TestGeneralPage::welcomeIsStoredUpperCaseAndLimitedToEightCharacters()
{
    BeepCounter beeper;
    QLineEdit *welcome = edit("welcome");
    // Emptied first, since text already in the field would use up part of the eight characters.
    welcome->clear();
    QTest::keyClicks(welcome, QStringLiteral("hello 2u!x"));
    // "!" is refused, then the ninth character.
    QCOMPARE(welcome->text(), QStringLiteral("hello 2u"));
    QCOMPARE(beeper.count, 2);
    // The last key was refused, so the red marks are still there when the typing ends.
    QCOMPARE(welcome->styleSheet(), QStringLiteral("border: 2px solid red"));
    QCOMPARE(label("welcomeLabel")->styleSheet(), QStringLiteral("color: red"));
    // The field itself keeps the lower case as typed; the conversion shows in the stored value
    // after saving.
    QVERIFY(page()->saveSettings());
    QCOMPARE(m_folder->settings->getWelcome(), QStringLiteral("HELLO 2U"));
}

void TestGeneralPage::welcomeRefusesOtherCharacters()
{
    BeepCounter beeper;
    QLineEdit *welcome = edit("welcome");
    welcome->clear();
    QTest::keyClicks(welcome, QStringLiteral("a+=?_-"));
    QCOMPARE(welcome->text(), QStringLiteral("a+=?_-"));
    QCOMPARE(beeper.count, 0);
    // Six characters are in the field, so a seventh would still fit within eight: the dot is
    // refused for what it is, not for the length.
    QTest::keyClicks(welcome, QStringLiteral("."));
    QCOMPARE(welcome->text(), QStringLiteral("a+=?_-"));
    QCOMPARE(beeper.count, 1);
}

void TestGeneralPage::remoteIdField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("invalid");
    QTest::addColumn<QString>("fieldStyle");
    QTest::addColumn<bool>("warningShown");
    // In hexadecimal, 12 xor 34 xor 56 is 70, the last byte of this ID. The next row ends in 71
    // and breaks that match.
    QTest::newRow("valid") << "12345670" << false << "" << false;
    QTest::newRow("wrong check byte") << "12345671" << true << "border: 2px solid red" << true;
    // An unfinished ID counts as invalid but gets no red border or warning, so the user is not
    // told off while still typing. Saving it is refused all the same.
    QTest::newRow("partial") << "1234567" << true << "" << false;
    QTest::newRow("empty") << "" << false << "" << false;
}

void TestGeneralPage::remoteIdField()
{
    QFETCH(QString, typed);
    QFETCH(bool, invalid);
    QFETCH(QString, fieldStyle);
    QFETCH(bool, warningShown);
    BeepCounter beeper;
    ScriptedPrompt prompt;
    QLineEdit *field = edit("InstructorRemoteIDInputText");
    field->clear();
    QTest::keyClicks(field, typed);
    // Typing an empty string sends no key event, so the check is called directly for that row.
    if (typed.isEmpty())
        page()->validateRemote(QString());

    QCOMPARE(field->text(), typed);
    QCOMPARE(page()->remoteIdInvalid(), invalid);
    QCOMPARE(field->styleSheet(), fieldStyle);
    QCOMPARE(label("warningLabel")->isVisible(), warningShown);
    if (warningShown)
        QCOMPARE(label("warningLabel")->styleSheet(), QStringLiteral("color: red"));

    // A known ID is stored before saving, so the last comparison can tell the two outcomes apart:
    // a refused save leaves ABCDEF89, an accepted one replaces it, even with an empty text.
    m_folder->settings->setInstructorRemoteId(QStringLiteral("ABCDEF89"));
    QCOMPARE(page()->saveSettings(), !invalid);
    // A refused save raises one prompt, an accepted one none.
    QCOMPARE(prompt.asked().size(), invalid ? 1 : 0);
    QCOMPARE(m_folder->settings->getInstructorRemoteId(), invalid ? QStringLiteral("ABCDEF89") : typed);
}

void TestGeneralPage::emptyRemoteIdSavesEmpty()
{
    m_folder->settings->setInstructorRemoteId(QStringLiteral("ABCDEF89"));
    page()->retrieveSettings();
    QLineEdit *field = edit("InstructorRemoteIDInputText");
    field->selectAll();
    // Deleting by key takes the same path as a user's edit. Empty is a valid ID, so the save must
    // clear the stored one instead of keeping it.
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(field->text(), QString());
    QVERIFY(page()->saveSettings());
    QCOMPARE(m_folder->settings->getInstructorRemoteId(), QString());
}

void TestGeneralPage::scanLayout_data()
{
    QTest::addColumn<uint>("status");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("lettersEnabled");
    QTest::newRow("0") << 0u << "Plug the base in ..." << "color: grey" << true << true;
    QTest::newRow("1") << 1u << "" << "" << false << true;
    // Status 2 is the one state that disables the frequency letters; they are enabled again in the
    // other five.
    QTest::newRow("2") << 2u << "Checking for nearby bases ..." << "color: black" << true << false;
    QTest::newRow("3") << 3u << "Selected frequency works properly" << "color: green" << true << true;
    QTest::newRow("4") << 4u
                       << "Warning: this frequency is used by another device.\n Please change sub-frequencies"
                       << "color: red" << true << true;
    // Statuses 1 and 5 hide the label, so they expect no text and no style.
    QTest::newRow("5") << 5u << "" << "" << false << true;
}

void TestGeneralPage::scanLayout()
{
    QFETCH(uint, status);
    QFETCH(QString, text);
    QFETCH(QString, style);
    QFETCH(bool, shown);
    QFETCH(bool, lettersEnabled);
    QLabel *scan = label("scanFreq");
    // The label is emptied first so that nothing left by an earlier state can satisfy or spoil the
    // comparison.
    scan->setText(QString());
    scan->setStyleSheet(QString());
    m_window->setScanStatus(status);
    QCOMPARE(scan->isVisible(), shown);
    QCOMPARE(scan->text(), text);
    QCOMPARE(scan->styleSheet(), style);
    QCOMPARE(m_window->findChild<QGroupBox *>(QStringLiteral("freqGroupBox"))->isEnabled(), lettersEnabled);

    // Above 5 nothing changes.
    m_window->setScanStatus(9);
    QCOMPARE(scan->isVisible(), shown);
    QCOMPARE(scan->text(), text);
}

void TestGeneralPage::languageChoiceActsAtOnce()
{
    QComboBox *language = combo("selectLanguage");
    QCOMPARE(language->count(), 2);
    // Each language in its own words, whatever the interface language.
    QCOMPARE(language->itemText(0), QStringLiteral("English"));
    QCOMPARE(language->itemText(1), QStringLiteral("Português"));
    // Moving to English first makes the step to index 1 a real change, as a combo box sends no
    // signal when its index stays the same. The counters are read after this line, so its own
    // effects are not counted.
    language->setCurrentIndex(0);
    const int before = m_language->calls;
    const int storedBefore = m_language->stores;
    language->setCurrentIndex(1);
    QCOMPARE(m_folder->settings->getLanguage(), QStringLiteral("Portuguese"));
    QCOMPARE(m_language->calls, before + 1);
    // Where the next start reads it, at once: no Save of a course needed.
    QCOMPARE(m_language->stores, storedBefore + 1);
}

void TestGeneralPage::loadingDoesNotSwitchTheLanguage()
{
    m_folder->settings->setLanguage(QStringLiteral("Portuguese"));
    // Read after the store was changed, so that only what retrieveSettings() does is measured.
    const int before = m_language->calls;
    page()->retrieveSettings();
    QCOMPARE(combo("selectLanguage")->currentData().toString(), QStringLiteral("Portuguese"));
    // Loading moves the combo box to another entry just as a user would, but it must not be taken
    // for a choice.
    QCOMPARE(m_language->calls, before);
}

void TestGeneralPage::startUpLanguageBoxActsAtOnce()
{
    QAbstractButton *box = button("showLanguageSelection");
    // Gives the box a known state, so that the first click ticks it and the second clears it.
    box->setChecked(false);
    const int storedBefore = m_language->stores;
    const int questionBefore = m_language->questionStores;
    box->click();
    QVERIFY(m_folder->settings->getShowLanguageSelection());
    // Only whether to ask: the language shown is not stored by the tick.
    QCOMPARE(m_language->questionStores, questionBefore + 1);
    QCOMPARE(m_language->stores, storedBefore);
    box->click();
    QVERIFY(!m_folder->settings->getShowLanguageSelection());
}

void TestGeneralPage::languageChangeReloadsAndKeepsTheScanState()
{
    m_folder->settings->setWelcome(QStringLiteral("STORED"));
    m_window->setScanStatus(3);
    edit("welcome")->setText(QStringLiteral("UNSAVED"));
    // A text that no translation contains: it can be replaced only if the page sets its labels
    // again.
    label("label8chars")->setText(QStringLiteral("stale"));

    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(page(), &change);
    QCOMPARE(edit("welcome")->text(), QStringLiteral("STORED"));
    QCOMPARE(label("label8chars")->text(), QStringLiteral("Eight character code on the back of remote"));
    // The reload discards the unsaved welcome text, yet the message for status 3 has to survive,
    // because it comes from the scan and not from the store.
    QCOMPARE(label("scanFreq")->text(), QStringLiteral("Selected frequency works properly"));
    // Five entries, as before the event: the list is refilled, not extended.
    QCOMPARE(combo("freqAlert")->count(), 5);
}

void TestGeneralPage::renameValidCourse()
{
    QSignalSpy edited(m_folder->settings.get(), &TallyvoxSettings::onCourseNameEditedSignal);
    // The spaces around the name are dropped; the folder, the store and the signal all carry "Chem
    // 102".
    QVERIFY(renameTo(QStringLiteral("  Chem 102 ")));

    // The session data must have moved along with the folder, so its subfolder is checked rather
    // than the course folder alone.
    QVERIFY(QDir(m_folder->classes() + QStringLiteral("/Chem 102/SessionData")).exists());
    QVERIFY(!QDir(m_course).exists());
    QCOMPARE(m_folder->settings->getCourseName(), QStringLiteral("Chem 102"));
    // The list also fixes the order: the folder is renamed first and selected afterwards, since
    // the new path does not exist before.
    QCOMPARE(m_renamer->calls, (QStringList{QStringLiteral("safeRename Chem 101 -> Chem 102"),
                                            QStringLiteral("select Chem 101 -> Chem 102")}));
    QCOMPARE(m_web->calls(), QStringList{QStringLiteral("renameWebCourse Chem 101 Chem 102")});
    QCOMPARE(edited.count(), 1);
    QCOMPARE(edited.at(0).at(0).toString(), QStringLiteral("Chem 102"));
    QCOMPARE(label("warningCourse")->text(), QStringLiteral("Course successfully renamed"));
    QCOMPARE(label("warningCourse")->styleSheet(), QStringLiteral("color: green"));
    QVERIFY(label("warningCourse")->isVisible());
    QCOMPARE(edit("courseName")->styleSheet(), QString());
    QVERIFY(!m_window->getCourseNameError());
    QVERIFY(m_window->saveButton()->isEnabled());
}

void TestGeneralPage::renameWithServerErrorStillRenames()
{
    // The fake now reports failure for the web request. The local rename still stands and returns
    // true; only the message and its orange colour tell the difference.
    m_web->webRequestAnswer = false;
    QVERIFY(renameTo(QStringLiteral("Chem 102")));
    QCOMPARE(m_folder->settings->getCourseName(), QStringLiteral("Chem 102"));
    QCOMPARE(label("warningCourse")->text(), QStringLiteral("Course successfully renamed. Error on server"));
    QCOMPARE(label("warningCourse")->styleSheet(), QStringLiteral("color: orange"));
}

void TestGeneralPage::renameOntoTakenName()
{
    m_folder->makeCourse(QStringLiteral("Physics"));
    QVERIFY(!renameTo(QStringLiteral("Physics")));
    QCOMPARE(label("warningCourse")->text(), QStringLiteral("The course already exists"));
    QCOMPARE(label("warningCourse")->styleSheet(), QStringLiteral("color: red"));
    // A taken name stays in the field for the user to correct, so Save is blocked until then.
    // Empty and path-like names are handled differently: the field goes back to the current name.
    QCOMPARE(edit("courseName")->text(), QStringLiteral("Physics"));
    QCOMPARE(edit("courseName")->styleSheet(), QStringLiteral("border: 2px solid red"));
    QVERIFY(m_window->getCourseNameError());
    QVERIFY(!m_window->saveButton()->isEnabled());
    QCOMPARE(m_window->saveButton()->styleSheet(), QStringLiteral("color:red"));
    QVERIFY(QDir(m_course).exists());
    QCOMPARE(m_folder->settings->getCourseName(), QStringLiteral("Chem 101"));
    QVERIFY(m_web->calls().isEmpty());

    // A later successful edit clears the error.
    QVERIFY(renameTo(QStringLiteral("Chem 101")));
    // Typing the current name again counts as success and lifts the error, although nothing is
    // renamed.
    QVERIFY(!m_window->getCourseNameError());
    QVERIFY(m_window->saveButton()->isEnabled());
}

void TestGeneralPage::renameToEmptyOrBlank_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << "";
    QTest::newRow("spaces") << "   ";
}

void TestGeneralPage::renameToEmptyOrBlank()
{
    QFETCH(QString, name);
    // Three spaces are treated like no text at all, which fits the trimming of a valid name.
    QVERIFY(!renameTo(name));
    QCOMPARE(label("warningCourse")->text(), QStringLiteral("Course name cannot be empty"));
    // The field shows the current name again while the error flag and the red border remain, so
    // the refusal is still visible.
    QCOMPARE(edit("courseName")->text(), QStringLiteral("Chem 101"));
    QCOMPARE(edit("courseName")->styleSheet(), QStringLiteral("border: 2px solid red"));
    QVERIFY(m_window->getCourseNameError());
    QVERIFY(m_renamer->calls.isEmpty());
}

void TestGeneralPage::renamePathLikeOrTooLong_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("parent folder") << "../Chem" << "Course name must be a plain folder name";
    QTest::newRow("absolute") << "/tmp/Chem" << "Course name must be a plain folder name";
    QTest::newRow("sub-folder") << "Chem/102" << "Course name must be a plain folder name";
    QTest::newRow("dot dot") << ".." << "Course name must be a plain folder name";
    // The character takes two bytes in UTF-8, so 128 of them make 256 bytes, one more than the 255
    // that common file systems allow in a name. A check that counted characters would let it pass.
    QTest::newRow("256 bytes") << QString(128, QChar(0x00E9)) << "Course name is too long";
}

void TestGeneralPage::renamePathLikeOrTooLong()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    // The folder above the courses is listed too, because "../Chem" would land there and not among
    // the courses.
    const QStringList before = QDir(m_folder->folder.path()).entryList();
    QVERIFY(!renameTo(name));
    QCOMPARE(label("warningCourse")->text(), message);
    QCOMPARE(edit("courseName")->text(), QStringLiteral("Chem 101"));
    QVERIFY(m_window->getCourseNameError());
    // These names are refused before the renamer is asked, so no folder operation is even tried.
    QVERIFY(m_renamer->calls.isEmpty());
    QVERIFY(QDir(m_course).exists());
    QCOMPARE(QDir(m_folder->folder.path()).entryList(), before);
    QCOMPARE(QDir(m_folder->classes()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Chem 101")});
}

void TestGeneralPage::renameDuringClassSessionIsRefused()
{
    // Mode 1 means that a class session is running; mode 0 below ends it, and the very same rename
    // then succeeds.
    m_window->setMode(1);
    QVERIFY(!renameTo(QStringLiteral("Chem 102")));
    QCOMPARE(label("warningCourse")->text(), QStringLiteral("The course cannot be renamed during a class session"));
    QCOMPARE(label("warningCourse")->styleSheet(), QStringLiteral("color: red"));
    QVERIFY(label("warningCourse")->isVisible());
    QCOMPARE(edit("courseName")->text(), QStringLiteral("Chem 101"));
    // Neither the renamer nor the web side may hear of a rename that is refused for the session.
    QVERIFY(m_renamer->calls.isEmpty());
    QVERIFY(m_web->calls().isEmpty());
    QVERIFY(QDir(m_course).exists());
    QCOMPARE(m_folder->settings->getCourseName(), QStringLiteral("Chem 101"));
    // The field holds the current name, so the rest of the page can still be saved.
    QVERIFY(m_window->saveButton()->isEnabled());

    m_window->setMode(0);
    QVERIFY(renameTo(QStringLiteral("Chem 102")));
    QCOMPARE(m_folder->settings->getCourseName(), QStringLiteral("Chem 102"));
}

void TestGeneralPage::renameThatFailsKeepsTheCourse()
{
    // The current course's folder has gone: the rename cannot happen.
    QVERIFY(QDir(m_course).removeRecursively());
    QVERIFY(!renameTo(QStringLiteral("Chem 102")));
    QCOMPARE(label("warningCourse")->text(), QStringLiteral("Error renaming course"));
    // The rename failed, so the field returns to the name the store still has.
    QCOMPARE(edit("courseName")->text(), QStringLiteral("Chem 101"));
    QCOMPARE(edit("courseName")->styleSheet(), QStringLiteral("border: 2px solid red"));
    QVERIFY(m_window->getCourseNameError());
    // A failed rename must not leave a new folder behind, nor may the web side learn of a name
    // that was never taken.
    QVERIFY(!QDir(m_folder->classes() + QStringLiteral("/Chem 102")).exists());
    QCOMPARE(m_folder->settings->getCourseName(), QStringLiteral("Chem 101"));
    QVERIFY(m_web->calls().isEmpty());
}

void TestGeneralPage::renameOnlyTheLetterCase()
{
    // On a file system that ignores case, "CHEM 101" already exists as the course itself, so the
    // check for a taken name must not refuse it.
    QVERIFY(renameTo(QStringLiteral("CHEM 101")));
    QCOMPARE(label("warningCourse")->text(), QStringLiteral("Course successfully renamed"));
    // The listing gives the spelling on disk, whereas exists() could accept either case. One entry
    // also shows that no second folder was made.
    QCOMPARE(QDir(m_folder->classes()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("CHEM 101")});
    QCOMPARE(m_folder->settings->getCourseName(), QStringLiteral("CHEM 101"));
}

void TestGeneralPage::sameNameRenamesNothing()
{
    QVERIFY(renameTo(QStringLiteral("Chem 101")));
    // The call succeeds without touching the renamer, and no message is shown, as there is nothing
    // to report.
    QVERIFY(m_renamer->calls.isEmpty());
    QVERIFY(label("warningCourse")->isHidden());
}

void TestGeneralPage::forbiddenCharacterCannotBeTyped()
{
    BeepCounter beeper;
    QLineEdit *name = edit("courseName");
    name->clear();
    QTest::keyClicks(name, QStringLiteral("Chem."));
    QCOMPARE(name->text(), QStringLiteral("Chem"));
    QCOMPARE(beeper.count, 1);
    QCOMPARE(name->styleSheet(), QStringLiteral("border: 2px solid red"));
    // The red border goes away by itself after a while. The macro keeps the event loop running and
    // retries for up to five seconds, so the test does not depend on the exact delay.
    QTRY_COMPARE_WITH_TIMEOUT(name->styleSheet(), QString(), 5000);
    QTest::keyClicks(name, QStringLiteral(" 101-A"));
    QCOMPARE(name->text(), QStringLiteral("Chem 101-A"));
    // Still one beep: space, digits, capital letter and hyphen were all accepted.
    QCOMPARE(beeper.count, 1);
}

void TestGeneralPage::returnWithRefusedNameKeepsTheWindowOpen_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<uint>("mode");
    QTest::addColumn<QString>("message");
    QTest::newRow("blank") << "   " << 0u << "Course name cannot be empty";
    QTest::newRow("taken") << "Physics" << 0u << "The course already exists";
    QTest::newRow("during a session") << "Chem 102" << 1u << "The course cannot be renamed during a class session";
}

void TestGeneralPage::returnWithRefusedNameKeepsTheWindowOpen()
{
    QFETCH(QString, typed);
    QFETCH(uint, mode);
    QFETCH(QString, message);
    // Made for every row, though only the row "taken" needs it.
    m_folder->makeCourse(QStringLiteral("Physics"));
    m_window->setMode(mode);
    m_window->activateWindow();
    // Key focus works only in an active window, so the test waits for the window system before it
    // gives the field the focus.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    QLineEdit *name = edit("courseName");
    name->setFocus();
    QTRY_VERIFY(page()->hasCourseFocus());
    name->clear();
    QTest::keyClicks(name, typed);

    // Created after the typing, so that it counts only what Return sets off.
    QSignalSpy updated(m_folder->settings.get(), &TallyvoxSettings::settingsUpdatedSignal);
    QTest::keyClick(name, Qt::Key_Return);
    // Return in a dialog may also press its default button. With a refused name the window must
    // stay open, and no update signal may be sent, or the message would vanish with the window.
    QVERIFY(m_window->isVisible());
    QCOMPARE(updated.count(), 0);
    QCOMPARE(label("warningCourse")->text(), message);
    QVERIFY(label("warningCourse")->isVisible());
    QCOMPARE(m_folder->settings->getCourseName(), QStringLiteral("Chem 101"));
}

// The tests need a QApplication for the widgets, and the one waiting for an active window needs a
// platform that can activate it.
QTEST_MAIN(TestGeneralPage)
#include "tst_generalpage.moc"
