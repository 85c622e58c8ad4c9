/*
 * Checks how LMSConfig finds Resources/LMS_Wizard.xml and turns the Type of a CMS element into the
 * LMS key returned by getLmsType(). init() and cleanup() run around each test function and each
 * data row, so a file written by one case is gone before the next. The tests build their LMSConfig
 * on "./", and the paths they compare show that this means the temporary working folder, not the
 * current directory of the process.
 */
#include "lms/lmsconfig.h"
#include "support/tempworkingfolder.h"

#include <QDir>
#include <QtTest>

class TestLMSConfig : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void noFile();
    void type_data();
    void type();
    void cmsRootDoesNotCount();
    void fileAppearingLaterIsRead();
    void currentDirectoryIsLeftAlone();
    void hostileFileIsReadAsHavingNoCms_data();
    void hostileFileIsReadAsHavingNoCms();

private:
    // Made on the heap so that it lives for one test case, from init() to cleanup(), and not for
    // the whole run of the class.
    TempWorkingFolder *m_folder = nullptr;
};

void TestLMSConfig::init()
{
    m_folder = new TempWorkingFolder;
    QVERIFY(m_folder->isValid());
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Resources")));
}

void TestLMSConfig::cleanup()
{
    delete m_folder;
    m_folder = nullptr;
}

void TestLMSConfig::noFile()
{
    LMSConfig config(QStringLiteral("./"));
    QVERIFY(!config.doesFileExist());
    QCOMPARE(config.getLmsType(), QString());
    QCOMPARE(config.getLmsTypeInFile(), QString());
    QCOMPARE(config.wizardFilePath(), m_folder->filePath(QStringLiteral("Resources/LMS_Wizard.xml")));
    QVERIFY(!QFileInfo::exists(config.wizardFilePath()));
}

// Known types match whatever their case and padding, so "  Bb " gives BB80. An unknown type comes
// back exactly as stored, spaces included.
void TestLMSConfig::type_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("key");
    QTest::newRow("moodle lower case") << "moodle" << "Moodle";
    QTest::newRow("Bb padded") << "  Bb " << "BB80";
    QTest::newRow("canvas") << "Canvas" << "CANVAS";
    QTest::newRow("d2l") << "d2l" << "D2L";
    QTest::newRow("sakai") << "Sakai" << "SAKAI";
    QTest::newRow("Angel as stored") << "Angel" << "Angel";
    QTest::newRow("padded other kept whole") << " Other " << " Other ";
    QTest::newRow("empty") << "" << "";
}

void TestLMSConfig::type()
{
    QFETCH(QString, stored);
    QFETCH(QString, key);
    // The second CMS element must lose to the first, even in the row where the first has an empty
    // Type.
    QString xml = QStringLiteral("<Wizard><Settings><CMS Type=\"%1\" URL=\"u\"/></Settings><CMS Type=\"SAKAI\"/></Wizard>").arg(stored);
    QVERIFY(m_folder->write(QStringLiteral("Resources/LMS_Wizard.xml"), xml.toUtf8()));
    LMSConfig config(QStringLiteral("./"));
    QVERIFY(config.doesFileExist());
    QCOMPARE(config.getLmsTypeInFile(), stored);
    QCOMPARE(config.getLmsType(), key);
}

// A CMS element counts below the root only: here the file exists and is well formed, yet the type
// stays empty.
void TestLMSConfig::cmsRootDoesNotCount()
{
    QVERIFY(m_folder->write(QStringLiteral("Resources/LMS_Wizard.xml"), "<CMS Type=\"MOODLE\"><CmsInfo/></CMS>"));
    LMSConfig config(QStringLiteral("./"));
    QVERIFY(config.doesFileExist());
    QCOMPARE(config.getLmsType(), QString());
}

void TestLMSConfig::fileAppearingLaterIsRead()
{
    LMSConfig config(QStringLiteral("./"));
    // This early call finds no file; its empty answer must not be remembered, or the next one
    // would miss the file.
    QCOMPARE(config.getLmsType(), QString());
    QVERIFY(m_folder->write(QStringLiteral("Resources/LMS_Wizard.xml"), "<W><CMS Type=\"BB\"/></W>"));
    QCOMPARE(config.getLmsType(), QStringLiteral("BB80"));
}

void TestLMSConfig::currentDirectoryIsLeftAlone()
{
    QVERIFY(m_folder->write(QStringLiteral("Resources/LMS_Wizard.xml"), "<W><CMS Type=\"BB\"/></W>"));
    const QString before = QDir::currentPath();
    LMSConfig config(QStringLiteral("./"));
    QCOMPARE(config.getLmsType(), QStringLiteral("BB80"));
    QCOMPARE(QDir::currentPath(), before);
    QVERIFY(before != m_folder->path());
}

// In the nested row the CMS element precedes 30,000 unclosed x elements, so a reader that stopped
// at the first match would answer BB80. In the other row only an expanded entity could yield BB.
void TestLMSConfig::hostileFileIsReadAsHavingNoCms_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("deeply nested") << "<W><CMS Type=\"BB\"/>" + QByteArray(30000, ' ').replace(" ", "<x>") + "</W>";
    QTest::newRow("entity") << QByteArray("<!DOCTYPE W [<!ENTITY t \"BB\">]><W><CMS Type=\"&t;\"/></W>");
}

void TestLMSConfig::hostileFileIsReadAsHavingNoCms()
{
    QFETCH(QByteArray, content);
    QVERIFY(m_folder->write(QStringLiteral("Resources/LMS_Wizard.xml"), content));
    LMSConfig config(QStringLiteral("./"));
    QVERIFY(config.doesFileExist());
    QCOMPARE(config.getLmsType(), QString());
}

QTEST_GUILESS_MAIN(TestLMSConfig)
#include "tst_lmsconfig.moc"
