/*
 * Runs the registration file handler on real files in a temporary course folder and compares the
 * resulting maps, or the file's exact bytes. Loading fills remoteToStudent and studentToRemotes,
 * while the roster cards are put in separately. The append, delete and move calls work from the
 * course path without a load before them, whereas writeOutData compares the loaded map with the
 * file and so needs one. In the failure tests a refused or broken write must return false and
 * leave the old bytes in place.
 */
#include "registration/remoteidfilehandler.h"
#include "support/filesizelimit.h"
#include "support/tempworkingfolder.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <unistd.h>

// The course's registration file: how it is read into the lookup maps, and
// that every write keeps what it does not mean to change.
class TestRemoteIDFileHandler : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void parse_data();
    void parse();
    void laterLineWinsAndBothStudentsListTheRemote();
    void registrationCheck();
    void cardCopiesCarryFieldsOnly();
    void rewrite_data();
    void rewrite();
    void deleteOfMissingFileFailsAndCreatesNothing();
    void registeringIntoAMissingFileCreatesIt();
    void forgedStudentIdIsRefused_data();
    void forgedStudentIdIsRefused();
    void writeOutDataKeepsUnloadedLinesByteForByte();
    void writeOutDataWithNothingChangedWritesNothing();
    void fullDiskKeepsTheOldFile();
    void readOnlyFolderKeepsTheOldFile();

private:
    QString course() const { return m_folder->filePath(QStringLiteral("Classes/Chem 101")); }
    QString file() const { return course() + QStringLiteral("/SessionData/RemoteID.csv"); }
    // "<missing>" stands for a file that cannot be opened, which keeps it apart from an empty one.
    // The parse and rewrite rows use the same word to have no file written.
    QByteArray readFile() const
    {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Replaces the whole content, and needs the SessionData folder that init makes. The bytes
    // reach the disk when f is closed at the end of the function.
    void writeFile(const QByteArray &bytes) const
    {
        QFile f(file());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    TempWorkingFolder *m_folder = nullptr;
};

void TestRemoteIDFileHandler::init()
{
    m_folder = new TempWorkingFolder;
    QVERIFY(QDir().mkpath(course() + QStringLiteral("/SessionData")));
}

void TestRemoteIDFileHandler::cleanup()
{
    // readOnlyFolderKeepsTheOldFile takes away the write permission, without which the folder's
    // content could not be deleted. Restoring it here also covers a test that stopped early.
    QFile::setPermissions(course() + QStringLiteral("/SessionData"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    delete m_folder;
    m_folder = nullptr;
}

void TestRemoteIDFileHandler::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("remotes"); // "remote=student", in key order
    QTest::newRow("missing file") << QByteArray("<missing>") << QStringList();
    QTest::newRow("empty file") << QByteArray() << QStringList();
    QTest::newRow("blank lines") << QByteArray("\n\r\n\n") << QStringList();
    // Student IDs are lower-cased on loading, so ADoe in the file is found as adoe.
    QTest::newRow("one record") << QByteArray("\"#0A0B0C0D\",\"ADoe\"\n")
                                << QStringList{"0A0B0C0D=adoe"};
    QTest::newRow("CR LF") << QByteArray("\"#0A0B0C0D\",\"adoe\"\r\n\"#12345670\",\"bkim\"\r\n")
                           << QStringList{"0A0B0C0D=adoe", "12345670=bkim"};
    // The three leading bytes must be skipped, or the first record would not begin with its quote
    // and would be lost.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF\"#0A0B0C0D\",\"adoe\"\n")
                                     << QStringList{"0A0B0C0D=adoe"};
    QTest::newRow("no line feed at the end") << QByteArray("\"#0A0B0C0D\",\"adoe\"")
                                             << QStringList{"0A0B0C0D=adoe"};
    QTest::newRow("web voting identity") << QByteArray("\"#0123456789AB\",\"cray\"\n")
                                         << QStringList{"0123456789AB=cray"};
    QTest::newRow("lower-case digit ignored") << QByteArray("\"#0a0b0c0d\",\"adoe\"\n") << QStringList();
    QTest::newRow("empty student ignored") << QByteArray("\"#0A0B0C0D\",\"\"\n") << QStringList();
    // The student ends at the first comma even inside the quotes: "Doe, Ann" becomes "Doe" and
    // then "doe".
    QTest::newRow("comma cuts the student") << QByteArray("\"#0A0B0C0D\",\"Doe, Ann\"\n")
                                            << QStringList{"0A0B0C0D=doe"};
    QTest::newRow("space after the line ignored") << QByteArray("\"#0A0B0C0D\",\"adoe\" \n")
                                                  << QStringList();
    QTest::newRow("space after the comma ignored") << QByteArray("\"#0A0B0C0D\", \"adoe\"\n")
                                                   << QStringList();
    // Of ten digits the last eight count, so 0A0B0C0D00 loads as 0B0C0D00. The twelve digits of a
    // web identity are kept whole.
    QTest::newRow("ten digits") << QByteArray("\"#0A0B0C0D00\",\"adoe\"\n")
                                << QStringList{"0B0C0D00=adoe"};
    // Lower-casing must work on characters, not bytes: C3 96 becomes C3 B6. The escape \x96 ends
    // there because R is no hex digit; a letter from A to F after it would be read as part of the
    // escape.
    QTest::newRow("utf-8 student") << QByteArray("\"#0A0B0C0D\",\"J\xC3\x96RG\"\n")
                                   << QStringList{QString::fromUtf8("0A0B0C0D=j\xC3\xB6rg")};
}

void TestRemoteIDFileHandler::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, remotes);
    if (bytes != "<missing>")
        writeFile(bytes);
    RemoteIDFileHandler handler;
    handler.loadRegisteredStudents(course());
    QStringList got;
    for (auto it = handler.remoteToStudent.cbegin(); it != handler.remoteToStudent.cend(); ++it)
        got << it.key() + QLatin1Char('=') + it.value();
    QCOMPARE(got, remotes);
    // The lookup must agree with the map: it is true just when one of the expected pairs ends in
    // adoe.
    QStringList list;
    QCOMPARE(handler.checkStudentAlreadyHasRemote(QStringLiteral("adoe"), list),
             !remotes.filter(QStringLiteral("=adoe")).isEmpty());
}

void TestRemoteIDFileHandler::laterLineWinsAndBothStudentsListTheRemote()
{
    // The remote goes from adoe to bkim and the last line is a repeat. The remote's map holds the
    // last student, the student's map keeps the remote under both, and the repeat does not list it
    // twice.
    writeFile("\"#0A0B0C0D\",\"adoe\"\n\"#0A0B0C0D\",\"bkim\"\n\"#0A0B0C0D\",\"bkim\"\n");
    RemoteIDFileHandler handler;
    handler.loadRegisteredStudents(course());
    QCOMPARE(handler.remoteToStudent.value(QStringLiteral("0A0B0C0D")), QStringLiteral("bkim"));
    QCOMPARE(handler.studentToRemotes.value(QStringLiteral("adoe")), QStringList{"0A0B0C0D"});
    QCOMPARE(handler.studentToRemotes.value(QStringLiteral("bkim")), QStringList{"0A0B0C0D"});
}

void TestRemoteIDFileHandler::registrationCheck()
{
    writeFile("\"#0A0B0C0D\",\"ADoe\"\n\"#12345670\",\"ghost\"\n");
    RemoteIDFileHandler handler;
    handler.loadRegisteredStudents(course());
    // The card is spelled ADoe and the loaded registration adoe; the owner must be found in spite
    // of the capitals.
    CardData ann(QStringLiteral("Ann"), QStringLiteral("Doe"), QStringLiteral("ADoe"));
    handler.insertStudent(ann);

    // Starts as true so that the first call has to set it to false itself, even though the remote
    // is not registered at all.
    bool same = true;
    CardData owner;
    QVERIFY(!handler.checkAlreadyRegistered(QStringLiteral("11111111"), QStringLiteral("adoe"), same, owner));
    QVERIFY(!same);
    QVERIFY(handler.checkAlreadyRegistered(QStringLiteral("0A0B0C0D"), QStringLiteral("adoe"), same, owner));
    QVERIFY(same);
    QCOMPARE(owner.getSurname(), QStringLiteral("Doe"));
    // A fresh card is needed: owner still holds Doe from the call before and would hide that no
    // card was filled in. The remote counts as registered although ghost has no card.
    CardData nobody;
    QVERIFY(handler.ifClickerIDAlreadyRegistered(QStringLiteral("12345670"), QStringLiteral("adoe"), same, nobody));
    QVERIFY(!same);
    QCOMPARE(nobody.getSurname(), QString()); // the owner has no roster card

    // Clears the registrations but keeps the roster cards, so a file can be loaded again without
    // inserting the students anew; clearAllData removes the cards too.
    handler.clearRemoteIDData();
    QVERIFY(handler.remoteToStudent.isEmpty());
    QCOMPARE(handler.studentCards.size(), 1);
    handler.clearAllData();
    QVERIFY(handler.studentCards.isEmpty());
}

void TestRemoteIDFileHandler::cardCopiesCarryFieldsOnly()
{
    // Declared before the card so that it is destroyed after it. The other way round, the parent
    // would delete a child that lives on the stack.
    QObject parent;
    CardData card(QStringLiteral("Ann"), QStringLiteral("Doe"), QStringLiteral("ADoe"), &parent);
    card.setCode(QStringLiteral("AB"));
    QSignalSpy spy(&card, &CardData::statusChangedSignal);
    card.setRegistered(false); // emitted also without a change
    QCOMPARE(spy.count(), 1);
    // Goes through the Qt property by its name. The second signal shows that this route ends in
    // the same notification as the setter.
    card.setProperty("registeredStatus", true);
    QCOMPARE(spy.count(), 2);
    QVERIFY(card.getRegistered());

    // A copy takes the fields but not the QObject side: it has no parent, so whoever makes it owns
    // it.
    const CardData copy(card);
    QCOMPARE(copy.parent(), static_cast<QObject *>(nullptr));
    QCOMPARE(copy.getCode(), QStringLiteral("AB"));
    QVERIFY(copy.getRegistered());
    CardData assigned;
    QSignalSpy assignedSpy(&assigned, &CardData::statusChangedSignal);
    assigned = card;
    // Assignment changes the registered state to true without a signal, so whoever listens to the
    // target learns nothing of it.
    QCOMPARE(assignedSpy.count(), 0);
    QCOMPARE(assigned.getName(), QStringLiteral("Ann"));
    QCOMPARE(assigned.getId(), QStringLiteral("ADoe"));
}

void TestRemoteIDFileHandler::rewrite_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // Holds what a rewrite must carry along unread: a CR LF ending, a web identity, a small-letter
    // ID that loading ignores, and a line that is no record.
    const QByteArray mixed = "\"#0A0B0C0D\",\"adoe\"\r\n"
                             "\"#0123456789AB\",\"cray\"\n"
                             "\"#0a0b0c0d\",\"lower\"\n"
                             "not a record\n";
    QTest::newRow("append to a missing file") << "append" << QByteArray("<missing>")
                                              << QByteArray("\"#12345670\",\"BKim\"\n");
    QTest::newRow("append to an empty file") << "append" << QByteArray()
                                             << QByteArray("\"#12345670\",\"BKim\"\n");
    // The missing line feed is added first; otherwise both records would run together on one line.
    QTest::newRow("append after a line without line feed")
        << "append" << QByteArray("\"#0A0B0C0D\",\"adoe\"")
        << QByteArray("\"#0A0B0C0D\",\"adoe\"\n\"#12345670\",\"BKim\"\n");
    QTest::newRow("append keeps every line byte for byte")
        << "append" << mixed << mixed + "\"#12345670\",\"BKim\"\n";
    // Both lines of 12345670 go, whatever their student, while the byte-order mark and the CR of
    // the first line stay.
    QTest::newRow("delete keeps other lines, CR included")
        << "delete" << "\xEF\xBB\xBF" + mixed + "\"#12345670\",\"x\"\r\n\"#12345670\",\"y\"\n"
        << "\xEF\xBB\xBF" + mixed;
    QTest::newRow("delete drops blank and repeated lines")
        << "delete" << QByteArray("\"#0A0B0C0D\",\"adoe\"\n\n\"#0A0B0C0D\",\"adoe\"\n\"#12345670\",\"x\"\n")
        << QByteArray("\"#0A0B0C0D\",\"adoe\"\n");
    // Repeats are dropped at their later place: a, blank, a, b becomes a, b. The call succeeds
    // although the remote was not there.
    QTest::newRow("delete of an absent remote still tidies")
        << "delete" << QByteArray("a\n\na\nb\n") << QByteArray("a\nb\n");
    // The web identity ends in the same eight digits, so the whole ID has to be compared; a test
    // of the ending would delete both lines.
    QTest::newRow("delete leaves the web ID ending alike")
        << "delete" << QByteArray("\"#ABCD12345670\",\"w\"\n\"#12345670\",\"x\"\n")
        << QByteArray("\"#ABCD12345670\",\"w\"\n");
    // The old line is taken out and the new one added at the end, so the remote moves behind
    // cray's line. BKim is written as given, since lower-casing belongs to loading.
    QTest::newRow("delete and append moves the remote")
        << "move" << QByteArray("\"#12345670\",\"adoe\"\n\"#0A0B0C0D\",\"cray\"\n")
        << QByteArray("\"#0A0B0C0D\",\"cray\"\n\"#12345670\",\"BKim\"\n");
}

void TestRemoteIDFileHandler::rewrite()
{
    QFETCH(QString, operation);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    if (before != "<missing>")
        writeFile(before);
    RemoteIDFileHandler handler;
    QString error;
    const QString remote = QStringLiteral("12345670");
    bool ok = false;
    if (operation == QLatin1String("append"))
        ok = handler.appendRemoteID(course(), remote, QStringLiteral("BKim"), &error);
    else if (operation == QLatin1String("delete"))
        ok = handler.deleteExistingRemoteID(course(), remote, QStringLiteral("ignored"), &error);
    else
        ok = handler.deleteExistingRemoteIDAndAppendNewRemoteID(course(), remote, QStringLiteral("BKim"), &error);
    QVERIFY2(ok, qPrintable(error));
    QCOMPARE(readFile(), after);
    // Nothing but the file is left in the folder.
    QCOMPARE(QDir(course() + QStringLiteral("/SessionData")).entryList(QDir::Files),
             QStringList{"RemoteID.csv"});
}

// A delete has nothing to work on here and reports failure, while the combined call in the next
// test takes a missing file as empty and creates it.
void TestRemoteIDFileHandler::deleteOfMissingFileFailsAndCreatesNothing()
{
    RemoteIDFileHandler handler;
    QVERIFY(!handler.deleteExistingRemoteID(course(), QStringLiteral("12345670"), QString()));
    QVERIFY(!QFile::exists(file()));
}

// The load at the end shows that the line just written is one the handler itself can read back.
void TestRemoteIDFileHandler::registeringIntoAMissingFileCreatesIt()
{
    RemoteIDFileHandler handler;
    QString error;
    QVERIFY2(handler.deleteExistingRemoteIDAndAppendNewRemoteID(course(), QStringLiteral("12345670"),
                                                                QStringLiteral("adoe"), &error),
             qPrintable(error));
    QCOMPARE(readFile(), QByteArray("\"#12345670\",\"adoe\"\n"));
    handler.loadRegisteredStudents(course());
    QCOMPARE(handler.remoteToStudent.value(QStringLiteral("12345670")), QStringLiteral("adoe"));
}

void TestRemoteIDFileHandler::forgedStudentIdIsRefused_data()
{
    QTest::addColumn<QString>("remote");
    QTest::addColumn<QString>("student");
    // Written out, this would give "#12345670","x","#0A0B0C0D", a line with a third field that
    // nobody entered.
    QTest::newRow("double quote") << "12345670" << "x\",\"#0A0B0C0D";
    // This one would become two records, "#12345670","x" and "#0A0B0C0D","y". As the later line
    // wins on loading, the second would take adoe's remote.
    QTest::newRow("line feed") << "12345670" << "x\"\n\"#0A0B0C0D\",\"y";
    QTest::newRow("carriage return") << "12345670" << "x\r";
    // Loading ignores a record with an empty student or a small-letter remote, so writing one
    // would report a success that the next load does not show.
    QTest::newRow("empty student") << "12345670" << "";
    QTest::newRow("lower-case remote") << "0a0b0c0d" << "adoe";
    // A longer ID need not read back as itself, as the ten-digit row of parse shows, so the length
    // is checked before writing.
    QTest::newRow("remote of 9 digits") << "123456701" << "adoe";
}

void TestRemoteIDFileHandler::forgedStudentIdIsRefused()
{
    QFETCH(QString, remote);
    QFETCH(QString, student);
    const QByteArray old = "\"#0A0B0C0D\",\"adoe\"\n";
    writeFile(old);
    RemoteIDFileHandler handler;
    QString error;
    QVERIFY(!handler.appendRemoteID(course(), remote, student, &error));
    QVERIFY(!error.isEmpty());
    // Emptied in between, so the second message has to come from the second call.
    error.clear();
    QVERIFY(!handler.deleteExistingRemoteIDAndAppendNewRemoteID(course(), remote, student, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(readFile(), old);
}

void TestRemoteIDFileHandler::writeOutDataKeepsUnloadedLinesByteForByte()
{
    writeFile("\xEF\xBB\xBF\"#0A0B0C0D\",\"ADoe\"\r\n"
              "\"#0123456789AB\",\"cray\"\n"
              "junk\n"
              "\"#12345670\",\"bkim\"\n");
    RemoteIDFileHandler handler;
    handler.loadRegisteredStudents(course());
    // Only remoteToStudent is edited; studentToRemotes still lists 12345670 for bkim. The expected
    // file lacks that line, so the write goes by remoteToStudent.
    handler.remoteToStudent.remove(QStringLiteral("12345670"));
    handler.remoteToStudent.insert(QStringLiteral("80000080"), QStringLiteral("dlee"));
    QString error;
    QVERIFY2(handler.writeOutData(course(), &error), qPrintable(error));
    // The unchanged remote keeps its line as it stood, with ADoe in capitals and its CR, although
    // the map holds adoe. The removed remote loses its line and the added one comes last.
    QCOMPARE(readFile(), QByteArray("\xEF\xBB\xBF\"#0A0B0C0D\",\"ADoe\"\r\n"
                                    "\"#0123456789AB\",\"cray\"\n"
                                    "junk\n"
                                    "\"#80000080\",\"dlee\"\n"));
}

void TestRemoteIDFileHandler::writeOutDataWithNothingChangedWritesNothing()
{
    // With nothing loaded the call still reports success, because there is no change to write.
    RemoteIDFileHandler handler;
    QVERIFY(handler.writeOutData(course())); // nothing loaded, nothing written
    QVERIFY(!QFile::exists(file()));
    const QByteArray old = "\"#0A0B0C0D\",\"adoe\"\n\"#0123456789AB\",\"cray\"\n";
    writeFile(old);
    handler.loadRegisteredStudents(course());
    // A rewrite with the same bytes could not be told from no write at all, so the file is removed
    // to make a write visible.
    QFile::remove(file()); // a rewrite would create it again
    QVERIFY(handler.writeOutData(course()));
    QVERIFY(!QFile::exists(file()));
}

void TestRemoteIDFileHandler::fullDiskKeepsTheOldFile()
{
    QByteArray old;
    for (int i = 0; i < 40; ++i)
        old += "\"#0123456789AB\",\"student" + QByteArray::number(i) + "\"\n";
    writeFile(old);
    RemoteIDFileHandler handler;
    // Both start as true, so a false must come from the calls. They are checked after the block,
    // which keeps the limit to the writes.
    bool appended = true;
    bool deleted = true;
    QString error;
    {
        // The 40 old lines make 1110 bytes, so the limit is 1118. The first call needs 19 more and
        // the second 39, as 0A0B0C0D has no old line whose removal would make room. Neither result
        // fits.
        FileSizeLimit limit(old.size() + 8);
        QVERIFY(limit.active());
        appended = handler.appendRemoteID(course(), QStringLiteral("12345670"), QStringLiteral("bkim"), &error);
        deleted = handler.deleteExistingRemoteIDAndAppendNewRemoteID(
            course(), QStringLiteral("0A0B0C0D"), QStringLiteral("a-rather-long-student-id"));
    }
    QVERIFY(!appended);
    QVERIFY(!deleted);
    QVERIFY(!error.isEmpty());
    QCOMPARE(readFile(), old);
    // A half-written helper file must not stay behind in the course folder after the failure
    // either.
    QCOMPARE(QDir(course() + QStringLiteral("/SessionData")).entryList(QDir::Files),
             QStringList{"RemoteID.csv"});
}

void TestRemoteIDFileHandler::readOnlyFolderKeepsTheOldFile()
{
    if (::geteuid() == 0)
        QSKIP("folder permissions do not bind the superuser; fullDiskKeepsTheOldFile covers the failed write");
    const QByteArray old = "\"#0A0B0C0D\",\"adoe\"\n";
    writeFile(old);
    // Only the folder is locked, not the file. Writing into the file in place would still work, so
    // the refusals expected below rest on the new content going through another file in the
    // folder.
    QFile::setPermissions(course() + QStringLiteral("/SessionData"), QFile::ReadOwner | QFile::ExeOwner);
    RemoteIDFileHandler handler;
    QVERIFY(!handler.appendRemoteID(course(), QStringLiteral("12345670"), QStringLiteral("bkim")));
    QVERIFY(!handler.deleteExistingRemoteID(course(), QStringLiteral("0A0B0C0D"), QString()));
    QCOMPARE(readFile(), old);
}

// Nothing here opens a window, so the core application object is enough and the test needs no
// display.
QTEST_GUILESS_MAIN(TestRemoteIDFileHandler)
#include "tst_remoteidfilehandler.moc"
