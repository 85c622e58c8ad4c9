// Pictures of the settings window's Gradebook tab for each kind of LMS, of
// each login dialog, of the course picker and of the sign-on help. With
// TALLYVOX_SCREENSHOT_DIR set (scripts/screenshots.sh, under Xvfb) they go
// there; otherwise into a temporary folder, only to check they can be made.
#include "lmsloginfixture.h"

#include "lmssync/lmslogin.h"
#include "lmssync/lmslogincanvas.h"
#include "lmssync/lmslogind2l.h"
#include "lmssync/lmsregistrationpage.h"
#include "lmssync/lmsselectcourse.h"
#include "lmssync/lmssignonhelp.h"
#include "roster/lmsmanagement.h"
#include "settings/ui/settingswidget.h"

#include <QComboBox>
#include <QImage>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using Credentials = QMap<QString, QString>;

class TestLmsScreenshots : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void gradebookTab_data();
    void gradebookTab();
    void loginDialogs();
    void coursePicker();
    void signOnHelp();

private:
    // A failed check in here returns from this method only: the calling test is marked as failed
    // but goes on to its next picture.
    void save(QWidget *widget, const QString &name);

    // Removed from disk together with this object, so pictures saved here last only as long as the
    // test run.
    QTemporaryDir m_scratch;
    QString m_folder;
};

void TestLmsScreenshots::initTestCase()
{
    const QByteArray target = qgetenv("TALLYVOX_SCREENSHOT_DIR");
    // A variable that is set but empty counts as unset. The value is a path in the system's own
    // encoding, hence fromLocal8Bit.
    m_folder = target.isEmpty() ? m_scratch.path() : QString::fromLocal8Bit(target);
    QVERIFY(QDir().mkpath(m_folder));
}

void TestLmsScreenshots::cleanup()
{
    // The manager is a static pointer, so it would carry over into the next test or data row.
    // Deleting null does nothing, which covers tests that leave it unset, and the reset keeps the
    // next cleanup from deleting it twice.
    delete LMSRegistrationPage::LMSmanager;
    LMSRegistrationPage::LMSmanager = nullptr;
}

void TestLmsScreenshots::save(QWidget *widget, const QString &name)
{
    // Only a top-level window gets exposed, so the wait is on window() even if a child widget is
    // passed.
    QVERIFY(QTest::qWaitForWindowExposed(widget->window()));
    // Lets layout and paint events still in the queue run first, so that the picture shows the
    // settled window.
    QCoreApplication::processEvents();
    const QString path = m_folder + QStringLiteral("/") + name + QStringLiteral(".png");
    QVERIFY2(widget->grab().save(path), qPrintable(path));
    // Read back from disk: this proves that the file holds a picture that can be decoded, not just
    // that save() returned true.
    const QImage image(path);
    QVERIFY(!image.isNull());
    // grab() works in device pixels while size() does not: at a ratio of 2, a widget of 400 x 300
    // must give an image of 800 x 600.
    QCOMPARE(image.size(), widget->size() * widget->devicePixelRatioF());
}

// The name of each row is also the file name of its picture, so it must be unique and hold no
// character a path can't take.
void TestLmsScreenshots::gradebookTab_data()
{
    QTest::addColumn<QString>("type"); // of LMS_Wizard.xml; empty: no file
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("course");
    QTest::newRow("settings-gradebook-roster-source") << "" << "" << "";
    QTest::newRow("settings-gradebook-blackboard") << "BB" << "State University Blackboard" << "4411|BIO 110 Cell Biology";
    QTest::newRow("settings-gradebook-canvas") << "CANVAS" << "State University Canvas" << "7|Chemistry 101";
    QTest::newRow("settings-gradebook-desire2learn") << "D2L" << "State University D2L" << "";
    QTest::newRow("settings-gradebook-moodle") << "MOODLE" << "State University Moodle" << "42|42-Biology";
    QTest::newRow("settings-gradebook-sakai") << "SAKAI" << "State University Sakai" << "PHY-201|Physics 201";
}

void TestLmsScreenshots::gradebookTab()
{
    QFETCH(QString, type);
    QFETCH(QString, description);
    QFETCH(QString, course);
    LmsLoginFixture f;
    if (!type.isEmpty())
        QVERIFY(f.writeWizard(type, {}, false, description));
    else
        f.settings->setLMS(6);
    f.settings->setSelectedCourseMapForLms(course);
    SettingsWidget::Parts parts;
    // The page works on the fixture's settings by plain pointer. The fixture is declared before
    // the window and so is destroyed after it; keep that order.
    parts.gradebookPage = [&f](SettingsWidget *window) -> IGradebookPage * {
        return new LMSRegistrationPage(f.settings.get(), nullptr, window);
    };
    SettingsWidget window(f.settings.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, parts);
    window.displaySettingsWindow(true, 1);
    save(&window, QString::fromLatin1(QTest::currentDataTag()));
    window.hide();
}

// Each dialog is built after the wizard file it is to show has been written, and lives in a block
// of its own, so it is gone before the file is written again for the next one.
void TestLmsScreenshots::loginDialogs()
{
    LmsLoginFixture f;
    QVERIFY(f.writeWizard(QStringLiteral("MOODLE"), {{"UserName", "jane.doe"}, {"Pwd", "secret"}}, true));
    {
        LMSLogin dialog(f.settings.get(), nullptr, nullptr);
        dialog.show();
        save(&dialog, QStringLiteral("lms-login-password"));
    }
    QVERIFY(f.writeWizard(QStringLiteral("BB"), {{"UserName", "jane.doe"}, {"ssoKey", "adm1n"}, {"instSSOKey", "9F2C-77AB"}},
                          true));
    {
        LMSLogin dialog(f.settings.get(), nullptr, nullptr);
        dialog.show();
        save(&dialog, QStringLiteral("lms-login-single-sign-on"));
    }
    QVERIFY(f.writeWizard(QStringLiteral("CANVAS"), {{"UserName", "jane.doe@example.edu"}}));
    {
        LmsLoginCanvas dialog(f.settings.get(), nullptr, nullptr);
        dialog.show();
        save(&dialog, QStringLiteral("lms-login-canvas"));
    }
    // The same dialog class as in the picture before; only the two keys in the file and the last
    // argument differ.
    QVERIFY(f.writeWizard(QStringLiteral("CANVAS"),
                          {{"UserName", "jane.doe@example.edu"}, {"ssoKey", "7~token"}, {"instSSOKey", "K3y-55"}}, true));
    {
        LmsLoginCanvas dialog(f.settings.get(), nullptr, nullptr);
        dialog.show();
        save(&dialog, QStringLiteral("lms-login-canvas-stored-token"));
    }
    QVERIFY(f.writeWizard(QStringLiteral("D2L"), {}, true));
    {
        LmsLoginD2L dialog(f.settings.get(), nullptr, nullptr);
        dialog.show();
        save(&dialog, QStringLiteral("lms-login-desire2learn"));
    }
}

void TestLmsScreenshots::coursePicker()
{
    LmsLoginFixture f;
    LMSSelectCourse picker(f.settings.get(), nullptr,
                           {{"4411", "BIO 110 Cell Biology"}, {"4412", "BIO 210 Genetics"}, {"5120", "CHEM 101 General Chemistry"},
                            {"6001", "PHYS 201 Mechanics"}});
    // Marks the second entry so that the picture shows a selection. The list is found by its
    // object name: if that changes, findChild gives null and this line crashes instead of failing
    // a check.
    picker.findChild<QListWidget *>(QStringLiteral("lstCourse"))->item(1)->setSelected(true);
    picker.show();
    save(&picker, QStringLiteral("lms-select-course"));
}

void TestLmsScreenshots::signOnHelp()
{
    const QList<QPair<QString, QString>> kinds{{QStringLiteral("BB"), QStringLiteral("lms-help-blackboard")},
                                               {QStringLiteral("MOODLE"), QStringLiteral("lms-help-moodle")},
                                               {QStringLiteral("SAKAI"), QStringLiteral("lms-help-sakai")}};
    for (const auto &kind : kinds) {
        // Made without a parent, so the unique_ptr is the sole owner and each help window is gone
        // before the next one opens.
        std::unique_ptr<LmsSignOnHelp> help(LmsSignOnHelp::forType(kind.first, nullptr));
        help->show();
        save(help.get(), kind.second);
    }
}

// Widgets need a QApplication, which this macro creates; the guiless variant would not do.
QTEST_MAIN(TestLmsScreenshots)
#include "tst_lmsscreenshots.moc"
