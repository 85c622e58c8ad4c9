// Pictures of the web voting page in its three states and of its dialogs.
// With TALLYVOX_SCREENSHOT_DIR set (scripts/screenshots.sh, under Xvfb) they
// go there; otherwise into a temporary folder, only to check they can be made.
#include "webbasefixture.h"

#include "support/scriptedprompt.h"

#include "settings/ui/settingswidget.h"
#include "webvoting/ui/allcoursesmobivoxsettings.h"
#include "webvoting/ui/mobivoxpage.h"
#include "webvoting/ui/mobivoxsettings.h"
#include "webvoting/ui/onlypollingwarning.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

// Puts the web voting page and its dialogs on screen over a scripted web base and stores each as a
// PNG. initTestCase settles the target folder first; pageStates and dialogs then build their
// widgets and pass them to save, which does the writing. A picture passes when the file loads
// again with the expected size; what it shows is not compared with a reference.
class TestMobivoxScreenshots : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void pageStates_data();
    void pageStates();
    void dialogs();

private:
    void save(QWidget* widget, const QString& name);

    QTemporaryDir m_scratch;
    QString m_folder;
};

namespace {

const std::string kCourses =
    "<R><InstHdr FirstName=\"Ann\" MiddleName=\"B\" LastName=\"Lee\"/>"
    "<Cd CourseName=\"Bio 110\" UnivName=\"State University\" Zip=\"12345\"/>"
    "<Cd CourseName=\"Chem\" UnivName=\"State University\" Zip=\"12345\"/>"
    "<Cd CourseName=\"Physics 201\" UnivName=\"State University\" Zip=\"12345\"/></R>";

void scriptService(WebBaseFixture& f)
{
    f.api.univs = [](const std::string&) {
        return std::string("<Univs><U UnivName=\"State University\"/><U UnivName=\"State Community College\"/></Univs>");
    };
}

} // namespace

void TestMobivoxScreenshots::initTestCase()
{
    const QByteArray target = qgetenv("TALLYVOX_SCREENSHOT_DIR");
    // QTemporaryDir deletes its folder when the test object goes, so pictures outlast the run only
    // when the variable is set.
    m_folder = target.isEmpty() ? m_scratch.path() : QString::fromLocal8Bit(target);
    QVERIFY(QDir().mkpath(m_folder));
}

void TestMobivoxScreenshots::save(QWidget* widget, const QString& name)
{
    // The wait is on window(), because the widget passed in may be a child without a window of its
    // own. The event round after it lets pending layout and paint work finish before the grab.
    QVERIFY(QTest::qWaitForWindowExposed(widget->window()));
    QCoreApplication::processEvents();
    const QString path = m_folder + QLatin1Char('/') + name + QStringLiteral(".png");
    QVERIFY2(widget->grab().save(path), qPrintable(path));
    const QImage image(path);
    QVERIFY(!image.isNull());
    // grab() works in device pixels: a 720 by 620 widget at ratio 2 gives a 1440 by 1240 image.
    QCOMPARE(image.size(), widget->size() * widget->devicePixelRatioF());
}

void TestMobivoxScreenshots::pageStates_data()
{
    QTest::addColumn<bool>("account");
    QTest::addColumn<bool>("courseOnService");
    // Without an account the page shows what it shows for a course the
    // service does not hold: one picture for both.
    QTest::newRow("settings-mobivox-not-allowed") << true << false;
    QTest::newRow("settings-mobivox-allowed") << true << true;
}

void TestMobivoxScreenshots::pageStates()
{
    QFETCH(bool, account);
    QFETCH(bool, courseOnService);
    WebBaseFixture f(account);
    f.settings->setMobileTab(true);
    f.api.courseList = [courseOnService] {
        // The other list holds Bio 110 but not Chem, the fixture's current course, which is what
        // makes the page show the not-allowed state.
        return courseOnService ? kCourses : std::string("<R><Cd CourseName=\"Bio 110\"/></R>");
    };
    f.manager->loadData();
    SettingsWidget::Parts parts;
    parts.webVotingPage = [&f](SettingsWidget* window) {
        return new MobivoxPage(f.settings.get(), f.manager.get(), window);
    };
    SettingsWidget window(f.settings.get(), nullptr, nullptr, f.manager.get(), nullptr, nullptr, nullptr, parts);
    // The second tab is made current before the grab, since a tab widget paints only its current
    // page.
    window.tabWidget()->setCurrentIndex(1);
    window.show();
    // The row's tag becomes the file name, so tags must be unique and valid in a path.
    save(&window, QString::fromLatin1(QTest::currentDataTag()));
}

void TestMobivoxScreenshots::dialogs()
{
    ScriptedPrompt prompt;
    WebBaseFixture f;
    scriptService(f);
    f.api.courseList = [] { return kCourses; };
    f.manager->loadData();
    QWidget host;
    host.resize(720, 620);
    host.show();
    MobivoxPage page(f.settings.get(), f.manager.get(), nullptr);
    // setParent hides a widget, hence the show() after it. The host is declared earlier, so the
    // page is destroyed first and leaves its parent before the host goes.
    page.setParent(&host);
    page.show();

    MobivoxSettings registration(f.manager.get(), f.settings.get(), f.controller.get(), &page);
    registration.show();
    save(&registration, QStringLiteral("mobivox-registration"));

    AllCoursesMobivoxSettings others(f.settings.get(), f.manager.get(), &registration);
    others.show();
    save(&others, QStringLiteral("mobivox-other-courses"));
    others.hide();
    registration.hide();

    OnlyPollingWarning warning(&page);
    warning.show();
    save(&warning, QStringLiteral("mobivox-close-polling"));
    // No message box may have been asked for while the dialogs were opened.
    QVERIFY(prompt.asked().isEmpty());
}

QTEST_MAIN(TestMobivoxScreenshots)
#include "tst_mobivoxscreenshots.moc"
