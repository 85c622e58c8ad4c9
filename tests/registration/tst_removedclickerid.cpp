/*
 * Checks how RemovedClickerID reads, extends and trims a course's GradebookRemovedID.csv. Each
 * test builds its own temporary course folder with a SessionData directory and compares either the
 * loaded map or the exact bytes left on disk. The parsing cases come from a table. The other two
 * tests go through append and delete, first as a normal sequence and then with an append that has
 * to fail.
 */
#include "registration/removedclickerid.h"
#include "support/filesizelimit.h"
#include "support/tempworkingfolder.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// The remotes a course hides from the gradebook.
class TestRemovedClickerID : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void appendAndDelete();
    void refusedAppendAndFullDiskKeepTheFile();
};

namespace {

QString course(const TempWorkingFolder &folder)
{
    return folder.filePath(QStringLiteral("Classes/Bio"));
}

} // namespace

void TestRemovedClickerID::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("missing file") << QByteArray("<missing>") << QStringList();
    QTest::newRow("empty file") << QByteArray() << QStringList();
    // A second field on the line disqualifies it, so a line in the registration file's format
    // gives no entry.
    QTest::newRow("registration-style lines") << QByteArray("\"#0A0B0C0D\",\"adoe\"\n") << QStringList();
    // QMap returns its keys sorted, so the expected list is in string order and not in file order:
    // "#01..." comes before "#0A..." because '1' sorts below 'A'.
    QTest::newRow("8 and 12 digits, CR LF")
        << QByteArray("\"#0A0B0C0D\"\r\n\"#0123456789AB\"\n") << QStringList{"#0123456789AB", "#0A0B0C0D"};
    QTest::newRow("lower case ignored") << QByteArray("\"#0a0b0c0d\"\n") << QStringList();
    QTest::newRow("repeated line counts once") << QByteArray("\"#0A0B0C0D\"\n\"#0A0B0C0D\"\n")
                                               << QStringList{"#0A0B0C0D"};
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF\"#0A0B0C0D\"\n") << QStringList{"#0A0B0C0D"};
}

void TestRemovedClickerID::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, keys);
    TempWorkingFolder folder;
    QVERIFY(QDir().mkpath(course(folder) + QStringLiteral("/SessionData")));
    // The marker leaves the file unwritten, which keeps a missing file distinct from the empty one
    // in the next row.
    if (bytes != "<missing>")
        QVERIFY(folder.write(QStringLiteral("Classes/Bio/SessionData/GradebookRemovedID.csv"), bytes));
    RemovedClickerID removed;
    const QMap<QString, QString> map = removed.loadRemovedClickerID(course(folder));
    QCOMPARE(map.keys(), keys);
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        QCOMPARE(it.value(), it.key());
}

void TestRemovedClickerID::appendAndDelete()
{
    TempWorkingFolder folder;
    QVERIFY(QDir().mkpath(course(folder) + QStringLiteral("/SessionData")));
    const QString relative = QStringLiteral("Classes/Bio/SessionData/GradebookRemovedID.csv");
    RemovedClickerID removed;
    QVERIFY(!removed.deleteExistingRemoteID(course(folder), QStringLiteral("0A0B0C0D"))); // no file
    QVERIFY(removed.appendRemoteID(course(folder), QStringLiteral("0A0B0C0D")));
    QVERIFY(removed.appendRemoteID(course(folder), QStringLiteral("0A0B0C0D0000")));
    QCOMPARE(folder.read(relative), QByteArray("\"#0A0B0C0D\"\n\"#0A0B0C0D0000\"\n"));
    // The closing quote keeps the 12-digit ID that starts alike.
    QVERIFY(removed.deleteExistingRemoteID(course(folder), QStringLiteral("0A0B0C0D")));
    QCOMPARE(folder.read(relative), QByteArray("\"#0A0B0C0D0000\"\n"));
}

void TestRemovedClickerID::refusedAppendAndFullDiskKeepTheFile()
{
    TempWorkingFolder folder;
    QVERIFY(QDir().mkpath(course(folder) + QStringLiteral("/SessionData")));
    const QString relative = QStringLiteral("Classes/Bio/SessionData/GradebookRemovedID.csv");
    const QByteArray old = "\"#0A0B0C0D\"\n";
    QVERIFY(folder.write(relative, old));
    RemovedClickerID removed;
    QString error;
    // A quote and a line feed inside the ID would end the quoted field and start another line, so
    // the append must be refused with an error text.
    QVERIFY(!removed.appendRemoteID(course(folder), QStringLiteral("12\"\n"), &error));
    QVERIFY(!error.isEmpty());
    {
        // The old content is 12 bytes, so the limit is 16. A second line of 12 bytes would need
        // 24, so the write cannot complete, and the append must report failure and leave the first
        // 12 bytes as they were.
        FileSizeLimit limit(old.size() + 4);
        QVERIFY(limit.active());
        QVERIFY(!removed.appendRemoteID(course(folder), QStringLiteral("12345670")));
    }
    QCOMPARE(folder.read(relative), old);
}

QTEST_GUILESS_MAIN(TestRemovedClickerID)
#include "tst_removedclickerid.moc"
