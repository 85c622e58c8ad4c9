// Vote-history files to received, counted and lost votes.

#include "base/stats/parsesessionstatistics.h"

#include <QtTest>

namespace {

// Votes count only between these two lines; outside them they are received "after polling".
const QString kStart = QStringLiteral("01 11 AA 00");
const QString kStop = QStringLiteral("01 12 AA 00");

// A vote report with one multiple-choice record per (remote, sequence) pair.
QString vote(std::initializer_list<std::pair<int, int>> records, int reportSequence = 1)
{
    // The fourth byte is the payload length, five bytes a record: two records give 0A. Two hex
    // digits limit a report to 51 records.
    QString line = QStringLiteral("02 30 %1 %2").arg(reportSequence, 2, 16, QLatin1Char('0'))
                           .arg(int(records.size() * 5), 2, 16, QLatin1Char('0'));
    for (const auto &record : records) {
        // The remote's 24 bits are split into three bytes, high byte first: 0x010203 with sequence
        // 4 gives " 81 01 02 03 04".
        line += QStringLiteral(" 81 %1 %2 %3 %4")
                        .arg((record.first >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
                        .arg((record.first >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                        .arg(record.first & 0xFF, 2, 16, QLatin1Char('0'))
                        .arg(record.second, 2, 16, QLatin1Char('0'));
    }
    // arg() writes hex digits in lower case; the sample lines are in upper case.
    return line.toUpper();
}

const int kAnn = 0x010203;
const int kBob = 0x040506;
const int kCem = 0x070809;

} // namespace

class TestParseSessionStatistics : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;

    // Each call overwrites the same file. An empty path reports a failure, since QVERIFY can't end
    // the calling test from in here.
    QString writeHistory(const QByteArray &content)
    {
        const QString path = m_folder.filePath(QStringLiteral("L2405061015.hex"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
            return QString();
        return path;
    }

private slots:
    void figures_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("received");
        QTest::addColumn<int>("counted");
        QTest::addColumn<int>("afterPolling");
        // losses counts every break in the sequence, while lost lists each differing pair once.
        QTest::addColumn<int>("losses");
        QTest::addColumn<QString>("lost");

        QTest::newRow("two remotes in one report")
                << QStringList { kStart, vote({ { kAnn, 4 }, { kBob, 5 } }), kStop } << 2 << 2 << 0 << 0 << "";
        // Ann's votes 1 and 2 count once; the second start forgets her, so vote 3 counts again:
        // three received, two counted.
        QTest::newRow("a remote counts once per poll")
                << QStringList { kStart, vote({ { kAnn, 1 } }), vote({ { kAnn, 2 } }, 2), kStart,
                                 vote({ { kAnn, 3 } }, 3) }
                << 3 << 2 << 0 << 0 << "";
        QTest::newRow("no start marker") << QStringList { vote({ { kAnn, 1 } }), vote({ { kBob, 2 } }, 2) } << 2 << 0 << 2
                                         << 0 << "";
        QTest::newRow("votes after the stop") << QStringList { kStart, vote({ { kAnn, 1 } }), kStop, vote({ { kBob, 2 } }, 2) }
                                              << 2 << 1 << 1 << 0 << "";
        // One break is one loss, although three numbers (4, 5 and 6) are absent between 3 and 7.
        QTest::newRow("gap 3 to 7") << QStringList { kStart, vote({ { kAnn, 3 } }), vote({ { kBob, 7 } }, 2) } << 2 << 2
                                    << 0 << 1 << " (3,7),";
        // The sequence number is one byte, so 0 is the proper successor of 255; the next row skips
        // it and gives a loss.
        QTest::newRow("255 then 0") << QStringList { vote({ { kAnn, 255 } }), vote({ { kBob, 0 } }, 2) } << 2 << 0 << 2
                                    << 0 << "";
        QTest::newRow("255 then 1") << QStringList { vote({ { kAnn, 255 } }), vote({ { kBob, 1 } }, 2) } << 2 << 0 << 2
                                    << 1 << " (255,1),";
        // A jump within the very first report is not a loss, while the next row expects one for a
        // jump within a later report.
        QTest::newRow("gap inside the first report") << QStringList { vote({ { kAnn, 1 }, { kBob, 9 } }) } << 2 << 0 << 2
                                                     << 0 << "";
        QTest::newRow("gap inside a later report")
                << QStringList { vote({ { kAnn, 1 } }), vote({ { kBob, 2 }, { kCem, 9 } }, 2) } << 3 << 0 << 3 << 1
                << " (2,9),";
        QTest::newRow("lone answer F is no vote") << QStringList { kStart, "02 30 01 05 86 01 02 03 04" } << 0 << 0 << 0
                                                  << 0 << "";
        // Length 07 covers one record of five bytes and two left over, which are ignored.
        QTest::newRow("bytes beyond the records")
                << QStringList { kStart, "02 30 01 07 81 01 02 03 04 EE FF" } << 1 << 1 << 0 << 0 << "";
        QTest::newRow("payload shorter than a record") << QStringList { kStart, "02 30 01 03 81 01 02" } << 0 << 0 << 0
                                                       << 0 << "";
        // The length promises ten bytes but only five follow, so even the complete record in it is
        // not taken.
        QTest::newRow("truncated report") << QStringList { kStart, "02 30 01 0A 81 01 02 03 04" } << 0 << 0 << 0 << 0
                                          << "";
        // The numbers run 9, 11, 10, 12, and a step back is a loss too. The pairs are sorted as
        // text, which puts "10,12" before "9,11".
        QTest::newRow("pairs in text order")
                << QStringList { vote({ { kAnn, 9 } }), vote({ { kAnn, 11 } }, 2), vote({ { kAnn, 10 } }, 3),
                                 vote({ { kAnn, 12 } }, 4) }
                << 4 << 0 << 4 << 3 << " (10,12), (11,10), (9,11),";
        // 3 to 7, 7 to 3 and 3 to 7 again are three losses but only two different pairs.
        QTest::newRow("a pair seen twice is listed once")
                << QStringList { vote({ { kAnn, 3 } }), vote({ { kAnn, 7 } }, 2), vote({ { kAnn, 3 } }, 3),
                                 vote({ { kAnn, 7 } }, 4) }
                << 4 << 0 << 4 << 3 << " (3,7), (7,3),";
        // The repeat is received, making three, but Bob counts once and 5 after 5 is no break; the
        // one loss is from 1 to 5.
        QTest::newRow("a repeated line is no loss")
                << QStringList { kStart, vote({ { kAnn, 1 } }), vote({ { kBob, 5 } }, 2), vote({ { kBob, 5 } }, 2) }
                << 3 << 2 << 0 << 1 << " (1,5),";
        // The start marker is recognised after other text, in lower case and with dashes, and the
        // report with colons.
        QTest::newRow("noise, lower case and blank lines")
                << QStringList { "", "poll on: 01-11-aa-00", "  ", "02:30:01:05:81:01:02:03:04", "zz" } << 1 << 1 << 0 << 0
                << "";
        QTest::newRow("only other lines") << QStringList { "hello", "01 15 00", kStop } << 0 << 0 << 0 << 0 << "";
    }
    void figures()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, received);
        QFETCH(int, counted);
        QFETCH(int, afterPolling);
        QFETCH(int, losses);
        QFETCH(QString, lost);
        // Both line endings must give the same figures, so every row is parsed twice.
        for (const QString &kind : { QStringLiteral("\n"), QStringLiteral("\r\n") }) {
            const QString path = writeHistory((lines.join(kind) + kind).toUtf8());
            QVERIFY(!path.isEmpty());
            // One log line per loss.
            for (int i = 0; i < losses; ++i)
                QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^ParseSessionStatistics\\(\\): loss of vote"));
            const ParseSessionStatistics statistics("L2405061015", path, QString());
            QCOMPARE(statistics.totalReceivedVotes(), QString::number(received));
            QCOMPARE(statistics.totalCountedVotes(), QString::number(counted));
            QCOMPARE(statistics.totalReceivedVotesAfterPollingStopped(), QString::number(afterPolling));
            QCOMPARE(statistics.totalLossesOfVotes(), QString::number(losses));
            QCOMPARE(statistics.lostSequenceNumbers(), lost);
            QCOMPARE(statistics.historyFile(), path);
        }
    }

    void lossIsLoggedWithItsLine()
    {
        const QString path = writeHistory((QStringList { kStart, vote({ { kAnn, 3 } }), vote({ { kBob, 7 } }, 2) }
                                                   .join('\n'))
                                                  .toUtf8());
        QTest::ignoreMessage(QtDebugMsg, "ParseSessionStatistics(): loss of vote --lastSequenceNumber=3, "
                                         "sequenceNumber=7, rawLineNum=3");
        const ParseSessionStatistics statistics("L1", path, QString());
        QCOMPARE(statistics.totalLossesOfVotes(), QString("1"));
    }

    void missingFileGivesZeros_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing") << m_folder.filePath("gone.hex");
        QTest::newRow("empty path") << QString();
        // A folder exists but can't be read as a file, so testing for existence alone would not
        // cover this row.
        QTest::newRow("a folder") << m_folder.path();
    }
    void missingFileGivesZeros()
    {
        QFETCH(QString, path);
        const ParseSessionStatistics statistics("gone", path, QString());
        QCOMPARE(statistics.totalReceivedVotes(), QString("0"));
        QCOMPARE(statistics.totalCountedVotes(), QString("0"));
        QCOMPARE(statistics.totalReceivedVotesAfterPollingStopped(), QString("0"));
        QCOMPARE(statistics.totalLossesOfVotes(), QString("0"));
        QCOMPARE(statistics.lostSequenceNumbers(), QString());
        // The path is given back as it came, even when nothing could be read from it.
        QCOMPARE(statistics.historyFile(), path);
    }

    // Only a trailing ".hex" is the extension; one inside a name stays.
    void sessionName_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("shown");
        QTest::newRow("extension") << "L2405061015.hex" << "L2405061015";
        QTest::newRow("no extension") << "L2405061015" << "L2405061015";
        QTest::newRow("inside a word") << "my.hexagon" << "my.hexagon";
        QTest::newRow("before another extension") << "L1.hex.bak" << "L1.hex.bak";
        QTest::newRow("only the extension") << ".hex" << "";
    }
    void sessionName()
    {
        QFETCH(QString, given);
        QFETCH(QString, shown);
        // The empty history path is enough here, as the name comes from the first argument alone.
        const ParseSessionStatistics statistics(given, QString(), QString());
        QCOMPARE(statistics.sessionName(), shown);
    }

    void classifyingOneLine()
    {
        bool polling = true;
        QMap<int, bool> counted;
        // The stale 99 shows that a call replaces the list rather than adding to it.
        QList<int> sequences { 99 };
        QMap<quint32, bool> remotes { { 1u, true } };
        // The later record of a repeated sequence number decides.
        QVERIFY(ParseSessionStatistics::checkVoteDataRecord(vote({ { kAnn, 4 }, { kBob, 5 }, { kAnn, 4 } }), polling,
                                                            counted, sequences, remotes));
        // Three records with the numbers 4, 5, 4 leave each number once. Ann's second record
        // doesn't count, as she has already voted, and its false replaces the true of her first.
        QCOMPARE(sequences, (QList<int> { 4, 5 }));
        QCOMPARE(counted.value(4), false);
        QCOMPARE(counted.value(5), true);
        QVERIFY(remotes.contains(quint32(kAnn)));

        // A marker line is no vote report, hence false, but it still acts: the start empties both
        // the sequence list and the remotes, so each remote can count again.
        QVERIFY(!ParseSessionStatistics::checkVoteDataRecord(kStart, polling, counted, sequences, remotes));
        QVERIFY(sequences.isEmpty());
        QVERIFY(remotes.isEmpty());
        QVERIFY(polling);
        // The stop line also returns false; its effect shows only in the polling flag.
        QVERIFY(!ParseSessionStatistics::checkVoteDataRecord(kStop, polling, counted, sequences, remotes));
        QVERIFY(!polling);
    }
};

QTEST_GUILESS_MAIN(TestParseSessionStatistics)
#include "tst_parsesessionstatistics.moc"
