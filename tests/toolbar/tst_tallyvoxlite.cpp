/*
 * Drives the main polling toolbar from outside, through its layout codes, its Qt properties and
 * the settings object, and reads the result back from child widgets found by object name. Each
 * test works on its own ToolbarFixture, which holds the settings, the vote timer, the session
 * stack and the toolbar. Most tests go through makeShown(), which leaves a visible toolbar in the
 * Ready layout, and then call setWidgetLayout() as a session would. Sizes, window positions and
 * vote counts may settle only once events have run, so many of them are compared with
 * QTRY_COMPARE, which keeps the event loop turning; QCOMPARE is for what must hold at once.
 */
#include "charts/fakerefreshtimer.h"
#include "support/desktopfont.h"
#include "support/installedcatalogue.h"
#include "support/textfit.h"
#include "toolbar/idesignstyle.h"
#include "toolbar/leftbar.h"
#include "toolbar/pollingvotestatewidget.h"
#include "toolbar/votecontrolwidget.h"
#include "toolbarfixture.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QThread>
#include <QToolButton>
#include <QtTest>

// The polling toolbar as the state machine drives it: what each layout code
// shows, minimising, skins, placement and dragging, and the live vote count.
class TestTallyvoxLite : public QObject
{
    Q_OBJECT
private slots:
    // QtTest finds init() and cleanup() by name and runs them around each test function, and
    // around each row of a data-driven one, so no setting, poll or window position carries over.
    void init();
    void cleanup();

    void isAFramelessToolbarAboveOtherWindows();
    // A slot ending in _data fills the table for the slot of the same name without the suffix. It
    // has to stay a private slot with exactly that name, or the test runs without its rows.
    void layoutCodes_data();
    void layoutCodes();
    void everyLayoutShowsItsTextsWhole_data();
    void everyLayoutShowsItsTextsWhole();
    void statusLineFollowsALanguageChangeBothWays_data();
    void statusLineFollowsALanguageChangeBothWays();
    void stoppedAfterPollingHidesThePollingPanel();
    void minimisedWhileReadyLeavesOnlyTheLeftBar();
    void minimisedWhilePollingKeepsTheVoteControls();
    void minimisedPollingToolbarShowsThePollingBackground();
    void skinFollowsTheSettings();
    void settingsWindowSwitchesTheSkin();
    void displayWinFalseHides();
    void escapeAndCloseRequestsLeaveItShown();
    void storedPosition_data();
    void storedPosition();
    void positionIsKeptBetweenRuns();
    void draggedToolbarStaysWhereDropped();
    void pollPastTheRightEdgeIsPulledBackAndReturns();
    void closingForgetsTheReturnPosition();
    void resetLocationMovesToDefault();
    void voteCountFollowsTheCurrentPoll();
    void voteCountWithoutPollIsZero();
    void burstOfVotesIsFoldedIntoFewRefreshes();
    void votesFromAnotherThreadReachTheCount();

private:
    // The toolbar returned stays with the fixture, so tests must not delete it. Anything the
    // toolbar reads from the settings at start, such as a stored position, has to be set before
    // this call.
    TallyvoxLite *makeShown(bool normalSkin = true);
    // Searches the whole tree below the toolbar and needs a toolbar to have been made first. It
    // gives null for an unknown name, so the names used in the tests must match the object names
    // exactly.
    QWidget *child(const char *name) const { return m_fixture->toolbar->findChild<QWidget *>(QLatin1String(name)); }
    // Gives the label text as displayed, with its leading spaces, so three votes compare equal to
    // "   3" and not to "3".
    QString voteCount() const
    {
        return m_fixture->toolbar->findChild<QLabel *>(QStringLiteral("totalVoteNumberLabel"))->text();
    }
    // Where the toolbar is expected without a usable stored position: 200 pixels in from the left
    // edge of the whole desktop, 100 down. With a second screen to the left, left() is negative:
    // -1920 gives (-1720, 100).
    static QPoint defaultPosition()
    {
        return QPoint(QGuiApplication::primaryScreen()->virtualGeometry().left() + 200, 100);
    }

    std::unique_ptr<ToolbarFixture> m_fixture;
};

void TestTallyvoxLite::init()
{
    // The pointer is empty at this point, because cleanup() ran after the previous test; otherwise
    // the new fixture would be built while the old one still existed.
    m_fixture.reset(new ToolbarFixture);
}

void TestTallyvoxLite::cleanup()
{
    // QtTest calls this after a failed check too, so the toolbar window is gone before the next
    // test starts.
    m_fixture.reset();
}

TallyvoxLite *TestTallyvoxLite::makeShown(bool normalSkin)
{
    // The skin is stored before the toolbar is made, so that the toolbar starts in it rather than
    // switching later.
    m_fixture->settings->setToolBarSize(normalSkin);
    TallyvoxLite *toolbar = m_fixture->makeToolbar();
    m_fixture->voteTimer->start();
    // Takes the position from the settings, which is why the position tests fill those in before
    // calling makeShown().
    toolbar->setDefaultSizeAndPosition();
    // Setting displayWin to true does not show the window by itself, as displayWinFalseHides()
    // checks, so setVisible() has to follow.
    toolbar->setProperty("displayWin", true);
    toolbar->setVisible(true);
    toolbar->setWidgetLayout(TallyvoxLite::Ready);
    return toolbar;
}

void TestTallyvoxLite::isAFramelessToolbarAboveOtherWindows()
{
    // Uses makeToolbar() directly instead of makeShown(), because the checks below are about the
    // state before anything has been shown or laid out.
    TallyvoxLite *toolbar = m_fixture->makeToolbar();
    QCOMPARE(toolbar->objectName(), QStringLiteral("TallyvoxLiteGUI"));
    QCOMPARE(toolbar->windowTitle(), QStringLiteral("Tallyvox"));
    QCOMPARE(toolbar->accessibleName(), QStringLiteral("TallyvoxLite main Toolbar"));
    QVERIFY(!toolbar->windowIcon().isNull());
    const Qt::WindowFlags flags = toolbar->windowFlags();
    QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    // Clicking it leaves the keyboard with the presentation.
    QVERIFY(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    QVERIFY(toolbar->testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(toolbar->testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(!toolbar->isVisible());
    QCOMPARE(toolbar->property("displayWin").toBool(), false);
    QCOMPARE(toolbar->property("polling").toBool(), false);
    QCOMPARE(toolbar->property("minimized").toBool(), false);
    QCOMPARE(toolbar->findChild<QLabel *>(QStringLiteral("statusLabel"))->text(), QStringLiteral("Initializing"));
    QVERIFY(toolbar->getLeftBar());
    // Nothing chose a skin here, so this relies on the normal skin being what a default fixture
    // starts with.
    QCOMPARE(toolbar->styleSheet(), m_fixture->style.getNormalStyle());
}

void TestTallyvoxLite::layoutCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("status");       // status line shown
    QTest::addColumn<QString>("text");      // its text
    QTest::addColumn<bool>("controls");     // start, chart and options buttons shown
    QTest::addColumn<bool>("pollingPanel"); // clock and vote count shown
    QTest::addColumn<bool>("startEnabled");
    QTest::addColumn<bool>("leftBarEnabled");
    QTest::addColumn<bool>("polling");
    QTest::addColumn<int>("width");

    // Layouts without a status line leave the hidden label alone. Each row goes from Ready
    // straight to its code, so the label still holds the text it was built with.
    const QString initial = QStringLiteral("Initializing");
    QTest::newRow("0 ready") << 0 << false << initial << true << false << true << true << false << 214;
    QTest::newRow("1 scanning") << 1 << true << "Scanning frequency ..." << false << false << true << true << false << 214;
    QTest::newRow("2 searching") << 2 << true << "Searching for a base..." << false << false << true << true << false << 214;
    QTest::newRow("3 connecting") << 3 << true << "Base found. Connecting..." << false << false << true << true << false << 214;
    // The one layout with the polling panel. Its width is the sum of the parts: 40 for the left
    // bar, 174 for the controls and 186 for the panel make 400; without the panel 214 remain.
    QTest::newRow("4 polling") << 4 << false << initial << true << true << true << false << true << 400;
    // The left bar is on here because the layout before was Ready. Coming from Polling, Stopped
    // leaves it off until Ready, which stoppedAfterPollingHidesThePollingPanel() checks.
    QTest::newRow("5 stopped") << 5 << false << initial << true << false << false << true << false << 214;
    QTest::newRow("6 roll call") << 6 << true << "Roll call" << false << false << true << false << false << 214;
    QTest::newRow("7 frequency alert") << 7 << false << initial << true << false << false << false << false << 214;
    QTest::newRow("8 closing") << 8 << true << "Closing ..." << false << false << true << true << false << 214;
    // Codes outside 0 to 8 look like Ready, but getWidgetLayout() still returns the number that
    // was passed in, here -1.
    QTest::newRow("-1 acts as ready") << -1 << false << initial << true << false << true << true << false << 214;
    QTest::newRow("9 acts as ready") << 9 << false << initial << true << false << true << true << false << 214;
}

void TestTallyvoxLite::layoutCodes()
{
    QFETCH(int, code);
    QFETCH(bool, status);
    QFETCH(QString, text);
    QFETCH(bool, controls);
    QFETCH(bool, pollingPanel);
    QFETCH(bool, startEnabled);
    QFETCH(bool, leftBarEnabled);
    QFETCH(bool, polling);
    QFETCH(int, width);

    TallyvoxLite *toolbar = makeShown();
    // makeShown() has already applied Ready, so each row tests the step from Ready to its code.
    toolbar->setWidgetLayout(code);

    QCOMPARE(toolbar->getWidgetLayout(), code);
    // isVisible() is true only when all the parents are visible too, so these checks need the
    // toolbar itself on screen.
    QCOMPARE(child("StatusWidget")->isVisible(), status);
    QCOMPARE(toolbar->findChild<QLabel *>(QStringLiteral("statusLabel"))->text(), text);
    QCOMPARE(child("voteTriggerButton")->isVisible(), controls);
    QCOMPARE(child("showBarchartToolButton")->isVisible(), controls);
    QCOMPARE(child("PollingVoteStateWidget")->isVisible(), pollingPanel);
    QCOMPARE(child("totalVoteNumberLabel")->isVisible(), pollingPanel);
    // A hidden button can still be enabled: in the scanning row the start button is not shown, yet
    // it counts as enabled.
    QCOMPARE(child("voteTriggerButton")->isEnabled(), startEnabled);
    QCOMPARE(child("closeToolButton")->isEnabled(), leftBarEnabled);
    QCOMPARE(child("minimizeToolButton")->isEnabled(), leftBarEnabled);
    // The test never sets this property, so setWidgetLayout() has to switch it on for code 4 by
    // itself.
    QCOMPARE(toolbar->property("polling").toBool(), polling);
    QVERIFY(child("LeftBar")->isVisible());
    QTRY_COMPARE(toolbar->width(), width);
}

// Both skins are needed in both languages, since a text that fits the normal status line, 174
// pixels wide, may be cut in the small one, 130 wide.
void TestTallyvoxLite::everyLayoutShowsItsTextsWhole_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<bool>("normalSkin");
    for (bool normal : {true, false}) {
        const char *skin = normal ? "normal" : "small";
        QTest::addRow("English, %s", skin) << QString() << normal;
        QTest::addRow("Portuguese, %s", skin) << "TallyvoxLite_pt_BR" << normal;
    }
}

// The skins' panels have fixed sizes: each status line, in each language,
// fits the one it is shown in.
void TestTallyvoxLite::everyLayoutShowsItsTextsWhole()
{
    QFETCH(QString, catalogue);
    QFETCH(bool, normalSkin);
    // Font and catalogue are set up before the toolbar is made, so that its texts are created and
    // measured with them. Both end with this function, while the toolbar lives on until cleanup().
    DesktopFont font;
    InstalledCatalogue language(catalogue);
    QVERIFY(language.loaded());
    TallyvoxLite *toolbar = makeShown(normalSkin);
    QVERIFY(QTest::qWaitForWindowExposed(toolbar));
    // Collects the cut texts of all layouts before failing, so one run reports every layout that
    // needs attention rather than the first.
    QStringList cut;
    // Counts on the layout codes running without a gap from Ready, 0, to Closing, 8.
    for (int code = TallyvoxLite::Ready; code <= TallyvoxLite::Closing; ++code) {
        toolbar->setProperty("polling", code == TallyvoxLite::Polling);
        toolbar->setWidgetLayout(code);
        // Changing texts and panels posts layout requests. Delivering them now, for all objects,
        // means the labels have their final sizes when they are measured.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QList<TextFit::Cut> cuts = TextFit::cutTexts(toolbar);
        if (!cuts.isEmpty())
            cut << QStringLiteral("layout %1:\n").arg(code) + TextFit::describe(cuts);
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

void TestTallyvoxLite::statusLineFollowsALanguageChangeBothWays_data()
{
    // Lists the five layouts that show a status line. The codes are cast to int because the column
    // is declared as int and QtTest does not accept a value of another type there.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("portuguese");
    QTest::newRow("scanning") << int(TallyvoxLite::Scanning) << "Scanning frequency ..."
                              << QString::fromUtf8("Procurando frequência ...");
    QTest::newRow("searching") << int(TallyvoxLite::Searching) << "Searching for a base..."
                               << "Procurando uma base...";
    QTest::newRow("connecting") << int(TallyvoxLite::Connecting) << "Base found. Connecting..."
                                << QString::fromUtf8("Conectando à base...");
    QTest::newRow("roll call") << int(TallyvoxLite::RollCall) << "Roll call" << "Chamada";
    QTest::newRow("closing") << int(TallyvoxLite::Closing) << "Closing ..." << "Fechando ...";
}

// A teacher waiting for the base changes the language in the settings: the
// status line shown reads the new language, and the old one again after.
void TestTallyvoxLite::statusLineFollowsALanguageChangeBothWays()
{
    QFETCH(int, code);
    QFETCH(QString, english);
    QFETCH(QString, portuguese);
    TallyvoxLite *toolbar = makeShown();
    toolbar->setWidgetLayout(code);
    auto *status = toolbar->findChild<QLabel *>(QStringLiteral("statusLabel"));
    QCOMPARE(status->text(), english);

    InstalledCatalogue language(QStringLiteral("TallyvoxLite_pt_BR"));
    QVERIFY(language.loaded());
    // Qt posts the language change to the windows rather than delivering it at once. Without this
    // the label would still hold the English text at the next line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(status->text(), portuguese);
    // Retranslating must not count as a change of layout.
    QCOMPARE(toolbar->getWidgetLayout(), code);

    language.remove();
    // Removing the catalogue causes a second language change, which has to be delivered in the
    // same way.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(status->text(), english);
}

void TestTallyvoxLite::stoppedAfterPollingHidesThePollingPanel()
{
    TallyvoxLite *toolbar = makeShown();
    toolbar->setWidgetLayout(TallyvoxLite::Polling);
    auto *start = static_cast<QToolButton *>(child("voteTriggerButton"));
    // The start button stays pressed in for as long as the poll runs, while the options button is
    // off.
    QVERIFY(start->isChecked());
    QVERIFY(!child("optionToolButton")->isEnabled());
    QTRY_COMPARE(toolbar->width(), 400);

    // Stopped is a state between two others: the panel is gone and the width is back to 214, but
    // neither the start button nor the left bar can be used until Ready arrives.
    toolbar->setWidgetLayout(TallyvoxLite::Stopped);
    QVERIFY(!child("PollingVoteStateWidget")->isVisible());
    QVERIFY(start->isVisible());
    QVERIFY(!start->isEnabled());
    QVERIFY(!child("closeToolButton")->isEnabled());
    QTRY_COMPARE(toolbar->width(), 214);

    // Ready undoes everything Polling and Stopped switched off, including the pressed state of the
    // start button.
    toolbar->setWidgetLayout(TallyvoxLite::Ready);
    QVERIFY(start->isEnabled());
    QVERIFY(!start->isChecked());
    QVERIFY(child("closeToolButton")->isEnabled());
    QVERIFY(child("optionToolButton")->isEnabled());
}

void TestTallyvoxLite::minimisedWhileReadyLeavesOnlyTheLeftBar()
{
    TallyvoxLite *toolbar = makeShown();
    // After a whole session's worth of layouts.
    for (int code : {2, 3, 0, 4, 5, 0, 6, 0})
        toolbar->setWidgetLayout(code);
    // The list above ends in 0, so the toolbar is minimised from Ready. A panel left open by an
    // earlier layout would show up as a width above the left bar's 40.
    toolbar->setProperty("minimized", true);
    QVERIFY(child("LeftBar")->isVisible());
    QVERIFY(!child("VoteControlWidget")->isVisible());
    QVERIFY(!child("StatusWidget")->isVisible());
    // The button has to follow the property even when no one clicked it.
    QVERIFY(static_cast<QToolButton *>(child("minimizeToolButton"))->isChecked());
    QTRY_COMPARE(toolbar->width(), 40);

    // The controls return beside the left bar: 40 + 174 = 214.
    toolbar->setProperty("minimized", false);
    QVERIFY(child("VoteControlWidget")->isVisible());
    QTRY_COMPARE(toolbar->width(), 214);
}

void TestTallyvoxLite::minimisedWhilePollingKeepsTheVoteControls()
{
    TallyvoxLite *toolbar = makeShown();
    toolbar->setWidgetLayout(TallyvoxLite::Polling);
    // While a poll runs the property is accepted but folds nothing away, so the width stays at
    // 400.
    toolbar->setProperty("minimized", true);
    QVERIFY(child("VoteControlWidget")->isVisible());
    QVERIFY(child("PollingVoteStateWidget")->isVisible());
    QTRY_COMPARE(toolbar->width(), 400);

    // A poll that starts while minimised shows them too.
    toolbar->setWidgetLayout(TallyvoxLite::Ready);
    // The minimised state was remembered through the poll: as soon as Ready returns, the toolbar
    // shrinks to 40 without the property being set again.
    QTRY_COMPARE(toolbar->width(), 40);
    toolbar->setWidgetLayout(TallyvoxLite::Polling);
    QVERIFY(child("VoteControlWidget")->isVisible());
    QTRY_COMPARE(toolbar->width(), 400);
}

void TestTallyvoxLite::minimisedPollingToolbarShowsThePollingBackground()
{
    TallyvoxLite *toolbar = makeShown();
    toolbar->setProperty("minimized", true);
    toolbar->setWidgetLayout(TallyvoxLite::Polling);
    toolbar->setProperty("polling", true);
    // Waits for the full width before taking the picture, so that the middle column sampled below
    // lies in the polling layout and not in a toolbar still growing.
    QTRY_COMPARE(toolbar->width(), 400);
    // The polling background has a green band along its top edge.
    const QImage image = toolbar->grab().toImage();
    // The row is given in terms of the 48 pixel design height, so it also holds for a scaled
    // picture: height 48 samples row 2, height 96 samples row 4. Green must exceed red by more
    // than 60.
    const QColor band = image.pixelColor(image.width() / 2, 2 * image.height() / 48);
    QVERIFY2(band.green() > band.red() + 60, qPrintable(band.name()));

    toolbar->setWidgetLayout(TallyvoxLite::Ready);
    toolbar->setProperty("minimized", false);
    QTRY_COMPARE(toolbar->width(), 214);
    const QImage ready = toolbar->grab().toImage();
    const QColor plain = ready.pixelColor(ready.width() / 2, 2 * ready.height() / 48);
    // Without the band the same spot is close to grey, so red and green differ by less than 30.
    QVERIFY2(qAbs(plain.green() - plain.red()) < 30, qPrintable(plain.name()));
}

void TestTallyvoxLite::skinFollowsTheSettings()
{
    TallyvoxLite *toolbar = makeShown(false);
    QCOMPARE(toolbar->styleSheet(), m_fixture->style.getSmallStyle());
    // The small skin's parts add up in the same way: 30 + 130 = 160 when ready, and 140 more for
    // the polling panel make 300.
    QTRY_COMPARE(toolbar->size(), QSize(160, 36));
    toolbar->setWidgetLayout(TallyvoxLite::Polling);
    QTRY_COMPARE(toolbar->size(), QSize(300, 36));

    // The new size is stored first and announced second. The toolbar has to change skin in place
    // and keep its Polling layout, so it ends at 400 and not at 214.
    m_fixture->settings->setToolBarSize(true);
    m_fixture->settings->settingsUpdated(false);
    QCOMPARE(toolbar->styleSheet(), m_fixture->style.getNormalStyle());
    QTRY_COMPARE(toolbar->size(), QSize(400, 48));
    QCOMPARE(child("LeftBar")->size(), QSize(40, 48));
}

void TestTallyvoxLite::settingsWindowSwitchesTheSkin()
{
    TallyvoxLite *toolbar = makeShown();
    // The settings window knows the toolbar only as a neighbouring widget.
    auto *styleSwitch = dynamic_cast<IToolbarStyleSwitch *>(static_cast<QWidget *>(toolbar));
    // The cast crosses from the QWidget side to the interface. It gives null unless the toolbar
    // publicly inherits IToolbarStyleSwitch, and then the settings window could not switch the
    // skin.
    QVERIFY(styleSwitch);
    styleSwitch->switchSmallStyle();
    QCOMPARE(toolbar->styleSheet(), m_fixture->style.getSmallStyle());
    QTRY_COMPARE(toolbar->size(), QSize(160, 36));
    styleSwitch->switchNormalStyle();
    QTRY_COMPARE(toolbar->size(), QSize(214, 48));
}

void TestTallyvoxLite::displayWinFalseHides()
{
    TallyvoxLite *toolbar = makeShown();
    QVERIFY(toolbar->isVisible());
    toolbar->setProperty("displayWin", false);
    QVERIFY(!toolbar->isVisible());
    // The property works one way: false hides the window, while true is merely recorded and leaves
    // the showing to a later call.
    toolbar->setProperty("displayWin", true);
    QVERIFY(!toolbar->isVisible());
    QCOMPARE(toolbar->property("displayWin").toBool(), true);
}

void TestTallyvoxLite::escapeAndCloseRequestsLeaveItShown()
{
    TallyvoxLite *toolbar = makeShown();
    QTest::keyClick(toolbar, Qt::Key_Escape);
    QVERIFY(toolbar->isVisible());
    // close() returns false when the widget refuses the close event. Neither that nor Escape may
    // change displayWin, or the property would disagree with the screen.
    QVERIFY(!toolbar->close());
    QVERIFY(toolbar->isVisible());
    QCOMPARE(toolbar->property("displayWin").toBool(), true);
}

void TestTallyvoxLite::storedPosition_data()
{
    QTest::addColumn<QPoint>("stored");
    QTest::addColumn<QPoint>("shown"); // null: the default position
    // The first two rows need a screen that contains their points, and the two off-screen rows
    // need a desktop that does not reach theirs.
    QTest::newRow("stored") << QPoint(300, 250) << QPoint(300, 250);
    // A single zero is an ordinary coordinate at the screen edge; (0, 0) as a pair is what counts
    // as nothing stored.
    QTest::newRow("only left stored") << QPoint(300, 0) << QPoint(300, 0);
    QTest::newRow("(0, 0) means none") << QPoint(0, 0) << QPoint();
    QTest::newRow("off every screen") << QPoint(5000, 4000) << QPoint();
    QTest::newRow("left of every screen") << QPoint(-3000, 200) << QPoint();
}

void TestTallyvoxLite::storedPosition()
{
    QFETCH(QPoint, stored);
    QFETCH(QPoint, shown);
    m_fixture->settings->setToolBarLeft(stored.x());
    m_fixture->settings->setToolBarTop(stored.y());
    TallyvoxLite *toolbar = makeShown();
    // isNull() is true when x and y are both 0, which is what QPoint() in the table holds.
    const QPoint expected = shown.isNull() ? defaultPosition() : shown;
    QCOMPARE(toolbar->pos(), expected);
    // The return position is the place really used. For a stored (5000, 4000) it is the default
    // position, so the toolbar is not sent off screen after a poll.
    QCOMPARE(toolbar->getReturnPosition(), expected);
}

void TestTallyvoxLite::positionIsKeptBetweenRuns()
{
    TallyvoxLite *toolbar = makeShown();
    toolbar->move(345, 210);
    // The window system may carry out the move later, and windowClosing() should see the final
    // place.
    QTRY_COMPARE(toolbar->frameGeometry().topLeft(), QPoint(345, 210));
    // Copies the position into the settings object; savePersistence() below then writes that
    // object to the course folder.
    toolbar->windowClosing();
    QCOMPARE(m_fixture->settings->getToolBarLeft(), 345);
    QCOMPARE(m_fixture->settings->getToolBarTop(), 210);
    QVERIFY(m_fixture->settings->savePersistence(m_fixture->coursePath()));

    // The next run: new objects reading the course's settings file.
    m_fixture->toolbar.reset();
    // The toolbar and the stack go before the settings are replaced, because the stack was given a
    // plain pointer to the old settings object.
    m_fixture->stack.reset();
    m_fixture->settings.reset(new TallyvoxSettings);
    // Fresh settings know nothing of the earlier run, so the position checked at the end can come
    // from the course's file alone.
    m_fixture->settings->setCurrentCoursePath(m_fixture->coursePath());
    m_fixture->stack.reset(new VoteSessionStack(&m_fixture->voteEvents, m_fixture->settings.get(), nullptr, nullptr));
    TallyvoxLite *next = m_fixture->makeToolbar();
    next->setDefaultSizeAndPosition();
    QCOMPARE(next->pos(), QPoint(345, 210));
}

void TestTallyvoxLite::draggedToolbarStaysWhereDropped()
{
    m_fixture->settings->setToolBarLeft(300);
    m_fixture->settings->setToolBarTop(250);
    TallyvoxLite *toolbar = makeShown();
    // Dragged during a poll on purpose: the drop has to replace the return position (300, 250), or
    // Ready would move the toolbar back there.
    toolbar->setWidgetLayout(TallyvoxLite::Polling);

    // The grip is the point inside the window where the mouse holds it. The window goes to the
    // mouse position minus the grip: (370, 190) - (10, 10) = (360, 180).
    const QPoint grip(10, 10);
    QMouseEvent press(QEvent::MouseButtonPress, grip, toolbar->pos() + grip, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(toolbar, &press);
    // For a move event the first button argument is NoButton; the button being held is in the
    // second one, and that is what marks this as a drag.
    QMouseEvent drag(QEvent::MouseMove, grip, QPoint(360, 180) + grip, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(toolbar, &drag);
    QMouseEvent release(QEvent::MouseButtonRelease, grip, QPoint(360, 180) + grip, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(toolbar, &release);
    QCOMPARE(toolbar->pos(), QPoint(360, 180));

    toolbar->setWidgetLayout(TallyvoxLite::Stopped);
    toolbar->setWidgetLayout(TallyvoxLite::Ready);
    QCOMPARE(toolbar->pos(), QPoint(360, 180));

    // Moving without a button held does not drag.
    QMouseEvent hover(QEvent::MouseMove, grip, QPoint(10, 10), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // Taken as a drag, this would put the window at (10, 10) - (10, 10) = (0, 0), so a wrong move
    // could not go unnoticed.
    QApplication::sendEvent(toolbar, &hover);
    QCOMPARE(toolbar->pos(), QPoint(360, 180));
}

void TestTallyvoxLite::pollPastTheRightEdgeIsPulledBackAndReturns()
{
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    // On a desktop 1920 wide right() is 1919, so x is 1619. Ready, 214 wide, ends at 1832;
    // Polling, 400 wide, would end at 2018.
    const QPoint start(desktop.right() - 300, 120); // fits while ready, not while polling
    m_fixture->settings->setToolBarLeft(start.x());
    m_fixture->settings->setToolBarTop(start.y());
    TallyvoxLite *toolbar = makeShown();
    QCOMPARE(toolbar->pos(), start);

    toolbar->setWidgetLayout(TallyvoxLite::Polling);
    // The right edge is pulled back to one pixel inside the last column. In the same example it
    // lands on 1918, which puts x at 1519.
    QTRY_COMPARE(toolbar->frameGeometry().right(), desktop.right() - 1);
    QCOMPARE(toolbar->pos().y(), start.y());

    toolbar->setWidgetLayout(TallyvoxLite::Stopped);
    toolbar->setWidgetLayout(TallyvoxLite::Ready);
    // Being pulled back is not a move by the user, so it must leave the return position as it was.
    QTRY_COMPARE(toolbar->pos(), start);
}

void TestTallyvoxLite::closingForgetsTheReturnPosition()
{
    TallyvoxLite *toolbar = makeShown();
    toolbar->setWidgetLayout(TallyvoxLite::Closing);
    // (0, 0) stands for no position here as well. It makes the next setDefaultSizeAndPosition()
    // read the settings again instead of keeping the old place.
    QCOMPARE(toolbar->getReturnPosition(), QPoint(0, 0));
    m_fixture->settings->setToolBarLeft(280);
    m_fixture->settings->setToolBarTop(140);
    toolbar->setDefaultSizeAndPosition();
    QCOMPARE(toolbar->getReturnPosition(), QPoint(280, 140));
}

void TestTallyvoxLite::resetLocationMovesToDefault()
{
    m_fixture->settings->setToolBarLeft(300);
    m_fixture->settings->setToolBarTop(250);
    TallyvoxLite *toolbar = makeShown();
    m_fixture->settings->emitSignalToMoveToolBar();
    QCOMPARE(toolbar->pos(), defaultPosition());
    // The reset moves the window at once but leaves the return position where it was.
    QCOMPARE(toolbar->getReturnPosition(), QPoint(300, 250));
}

void TestTallyvoxLite::voteCountFollowsTheCurrentPoll()
{
    TallyvoxLite *toolbar = makeShown();
    // The poll has to be current before the Polling layout is applied, because the count shown is
    // that of the current poll.
    VoteSession *poll = m_fixture->startPoll();
    toolbar->setWidgetLayout(TallyvoxLite::Polling);
    QCOMPARE(voteCount(), QStringLiteral("   0"));
    ToolbarFixture::vote(poll, 1, QStringLiteral("A"));
    ToolbarFixture::vote(poll, 2, QStringLiteral("B"));
    ToolbarFixture::vote(poll, 2, QStringLiteral("C")); // a changed vote counts once
    ToolbarFixture::vote(poll, 3, QStringLiteral("C"));
    // Four votes were sent by three remotes, and remote 2 voted twice, so the count is 3.
    QTRY_COMPARE(voteCount(), QStringLiteral("   3"));

    // The next poll starts from zero.
    toolbar->setWidgetLayout(TallyvoxLite::Stopped);
    // Starting another poll makes it the current one, so the three votes of the first must no
    // longer appear.
    m_fixture->startPoll();
    toolbar->setWidgetLayout(TallyvoxLite::Ready);
    toolbar->setWidgetLayout(TallyvoxLite::Polling);
    QCOMPARE(voteCount(), QStringLiteral("   0"));
}

void TestTallyvoxLite::voteCountWithoutPollIsZero()
{
    TallyvoxLite *toolbar = makeShown();
    // Puts a wrong number in the label first, so that the zero below can come only from the
    // refresh and not from the starting text.
    toolbar->findChild<PollingVoteStateWidget *>()->setTotalVoteNumberLabel(55);
    toolbar->newVoteReceived();
    QCOMPARE(voteCount(), QStringLiteral("   0"));
}

void TestTallyvoxLite::burstOfVotesIsFoldedIntoFewRefreshes()
{
    // Stands in for the refresh timer so that the test decides when an interval ends, with no real
    // waiting.
    FakeRefreshTimer timer;
    TallyvoxLite *toolbar = makeShown();
    toolbar->setVoteCountRefreshTimer(&timer);
    VoteSession *poll = m_fixture->startPoll();
    toolbar->setWidgetLayout(TallyvoxLite::Polling);

    ToolbarFixture::vote(poll, 1, QStringLiteral("A"));
    QTRY_COMPARE(voteCount(), QStringLiteral("   1")); // the first vote shows as soon as it is announced
    for (int remote = 2; remote <= 500; ++remote)
        ToolbarFixture::vote(poll, remote, QStringLiteral("B"));
    toolbar->newVoteReceived(); // the burst's one folded announcement
    QCOMPARE(voteCount(), QStringLiteral("   1")); // the burst waits for the interval's end
    QCOMPARE(timer.lastInterval, 100);
    // The interval ends with votes outstanding, so the count is brought up to date and a second
    // interval begins. That makes two starts, one for the first vote and one here.
    timer.fire();
    QCOMPARE(voteCount(), QStringLiteral(" 500"));
    QCOMPARE(timer.starts, 2);
    timer.fire(); // a quiet interval: nothing more to show
    QCOMPARE(timer.starts, 2);
    // The toolbar outlives this function's local timer, so it has to let go of it before
    // returning.
    toolbar->setVoteCountRefreshTimer(nullptr);
}

void TestTallyvoxLite::votesFromAnotherThreadReachTheCount()
{
    TallyvoxLite *toolbar = makeShown();
    VoteSession *poll = m_fixture->startPoll();
    toolbar->setWidgetLayout(TallyvoxLite::Polling);
    // The lambda holds a plain pointer to the poll, so the poll must stay alive until the thread
    // has ended; the wait below sees to that.
    QThread *reader = QThread::create([poll]() {
        for (int remote = 1; remote <= 1000; ++remote)
            ToolbarFixture::vote(poll, remote, QStringLiteral("D"));
    });
    reader->start();
    // This blocks the main thread's event loop while the votes come in. Announcements queued for
    // the main thread are handled in the QTRY_COMPARE that follows.
    QVERIFY(reader->wait(30000));
    // QThread::create() hands the thread object to the caller, and it may be deleted only after
    // the thread has finished.
    delete reader;
    QTRY_COMPARE(voteCount(), QStringLiteral("1000"));
}

// The test class is declared in a .cpp file, so the code moc generates for it has to be included
// at the end of that same file.
QTEST_MAIN(TestTallyvoxLite)
#include "tst_tallyvoxlite.moc"
