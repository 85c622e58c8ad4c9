/*
 * Runs CourseModel, TallyvoxOptions and Error::informativeText against a throwaway working folder
 * and checks what ends up on disk, in the log and in the message box. CourseModel and
 * savePersistence work on relative paths, so a TempWorkingFolder has to stand before either is
 * used. Where a start is meant to fail, a ScriptedPrompt records the box and a FatalExitCatcher
 * records the exit code, and both must be in place before the model is built, because the folders
 * are made in its constructor. Control then comes back to the test, which reads the recorded box,
 * the code and errorlog.txt.
 */
#include "mainwindow/coursemodel.h"
#include "foundation/error.h"
#include "mainwindow/tallyvoxoptions.h"
#include "support/fatalexitcatcher.h"
#include "support/installedcatalogue.h"
#include "support/scriptedprompt.h"
#include "support/tempworkingfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

// Qt Test finds the tests through the private slots and runs them in the order declared. A slot
// ending in _data is not a test of its own: it fills the rows for the slot of the same name
// without the suffix.
class TestCourseModel : public QObject
{
    Q_OBJECT
private slots:
    void createsTheFoldersAndKeepsContent();
    void blockedFolderShowsTheBoxAndExits_data();
    void blockedFolderShowsTheBoxAndExits();
    void optionsFileHoldsExactlyTheSelectedCourse();
    void optionsFileEmptyForAnEmptyName();
    void optionsValueWrittenAsItIs();
    void optionsWithoutClassesFolderFails();
    void errorTextKeepsPercentTwo();
    void blockedFolderBoxIsWhollyPortuguese();
};

void TestCourseModel::createsTheFoldersAndKeepsContent()
{
    // No path is passed to the model, so this folder decides where Classes and Resources are
    // looked for.
    TempWorkingFolder folder;
    // Folders and files that are already there must survive a start. Only the trash folder is left
    // out, so the model has to add that one beside the existing content.
    QVERIFY(folder.write(QStringLiteral("Resources/global_config.csv"), "kept"));
    QVERIFY(folder.write(QStringLiteral("Classes/Math/SessionData/config.csv"), "course"));
    FatalExitCatcher exits;
    CourseModel model(nullptr);
    QVERIFY(model.ready());
    QVERIFY(!exits.fired());
    QVERIFY(QFileInfo(folder.filePath(QStringLiteral("Resources/DeletedCourses"))).isDir());
    QCOMPARE(folder.read(QStringLiteral("Resources/global_config.csv")), QByteArray("kept"));
    QCOMPARE(folder.read(QStringLiteral("Classes/Math/SessionData/config.csv")), QByteArray("course"));
    QCOMPARE(model.getClassesFolder().absolutePath(), QDir(folder.filePath(QStringLiteral("Classes"))).absolutePath());
    QCOMPARE(model.getTrashFolder().absolutePath(),
             QDir(folder.filePath(QStringLiteral("Resources/DeletedCourses"))).absolutePath());

    // The newer working folder takes over from the one above, which is still alive. The second
    // model therefore starts from nothing and must make all three folders itself.
    TempWorkingFolder empty;
    CourseModel fresh(nullptr);
    QVERIFY(fresh.ready());
    // The name is also the failure message, so a missing folder is named in the test output.
    for (const char *name : {"Classes", "Resources", "Resources/DeletedCourses"})
        QVERIFY2(QFileInfo(empty.filePath(QLatin1String(name))).isDir(), name);
}

void TestCourseModel::blockedFolderShowsTheBoxAndExits_data()
{
    // The blocked path is the one occupied by a file; logLine is the text expected in errorlog.txt
    // for that step. The three rows give each folder its own failure, so a log tells which step
    // stopped the start.
    QTest::addColumn<QString>("blocked");
    QTest::addColumn<QString>("logLine");
    QTest::newRow("Resources") << "Resources"
                               << "Fatal: CourseModel::createFolderStructure(): Ops: failed to create Resource folder";
    // Here Resources itself can be made, since writing the blocking file creates it as the parent.
    // The failure therefore comes one step later than in the row before.
    QTest::newRow("DeletedCourses") << "Resources/DeletedCourses"
                                    << "Fatal: CourseModel::createFolderStructure(): Ops: failed to create trash "
                                       "folder DeletedCourses";
    QTest::newRow("Classes") << "Classes" << "Fatal: CourseModel::createFolderStructure(): Ops: failed to create "
                                             "Classes folder";
}

void TestCourseModel::blockedFolderShowsTheBoxAndExits()
{
    QFETCH(QString, blocked);
    QFETCH(QString, logLine);
    TempWorkingFolder folder;
    // A file of the folder's name: no folder can be made there, even by root.
    QVERIFY(folder.write(blocked, "not a folder"));
    // Both catchers must exist before the constructor runs: without them a real box would wait for
    // a click and the exit would end the test program.
    ScriptedPrompt prompt;
    FatalExitCatcher exits;
    CourseModel model(nullptr);
    QVERIFY(!model.ready());
    // One exit with code -1, not one for each level that reports the failure.
    QCOMPARE(exits.codes(), QList<int>{-1});
    // Two fatal lines are logged below, yet the user gets a single box.
    QCOMPARE(prompt.asked().size(), 1);
    QCOMPARE(prompt.asked().first().title, QStringLiteral("Error writing to disk"));
    QVERIFY(prompt.asked().first().text.contains(QStringLiteral("Unable to create course sub-folders.")));
    QVERIFY(prompt.asked().first().text.contains(QStringLiteral("Course folder: ") + QDir(folder.path()).absolutePath()));
    // The log is written to the working folder too. It must hold the inner line naming the folder
    // that failed and then the constructor's own line about giving up.
    const QByteArray log = folder.read(QStringLiteral("errorlog.txt"));
    QVERIFY2(log.contains(logLine.toUtf8()), log.constData());
    QVERIFY(log.contains("Fatal: CourseModel::CourseModel(): Ops: An error occurred in creating classes and trash "
                         "folder. Exiting application!"));
}

void TestCourseModel::optionsFileHoldsExactlyTheSelectedCourse()
{
    TempWorkingFolder folder;
    // The old file has two rows. Saving must replace the whole file, so neither the old course nor
    // the unrelated row may remain.
    QVERIFY(folder.write(QStringLiteral("Classes/Options.csv"), "\"SelectedClass\",\"Old\"\n\"Other\",\"x\"\n"));
    TallyvoxOptions options;
    QVERIFY(options.savePersistence(QStringLiteral("./"), QStringLiteral("Math")));
    QCOMPARE(folder.read(QStringLiteral("Classes/Options.csv")), QByteArray("\"SelectedClass\",\"Math\"\n"));
    // The exported text and the file content are the same row, quoted on both sides of the comma
    // and ended by a single newline.
    QCOMPARE(options.exportCSVoptionsFile(), QStringLiteral("\"SelectedClass\",\"Math\"\n"));
}

void TestCourseModel::optionsFileEmptyForAnEmptyName()
{
    TempWorkingFolder folder;
    QVERIFY(folder.write(QStringLiteral("Classes/Options.csv"), "\"SelectedClass\",\"Math\"\n"));
    TallyvoxOptions options;
    // No course selected means no row at all, rather than a row with an empty value. The earlier
    // "Math" row must be gone, or the old course would still be recorded as selected.
    QVERIFY(options.savePersistence(QStringLiteral("./"), QString()));
    QCOMPARE(folder.read(QStringLiteral("Classes/Options.csv")), QByteArray());
}

void TestCourseModel::optionsValueWrittenAsItIs()
{
    TempWorkingFolder folder;
    // savePersistence does not create Classes, so the folder has to be made first.
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Classes")));
    TallyvoxOptions options;
    QVERIFY(options.savePersistence(QStringLiteral("./"), QStringLiteral("Chem \"A\" Física")));
    // Quotes inside the value are not doubled: Chem "A" becomes "Chem "A" Física" between the
    // outer quotes. The accented letter is written as UTF-8, two bytes for one character.
    QCOMPARE(folder.read(QStringLiteral("Classes/Options.csv")),
             QStringLiteral("\"SelectedClass\",\"Chem \"A\" Física\"\n").toUtf8());
}

void TestCourseModel::optionsWithoutClassesFolderFails()
{
    TempWorkingFolder folder;
    TallyvoxOptions options;
    // The missing Classes folder makes the save return false, but the selection is already held in
    // memory, as the export below shows.
    QVERIFY(!options.savePersistence(QStringLiteral("./"), QStringLiteral("Math")));
    QCOMPARE(options.exportCSVoptionsFile(), QStringLiteral("\"SelectedClass\",\"Math\"\n"));
}

void TestCourseModel::errorTextKeepsPercentTwo()
{
    // The message holds a place marker of its own. If the text were built with chained arg()
    // calls, the message would go in first and the folder would then land in its %2, giving
    // "Unable to save /x/Classes/A."
    const QString text = Error::informativeText(QStringLiteral("Unable to save %2."), QStringLiteral("/x/Classes/A"));
    QVERIFY(text.startsWith(QStringLiteral("<div><small>Unable to save %2.</small></div>")));
    QVERIFY(text.contains(QStringLiteral("<div>Course folder: /x/Classes/A</div>")));
    QVERIFY(text.contains(QStringLiteral("Tallyvox must now close.")));
    // The third argument says whether the program must close. With false, the closing sentence is
    // left out.
    QVERIFY(!Error::informativeText(QStringLiteral("t"), QStringLiteral("f"), false).contains(QStringLiteral("close")));
}

// The box of a start in Portuguese where the course folders cannot be made
// holds no English, its explanation of the likely causes included.
void TestCourseModel::blockedFolderBoxIsWhollyPortuguese()
{
    // The catalogue must be installed before the model is built, since texts are translated at the
    // moment they are asked for.
    InstalledCatalogue portuguese(QStringLiteral("TallyvoxLite_pt_BR"));
    QVERIFY(portuguese.loaded());
    TempWorkingFolder folder;
    QVERIFY(folder.write(QStringLiteral("Classes"), "not a folder"));
    ScriptedPrompt prompt;
    FatalExitCatcher exits;
    CourseModel model(nullptr);
    QCOMPARE(exits.codes(), QList<int>{-1});
    QCOMPARE(prompt.asked().size(), 1);
    QCOMPARE(prompt.asked().first().title, QStringLiteral("Erro ao gravar no disco"));
    QString text = prompt.asked().first().text;
    for (const QString &portugueseText :
         {QStringLiteral("É provável que:"), QStringLiteral("você não tenha permissão para gravar no disco,"),
          QStringLiteral("ou o disco esteja cheio."), QStringLiteral("O Tallyvox precisa ser fechado agora."),
          QStringLiteral("Pasta do curso: ") + QDir(folder.path()).absolutePath()})
        QVERIFY2(text.contains(portugueseText), qPrintable(text));
    // The fragments are picked so that the Portuguese text cannot match them by chance:
    // "permissão" does not contain "permission".
    for (const char *english : {"Chances", "permission", "disk is full", "Course folder", "must now close", "Please",
                                "Unable"})
        QVERIFY2(!text.contains(QLatin1String(english)), qPrintable(text));
    // The box that lets the program go on says nothing of closing.
    text = Error::informativeText(QStringLiteral("x"), QStringLiteral("/x/Classes/Chem \"A\" & B"), false);
    QVERIFY2(!text.contains(QStringLiteral("fechado")), qPrintable(text));
    // The folder name goes into HTML, so its quotes and ampersand must be escaped: Chem "A" & B
    // becomes Chem &quot;A&quot; &amp; B.
    QVERIFY2(text.contains(QStringLiteral("Pasta do curso: /x/Classes/Chem &quot;A&quot; &amp; B")), qPrintable(text));
}

// A QApplication is created here before the tests run. The moc output is included below because
// the Q_OBJECT class is declared in a source file rather than a header.
QTEST_MAIN(TestCourseModel)
#include "tst_coursemodel.moc"
