/*
 * Drives the roll-call window's card grid without a base or class session, and checks the
 * countdown and group arithmetic separately. A new model and window are made for every test run.
 * fill() loads numbered students through the grid's own functions, and page() or pageTexts reads
 * back what the cells show. Turning a page also updates the window's group counter, so the tests
 * compare both. The last test switches the interface language and back while the window exists.
 */
#include "registration/rollcallcountdown.h"
#include "registration/ui/rollcallgui.h"
#include "registration/rollcallmodel.h"
#include "support/installedcatalogue.h"

#include <QLabel>
#include <QPushButton>
#include <QQuickItem>
#include <QtTest>

// The card grid inside the roll-call window: pages, the group counter and
// the cards' marks, driven through the functions the window calls.
class TestRollCallGrid : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pages_data();
    void pages();
    void boardWithoutACell();
    void registrationGreysTheCardAndRemovalBringsTheCodeBack();
    void registeredStudentsDropOutWhenAsked();
    void countdown_data();
    void countdown();
    void groupText_data();
    void groupText();
    void windowFollowsALanguageChangeBothWays_data();
    void windowFollowsALanguageChangeBothWays();

private:
    QVariant call(const char *function, const QVariantList &arguments = QVariantList());
    // The default sizes belong together with expectedPage(): 600 / 120 gives its 5 rows, and a
    // width of 1260 gives its 6 columns. Changing one of them means changing the expected layout
    // too.
    void fill(int students, int width = 1260, int height = 600, int cardHeight = 120);
    QStringList page();

    RollCallModel *m_model = nullptr;
    RollCallGUI *m_window = nullptr;
};

void TestRollCallGrid::init()
{
    // Qt Test runs init() and cleanup() around each data row as well, so no cards or registrations
    // leak from one row into the next.
    m_model = new RollCallModel(nullptr);
    m_window = new RollCallGUI(nullptr, nullptr, m_model, nullptr, nullptr);
    QVERIFY(m_window->grid());
}

void TestRollCallGrid::cleanup()
{
    // The window was given a pointer to the model, so it goes first.
    delete m_window;
    delete m_model;
}

QVariant TestRollCallGrid::call(const char *function, const QVariantList &arguments)
{
    // The grid's functions take and return QVariant, and the argument macros must name that exact
    // type for the call to be found. At most two arguments are passed on, so a longer list needs
    // another branch.
    QVariant result;
    QQuickItem *grid = m_window->grid();
    if (arguments.isEmpty())
        QMetaObject::invokeMethod(grid, function, Q_RETURN_ARG(QVariant, result));
    else if (arguments.size() == 1)
        QMetaObject::invokeMethod(grid, function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, arguments.at(0)));
    else
        QMetaObject::invokeMethod(grid, function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, arguments.at(0)),
                                  Q_ARG(QVariant, arguments.at(1)));
    return result;
}

// Students "S00", "S01", ... with the codes "C00", "C01", ...
void TestRollCallGrid::fill(int students, int width, int height, int cardHeight)
{
    // The card height and board size are set before any student is loaded, and showData() comes
    // last to put the first page on the board.
    call("setCardDimension", {cardHeight});
    call("prepareGrid", {width, height});
    for (int i = 0; i < students; ++i) {
        QVariantMap student;
        student.insert(QStringLiteral("name"), QStringLiteral("First"));
        student.insert(QStringLiteral("surname"), QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0')));
        student.insert(QStringLiteral("id"), QStringLiteral("id%1").arg(i));
        student.insert(QStringLiteral("code"), QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')));
        call("loadData", {student});
    }
    call("showData");
}

// The page's codes in cell order, "-" for a free cell.
QStringList TestRollCallGrid::page()
{
    // Free cells are kept as "-", so the list's length is the number of cells. A board with no
    // cells gives an empty list instead.
    QStringList codes;
    for (const QVariant &code : call("pageCodes").toList())
        codes << (code.toString().isEmpty() ? QStringLiteral("-") : code.toString());
    return codes;
}

namespace {

// A board of 6 columns and 5 rows is filled column by column: cell
// column + row * 6 holds the student placed column * 5 + row.
QStringList expectedPage(const QList<int> &placed)
{
    QStringList cells;
    // Cells are numbered along the rows while students go down the columns. Cell 1 is column 1,
    // row 0 and holds slot 5. Cell 6 is column 0, row 1 and holds slot 1. Slots beyond the last
    // placed student are free.
    for (int cell = 0; cell < 30; ++cell) {
        const int column = cell % 6;
        const int row = cell / 6;
        const int slot = column * 5 + row;
        cells << (slot < placed.size() ? QStringLiteral("C%1").arg(placed.at(slot), 2, 10, QLatin1Char('0'))
                                       : QStringLiteral("-"));
    }
    return cells;
}

QList<int> range(int from, int to)
{
    QList<int> out;
    for (int i = from; i < to; ++i)
        out << i;
    return out;
}

} // namespace

void TestRollCallGrid::pages_data()
{
    QTest::addColumn<int>("students");
    QTest::addColumn<QList<QList<int>>>("pages"); // students placed on each page, in order
    QTest::addColumn<QStringList>("groups");
    // The second entry is the board after changePage(). Up to 30 students fill a single group, so
    // turning the page shows the same cards again, and even an empty class reads "1/1".
    QTest::newRow("none") << 0 << QList<QList<int>>{{}, {}} << QStringList{"1/1", "1/1"};
    QTest::newRow("one") << 1 << QList<QList<int>>{{0}, {0}} << QStringList{"1/1", "1/1"};
    QTest::newRow("29") << 29 << QList<QList<int>>{range(0, 29), range(0, 29)} << QStringList{"1/1", "1/1"};
    QTest::newRow("30") << 30 << QList<QList<int>>{range(0, 30), range(0, 30)} << QStringList{"1/1", "1/1"};
    // The 31st student alone, then everybody again from the top.
    QTest::newRow("31") << 31 << QList<QList<int>>{range(0, 30), {30}, range(0, 30)}
                        << QStringList{"1/2", "2/2", "1/2"};
}

void TestRollCallGrid::pages()
{
    QFETCH(int, students);
    QFETCH(QList<QList<int>>, pages);
    QFETCH(QStringList, groups);
    fill(students);
    for (int p = 0; p < pages.size(); ++p) {
        // fill() already shows the first page, so only the later ones need a turn.
        if (p > 0)
            call("changePage");
        QCOMPARE(page(), expectedPage(pages.at(p)));
        QCOMPARE(m_window->groupText(), groups.at(p));
    }
}

void TestRollCallGrid::boardWithoutACell()
{
    // Narrower than one card: no cell, no division by zero, no card.
    fill(5, 100, 600);
    QCOMPARE(page(), QStringList());
    QCOMPARE(m_window->groupText(), QStringLiteral("0/0"));
    call("changePage");
    QCOMPARE(page(), QStringList());
    // The window is also handed a zero directly, without the grid, and must still show "0/0".
    m_window->getPageInfo(3, 5, 0);
    QCOMPARE(m_window->groupText(), QStringLiteral("0/0"));
}

void TestRollCallGrid::registrationGreysTheCardAndRemovalBringsTheCodeBack()
{
    fill(3);
    call("registerRemote", {QStringLiteral("C01"), QStringLiteral("0A0B0C0D")});
    QStringList texts;
    for (const QVariant &t : call("pageTexts").toList())
        texts << t.toString();
    // The first column holds the three students: cells 0, 6 and 12.
    QCOMPARE(texts.at(0), QStringLiteral("C00"));
    QCOMPARE(texts.at(6), QStringLiteral("ID:0A0B0C0D"));
    QCOMPARE(texts.at(12), QStringLiteral("C02"));
    // The remote moves to another student: the first card shows its code again.
    call("registerRemote", {QStringLiteral("C00"), QStringLiteral("0A0B0C0D")});
    texts.clear();
    for (const QVariant &t : call("pageTexts").toList())
        texts << t.toString();
    QVERIFY(texts.contains(QStringLiteral("ID:0A0B0C0D")));
    QVERIFY(texts.contains(QStringLiteral("C01")));
    QCOMPARE(texts.count(QStringLiteral("ID:0A0B0C0D")), 1);
    // Removal is by remote ID and not by the student's code, unlike the lookup when registering.
    call("unRegisterRemote", {QStringLiteral("0A0B0C0D")});
    texts.clear();
    for (const QVariant &t : call("pageTexts").toList())
        texts << t.toString();
    QVERIFY(!texts.contains(QStringLiteral("ID:0A0B0C0D")));
}

void TestRollCallGrid::registeredStudentsDropOutWhenAsked()
{
    call("setDisplayAllStudents", {false});
    fill(3);
    call("registerRemote", {QStringLiteral("C01"), QStringLiteral("0A0B0C0D")});
    // The page is turned before looking, so that the board is laid out again without the
    // registered student.
    call("changePage");
    // The filter removes the "-" of free cells, leaving just the codes. With two students left the
    // counter must still give one group.
    QCOMPARE(page().filter(QStringLiteral("C")), QStringList({"C00", "C02"}));
    QCOMPARE(m_window->groupText(), QStringLiteral("1/1"));
}

void TestRollCallGrid::countdown_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<unsigned>("registered");
    QTest::addColumn<unsigned>("students");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("leftAfter");
    // The steps are stored as int so that the column and QCOMPARE need no registration of the enum
    // type.
    QTest::newRow("counts down") << 5 << 0u << 3u << int(RollCallCountdown::Step::None) << 4;
    // With time up and 2 of 3 registered, the page turns and the countdown starts again from its
    // full 30 seconds.
    QTest::newRow("next page") << 0 << 2u << 3u << int(RollCallCountdown::Step::NextPage) << 30;
    QTest::newRow("everybody registered") << 0 << 3u << 3u << int(RollCallCountdown::Step::Finish) << 0;
    // Taking off 20 seconds can push the time below zero. That must count as time up, and the
    // remaining time must read 0 and not a negative number.
    QTest::newRow("below zero after -20") << -15 << 3u << 3u << int(RollCallCountdown::Step::Finish) << 0;
}

void TestRollCallGrid::countdown()
{
    QFETCH(int, left);
    QFETCH(unsigned, registered);
    QFETCH(unsigned, students);
    QFETCH(int, step);
    QFETCH(int, leftAfter);
    RollCallCountdown countdown(30);
    // The countdown starts at 30, so the difference is added to reach the row's value: -25 for 5
    // seconds left, -45 for -15.
    countdown.add(left - 30);
    QCOMPARE(int(countdown.tick(registered, students)), step);
    QCOMPARE(countdown.secondsLeft(), leftAfter);
}

void TestRollCallGrid::groupText_data()
{
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("board");
    QTest::addColumn<QString>("text");
    QTest::newRow("first of one group") << 0 << 12 << 30 << "1/1";
    // The number of groups rounds up: 30 students on 30 cells are one group, while 31 need two.
    // The current group follows from the first figure, where 30 / 30 + 1 gives group 2.
    QTest::newRow("exactly one board") << 0 << 30 << 30 << "1/1";
    QTest::newRow("second of two") << 30 << 31 << 30 << "2/2";
    // An empty class still counts as one group. "0/0" is kept for a board without cells, where
    // dividing by the board size is impossible.
    QTest::newRow("nobody left") << 0 << 0 << 30 << "1/1";
    QTest::newRow("no cell") << 4 << 10 << 0 << "0/0";
}

void TestRollCallGrid::groupText()
{
    QFETCH(int, last);
    QFETCH(int, total);
    QFETCH(int, board);
    QFETCH(QString, text);
    QCOMPARE(RollCallCountdown::groupText(last, total, board), text);
}

QTEST_MAIN(TestRollCallGrid)
#include "tst_rollcallgrid.moc"

void TestRollCallGrid::windowFollowsALanguageChangeBothWays_data()
{
    QTest::addColumn<bool>("closing");
    QTest::newRow("open") << false;
    QTest::newRow("closing") << true;
}

// The window is kept from one roll call to the next: a language chosen in
// between reaches its title, labels and button, and the figures stay.
void TestRollCallGrid::windowFollowsALanguageChangeBothWays()
{
    QFETCH(bool, closing);
    fill(3);
    auto *registered = m_window->findChild<QLabel *>(QStringLiteral("registered"));
    // The figure is set by hand to a value the empty registrations would not produce, so a
    // language change that reset the label would be noticed.
    registered->setText(QStringLiteral("2/3"));
    // Closing changes the button's text, and that state must survive the translation: "Closing..."
    // has to become "Fechando..." and not "Fechar".
    if (closing)
        m_window->closeClicked();
    // Labels are found by object name, because their text is what changes. The order here must
    // match the expected lists below.
    const auto texts = [this] {
        QStringList shown{m_window->windowTitle()};
        for (const char *name : {"groupLabel", "studentsLabel", "rollcallTimerLabel", "registered"})
            shown << m_window->findChild<QLabel *>(QLatin1String(name))->text();
        shown << m_window->findChild<QPushButton *>(QStringLiteral("close"))->text();
        return shown;
    };
    const QStringList english{"Roll Call Registration", "Group:", "Registered:", "Time remaining:", "2/3",
                              closing ? "Closing..." : "Close"};
    QCOMPARE(texts(), english);

    InstalledCatalogue language(QStringLiteral("TallyvoxLite_pt_BR"));
    QVERIFY(language.loaded());
    // QApplication posts the language change to its top-level widgets. Sending the posted events
    // now makes the new texts visible before the comparison, without running an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    const QStringList portuguese{QStringLiteral("Cadastro por chamada"), "Grupo:", "Cadastrados:",
                                 "Tempo restante:", "2/3", closing ? "Fechando..." : "Fechar"};
    QCOMPARE(texts(), portuguese);

    // Without the catalogue the source texts must return, which shows that the window translates
    // from them anew and not from what it last displayed.
    language.remove();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(texts(), english);
    // Only the closing row has started a close, so only that row finishes it before cleanup()
    // deletes the window.
    if (closing)
        m_window->cleanData();
}
