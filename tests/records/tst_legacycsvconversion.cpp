/*
 * Checks how an old CSV session export becomes an XML record with a byte-identical .raw copy
 * beside it. One group of tests writes a CSV into a temporary folder, runs CsvProcessingThread on
 * it and inspects the files left there. The other hands text straight to LegacyCsvRecord and looks
 * at the rows it sorted by keyword and the cells it split. QtTest calls init before and cleanup
 * after each test function and each data row, so no file carries over between runs. Several file
 * tests share kOneQuestion, some after replacing a piece of its text.
 */
#include "support/testdata.h"
#include "records/clsxml.h"
#include "records/csvprocessingthread.h"
#include "records/legacycsvrecord.h"
#include "records/recordtree.h"
#include "support/tempworkingfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

namespace {

// A file that cannot be opened yields "<missing>" rather than an empty array, so it is not
// mistaken for an empty file. Two missing files do compare equal, so a test that compares two
// files must establish by other means that one of them exists.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Creates the parent folders first, because QFile does not. WriteOnly truncates, so an existing
// file is replaced whole. The file is closed when the function returns, so the converter then
// reads the finished content.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Builds an expected row from UTF-8 literals. " " and "" are different cells here, and the
// comparisons rely on that.
QStringList cells(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list << QString::fromUtf8(text);
    return list;
}

// Gives a null element if the record has no question; attributes read from that are empty strings,
// so a comparison with a real value fails.
QDomElement firstQuestion(const QDomDocument &doc)
{
    return doc.documentElement().firstChildElement(ClsXml::qPoll_TG);
}

// Three leading cells are followed by six for the question: in the remote row, cells 3 to 8 are B,
// 1.50, 3.00, 1, B, 3.00. Two tests replace text that stems from "Performance = -1", so that
// setting must stay in step with them.
const QByteArray kOneQuestion = "Scoring,Performance = -1,Participation = 1,Min Reply = 0,Min Correct = 0,\"\"\n"
                                "Question, , , \"Question 1|MC|16\", Score, Final Answer Time, Number of Attempts, "
                                "First Response, Time, \n"
                                "Start Time, , , 10:00:00, , , , , ,\n"
                                "Stop Time, , ,10:01:00, , , , , ,\n"
                                "Correct Answer, , ,B, , , , , ,\n"
                                "Response B, , ,1,1.50, , , , ,\n"
                                "#0000000A,\"\", 2.5,B,1.50,3.00,1,B,3.00,\n";

} // namespace

class TestLegacyCsvConversion : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void sameRecordAsTheWriter();
    void secondRunLeavesAnEditedRecordUntouched();
    // QtTest pairs a slot with the one of the same name plus _data and runs it once per row added
    // there.
    void outputNames_data();
    void outputNames();
    void folderNamedLikeACsvFileIsKept();
    void notACsvFileIsRefused();
    void unreadableSourceWritesNothing();
    void failedWriteIsReported();
    void laterQuestionLineWins();
    void scoringQuotesReachTheRoot();
    void keywordsByPrefixAndLetterCase();
    void quotedCommaStaysInItsCell();
    void quotedLineBreakContinuesTheRow();
    void strayQuoteDoesNotSwallowRows();
    void damagedLongRowsAreReadInOnePass();
    void withoutQuestionsNothingIsWritten();
    void splitCells_data();
    void splitCells();

private:
    // Dereferences folder, so it may be called only between init and cleanup.
    QString path(const QString &name) const { return folder->filePath(name); }
    std::unique_ptr<TempWorkingFolder> folder;
};

void TestLegacyCsvConversion::init()
{
    folder.reset(new TempWorkingFolder);
}

void TestLegacyCsvConversion::cleanup()
{
    // Destroys the folder object before the next init constructs another; reset(new ...) alone
    // would build the new one while the old one still existed.
    folder.reset();
}

// The converter must hand the record writer the very rows the session export
// hands it, so the legacy file becomes the record the writer makes of them.
void TestLegacyCsvConversion::sameRecordAsTheWriter()
{
    // The sample is copied into the temporary folder because the converter writes its results next
    // to the source.
    const QString source = path(QStringLiteral("SessionData/L1402101030.csv"));
    QVERIFY(writeAll(source, readAll(TALLYVOX_FINDTESTDATA("data/L1402101030.csv"))));

    CsvProcessingThread converter;
    QCOMPARE(converter.convert(source), CsvProcessingThread::Converted);

    // The rows as the session export builds them for the writer.
    const QStringList questionRow = cells({"Question", " ", " ", "Question 1|MC|16", "Score", "Final Answer Time",
                                           "Number of Attempts", "First Response", "Time", "Question 2|AN|16", "Score",
                                           "Final Answer Time", "Number of Attempts", "First Response", "Time"});
    // Fifteen cells: three leading ones and six per question. Question 1 therefore starts at cell
    // 3 and question 2 at cell 9, which is where the two start times stand.
    const QStringList startRow = cells({"Start Time", " ", " ", "10:00:00", " ", " ", " ", " ", " ", "10:05:00", " ",
                                        " ", " ", " ", " "});
    const QStringList stopRow = cells({"Stop Time", " ", " ", "10:01:00", " ", " ", " ", " ", " ", "10:06:30", " ",
                                       " ", " ", " ", " "});
    const QStringList correctRow = cells({"Correct Answer", " ", " ", "B", " ", " ", " ", " ", " ", "Paris", " ", " ",
                                          " ", " ", " "});
    // Count and points sit in the first two cells of the question concerned. Response B has 2 and
    // 1.50 in cells 3 and 4, matching remotes #0000000A and #0000000C below; the cells of the
    // other question stay blank.
    const ClsXml::Rows responses = {
        cells({"Response A", " ", " ", "1", "0.50", " ", " ", " ", " ", " ", " ", " ", " ", " ", " "}),
        cells({"Response B", " ", " ", "2", "1.50", " ", " ", " ", " ", " ", " ", " ", " ", " ", " "}),
        cells({"Response Paris", " ", " ", " ", " ", " ", " ", " ", " ", "2", "1.50", " ", " ", " ", " "}),
        cells({"Response yes, no", " ", " ", " ", " ", " ", " ", " ", " ", "1", "0.50", " ", " ", " ", " "})};
    // Quotes are gone, but "Doe, Ann" and "yes, no" remain single cells. The blank before 4.5 is
    // part of its cell, since reading a row does not trim cells. The third remote has six blank
    // cells in place of an answer to question 2.
    const ClsXml::Rows remotes = {
        cells({"#0000000A", "Doe, Ann", " 4.5", "B", "1.50", "4.25", "2", "A", "1.00", "Paris", "1.50", "5.13", "1",
               "Paris", "5.13"}),
        cells({"#0000000B", "", " 2", "A", "0.50", "2.50", "1", "A", "2.50", "yes, no", "0.50", "6.00", "1",
               "yes, no", "6.00"}),
        cells({"#0000000C", "", " 3.5", "B", "1.50", "3.00", "1", "B", "3.00", " ", " ", " ", " ", " ", " "})};
    ClsXml writer;
    QDomDocument expected;
    QDomElement root = expected.createElement(ClsXml::qSession_TG);
    writer.addNamingComments(expected);
    expected.appendChild(root);
    // Performance = 4.5 and Min Reply = 1 here correspond to the root attributes "4.5" and "1"
    // checked in the converted record below.
    writer.formatRootNode(root,
                          QStringLiteral("Scoring,Performance = 4.5,Participation = 2,Min Reply = 1,Min Correct = 0,\"\""),
                          QString(), QString(), source);
    QVERIFY(writer.formatPollingAndVotes(expected, root, questionRow, QString(), startRow, stopRow, correctRow,
                                         responses, remotes, path(QStringLiteral("expected.xml")), QString(),
                                         QString()));

    QString error;
    const QDomDocument actual = RecordTree::load(path(QStringLiteral("SessionData/L1402101030.xml")), &error);
    QVERIFY2(!actual.isNull(), qPrintable(error));
    const QDomDocument golden = RecordTree::load(path(QStringLiteral("expected.xml")), &error);
    QVERIFY2(!golden.isNull(), qPrintable(error));
    QCOMPARE(RecordTree::canonical(actual), RecordTree::canonical(golden));
    // The copy must match the record byte for byte, while the two records above are compared in
    // canonical form. The .xml has already been loaded, so this cannot pass by comparing
    // "<missing>" with itself.
    QCOMPARE(readAll(path(QStringLiteral("SessionData/L1402101030.raw"))),
             readAll(path(QStringLiteral("SessionData/L1402101030.xml"))));
    // The source stays as it was.
    QCOMPARE(readAll(source), readAll(TALLYVOX_FINDTESTDATA("data/L1402101030.csv")));

    // A few values, so a fault shared by both sides still shows.
    const QDomElement root1 = actual.documentElement();
    QCOMPARE(root1.attribute(ClsXml::qPerf_TG), QStringLiteral("4.5"));
    QCOMPARE(root1.attribute(ClsXml::qMinRep_TG), QStringLiteral("1"));
    const QDomElement second = firstQuestion(actual).nextSiblingElement(ClsXml::qPoll_TG);
    QCOMPARE(second.attribute(ClsXml::qType_TG), QStringLiteral("AN"));
    // Walks the votes of question 2 until the wanted remote. If it is absent the loop ends on a
    // null element, whose empty attributes fail the comparisons below.
    QDomElement vote = second.firstChildElement(ClsXml::qVoting_TG);
    while (!vote.isNull() && vote.attribute(ClsXml::qClickerId_TG) != QLatin1String("#0000000B"))
        vote = vote.nextSiblingElement(ClsXml::qVoting_TG);
    QCOMPARE(vote.attribute(ClsXml::qFinalAnswer_TG), QStringLiteral("yes, no"));
    QCOMPARE(vote.attribute(ClsXml::qFinalAnswerTime_TG), QStringLiteral("6.00"));
    QCOMPARE(firstQuestion(actual).firstChildElement(ClsXml::qVoting_TG).attribute(ClsXml::qLoanedTo_TG),
             QStringLiteral("Doe, Ann"));
}

// Once a record exists, user changes in it must outlive another conversion of the same CSV.
void TestLegacyCsvConversion::secondRunLeavesAnEditedRecordUntouched()
{
    const QString source = path(QStringLiteral("L1402101030.csv"));
    QVERIFY(writeAll(source, kOneQuestion));
    CsvProcessingThread converter;
    QVERIFY(converter.processFile(source));
    // Stands in for a user's edit. It takes effect only while kOneQuestion makes the writer put
    // out perf="-1"; a replace that finds nothing would leave the record unedited.
    const QByteArray edited = readAll(path(QStringLiteral("L1402101030.xml"))).replace("perf=\"-1\"", "perf=\"9\"");
    QVERIFY(writeAll(path(QStringLiteral("L1402101030.xml")), edited));

    // convert tells the repeat apart from a first conversion, whereas processFile reports plain
    // success for both.
    QCOMPARE(converter.convert(source), CsvProcessingThread::AlreadyConverted);
    QVERIFY(converter.processFile(source));
    QCOMPARE(readAll(path(QStringLiteral("L1402101030.xml"))), edited);
}

void TestLegacyCsvConversion::outputNames_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("copy");
    QTest::newRow("plain") << "L1402101030.csv" << "L1402101030.xml" << "L1402101030.raw";
    // The suffix is recognised in either letter case, and the output suffix is lower case.
    QTest::newRow("upper case suffix") << "L1402101030.CSV" << "L1402101030.xml" << "L1402101030.raw";
    // Only the last suffix may change. Replacing each ".csv" would turn L14.csv.02.csv into
    // L14.xml.02.xml.
    QTest::newRow(".csv inside the name") << "L14.csv.02.csv" << "L14.csv.02.xml" << "L14.csv.02.raw";
}

void TestLegacyCsvConversion::outputNames()
{
    QFETCH(QString, source);
    QFETCH(QString, record);
    QFETCH(QString, copy);
    // The new suffix is passed without its dot, and the folder part must come back unchanged.
    QCOMPARE(CsvProcessingThread::replaceSuffix(QStringLiteral("/a/") + source, QStringLiteral("xml")),
             QStringLiteral("/a/") + record);
    QVERIFY(writeAll(path(source), kOneQuestion));
    CsvProcessingThread converter;
    QCOMPARE(converter.convert(path(source)), CsvProcessingThread::Converted);
    QVERIFY(QFileInfo(path(record)).isFile());
    QVERIFY(QFileInfo(path(copy)).isFile());
    QCOMPARE(readAll(path(source)), kOneQuestion);
}

// The suffix change must touch the file name alone. Applied to the whole path, it would send the
// output to old.xml/SessionData instead of the folder that holds the source.
void TestLegacyCsvConversion::folderNamedLikeACsvFileIsKept()
{
    const QString source = path(QStringLiteral("old.csv/SessionData/L1402101030.csv"));
    QVERIFY(writeAll(source, kOneQuestion));
    CsvProcessingThread converter;
    QVERIFY(converter.processFile(source));
    QVERIFY(QFileInfo(path(QStringLiteral("old.csv/SessionData/L1402101030.xml"))).isFile());
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("old.xml"))));
    QCOMPARE(readAll(source), kOneQuestion);
}

void TestLegacyCsvConversion::notACsvFileIsRefused()
{
    // Three ways to fail the name check: another suffix, a suffix with no name before it, and no
    // suffix at all. The content is valid each time, so only the name can cause the refusal.
    for (const QString &name : {QStringLiteral("L1402101030.txt"), QStringLiteral(".csv"), QStringLiteral("L1")}) {
        QVERIFY(writeAll(path(name), kOneQuestion));
        CsvProcessingThread converter;
        QVERIFY2(!converter.processFile(path(name)), qPrintable(name));
        QCOMPARE(readAll(path(name)), kOneQuestion);
    }
    // Hidden is needed to list ".csv" on systems where a leading dot hides a file. QDir sorts by
    // name ignoring case, which puts errorlog.txt before L1. The log is the only new file, so a
    // refusal leaves no .xml or .raw behind.
    QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{".csv", "errorlog.txt", "L1", "L1402101030.txt"}));
}

// The source does not exist. The run must fail and leave nothing but the log entry.
void TestLegacyCsvConversion::unreadableSourceWritesNothing()
{
    CsvProcessingThread converter;
    QVERIFY(!converter.processFile(path(QStringLiteral("L1402101030.csv"))));
    QCOMPARE(QDir(folder->path()).entryList(QDir::Files), QStringList{"errorlog.txt"});
}

void TestLegacyCsvConversion::failedWriteIsReported()
{
    QVERIFY(writeAll(path(QStringLiteral("L1402101030.csv")), kOneQuestion));
    // A folder that already has the copy's name makes writing the .raw file fail without relying
    // on file permissions.
    QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("L1402101030.raw")));
    CsvProcessingThread converter;
    QCOMPARE(converter.convert(path(QStringLiteral("L1402101030.csv"))), CsvProcessingThread::Failed);
    // A conversion that cannot write its copy must not leave the record either; otherwise a failed
    // run would look like a finished one.
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("L1402101030.xml"))));
}

// A second Question line replaces the row kept from the first; nothing is appended or merged.
void TestLegacyCsvConversion::laterQuestionLineWins()
{
    LegacyCsvRecord record;
    record.parse(QStringLiteral("Question, , , \"First|MC|16\", a, b, c, d, e, \n"
                                "Question, , , \"Second|NU|3\", a, b, c, d, e, \n"));
    // The blank between the comma and the opening quote stays in the cell, while the quotes go.
    QCOMPARE(record.questionRow.value(3), QStringLiteral(" Second|NU|3"));
}

void TestLegacyCsvConversion::scoringQuotesReachTheRoot()
{
    LegacyCsvRecord record;
    record.parse(QStringLiteral("  Scoring,\"Performance = 5\",\"Participation = 1\",Min Reply = 2,\"\"  \n"));
    // Scoring lines are kept as text, not split into cells: blanks at both ends are trimmed, but
    // the quotes and commas inside remain for the later step that reads the settings.
    QCOMPARE(record.scoringLines,
             QStringList{QStringLiteral("Scoring,\"Performance = 5\",\"Participation = 1\",Min Reply = 2,\"\"")});

    const QString source = path(QStringLiteral("L1.csv"));
    QByteArray text = kOneQuestion;
    // Puts quotes around one setting, so the file reads "Performance = 5" in quotes. The root must
    // still receive the bare value 5.
    text.replace("Performance = -1", "\"Performance = 5\"");
    QVERIFY(writeAll(source, text));
    CsvProcessingThread converter;
    QVERIFY(converter.processFile(source));
    const QDomDocument doc = RecordTree::load(path(QStringLiteral("L1.xml")));
    QCOMPARE(doc.documentElement().attribute(ClsXml::qPerf_TG), QStringLiteral("5"));
    QVERIFY(!doc.documentElement().attribute(ClsXml::qRoot_CreatedDateAndTimeSignature_TG).isEmpty());
}

// A row's kind is decided by how its line starts, after leading blanks are dropped. "Responses B"
// counts as a response because it begins with the keyword; "response C" and "question" do not,
// because letter case matters. Empty lines and lines such as Totals are skipped.
void TestLegacyCsvConversion::keywordsByPrefixAndLetterCase()
{
    LegacyCsvRecord record;
    record.parse(QStringLiteral("   Response A, , ,1,0.50,\n"
                                "Responses B, , ,2,0.50,\n"
                                "response C, , ,3,0.50,\n"
                                "question, , , \"x\", \n"
                                "#0000000A,\"\", 1,\n"
                                "\n"
                                "Totals,1,2\n"));
    QCOMPARE(record.responseRows.size(), 2);
    QCOMPARE(record.responseRows.at(0).value(0), QStringLiteral("Response A"));
    QCOMPARE(record.responseRows.at(1).value(0), QStringLiteral("Responses B"));
    QVERIFY(record.questionRow.isEmpty());
    QCOMPARE(record.remoteRows.size(), 1);
}

// A comma between quotes does not split, and a doubled quote inside them stands for one, so the
// cell at index 7 becomes say "hi". The blank before 4.5 survives.
void TestLegacyCsvConversion::quotedCommaStaysInItsCell()
{
    LegacyCsvRecord record;
    record.parse(QStringLiteral("#0000000A,\"Doe, Ann\", 4.5,\"a, b\",1.50,4.25,2,\"say \"\"hi\"\"\",1.00,\n"));
    QCOMPARE(record.remoteRows.size(), 1);
    const QStringList row = record.remoteRows.first();
    QCOMPARE(row.value(1), QStringLiteral("Doe, Ann"));
    QCOMPARE(row.value(2), QStringLiteral(" 4.5"));
    QCOMPARE(row.value(3), QStringLiteral("a, b"));
    QCOMPARE(row.value(7), QStringLiteral("say \"hi\""));
    QCOMPARE(row.value(8), QStringLiteral("1.00"));
}

// Three physical lines make two rows. The open quote before "two" carries the row into the next
// line, where the quote after "lines" closes it, and 1.50 then follows as cell 4 of the same row.
void TestLegacyCsvConversion::quotedLineBreakContinuesTheRow()
{
    LegacyCsvRecord record;
    record.parse(QStringLiteral("#0000000A,\"\", 1,\"two\nlines\",1.50,\n#0000000B,\"\", 2,x,0.50,\n"));
    QCOMPARE(record.remoteRows.size(), 2);
    QCOMPARE(record.remoteRows.at(0).value(3), QStringLiteral("two\nlines"));
    QCOMPARE(record.remoteRows.at(0).value(4), QStringLiteral("1.50"));
    QCOMPARE(record.remoteRows.at(1).value(0), QStringLiteral("#0000000B"));
}

// A lone quote inside a cell is part of the text: the cells after it keep
// their places, in every kind of row, and the later rows stay rows.
void TestLegacyCsvConversion::strayQuoteDoesNotSwallowRows()
{
    LegacyCsvRecord record;
    // Covers a quote at the end of an unquoted cell (12"), inside a quoted one ("O"Brien") and
    // inside an unquoted one (O"Hara). The first remote row has five quotes, so a reader that
    // merely paired them would still be inside quotes at its end and pull in the next line.
    record.parse(QStringLiteral("Question, , , \"Question 1|NU|16\", Score, Final Answer Time, Number of Attempts, "
                                "First Response, Time, \"Question 2|MC|16\", Score, Final Answer Time, "
                                "Number of Attempts, First Response, Time\n"
                                "Correct Answer, , ,12\", , , , , ,B, , , , , \n"
                                "Response 12\", , ,1,1.50, , , , , , , , , , \n"
                                "#0000000A,\"O\"Brien\", 3,12\",1.50,4.25,1,12\",4.25,B,1.50,2.00,1,B,2.00\n"
                                "#0000000B,O\"Hara, 1,11,0.00,3.00,1,11,3.00,A,0.00,1.00,1,A,1.00\n"
                                "Response B, , , , , , , , ,1,1.50, , , , \n"));
    // The last cell is empty rather than blank because the line is trimmed before it is split,
    // which removes the blank after its final comma.
    QCOMPARE(record.correctRow, cells({"Correct Answer", " ", " ", "12\"", " ", " ", " ", " ", " ", "B", " ", " ", " ",
                                       " ", ""}));
    QCOMPARE(record.responseRows.size(), 2);
    QCOMPARE(record.responseRows.at(0), cells({"Response 12\"", " ", " ", "1", "1.50", " ", " ", " ", " ", " ", " ", " ",
                                               " ", " ", ""}));
    // This line comes after the remote rows and is still filed as a response, so sorting goes by
    // keyword and not by position.
    QCOMPARE(record.responseRows.at(1).value(0), QStringLiteral("Response B"));
    QCOMPARE(record.remoteRows.size(), 2);
    QCOMPARE(record.remoteRows.at(0), cells({"#0000000A", "O\"Brien", " 3", "12\"", "1.50", "4.25", "1", "12\"", "4.25",
                                             "B", "1.50", "2.00", "1", "B", "2.00"}));
    QCOMPARE(record.remoteRows.at(1), cells({"#0000000B", "O\"Hara", " 1", "11", "0.00", "3.00", "1", "11", "3.00", "A",
                                             "0.00", "1.00", "1", "A", "1.00"}));
}

// A row was read again from its start for every stray quote in it and for
// every line an unclosed quote carried it into: a damaged file of a few
// hundred kilobytes kept the conversion busy for minutes.
void TestLegacyCsvConversion::damagedLongRowsAreReadInOnePass()
{
    const int count = 50000;
    // Each added cell opens a quote that no later quote closes, since the next one is followed by
    // x and not by a comma or the line's end.
    QString strayQuotes = QStringLiteral("#0000000A");
    // Opens one quote that stays open over the 50000 lines added below, so the row keeps growing
    // to the end of the text.
    QString openQuote = QStringLiteral("Response,\"x");
    for (int n = 0; n < count; ++n) {
        strayQuotes += QStringLiteral(", \"x");
        openQuote += QStringLiteral("\ny,");
    }
    LegacyCsvRecord record;
    record.parse(strayQuotes + QLatin1Char('\n') + openQuote + QLatin1Char('\n'));
    QCOMPARE(record.remoteRows.size(), 1);
    // The remote id plus one cell per stray quote: 50001. The last of those quotes is still open
    // at the line's end, yet the Response line after it remains a row of its own.
    QCOMPARE(record.remoteRows.at(0).size(), count + 1);
    QCOMPARE(record.remoteRows.at(0).at(1), QStringLiteral(" \"x"));
    QCOMPARE(record.remoteRows.at(0).last(), QStringLiteral(" \"x"));
    QCOMPARE(record.responseRows.size(), 1);
    // Response, then "x with the first y, then 49999 further y cells, then the empty cell after
    // the last comma: 1 + 1 + 49999 + 1 = 50002. The unclosed quote ends up as text and the commas
    // after it split again, but the lines it ran through stay in this one row.
    QCOMPARE(record.responseRows.at(0).size(), count + 2);
    QCOMPARE(record.responseRows.at(0).at(1), QStringLiteral("\"x\ny"));
    QCOMPARE(record.responseRows.at(0).at(2), QStringLiteral("\ny"));
}

// A CSV without a Question line has nothing to convert. That counts as success for processFile,
// but no record may appear.
void TestLegacyCsvConversion::withoutQuestionsNothingIsWritten()
{
    QVERIFY(writeAll(path(QStringLiteral("L1.csv")), "Totals,1\n#0000000A,\"\", 1,\n"));
    CsvProcessingThread converter;
    QVERIFY(converter.processFile(path(QStringLiteral("L1.csv"))));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("L1.xml"))));
}

void TestLegacyCsvConversion::splitCells_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("cells");
    // A comma at the end yields one more, empty cell, so the number of cells is always the number
    // of splitting commas plus one.
    QTest::newRow("empty cells kept") << "a,,b," << QStringList{"a", "", "b", ""};
    QTest::newRow("quotes removed") << "\"a\",\"bc\"" << QStringList{"a", "bc"};
    // A quote right after a letter does not open a quoted part, so both quotes around c stay as
    // text.
    QTest::newRow("quote inside a cell") << "\"a\",b\"c\"" << QStringList{"a", "b\"c\""};
    QTest::newRow("inch mark") << "x,12\",y" << QStringList{"x", "12\"", "y"};
    QTest::newRow("quote inside a quoted cell") << "\"O\"Brien\",y" << QStringList{"O\"Brien", "y"};
    // Blanks may stand between a quote and the cell's edge. The quotes still protect the comma,
    // and both blanks are kept.
    QTest::newRow("blanks before the quote") << " \"1,2\" ,y" << QStringList{" 1,2 ", "y"};
    // Without a closing quote the opening one is ordinary text, and the comma behind it splits as
    // usual.
    QTest::newRow("quote never closed") << "x,\"12 inches,y" << QStringList{"x", "\"12 inches", "y"};
    // A quote after a blank can open in mid-cell, as in response rows whose answer contains a
    // comma.
    QTest::newRow("quoted word") << "Response \"yes, no\",1" << QStringList{"Response yes, no", "1"};
    // The quote after Al is followed by a blank and then more text, not by the end of the cell, so
    // it does not close. The opening quote is then left unclosed and both stay in the text.
    QTest::newRow("quoted word not closed") << "Ann \"Al\" Lee,1" << QStringList{"Ann \"Al\" Lee", "1"};
    QTest::newRow("comma in quotes") << "x,\"1,2\",y" << QStringList{"x", "1,2", "y"};
    QTest::newRow("doubled quote") << "\"a\"\"b\"" << QStringList{"a\"b"};
    QTest::newRow("empty quotes") << "\"\"" << QStringList{""};
    QTest::newRow("one cell") << "Scoring" << QStringList{"Scoring"};
}

// The fetched variable cells hides the helper function of the same name within this body.
void TestLegacyCsvConversion::splitCells()
{
    QFETCH(QString, line);
    QFETCH(QStringList, cells);
    QCOMPARE(LegacyCsvRecord::splitCells(line), cells);
}

// Supplies main. The moc output has to be included after it because the Q_OBJECT class is defined
// in this .cpp and not in a header.
QTEST_MAIN(TestLegacyCsvConversion)
#include "tst_legacycsvconversion.moc"
