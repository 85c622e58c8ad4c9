/*
 * Checks how one line of text becomes fields. split() tests the CSV splitter alone, lines() feeds
 * whole inputs to the parser that createParser() gives for a roster type, and the last test drives
 * RosterClass directly. Parsers other than the General one remember the header they have seen, so
 * lines must go in file order through one parser object. Rows come out as last name, first name
 * and ID, with a fourth field for some types.
 */
#include "roster/iroster.h"
#include "roster/lmsmanagement.h"
#include "roster/rosterclass.h"
#include "roster/rostercsv.h"

#include <QtTest>

#include <memory>

// Line by line: what each parser makes of the lines of one file.
class TestRosterParsers : public QObject
{
    Q_OBJECT
private slots:
    void split_data();
    void split();
    void lines_data();
    void lines();
    void classListReadsUserId();
};

void TestRosterParsers::split_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<bool>("complete");
    QTest::newRow("plain") << "a,b,c" << QStringList{"a", "b", "c"} << true;
    QTest::newRow("blanks kept") << " a , b" << QStringList{" a ", " b"} << true;
    QTest::newRow("three commas") << ",,," << QStringList{"", "", "", ""} << true;
    QTest::newRow("quoted comma") << "\"Halvik,Nora\",n,10" << QStringList{"Halvik,Nora", "n", "10"} << true;
    QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\",x" << QStringList{"say \"hi\"", "x"} << true;
    // Blanks outside the quotes are dropped here, though an unquoted field keeps its own, as the
    // second row shows.
    QTest::newRow("blank before quote") << "a, \"b,c\" ,d" << QStringList{"a", "b,c", "d"} << true;
    QTest::newRow("quote inside unquoted") << "O\"Neil,x" << QStringList{"O\"Neil", "x"} << true;
    QTest::newRow("apostrophe") << "\"O'Brien-Lund, Seán\",1" << QStringList{"O'Brien-Lund, Seán", "1"} << true;
    // An open quote swallows the rest of the line, commas included, as one field, and the flag
    // reports it.
    QTest::newRow("unclosed") << "\"Halvik, Nora,n" << QStringList{"Halvik, Nora,n"} << false;
    QTest::newRow("empty quoted") << "\"\",x" << QStringList{"", "x"} << true;
}

void TestRosterParsers::split()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    QFETCH(bool, complete);
    // Starts as the opposite of what is expected, so the row fails if split() leaves the flag
    // untouched.
    bool closed = !complete;
    QCOMPARE(RosterCsv::split(line, QLatin1Char(','), &closed), fields);
    QCOMPARE(closed, complete);
}

void TestRosterParsers::lines_data()
{
    // Each line's result: its fields joined by "|", or "-" for no row, or
    // "!" for a line reported as no student.
    QTest::addColumn<uint>("type");
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QStringList>("results");

    // The mark counts as a comment only in the first column: behind a blank it is part of the last
    // name. Two fields are too few for a student.
    QTest::newRow("General comment and short line")
        << 1u << QStringList{"!x,y,z", " !a,b,c", "a,b"} << QStringList{"-", " !a|b|c", "!"};
    QTest::newRow("General untrimmed")
        << 1u << QStringList{" Halvik , Nora , nhalvik "} << QStringList{" Halvik | Nora | nhalvik "};
    QTest::newRow("General empty ID is no student") << 1u << QStringList{",,,"} << QStringList{"!"};
    // The quoted cell counts as one column, so nhalvik is still in the place the header gives it,
    // while the name is parted at its comma.
    QTest::newRow("Angel quoted name keeps its columns")
        << 2u << QStringList{"intro", "Name, Login Name, Score", "\"Halvik,Nora\",nhalvik,10"}
        << QStringList{"-", "-", "Halvik|Nora|nhalvik"};
    QTest::newRow("Angel without Name column")
        << 2u << QStringList{"Login Name,Score", "nhalvik,10"} << QStringList{"-", "||nhalvik"};
    QTest::newRow("Blackboard header with blanks")
        << 3u << QStringList{"Last Name, First Name, Username", "Halvik, Nora, nhalvik"}
        << QStringList{"-", "Halvik|Nora|nhalvik"};
    QTest::newRow("Blackboard short line has no ID")
        << 3u << QStringList{"Last Name,First Name,Username", "Halvik,Nora"} << QStringList{"-", "!"};
    QTest::newRow("Blackboard header with parentheses")
        << 3u << QStringList{"Last Name,First Name,Username,Quiz (Points)", "Halvik,Nora,nhalvik,3"}
        << QStringList{"-", "Halvik|Nora|nhalvik"};
    QTest::newRow("Canvas lower-case headers")
        << 4u << QStringList{"student,id,sis user id,SIS Login ID", "\"Halvik, Nora\",1,,nh"}
        << QStringList{"-", "Halvik|Nora|nh|1"};
    QTest::newRow("Canvas sis login id in lower case is not the ID column")
        << 4u << QStringList{"Student,ID,sis login id", "\"Halvik, Nora\",1,nh"} << QStringList{"-", "-"};
    QTest::newRow("Canvas quotes in two cells stay apart")
        << 4u << QStringList{"Student,ID,SIS User ID,SIS Login ID,Section", "\"Halvik, Nora\",1,,nh,\"A, B\""}
        << QStringList{"-", "Halvik|Nora|nh|1"};
    // A line counts as header only when the needed columns are there; until then lines are passed
    // over without a problem being reported.
    QTest::newRow("Canvas empty cell before the header is no header")
        << 4u << QStringList{"Export,,", "Student,ID,SIS User ID,SIS Login ID", "\"Halvik, Nora\",1,,nh"}
        << QStringList{"-", "-", "Halvik|Nora|nh|1"};
    QTest::newRow("Sakai line without the ID column is no header")
        << 7u << QStringList{"Internal ID,Term", "Student ID,Student Name,Internal ID", "nh,\"Halvik, Nora\",77"}
        << QStringList{"-", "-", "Halvik|Nora|nh|77"};
    QTest::newRow("Desire2Learn keeps the hash")
        << 5u << QStringList{"Username,Last Name,First Name,End-of-Line Indicator", "#nhalvik,Halvik,Nora,#"}
        << QStringList{"-", "Halvik|Nora|#nhalvik"};
    QTest::newRow("Desire2Learn header in another case")
        << 5u << QStringList{"username,Last Name,First Name", "nh,Halvik,Nora"} << QStringList{"-", "-"};
    // Moodle cells are parted by tabs. The bar at the end of the result stands for an empty fourth
    // field.
    QTest::newRow("Moodle quoted header and cells")
        << 6u << QStringList{"\"First name\"\t\"Surname\"\t\"Email address\"", "\"Nora\"\tHalvik\tnh"}
        << QStringList{"-", "Halvik|Nora|nh|"};
    QTest::newRow("Moodle comma file")
        << 6u << QStringList{"First name,Surname,Email address", "Nora,Halvik,nh"} << QStringList{"-", "-"};
    QTest::newRow("Sakai apostrophe and hyphen")
        << 7u << QStringList{"Student ID,Student Name,Internal ID", "so,\"O'Brien-Lund, Seán\",78"}
        << QStringList{"-", "O'Brien-Lund|Seán|so|78"};
}

void TestRosterParsers::lines()
{
    QFETCH(uint, type);
    QFETCH(QStringList, input);
    QFETCH(QStringList, results);
    std::unique_ptr<IRoster> parser(LMSManagement::createParser(type));
    QStringList got;
    // One parser takes every line of the row, because it places the cells by the header it met
    // earlier. A fresh one per line would give no student after a header.
    for (const QString &line : input) {
        const QStringList fields = parser->parseLine(line);
        // Fewer than three fields is no student; lastProblem() then tells a line passed over in
        // silence from one reported as wrong.
        if (fields.size() >= 3)
            got << fields.join(QLatin1Char('|'));
        else
            got << (parser->lastProblem().isEmpty() ? QStringLiteral("-") : QStringLiteral("!"));
    }
    QCOMPARE(got, results);
}

void TestRosterParsers::classListReadsUserId()
{
    RosterClass parser;
    QVERIFY(parser.parseLine(QStringLiteral("User ID,Last Name,First Name")).isEmpty());
    // The header puts the ID first, yet the result starts with the last name. The extra
    // parentheses keep the macro from splitting at the commas in the braces.
    QCOMPARE(parser.parseLine(QStringLiteral("nh,Halvik,Nora")), (QStringList{"Halvik", "Nora", "nh"}));
}

QTEST_GUILESS_MAIN(TestRosterParsers)
#include "tst_rosterparsers.moc"
