// The "Mobivox" tab of the course settings window: its states and its edit button.
#include "support/modaldialogs.h"
#include "webbasefixture.h"

#include "support/scriptedprompt.h"

#include "settings/ui/settingswidget.h"
#include "webvoting/ui/mobivoxpage.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

// Tests the page on its own, with a null parent, and inside a SettingsWidget, which creates it
// through the webVotingPage factory in its Parts.
class TestMobivoxPage : public QObject
{
    Q_OBJECT

private slots:
    void states_data();
    void states();
    void pageIsRefreshedEachTimeItIsShown();
    void isTheTabAfterGeneralWhenTheFlagIsOn();
    void editButtonFollowsTheWindowMode();
    void closePollingWarningChangesNothing();
    void serverAlert();
};

namespace {

// Reads the labels in a fixed order: permission, instructor, zip, school. The expected lists in
// the tests rely on that order.
QStringList shownState(MobivoxPage& page)
{
    return {labelText(&page, "mobivoxEnabled"), labelText(&page, "InstrName"), labelText(&page, "ZIP"),
            labelText(&page, "SchoolName")};
}

const QString kNotRegistered = QStringLiteral("[Not Yet Registered]");

// Rejects every modal dialog as it opens, so a click that opens dialogs returns.
struct DialogCloser
{
    // The callback captures this, so a DialogCloser must stay where it was built. It touches the
    // lists below only when a dialog opens, after they have been constructed.
    ModalWatcher watcher{[this](QDialog* dialog) {
        titles << dialog->windowTitle();
        texts << labelText(dialog, "text");
        dialog->reject();
    }};
    QStringList titles;
    QStringList texts;
};

} // namespace

void TestMobivoxPage::states_data()
{
    QTest::addColumn<bool>("account");
    QTest::addColumn<QString>("courses");
    QTest::addColumn<QStringList>("shown");
    // %1 is the middle name and %2 the place for the current course. "Bio" comes first in each
    // reply, so a page that took the school of the first course would show "Other U" and fail.
    const QString chem = "<R><InstHdr FirstName=\"Ann\" MiddleName=\"%1\" LastName=\"Lee\"/>"
                         "<Cd CourseName=\"Bio\" UnivName=\"Other U\" Zip=\"11111\"/>%2</R>";
    const QString chemCourse = "<Cd CourseName=\"Chem\" UnivName=\"State U\" Zip=\"12345\"/>";
    // Without an account the names the manager holds from the service are not shown.
    QTest::newRow("no account") << false << chem.arg("B", chemCourse)
                                << QStringList({"Not Allowed", kNotRegistered, kNotRegistered, kNotRegistered});
    // With %2 empty only "Bio" is left. The reply still names the instructor, but the page shows
    // the placeholder in all three fields until the current course is found.
    QTest::newRow("account, course not on the service")
        << true << chem.arg("B", QString()) << QStringList({"Not Allowed", kNotRegistered, kNotRegistered, kNotRegistered});
    QTest::newRow("course enabled") << true << chem.arg("B", chemCourse)
                                    << QStringList({"Allowed", "Ann B Lee", "12345", "State U"});
    // The name is joined with a space on each side of the middle name, so an empty one leaves two
    // spaces: "Ann  Lee".
    QTest::newRow("course enabled, no middle initial")
        << true << chem.arg(QString(), chemCourse) << QStringList({"Allowed", "Ann  Lee", "12345", "State U"});
}

void TestMobivoxPage::states()
{
    QFETCH(bool, account);
    QFETCH(QString, courses);
    QFETCH(QStringList, shown);
    WebBaseFixture f(account);
    const std::string reply = courses.toStdString();
    f.api.courseList = [reply] { return reply; };
    f.api.registration = [] { return std::string("<Success/>"); };
    // The account-less manager still learns names and a school from a registration attempt.
    if (!account)
        f.manager->registerCourse("a@b.c", "pw", "Ann", "B", "Lee", "12345", "State U");
    f.manager->loadData();

    MobivoxPage page(f.settings.get(), f.manager.get(), nullptr);
    page.show();
    QCOMPARE(shownState(page), shown);
    QCOMPARE(labelText(&page, "warningLabel"), QString());
}

void TestMobivoxPage::pageIsRefreshedEachTimeItIsShown()
{
    WebBaseFixture f;
    MobivoxPage page(f.settings.get(), f.manager.get(), nullptr);
    page.show();
    QCOMPARE(labelText(&page, "mobivoxEnabled"), QStringLiteral("Not Allowed"));
    // The page reads the manager when it is shown. The service's data arrives while it is hidden,
    // so the label must still be the old one until the next show().
    page.hide();
    f.serviceKnowsChem();
    QCOMPARE(labelText(&page, "mobivoxEnabled"), QStringLiteral("Not Allowed"));
    page.show();
    QCOMPARE(shownState(page), QStringList({"Allowed", "Ann B Lee", "12345", "State U"}));
}

void TestMobivoxPage::isTheTabAfterGeneralWhenTheFlagIsOn()
{
    WebBaseFixture f;
    SettingsWidget::Parts parts;
    // The window passes itself as the page's parent. The lambda refers to f, which is declared
    // first and so outlives the window.
    parts.webVotingPage = [&f](SettingsWidget* window) {
        return new MobivoxPage(f.settings.get(), f.manager.get(), window);
    };
    // The flag must be set before the window is built, since the second half of the test needs a
    // new window to see the changed flag.
    f.settings->setMobileTab(true);
    SettingsWidget window(f.settings.get(), nullptr, nullptr, f.manager.get(), nullptr, nullptr, nullptr, parts);
    QCOMPARE(window.tabWidget()->tabText(1), QStringLiteral("Mobivox"));
    QVERIFY(qobject_cast<MobivoxPage*>(window.tabWidget()->widget(1)));

    f.settings->setMobileTab(false);
    // The same parts are passed, factory included, so the missing page can only come from the
    // flag.
    SettingsWidget without(f.settings.get(), nullptr, nullptr, f.manager.get(), nullptr, nullptr, nullptr, parts);
    QVERIFY(without.findChildren<MobivoxPage*>().isEmpty());
}

void TestMobivoxPage::editButtonFollowsTheWindowMode()
{
    ScriptedPrompt prompt;
    WebBaseFixture f;
    f.settings->setMobileTab(true);
    MobivoxPage* page = nullptr;
    SettingsWidget::Parts parts;
    parts.webVotingPage = [&](SettingsWidget* window) {
        // The assignment hands the new page to the test. It happens while the window is
        // constructed, so page is null before that.
        return page = new MobivoxPage(f.settings.get(), f.manager.get(), window);
    };
    SettingsWidget window(f.settings.get(), nullptr, nullptr, f.manager.get(), nullptr, nullptr, nullptr, parts);
    QToolButton* edit = page->findChild<QToolButton*>("Edit");
    QCOMPARE(edit->text(), QStringLiteral("Edit Mobivox Settings"));

    // Every click opens exactly one dialog: the wirings replace each other.
    const QList<QPair<int, QString>> steps{{-1, "MobivoxSettings"},   {1, "OnlyPollingWarning"},
                                           {1, "OnlyPollingWarning"}, {0, "MobivoxSettings"},
                                           {0, "MobivoxSettings"},    {3, "MobivoxSettings"},
                                           {1, "OnlyPollingWarning"}};
    for (const auto& step : steps) {
        if (step.first >= 0)
            window.setMode(unsigned(step.first));
        // A new closer for each step, so that seen holds the dialogs of this click only.
        DialogCloser closer;
        edit->click();
        QCOMPARE(closer.watcher.seen, QStringList(step.second));
    }
}

void TestMobivoxPage::closePollingWarningChangesNothing()
{
    WebBaseFixture f;
    f.serviceKnowsChem();
    MobivoxPage page(f.settings.get(), f.manager.get(), nullptr);
    page.show();
    // Puts the button into the state that mode 1 gives it in the settings window, without needing
    // a window.
    page.enableModificationToServer(false);
    f.api.clear();

    QString okText;
    // Starts with a value other than the expected one, so the check fails if no dialog opens.
    Qt::WindowModality modality = Qt::NonModal;
    ModalWatcher watcher([&](QDialog* dialog) {
        // The modality and the button text are copied out because the dialog no longer exists when
        // the Edit click returns.
        modality = dialog->windowModality();
        QDialogButtonBox* box = dialog->findChild<QDialogButtonBox*>("buttonBox");
        QCOMPARE(box->buttons().size(), 1);
        okText = box->buttons().first()->text();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Close Polling"));
        QCOMPARE(labelText(dialog, "text"),
                 QStringLiteral("Please, first close session (toolbar) before editing Mobivox settings."));
        // Closing the dialog from inside the callback is what lets the Edit click below return.
        box->button(QDialogButtonBox::Ok)->click();
    });
    page.findChild<QToolButton*>("Edit")->click();
    QCOMPARE(watcher.seen, QStringList("OnlyPollingWarning"));
    QCOMPARE(okText, QStringLiteral("OK"));
    QCOMPARE(modality, Qt::WindowModal);
    QVERIFY(page.findChildren<QDialog*>().isEmpty()); // destroyed when closed
    QCOMPARE(f.api.calls().size(), 0);
    QCOMPARE(shownState(page), QStringList({"Allowed", "Ann B Lee", "12345", "State U"}));
}

void TestMobivoxPage::serverAlert()
{
    WebBaseFixture f;
    MobivoxPage page(f.settings.get(), f.manager.get(), nullptr);
    QCOMPARE(labelText(&page, "warningLabel"), QString());
    page.showServerAlert(true);
    const QString alert =
        QStringLiteral("Unable to sync with Mobivox server. Information shown may not be up-to-date.");
    QCOMPARE(labelText(&page, "warningLabel"), alert);
    // A language change puts the form's texts back and keeps the alert.
    f.serviceKnowsChem();
    page.updateValues();
    QEvent change(QEvent::LanguageChange);
    // sendEvent delivers the event before it returns, so the event can live on the stack and the
    // labels can be checked at once.
    QCoreApplication::sendEvent(&page, &change);
    QCOMPARE(labelText(&page, "warningLabel"), alert);
    // The manager knows "Ann B Lee" and updateValues had run, so the placeholder shows that the
    // form's own texts were put back. The alert is the one text that survives.
    QCOMPARE(labelText(&page, "InstrName"), kNotRegistered);
    page.showServerAlert(false);
    QCOMPARE(labelText(&page, "warningLabel"), QString());
}

// Widgets need a QApplication, which the guiless main of the other tests does not create.
QTEST_MAIN(TestMobivoxPage)
#include "tst_mobivoxpage.moc"
