/*
 * Pins down the verdicts of ClickerIdEntry::judge, which gets a typed ID and two callbacks:
 * whether the course holds an ID, and whether the web voting service knows it. The table rows feed
 * one test that builds both callbacks from its columns. A second test counts the calls to the web
 * callback, which the verdict alone would not reveal. No dialog, course or network is involved.
 */
#include "gradebook/clickeridentry.h"

#include <QStringList>
#include <QtTest>

// Lets the enum travel through QVariant, which addColumn and QFETCH need for the verdict column.
Q_DECLARE_METATYPE(ClickerIdEntry::Verdict)

// The verdict on a typed ID: checksum and form of 8-digit remote IDs,
// 12-digit web IDs asked of the service only when nobody holds them, and
// every other length refused.
class TestClickerIdEntry : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs this with judge() by the _data suffix and runs judge() once for each row.
    void judge_data();
    void judge();
    void webServiceIsAskedOnlyForFreeWebIds();
};

void TestClickerIdEntry::judge_data()
{
    using V = ClickerIdEntry::Verdict;
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("taken");      // an ID the course already holds
    QTest::addColumn<QString>("webKnown");   // an ID the web voting service knows
    QTest::addColumn<ClickerIdEntry::Verdict>("verdict");
    // In the accepted 8-digit rows the last byte is the XOR of the first three: 12 ^ 34 ^ 56 = 70
    // in hexadecimal.
    QTest::newRow("good remote") << "12345670" << "" << "" << V::Accepted;
    QTest::newRow("good remote, lower case") << "abcdef89" << "" << "" << V::Accepted;
    QTest::newRow("all zero") << "00000000" << "" << "" << V::Accepted;
    QTest::newRow("wrong check byte") << "12345671" << "" << "" << V::Invalid;
    QTest::newRow("wrong check byte, lower case") << "abcdef88" << "" << "" << V::Invalid;
    QTest::newRow("remote taken") << "12345670" << "12345670" << "" << V::DuplicateRemote;
    // The course's ID is in upper case and the callback compares exactly, so this passes only if
    // the typed ID is converted first.
    QTest::newRow("remote taken, typed lower") << "abcdef89" << "ABCDEF89" << "" << V::DuplicateRemote;
    // A failed check byte outranks a duplicate.
    QTest::newRow("bad remote also taken") << "12345671" << "12345671" << "" << V::Invalid;
    QTest::newRow("web ID known") << "1234567890AB" << "" << "1234567890AB" << V::Accepted;
    QTest::newRow("web ID known, typed lower") << "1234567890ab" << "" << "1234567890AB" << V::Accepted;
    QTest::newRow("web ID unknown") << "1234567890AB" << "" << "" << V::Invalid;
    QTest::newRow("web ID taken") << "1234567890AB" << "1234567890AB" << "1234567890AB" << V::DuplicateWebId;
    QTest::newRow("empty") << "" << "" << "" << V::Invalid;
    QTest::newRow("7 digits") << "1234567" << "" << "" << V::Invalid;
    QTest::newRow("9 digits") << "123456700" << "" << "" << V::Invalid;
    // The web service knows this ID, so only its length can cause the refusal; the 13-digit row
    // works the same way.
    QTest::newRow("11 digits") << "1234567890A" << "" << "1234567890A" << V::Invalid;
    QTest::newRow("13 digits") << "1234567890ABC" << "" << "1234567890ABC" << V::Invalid;
    QTest::newRow("not hexadecimal, 8") << "1234567G" << "" << "" << V::Invalid;
    QTest::newRow("not hexadecimal, 12") << "1234567890AG" << "" << "1234567890AG" << V::Invalid;
    // Eight characters long, so the length is right and the # itself must be refused.
    QTest::newRow("hash prefix") << "#2345670" << "" << "" << V::Invalid;
}

void TestClickerIdEntry::judge()
{
    QFETCH(QString, typed);
    QFETCH(QString, taken);
    QFETCH(QString, webKnown);
    QFETCH(ClickerIdEntry::Verdict, verdict);
    QStringList askedAssigned;
    const auto assigned = [&](const QString &id) {
        askedAssigned << id;
        // An empty column means that nobody holds an ID. Without the first test, an empty typed ID
        // would equal it and count as taken.
        return !taken.isEmpty() && id == taken;
    };
    const auto web = [&](const QString &id) { return !webKnown.isEmpty() && id == webKnown; };
    QCOMPARE(ClickerIdEntry::judge(typed, assigned, web), verdict);
    // Whatever was asked, was asked in upper case.
    for (const QString &id : qAsConst(askedAssigned))
        QCOMPARE(id, id.toUpper());
}

void TestClickerIdEntry::webServiceIsAskedOnlyForFreeWebIds()
{
    // The count runs on through the whole test: still 0 after a taken web ID and a free remote, 1
    // after a free web ID.
    int asked = 0;
    const auto web = [&](const QString &) {
        ++asked;
        return true;
    };
    const auto taken = [](const QString &) { return true; };
    const auto free = [](const QString &) { return false; };
    QCOMPARE(ClickerIdEntry::judge("1234567890AB", taken, web), ClickerIdEntry::Verdict::DuplicateWebId);
    QCOMPARE(ClickerIdEntry::judge("12345670", free, web), ClickerIdEntry::Verdict::Accepted);
    QCOMPARE(asked, 0);
    QCOMPARE(ClickerIdEntry::judge("1234567890AB", free, web), ClickerIdEntry::Verdict::Accepted);
    QCOMPARE(asked, 1);
    // No service to ask (no web base): a web ID counts as unregistered.
    QCOMPARE(ClickerIdEntry::judge("1234567890AB", free, nullptr), ClickerIdEntry::Verdict::Invalid);
}

QTEST_GUILESS_MAIN(TestClickerIdEntry)
#include "tst_clickeridentry.moc"
