/*
 * Builds the cell rows of a polling session, hands them to ClsXml and compares the XML that
 * reaches the disk with the expected attributes. Tests of content go through onlyQuestion or
 * writeAndLoad, which save a Session with write() and parse the file again, so they check what a
 * reader of the record gets. Others call ClsXml's formatting functions directly on strings,
 * without a file. The last group makes the save fail and checks that the files already there keep
 * their bytes. Tests share no files, because init() gives each run a new temporary folder that
 * cleanup() removes.
 */
#include "records/clsxml.h"
#include "records/recordtree.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <QtTest>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

namespace {

// One space stands for an empty cell. Values are trimmed on their way into the record, so a blank
// vote cell comes back as an empty attribute.
const QString kBlank = QStringLiteral(" ");

// One question's six cells of a fixed row: the value, then five blanks.
QStringList fixedRow(const QString &name, const QStringList &values)
{
    // Three leading cells line this row up with a remote row's ID, loaned-to and total. With six
    // cells per question, question n starts at index 3 + 6 * (n - 1): question 2's value is cell
    // 9.
    QStringList row{name, kBlank, kBlank};
    for (const QString &value : values)
        row << value << kBlank << kBlank << kBlank << kBlank << kBlank;
    return row;
}

// Uses the same layout as fixedRow, but the five cells after each header carry column titles
// instead of blanks. The header cell itself packs name, type, precision and flags, separated by
// '|'.
QStringList questionRow(const QStringList &headers)
{
    QStringList row{QStringLiteral("Question"), kBlank, kBlank};
    for (const QString &header : headers)
        row << header << QStringLiteral("Score") << QStringLiteral("Final Answer Time")
            << QStringLiteral("Number of Attempts") << QStringLiteral("First Response") << QStringLiteral("Time");
    return row;
}

// A response row: per question its count and points (or blanks).
QStringList responseRow(const QString &answer, const QList<QPair<QString, QString>> &perQuestion)
{
    // The answer is whatever follows the first "Response ", so it may contain that word again, as
    // in answerContainingTheWordResponseStaysWhole.
    QStringList row{QStringLiteral("Response ") + answer, kBlank, kBlank};
    // Each pair fills two cells and four blanks complete the six. Give one pair per question, in
    // question order; a question without data needs a pair of blanks to keep the later ones in
    // place.
    for (const auto &cells : perQuestion)
        row << cells.first << cells.second << kBlank << kBlank << kBlank << kBlank;
    return row;
}

// A remote row: ID, loaned-to, total, then six cells per question.
QStringList remoteRow(const QString &id, const QString &lent, const QString &total,
                      const QList<QStringList> &perQuestion)
{
    // The total gets a leading space on purpose: the expected tscr values, such as "2.5", have
    // none, so the writer has to trim the cell.
    QStringList row{QStringLiteral("#") + id, lent, QStringLiteral(" ") + total};
    for (const QStringList &cells : perQuestion)
        row << cells;
    return row;
}

// The six blank cells of a remote that did not vote on a question. They must still be there, or
// the next question's cells would move forward.
QStringList noAnswer()
{
    return QStringList{kBlank, kBlank, kBlank, kBlank, kBlank, kBlank};
}

// The input for one save. The four lists at the top hold one entry per question and have to stay
// equally long, which addQuestion takes care of. Tests append response and remote rows themselves,
// and those rows must match the number of questions.
struct Session
{
    QStringList headers;
    QStringList starts;
    QStringList stops;
    QStringList correct;
    ClsXml::Rows responses;
    ClsXml::Rows remotes;
    // Ends up in each question's anspt attribute; write() passes it to both formatRootNode and
    // formatPollingAndVotes.
    QString correctPoints = QStringLiteral("1");
    // Ends up in anypt. A blank value leaves that attribute out, which timesAndPoints checks.
    QString anyPoints = QStringLiteral("0.5");

    void addQuestion(const QString &header, const QString &correctAnswers = QString())
    {
        // The header goes in first so that headers.size() is already this question's number,
        // counted from 1. The second question therefore starts at 10:02:00 and stops at 10:02:30.
        // The single digit gives well-formed times for up to nine questions.
        headers << header;
        starts << QStringLiteral("10:0%1:00").arg(headers.size());
        stops << QStringLiteral("10:0%1:30").arg(headers.size());
        correct << correctAnswers;
    }
};

// A settings line: the word Scoring, then "key = value" cells, then a quoted session name, empty
// here. rootAttributes expects it to give perf -1, part 2, minrep 3 and an empty ssnn.
QString scoringLine()
{
    return QStringLiteral("Scoring,Performance = -1,Participation = 2,Min Reply = 3,Min Correct = 0,\"\"\n");
}

// Makes the ClsXml calls in the order they depend on: legend, root attributes, root into the
// document, then questions and votes with the save. The result is that of the last call; the
// failure tests expect false when either file cannot be written.
bool write(const Session &session, const QString &path, const QString &copyPath)
{
    ClsXml writer;
    QDomDocument doc;
    QDomElement root = doc.createElement(ClsXml::qSession_TG);
    // Must come before root is appended: the legend's comments have to stand ahead of the root
    // element, as legendComesFirst checks.
    writer.addNamingComments(doc);
    writer.formatRootNode(root, scoringLine(), session.correctPoints, QStringLiteral("at least one question"),
                          QString());
    doc.appendChild(root);
    // The trailing line-feed cell is how callers end the fixed rows.
    auto ended = [](QStringList row) { return row << QStringLiteral("\n"); };
    // The three fixed rows and the question row get the closing line-feed cell, while response and
    // remote rows are passed as they are.
    return writer.formatPollingAndVotes(doc, root, ended(questionRow(session.headers)), session.correctPoints,
                                        ended(fixedRow(QStringLiteral("Start Time"), session.starts)),
                                        ended(fixedRow(QStringLiteral("Stop Time"), session.stops)),
                                        ended(fixedRow(QStringLiteral("Correct Answer"), session.correct)),
                                        session.responses, session.remotes, path, copyPath, session.anyPoints);
}

// Collects direct children in document order, without going deeper. A null parent gives an empty
// list, so a caller that has to tell a missing parent from a childless one must check isNull()
// itself.
QList<QDomElement> childElements(const QDomElement &parent, const QString &tag)
{
    QList<QDomElement> found;
    for (QDomElement child = parent.firstChildElement(tag); !child.isNull();
         child = child.nextSiblingElement(tag))
        found << child;
    return found;
}

QByteArray readAll(const QString &path)
{
    // An unreadable file yields a marker instead of an empty array, so a missing file and an empty
    // one compare as different. Two missing files would compare as equal.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// Qt Test runs the private slots as tests, except init, cleanup and the _data slots. A slot named
// like a test plus _data supplies its table, and the test then runs once per row, with init() and
// cleanup() around each run.
class TestClsXml : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void legendComesFirst();
    void rootAttributes_data();
    void rootAttributes();
    void creationStampOnlyWithASourceFile();
    void questionHeader_data();
    void questionHeader();
    void timesAndPoints();
    void correctAnswerList_data();
    void correctAnswerList();
    void multipleChoiceResponses();
    void shortAnswerResponsesMergeByCase();
    void responsesWithoutVotesOrPointsAreLeftOut();
    void mergedPointsIgnoreTheInterfaceLanguage();
    void answerContainingTheWordResponseStaysWhole();
    void everyRemoteInEveryQuestion();
    void commasStayInsideTheirCell();
    void charactersXmlCannotHoldAreRemoved();
    void xmlSafe_data();
    void xmlSafe();
    void votePiecesEscapeAndTrimTheirValues_data();
    void votePiecesEscapeAndTrimTheirValues();
    void copyFileHoldsTheSameText();
    void blankCopyPathWritesOnlyTheRecord();
    void sessionWithoutQuestionsTouchesNothing();
    void missingFolderFails();
    void readOnlyFolderKeepsTheOldFiles();
    void fullDiskKeepsTheOldFiles();
    void fullDiskWithAFewRemotesKeepsTheOldFiles();

private:
    // Saves the session under a fixed name and returns the root element of the parsed record, or a
    // null element when the save or the parsing fails.
    QDomElement writeAndLoad(const Session &session);
    // Shortcut for sessions with a single question; with several it returns the first one. The
    // element is null if the record did not load.
    QDomElement onlyQuestion(const Session &session);

    // Owns the folder on disk: resetting the pointer deletes the folder with its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The document parsed last. Keeping it here keeps the tree behind the returned elements in
    // place, and lets legendComesFirst look at the nodes outside the root. The next successful
    // save replaces it.
    QDomDocument m_loaded;
};

void TestClsXml::init()
{
    // A new folder per run means that directory listings and "file must not exist" checks cannot
    // see leftovers of another test.
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    // The save is expected to fail when its folder is missing, so the folder has to be made here.
    // missingFolderFails uses a different name that is never created.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("SessionData")));
}

void TestClsXml::cleanup()
{
    // readOnlyFolderKeepsTheOldFiles takes write access away from this folder, and without it the
    // files inside could not be deleted. Giving it back here, not in the test, also covers a test
    // that returned early on a failed check.
    QFile::setPermissions(m_dir->filePath(QStringLiteral("SessionData")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_dir.reset();
}

QDomElement TestClsXml::writeAndLoad(const Session &session)
{
    // Tests that look at the raw files repeat this name, so change it together with
    // copyFileHoldsTheSameText and charactersXmlCannotHoldAreRemoved.
    const QString path = m_dir->filePath(QStringLiteral("SessionData/L2601011000.xml"));
    if (!write(session, path, m_dir->filePath(QStringLiteral("SessionData/L2601011000.xraw"))))
        return QDomElement();
    QString error;
    // A record that does not parse leaves m_loaded null, and its documentElement() is then null
    // too. The warning puts the parser's reason in the log, since the caller sees just a null
    // element.
    m_loaded = RecordTree::load(path, &error);
    if (m_loaded.isNull())
        qWarning("record does not parse: %s", qPrintable(error));
    return m_loaded.documentElement();
}

QDomElement TestClsXml::onlyQuestion(const Session &session)
{
    return writeAndLoad(session).firstChildElement(ClsXml::qPoll_TG);
}

void TestClsXml::legendComesFirst()
{
    Session session;
    session.addQuestion(QStringLiteral("Question 1|MC|16"));
    QVERIFY(!writeAndLoad(session).isNull());

    QStringList comments;
    // Walks the top-level nodes up to the first one that is not a comment. That node must be the
    // root element, so the test also shows that nothing else stands before or within the legend.
    QDomNode node = m_loaded.firstChild();
    for (; !node.isNull() && node.isComment(); node = node.nextSibling())
        comments << node.toComment().data();
    // The count fixes the legend's length, and the indexes below rely on it: 0 and 38 are its
    // first and last lines. Adding or removing a legend line means adjusting both.
    QCOMPARE(comments.size(), 39);
    QCOMPARE(node.toElement().tagName(), QStringLiteral("ssn"));
    QCOMPARE(comments.at(0), QStringLiteral("**************** Naming Convention **********"));
    QCOMPARE(comments.at(1), QStringLiteral("qn : Question Name"));
    QCOMPARE(comments.at(27), QStringLiteral("tscr : total score across polling questions for the student"));
    QCOMPARE(comments.at(29), QStringLiteral("MinPart_S : store the Participation Requirement setting as it "
                                             "was selected in Tallyvox -> Scoring tab"));
    QCOMPARE(comments.at(31),
             QStringLiteral("File naming convention : for example if the file name is 'L1309231102.xml'"));
    QCOMPARE(comments.at(38), QStringLiteral("******************************************"));
}

void TestClsXml::rootAttributes_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("perf");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("minrep");
    QTest::addColumn<QString>("ssnn");
    // Marks an attribute that must not be there at all, as opposed to one present with an empty
    // value. "Min Reply" without "=" is the second kind: minrep exists and is empty.
    const QString absent = QStringLiteral("<absent>");
    QTest::newRow("exporter line") << scoringLine() << "-1" << "2" << "3" << "";
    // A cell that is no known setting counts as the session name when it is the last one. In the
    // next row "Chem" is followed by a setting, so ssnn stays empty.
    QTest::newRow("session name last") << "Scoring,Performance = 5,\"Chem lecture\"" << "5" << absent << absent
                                       << "Chem lecture";
    QTest::newRow("key after the name") << "Scoring,\"Chem\",Participation = 1" << absent << "1" << absent << "";
    QTest::newRow("quoted key") << "\"Scoring\",\"Performance = 4\"" << "4" << absent << absent << "";
    // "performance = 5" does not match the key Performance, so it is treated like any other
    // unknown last cell and becomes the session name in full.
    QTest::newRow("keys are case-sensitive") << "Scoring,performance = 5" << absent << absent << absent
                                             << "performance = 5";
    QTest::newRow("key without value") << "Scoring,Min Reply" << absent << absent << "" << "";
}

void TestClsXml::rootAttributes()
{
    QFETCH(QString, line);
    QFETCH(QString, perf);
    QFETCH(QString, part);
    QFETCH(QString, minrep);
    QFETCH(QString, ssnn);
    QDomDocument doc;
    QDomElement root = doc.createElement(ClsXml::qSession_TG);
    ClsXml().formatRootNode(root, line, QStringLiteral("1"), QString(), QString());
    const QString absent = QStringLiteral("<absent>");
    // Passing the marker as the default value makes a missing attribute readable as "<absent>",
    // where attribute() alone would return an empty string for both cases.
    QCOMPARE(root.attribute(QStringLiteral("perf"), absent), perf);
    QCOMPARE(root.attribute(QStringLiteral("part"), absent), part);
    QCOMPARE(root.attribute(QStringLiteral("minrep"), absent), minrep);
    QCOMPARE(root.attribute(QStringLiteral("ssnn"), absent), ssnn);
    // An empty participation text must still produce the attribute. The comparison below would
    // pass without it, so its presence is checked separately.
    QVERIFY(root.hasAttribute(QStringLiteral("MinPart_S")));
    QCOMPARE(root.attribute(QStringLiteral("MinPart_S")), QString());
}

// The cdts attribute has three outcomes: left out when the source path is blank, filled when the
// source file exists, and present but empty when the path names no existing file.
void TestClsXml::creationStampOnlyWithASourceFile()
{
    const QString source = m_dir->filePath(QStringLiteral("SessionData/L1402101030.csv"));
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file stays empty: its existence is enough to get a stamp.
    file.close();

    QDomDocument doc;
    QDomElement live = doc.createElement(ClsXml::qSession_TG);
    // A path of one space counts as no path. The participation text has spaces around it to show
    // that it is trimmed before it is stored.
    ClsXml().formatRootNode(live, scoringLine(), QString(), QStringLiteral(" 100% of questions "), QStringLiteral(" "));
    QVERIFY(!live.hasAttribute(QStringLiteral("cdts")));
    QCOMPARE(live.attribute(QStringLiteral("MinPart_S")), QStringLiteral("100% of questions"));

    QDomElement converted = doc.createElement(ClsXml::qSession_TG);
    ClsXml().formatRootNode(converted, scoringLine(), QString(), QString(), source);
    QVERIFY(!converted.attribute(QStringLiteral("cdts")).isEmpty());

    QDomElement missing = doc.createElement(ClsXml::qSession_TG);
    // Adding ".gone" gives a path that is not blank but leads nowhere, which separates this case
    // from the first one.
    ClsXml().formatRootNode(missing, scoringLine(), QString(), QString(), source + QStringLiteral(".gone"));
    QVERIFY(missing.hasAttribute(QStringLiteral("cdts")));
    QCOMPARE(missing.attribute(QStringLiteral("cdts")), QString());
}

// The first part of a header is the name; the parts after it are recognised by their content.
// Without a usable part the type is MC and sig is 16. Zero, negative and non-numeric precisions
// such as "12x" fall back to that 16 as well.
void TestClsXml::questionHeader_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("qn");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("sig");
    QTest::addColumn<QString>("flags"); // isap, isspp, isDel
    QTest::newRow("anonymous short answer") << "Question 2|AN|20|AP" << "Question 2" << "AN" << "20" << "YNN";
    QTest::newRow("no precision") << "Question 3|NU" << "Question 3" << "NU" << "16" << "NNN";
    // A blank name is replaced by "Question " and the question's number, which is 1 because the
    // session has one question.
    QTest::newRow("blank name") << " |MC|16" << "Question 1" << "MC" << "16" << "NNN";
    QTest::newRow("lower-case type") << "Q|la" << "Q" << "LA" << "16" << "NNN";
    QTest::newRow("later type wins") << "Q|MC|nu" << "Q" << "NU" << "16" << "NNN";
    QTest::newRow("zero precision") << "Q|AN|0" << "Q" << "AN" << "16" << "NNN";
    QTest::newRow("negative precision") << "Q|AN|-4" << "Q" << "AN" << "16" << "NNN";
    QTest::newRow("unknown part") << "Q|AN|abc|12x" << "Q" << "AN" << "16" << "NNN";
    QTest::newRow("legacy flags") << "Q|MC|YY|SPP" << "Q" << "MC" << "16" << "NYY";
    QTest::newRow("only a name") << "Just a name" << "Just a name" << "MC" << "16" << "NNN";
}

void TestClsXml::questionHeader()
{
    QFETCH(QString, header);
    QFETCH(QString, qn);
    QFETCH(QString, type);
    QFETCH(QString, sig);
    QFETCH(QString, flags);
    Session session;
    session.addQuestion(header);
    const QDomElement question = onlyQuestion(session);
    QVERIFY(!question.isNull());
    QCOMPARE(question.attribute(QStringLiteral("qn")), qn);
    QCOMPARE(question.attribute(QStringLiteral("idx")), QStringLiteral("1"));
    QCOMPARE(question.attribute(QStringLiteral("qType")), type);
    QCOMPARE(question.attribute(QStringLiteral("sig")), sig);
    // flags holds one letter per attribute, in the order isap, isspp, isDel. "YNN" thus means that
    // isap alone is set.
    QCOMPARE(question.attribute(QStringLiteral("isap")), QString(flags.at(0)));
    QCOMPARE(question.attribute(QStringLiteral("isspp")), QString(flags.at(1)));
    QCOMPARE(question.attribute(QStringLiteral("isDel")), QString(flags.at(2)));
}

void TestClsXml::timesAndPoints()
{
    Session session;
    session.addQuestion(QStringLiteral("Question 1|MC|16"));
    session.addQuestion(QStringLiteral("Question 2|MC|16"));
    // A blank instead of an empty string, as an empty cell would arrive from a row.
    session.anyPoints = QStringLiteral(" ");
    const QDomElement root = writeAndLoad(session);
    const QList<QDomElement> questions = childElements(root, ClsXml::qPoll_TG);
    // The checks that follow look at the second question, where a value taken from the wrong
    // column or a wrong index would show; in the first one such a slip could go unnoticed.
    QCOMPARE(questions.size(), 2);
    QCOMPARE(questions.at(1).attribute(QStringLiteral("idx")), QStringLiteral("2"));
    QCOMPARE(questions.at(1).attribute(QStringLiteral("strt")), QStringLiteral("10:02:00"));
    QCOMPARE(questions.at(1).attribute(QStringLiteral("stp")), QStringLiteral("10:02:30"));
    QCOMPARE(questions.at(1).attribute(QStringLiteral("anspt")), QStringLiteral("1"));
    QVERIFY(!questions.at(1).hasAttribute(QStringLiteral("anypt"))); // blank: not written
}

// cans holds the answer as received, except that LA answers are upper-cased. For AN, LA and NU the
// answer is also split at '|' into upper-cased cansR rows, so "Paris|Rome" gives PARIS and ROME.
void TestClsXml::correctAnswerList_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("correct");
    QTest::addColumn<QString>("cans");
    QTest::addColumn<QStringList>("rows"); // cansR texts; empty: no cansLs
    QTest::newRow("long answer upper-cased") << "Q|LA" << "paris" << "PARIS" << QStringList{"PARIS"};
    QTest::newRow("short answer as received") << "Q|AN" << "Paris|Rome" << "Paris|Rome"
                                              << QStringList{"PARIS", "ROME"};
    // The empty middle part gets its own row: "3||4" gives three rows, not two.
    QTest::newRow("empty part kept") << "Q|NU" << "3||4" << "3||4" << QStringList{"3", "", "4"};
    QTest::newRow("no correct answer") << "Q|AN" << "" << "" << QStringList();
    QTest::newRow("multiple choice has no list") << "Q|MC" << "B" << "B" << QStringList();
}

void TestClsXml::correctAnswerList()
{
    QFETCH(QString, header);
    QFETCH(QString, correct);
    QFETCH(QString, cans);
    QFETCH(QStringList, rows);
    Session session;
    session.addQuestion(header, correct);
    const QDomElement question = onlyQuestion(session);
    QCOMPARE(question.attribute(QStringLiteral("cans")), cans);
    const QDomElement list = question.firstChildElement(QStringLiteral("cansLs"));
    // childElements returns an empty list for a null parent too, so the final comparison alone
    // would accept an empty cansLs element. This line demands that the element is missing exactly
    // when no rows are expected.
    QCOMPARE(list.isNull(), rows.isEmpty());
    QStringList found;
    for (const QDomElement &row : childElements(list, QStringLiteral("cansR")))
        found << row.attribute(QStringLiteral("cans"));
    QCOMPARE(found, rows);
}

// Multiple choice stores its counts as attributes resp_a to resp_e in the form "count,points", not
// as a list. A letter without a response row gets "0,0.00", and rows for other answers, here F and
// 12, leave no trace.
void TestClsXml::multipleChoiceResponses()
{
    Session session;
    session.addQuestion(QStringLiteral("Question 1|MC|16"), QStringLiteral("A"));
    session.responses << responseRow(QStringLiteral("A"), {{"3", "1.50"}})
                      << responseRow(QStringLiteral("B"), {{"0", "0.50"}})
                      << responseRow(QStringLiteral("F"), {{"5", "1.00"}})
                      << responseRow(QStringLiteral("12"), {{"2", "0.50"}});
    const QDomElement question = onlyQuestion(session);
    QCOMPARE(question.attribute(QStringLiteral("resp_a")), QStringLiteral("3,1.50"));
    QCOMPARE(question.attribute(QStringLiteral("resp_b")), QStringLiteral("0,0.50")); // points beat the default
    for (const char *name : {"resp_c", "resp_d", "resp_e"})
        QCOMPARE(question.attribute(QLatin1String(name), QStringLiteral("<absent>")), QStringLiteral("0,0.00"));
    QVERIFY(!question.hasAttribute(QStringLiteral("resp_f")));
    QVERIFY(question.firstChildElement(QStringLiteral("respLs")).isNull());
    QVERIFY(question.firstChildElement(QStringLiteral("cansLs")).isNull());
}

void TestClsXml::shortAnswerResponsesMergeByCase()
{
    Session session;
    session.addQuestion(QStringLiteral("Question 1|AN|16"), QStringLiteral("Paris"));
    session.responses << responseRow(QStringLiteral("Lyon"), {{"1", "0.50"}})
                      << responseRow(QStringLiteral("Paris"), {{"2", "1.00"}})
                      << responseRow(QStringLiteral("paris"), {{"1", "1.50"}});
    const QDomElement list = onlyQuestion(session).firstChildElement(QStringLiteral("respLs"));
    const QList<QDomElement> rows = childElements(list, QStringLiteral("respR"));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).attribute(QStringLiteral("respLS")), QStringLiteral("lyon"));
    QCOMPARE(rows.at(1).attribute(QStringLiteral("respLS")), QStringLiteral("paris"));
    QCOMPARE(rows.at(1).attribute(QStringLiteral("respS")), QStringLiteral("paris")); // last merged row
    QCOMPARE(rows.at(1).attribute(QStringLiteral("respCP")), QStringLiteral("3,1.50"));
}

// A row with zero votes and zero points, or with blank cells, is skipped for that question. Answer
// 7 is therefore missing from question 1 but kept in question 2 with "2,0.50", and answer 8
// appears in neither.
void TestClsXml::responsesWithoutVotesOrPointsAreLeftOut()
{
    Session session;
    session.addQuestion(QStringLiteral("Question 1|NU|3"));
    session.addQuestion(QStringLiteral("Question 2|NU|3"));
    session.responses << responseRow(QStringLiteral("7"), {{"0", "0.00"}, {"2", "0.50"}})
                      << responseRow(QStringLiteral("8"), {{"0", "0.00"}, {kBlank, kBlank}});
    const QList<QDomElement> questions = childElements(writeAndLoad(session), ClsXml::qPoll_TG);
    QCOMPARE(questions.size(), 2);
    // With both of its rows skipped, question 1 gets no respLs element at all, not an empty one.
    QVERIFY(questions.at(0).firstChildElement(QStringLiteral("respLs")).isNull());
    const QList<QDomElement> rows =
        childElements(questions.at(1).firstChildElement(QStringLiteral("respLs")), QStringLiteral("respR"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).attribute(QStringLiteral("respCP")), QStringLiteral("2,0.50"));
}

void TestClsXml::mergedPointsIgnoreTheInterfaceLanguage()
{
    // A Portuguese interface must not write "3,2,25" or "1.234,50".
    const QLocale previous;
    // The default locale belongs to the whole process, so it changes for ClsXml as well.
    // Portuguese uses a decimal comma, which would collide with the comma between count and
    // points.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    Session session;
    session.addQuestion(QStringLiteral("Question 1|AN|16"));
    session.responses << responseRow(QStringLiteral("x"), {{"1", "1.50"}})
                      << responseRow(QStringLiteral("X"), {{"2", "2.25"}})
                      << responseRow(QStringLiteral("y"), {{"1", "0.50"}})
                      << responseRow(QStringLiteral("Y"), {{"1", "1234.5"}});
    const QDomElement list = onlyQuestion(session).firstChildElement(QStringLiteral("respLs"));
    // Put back before the first check, because a failing QCOMPARE returns from the function and
    // would leave the later tests running in Portuguese.
    QLocale::setDefault(previous);
    const QList<QDomElement> rows = childElements(list, QStringLiteral("respR"));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).attribute(QStringLiteral("respCP")), QStringLiteral("3,2.25"));
    // The two votes for y and Y add up to 2. The points go in as 1234.5 and come out with two
    // decimals, a point and no thousands separator.
    QCOMPARE(rows.at(1).attribute(QStringLiteral("respCP")), QStringLiteral("2,1234.50"));
}

void TestClsXml::answerContainingTheWordResponseStaysWhole()
{
    Session session;
    session.addQuestion(QStringLiteral("Question 1|AN|16"));
    // The cell reads "Response Response time". Cutting out each "Response " instead of just the
    // leading one would leave "time".
    session.responses << responseRow(QStringLiteral("Response time"), {{"1", "0.50"}});
    const QDomElement row =
        onlyQuestion(session).firstChildElement(QStringLiteral("respLs")).firstChildElement(QStringLiteral("respR"));
    QCOMPARE(row.attribute(QStringLiteral("respS")), QStringLiteral("Response time"));
    QCOMPARE(row.attribute(QStringLiteral("respLS")), QStringLiteral("response time"));
}

void TestClsXml::everyRemoteInEveryQuestion()
{
    Session session;
    session.addQuestion(QStringLiteral("Question 1|MC|16"));
    session.addQuestion(QStringLiteral("Question 2|MC|16"));
    // 0000000A answered only question 1; 0000000b's row stops one cell short
    // of question 2's last cell.
    session.remotes << remoteRow(QStringLiteral("0000000A"), QString(), QStringLiteral("2.5"),
                                 {{"B", "1.50", "4.25", "2", "A", "1.10"}, noAnswer()});
    QStringList shortRow = remoteRow(QStringLiteral("0000000b"), QStringLiteral("Ann"), QStringLiteral("1"),
                                     {{"C", "0.50", "3.00", "1", "C", "3.00"}, noAnswer()});
    // A full row for two questions has 3 + 12 = 15 cells. Without the last one, question 2's six
    // cells are incomplete, so this remote is expected in question 1 but not in question 2.
    shortRow.removeLast();
    session.remotes << shortRow;
    const QList<QDomElement> questions = childElements(writeAndLoad(session), ClsXml::qPoll_TG);
    QCOMPARE(questions.size(), 2);

    const QList<QDomElement> first = childElements(questions.at(0), ClsXml::qVoting_TG);
    QCOMPARE(first.size(), 2);
    QCOMPARE(first.at(0).attribute(QStringLiteral("id")), QStringLiteral("#0000000A"));
    QCOMPARE(first.at(0).attribute(QStringLiteral("tscr")), QStringLiteral("2.5"));
    QCOMPARE(first.at(0).attribute(QStringLiteral("ans")), QStringLiteral("B"));
    QCOMPARE(first.at(0).attribute(QStringLiteral("scr")), QStringLiteral("1.50"));
    QCOMPARE(first.at(0).attribute(QStringLiteral("fanst")), QStringLiteral("4.25"));
    QCOMPARE(first.at(0).attribute(QStringLiteral("att")), QStringLiteral("2"));
    QCOMPARE(first.at(0).attribute(QStringLiteral("fans")), QStringLiteral("A"));
    QCOMPARE(first.at(0).attribute(QStringLiteral("tm")), QStringLiteral("1.10"));
    // The remote is lent to nobody, yet lto must exist; reading its value could not tell an empty
    // attribute from a missing one.
    QVERIFY(first.at(0).hasAttribute(QStringLiteral("lto")));
    QCOMPARE(first.at(1).attribute(QStringLiteral("id")), QStringLiteral("#0000000B")); // upper-cased
    QCOMPARE(first.at(1).attribute(QStringLiteral("lto")), QStringLiteral("Ann"));

    const QList<QDomElement> second = childElements(questions.at(1), ClsXml::qVoting_TG);
    QCOMPARE(second.size(), 1);
    QCOMPARE(second.at(0).attribute(QStringLiteral("tscr")), QStringLiteral("2.5"));
    // A remote without an answer still gets its vote element, with the total score and six empty
    // attributes. Presence is checked before the value because a missing attribute reads as empty
    // too.
    for (const char *name : {"ans", "scr", "fanst", "att", "fans", "tm"}) {
        QVERIFY2(second.at(0).hasAttribute(QLatin1String(name)), name);
        QCOMPARE(second.at(0).attribute(QLatin1String(name)), QString());
    }
}

// Rows travel as lists of cells, so a comma is ordinary text. If they were joined and split at
// commas, "Doe, Ann" would push " Ann" into the total, and by question 2 the cells would be three
// places off, with "yes" where C belongs.
void TestClsXml::commasStayInsideTheirCell()
{
    Session session;
    session.addQuestion(QStringLiteral("Question 1|AN|16"));
    session.addQuestion(QStringLiteral("Question 2|MC|16"));
    session.responses << responseRow(QStringLiteral("yes, no"), {{"1", "1.00"}, {kBlank, kBlank}});
    session.remotes << remoteRow(QStringLiteral("0000000A"), QStringLiteral("Doe, Ann"), QStringLiteral("3"),
                                 {{"yes, no", "1.00", "2.00", "1", "yes, no", "2.00"},
                                  {"C", "2.00", "5.00", "1", "C", "5.00"}});
    const QList<QDomElement> questions = childElements(writeAndLoad(session), ClsXml::qPoll_TG);
    QCOMPARE(questions.size(), 2);
    const QDomElement first = questions.at(0).firstChildElement(ClsXml::qVoting_TG);
    QCOMPARE(first.attribute(QStringLiteral("lto")), QStringLiteral("Doe, Ann"));
    QCOMPARE(first.attribute(QStringLiteral("tscr")), QStringLiteral("3"));
    QCOMPARE(first.attribute(QStringLiteral("ans")), QStringLiteral("yes, no"));
    QCOMPARE(first.attribute(QStringLiteral("scr")), QStringLiteral("1.00"));
    const QDomElement response =
        questions.at(0).firstChildElement(QStringLiteral("respLs")).firstChildElement(QStringLiteral("respR"));
    QCOMPARE(response.attribute(QStringLiteral("respS")), QStringLiteral("yes, no"));
    QCOMPARE(response.attribute(QStringLiteral("respCP")), QStringLiteral("1,1.00"));
    const QDomElement second = questions.at(1).firstChildElement(ClsXml::qVoting_TG);
    QCOMPARE(second.attribute(QStringLiteral("ans")), QStringLiteral("C"));
    QCOMPARE(second.attribute(QStringLiteral("scr")), QStringLiteral("2.00"));
    QCOMPARE(second.attribute(QStringLiteral("fanst")), QStringLiteral("5.00"));
}

void TestClsXml::charactersXmlCannotHoldAreRemoved()
{
    // Mixes characters that XML 1.0 forbids (0x01, 0x1F, 0xFFFE and a high surrogate without its
    // partner) with ones that must survive: a tab, markup characters, an accented letter and a
    // complete surrogate pair.
    const QString raw = QStringLiteral("a") + QChar(0x01) + QStringLiteral("b") + QChar(0x1F) + QChar(0xFFFE)
                        + QChar(0xD800) + QStringLiteral("c\td<&\">é") + QChar(0xD83D) + QChar(0xDE00);
    const QString kept = QStringLiteral("abc\td<&\">é") + QChar(0xD83D) + QChar(0xDE00);
    Session session;
    session.addQuestion(QStringLiteral("Question 1|LA|16"));
    session.responses << responseRow(raw, {{"1", "0.50"}});
    session.remotes << remoteRow(QStringLiteral("0000000A"), QStringLiteral("x") + QChar(0x07),
                                 QStringLiteral("1"), {{raw, "0.50", "1.00", "1", "two\nlines", "1.00"}});
    const QDomElement question = onlyQuestion(session);
    QVERIFY(!question.isNull());
    const QDomElement vote = question.firstChildElement(ClsXml::qVoting_TG);
    QCOMPARE(vote.attribute(QStringLiteral("ans")), kept);
    QCOMPARE(vote.attribute(QStringLiteral("lto")), QStringLiteral("x"));
    // An XML parser turns a plain line feed inside an attribute into a space. It comes back
    // unchanged only because the record holds it as a character reference.
    QCOMPARE(vote.attribute(QStringLiteral("fans")), QStringLiteral("two\nlines"));
    QCOMPARE(question.firstChildElement(QStringLiteral("respLs")).firstChildElement().attribute(QStringLiteral("respS")),
             kept);

    // A second parser reads the same file, in case Qt's is more lenient. The skip comes last, so
    // the checks above have already run on machines without xmllint.
    bool skipped = false;
    QString output;
    QVERIFY2(RecordTree::xmllintAccepts(m_dir->filePath(QStringLiteral("SessionData/L2601011000.xml")), &skipped,
                                        &output),
             qPrintable(output));
    if (skipped)
        QSKIP("xmllint is not installed; the record was checked with Qt's parser only");
}

void TestClsXml::xmlSafe_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("safe");
    QTest::newRow("plain") << "Paris" << "Paris";
    QTest::newRow("tab, line feed, return kept") << "a\tb\nc\rd" << "a\tb\nc\rd";
    // Includes a null character in the middle: it is removed like the others, and the text after
    // it must not be cut off.
    QTest::newRow("control characters") << QString("a") + QChar(0) + QChar(0x0B) + QChar(0x1B) + "b" << "ab";
    QTest::newRow("non-characters") << QString("a") + QChar(0xFFFE) + QChar(0xFFFF) << "a";
    // A lone surrogate is dropped by itself. The "b" after it is not its partner and has to stay.
    QTest::newRow("lone high surrogate") << QString("a") + QChar(0xD83D) + "b" << "ab";
    QTest::newRow("lone low surrogate at end") << QString("a") + QChar(0xDE00) << "a";
    QTest::newRow("valid pair") << QString("a") + QChar(0xD83D) + QChar(0xDE00)
                                << QString("a") + QChar(0xD83D) + QChar(0xDE00);
}

void TestClsXml::xmlSafe()
{
    QFETCH(QString, text);
    QFETCH(QString, safe);
    QCOMPARE(ClsXml::xmlSafe(text), safe);
}

// A record is copied together from the pieces of its vote elements; each
// value in them is trimmed and escaped as the record has always held it,
// whether it takes the quick way (printable ASCII) or not.
void TestClsXml::votePiecesEscapeAndTrimTheirValues_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("plain") << "B" << QByteArray("B");
    QTest::newRow("blank") << "   " << QByteArray();
    QTest::newRow("spaces and tabs around") << " \tParis \r\n" << QByteArray("Paris");
    QTest::newRow("no-break spaces around") << QString(QChar(0xA0)) + "x" + QChar(0xA0) << QByteArray("x");
    // The apostrophe stays as it is, because the attributes are written in double quotes and it
    // cannot end them.
    QTest::newRow("markup") << "<&\"'>" << QByteArray("&lt;&amp;&quot;'&gt;");
    // Tabs and breaks inside a value become character references; a parser would read the plain
    // characters back as spaces. Those at the ends are trimmed away before that.
    QTest::newRow("breaks inside") << "a\tb\nc\rd" << QByteArray("a&#x9;b&#xa;c&#xd;d");
    // 0x01 is removed, while 0x7F is allowed in XML and kept. The expected literal is split in two
    // because "\x7Fc" would be read as one longer hex escape.
    QTest::newRow("control characters") << "a" + QString(QChar(0x01)) + "b" + QChar(0x7F) + "c"
                                        << QByteArray("ab\x7F" "c");
    QTest::newRow("leading =") << "=SUM(A1:A2)" << QByteArray("=SUM(A1:A2)");
    QTest::newRow("accent and emoji") << QString::fromUtf8("Zo\xC3\xAB \xF0\x9F\x98\x80")
                                      << QByteArray("Zo\xC3\xAB \xF0\x9F\x98\x80");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + "x" << QByteArray("x");
    QTest::newRow("not a character") << QString(QChar(0xFFFE)) + "y" << QByteArray("y");
}

void TestClsXml::votePiecesEscapeAndTrimTheirValues()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, stored);
    // The value under test goes into both answer cells. The score and the time carry a stray space
    // each, to show that these cells are trimmed as well.
    QCOMPARE(ClsXml::voteRestText(value, QStringLiteral(" 1.50"), QStringLiteral("2.00"), QStringLiteral("1"), value,
                                  QStringLiteral("2.00 ")),
             " ans=\"" + stored + "\" scr=\"1.50\" fanst=\"2.00\" att=\"1\" fans=\"" + stored + "\" tm=\"2.00\"/>\n");
    // The second form takes a whole row and the index of the question's first cell, 3 for question
    // 1. It must give the same bytes as the form with separate values.
    QCOMPARE(ClsXml::voteRestText({QStringLiteral("#0000ABCD"), value, value, value, QStringLiteral("1.50"),
                                   QStringLiteral("2.00"), QStringLiteral("1"), value, QStringLiteral("2.00")},
                                  3),
             " ans=\"" + stored + "\" scr=\"1.50\" fanst=\"2.00\" att=\"1\" fans=\"" + stored + "\" tm=\"2.00\"/>\n");
    // Start and total score together form the vote element up to tscr, and voteRestText supplies
    // the remaining attributes, the closing "/>" and the line feed. The ID is trimmed and
    // upper-cased.
    QCOMPARE(ClsXml::voteStartText(QStringLiteral(" #0000abcd"), value) + ClsXml::totalScoreText(value),
             "  <v id=\"#0000ABCD\" lto=\"" + stored + "\" tscr=\"" + stored + "\"");
    // Builds the same three attributes from the first cells of a row, without the opening "  <v".
    QCOMPARE(ClsXml::remoteAttributesText({QStringLiteral("#0000abcd"), value, value}),
             " id=\"#0000ABCD\" lto=\"" + stored + "\" tscr=\"" + stored + "\"");
}

void TestClsXml::copyFileHoldsTheSameText()
{
    Session session;
    session.addQuestion(QStringLiteral("Question 1|MC|16"));
    QVERIFY(!writeAndLoad(session).isNull());
    const QByteArray record = readAll(m_dir->filePath(QStringLiteral("SessionData/L2601011000.xml")));
    QCOMPARE(readAll(m_dir->filePath(QStringLiteral("SessionData/L2601011000.xraw"))), record);
    // Also rules out that both reads returned the "<missing>" marker and were equal for that
    // reason. The record has to begin with the legend, with no XML declaration in front.
    QVERIFY(record.startsWith("<!--****"));
}

void TestClsXml::blankCopyPathWritesOnlyTheRecord()
{
    Session session;
    session.addQuestion(QStringLiteral("Question 1|MC|16"));
    // A copy path made of spaces means that no copy is wanted, and the save still succeeds.
    QVERIFY(write(session, m_dir->filePath(QStringLiteral("SessionData/L1.xml")), QStringLiteral("  ")));
    QCOMPARE(QDir(m_dir->filePath(QStringLiteral("SessionData"))).entryList(QDir::Files),
             QStringList{QStringLiteral("L1.xml")});
}

void TestClsXml::sessionWithoutQuestionsTouchesNothing()
{
    const QString path = m_dir->filePath(QStringLiteral("SessionData/L1.xml"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("previous");
    old.close();
    // Having no questions counts as success with nothing to do: the result is true, the old record
    // keeps its content and no copy appears.
    QVERIFY(write(Session(), path, m_dir->filePath(QStringLiteral("SessionData/L1.xraw"))));
    QCOMPARE(readAll(path), QByteArray("previous"));
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("SessionData/L1.xraw"))));
}

void TestClsXml::missingFolderFails()
{
    Session session;
    session.addQuestion(QStringLiteral("Question 1|MC|16"));
    QVERIFY(!write(session, m_dir->filePath(QStringLiteral("Nowhere/L1.xml")),
                   m_dir->filePath(QStringLiteral("Nowhere/L1.xraw"))));
    // A copy that cannot be written leaves the record untouched as well.
    const QString record = m_dir->filePath(QStringLiteral("SessionData/L1.xml"));
    QVERIFY(!write(session, record, m_dir->filePath(QStringLiteral("Nowhere/L1.xraw"))));
    QVERIFY(!QFile::exists(record));
    // The listing also shows that the failed save left no visible partial file beside the record.
    QCOMPARE(QDir(m_dir->filePath(QStringLiteral("SessionData"))).entryList(QDir::Files), QStringList());
}

void TestClsXml::readOnlyFolderKeepsTheOldFiles()
{
    if (::geteuid() == 0)
        QSKIP("folder permissions do not bind the superuser; fullDiskKeepsTheOldFiles covers the failed write");
    Session session;
    session.addQuestion(QStringLiteral("Question 1|MC|16"));
    const QString record = m_dir->filePath(QStringLiteral("SessionData/L1.xml"));
    const QString copy = m_dir->filePath(QStringLiteral("SessionData/L1.xraw"));
    QVERIFY(write(session, record, copy));
    const QByteArray before = readAll(record);
    const QString data = m_dir->filePath(QStringLiteral("SessionData"));
    // Without write permission on the folder no file can be created, renamed or removed in it,
    // though the existing files stay writable themselves. A writer that overwrote them in place
    // would succeed here and fail the test.
    QVERIFY(QFile::setPermissions(data, QFile::ReadOwner | QFile::ExeOwner));
    // Makes the new content differ from the old, so that a replaced file could not pass the byte
    // comparison.
    session.addQuestion(QStringLiteral("Question 2|MC|16"));
    QVERIFY(!write(session, record, copy));
    QCOMPARE(readAll(record), before);
    QCOMPARE(readAll(copy), before);
}

void TestClsXml::fullDiskKeepsTheOldFiles()
{
    // A file-size limit makes the write fail part-way, as a full disk does.
    Session session;
    session.addQuestion(QStringLiteral("Question 1|MC|16"));
    const QString record = m_dir->filePath(QStringLiteral("SessionData/L1.xml"));
    const QString copy = m_dir->filePath(QStringLiteral("SessionData/L1.xraw"));
    QVERIFY(write(session, record, copy));
    const QByteArray before = readAll(record);
    // Each vote line takes 97 bytes in the form votePiecesEscapeAndTrimTheirValues expects, so 200
    // of them add about 19,400 bytes, far more than the 1,024 left by the limit below. The IDs are
    // the counter as eight hex digits, ending at 000000c7.
    for (int i = 0; i < 200; ++i)
        session.remotes << remoteRow(QStringLiteral("%1").arg(i, 8, 16, QLatin1Char('0')), QString(),
                                     QStringLiteral("1"), {{"A", "1.00", "1.00", "1", "A", "1.00"}});

    struct rlimit previous;
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    struct rlimit small = previous;
    // Lowers the soft limit and leaves the hard one alone, so that an ordinary process may raise
    // it again afterwards.
    small.rlim_cur = rlim_t(before.size() + 1024);
    // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write call reports an error instead, and that is what the writer has to handle.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked after the limit and the signal handler are restored. A
    // failing check returns at once and would otherwise leave both in force for the rest of the
    // run.
    const bool written = write(session, record, copy);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(!written);
    QCOMPARE(readAll(record), before);
    QCOMPARE(readAll(copy), before);
    // entryList sorts by name, so L1.xml comes before L1.xraw. A third entry would be a leftover
    // of the failed save.
    QCOMPARE(QDir(m_dir->filePath(QStringLiteral("SessionData"))).entryList(QDir::Files),
             (QStringList{QStringLiteral("L1.xml"), QStringLiteral("L1.xraw")}));
}

// Five remotes make a record far below the save's buffer: the full disk
// shows only at the last flush, which must still fail the write.
void TestClsXml::fullDiskWithAFewRemotesKeepsTheOldFiles()
{
    Session session;
    session.addQuestion(QStringLiteral("Question 1|MC|16"));
    for (int i = 0; i < 5; ++i)
        session.remotes << remoteRow(QStringLiteral("%1").arg(i, 8, 16, QLatin1Char('0')), QString(),
                                     QStringLiteral("1"), {{"A", "1.00", "1.00", "1", "A", "1.00"}});
    const QString record = m_dir->filePath(QStringLiteral("SessionData/L1.xml"));
    const QString copy = m_dir->filePath(QStringLiteral("SessionData/L1.xraw"));
    QVERIFY(write(session, record, copy));
    const QByteArray before = readAll(record);
    // The five remotes appear again under the second question, so the new record is larger than
    // the old one and cannot fit within a limit of exactly the old size.
    session.addQuestion(QStringLiteral("Question 2|MC|16"));
    // Guards the premise of this test: if records grew past this size, the error could show up
    // before the last flush, and the case would no longer be covered.
    QVERIFY(before.size() < 16384);

    // Starts as true so that the check below can pass only through the result of write().
    bool written = true;
    {
        // The inner block ends the life of disk before the results are checked, so the reads and
        // comparisons run outside it.
        FileSizeLimit disk(rlim_t(before.size()));
        QVERIFY(disk.active());
        written = write(session, record, copy);
    }
    QVERIFY(!written);
    QCOMPARE(readAll(record), before);
    QCOMPARE(readAll(copy), before);
    // Hidden files are listed too, so that a leftover temporary file with a leading dot would be
    // noticed.
    QCOMPARE(QDir(m_dir->filePath(QStringLiteral("SessionData"))).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("L1.xml"), QStringLiteral("L1.xraw")}));
}

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc file
// has to be included below because the Q_OBJECT class is defined in a source file, not in a
// header.
QTEST_GUILESS_MAIN(TestClsXml)
#include "tst_clsxml.moc"
