/*
 * Checks which names are accepted for a course and what a rename does to the courses folder,
 * comparing both the returned code and the directory listing afterwards. Each test, and each data
 * row, starts with a fresh folder holding the single course "Chem 101" with one file inside, made
 * by init and removed by cleanup. The rename tests then add whatever stands in the way, call
 * CourseNames::rename and use entries to see that nothing was lost, left over or half moved. Names
 * are tested in two ways: check judges a whole name, while typingPattern judges text as it is
 * typed.
 */
#include "mainwindow/coursenames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// One rule for course names, and renaming a course folder that never leaves
// the course half-renamed.
class TestCourseNames : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void validate_data();
    void validate();
    void typingPatternRefusesTheForbiddenCharacters_data();
    void typingPatternRefusesTheForbiddenCharacters();
    void renameMovesTheFolderWithItsContent();
    void renameOntoAnExistingCourseChangesNothing();
    void renameOntoAFileChangesNothing();
    void pathLikeNamesRenameNothing_data();
    void pathLikeNamesRenameNothing();
    void caseOnlyRenameGoesThroughATemporaryName();
    void caseOnlyRenameSkipsATakenTemporaryName();
    void caseOnlyRenameOntoASeparateCourseIsRefused();
    void missingCourseFails();
    void sameNameRenamesNothing();

private:
    // Names of the files and folders directly inside the courses folder, which is how the tests
    // notice both a vanished course and a leftover temporary one.
    QStringList entries() const;
    // The courses folder lives inside a folder of this test's own, so the
    // parent-folder checks never see other programs' temporary files.
    QTemporaryDir m_outer;
    // Owned by the test object: made in init and deleted in cleanup, and null in between.
    QTemporaryDir *m_dir = nullptr;
};

// Qt Test calls this before every test function and every data row, so no test sees what another
// one renamed.
void TestCourseNames::init()
{
    m_dir = new QTemporaryDir(m_outer.filePath(QStringLiteral("Classes-XXXXXX")));
    QVERIFY(m_dir->isValid());
    // The nested folder and its file let a rename be checked for content as well as for the name.
    QDir(m_dir->path()).mkpath(QStringLiteral("Chem 101/SessionData"));
    QFile file(m_dir->filePath(QStringLiteral("Chem 101/SessionData/config.csv")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\"Timer\",\"00:30\"\n");
}

void TestCourseNames::cleanup()
{
    // Deleting the QTemporaryDir also removes the folder from disk with everything in it. Qt Test
    // calls cleanup even after a failed test, so no folder is carried into the next one.
    delete m_dir;
    m_dir = nullptr;
}

QStringList TestCourseNames::entries() const
{
    // Sorting by name is case-sensitive here, so capitals come first: "CHEM 101" is listed before
    // "Chem 101". The expected lists below rely on that order.
    return QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

void TestCourseNames::validate_data()
{
    QTest::addColumn<QString>("name");
    // The enum value travels as int, which Qt Test can store and print without the type being
    // registered.
    QTest::addColumn<int>("check");
    QTest::newRow("plain") << "Chem 101" << int(CourseNames::Valid);
    QTest::newRow("letters of any script") << QString::fromUtf8("Física Ω") << int(CourseNames::Valid);
    // The limit is counted in UTF-8 bytes: 255 still passes and 256, a few rows down, does not.
    QTest::newRow("255 bytes") << QString(255, 'a') << int(CourseNames::Valid);
    QTest::newRow("empty") << "" << int(CourseNames::Empty);
    // Blanks alone count as no name, so they answer Empty rather than NotPlain.
    QTest::newRow("blanks") << "   " << int(CourseNames::Empty);
    QTest::newRow("256 bytes") << QString(256, 'a') << int(CourseNames::TooLong);
    // 128 two-byte characters: short in characters, too long on disk.
    QTest::newRow("256 bytes of UTF-8") << QString(128, QChar(0x00E9)) << int(CourseNames::TooLong);
    QTest::newRow("parent folder") << "../x" << int(CourseNames::NotPlain);
    QTest::newRow("dot dot") << ".." << int(CourseNames::NotPlain);
    QTest::newRow("dot") << "." << int(CourseNames::NotPlain);
    // Two dots are refused even in the middle of a name, where they would not lead to the parent
    // folder.
    QTest::newRow("dot dot inside") << "a..b" << int(CourseNames::NotPlain);
    QTest::newRow("sub-folder") << "a/b" << int(CourseNames::NotPlain);
    QTest::newRow("absolute") << "/tmp/x" << int(CourseNames::NotPlain);
    QTest::newRow("backslash") << "a\\b" << int(CourseNames::NotPlain);
    // Built from QChar pieces because a C string literal would end at the nul and test only "a".
    QTest::newRow("nul") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << int(CourseNames::NotPlain);
    QTest::newRow("newline") << "Chem\n101" << int(CourseNames::NotPlain);
    QTest::newRow("escape") << "Chem\x1b[31m" << int(CourseNames::NotPlain);
    QTest::newRow("delete") << "Chem\x7f" << int(CourseNames::NotPlain);
    // This character is invisible but reverses the display of what follows it, so the name on
    // screen would differ from the one on disk.
    QTest::newRow("right-to-left override") << QStringLiteral("Chem") + QChar(0x202E) + QStringLiteral("101")
                                            << int(CourseNames::NotPlain);
    QTest::newRow("line separator") << QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b")
                                    << int(CourseNames::NotPlain);
    QTest::newRow("tab") << "Chem\t101" << int(CourseNames::NotPlain);
    // U+200C is invisible as well and belongs to the same Unicode category as the override above,
    // yet Persian spelling needs it. A check that refused the entire format category would break
    // this row.
    QTest::newRow("joiner in a script that needs it") << QString::fromUtf8("\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645")
                                                      << int(CourseNames::Valid);
}

void TestCourseNames::validate()
{
    QFETCH(QString, name);
    QFETCH(int, check);
    QCOMPARE(int(CourseNames::check(name)), check);
    // isValid must agree with check: true for Valid and false for each of the other results.
    QCOMPARE(CourseNames::isValid(name), check == CourseNames::Valid);
}

void TestCourseNames::typingPatternRefusesTheForbiddenCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("blank digits hyphen") << "Chem 101-A" << true;
    QTest::newRow("underscore comma") << "a_b, c" << true;
    // The pattern is stricter than a path check: a full stop is refused while typing, even where
    // it could not lead out of the folder.
    QTest::newRow("full stop") << "Chem.101" << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("quote") << "a\"b" << false;
    // An empty text is no complete match, so the pattern asks for at least one character.
    QTest::newRow("empty") << "" << false;
    // One row for each forbidden character. The row is named by character code, since some
    // characters would be hard to read in the test output; a slash, for example, would give "char
    // 47".
    for (const QChar c : CourseNames::forbiddenCharacters())
        QTest::newRow(qPrintable(QStringLiteral("char %1").arg(c.unicode()))) << QString(c) << false;
}

void TestCourseNames::typingPatternRefusesTheForbiddenCharacters()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    // The rows above come from this very list, so a character dropped from it would just take its
    // row along. The fixed count makes such a loss fail.
    QCOMPARE(CourseNames::forbiddenCharacters().size(), 21);
    // exactMatch needs the pattern to cover the whole text, so one bad character anywhere is
    // enough to refuse it.
    QCOMPARE(CourseNames::typingPattern().exactMatch(text), accepted);
}

void TestCourseNames::renameMovesTheFolderWithItsContent()
{
    QCOMPARE(CourseNames::rename(QDir(m_dir->path()), QStringLiteral("Chem 101"), QStringLiteral("Chem 102")),
             int(CourseNames::Renamed));
    QCOMPARE(entries(), QStringList{QStringLiteral("Chem 102")});
    QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("Chem 102/SessionData/config.csv"))));
}

void TestCourseNames::renameOntoAnExistingCourseChangesNothing()
{
    // The target gets content of its own, so that the test can tell an untouched course from one
    // replaced by the renamed folder.
    QDir(m_dir->path()).mkpath(QStringLiteral("Physics/SessionData"));
    QCOMPARE(CourseNames::rename(QDir(m_dir->path()), QStringLiteral("Chem 101"), QStringLiteral("Physics")),
             int(CourseNames::Exists));
    QCOMPARE(entries(), (QStringList{QStringLiteral("Chem 101"), QStringLiteral("Physics")}));
    QVERIFY(QDir(m_dir->filePath(QStringLiteral("Physics/SessionData"))).exists());
}

void TestCourseNames::renameOntoAFileChangesNothing()
{
    QFile file(m_dir->filePath(QStringLiteral("Options.csv")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Any entry of that name counts as taken, not only a course folder. The answer is Exists and
    // not Invalid, so a full stop does not by itself stop a rename.
    QCOMPARE(CourseNames::rename(QDir(m_dir->path()), QStringLiteral("Chem 101"), QStringLiteral("Options.csv")),
             int(CourseNames::Exists));
    QCOMPARE(entries(), (QStringList{QStringLiteral("Chem 101"), QStringLiteral("Options.csv")}));
}

void TestCourseNames::pathLikeNamesRenameNothing_data()
{
    QTest::addColumn<QString>("oldName");
    QTest::addColumn<QString>("newName");
    // If this one went through, the course would turn up beside the courses folder, where entries
    // cannot see it. The parent's listing is compared for that reason.
    QTest::newRow("into the parent") << "Chem 101" << "../Chem";
    QTest::newRow("absolute") << "Chem 101" << "/tmp/Chem";
    QTest::newRow("sub-folder") << "Chem 101" << "Chem/101";
    QTest::newRow("too long") << "Chem 101" << QString(256, 'a');
    // The old name is checked as well. Empty or "." would point at the courses folder itself,
    // which must not be renamed.
    QTest::newRow("no course") << "" << "Chem";
    QTest::newRow("the Classes folder itself") << "." << "Chem";
}

void TestCourseNames::pathLikeNamesRenameNothing()
{
    QFETCH(QString, oldName);
    QFETCH(QString, newName);
    // Taken before the call. The parent is m_outer, which holds nothing but this test's folders,
    // so the two listings can be compared whole.
    const QStringList before = QDir(m_dir->path() + QStringLiteral("/..")).entryList();
    QCOMPARE(CourseNames::rename(QDir(m_dir->path()), oldName, newName), int(CourseNames::Invalid));
    QCOMPARE(entries(), QStringList{QStringLiteral("Chem 101")});
    QCOMPARE(QDir(m_dir->path() + QStringLiteral("/..")).entryList(), before);
}

void TestCourseNames::caseOnlyRenameGoesThroughATemporaryName()
{
    // On a disk that ignores case, "CHEM 101" already seems to exist because it is the same
    // folder. That must not be reported as Exists; the listing must show the new spelling and no
    // temporary name.
    QCOMPARE(CourseNames::rename(QDir(m_dir->path()), QStringLiteral("Chem 101"), QStringLiteral("CHEM 101")),
             int(CourseNames::Renamed));
    QCOMPARE(entries(), QStringList{QStringLiteral("CHEM 101")});
    QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("CHEM 101/SessionData/config.csv"))));
}

void TestCourseNames::caseOnlyRenameSkipsATakenTemporaryName()
{
    // A course may be called like the temporary name: it must not be touched.
    QDir(m_dir->path()).mkpath(QStringLiteral("temp_(1)/SessionData"));
    QCOMPARE(CourseNames::rename(QDir(m_dir->path()), QStringLiteral("Chem 101"), QStringLiteral("chem 101")),
             int(CourseNames::Renamed));
    // Two entries and no third: the temporary name actually used has been renamed away again.
    QCOMPARE(entries(), (QStringList{QStringLiteral("chem 101"), QStringLiteral("temp_(1)")}));
    QVERIFY(QDir(m_dir->filePath(QStringLiteral("temp_(1)/SessionData"))).exists());
}

void TestCourseNames::caseOnlyRenameOntoASeparateCourseIsRefused()
{
    // On a case-sensitive disk "CHEM 101" is another course; renaming onto it
    // must neither fail half-way nor replace it.
    QDir(m_dir->path()).mkpath(QStringLiteral("CHEM 101"));
    // Names that differ only in case do not excuse the check for an existing target. Both
    // spellings are expected in the listing, so the test needs a disk that keeps them apart.
    QCOMPARE(CourseNames::rename(QDir(m_dir->path()), QStringLiteral("Chem 101"), QStringLiteral("CHEM 101")),
             int(CourseNames::Exists));
    QCOMPARE(entries(), (QStringList{QStringLiteral("CHEM 101"), QStringLiteral("Chem 101")}));
    QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("Chem 101/SessionData/config.csv"))));
}

void TestCourseNames::missingCourseFails()
{
    // Both names are well formed and the target is free, so the answer is Failed rather than
    // Invalid or Exists, and no "Botany" may appear.
    QCOMPARE(CourseNames::rename(QDir(m_dir->path()), QStringLiteral("Biology"), QStringLiteral("Botany")),
             int(CourseNames::Failed));
    QCOMPARE(entries(), QStringList{QStringLiteral("Chem 101")});
}

void TestCourseNames::sameNameRenamesNothing()
{
    // The target exists, but it is the course itself. Keeping the name counts as success, so a
    // caller need not treat an unchanged name as a special case.
    QCOMPARE(CourseNames::rename(QDir(m_dir->path()), QStringLiteral("Chem 101"), QStringLiteral("Chem 101")),
             int(CourseNames::Renamed));
    QCOMPARE(entries(), QStringList{QStringLiteral("Chem 101")});
}

// No widgets are used, so a QCoreApplication is enough and the tests run without a display.
QTEST_GUILESS_MAIN(TestCourseNames)
#include "tst_coursenames.moc"
