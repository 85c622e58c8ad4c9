/*
 * Feeds well-formed, malformed and oversized XML to the guard through a plain check, a parse into
 * a DOM document and a bounded read from a device. A refusal must give an error text and leave the
 * document empty, and a buffer used for several reads must hold only the last one.
 */
#include "foundation/xmlguard.h"

#include <QBuffer>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestXmlGuard : public QObject
{
    Q_OBJECT

private slots:
    void check_data();
    void check();
    void refusedParseLeavesDocumentEmpty();
    void deviceIsReadWholeUpToTheLimit();
    void reusedBufferHoldsOnlyTheLastDevice();
};

// Gives depth opening tags followed by as many closing ones, which is well formed for any depth
// above 0.
static QByteArray nested(int depth)
{
    return QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
}

void TestXmlGuard::check_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain") << QByteArray("<?xml version=\"1.0\"?><r a=\"1\">x &amp; &#233;</r>") << true;
    QTest::newRow("at depth limit") << nested(XmlGuard::kDefaultMaxDepth) << true;
    // One level more than the row above, which shows that the limit itself is still allowed.
    QTest::newRow("beyond depth limit") << nested(XmlGuard::kDefaultMaxDepth + 1) << false;
    QTest::newRow("very deep") << nested(20000) << false;
    QTest::newRow("internal entities")
        << QByteArray("<!DOCTYPE r [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><r>&b;</r>")
        << false;
    QTest::newRow("external entity")
        << QByteArray("<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>") << false;
    // The predefined and numeric references in the plain row pass, but a name that nothing
    // declares does not.
    QTest::newRow("undeclared entity") << QByteArray("<r>&x;</r>") << false;
    QTest::newRow("not well formed") << QByteArray("<r><a></r>") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestXmlGuard::check()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, accepted);
    QString error;
    QCOMPARE(XmlGuard::check(xml, &error), accepted);
    QCOMPARE(error.isEmpty(), accepted);
}

void TestXmlGuard::refusedParseLeavesDocumentEmpty()
{
    QDomDocument doc;
    QVERIFY(XmlGuard::parse(QByteArray("<ok/>"), &doc));
    QCOMPARE(doc.documentElement().tagName(), QStringLiteral("ok"));
    XmlGuard::Limits small;
    small.maxBytes = 10;
    // The document still holds the first parse here. These 19 bytes exceed the limit of 10, so the
    // null document below shows that a refusal clears it.
    QVERIFY(!XmlGuard::parse(QByteArray("<ok>0123456789</ok>"), &doc, nullptr, false, small));
    QVERIFY(doc.isNull());
}

void TestXmlGuard::deviceIsReadWholeUpToTheLimit()
{
    // Larger than one read step, so the pieces must come together.
    QByteArray xml = "<r>" + QByteArray(200000, 'x') + "</r>";
    QBuffer buffer(&xml);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QDomDocument doc;
    QVERIFY(XmlGuard::parse(&buffer, &doc));
    QCOMPARE(doc.documentElement().text().size(), 200000);

    // The parse above has read the buffer to its end, so it is rewound. The text is 200007 bytes
    // long, and a limit of 100000 must refuse it, not parse a part.
    buffer.seek(0);
    XmlGuard::Limits small;
    small.maxBytes = 100000;
    QVERIFY(!XmlGuard::parse(&buffer, &doc, nullptr, false, small));
    buffer.seek(0);
    QCOMPARE(XmlGuard::readAtMost(&buffer, 70000).size(), 70000);
}

void TestXmlGuard::reusedBufferHoldsOnlyTheLastDevice()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto device = [&dir](const QByteArray &bytes) {
        // The name is a hash of the content, so writing the same bytes again reuses the file. The
        // returned pointer lives until the calling statement ends, which keeps the device open
        // during the read.
        auto *file = new QFile(dir.filePath(QString::number(qHash(bytes))));
        if (!file->open(QIODevice::WriteOnly) || file->write(bytes) != bytes.size())
            qFatal("the file was not written");
        file->close();
        file->open(QIODevice::ReadOnly);
        return std::unique_ptr<QFile>(file);
    };
    const QByteArray large = QByteArray(150000, 'x') + "end";
    const QByteArray small = "<r>small</r>";
    QByteArray buffer;
    XmlGuard::readAtMost(device(large).get(), 1000000, &buffer);
    QCOMPARE(buffer, large);
    // The buffer held 150003 bytes before this, so any left over would show.
    XmlGuard::readAtMost(device(small).get(), 1000000, &buffer);
    QCOMPARE(buffer, small);
    XmlGuard::readAtMost(device(QByteArray()).get(), 1000000, &buffer);
    QVERIFY(buffer.isEmpty());
    // Cut at the limit, whatever the buffer held or could hold.
    XmlGuard::readAtMost(device(large).get(), 1000, &buffer);
    QCOMPARE(buffer, large.left(1000));
}

QTEST_GUILESS_MAIN(TestXmlGuard)
#include "tst_xmlguard.moc"
