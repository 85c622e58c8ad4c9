/*
 * Drives the roster import dialog through its slots and checks which files it accepts, which
 * messages it shows and what ends up in the course folder. Each test starts in a new temporary
 * folder with a course set to Canvas. pick() plays the file dialog and returns the name the dialog
 * then displays, and okButtonClicked() does the import. ScriptedPrompt collects the messages, so
 * tests compare their number, order and wording. Refused or failed imports must leave an existing
 * roster byte for byte as it was, and the largest tests here check that for oversized files,
 * devices and pipes.
 */
#include "roster/lmsmanagement.h"
#include "roster/rosterfile.h"
#include "roster/ui/rosterimport.h"
#include "settings/tallyvoxsettings.h"
#include "support/filesizelimit.h"
#include "support/installedcatalogue.h"
#include "support/scriptedprompt.h"
#include "support/testdata.h"

#include <QProcess>
#include <QTextEdit>
#include <QtTest>

#include <sys/stat.h>

// The import dialog driven through its slots, with the file dialog replaced.
class TestRosterImport : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void goodFileBecomesTheRoster();
    void otherFormatIsRefused();
    void failedCopyKeepsOldRoster();
    void cancelledBrowseThenImport();
    void ownRosterFileEndsAccepted();
    void filterFollowsType_data();
    void filterFollowsType();
    void lineEndsAndNul_data();
    void lineEndsAndNul();
    void malformedLinesAreShown();
    void leftOutLinesSpeakTheLanguage_data();
    void leftOutLinesSpeakTheLanguage();
    void hugeFileIsRefusedBeforeReading_data();
    void hugeFileIsRefusedBeforeReading();
    void deviceOrPipeIsRefusedWithoutWaiting_data();
    void deviceOrPipeIsRefusedWithoutWaiting();

private:
    QString pick(RosterImport &dialog, const QString &path);
    QByteArray bytesOf(const QString &path) const;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TallyvoxSettings> m_settings;
    QString m_filter;
};

void TestRosterImport::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(QDir(m_dir->path()).mkpath("course"));
    m_settings.reset(new TallyvoxSettings);
    // Canvas is the default. Tests for another type call setLMS() before they build the dialog.
    m_settings->setCurrentCoursePath(m_dir->filePath("course"));
    m_settings->setLMS(4);
}

QString TestRosterImport::pick(RosterImport &dialog, const QString &path)
{
    // The path is captured by value, so the picker does not depend on pick()'s argument after
    // pick() returns. An empty path plays a cancelled file dialog.
    dialog.setFilePicker([this, path](QWidget *, const QString &, const QString &filter) {
        m_filter = filter;
        return path;
    });
    dialog.browseButtonClicked();
    // The field holds the bare file name after an accepted choice and is empty after a refused or
    // cancelled one.
    return dialog.findChild<QTextEdit *>("txtPath")->toPlainText();
}

QByteArray TestRosterImport::bytesOf(const QString &path) const
{
    QFile f(path);
    // A file that cannot be opened gives the same empty result as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestRosterImport::goodFileBecomesTheRoster()
{
    ScriptedPrompt prompt;
    const QString source = TALLYVOX_FINDTESTDATA("data/roster_canvas.csv");
    RosterImport dialog(m_settings.get());
    QCOMPARE(pick(dialog, source), QStringLiteral("roster_canvas.csv"));
    QVERIFY(dialog.isVerified());
    dialog.okButtonClicked();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(bytesOf(m_dir->filePath("course/roster_canvas.csv")), bytesOf(source));
    // Reads the copy back through the shared roster list, as the rest of the program would, and
    // not just as bytes.
    LMSManagement::updateLoanClickerStudentList(m_settings->getCurrentCoursePath(), 4);
    QCOMPARE(LMSManagement::getLoanClickerStudentsList().size(), 5);
}

void TestRosterImport::otherFormatIsRefused()
{
    ScriptedPrompt prompt;
    RosterImport dialog(m_settings.get());
    // A genuine roster, but of Sakai's format while the course is set to Canvas. The name field
    // must stay empty.
    QCOMPARE(pick(dialog, TALLYVOX_FINDTESTDATA("data/sakaigradebook.csv")), QString());
    QVERIFY(!dialog.isVerified());
    QCOMPARE(prompt.asked().size(), 1);
    QCOMPARE(prompt.asked().at(0).title, QStringLiteral("Incorrect Roster File Format"));
    QVERIFY(prompt.asked().at(0).text.startsWith(
        "The roster file format chosen does not match the LMS selected in settings."));
    // With no file accepted, OK adds a second message and copies nothing.
    dialog.okButtonClicked();
    QCOMPARE(prompt.asked().at(1).title, QStringLiteral("No file selected"));
    QVERIFY(!QFile::exists(m_dir->filePath("course/roster_canvas.csv")));
}

void TestRosterImport::failedCopyKeepsOldRoster()
{
    ScriptedPrompt prompt;
    const QString target = m_dir->filePath("course/roster_canvas.csv");
    QByteArray old = "Student,ID,SIS User ID,SIS Login ID\n\"Old, One\",1,,old\n";
    {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    // A new roster too big for the disk.
    QByteArray big = "Student,ID,SIS User ID,SIS Login ID\n";
    // Each row has at least 24 bytes, so the 300 rows come to more than 7200, well past the limit
    // of 1024 set below.
    for (int i = 0; i < 300; ++i)
        big += "\"Student" + QByteArray::number(i) + ", First\"," + QByteArray::number(i) + ",,s" + QByteArray::number(i) + "\n";
    const QString source = m_dir->filePath("big.csv");
    {
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(big);
    }
    RosterImport dialog(m_settings.get());
    // The file is chosen and verified before the limit applies, so that only the copy can fail.
    QCOMPARE(pick(dialog, source), QStringLiteral("big.csv"));
    {
        // The limit lasts until the end of this block. The check that it is active matters because
        // without it the copy would succeed and the test would prove nothing.
        FileSizeLimit limit(1024);
        QVERIFY(limit.active());
        dialog.okButtonClicked();
    }
    // Rejected is also the result of a dialog that has not been closed yet, which is why the same
    // dialog can be used again below.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(prompt.asked().last().title, QStringLiteral("Error"));
    QCOMPARE(prompt.asked().last().text, QStringLiteral("Error writing to disk"));
    // The old roster must be whole after the failure. Writing straight over it would have left a
    // cut-off file.
    QCOMPARE(bytesOf(target), old);
    // The dialog stays usable: once there is room the import goes through.
    dialog.okButtonClicked();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(bytesOf(target), big);
}

void TestRosterImport::cancelledBrowseThenImport()
{
    ScriptedPrompt prompt;
    RosterImport dialog(m_settings.get());
    QCOMPARE(pick(dialog, TALLYVOX_FINDTESTDATA("data/roster_canvas.csv")), QStringLiteral("roster_canvas.csv"));
    // Cancelling clears the name chosen before.
    QCOMPARE(pick(dialog, QString()), QString());
    QVERIFY(dialog.isVerified()); // the flag stays, the name is gone
    // OK goes by the missing name, although the verified flag is still set.
    dialog.okButtonClicked();
    QCOMPARE(prompt.asked().last().title, QStringLiteral("No file selected"));
    QVERIFY(!QFile::exists(m_dir->filePath("course/roster_canvas.csv")));
}

void TestRosterImport::ownRosterFileEndsAccepted()
{
    ScriptedPrompt prompt;
    const QString target = m_dir->filePath("course/roster_canvas.csv");
    QVERIFY(QFile::copy(TALLYVOX_FINDTESTDATA("data/roster_canvas.csv"), target));
    const QByteArray before = bytesOf(target);
    RosterImport dialog(m_settings.get());
    // Source and target are the same file here. A copy that removed the target first would lose
    // the roster.
    pick(dialog, target);
    dialog.okButtonClicked();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(bytesOf(target), before);
    // Other messages are allowed, since this sample has a line without a student ID that the
    // dialog may report. Only an error box would be wrong.
    for (const auto &asked : prompt.asked())
        QVERIFY(asked.title != QStringLiteral("Error"));
}

void TestRosterImport::filterFollowsType_data()
{
    QTest::addColumn<uint>("type");
    QTest::addColumn<QString>("filter");
    QTest::newRow("Moodle") << 6u << "Text Files (*.txt)";
    QTest::newRow("Angel") << 2u << "Comma Separated Files (*.csv)";
    QTest::newRow("Sakai") << 7u << "Comma Separated Files (*.csv)";
}

void TestRosterImport::filterFollowsType()
{
    QFETCH(uint, type);
    QFETCH(QString, filter);
    ScriptedPrompt prompt;
    m_settings->setLMS(type);
    RosterImport dialog(m_settings.get());
    // The file dialog is cancelled, but the picker has already stored the filter it was given.
    pick(dialog, QString());
    QCOMPARE(m_filter, filter);
}

void TestRosterImport::lineEndsAndNul_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("passes");
    const QByteArray header = "Student,ID,SIS User ID,SIS Login ID";
    const QByteArray row = "\"Halvik, Nora\",1,,nh";
    QTest::newRow("CR only") << QByteArray(header + "\r" + row + "\r") << true;
    // Also covers a blank line after the header and a last row without a line end.
    QTest::newRow("LF only") << QByteArray(header + "\n\n" + row) << true;
    QTest::newRow("CR LF") << QByteArray(header + "\r\n" + row + "\r\n") << true;
    // The NUL is added as a one-byte QByteArray, because appending it as a C string would stop at
    // the NUL and add nothing.
    QTest::newRow("row after a NUL") << QByteArray(header + "\n" + QByteArray(1, '\0') + row + "\n") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestRosterImport::lineEndsAndNul()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, passes);
    const QString path = m_dir->filePath("pick.csv");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // Closing flushes the buffered bytes, so the dialog finds them when it opens the same path.
    f.close();
    RosterImport dialog(m_settings.get());
    // The check is called directly, without the file dialog, and its return value must agree with
    // the flag it leaves.
    QCOMPARE(dialog.verifySourceFile(path), passes);
    QCOMPARE(dialog.isVerified(), passes);
}

void TestRosterImport::malformedLinesAreShown()
{
    ScriptedPrompt prompt;
    m_settings->setLMS(7);
    RosterImport dialog(m_settings.get());
    // One bad line does not refuse the file: the name is accepted, and the single message lists
    // what was left out.
    QCOMPARE(pick(dialog, TALLYVOX_FINDTESTDATA("data/sakaigradebook.csv")), QStringLiteral("sakaigradebook.csv"));
    QCOMPARE(dialog.skippedLines(), QStringList{"line 5: no student ID"});
    QCOMPARE(prompt.asked().size(), 1);
    QVERIFY(prompt.asked().at(0).text.contains("line 5: no student ID"));
}

void TestRosterImport::leftOutLinesSpeakTheLanguage_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("portuguese");
    // One comma makes two fields, one short of the minimum.
    QTest::newRow("two fields") << QByteArray("Park, Dana") << "line 2: fewer than three fields"
                                << QStringLiteral("linha 2: menos de três campos");
    QTest::newRow("quote not closed") << QByteArray("\"Kent, Bruno, bkent") << "line 2: a quoted field is not closed"
                                      << QStringLiteral("linha 2: um campo entre aspas não foi fechado");
    // The third field is there but holds only spaces, which counts as no ID.
    QTest::newRow("no ID") << QByteArray("=Moreau, Chloe,  ") << "line 2: no student ID"
                           << QStringLiteral("linha 2: sem ID de aluno");
}

// The box that lists a General roster's left-out lines reads wholly in the
// interface language, its reasons included.
void TestRosterImport::leftOutLinesSpeakTheLanguage()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, english);
    QFETCH(QString, portuguese);
    const QString path = m_dir->filePath("roster (1).txt");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("Halvik, Nora, NHalvik\n" + line + "\n");
    f.close();
    m_settings->setLMS(1); // General
    // The empty name stands for English, the language of the source texts.
    for (const QString &catalogue : {QString(), QStringLiteral("TallyvoxLite_pt_BR")}) {
        // Made before the dialog and alive until the end of the pass, so the message is built
        // while this language is in force.
        InstalledCatalogue language(catalogue);
        QVERIFY(language.loaded());
        ScriptedPrompt prompt;
        RosterImport dialog(m_settings.get());
        QCOMPARE(pick(dialog, path), QStringLiteral("roster (1).txt"));
        QCOMPARE(prompt.asked().size(), 1);
        const QString text = prompt.asked().at(0).text;
        // Only the end of the message is compared. The line break in front makes sure that the
        // reason stands on a line of its own.
        QVERIFY2(text.endsWith(QLatin1Char('\n') + (catalogue.isEmpty() ? english : portuguese)), qPrintable(text));
    }
}

void TestRosterImport::hugeFileIsRefusedBeforeReading_data()
{
    QTest::addColumn<qint64>("size");
    QTest::newRow("just over the cap") << RosterFile::kMaxBytes + 1;
    QTest::newRow("1 GiB") << (qint64(1) << 30);
    // Worked out in qint64, because 2 shifted by 30 is 2147483648, one more than a 32-bit int can
    // hold.
    QTest::newRow("2 GiB and more") << (qint64(2) << 30) + 10;
}

void TestRosterImport::hugeFileIsRefusedBeforeReading()
{
    QFETCH(qint64, size);
    ScriptedPrompt prompt;
    // A good roster's lines, then a sparse tail that costs no disk.
    const QString source = m_dir->filePath("huge.csv");
    {
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file begins as a valid Canvas roster, so a check of its first lines would pass and
        // only the size can refuse it.
        f.write(bytesOf(TALLYVOX_FINDTESTDATA("data/roster_canvas.csv")));
        QVERIFY(f.resize(size));
    }
    const QString target = m_dir->filePath("course/roster_canvas.csv");
    const QByteArray old = "Student,ID,SIS User ID,SIS Login ID\n\"Old, One\",1,,old\n";
    {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    RosterImport dialog(m_settings.get());
    QCOMPARE(pick(dialog, source), QString());
    QVERIFY(!dialog.isVerified());
    // A single message, about the size. The format message must not follow it.
    QCOMPARE(prompt.asked().size(), 1);
    QCOMPARE(prompt.asked().at(0).title, QStringLiteral("Roster File"));
    QVERIFY2(prompt.asked().at(0).text.startsWith("The file huge.csv is larger than 64 MiB"),
             qPrintable(prompt.asked().at(0).text));
    dialog.okButtonClicked();
    QCOMPARE(prompt.asked().last().title, QStringLiteral("No file selected"));
    QCOMPARE(bytesOf(target), old);

    // Read or copied some other way, it is refused as well.
    QVERIFY(RosterFile::readLines(source).isEmpty());
    QVERIFY(!RosterFile::verify(4, source));
    // The import checks the size for itself and does not rely on the dialog having done so.
    QCOMPARE(RosterFile::import(4, source, m_settings->getCurrentCoursePath()), RosterFile::ImportResult::TooLarge);
    QCOMPARE(bytesOf(target), old);
}

void TestRosterImport::deviceOrPipeIsRefusedWithoutWaiting_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("endless device") << "/dev/zero";
    QTest::newRow("pipe with no writer") << "idle";
    QTest::newRow("pipe with an endless writer") << "endless";
    QTest::newRow("pipe with a writer of a good roster") << "roster";
}

// Their reported size is 0: a reading trusting it read /dev/zero until memory
// ran out, and waited for ever on a pipe nobody writes to.
void TestRosterImport::deviceOrPipeIsRefusedWithoutWaiting()
{
    QFETCH(QString, kind);
    ScriptedPrompt prompt;
    QString source = kind;
    QProcess writer;
    // For /dev/zero the kind is itself the path. The other kinds get a named pipe, and "idle"
    // matches neither branch below, so nothing ever opens its writing end.
    if (kind != QLatin1String("/dev/zero")) {
        source = m_dir->filePath("roster (1).csv");
        // Creates the pipe, readable and writable by its owner only. In the commands below, "$0"
        // is this path, and exec turns the shell into yes or cat, so that killing the process
        // started here stops the writer itself.
        QVERIFY(::mkfifo(QFile::encodeName(source).constData(), 0600) == 0);
        // The shell waits in open() until a reader comes, then writes.
        if (kind == QLatin1String("endless"))
            writer.start("sh", {"-c", "exec yes '\"Halvik, Nora\",1,,nh' > \"$0\"", source});
        else if (kind == QLatin1String("roster"))
            writer.start("sh", {"-c", "exec cat \"$1\" > \"$0\"", source,
                                TALLYVOX_FINDTESTDATA("data/roster_canvas.csv")});
    }
    const QString target = m_dir->filePath("course/roster_canvas.csv");
    const QByteArray old = "Student,ID,SIS User ID,SIS Login ID\n\"Old, One\",1,,old\n";
    {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(old);
    }

    RosterImport dialog(m_settings.get());
    // This has to return without waiting. Opening a pipe for reading in the usual way blocks until
    // a writer comes, which for "idle" is never.
    QCOMPARE(pick(dialog, source), QString());
    QVERIFY(!dialog.isVerified());
    QCOMPARE(prompt.asked().size(), 1);
    QCOMPARE(prompt.asked().at(0).title, QStringLiteral("Roster File"));
    // The message names only the last part of the path, "zero" for the device.
    QCOMPARE(prompt.asked().at(0).text, QFileInfo(source).fileName()
                                            + " is not a regular file (a device or a pipe, for example) and is not read.");
    QByteArray bytes;
    // The reader itself refuses the source, whatever the dialog did, and must leave the buffer
    // empty.
    QCOMPARE(RosterFile::read(source, &bytes), RosterFile::ReadResult::NotAFile);
    QVERIFY(bytes.isEmpty());
    QVERIFY(RosterFile::readLines(source).isEmpty());
    QVERIFY(!RosterFile::verify(4, source));
    QCOMPARE(RosterFile::import(4, source, m_settings->getCurrentCoursePath()), RosterFile::ImportResult::NotAFile);
    QCOMPARE(bytesOf(target), old);
    // The writer may still be waiting for a reader, so it is killed and then waited for before its
    // QProcess is destroyed. For the kinds that started no process, both calls do nothing.
    writer.kill();
    writer.waitForFinished();
}

// The dialog is a widget, so this test needs the full QApplication, unlike those that use the
// guiless main.
QTEST_MAIN(TestRosterImport)
#include "tst_rosterimport.moc"
