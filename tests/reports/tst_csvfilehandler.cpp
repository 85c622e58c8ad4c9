/*
 * Compares the bytes CsvFileHandler puts on disk with the exact bytes expected, for the quoted and
 * the plain style, for replacing and appending, and for paths that can't be written. The tests
 * share one temporary folder, and each uses its own file names in it.
 */
#include "reports/csvfilehandler.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestCsvFileHandler : public QObject
{
    Q_OBJECT
private slots:
    // If the folder can't be made, Qt Test runs none of the tests.
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void styles_data();
    void styles();
    void replaceAndAppend();
    void failures();

private:
    QByteArray read(const QString &path)
    {
        QFile file(path);
        // A missing file gives a marker and not an empty array, because the empty table is
        // expected to leave a file of no bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QTemporaryDir m_dir;
};

using Table = CsvFileHandler::Table;
// Lets a Table travel through addColumn and QFETCH, which carry their values in a QVariant.
Q_DECLARE_METATYPE(Table)

void TestCsvFileHandler::styles_data()
{
    QTest::addColumn<Table>("table");
    QTest::addColumn<bool>("quoted");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QByteArray>("bytes");
    // Listed out of order on purpose: rows are written by key, 1, 3, 5, and the empty row 3
    // becomes a bare line end.
    const Table plainRows{{5, {"c"}}, {1, {"Last Name", "Total"}}, {3, {}}};
    QTest::newRow("key order, empty row, quoted") << plainRows << true << "" << QByteArray("\"Last Name\",\"Total\"\n\n\"c\"\n");
    QTest::newRow("plain tab") << plainRows << false << "\t" << QByteArray("Last Name\tTotal\n\nc\n");
    // An empty separator falls back to the comma.
    QTest::newRow("plain empty separator") << Table{{0, {"a", "b"}}} << false << "" << QByteArray("a,b\n");
    QTest::newRow("multi-character separator") << Table{{0, {"a", "b", ""}}} << false << "::" << QByteArray("a::b::\n");
    // A quote or separator inside a cell keeps it one cell.
    QTest::newRow("quote doubled") << Table{{0, {"a\"b", ""}}} << true << "" << QByteArray("\"a\"\"b\",\"\"\n");
    QTest::newRow("plain comma quoted") << Table{{0, {"Kent, Bruno", "1"}}} << false << "," << QByteArray("\"Kent, Bruno\",1\n");
    QTest::newRow("plain line break") << Table{{0, {"a\nb", "x\"y"}}} << false << "," << QByteArray("\"a\nb\",\"x\"\"y\"\n");
    // The comma needs no quotes here, since only the separator in use can split a cell.
    QTest::newRow("comma under tab stays") << Table{{0, {"Kent, Bruno", "1"}}} << false << "\t" << QByteArray("Kent, Bruno\t1\n");
    // A cell that already reads as an empty quoted field goes out as it is, without its quotes
    // being doubled.
    QTest::newRow("empty quoted field kept") << Table{{0, {"\"\"", "x"}}} << false << "," << QByteArray("\"\",x\n");
    QTest::newRow("UTF-8") << Table{{0, {QString::fromUtf8("Moreau Chlo\u00e9")}}} << false << "," << QByteArray("Moreau Chlo\xc3\xa9\n");
    QTest::newRow("empty table") << Table{} << true << "" << QByteArray();
}

void TestCsvFileHandler::styles()
{
    QFETCH(Table, table);
    QFETCH(bool, quoted);
    QFETCH(QString, separator);
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath(QStringLiteral("styles.csv"));
    // Old content comes first, so a writer that appended would show.
    QVERIFY(CsvFileHandler::writeOutData(path, {{0, {"old"}}}));
    // The separator matters only to the plain style; quoted rows leave it empty.
    QVERIFY(quoted ? CsvFileHandler::writeOutData(path, table)
                   : CsvFileHandler::writeOutDataWithoutDoubleQuote(path, table, separator));
    QCOMPARE(read(path), bytes);
}

void TestCsvFileHandler::replaceAndAppend()
{
    const QString path = m_dir.filePath(QStringLiteral("append.csv"));
    QVERIFY(CsvFileHandler::appendData(path, {{0, {"a"}}}));
    QVERIFY(CsvFileHandler::appendData(path, {{0, {"b", "c"}}}));
    // Appending nothing succeeds and adds no line.
    QVERIFY(CsvFileHandler::appendData(path, {}));
    QCOMPARE(read(path), QByteArray("\"a\"\n\"b\",\"c\"\n"));
    QVERIFY(CsvFileHandler::writeOutData(path, {{0, {"z"}}}));
    QCOMPARE(read(path), QByteArray("\"z\"\n"));
}

void TestCsvFileHandler::failures()
{
    QVERIFY(!CsvFileHandler::writeOutData(QString(), {{0, {"a"}}}));
    // The folder "none" doesn't exist, and the writers must report that and not create it.
    QVERIFY(!CsvFileHandler::writeOutDataWithoutDoubleQuote(m_dir.filePath(QStringLiteral("none/x.csv")), {{0, {"a"}}}, ","));
    QVERIFY(!CsvFileHandler::appendData(m_dir.filePath(QStringLiteral("none/x.csv")), {{0, {"a"}}}));
}

// File work alone, so no window system is needed.
QTEST_GUILESS_MAIN(TestCsvFileHandler)
#include "tst_csvfilehandler.moc"
