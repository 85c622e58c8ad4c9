/*
 * Drives the session export as a user would: choose sessions in the list, press Next, confirm the
 * options, and compare the file or the error prompt that follows. The list holds the caller until
 * it closes, so open() acts on it from a timer, while the options are handled after open() has
 * returned. The save path comes from a chooser set in init, and prompts are recorded and answered
 * by a ScriptedPrompt. The gradebook window stays disabled while the options are up, so most tests
 * also check that it is enabled again.
 */
#include "records/clslectures.h"
#include "records/clssession.h"
#include "reports/exportcustomization.h"
#include "reports/exportsessiondata.h"
#include "reports/sessiontable.h"
#include "settings/tallyvoxsettings.h"
#include "support/filesizelimit.h"
#include "support/fixturecourse.h"
#include "support/scriptedprompt.h"
#include "support/testdata.h"
#include "support/textfit.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

#include <sys/stat.h>
#include <sys/sysmacros.h>

// The export dialog offscreen, on the fixture course, driven as a user would.
class TestExportSessionData : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test calls init before each test and cleanup after it, so each test gets a new dialog.
    // The course and the output folder last for the whole run.
    void init();
    void cleanup();

    void exportWritesTheGeneralFile();
    void escapeOnOptionsEnablesTheGradebook();
    void nothingCheckedKeepsTheDialogOpen();
    void missingRosterStopsNext();
    void failedWriteShowsTheErrorBox();
    void cancelledSaveWritesNothing();
    void fullDeviceShowsTheErrorBox();
    void readOnlyFolderShowsTheErrorBox();

private:
    // Runs the opening; `inside` acts on the session list while it is up.
    void open(const std::function<void()> &inside);
    void checkRows(const QList<int> &indexes);
    // Next is the OK button of the list's button box.
    void clickNext() { m_dialog->sessionTable()->buttonBox->button(QDialogButtonBox::Ok)->click(); }
    static void screenshot(QWidget *widget, const char *name);

    FixtureCourse m_course;
    QTemporaryDir m_out;
    std::unique_ptr<TallyvoxSettings> m_settings;
    std::unique_ptr<QWidget> m_gradebook;
    // Not owned here: the dialog goes when m_gradebook is deleted, and the pointer is stale from
    // then until the next init.
    ExportSessionData *m_dialog = nullptr;
    std::unique_ptr<ScriptedPrompt> m_prompt;
    QString m_savePath;
    QStringList m_titles;
    QString m_proposed;
};

void TestExportSessionData::initTestCase()
{
    QVERIFY(m_course.isValid());
    QVERIFY(m_out.isValid());
    clsLectures lectures(m_course.coursePath());
    QVERIFY(lectures.loadSessions());
    for (const clsSession *session : qAsConst(lectures.sessionList))
        m_titles << session->getSessionDisplayName();
    QCOMPARE(m_titles.size(), 4);
    // checkRows finds a session by its title, so two equal titles would make it check the wrong
    // row.
    QCOMPARE(m_titles.removeDuplicates(), 0);
}

void TestExportSessionData::init()
{
    m_settings.reset(new TallyvoxSettings);
    m_settings->setLMS(1);
    m_settings->setCurrentCoursePath(m_course.coursePath());
    m_gradebook.reset(new QWidget);
    m_gradebook->show();
    m_dialog = new ExportSessionData(nullptr, m_settings.get(), nullptr, m_gradebook.get());
    // Replaces the file dialog, which would wait for a user. The path is read when the chooser is
    // called, so a test may still change m_savePath after init; an empty path stands for a
    // cancelled dialog.
    m_dialog->setSaveFileChooser([this](QWidget *, const QString &proposed) -> QString {
        m_proposed = proposed;
        return m_savePath;
    });
    m_prompt.reset(new ScriptedPrompt);
    m_savePath = m_out.filePath(QStringLiteral("export.csv"));
    // The folder is shared by the tests, and an export left by an earlier one would spoil the
    // checks that no file was written.
    QFile::remove(m_savePath);
}

void TestExportSessionData::cleanup()
{
    m_prompt.reset();
    // The settings stay alive past this point, since the dialog was given a pointer to them; the
    // next init replaces them when no dialog is left.
    m_gradebook.reset(); // deletes the dialog
}

void TestExportSessionData::screenshot(QWidget *widget, const char *name)
{
    const QByteArray target = qgetenv("TALLYVOX_SCREENSHOT_DIR");
    // Without the variable no pictures are taken, and the tests run the same.
    if (target.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(target));
    QVERIFY(widget->grab().save(QString::fromLocal8Bit(target) + QLatin1Char('/') + QLatin1String(name)));
}

void TestExportSessionData::open(const std::function<void()> &inside)
{
    bool ran = false;
    // Queued before the dialog opens, because the call below returns only once the list is closed.
    // The timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(m_dialog->isVisible());
        inside();
        ran = true;
        // Closes the list if the step left it open. A failed QVERIFY leaves only `inside`, so this
        // line is still reached and the test can't hang.
        if (m_dialog->isVisible())
            m_dialog->reject();
    });
    m_dialog->displayExportSessionDataWindow();
    // Shows that the steps did run; otherwise a dialog that never opened would pass unnoticed.
    QVERIFY(ran);
}

void TestExportSessionData::checkRows(const QList<int> &indexes)
{
    // Rows are sorted by title; the session index stays with its row.
    QTableWidget *table = m_dialog->sessionTable()->table;
    QCOMPARE(table->rowCount(), 4);
    // The indexes are places in m_titles, the order of the course, and not rows of the table.
    for (int index : indexes) {
        const QList<QTableWidgetItem *> found = table->findItems(m_titles.at(index), Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        found.first()->setCheckState(Qt::Checked);
    }
}

void TestExportSessionData::exportWritesTheGeneralFile()
{
    open([this] {
        // In whatever language the pictures are taken.
        QCOMPARE(m_dialog->windowTitle(), ExportSessionData::tr("Export Session Data"));
        QCOMPARE(m_dialog->sessionTable()->formatLabel->text(), ExportSessionData::tr("General"));
        checkRows({3, 1});
        // Looks for texts that don't fit their widgets, before the dialog changes.
        const QList<TextFit::Cut> cuts = TextFit::cutTexts(m_dialog);
        QVERIFY2(cuts.isEmpty(), qPrintable(TextFit::describe(cuts)));
        screenshot(m_dialog, "export-session-data.png");
        clickNext();
    });
    // Sessions 3 and 1 were checked in that order, and the keys come back as 1 and 3: the course's
    // own indexes, sorted, whatever rows the titles had.
    QCOMPARE(m_dialog->selectedSessions().keys(), (QList<int>{1, 3}));
    ExportCustomization *options = m_dialog->customization();
    QVERIFY(options->isVisible());
    QVERIFY(!m_gradebook->isEnabled());
    const QList<TextFit::Cut> cuts = TextFit::cutTexts(options);
    QVERIFY2(cuts.isEmpty(), qPrintable(TextFit::describe(cuts)));
    screenshot(options, "export-customization.png");
    options->buttonBox->button(QDialogButtonBox::Ok)->click();
    QVERIFY(!options->isVisible());
    QVERIFY(m_gradebook->isEnabled());
    QVERIFY(m_prompt->asked().isEmpty());
    // The proposal is a fixed name in the course folder; the chooser answers with another path,
    // and that is the one written.
    QCOMPARE(m_proposed, m_course.coursePath() + QStringLiteral("/UploadFile.csv"));
    QFile written(m_savePath);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QFile golden(TALLYVOX_FINDTESTDATA("data/golden/general.csv"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    // The options were confirmed as they opened, so the expected file also pins their defaults.
    QCOMPARE(written.readAll(), golden.readAll());
}

void TestExportSessionData::escapeOnOptionsEnablesTheGradebook()
{
    open([this] {
        checkRows({2});
        clickNext();
    });
    ExportCustomization *options = m_dialog->customization();
    QVERIFY(options->isVisible());
    QVERIFY(!m_gradebook->isEnabled());
    // Escape must undo the same state as OK does, or the gradebook would stay locked with no
    // window left to free it.
    QTest::keyClick(options, Qt::Key_Escape);
    QVERIFY(!options->isVisible());
    QVERIFY(m_gradebook->isEnabled());
    QVERIFY(!QFile::exists(m_savePath));
}

void TestExportSessionData::nothingCheckedKeepsTheDialogOpen()
{
    open([this] {
        clickNext();
        // Next was refused, so the list is still up; open() closes it afterwards.
        QVERIFY(m_dialog->isVisible());
    });
    QCOMPARE(m_prompt->texts(), QStringList{QStringLiteral("No session selected to export")});
    QVERIFY(!m_dialog->customization()->isVisible());
}

void TestExportSessionData::missingRosterStopsNext()
{
    // The dialog was already built in init, so this works because the type is read from the
    // settings on opening, as the format label below confirms.
    m_settings->setLMS(4); // Canvas, no roster_canvas.csv in the course
    m_prompt->enqueue(IUserPrompt::Ok); // the roster prompt: OK, no import
    open([this] {
        QCOMPARE(m_dialog->sessionTable()->formatLabel->text(), QStringLiteral("Canvas"));
        checkRows({1});
        clickNext();
        QVERIFY(m_dialog->isVisible());
    });
    const QStringList texts = m_prompt->texts();
    // Two prompts in order: the first offers to deal with the missing roster, the second names the
    // file after the OK brought none.
    QCOMPARE(texts.size(), 2);
    QVERIFY(texts.at(0).startsWith(QStringLiteral("There is no roster file present")));
    QVERIFY2(texts.at(1).contains(QStringLiteral("File roster_canvas.csv not found")), qPrintable(texts.at(1)));
}

void TestExportSessionData::failedWriteShowsTheErrorBox()
{
    QFile::remove(m_savePath);
    // Makes an empty file; the temporary QFile closes it at the end of the statement. Its size of
    // 0 is then the sign that nothing of the failed export got in.
    QVERIFY(QFile(m_savePath).open(QIODevice::WriteOnly));
    open([this] {
        checkRows({1, 2, 3});
        clickNext();
    });
    {
        // Three sessions give far more than 64 bytes, so the write fails partway. The limit covers
        // just the click.
        FileSizeLimit limit(64);
        if (!limit.active())
            QSKIP("no file size limit here");
        m_dialog->customization()->buttonBox->button(QDialogButtonBox::Ok)->click();
    }
    QCOMPARE(m_prompt->texts(), QStringList{QStringLiteral("Error writing to disk")});
    QVERIFY(m_gradebook->isEnabled());
    QCOMPARE(QFileInfo(m_savePath).size(), 0); // the old file stays whole

    // A folder that refuses the file says the same.
    m_prompt->clear();
    m_savePath = m_out.filePath(QStringLiteral("missing/folder/export.csv"));
    // Called directly, as the options are closed by now. The chooser hands out the new path, and
    // the false result reports the failure to the caller.
    QVERIFY(!m_dialog->exportButtonClicked());
    QCOMPARE(m_prompt->texts(), QStringList{QStringLiteral("Error writing to disk")});
}

void TestExportSessionData::cancelledSaveWritesNothing()
{
    m_savePath.clear();
    open([this] {
        checkRows({1});
        clickNext();
    });
    m_dialog->customization()->buttonBox->button(QDialogButtonBox::Ok)->click();
    // Cancelling is no error: no prompt appears, and the gradebook is free again.
    QVERIFY(m_prompt->asked().isEmpty());
    QVERIFY(m_gradebook->isEnabled());
}

void TestExportSessionData::fullDeviceShowsTheErrorBox()
{
    // A node like /dev/full of our own, so the real one is never at stake.
    m_savePath = m_out.filePath(QStringLiteral("full"));
    QFile::remove(m_savePath);
    // Making a device node needs rights that ordinary users lack, so the test is skipped for them.
    if (::mknod(QFile::encodeName(m_savePath).constData(), S_IFCHR | 0600, makedev(1, 7)) != 0)
        QSKIP("cannot make a device node here");
    open([this] {
        checkRows({1});
        clickNext();
    });
    m_dialog->customization()->buttonBox->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(m_prompt->texts(), QStringList{QStringLiteral("Error writing to disk")});
    QVERIFY(m_gradebook->isEnabled());
    // The node must not have been replaced by a regular file, as a writer that renames a finished
    // copy into place would do.
    QVERIFY(!QFileInfo(m_savePath).isFile());
    QFile::remove(m_savePath);
}

void TestExportSessionData::readOnlyFolderShowsTheErrorBox()
{
    QTemporaryDir dir;
    // The owner may list and enter the folder but not create files in it.
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    m_savePath = dir.filePath(QStringLiteral("export.csv"));
    QFile probe(m_savePath);
    // Permissions don't bind every user, so a trial file decides whether the test means anything
    // here.
    if (probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        QSKIP("read-only folders are writable for this user (root)");
    }
    open([this] {
        checkRows({1});
        clickNext();
    });
    m_dialog->customization()->buttonBox->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(m_prompt->texts(), QStringList{QStringLiteral("Error writing to disk")});
    QVERIFY(!QFile::exists(m_savePath));
}

// Real widgets need a full QApplication, unlike the tests of plain file handling.
QTEST_MAIN(TestExportSessionData)
#include "tst_exportsessiondata.moc"
