/*
 * Runs the export, report and upload session pickers, and the SessionPickList functions on their
 * own, against a fixture course with one unreadable record. initTestCase() loads the course once
 * and keeps the damaged record's index, title and load error for later tests to compare with.
 * init() gives each test fresh settings, a parent widget and a scripted prompt. Where a dialog is
 * wanted, make() builds it from the data row's kind, and run() opens it and acts on it from a
 * timer. Table contents are read while the dialog is up, the selection after it has closed.
 */
#include "lmssync/uploadsessiondata.h"
#include "records/clslectures.h"
#include "records/clssession.h"
#include "reports/dlexportdata.h"
#include "reports/exportcourse.h"
#include "reports/exportsessiondata.h"
#include "reports/listsessions.h"
#include "reports/sessionpicklist.h"
#include "reports/sessiontable.h"
#include "settings/tallyvoxsettings.h"
#include "support/fixturecourse.h"
#include "support/installedcatalogue.h"
#include "support/scriptedprompt.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QScopeGuard>
#include <QtTest>

#include <functional>

// The damaged record of the fixture course (L2602021000.xml, cut off) in the
// three session pickers: listed as the gradebook marks it, and choosing it
// says why it is left out instead of giving an empty file or nothing to upload.
namespace {

const QString damagedFile = QStringLiteral("L2602021000.xml");

// One picker, opened and read the same way whichever dialog it is.
struct Picker
{
    // Owned by the parent widget, not by this struct. The two functions below capture the same
    // pointer, so a Picker must not be used once cleanup() has run.
    SessionListDialog *dialog = nullptr;
    // Has to block until the dialog closes: run() checks, right after this returns, that its timer
    // has fired.
    std::function<void()> open;
    // Maps the session index to a list of texts, which is just the title for the plain choice made
    // in these tests. It is read when called, so call it after the dialog has closed.
    std::function<QMap<int, QStringList>()> selected;
};

} // namespace

class TestSessionPickers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void modelMarksTheDamagedRecord();
    void datesReadInTheInterfaceLanguage_data();
    void datesReadInTheInterfaceLanguage();
    void damagedRecordIsListedAsUnreadable_data();
    void damagedRecordIsListedAsUnreadable();
    void damagedRecordAloneSaysWhyAndStays_data();
    void damagedRecordAloneSaysWhyAndStays();
    void damagedRecordWithOthersIsLeftOutAndSaid_data();
    void damagedRecordWithOthersIsLeftOutAndSaid();
    void unnamedSessionsReadInTheInterfaceLanguage_data();
    void unnamedSessionsReadInTheInterfaceLanguage();

private:
    void pickers_data();
    Picker make(const QString &kind);
    // Opens the picker; inside acts on it while it is up.
    void run(const Picker &picker, const std::function<void()> &inside);
    // The table row and session index of the damaged record, and of a readable one.
    int rowOf(QTableWidget *table, const QString &title) const;

    FixtureCourse m_course;
    QString m_damagedTitle;
    // The first session other than the damaged one whose name is not empty.
    QString m_readableTitle;
    // The load error of the damaged record; table tips and messages must contain this very text.
    QString m_reason;
    // Position in the course's session list, and the value that SessionPickList::Row::index is
    // compared with. It stays at -1 if the fixture lacks the damaged file, and initTestCase() then
    // fails.
    int m_damagedIndex = -1;
    // The pickers get this as a plain pointer. init() replaces it only after cleanup() has deleted
    // the pickers of the test before.
    std::unique_ptr<TallyvoxSettings> m_settings;
    std::unique_ptr<QWidget> m_gradebook;
    std::unique_ptr<ScriptedPrompt> m_prompt;
};

// A failed check here makes QtTest skip every test in the class, so the tests below can rely on
// the index, titles and reason being set.
void TestSessionPickers::initTestCase()
{
    QVERIFY(m_course.isValid());
    const ExportCourse course = ExportCourse::load(m_course.coursePath(), 1);
    for (int k = 0; k < course.lectures->sessionList.size(); ++k) {
        // Only copies of the strings and the index are kept; the session pointer is not used after
        // the loop.
        const clsSession *session = course.lectures->sessionList.at(k);
        if (session->fileName == damagedFile) {
            // Guards the fixture itself: if this record loaded, the tests for unreadable records
            // would have nothing to look at.
            QVERIFY(!session->isLoaded());
            m_damagedIndex = k;
            m_damagedTitle = session->getSessionName();
            m_reason = session->loadError();
        } else if (m_readableTitle.isEmpty()) {
            m_readableTitle = session->getSessionName();
        }
    }
    QVERIFY(m_damagedIndex >= 0);
    QVERIFY(!m_reason.isEmpty());
    QVERIFY(!m_readableTitle.isEmpty());
}

void TestSessionPickers::init()
{
    m_settings.reset(new TallyvoxSettings);
    m_settings->setLMS(1); // General: no roster file asked for
    m_settings->setCurrentCoursePath(m_course.coursePath());
    m_gradebook.reset(new QWidget);
    m_prompt.reset(new ScriptedPrompt);
}

// QtTest calls this after a failed test as well, so a picker does not outlive its test when a
// check returns early.
void TestSessionPickers::cleanup()
{
    m_prompt.reset();
    m_gradebook.reset(); // deletes the pickers
}

// Shared by the four data functions that run a test once per dialog. The strings must match those
// compared in make().
void TestSessionPickers::pickers_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("export") << "export";
    QTest::newRow("report") << "report";
    QTest::newRow("upload") << "upload";
}

// Any kind other than "export" and "report" gives the upload dialog, so a new row in
// pickers_data() needs a branch of its own here.
Picker TestSessionPickers::make(const QString &kind)
{
    Picker picker;
    if (kind == QLatin1String("export")) {
        auto *dialog = new ExportSessionData(nullptr, m_settings.get(), nullptr, m_gradebook.get());
        picker = {dialog, [dialog] { dialog->displayExportSessionDataWindow(); },
                  [dialog] { return dialog->selectedSessions(); }};
    } else if (kind == QLatin1String("report")) {
        auto *dialog = new ListSessions(nullptr, m_settings.get(), nullptr, m_gradebook.get());
        // ListSessions holds its selection in a data member where the other two have a method; the
        // second function hides that difference from the tests.
        picker = {dialog, [dialog] { dialog->displayListSessionsWindow(); },
                  [dialog] { return dialog->selectedSessions; }};
    } else {
        auto *dialog = new UploadSessionData(nullptr, m_settings.get(), nullptr, m_gradebook.get());
        picker = {dialog, [dialog] { dialog->displayUploadSessionDataWindow(); },
                  [dialog] { return dialog->selectedSessions(); }};
    }
    return picker;
}

void TestSessionPickers::run(const Picker &picker, const std::function<void()> &inside)
{
    bool ran = false;
    // Queued before open() because open() blocks. The timer then fires inside the dialog's own
    // event loop, where the table and buttons can be used.
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(picker.dialog->isVisible());
        // A failed check in the callback returns from the callback only, so control comes back
        // here and the dialog is still closed. QtTest has recorded the failure by then.
        inside();
        ran = true;
        // A test that pressed OK with success has closed the dialog already. Otherwise it must be
        // rejected here, or open() would not return.
        if (picker.dialog->isVisible())
            picker.dialog->reject();
    });
    picker.open();
    // Catches a picker that returned without its checks having run, which would otherwise pass
    // unnoticed.
    QVERIFY(ran);
}

// Compares the whole text of the first column and returns the first match, or -1 when no row has
// the title.
int TestSessionPickers::rowOf(QTableWidget *table, const QString &title) const
{
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 0)->text() == title)
            return row;
    return -1;
}

void TestSessionPickers::datesReadInTheInterfaceLanguage_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("pattern");
    // "janeiro 26, 2026, 10:0 AM" mixed the English order into Portuguese
    // and dropped the minutes' zero in both languages.
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates)
                             << "^[A-Z][a-z]+ \\d{1,2}, \\d{4}, \\d{1,2}:\\d{2} [AP]M$";
    // Portuguese uses a two-digit hour with no AM or PM, as in "26 de janeiro de 2026, 10:05". The
    // class includes ç because "março" needs it.
    QTest::newRow("Portuguese") << QLocale(QLocale::Portuguese, QLocale::Brazil)
                                << "^\\d{1,2} de [a-zç]+ de \\d{4}, \\d{2}:\\d{2}$";
}

void TestSessionPickers::datesReadInTheInterfaceLanguage()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, pattern);
    // A default-constructed QLocale is a copy of the current default, so this must come before
    // setDefault().
    const QLocale before;
    QLocale::setDefault(locale);
    // The default locale belongs to the whole process. The guard puts it back even when a check
    // below returns early, so later tests are not affected.
    const auto restore = qScopeGuard([before] { QLocale::setDefault(before); });
    DLExportData builder;
    builder.loadLectures(ExportCourse::load(m_course.coursePath(), 1));
    const QVector<SessionPickList::Row> rows = SessionPickList::rows(builder);
    // Only one record is damaged, so two or more rows mean that at least one date is really
    // matched below.
    QVERIFY(rows.size() > 1);
    const QRegularExpression form(pattern);
    for (const SessionPickList::Row &row : rows) {
        if (!row.unreadable)
            QVERIFY2(form.match(row.date).hasMatch(), qPrintable(row.date));
    }
}

void TestSessionPickers::modelMarksTheDamagedRecord()
{
    DLExportData builder;
    builder.loadLectures(ExportCourse::load(m_course.coursePath(), 1));
    const QVector<SessionPickList::Row> rows = SessionPickList::rows(builder);
    QCOMPARE(rows.size(), 4);
    for (const SessionPickList::Row &row : rows) {
        // Comparing two truth values checks both directions: the damaged row must carry the mark
        // and the others must not. The next two lines work the same way.
        QCOMPARE(row.unreadable, row.index == m_damagedIndex);
        QCOMPARE(row.date == QStringLiteral("Unreadable record"), row.unreadable);
        QCOMPARE(row.toolTip.contains(m_reason) && row.toolTip.contains(damagedFile), row.unreadable);
    }
    // The numbers are session indexes as choose() takes them. With four sessions and the damaged
    // one at 3, for example, this becomes 0, 1, 2.
    QList<int> readable;
    for (int k = 0; k < rows.size(); ++k)
        if (k != m_damagedIndex)
            readable << k;
    // Every readable one: nothing to say.
    SessionPickList::Choice choice = SessionPickList::choose(builder, readable);
    QCOMPARE(choice.readable, readable);
    QVERIFY(choice.text.isEmpty());
    // The damaged one alone: nothing goes on, and why.
    choice = SessionPickList::choose(builder, {m_damagedIndex});
    // With no readable session left there is nothing to pass on, so the choice must stop the
    // caller as well as explain itself.
    QVERIFY(!choice.goesOn());
    QVERIFY(!choice.text.isEmpty());
    QVERIFY(choice.reasons.contains(m_damagedTitle));
    QVERIFY(choice.reasons.contains(m_reason));
    // With the others: they go on, and it is said.
    choice = SessionPickList::choose(builder, QList<int>{m_damagedIndex} + readable);
    // The damaged index was passed first, so equality shows that it is dropped and that the others
    // keep their order.
    QCOMPARE(choice.readable, readable);
    QVERIFY(!choice.text.isEmpty());
    QVERIFY(choice.reasons.contains(m_reason));
}

void TestSessionPickers::damagedRecordIsListedAsUnreadable_data()
{
    pickers_data();
}

void TestSessionPickers::damagedRecordIsListedAsUnreadable()
{
    QFETCH(QString, kind);
    const Picker picker = make(kind);
    run(picker, [&] {
        QTableWidget *table = picker.dialog->sessionTable()->table;
        QCOMPARE(table->rowCount(), 4);
        for (int row = 0; row < table->rowCount(); ++row) {
            // The title tells which row is the damaged one; date text and tips must then agree
            // with it, in both columns.
            const bool damaged = table->item(row, 0)->text() == m_damagedTitle;
            const QString date = table->item(row, 1)->text();
            QCOMPARE(date == QStringLiteral("Unreadable record"), damaged);
            for (int column : {0, 1}) {
                const QString tip = table->item(row, column)->toolTip();
                QCOMPARE(tip.contains(m_reason) && tip.contains(damagedFile), damaged);
            }
            // It can be chosen: choosing it is how the user learns why it is left out.
            QVERIFY(table->item(row, 0)->flags() & Qt::ItemIsUserCheckable);
        }
    });
}

void TestSessionPickers::damagedRecordAloneSaysWhyAndStays_data()
{
    pickers_data();
}

void TestSessionPickers::damagedRecordAloneSaysWhyAndStays()
{
    QFETCH(QString, kind);
    const Picker picker = make(kind);
    run(picker, [&] {
        QTableWidget *table = picker.dialog->sessionTable()->table;
        const int row = rowOf(table, m_damagedTitle);
        QVERIFY(row >= 0);
        table->item(row, 0)->setCheckState(Qt::Checked);
        // click() runs the connected code before it returns, so the next lines already see the
        // outcome.
        picker.dialog->sessionTable()->buttonBox->button(QDialogButtonBox::Ok)->click();
        // The dialog stays up so that another session can be chosen; run() rejects it afterwards.
        QVERIFY(picker.dialog->isVisible());
        QCOMPARE(m_prompt->asked().size(), 1);
        const QString told = m_prompt->asked().first().text;
        QVERIFY2(told.startsWith(QStringLiteral("None of the chosen sessions can be read.")), qPrintable(told));
        QVERIFY2(told.contains(m_damagedTitle) && told.contains(damagedFile) && told.contains(m_reason),
                 qPrintable(told));
        QVERIFY(!m_prompt->asked().first().title.isEmpty());
    });
    QVERIFY(picker.selected().isEmpty());
    QVERIFY(m_gradebook->isEnabled()); // no options dialog followed
}

void TestSessionPickers::damagedRecordWithOthersIsLeftOutAndSaid_data()
{
    pickers_data();
}

void TestSessionPickers::damagedRecordWithOthersIsLeftOutAndSaid()
{
    QFETCH(QString, kind);
    // As the application runs in English: with the English catalogue, which
    // holds the plural forms.
    InstalledCatalogue english(QStringLiteral("TallyvoxLite_en"));
    QVERIFY(english.loaded());
    const Picker picker = make(kind);
    int readableIndex = -1;
    run(picker, [&] {
        QTableWidget *table = picker.dialog->sessionTable()->table;
        table->item(rowOf(table, m_damagedTitle), 0)->setCheckState(Qt::Checked);
        table->item(rowOf(table, m_readableTitle), 0)->setCheckState(Qt::Checked);
        picker.dialog->sessionTable()->buttonBox->button(QDialogButtonBox::Ok)->click();
        // Here OK goes through after the notice, so the dialog has closed itself and run() has
        // nothing to reject.
        QVERIFY(!picker.dialog->isVisible());
    });
    QCOMPARE(m_prompt->asked().size(), 1);
    const QString told = m_prompt->asked().first().text;
    QVERIFY2(told.startsWith(QStringLiteral("1 chosen session cannot be read and will be left out.")),
             qPrintable(told));
    QVERIFY2(told.contains(m_reason), qPrintable(told));
    const QMap<int, QStringList> selected = picker.selected();
    // Must come before first() and firstKey(), which need a map that is not empty.
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first(), QStringList{m_readableTitle});
    readableIndex = selected.firstKey();
    QVERIFY(readableIndex != m_damagedIndex);
}

void TestSessionPickers::unnamedSessionsReadInTheInterfaceLanguage_data()
{
    pickers_data();
}

// The fixture's records hold no name but one ("Review"): in Portuguese each
// picker names them as the gradebook does, and so does its word about the
// damaged one.
void TestSessionPickers::unnamedSessionsReadInTheInterfaceLanguage()
{
    QFETCH(QString, kind);
    InstalledCatalogue language(QStringLiteral("TallyvoxLite_pt_BR"));
    QVERIFY(language.loaded());
    // Made after the catalogue is installed, since tr() looks a text up at the moment it is
    // called.
    const Picker picker = make(kind);
    QStringList titles;
    run(picker, [&] {
        QTableWidget *table = picker.dialog->sessionTable()->table;
        for (int row = 0; row < table->rowCount(); ++row)
            titles << table->item(row, 0)->text();
    });
    // Sorted so that the comparison does not depend on the order of the table rows.
    titles.sort();
    // The unnamed sessions keep the numbers 1, 2 and 4: the named one does not make the rest count
    // up without a gap.
    QCOMPARE(titles, (QStringList{"Review", "Sess\u00e3o 1", "Sess\u00e3o 2", "Sess\u00e3o 4"}));

    DLExportData builder;
    builder.loadLectures(ExportCourse::load(m_course.coursePath(), 1));
    const SessionPickList::Choice choice = SessionPickList::choose(builder, {m_damagedIndex});
    // m_damagedTitle was stored before this catalogue was installed, so the expected title is
    // written out.
    QVERIFY2(choice.reasons.startsWith(QStringLiteral("Sess\u00e3o 4: ")), qPrintable(choice.reasons));
}

// The pickers are widgets and need the QApplication that this macro creates.
QTEST_MAIN(TestSessionPickers)
#include "tst_sessionpickers.moc"
