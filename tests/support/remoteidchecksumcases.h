#pragma once

#include <QtTest>

// The one table of radio-remote IDs that every remote-ID check must judge
// alike: the shared checksum, the settings validator, the session export and
// the loaner dialog. Columns "id" (QString) and "valid" (bool).
inline void addRemoteIdChecksumRows()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("valid");
    QTest::newRow("12 ^ 34 ^ 56 = 70") << "12345670" << true;
    QTest::newRow("0A ^ 0B ^ 0C = 0D") << "0A0B0C0D" << true;
    QTest::newRow("lower case") << "abcdef89" << true;
    QTest::newRow("all zero") << "00000000" << true;
    QTest::newRow("all ones") << "FFFFFFFF" << true;
    QTest::newRow("first byte alone") << "80000080" << true;
    QTest::newRow("wrong check byte") << "12345671" << false;
    QTest::newRow("first byte missed") << "80000000" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("seven digits") << "1234567" << false;
    QTest::newRow("nine digits") << "123456700" << false;
    QTest::newRow("ten digits") << "1234567000" << false;
    QTest::newRow("twelve digits") << "123456701234" << false;
    QTest::newRow("separators") << "12 34 56 70" << false;
    QTest::newRow("hash prefix") << "#12345670" << false;
    QTest::newRow("trailing letter outside hex") << "1234567G" << false;
    QTest::newRow("non-hex letter among nine") << "1234567G0" << false;
    QTest::newRow("not hexadecimal") << "GHIJKLMN" << false;
}
