/*
 * Checks how the settings store reads its poll configuration during construction, and what that
 * read leaves on disk. A test first brings a fresh working folder into the wanted state, then
 * builds a store and looks at the two flags, the file, the error log or the export. The order
 * matters, since a file written after construction comes too late for the constructor. One table
 * feeds the main test with good, repairable and unusable documents.
 */
#include "settings/tallyvoxsettings.h"
#include "support/tempworkingfolder.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// "poll_config.xml": read once when the store is built, repaired on the way.
class TestPollConfig : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void readAtConstruction_data();
    void readAtConstruction();
    void unwritableMissingFileLeavesBothOn();
    void readDoesNotTouchCourseFile();

private:
    // Made anew by init() for each table row as well as each plain test, so no configuration or
    // log carries over.
    TempWorkingFolder *m_folder = nullptr;
};

// Has to stay above kDefaultDocument, which is built from it: statics in one source file are
// initialised in order of definition.
static const QByteArray kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
static const QByteArray kDefaultDocument = kDeclaration + "<AppSettings mcOnly=\"TRUE\" mobileTab=\"TRUE\"/>\n";

void TestPollConfig::init()
{
    m_folder = new TempWorkingFolder;
    QVERIFY(m_folder->isValid());
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Resources")));
}

void TestPollConfig::cleanup()
{
    delete m_folder;
    m_folder = nullptr;
}

void TestPollConfig::readAtConstruction_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no file
    QTest::addColumn<bool>("mcOnly");
    QTest::addColumn<bool>("mobileTab");
    QTest::addColumn<QByteArray>("after");   // null: unchanged

    QTest::newRow("no file") << QByteArray() << true << true << kDefaultDocument;
    QTest::newRow("both off, left alone")
        << QByteArray("<AppSettings mcOnly=\"FALSE\" mobileTab=\"false\"/>") << false << false << QByteArray();
    // The attribute that is present keeps its spelling, the missing one is added as TRUE, and the
    // declaration is put in front.
    QTest::newRow("missing attribute rewritten")
        << QByteArray("<AppSettings mcOnly=\"false\"/>") << false << true
        << kDeclaration + "<AppSettings mcOnly=\"false\" mobileTab=\"TRUE\"/>\n";
    // Only the word false, in upper or lower case, turns a flag off in this table.
    QTest::newRow("No and 0 are on")
        << QByteArray("<AppSettings mcOnly=\"No\" mobileTab=\"0\"/>") << true << true << QByteArray();
    QTest::newRow("empty values are on")
        << QByteArray("<AppSettings mcOnly=\"\" mobileTab=\"\"/>") << true << true << QByteArray();
    // The literals are split because a \x escape swallows the hex digits after it, so the F of
    // FALSE would join \x9C. Only the quotes change: no declaration is added and both values keep
    // their case.
    QTest::newRow("typographic quotes repaired")
        << QByteArray("<AppSettings mcOnly=\xE2\x80\x9C" "FALSE\xE2\x80\x9D mobileTab=\xE2\x80\x9C" "true\xE2\x80\x9D/>\n")
        << false << true << QByteArray("<AppSettings mcOnly=\"FALSE\" mobileTab=\"true\"/>\n");
    QTest::newRow("other root name accepted")
        << QByteArray("<Poll mobileTab=\"FALSE\" mcOnly=\"TRUE\"><x/></Poll>") << true << false << QByteArray();
    QTest::newRow("not xml replaced")
        << QByteArray("mcOnly=false, mobileTab=false") << true << true << kDefaultDocument;
    QTest::newRow("root without attributes replaced")
        << QByteArray("<AppSettings/>") << true << true << kDefaultDocument;
    // Would end the process inside the DOM parser at every start.
    QTest::newRow("deeply nested replaced")
        << "<AppSettings mcOnly=\"FALSE\" mobileTab=\"FALSE\">" + QByteArray(20000, ' ').replace(" ", "<x>")
               + "</AppSettings>"
        << true << true << kDefaultDocument;
    // Expanding the entity would turn both flags off, so true shows that it was not used.
    QTest::newRow("entity replaced")
        << QByteArray("<!DOCTYPE a [<!ENTITY f \"FALSE\">]><AppSettings mcOnly=\"&f;\" mobileTab=\"&f;\"/>") << true
        << true << kDefaultDocument;
}

void TestPollConfig::readAtConstruction()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, mcOnly);
    QFETCH(bool, mobileTab);
    QFETCH(QByteArray, after);
    const QString relative = QStringLiteral("Resources/poll_config.xml");
    if (!content.isNull())
        QVERIFY(m_folder->write(relative, content));

    TallyvoxSettings settings;
    QCOMPARE(settings.getMcPollingOnly(), mcOnly);
    QCOMPARE(settings.getMobileTab(), mobileTab);
    QCOMPARE(m_folder->read(relative), after.isNull() ? content : after);
    const QByteArray log = m_folder->read(QStringLiteral("errorlog.txt"));
    QVERIFY(log.contains("Debug: TallyvoxSettings::loadPollConfig() configFile=" + m_folder->filePath(relative).toUtf8()));
    // One line per read, never the document itself.
    QVERIFY2(!log.contains("AppSettings"), log.left(2000));
    // The nested row alone is over 60000 bytes, so logging its content would break this limit.
    QVERIFY(log.size() < 2000);
}

void TestPollConfig::unwritableMissingFileLeavesBothOn()
{
    // No Resources folder: the file can be neither read nor created.
    QVERIFY(QDir(m_folder->filePath(QStringLiteral("Resources"))).removeRecursively());
    TallyvoxSettings settings;
    QVERIFY(settings.getMcPollingOnly());
    QVERIFY(settings.getMobileTab());
    QFile file(m_folder->filePath(QStringLiteral("Resources/poll_config.xml")));
    // Called directly because the constructor has no return value to report the failed read.
    QVERIFY(!settings.loadPollConfig(file));
    QVERIFY(!file.exists());
    QVERIFY(m_folder->read(QStringLiteral("errorlog.txt")).contains("Debug: TallyvoxSettings::loadPollConfig() Can not open "));
}

void TestPollConfig::readDoesNotTouchCourseFile()
{
    // Both flags differ from their defaults, so an export limited to changed values would still
    // reveal them.
    m_folder->write(QStringLiteral("Resources/poll_config.xml"), "<AppSettings mcOnly=\"FALSE\" mobileTab=\"FALSE\"/>");
    TallyvoxSettings settings;
    QVERIFY(!settings.exportCSVconfigFile().contains(QStringLiteral("mcOnly")));
    QVERIFY(!settings.exportCSVconfigFile().contains(QStringLiteral("mobileTab")));
}

// No widgets are created, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestPollConfig)
#include "tst_pollconfig.moc"
