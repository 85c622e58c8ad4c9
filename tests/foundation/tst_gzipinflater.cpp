// The one inflater: what may follow a gzip member under each trailer rule,
// deflate in both wrappings, and pieces no larger than asked for, whatever
// size the input comes in.

#include "foundation/gzipinflater.h"
#include "support/hostileserver.h"

#include <QtTest>

namespace {

using State = GzipInflater::State;

// Everything the inflater makes of input fed in pieces of step bytes, taken
// in pieces of at most most bytes; empty with ok false when it is damaged.
QByteArray inflateAll(GzipInflater &inflater, const QByteArray &input, int step, int most, bool &ok)
{
    QByteArray out;
    int at = 0;
    QByteArray piece;
    for (;;) {
        const State state = inflater.next(piece, most);
        if (piece.size() > most)
            return ok = false, QByteArray("piece too large");
        out += piece;
        if (state == State::Damaged)
            return ok = false, QByteArray();
        if (state == State::End)
            return ok = true, out;
        if (state == State::NeedInput) {
            if (at >= input.size()) {
                inflater.endInput();
            } else {
                inflater.addInput(input.mid(at, step));
                at += step;
            }
        }
    }
}

} // namespace

class TestGzipInflater : public QObject
{
    Q_OBJECT
private slots:
    void trailers_data();
    void trailers();
};

void TestGzipInflater::trailers_data()
{
    QTest::addColumn<bool>("deflate");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("ignored"); // what comes out when a trailer is ignored; "!" damaged
    QTest::addColumn<QByteArray>("zerosOnly"); // what comes out when only zeros may follow; "!" damaged
    const QByteArray text = "Ana;=SUM(1,2);\"x (1)\"\n";
    const QByteArray large(300000, 'v');
    const QByteArray member = HostileServer::gzipped(text);
    const QByteArray damaged = "!";
    QTest::newRow("one member") << false << member << text << text;
    QTest::newRow("two members") << false << member + HostileServer::gzipped(large) << text + large << text + large;
    QTest::newRow("zeros after the last") << false << member + QByteArray(700, '\0') << text << text;
    QTest::newRow("a line break after the last") << false << member + "\r\n" << text << damaged;
    QTest::newRow("the magic's first byte alone") << false << member + "\x1f" << text << damaged;
    QTest::newRow("zeros, then a member") << false << member + QByteArray(3, '\0') + member << text << damaged;
    QTest::newRow("cut short") << false << member.left(member.size() - 3) << damaged << damaged;
    QTest::newRow("a second member cut short") << false << member + member.left(12) << damaged << damaged;
    QTest::newRow("no gzip") << false << QByteArray("<html>502 Bad Gateway</html>") << damaged << damaged;
    QTest::newRow("nothing") << false << QByteArray() << damaged << damaged;
    QTest::newRow("deflate, zlib-wrapped") << true << HostileServer::deflated(large, 15) << large << large;
    QTest::newRow("deflate, raw") << true << HostileServer::deflated(text, -15) << text << text;
    QTest::newRow("deflate, then bytes") << true << HostileServer::deflated(text, 15) + "\n" << text << damaged;
}

void TestGzipInflater::trailers()
{
    QFETCH(bool, deflate);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, ignored);
    QFETCH(QByteArray, zerosOnly);
    const auto format = deflate ? GzipInflater::Format::Deflate : GzipInflater::Format::Gzip;
    for (const auto trailer : {GzipInflater::Trailer::Ignored, GzipInflater::Trailer::ZerosOnly}) {
        const QByteArray expected = trailer == GzipInflater::Trailer::Ignored ? ignored : zerosOnly;
        for (const int step : {1, 7, 1 << 20}) {
            GzipInflater inflater(format, trailer);
            bool ok = false;
            const QByteArray out = inflateAll(inflater, input, step, 4096, ok);
            QVERIFY2(ok == (expected != "!"), qPrintable(QStringLiteral("step %1, trailer %2").arg(step).arg(int(trailer))));
            if (ok)
                QCOMPARE(out, expected);
        }
    }
}

QTEST_GUILESS_MAIN(TestGzipInflater)
#include "tst_gzipinflater.moc"
