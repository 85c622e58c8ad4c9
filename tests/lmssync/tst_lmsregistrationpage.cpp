/*
 * Runs the Gradebook page through its real widgets: a test puts settings, a wizard file or roster
 * files into the fixture, builds the page, works its list or button, and reads back labels, stored
 * settings and recorded boxes. The wizard file has to exist before the page reads its settings,
 * because that read decides which face shows and which type is stored. Clicking Select Course
 * blocks while a modal dialog is open, so a ModalWatcher set up beforehand answers the dialogs and
 * notes their class names in the order they appear. The roster manager is a static pointer of the
 * page class and outlives a single page, so it is cleared between tests.
 */
#include "lmsloginfixture.h"

#include "lmssync/lmslogin.h"
#include "lmssync/lmsregistrationpage.h"
#include "lmssync/lmsselectcourse.h"
#include "roster/lmsmanagement.h"
#include "settings/settingswidget.h"
#include "support/fakelmsplugins.h"
#include "support/modaldialogs.h"
#include "support/scriptedprompt.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <memory>

using Credentials = QMap<QString, QString>;

// The settings window's Gradebook tab: its two faces, what it saves, the
// course label, and Select Course through the automatic login or the login
// dialog, against the fake Moodle plug-in.
class TestLmsRegistrationPage : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around each test function, and around each row of a
    // data-driven one, so a row never sees the settings or requests of the row before.
    void init();
    void cleanup();

    // Qt Test pairs a slot ending in _data with the slot of the same name and runs the latter once
    // per row.
    void listFaceSavesTheRowsCode_data();
    void listFaceSavesTheRowsCode();
    void wizardDecidesTheType();
    void wizardCreatedLater();
    void courseLabelAndAddress();
    void sameRowKeepsTheRosterManager();
    void selectCourseLogsInAutomatically();
    void selectCourseFallsBackToLogin_data();
    void selectCourseFallsBackToLogin();
    void selectCourseStoppedOverPlainHttp();
    void selectCourseOpensTheLoginOfTheType_data();
    void selectCourseOpensTheLoginOfTheType();
    void languageChangeKeepsRows();
    void gradebookTabOfTheSettingsWindow();

private:
    LMSRegistrationPage *makePage();
    void setUpMoodle(bool autoLogin, const QString &storedPassword);

    // Holds the settings, the server and the class folder that the page and the plug-in work on.
    // Being declared first, it is also destroyed last.
    std::unique_ptr<LmsLoginFixture> f;
    // Records the message boxes raised during a test and gives the queued answers. It is not
    // passed to the page, so it has to be in place before the page does anything that may ask.
    std::unique_ptr<ScriptedPrompt> m_prompt;
    // Filled only by setUpMoodle. It keeps a pointer to the fixture's server and so must go before
    // the fixture does.
    std::unique_ptr<FakeRestPlugin> m_plugin;
    std::unique_ptr<LMSRegistrationPage> m_page;
};

void TestLmsRegistrationPage::init()
{
    f.reset(new LmsLoginFixture);
    m_prompt.reset(new ScriptedPrompt);
}

void TestLmsRegistrationPage::cleanup()
{
    // The page goes first because it holds a raw pointer to the fixture's settings, and the
    // fixture goes last.
    m_page.reset();
    delete LMSRegistrationPage::LMSmanager;
    // The pointer is static, so without this the next test would start with the address of a
    // deleted manager.
    LMSRegistrationPage::LMSmanager = nullptr;
    m_plugin.reset();
    m_prompt.reset();
    f.reset();
}

// Settings and files a test wants the page to start from must be written before this call. The
// page stays owned by m_page, so the returned pointer is valid until cleanup or the next makePage.
LMSRegistrationPage *TestLmsRegistrationPage::makePage()
{
    m_page.reset(new LMSRegistrationPage(f->settings.get(), nullptr, nullptr));
    m_page->retrieveSettings();
    return m_page.get();
}

void TestLmsRegistrationPage::setUpMoodle(bool autoLogin, const QString &storedPassword)
{
    m_plugin.reset(new FakeRestPlugin(&f->server, FakeRestPlugin::Kind::Moodle));
    m_plugin->account.username = QStringLiteral("jane");
    m_plugin->account.password = QStringLiteral("pw");
    // Listed as 9 then 10, while the picker shows 10 first, so a test that takes the first row
    // also checks that the picker has its own order.
    m_plugin->courses = {{"9", "Physics", ""}, {"10", "Biology", ""}};
    QVERIFY(f->writeWizard(QStringLiteral("MOODLE"), {{"UserName", "jane"}, {"Pwd", storedPassword}}, autoLogin,
                           QStringLiteral(" Campus Moodle ")));
}

void TestLmsRegistrationPage::listFaceSavesTheRowsCode_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("rosterFile");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("box");
    // Row 0 saves as 1, since row 1 is only the separator; from row 2 on, row and code are equal.
    // This type raises no box even though no roster file exists.
    QTest::newRow("general") << 0 << false << 1 << false;
    QTest::newRow("angel, no roster") << 2 << false << 2 << true;
    QTest::newRow("blackboard, roster") << 3 << true << 3 << false;
    QTest::newRow("canvas, no roster") << 4 << false << 4 << true;
    QTest::newRow("desire2learn, roster") << 5 << true << 5 << false;
    QTest::newRow("moodle, no roster") << 6 << false << 6 << true;
    QTest::newRow("sakai, roster") << 7 << true << 7 << false;
}

void TestLmsRegistrationPage::listFaceSavesTheRowsCode()
{
    QFETCH(int, row);
    QFETCH(bool, rosterFile);
    QFETCH(int, code);
    QFETCH(bool, box);
    // The roster file name depends on the type code, so the file is written under the name the
    // save will look for.
    if (rosterFile)
        QVERIFY(f->folder.write(QStringLiteral("Classes/Bio/") + LMSManagement::getFileName(code), "x\n"));
    LMSRegistrationPage *page = makePage();
    QVERIFY(!child<QGroupBox>(page, "lmsNoConfigFileBox")->isHidden());
    QVERIFY(child<QGroupBox>(page, "lmsConfigFileBox")->isHidden());
    QVERIFY(!child<QPushButton>(page, "selectCourse")->isEnabled());
    QComboBox *list = child<QComboBox>(page, "LMS");
    // Seven types plus the separator at row 1.
    QCOMPARE(list->count(), 8);
    QCOMPARE(list->itemText(3), QStringLiteral("Blackboard Learn"));
    list->setCurrentIndex(row);
    // Saving succeeds and stores the code even when the roster file is missing; the box only
    // informs.
    QVERIFY(page->saveSettings());
    QCOMPARE(int(f->settings->getLMSType()), code);
    if (box) {
        QCOMPARE(m_prompt->asked().size(), 1);
        QVERIFY(m_prompt->asked().at(0).text.startsWith(QStringLiteral("Roster File Not Found")));
        QVERIFY(m_prompt->asked().at(0).text.contains(LMSManagement::getFileName(code)));
    } else {
        QVERIFY(m_prompt->asked().isEmpty());
        QVERIFY(LMSRegistrationPage::LMSmanager);
    }
}

void TestLmsRegistrationPage::wizardDecidesTheType()
{
    QVERIFY(f->writeWizard(QStringLiteral("CANVAS"), {}, false, QStringLiteral("  Campus Canvas ")));
    LMSRegistrationPage *page = makePage();
    // Stored and written at once, before any Save.
    QCOMPARE(f->settings->getLMSType(), 4u);
    QVERIFY(f->folder.read(QStringLiteral("Classes/Bio/SessionData/config.csv")).contains("CANVAS"));
    QVERIFY(child<QGroupBox>(page, "lmsNoConfigFileBox")->isHidden());
    QVERIFY(!child<QGroupBox>(page, "lmsConfigFileBox")->isHidden());
    QCOMPARE(labelText(page, "lblLmsDescription"), QStringLiteral("Campus Canvas"));
    QCOMPARE(labelText(page, "lblCourseSelected"), QStringLiteral("[No Course Selected]"));
    QVERIFY(child<QPushButton>(page, "selectCourse")->isEnabled());

    // The list cannot override the file.
    child<QComboBox>(page, "LMS")->setCurrentIndex(6);
    QVERIFY(page->saveSettings());
    QCOMPARE(f->settings->getLMSType(), 4u);
    // The box names the Canvas roster although row 6 was picked, so the roster check follows the
    // wizard file's type too.
    QVERIFY(m_prompt->texts().value(0).contains(QStringLiteral("roster_canvas.csv")));
}

void TestLmsRegistrationPage::wizardCreatedLater()
{
    LMSRegistrationPage *page = makePage();
    QVERIFY(f->writeWizard(QStringLiteral("MOODLE")));
    // A second read on the same page is enough to switch faces, but the button keeps the disabled
    // state it got when no wizard file existed.
    page->retrieveSettings();
    QVERIFY(!child<QGroupBox>(page, "lmsConfigFileBox")->isHidden());
    QVERIFY(!child<QPushButton>(page, "selectCourse")->isEnabled());
}

void TestLmsRegistrationPage::courseLabelAndAddress()
{
    QVERIFY(f->writeWizard(QStringLiteral("MOODLE")));
    f->settings->setSelectedCourseMapForLms(QStringLiteral("42|42-Biology"));
    f->settings->setLMSWebAddress(QStringLiteral(" https://reg.example/ "));
    LMSRegistrationPage *page = makePage();
    // The label shows what follows the bar: "42|42-Biology" gives "42-Biology".
    QCOMPARE(labelText(page, "lblCourseSelected"), QStringLiteral("42-Biology"));
    QCOMPARE(child<QLineEdit>(page, "webAddress")->text(), QStringLiteral(" https://reg.example/ "));
    child<QLineEdit>(page, "webAddress")->setText(QStringLiteral("  http://local.example "));
    QVERIFY(page->saveSettings());
    // The address is kept with its spaces, both when shown and when saved.
    QCOMPARE(f->settings->getLMSWebAddress(), QStringLiteral("  http://local.example "));
    f->settings->setSelectedCourseMapForLms(QStringLiteral("17|"));
    page->setCourseNameOnUI();
    // A stored course with an empty name gives an empty label, not the "[No Course Selected]" text
    // used when nothing is stored.
    QCOMPARE(labelText(page, "lblCourseSelected"), QString());
}

void TestLmsRegistrationPage::sameRowKeepsTheRosterManager()
{
    f->settings->setLMS(6);
    LMSRegistrationPage *page = makePage();
    QCOMPARE(page->lmsType(), 6);
    LMSManagement *before = LMSRegistrationPage::LMSmanager;
    QVERIFY(before);
    // Asking for the type already in use must leave the manager alone, so code holding that
    // pointer can go on using it.
    page->cleanPointersType(6);
    QCOMPARE(LMSRegistrationPage::LMSmanager, before);
    page->cleanPointersType(0);
    // The argument is a list row, not a code: row 0 turns into type 1.
    QCOMPARE(page->lmsType(), 1);
    QVERIFY(LMSRegistrationPage::LMSmanager);
}

void TestLmsRegistrationPage::selectCourseLogsInAutomatically()
{
    // The stored password has spaces around it while the account expects "pw", so this login works
    // only if they are trimmed.
    setUpMoodle(true, QStringLiteral(" pw "));
    f->settings->setSelectedCourseMapForLms(QStringLiteral("1|Old course"));
    LMSRegistrationPage *page = makePage();
    QCOMPARE(labelText(page, "lblCourseSelected"), QStringLiteral("Old course"));
    bool lockedWhilePicking = false;
    ModalWatcher watcher([&](QDialog *dialog) {
        if (auto *picker = qobject_cast<LMSSelectCourse *>(dialog)) {
            // Kept in a flag and checked after the click, because a failing QVERIFY in here would
            // leave only the callback, not the test.
            lockedWhilePicking = !child<QPushButton>(page, "selectCourse")->isEnabled();
            child<QListWidget>(picker, "lstCourse")->item(0)->setSelected(true);
            child<QDialogButtonBox>(picker, "buttonBox")->button(QDialogButtonBox::Ok)->click();
        } else {
            // Closes an unexpected dialog so that the test fails on the seen list instead of
            // hanging.
            dialog->reject();
        }
    });
    child<QPushButton>(page, "selectCourse")->click();
    QCOMPARE(watcher.seen, QStringList{QStringLiteral("LMSSelectCourse")});
    QVERIFY(lockedWhilePicking);
    QVERIFY(child<QPushButton>(page, "selectCourse")->isEnabled());
    // "10" lists before "9".
    QCOMPARE(f->settings->getSelectedCourseMapForLms(), QStringLiteral("10|Biology"));
    QCOMPARE(labelText(page, "lblCourseSelected"), QStringLiteral("Biology"));
    QVERIFY(m_prompt->asked().isEmpty());
}

void TestLmsRegistrationPage::selectCourseFallsBackToLogin_data()
{
    QTest::addColumn<bool>("autoLogin");
    QTest::addColumn<QString>("storedPassword");
    QTest::addColumn<QStringList>("seen");
    QTest::addColumn<int>("boxes");
    QTest::newRow("automatic login off") << false << "pw" << QStringList{"LMSLogin"} << 0;
    QTest::newRow("incomplete") << true << "" << QStringList{"LMSLogin"} << 0;
    // The refusal is reported in one box first, then the login dialog opens. The two rows above
    // reach the dialog without a box or a request.
    QTest::newRow("refused") << true << "wrong" << QStringList{"LMSLogin"} << 1;
    QTest::newRow("log out in the picker") << true << "pw" << QStringList{"LMSSelectCourse", "LMSLogin"} << 0;
}

void TestLmsRegistrationPage::selectCourseFallsBackToLogin()
{
    QFETCH(bool, autoLogin);
    QFETCH(QString, storedPassword);
    QFETCH(QStringList, seen);
    QFETCH(int, boxes);
    setUpMoodle(autoLogin, storedPassword);
    LMSRegistrationPage *page = makePage();
    ModalWatcher watcher([&](QDialog *dialog) {
        if (qobject_cast<LMSSelectCourse *>(dialog))
            child<QPushButton>(dialog, "logOut")->click();
        else
            QTest::keyClick(dialog, Qt::Key_Escape);
    });
    child<QPushButton>(page, "selectCourse")->click();
    QCOMPARE(watcher.seen, seen);
    QCOMPARE(m_prompt->asked().size(), boxes);
    if (boxes)
        QCOMPARE(m_prompt->asked().at(0).title, QStringLiteral("Learning Management System"));
    // Neither logging out in the picker nor escaping the login may store a course.
    QCOMPARE(f->settings->getSelectedCourseMapForLms(), QString());
    QVERIFY(child<QPushButton>(page, "selectCourse")->isEnabled());
    if (!autoLogin || storedPassword.isEmpty())
        QVERIFY(f->server.requests().isEmpty());
}

// Stopping at the plain-HTTP warning ends Select Course: no login dialog
// follows to ask for the same credentials over the same address.
void TestLmsRegistrationPage::selectCourseStoppedOverPlainHttp()
{
    // An address accepted earlier would not be asked about again, and the queued No would go
    // unused.
    PlainHttpWarning::forgetAccepted();
    setUpMoodle(true, QStringLiteral("pw"));
    LMSRegistrationPage *page = makePage();
    ModalWatcher watcher([](QDialog *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    // Queued before the click, since the warning comes up and needs its answer while the click is
    // still running.
    m_prompt->enqueue(IUserPrompt::No);
    child<QPushButton>(page, "selectCourse")->click();
    QCOMPARE(watcher.seen, QStringList());
    QCOMPARE(m_prompt->asked().size(), 1);
    QCOMPARE(m_prompt->asked().at(0).icon, IUserPrompt::Warning);
    QVERIFY(f->server.requests().isEmpty());
    QCOMPARE(f->settings->getSelectedCourseMapForLms(), QString());
    QVERIFY(child<QPushButton>(page, "selectCourse")->isEnabled());
}

void TestLmsRegistrationPage::selectCourseOpensTheLoginOfTheType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("seen");
    // Lower case and surrounding spaces are accepted in the wizard file's type.
    QTest::newRow("blackboard") << " bb " << QStringList{"LMSLogin"};
    QTest::newRow("sakai") << "SAKAI" << QStringList{"LMSLogin"};
    QTest::newRow("canvas") << "CANVAS" << QStringList{"LmsLoginCanvas"};
    QTest::newRow("desire2learn") << "D2L" << QStringList{"LmsLoginD2L"};
    // A type without a login dialog: the click opens nothing.
    QTest::newRow("other") << "ANGEL" << QStringList();
}

void TestLmsRegistrationPage::selectCourseOpensTheLoginOfTheType()
{
    QFETCH(QString, type);
    QFETCH(QStringList, seen);
    QVERIFY(f->writeWizard(type));
    LMSRegistrationPage *page = makePage();
    ModalWatcher watcher([](QDialog *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    child<QPushButton>(page, "selectCourse")->click();
    // Handles events still queued after the click, so a dialog opened that way would be counted
    // before the list is compared.
    QCoreApplication::processEvents();
    QCOMPARE(watcher.seen, seen);
    // Opening and escaping a login dialog must not contact the server.
    QVERIFY(f->server.requests().isEmpty());
}

void TestLmsRegistrationPage::languageChangeKeepsRows()
{
    QVERIFY(f->writeWizard(QStringLiteral("MOODLE"), {}, false, QStringLiteral("Campus Moodle")));
    LMSRegistrationPage *page = makePage();
    QEvent change(QEvent::LanguageChange);
    // sendEvent delivers at once, so the texts are already renewed when the checks below run.
    QCoreApplication::sendEvent(page, &change);
    QComboBox *list = child<QComboBox>(page, "LMS");
    QCOMPARE(list->count(), 8);
    // Qt marks a combo box separator by this role, so renewing the texts must leave row 1
    // untouched or it would become an ordinary entry.
    QCOMPARE(list->itemData(1, Qt::AccessibleDescriptionRole).toString(), QStringLiteral("separator"));
    QCOMPARE(list->itemText(2), QStringLiteral("ANGEL"));
    QCOMPARE(list->itemText(7), QStringLiteral("Sakai"));
    QCOMPARE(list->currentIndex(), 6);
    // Renewing the rows must not pass through another selection that changes the type.
    QCOMPARE(page->lmsType(), 6);
    QCOMPARE(labelText(page, "lblLmsDescription"), QStringLiteral("Campus Moodle"));
}

void TestLmsRegistrationPage::gradebookTabOfTheSettingsWindow()
{
    SettingsWidget::Parts parts;
    // The window builds its page through this factory. The page ends up inside the window's tab
    // widget and is deleted with it, so m_page stays empty here.
    parts.gradebookPage = [this](SettingsWidget *window) -> IGradebookPage * {
        return new LMSRegistrationPage(f->settings.get(), nullptr, window);
    };
    SettingsWidget window(f->settings.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, parts);
    QCOMPARE(window.tabWidget()->tabText(1), QStringLiteral("Gradebook"));
    auto *page = qobject_cast<LMSRegistrationPage *>(window.tabWidget()->widget(1));
    QVERIFY(page);
    // Changed only after the window and page exist, so row 5 can show up only if displaying the
    // window makes the page read the settings again.
    f->settings->setLMS(5);
    window.displaySettingsWindow(true, 1);
    QCOMPARE(child<QComboBox>(page, "LMS")->currentIndex(), 5);
    window.hide();
}

// Supplies main with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestLmsRegistrationPage)
#include "tst_lmsregistrationpage.moc"
