/*
 * Checks base64_Sencode and base64_decode against the RFC 4648 vectors, malformed text and Qt's
 * own encoder. One shared table feeds both directions, so a row added to it is tested as encoding
 * and as decoding. A second table holds inputs on which the decoder must stop early and still
 * return what it has decoded so far.
 */
#include "webvoting/base64.h"

#include <QtTest>

class TestBase64 : public QObject
{
    Q_OBJECT

private slots:
    void encodesRfc4648Vectors_data() { rfc4648Vectors(); }
    void encodesRfc4648Vectors();
    void decodesRfc4648Vectors_data() { rfc4648Vectors(); }
    void decodesRfc4648Vectors();
    void decodingStops_data();
    void decodingStops();
    void keepsNulBytes();
    void roundTripsEveryByte();

private:
    void rfc4648Vectors();
};

void TestBase64::rfc4648Vectors()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("encoded");
    QTest::newRow("empty") << QByteArray("") << QByteArray("");
    QTest::newRow("f") << QByteArray("f") << QByteArray("Zg==");
    QTest::newRow("fo") << QByteArray("fo") << QByteArray("Zm8=");
    QTest::newRow("foo") << QByteArray("foo") << QByteArray("Zm9v");
    QTest::newRow("foob") << QByteArray("foob") << QByteArray("Zm9vYg==");
    QTest::newRow("fooba") << QByteArray("fooba") << QByteArray("Zm9vYmE=");
    QTest::newRow("foobar") << QByteArray("foobar") << QByteArray("Zm9vYmFy");
}

void TestBase64::encodesRfc4648Vectors()
{
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, encoded);
    QCOMPARE(QByteArray::fromStdString(base64_Sencode(plain.toStdString())), encoded);
}

void TestBase64::decodesRfc4648Vectors()
{
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, encoded);
    QCOMPARE(QByteArray::fromStdString(base64_decode(encoded.toStdString())), plain);
}

void TestBase64::decodingStops_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("decoded");
    // The first character outside the alphabet ends decoding: "Zm9v" has already given "foo", and
    // the "YmFy" after the break is dropped.
    QTest::newRow("line break") << QByteArray("Zm9v\nYmFy") << QByteArray("foo");
    QTest::newRow("space") << QByteArray("Zm9v YmFy") << QByteArray("foo");
    // Padding ends the data too: "Zg" gives "f" and the "Zm9v" after it is ignored.
    QTest::newRow("padding in the middle") << QByteArray("Zg==Zm9v") << QByteArray("f");
    QTest::newRow("plain xml") << QByteArray("<Session ID=\"1\"/>") << QByteArray("");
    // One leftover character holds 6 bits, too few for a byte, so "Y" adds nothing.
    QTest::newRow("one leftover character") << QByteArray("Zm9vY") << QByteArray("foo");
    // Two leftover characters hold 12 bits: one byte comes out and 4 bits are dropped. Missing
    // padding is no error.
    QTest::newRow("two leftover characters") << QByteArray("Zm9vYg") << QByteArray("foob");
    QTest::newRow("three leftover characters") << QByteArray("Zm9vYmE") << QByteArray("fooba");
}

void TestBase64::decodingStops()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, decoded);
    QCOMPARE(QByteArray::fromStdString(base64_decode(text.toStdString())), decoded);
}

void TestBase64::keepsNulBytes()
{
    // The length is given because the literal alone would end at the NUL and give "a".
    const std::string withNul("a\0b", 3);
    const std::string decoded = base64_decode(base64_Sencode(withNul));
    QCOMPARE(decoded.size(), size_t(3));
    QCOMPARE(decoded, withNul);
}

void TestBase64::roundTripsEveryByte()
{
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += char(i);
    const std::string encoded = base64_Sencode(all);
    // A round trip alone would also pass if both functions shared the same wrong alphabet, so Qt's
    // encoder serves as an independent check.
    QCOMPARE(QByteArray::fromStdString(encoded), QByteArray::fromStdString(all).toBase64());
    QCOMPARE(base64_decode(encoded), all);
}

QTEST_GUILESS_MAIN(TestBase64)
#include "tst_base64.moc"
