/*
 * Drives the login dialogs, the course picker and the sign-on help as a user would, by filling in
 * fields and clicking buttons found by object name, while fake servers answer the requests. A test
 * first sets up a fake and the wizard file, then builds the dialog, which reads that file in its
 * constructor, and then runs it modally with a step that acts on it. A picker or help window that
 * opens on top is handled by a ModalWatcher, and messages are collected by the scripted prompt.
 * The outcome is read from the dialog's flags, the stored course pick, the wizard file and the
 * server's request list.
 */
#include "lmsloginfixture.h"

#include "lms/canvasintegrator.h"
#include "lms/d2lintegrator.h"
#include "lms/pluginrestintegrator.h"
#include "lmssync/lmslogin.h"
#include "lmssync/lmslogincanvas.h"
#include "lmssync/lmslogind2l.h"
#include "lmssync/lmsselectcourse.h"
#include "lmssync/lmssignonhelp.h"
#include "support/callbackbrowser.h"
#include "support/fakecanvas.h"
#include "support/faked2l.h"
#include "support/fakelmsplugins.h"
#include "support/filesizelimit.h"
#include "support/modaldialogs.h"
#include "support/scriptedprompt.h"
#include "support/installedcatalogue.h"
#include "support/textfit.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using Credentials = QMap<QString, QString>;

namespace {

// Relies on the dialog naming its box "buttonBox". QDialogButtonBox::button() returns null for a
// button the box does not have, and the callers use the result unchecked, so ask only for buttons
// the dialog really shows.
QPushButton *standardButton(QWidget *dialog, QDialogButtonBox::StandardButton which)
{
    return child<QDialogButtonBox>(dialog, "buttonBox")->button(which);
}

// Runs the dialog; once shown, the step acts on it. A dialog still open after
// the step is left through Cancel, so exec() always returns.
void run(QDialog &dialog, const std::function<void()> &step)
{
    // The zero timer fires once exec() has started its event loop, so the step meets a dialog that
    // is already shown. Whatever the step captures by reference stays valid, because run() does
    // not return before exec() does. Results such as an enabled button must be read inside the
    // step, since the Cancel click follows right after it.
    QTimer::singleShot(0, &dialog, [&dialog, step] {
        step();
        if (dialog.isVisible())
            standardButton(&dialog, QDialogButtonBox::Cancel)->click();
    });
    // Blocks until the dialog closes, either through the step or through the Cancel click above.
    dialog.exec();
}

// Picks the course of that id in the course picker, then Select.
ModalWatcher::Action pickCourse(const QString &id)
{
    // The picker opens while the click on Log In is still being handled, so the step itself cannot
    // reach it. The watcher that carries this action must therefore exist before run() is called.
    // Dialogs of other classes are left alone.
    return [id](QDialog *dialog) {
        auto *picker = qobject_cast<LMSSelectCourse *>(dialog);
        if (!picker)
            return;
        QListWidget *list = child<QListWidget>(picker, "lstCourse");
        for (int row = 0; row < list->count(); ++row) {
            // Matched by the id kept under Qt::UserRole, since the visible name need not be
            // unique. An id that is not in the list selects nothing, and the click on Select then
            // only brings a message.
            if (list->item(row)->data(Qt::UserRole).toString() == id)
                list->item(row)->setSelected(true);
        }
        standardButton(picker, QDialogButtonBox::Ok)->click();
    };
}

// One course as the fake Canvas lists it, with the user enrolled as a teacher. The course code is
// the same for each, so the tests tell courses apart by id and name.
QJsonObject canvasCourse(qint64 id, const QString &name)
{
    return QJsonObject{{"id", id}, {"name", name}, {"course_code", "C"},
                       {"enrollments", QJsonArray{QJsonObject{{"role", "TeacherEnrollment"}}}}};
}

} // namespace

// The login dialogs, the course picker and the sign-on help, offscreen,
// against the fake plug-ins and the fake Canvas.
class TestLmsLoginDialogs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pluginLoginPicksCourse_data();
    void pluginLoginPicksCourse();
    void pluginWrongCredentials();
    void singleSignOnForm();
    void saveOptionHidden();
    void canvasLoginPicksCourse();
    void canvasStoredTokenAndReset();
    void canvasHelpTexts_data();
    void canvasHelpTexts();
    void d2lLoginPicksCourse();
    void d2lForgetsSignInWithoutAutoLogin();
    void d2lCancelEndsTheWait_data();
    void d2lCancelEndsTheWait();
    void emptyCourseListIsSaid_data();
    void emptyCourseListIsSaid();
    void escapeCancels_data();
    void escapeCancels();
    void pickerOrderAndButtons();
    void pickerOnFullDisk();
    void helpDialogs_data();
    void helpDialogs();
    void textsShowWhole_data();
    void textsShowWhole();

private:
    void setUpMoodle(const QString &type, const QString &adminKey = QString());
    void setUpCanvas(const Credentials &stored);

    // The fakes are given a pointer to this fixture's server, so it is created before them and
    // must outlive them.
    std::unique_ptr<LmsLoginFixture> f;
    std::unique_ptr<ScriptedPrompt> m_prompt;
    // Only the fake that a test needs is created; the others stay null.
    std::unique_ptr<FakeRestPlugin> m_plugin;
    std::unique_ptr<FakeCanvas> m_canvas;
    std::unique_ptr<FakeD2L> m_d2l;
};

void TestLmsLoginDialogs::init()
{
    f.reset(new LmsLoginFixture);
    m_prompt.reset(new ScriptedPrompt);
}

void TestLmsLoginDialogs::cleanup()
{
    // The fakes go first because they were built on f->server, which dies with the fixture. The
    // dialogs are locals of the test methods and are already gone here, so none is left holding
    // f->settings.
    m_canvas.reset();
    m_d2l.reset();
    m_plugin.reset();
    m_prompt.reset();
    f.reset();
}

// A non-empty admin key is both expected by the fake and stored as ssoKey, which is what turns the
// login into the single sign-on form. Call it before building the dialog and before
// hideSaveOption(), which edits the file written here.
void TestLmsLoginDialogs::setUpMoodle(const QString &type, const QString &adminKey)
{
    // Only the exact text "SAKAI" gives the Sakai fake. Any other type, "BB" or the " sakai" of
    // helpDialogs() included, gets the Moodle one, which does no harm in tests that send no
    // request.
    m_plugin.reset(new FakeRestPlugin(&f->server, type == QLatin1String("SAKAI") ? FakeRestPlugin::Kind::Sakai
                                                                                   : FakeRestPlugin::Kind::Moodle));
    m_plugin->account.username = QStringLiteral("jane");
    m_plugin->account.password = QStringLiteral("pw");
    m_plugin->account.adminKey = adminKey;
    m_plugin->account.instructorKey = QStringLiteral("K3y");
    m_plugin->courses = {{"9", "Physics", ""}, {"10", "Biology", ""}, {"17", "Chemistry", ""}};
    // A failing QVERIFY leaves only this helper; the test that called it carries on, already
    // marked as failed.
    QVERIFY(f->writeWizard(type, adminKey.isEmpty() ? Credentials() : Credentials{{"ssoKey", adminKey}}));
}

// Credentials passed in are in the wizard file before the dialog is built, so it opens with them
// filled in; an empty map gives a first login. The course list can still be changed after this
// call, as emptyCourseListIsSaid() does.
void TestLmsLoginDialogs::setUpCanvas(const Credentials &stored)
{
    m_canvas.reset(new FakeCanvas(&f->server));
    m_canvas->profile = {{"id", 5}, {"login_id", "nhalvik"}};
    m_canvas->instructorKeys = {{"nhalvik", "K3y"}};
    m_canvas->courses = {canvasCourse(7, "Biology"), canvasCourse(10, "Chemistry")};
    // Replaces the Config.xml that the fixture wrote without a service address, so that this
    // lookup also ends at the fake.
    QVERIFY(f->writeConfig(m_canvas->serviceUrl()));
    QVERIFY(f->writeWizard(QStringLiteral("CANVAS"), stored));
}

void TestLmsLoginDialogs::pluginLoginPicksCourse_data()
{
    QTest::addColumn<QString>("type");
    QTest::newRow("moodle") << "MOODLE";
    QTest::newRow("sakai") << "SAKAI";
}

void TestLmsLoginDialogs::pluginLoginPicksCourse()
{
    QFETCH(QString, type);
    setUpMoodle(type);
    ModalWatcher watcher(pickCourse(QStringLiteral("17")));
    LMSLogin dialog(f->settings.get(), nullptr, nullptr);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Learning Management System"));
    QCOMPARE(standardButton(&dialog, QDialogButtonBox::Ok)->text(), QStringLiteral("Log In"));
    run(dialog, [&] {
        // Typed with blanks around it although the account is "jane"; the login must go through
        // all the same.
        child<QLineEdit>(&dialog, "txtUsername")->setText(QStringLiteral(" jane "));
        child<QLineEdit>(&dialog, "txtPassword")->setText(QStringLiteral("pw"));
        standardButton(&dialog, QDialogButtonBox::Ok)->click();
    });
    QVERIFY(watcher.seen.contains(QStringLiteral("LMSSelectCourse")));
    // run() would have clicked Cancel on a dialog still open, and that sets the flag, as
    // pluginWrongCredentials() shows. False here means that the login closed the dialog by itself.
    QVERIFY(!dialog.m_bCancelled);
    QCOMPARE(f->settings->getSelectedCourseMapForLms(), QStringLiteral("17|Chemistry"));
    // Written at once into the course's settings file.
    QVERIFY(f->folder.read(QStringLiteral("Classes/Bio/SessionData/config.csv")).contains("17|Chemistry"));
    QVERIFY(m_prompt->asked().isEmpty());
}

void TestLmsLoginDialogs::pluginWrongCredentials()
{
    setUpMoodle(QStringLiteral("MOODLE"));
    const QByteArray before = f->wizardBytes();
    LMSLogin dialog(f->settings.get(), nullptr, nullptr);
    bool enabledAfter = false;
    run(dialog, [&] {
        child<QLineEdit>(&dialog, "txtUsername")->setText(QStringLiteral("jane"));
        child<QLineEdit>(&dialog, "txtPassword")->setText(QStringLiteral("wrong"));
        // Ticked on purpose: even when saving is asked for, credentials the server refused must
        // not reach the wizard file, which is compared byte for byte below.
        child<QCheckBox>(&dialog, "chkSaveCredentials")->setChecked(true);
        standardButton(&dialog, QDialogButtonBox::Ok)->click();
        // Read within the step, while the dialog is still open: after a refusal the user must be
        // able to try again.
        enabledAfter = standardButton(&dialog, QDialogButtonBox::Ok)->isEnabled();
    });
    QCOMPARE(m_prompt->texts(), QStringList{PluginRestIntegrator::ErrorMessage_NotRecognized});
    QVERIFY(enabledAfter);
    // Set by the Cancel click with which run() leaves the dialog, not by the refusal.
    QVERIFY(dialog.m_bCancelled);
    QCOMPARE(f->wizardBytes(), before);
}

void TestLmsLoginDialogs::singleSignOnForm()
{
    setUpMoodle(QStringLiteral("BB"), QStringLiteral("adm1n"));
    // Puts a password into the configuration first, so that the empty field below shows it is not
    // filled in under single sign-on.
    LMSConfig().setPassword(QStringLiteral("secret"));
    LMSLogin dialog(f->settings.get(), nullptr, nullptr);
    // Shown without exec(), as no second dialog is expected and the clicks can be made in line.
    // Showing is needed all the same: isVisible() is false for a child as long as its window is
    // hidden.
    dialog.show();
    QLineEdit *password = child<QLineEdit>(&dialog, "txtPassword");
    QVERIFY(!password->isEnabled());
    QVERIFY(password->text().isEmpty());
    QCOMPARE(password->placeholderText(), QStringLiteral("No Password, Single Sign On Enabled."));
    QVERIFY(child<QLineEdit>(&dialog, "txtSSOkey")->isVisible());
    QVERIFY(child<QLabel>(&dialog, "whatIsThisLabel")->isVisible());

    // A blank key is said before anything goes out.
    standardButton(&dialog, QDialogButtonBox::Ok)->click();
    // The fields are checked one at a time, user name first, so each click adds one message.
    // value() gives an empty string if a message is absent, and the check then fails instead of
    // stopping the program.
    QVERIFY(m_prompt->texts().value(0).contains(QStringLiteral("Username is required and cannot be blank")));
    child<QLineEdit>(&dialog, "txtUsername")->setText(QStringLiteral("jane"));
    standardButton(&dialog, QDialogButtonBox::Ok)->click();
    QVERIFY(m_prompt->texts().value(1).contains(QStringLiteral("SSO Key is required and cannot be blank")));
    QVERIFY(f->server.requests().isEmpty());
    QVERIFY(standardButton(&dialog, QDialogButtonBox::Ok)->isEnabled());
}

void TestLmsLoginDialogs::saveOptionHidden()
{
    setUpMoodle(QStringLiteral("MOODLE"));
    // Must follow setUpMoodle(), which writes the wizard file anew and would drop the attribute
    // again.
    QVERIFY(f->hideSaveOption());
    // Switched on beforehand, so that "False" at the end shows that a login with the save box
    // hidden switches it off.
    LMSConfig().setAutoLogin(true);
    ModalWatcher watcher(pickCourse(QStringLiteral("9")));
    LMSLogin dialog(f->settings.get(), nullptr, nullptr);
    QCheckBox *save = child<QCheckBox>(&dialog, "chkSaveCredentials");
    // isHidden() looks at the widget's own flag and so works before the dialog is shown, when
    // isVisible() would be false for any child.
    QVERIFY(save->isHidden());
    QVERIFY(!save->isChecked());
    run(dialog, [&] {
        child<QLineEdit>(&dialog, "txtUsername")->setText(QStringLiteral("jane"));
        child<QLineEdit>(&dialog, "txtPassword")->setText(QStringLiteral("pw"));
        standardButton(&dialog, QDialogButtonBox::Ok)->click();
    });
    QCOMPARE(f->settings->getSelectedCourseMapForLms(), QStringLiteral("9|Physics"));
    // stored() reads the file afresh, so these checks see what was written to disk and not what
    // the dialog holds in memory.
    QCOMPARE(f->stored("UserName"), QString());
    QCOMPARE(f->stored("Pwd"), QString());
    QCOMPARE(f->autoLogin(), QStringLiteral("False"));
}

void TestLmsLoginDialogs::canvasLoginPicksCourse()
{
    setUpCanvas({});
    ModalWatcher watcher(pickCourse(QStringLiteral("10")));
    LmsLoginCanvas dialog(f->settings.get(), nullptr, nullptr);
    run(dialog, [&] {
        child<QLineEdit>(&dialog, "txtUsername")->setText(QStringLiteral("nhalvik"));
        // The token is taken from the fake itself, so the two cannot drift apart.
        child<QPlainTextEdit>(&dialog, "txtAuthToken")->setPlainText(m_canvas->token);
        child<QLineEdit>(&dialog, "txtSSOkey")->setText(QStringLiteral("K3y"));
        standardButton(&dialog, QDialogButtonBox::Ok)->click();
    });
    QVERIFY(watcher.seen.contains(QStringLiteral("LMSSelectCourse")));
    QCOMPARE(f->settings->getSelectedCourseMapForLms(), QStringLiteral("10|Chemistry"));
    // Saving was not asked: no credential is left in the wizard file.
    QCOMPARE(f->stored("ssoKey"), QString());
    QCOMPARE(f->stored("UserName"), QString());
    QCOMPARE(f->stored("instSSOKey"), QString());
    QCOMPARE(m_canvas->tokenLeaks, 0);
}

void TestLmsLoginDialogs::canvasStoredTokenAndReset()
{
    // The token contains "/", "+" and "=", characters that encoding can easily spoil, and the
    // instructor key has blanks that must show up unchanged in its field.
    setUpCanvas({{"ssoKey", "7~Tok3n/with+odd=chars"}, {"UserName", "nhalvik"}, {"instSSOKey", " K3y "}});
    LmsLoginCanvas dialog(f->settings.get(), nullptr, nullptr);
    QPlainTextEdit *token = child<QPlainTextEdit>(&dialog, "txtAuthToken");
    // A stored token is not put on screen: the field shows a mask and is locked until the user
    // resets it.
    QCOMPARE(token->toPlainText(), QStringLiteral("****"));
    QVERIFY(!token->isEnabled());
    QCOMPARE(child<QLineEdit>(&dialog, "txtSSOkey")->text(), QStringLiteral(" K3y "));
    // The mask must not be saved in place of the token. Values are stored as base64, so the file
    // is searched for the encoded form of the mask.
    QVERIFY(!f->wizardBytes().contains(QByteArray("****").toBase64()));

    // Emits the label's signal directly, which spares the test from finding the link's position
    // for a mouse click.
    emit child<QLabel>(&dialog, "lblResetToken")->linkActivated(QStringLiteral("https://x/token"));
    QVERIFY(token->isEnabled());
    QVERIFY(token->toPlainText().isEmpty());
    // Resetting removes the token from the file at once, without a login, and leaves the user name
    // beside it.
    QCOMPARE(f->stored("ssoKey"), QString());
    QCOMPARE(f->stored("UserName"), QStringLiteral("nhalvik"));
}

void TestLmsLoginDialogs::canvasHelpTexts_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("start");
    QTest::newRow("token") << "https://x/token" << "The first time you use Tallyvox integrate";
    // The same text as for the lower-case link, so the link is matched without regard to case.
    QTest::newRow("token in capitals") << "https://x/TOKEN" << "The first time you use Tallyvox integrate";
    QTest::newRow("user name") << "https://x/username" << "Your login ID is the e-mail address";
    QTest::newRow("security key") << "https://x/sso" << "To create or find your security key";
}

void TestLmsLoginDialogs::canvasHelpTexts()
{
    QFETCH(QString, link);
    QFETCH(QString, start);
    setUpCanvas({});
    LmsLoginCanvas dialog(f->settings.get(), nullptr, nullptr);
    // Calls the handler itself; the dialog need not be shown. The link must lead to exactly one
    // message, and the text found is printed if it is the wrong one.
    dialog.on_link_Clicked(link);
    QCOMPARE(m_prompt->asked().size(), 1);
    QVERIFY2(m_prompt->asked().at(0).text.contains(start), qPrintable(m_prompt->asked().at(0).text));
    QCOMPARE(m_prompt->asked().at(0).title, QStringLiteral("Learning Management System"));
}

namespace {

// One enrolment as the fake Desire2Learn lists it: the course's data sit under OrgUnit and the
// access flags beside it. Both flags are true, and the tests vary only the id and the name.
QJsonObject offering(int id, const QString &name)
{
    return QJsonObject{{"OrgUnit", QJsonObject{{"Id", id}, {"Name", name}, {"Code", "C"},
                                               {"Type", QJsonObject{{"Code", "Course Offering"}}}}},
                       {"Access", QJsonObject{{"CanAccess", true}, {"IsActive", true}}}};
}

} // namespace

void TestLmsLoginDialogs::d2lLoginPicksCourse()
{
    // The fake gets the same application id and key as the integrator uses, so both sides of the
    // sign-in work with matching values.
    m_d2l.reset(new FakeD2L(&f->server, D2LIntegrator::d2l_AppID, D2LIntegrator::d2l_AppKey));
    m_d2l->enrolments = {offering(9, "Physics"), offering(10, "Biology")};
    QVERIFY(f->writeWizard(QStringLiteral("D2L")));
    // Declared before the dialog, which keeps using it through a pointer; locals are destroyed in
    // reverse order, so the browser outlives the dialog.
    CallbackBrowser browser;
    ModalWatcher watcher(pickCourse(QStringLiteral("9")));
    LmsLoginD2L dialog(f->settings.get(), nullptr, nullptr);
    // Must come before the click on Log In, so that the sign-in goes to the test's browser and not
    // to the desktop's.
    dialog.setSignInBrowser(&browser, 0);
    QCOMPARE(standardButton(&dialog, QDialogButtonBox::Ok)->text(), QStringLiteral("Log In"));
    run(dialog, [&] { standardButton(&dialog, QDialogButtonBox::Ok)->click(); });
    QCOMPARE(browser.opened.size(), 1);
    QVERIFY(watcher.seen.contains(QStringLiteral("LMSSelectCourse")));
    QCOMPARE(f->settings->getSelectedCourseMapForLms(), QStringLiteral("9|Physics"));
    QVERIFY(!dialog.m_bCancelled);
    QVERIFY(m_prompt->asked().isEmpty());
    // The sign-in worked, but saving was not asked for, so no user id may be left in the wizard
    // file.
    QCOMPARE(f->stored("D2L_Userid"), QString());
}

void TestLmsLoginDialogs::d2lForgetsSignInWithoutAutoLogin()
{
    QVERIFY(f->writeWizard(QStringLiteral("D2L"), {{"D2L_Userid", "3917"}, {"D2L_Userkey", "k"}}, false));
    {
        // Never shown: building and destroying the dialog is enough to clear a sign-in kept
        // without automatic login.
        LmsLoginD2L dialog(f->settings.get(), nullptr, nullptr);
    }
    QCOMPARE(f->stored("D2L_Userid"), QString());
    QCOMPARE(f->stored("D2L_Userkey"), QString());

    // The same credentials with automatic login on: now they must survive. The file is written
    // afresh because the first half has emptied it, and hideSaveOption() comes after it for the
    // same reason as in saveOptionHidden().
    QVERIFY(f->writeWizard(QStringLiteral("D2L"), {{"D2L_Userid", "3917"}, {"D2L_Userkey", "k"}}, true));
    QVERIFY(f->hideSaveOption());
    LmsLoginD2L dialog(f->settings.get(), nullptr, nullptr);
    QCOMPARE(f->stored("D2L_Userid"), QStringLiteral("3917"));
    QVERIFY(child<QCheckBox>(&dialog, "chkSaveCredentials")->isHidden());
    // Stays unticked although automatic login is on, because the box is hidden.
    QVERIFY(!child<QCheckBox>(&dialog, "chkSaveCredentials")->isChecked());
    QVERIFY(labelText(&dialog, "lblMessage").startsWith(QStringLiteral("Open your default browser")));
    // With the save box hidden, the message must do without its "NOTE" part.
    QVERIFY(!labelText(&dialog, "lblMessage").contains(QStringLiteral("NOTE")));
}

void TestLmsLoginDialogs::d2lCancelEndsTheWait_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("cancel") << false;
    QTest::newRow("escape") << true;
}

void TestLmsLoginDialogs::d2lCancelEndsTheWait()
{
    QFETCH(bool, escape);
    m_d2l.reset(new FakeD2L(&f->server, D2LIntegrator::d2l_AppID, D2LIntegrator::d2l_AppKey));
    QVERIFY(f->writeWizard(QStringLiteral("D2L")));
    CallbackBrowser browser;
    browser.requests.clear(); // the instructor never finishes the sign-in
    LmsLoginD2L dialog(f->settings.get(), nullptr, nullptr);
    dialog.setSignInBrowser(&browser, 0);
    bool sawWait = false;
    QTimer poll;
    // The wait starts somewhere inside the click on Log In, so a timer looks for it every
    // millisecond. The connector is found as a child of the dialog; before the login there is
    // none, hence the null check.
    connect(&poll, &QTimer::timeout, &dialog, [&] {
        auto *connector = dialog.findChild<D2LIntegrator *>();
        // sawWait lets the poll act just once; later ticks must not press the key or button again
        // while the dialog is closing.
        if (!connector || !connector->isWaitingForSignIn() || sawWait)
            return;
        sawWait = true;
        if (escape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            standardButton(&dialog, QDialogButtonBox::Cancel)->click();
    });
    poll.start(1);
    QElapsedTimer clock;
    clock.start();
    // Queued, because exec() has to be running before the login starts. run() is not used, as its
    // own Cancel click would blur which action ended the wait.
    QTimer::singleShot(0, &dialog, [&] { standardButton(&dialog, QDialogButtonBox::Ok)->click(); });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QVERIFY(sawWait);
    // A generous bound: leaving the dialog must end the wait itself instead of letting it run on.
    QVERIFY(clock.elapsed() < 30000);
    // Only the Cancel button sets the flag. With Escape the dialog is rejected too, but the flag
    // stays false.
    QCOMPARE(dialog.m_bCancelled, !escape);
    // The connector must be gone once the dialog has closed, so no sign-in goes on behind it.
    QVERIFY(!dialog.findChild<D2LIntegrator *>());
    QVERIFY(m_prompt->asked().isEmpty());
    QVERIFY(f->server.requests().isEmpty());
}

void TestLmsLoginDialogs::emptyCourseListIsSaid_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("plug-in") << "plug-in";
    QTest::newRow("canvas") << "canvas";
    QTest::newRow("desire2learn") << "d2l";
}

void TestLmsLoginDialogs::emptyCourseListIsSaid()
{
    QFETCH(QString, kind);
    // Used by the Desire2Learn row alone, but declared ahead of the dialog so that it is destroyed
    // after it.
    CallbackBrowser browser;
    std::unique_ptr<QDialog> dialog;
    if (kind == QLatin1String("d2l")) {
        // No enrolments are set on this fake, unlike in d2lLoginPicksCourse().
        m_d2l.reset(new FakeD2L(&f->server, D2LIntegrator::d2l_AppID, D2LIntegrator::d2l_AppKey));
        QVERIFY(f->writeWizard(QStringLiteral("D2L")));
        auto *d2l = new LmsLoginD2L(f->settings.get(), nullptr, nullptr);
        d2l->setSignInBrowser(&browser, 0);
        dialog.reset(d2l);
    } else if (kind == QLatin1String("canvas")) {
        setUpCanvas({});
        // setUpCanvas() has filled in two courses; they are removed afterwards, so the login
        // itself still succeeds and only the list is empty.
        m_canvas->courses.clear();
        dialog.reset(new LmsLoginCanvas(f->settings.get(), nullptr, nullptr));
        child<QLineEdit>(dialog.get(), "txtUsername")->setText(QStringLiteral("nhalvik"));
        child<QPlainTextEdit>(dialog.get(), "txtAuthToken")->setPlainText(m_canvas->token);
        child<QLineEdit>(dialog.get(), "txtSSOkey")->setText(QStringLiteral("K3y"));
    } else {
        setUpMoodle(QStringLiteral("MOODLE"));
        m_plugin->courses.clear();
        dialog.reset(new LMSLogin(f->settings.get(), nullptr, nullptr));
        child<QLineEdit>(dialog.get(), "txtUsername")->setText(QStringLiteral("jane"));
        child<QLineEdit>(dialog.get(), "txtPassword")->setText(QStringLiteral("pw"));
    }
    bool visible = false;
    bool enabled = false;
    run(*dialog, [&] {
        standardButton(dialog.get(), QDialogButtonBox::Ok)->click();
        // Both states are taken before run() cancels the dialog. It must stay open with Log In
        // enabled, so that the user can try another account.
        visible = dialog->isVisible();
        enabled = standardButton(dialog.get(), QDialogButtonBox::Ok)->isEnabled();
    });
    QVERIFY(visible);
    QVERIFY(enabled);
    QCOMPARE(m_prompt->asked().size(), 1);
    QVERIFY(m_prompt->asked().at(0).text.startsWith(QStringLiteral("No course was found in your LMS.")));
}

void TestLmsLoginDialogs::escapeCancels_data()
{
    QTest::addColumn<QString>("which");
    QTest::newRow("plug-in login") << "LMSLogin";
    QTest::newRow("canvas login") << "LmsLoginCanvas";
    QTest::newRow("desire2learn login") << "LmsLoginD2L";
    QTest::newRow("course picker") << "LMSSelectCourse";
    QTest::newRow("sign-on help") << "LmsLoginBB_WhatIsThis";
}

void TestLmsLoginDialogs::escapeCancels()
{
    QFETCH(QString, which);
    // The "BB" wizard file serves all five dialogs, also those for Canvas and Desire2Learn, since
    // Escape is pressed before any login.
    setUpMoodle(QStringLiteral("BB"));
    std::unique_ptr<QDialog> dialog;
    if (which == QLatin1String("LMSLogin"))
        dialog.reset(new LMSLogin(f->settings.get(), nullptr, nullptr));
    else if (which == QLatin1String("LmsLoginCanvas"))
        dialog.reset(new LmsLoginCanvas(f->settings.get(), nullptr, nullptr));
    else if (which == QLatin1String("LmsLoginD2L"))
        dialog.reset(new LmsLoginD2L(f->settings.get(), nullptr, nullptr));
    else if (which == QLatin1String("LMSSelectCourse"))
        dialog.reset(new LMSSelectCourse(f->settings.get(), nullptr, {{"1", "One"}}));
    else
        dialog.reset(new LmsLoginBB_WhatIsThis);
    QTimer::singleShot(0, dialog.get(), [&] { QTest::keyClick(dialog.get(), Qt::Key_Escape); });
    QCOMPARE(dialog->exec(), int(QDialog::Rejected));
    QVERIFY(!dialog->isVisible());
    // The casts pick out the dialogs that have such a flag. Escape must leave it false, which sets
    // it apart from the Cancel button and from Log Out.
    if (auto *login = qobject_cast<LMSLogin *>(dialog.get()))
        QVERIFY(!login->m_bCancelled);
    if (auto *d2l = qobject_cast<LmsLoginD2L *>(dialog.get()))
        QVERIFY(!d2l->m_bCancelled);
    if (auto *picker = qobject_cast<LMSSelectCourse *>(dialog.get()))
        QVERIFY(!picker->m_bLoggedOut);
    QVERIFY(f->server.requests().isEmpty());
    QCOMPARE(f->settings->getSelectedCourseMapForLms(), QString());
}

void TestLmsLoginDialogs::pickerOrderAndButtons()
{
    // Listed by the id text: "10" before "9", whatever the names.
    LMSSelectCourse picker(f->settings.get(), nullptr, {{"9", "Algebra"}, {"10", "Zoology"}, {"11", "Zoology"}});
    QListWidget *list = child<QListWidget>(&picker, "lstCourse");
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(0)->data(Qt::UserRole).toString(), QStringLiteral("10"));
    QCOMPARE(list->item(1)->data(Qt::UserRole).toString(), QStringLiteral("11"));
    QCOMPARE(list->item(2)->text(), QStringLiteral("Algebra"));
    QVERIFY(list->selectedItems().isEmpty());
    QCOMPARE(standardButton(&picker, QDialogButtonBox::Ok)->text(), QStringLiteral("Select"));

    run(picker, [&] {
        // Nothing is selected yet, so Select must only bring a message and keep the picker open
        // for the second attempt.
        standardButton(&picker, QDialogButtonBox::Ok)->click();
        QVERIFY(picker.isVisible());
        // Same names are told apart by their ids.
        list->item(1)->setSelected(true);
        standardButton(&picker, QDialogButtonBox::Ok)->click();
    });
    QCOMPARE(m_prompt->texts(), QStringList{QStringLiteral("Please select a course and try again.")});
    QCOMPARE(f->settings->getSelectedCourseMapForLms(), QStringLiteral("11|Zoology"));
    QVERIFY(!picker.m_bLoggedOut);

    LMSSelectCourse again(f->settings.get(), nullptr, {{"9", "Algebra"}});
    // The pick stored just now is 11, which this list lacks, so no row is preselected.
    QVERIFY(child<QListWidget>(&again, "lstCourse")->selectedItems().isEmpty());
    // Logging out raises its own flag and leaves the stored pick as it was, here still
    // "11|Zoology".
    run(again, [&] { child<QPushButton>(&again, "logOut")->click(); });
    QVERIFY(again.m_bLoggedOut);
    QCOMPARE(f->settings->getSelectedCourseMapForLms(), QStringLiteral("11|Zoology"));
}

void TestLmsLoginDialogs::pickerOnFullDisk()
{
    f->settings->setSelectedCourseMapForLms(QStringLiteral("1|Old course"));
    // Saved before the limit applies, so there is a good file on disk to compare with after the
    // failed write.
    QVERIFY(f->settings->saveToDisk());
    const QString config = QStringLiteral("Classes/Bio/SessionData/config.csv");
    const QByteArray before = f->folder.read(config);
    LMSSelectCourse picker(f->settings.get(), nullptr, {{"2", "New course"}});
    {
        // Writing fails only inside these braces; the limit is lifted when they close, before the
        // checks below.
        FileSizeLimit limit(16);
        QVERIFY(limit.active());
        run(picker, [&] {
            child<QListWidget>(&picker, "lstCourse")->item(0)->setSelected(true);
            standardButton(&picker, QDialogButtonBox::Ok)->click();
        });
    }
    QCOMPARE(m_prompt->asked().size(), 1);
    QVERIFY(m_prompt->texts().value(0).contains(QStringLiteral("Error writing to disk")));
    // A failed save must leave the old file whole, neither cut short nor emptied.
    QCOMPARE(f->folder.read(config), before);
    // Kept for the next save of the course.
    QCOMPARE(f->settings->getSelectedCourseMapForLms(), QStringLiteral("2|New course"));
}

void TestLmsLoginDialogs::helpDialogs_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QString>("names");
    QTest::newRow("blackboard") << "BB" << "LmsLoginBB_WhatIsThis" << QSize(120, 84) << "Blackboard";
    QTest::newRow("moodle") << "MOODLE" << "LmsLoginMoodle_WhatIsThis" << QSize(180, 84) << "Moodle";
    // Sakai's help is the class named after Canvas, so the text is checked for the name "Sakai"
    // too.
    QTest::newRow("sakai") << "SAKAI" << "LmsLoginCanvas_WhatIsThis" << QSize(378, 64) << "Sakai";
}

void TestLmsLoginDialogs::helpDialogs()
{
    QFETCH(QString, type);
    QFETCH(QString, className);
    QFETCH(QSize, picture);
    QFETCH(QString, names);
    // Writes for example " moodle" into the file: the type must be recognised despite the blank
    // and the small letters.
    setUpMoodle(QStringLiteral(" ") + type.toLower(), QStringLiteral("adm1n"));
    ModalWatcher watcher([&](QDialog *dialog) {
        if (auto *help = qobject_cast<LmsSignOnHelp *>(dialog)) {
            QCOMPARE(help->pictureLabel()->pixmap(Qt::ReturnByValue).size(), picture);
            QVERIFY(help->instructionLabel()->text().contains(names));
            // The width is fixed, while the height is a minimum that longer text may exceed.
            QCOMPARE(help->width(), 543);
            QVERIFY(help->height() >= 396);
            help->closeButton()->click();
        }
    });
    LMSLogin dialog(f->settings.get(), nullptr, nullptr);
    run(dialog, [&] {
        QLabel *link = child<QLabel>(&dialog, "whatIsThisLabel");
        QVERIFY(link->isVisible());
        // The link's target is arbitrary, because the help is chosen by the type in the wizard
        // file and not by the link.
        emit link->linkActivated(QStringLiteral("https://support.example/anything"));
    });
    QVERIFY2(watcher.seen.contains(className), qPrintable(watcher.seen.join(',')));
    QVERIFY(f->server.requests().isEmpty());
}

void TestLmsLoginDialogs::textsShowWhole_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QString>("dialog");
    // The empty name stands for plain English without a catalogue. Two languages times seven
    // dialogs make 14 rows.
    for (const QString &catalogue : {QString(), QStringLiteral("TallyvoxLite_pt_BR")}) {
        const QString language = catalogue.isEmpty() ? QStringLiteral("English ") : QStringLiteral("Portuguese ");
        for (const char *dialog : {"plug-in", "single sign-on", "Canvas", "Desire2Learn", "help BB", "help MOODLE",
                                   "help SAKAI"})
            QTest::newRow(qPrintable(language + QLatin1String(dialog))) << catalogue << QString::fromLatin1(dialog);
    }
}

// "Token de autent…", "Chave de segur…", "Usuário do LMS" without its colon,
// and the help's heading without "login único (SSO)".
void TestLmsLoginDialogs::textsShowWhole()
{
    QFETCH(QString, catalogue);
    QFETCH(QString, dialog);
    // Installed before the dialog is built, so that its texts are translated as they are set, and
    // declared first so that it outlasts the dialog.
    InstalledCatalogue language(catalogue);
    QVERIFY(language.loaded());
    std::unique_ptr<QDialog> shown;
    if (dialog == QLatin1String("plug-in")) {
        setUpMoodle(QStringLiteral("MOODLE"));
        shown.reset(new LMSLogin(f->settings.get(), nullptr, nullptr));
    } else if (dialog == QLatin1String("single sign-on")) {
        setUpMoodle(QStringLiteral("BB"), QStringLiteral("adm1n"));
        shown.reset(new LMSLogin(f->settings.get(), nullptr, nullptr));
    } else if (dialog == QLatin1String("Canvas")) {
        setUpCanvas({});
        shown.reset(new LmsLoginCanvas(f->settings.get(), nullptr, nullptr));
    } else if (dialog == QLatin1String("Desire2Learn")) {
        QVERIFY(f->writeWizard(QStringLiteral("D2L")));
        shown.reset(new LmsLoginD2L(f->settings.get(), nullptr, nullptr));
    } else {
        // Cuts off the five characters of "help ", so "help SAKAI" asks for the type "SAKAI".
        shown.reset(LmsSignOnHelp::forType(dialog.mid(5), nullptr));
    }
    QVERIFY(shown);
    shown->show();
    // Sizes are settled only when the window is really laid out and exposed; measured earlier,
    // texts could seem cut or whole by mistake.
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    const QList<TextFit::Cut> cuts = TextFit::cutTexts(shown.get());
    QVERIFY2(cuts.isEmpty(), qPrintable(TextFit::describe(cuts)));
}

// Widgets need a QApplication, which this macro creates before the tests run.
QTEST_MAIN(TestLmsLoginDialogs)
#include "tst_lmslogindialogs.moc"
