/*
 * Writes report documents from a small fixture course, parses them back with QDomDocument and
 * checks their attributes against the gradebook's scores and against pinned figures. Each test
 * gets a fresh course on disk, makes any edits to its files first, then loads it through course(),
 * hands the result to a report writer and reads the output with read(). The output directory is
 * shared by the whole run, so tests use file names of their own or overwrite earlier output. The
 * default locale is also shared, and a test that changes it has to put it back.
 */
#include "records/clslectures.h"
#include "records/clssession.h"
#include "reports/dloverallsummary.h"
#include "reports/dlsessionsummary.h"
#include "reports/dlstudentsummary.h"
#include "reports/reportcourse.h"
#include "reports/reportquestions.h"
#include "reports/reportxml.h"
#include "support/filesizelimit.h"
#include "support/fixturecourse.h"

#include <QDomDocument>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QXmlStreamWriter>
#include <QtTest>

#include <cmath>

// The report data documents of the fixture course, read back as XML and
// compared with the course's own scores.
class TestReportData : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs initTestCase once before everything else, and init and cleanup around each test
    // function, once per data row. A slot ending in _data supplies the rows for the test of the
    // same name.
    void initTestCase();
    void init();
    void cleanup();

    void cleanName_data();
    void cleanName();
    void namesCleaningAlikeGetASuffix();
    void header_data();
    void header();
    void sessionRowsAddUpToTheGradebook_data();
    void sessionRowsAddUpToTheGradebook();
    void sessionDocumentShape();
    void studentWithTwoRemotesHasResponses();
    void controlCharactersInNamesAreStripped();
    void missingTableEntryReadsTheFallback();
    void sessionDocumentOnAFullDiskKeepsTheOldFile();
    void studentTotalsAreTheSumOfTheRow();
    void absentStudentIsAbForEveryLmsType();
    void sessionPointsReadInAnyLanguage();
    void overallDocument();

private:
    ReportCourse course(unsigned int lmsType = 1) const;
    static QDomDocument read(const QString &path);
    static QDomElement studentOf(const QDomDocument &doc, const QString &remote);
    // A failing QVERIFY in here returns from this helper only. The calling test is marked as
    // failed but carries on.
    void appendTo(const QString &file, const QByteArray &line);

    // Holds a course only between init() and cleanup(), so the helpers that use it work only
    // inside a test.
    std::unique_ptr<FixtureCourse> m_course;
    // Lives as long as the test object and is removed with its contents when that is destroyed.
    QTemporaryDir m_out;
};

void TestReportData::initTestCase()
{
    QVERIFY(m_out.isValid());
    // Pins number and date formatting to one locale, whatever the machine is set to.
    // sessionPointsReadInAnyLanguage() switches away from it and restores this same value.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestReportData::init()
{
    // Tests rewrite the roster, the remote list and session names on disk, so a course carried
    // over from one test would change the figures the next one expects.
    m_course.reset(new FixtureCourse);
    QVERIFY(m_course->isValid());
}

void TestReportData::cleanup()
{
    m_course.reset();
}

ReportCourse TestReportData::course(unsigned int lmsType) const
{
    // The General roster file of the fixture, under the LMS type asked for.
    ExportCourse course = ExportCourse::load(m_course->coursePath(), 1);
    // The type is replaced after loading and before the ReportCourse is built, so the report code
    // sees the requested type with the same roster and scores. A new course is loaded on each
    // call, which is how edits made to the files beforehand get picked up.
    course.lmsType = lmsType;
    return ReportCourse(course);
}

QDomDocument TestReportData::read(const QString &path)
{
    QFile file(path);
    QDomDocument doc;
    QString error;
    // QVERIFY cannot be used in a function that returns a value, so a failure is only logged here.
    // A file that does not open yields a null document, on which the caller's own checks then
    // fail. In that case the error text is empty and only the path is printed.
    if (!file.open(QIODevice::ReadOnly) || !doc.setContent(&file, &error))
        qWarning("%s: %s", qPrintable(path), qPrintable(error));
    return doc;
}

QDomElement TestReportData::studentOf(const QDomDocument &doc, const QString &remote)
{
    // RemoteId is matched without the leading '#' that the course files and clsSession use. With
    // no match a null element comes back, whose attributes read as empty strings, so a comparison
    // in the caller fails instead of crashing.
    const QDomNodeList students = doc.elementsByTagName(QStringLiteral("student"));
    for (int i = 0; i < students.size(); ++i) {
        const QDomElement s = students.at(i).toElement();
        if (s.attribute(QStringLiteral("RemoteId")) == remote)
            return s;
    }
    return {};
}

void TestReportData::appendTo(const QString &file, const QByteArray &line)
{
    QFile f(file);
    // Append mode keeps the existing entries. The line must bring its own newline, or the next one
    // appended would run into it.
    QVERIFY(f.open(QIODevice::Append));
    QVERIFY(f.write(line) == line.size());
}

void TestReportData::cleanName_data()
{
    QTest::addColumn<QString>("course");
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("name");
    // Each part loses its blanks and punctuation, then the two are joined by an underscore: "Week
    // 3: Forces" becomes "Week3Forces".
    QTest::newRow("blanks and punctuation") << "Physics 101" << "Week 3: Forces" << "Physics101_Week3Forces";
    // The C++ literal holds a single backslash before the x. It goes along with the brackets, the
    // blanks and the caret, leaving "Lab2x".
    QTest::newRow("brackets and caret go") << "Bio" << "[Lab] ^2 \\x" << "Bio_Lab2x";
    // The accented letter is dropped, not turned into a plain "e", so "Séance" becomes "Sance".
    QTest::newRow("non-ASCII goes") << "Bio" << QStringLiteral("Séance 1/2") << "Bio_Sance12";
    // As the underscore is both kept and used as the joiner, the result cannot be split back into
    // course and session without doubt.
    QTest::newRow("underscore stays") << "A_B" << "c_d" << "A_B_c_d";
}

void TestReportData::cleanName()
{
    QFETCH(QString, course);
    QFETCH(QString, session);
    QFETCH(QString, name);
    QCOMPARE(DLSessionSummary::cleanName(course, session), name);
}

void TestReportData::namesCleaningAlikeGetASuffix()
{
    // Two sessions whose names clean alike, and one asked twice: every
    // document is a file of its own.
    clsLectures lectures(m_course->coursePath());
    QVERIFY(lectures.loadSessions());
    // The renames go through a clsLectures of their own, so they must be stored before course()
    // loads the sessions again. Both "Week 1" and "Week-1" clean to "Week1".
    QVERIFY(lectures.sessionList.at(1)->setSessionName(QStringLiteral("Week 1")));
    QVERIFY(lectures.sessionList.at(2)->setSessionName(QStringLiteral("Week-1")));
    const ReportCourse data = course();
    DLSessionSummary writer(&data);
    QStringList names;
    QTemporaryDir out;
    // The directory is passed with its trailing slash. Session 1 is asked for twice, so three
    // documents want the name "Bio_Week1"; the first keeps it and the others take _2 and _3 in the
    // order of the request.
    QCOMPARE(writer.generateSessionSummaryXMLsForCoarse(&names, out.path() + QLatin1Char('/'), QStringLiteral("Bio"),
                                                        {1, 2, 1}, QStringLiteral("@name, ")),
             0);
    QCOMPARE(names, (QStringList{"Bio_Week1", "Bio_Week1_2", "Bio_Week1_3"}));
    for (const QString &name : qAsConst(names))
        QVERIFY(QFile::exists(out.filePath(name + QStringLiteral(".xml"))));
    // The second file must hold session 2. This shows that the suffix belongs to the second
    // request and that the repeated session 1 did not overwrite it.
    QCOMPARE(read(out.filePath(QStringLiteral("Bio_Week1_2.xml")))
                 .documentElement().firstChildElement().firstChildElement(QStringLiteral("TITLE"))
                 .firstChildElement(QStringLiteral("SESSIONID")).text(),
             QStringLiteral("sessionIndex-2"));
}

void TestReportData::header_data()
{
    QTest::addColumn<QString>("labels");
    QTest::addColumn<QStringList>("columns");
    // Labels arrive as one string of @ tokens, each followed by a comma and a blank. The expected
    // columns are the header texts in document order.
    QTest::newRow("all three") << "@name, @StudentId, @RemoteId, "
                               << QStringList{"Name", "Student ID", "Remote or Mobivox ID"};
    QTest::newRow("two, any case") << "@NAME, @remoteid, " << QStringList{"Name", "Remote or Mobivox ID"};
    // Text without a known token gives a header with no columns, which still has to be a
    // well-formed element.
    QTest::newRow("none") << "nothing" << QStringList();
}

void TestReportData::header()
{
    QFETCH(QString, labels);
    QFETCH(QStringList, columns);
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    // The header is written on its own, so its element becomes the root of the parsed document and
    // its children are the columns.
    DLSessionSummary::WriteHdrTag(&w, labels);
    QDomDocument doc;
    QVERIFY(doc.setContent(bytes));
    QStringList found;
    for (QDomElement col = doc.documentElement().firstChildElement(); !col.isNull(); col = col.nextSiblingElement())
        found << col.attribute(QStringLiteral("n"));
    QCOMPARE(found, columns);
}

void TestReportData::sessionRowsAddUpToTheGradebook_data()
{
    QTest::addColumn<int>("index");
    // The number is the position in sessionList, not part of the session's name.
    QTest::newRow("L2601261000, a deleted question") << 1;
    QTest::newRow("L2601121000, numeric and short answers") << 3;
}

void TestReportData::sessionRowsAddUpToTheGradebook()
{
    // The summary sheet's total is the row's question scores plus Partic: for
    // sessions without a cap it must be the gradebook's session figure.
    QFETCH(int, index);
    const ReportCourse data = course();
    DLSessionSummary writer(&data);
    const QString path = m_out.filePath(QStringLiteral("session.xml"));
    QCOMPARE(writer.generateSessionSummaryReport(path, QStringLiteral("Biology"), index, QStringLiteral("@name, ")), 0);
    const QDomDocument doc = read(path);
    const QDomNodeList students = doc.elementsByTagName(QStringLiteral("student"));
    QCOMPARE(students.size(), 6);
    clsSession *session = data.lectures()->sessionList.at(index);
    int voters = 0;
    for (int i = 0; i < students.size(); ++i) {
        const QDomElement student = students.at(i).toElement();
        // The document leaves out the '#', but getParticipant_Score() is asked with it, so it is
        // put back here.
        const QString remote = QLatin1Char('#') + student.attribute(QStringLiteral("RemoteId"));
        // Participation is an attribute of the student row, outside the question scores, so the
        // sum has to start from it.
        double sum = student.attribute(QStringLiteral("Partic")).toDouble();
        const QDomNodeList qs = student.elementsByTagName(QStringLiteral("q"));
        for (int k = 0; k < qs.size(); ++k) {
            const QString score = qs.at(k).toElement().attribute(QStringLiteral("score"));
            if (score != QLatin1String("(NR)"))
                sum += score.toDouble();
        }
        bool absent = false;
        // Absent students are compared as well: their row must still add up to whatever the
        // gradebook returns. The flag only serves to count the voters.
        const double expected = session->getParticipant_Score(remote, &absent);
        if (!absent)
            ++voters;
        QVERIFY2(std::abs(sum - expected) < 1e-9, qPrintable(remote));
    }
    // Without a minimum of voters, a session read as empty could pass the loop above with zero
    // equal to zero in every row.
    QVERIFY(voters >= 4);
    // Pinned figures of the course: 0000000A scored 5.0 and 7.0.
    const QDomElement a = studentOf(doc, QStringLiteral("0000000A"));
    double total = a.attribute(QStringLiteral("Partic")).toDouble();
    const QDomNodeList qs = a.elementsByTagName(QStringLiteral("q"));
    for (int k = 0; k < qs.size(); ++k)
        total += qs.at(k).toElement().attribute(QStringLiteral("score")).toDouble();
    QCOMPARE(total, index == 1 ? 5.0 : 7.0);
}

void TestReportData::sessionDocumentShape()
{
    const ReportCourse data = course();
    DLSessionSummary writer(&data);
    const QString path = m_out.filePath(QStringLiteral("shape.xml"));
    QCOMPARE(writer.generateSessionSummaryReport(path, QStringLiteral("Biology"), 3,
                                                 QStringLiteral("@name, @StudentId, ")),
             0);
    const QDomDocument doc = read(path);
    const QDomElement root = doc.documentElement();
    QCOMPARE(root.tagName(), QStringLiteral("ROOT"));
    QCOMPARE(root.attribute(QStringLiteral("SSR")), QStringLiteral("makeThistheRootTag"));
    const QDomElement session = root.firstChildElement(QStringLiteral("SESSION"));
    // The session offers 5.00 for performance and 2.00 for participation, together the 7.0 that
    // 0000000A scored in sessionRowsAddUpToTheGradebook().
    QCOMPARE(session.attribute(QStringLiteral("perf")), QStringLiteral("5.00"));
    QCOMPARE(session.attribute(QStringLiteral("part")), QStringLiteral("2.00"));
    const QDomElement title = session.firstChildElement(QStringLiteral("TITLE"));
    QCOMPARE(title.firstChildElement(QStringLiteral("SESSION")).text(), QStringLiteral("Biology"));
    QVERIFY(title.firstChildElement(QStringLiteral("sdate")).text().startsWith(QStringLiteral("Generated: ")));
    // Two labels were requested, so the header must have exactly two columns.
    QCOMPARE(title.firstChildElement(QStringLiteral("Hdr")).childNodes().size(), 2);

    const QDomNodeList questions = doc.elementsByTagName(QStringLiteral("question"));
    QCOMPARE(questions.size(), 4);
    for (int i = 0; i < questions.size(); ++i) {
        const QDomElement q = questions.at(i).toElement();
        QCOMPARE(q.attribute(QStringLiteral("id")), QStringLiteral("q%1").arg(i + 1));
        // No screenshot in the fixture: the path stays, the file name does not.
        QVERIFY(!q.attribute(QStringLiteral("desktopImage")).isEmpty());
        QVERIFY(q.attribute(QStringLiteral("file")).isEmpty());
        // The cached value of the sheet's B9/B8.
        const double possible = q.attribute(QStringLiteral("pp")).toDouble();
        const double percent = q.attribute(QStringLiteral("AveragePercent")).toDouble();
        // The average is a fraction of the possible points, so a full score reads 1.0 and not 100.
        QVERIFY(percent >= 0 && percent <= 1.0);
        QVERIFY(possible > 0);
    }
    // The unregistered remote: its ID wherever a student would be.
    const QDomElement stray = studentOf(doc, QStringLiteral("1A2B3C4D"));
    QCOMPARE(stray.attribute(QStringLiteral("StudentId")), QStringLiteral("1A2B3C4D"));
    // The name has the form "last, first". With no student to name, the remote's ID fills both
    // halves.
    QCOMPARE(stray.attribute(QStringLiteral("name")), QStringLiteral("1A2B3C4D, 1A2B3C4D"));
    const QDomElement nora = studentOf(doc, QStringLiteral("0000000A"));
    QCOMPARE(nora.attribute(QStringLiteral("name")), QStringLiteral("Halvik, Nora"));
    QCOMPARE(nora.attribute(QStringLiteral("StudentId")), QStringLiteral("nhalvik"));
    // A remote that voted only in other sessions: every answer "(NR)".
    const QDomElement elisa = studentOf(doc, QStringLiteral("0000000E"));
    // Participation stays a number for someone who was not there, while the response and score of
    // each question switch to "(NR)".
    QCOMPARE(elisa.attribute(QStringLiteral("Partic")), QStringLiteral("0.00"));
    const QDomNodeList none = elisa.elementsByTagName(QStringLiteral("q"));
    for (int k = 0; k < none.size(); ++k) {
        QCOMPARE(none.at(k).toElement().attribute(QStringLiteral("Response")), QStringLiteral("(NR)"));
        QCOMPARE(none.at(k).toElement().attribute(QStringLiteral("score")), QStringLiteral("(NR)"));
    }
}

void TestReportData::studentWithTwoRemotesHasResponses()
{
    // dpark holds a Mobivox ID that never voted and the remote lent in
    // L2601121000; registering both must not hide the votes.
    appendTo(m_course->sessionDataFile(QStringLiteral("RemoteID.csv")), "\"#0000000D\",\"dpark\"\n");
    const ReportCourse data = course();
    // Makes sure both remotes are registered, as the checks below mean nothing with only one.
    QCOMPARE(data.studentClickerIDList.value(QStringLiteral("dpark")).size(), 2);
    DLSessionSummary writer(&data);
    const QString path = m_out.filePath(QStringLiteral("two.xml"));
    QCOMPARE(writer.generateSessionSummaryReport(path, QStringLiteral("Biology"), 3, QStringLiteral("@name, ")), 0);
    const QDomElement dana = studentOf(read(path), QStringLiteral("0000000D"));
    QCOMPARE(dana.attribute(QStringLiteral("name")), QStringLiteral("Park, Dana"));
    const QDomNodeList qs = dana.elementsByTagName(QStringLiteral("q"));
    int answered = 0;
    double points = dana.attribute(QStringLiteral("Partic")).toDouble();
    for (int k = 0; k < qs.size(); ++k) {
        const QDomElement q = qs.at(k).toElement();
        if (q.attribute(QStringLiteral("Response")) != QLatin1String("(NR)"))
            ++answered;
        if (q.attribute(QStringLiteral("score")) != QLatin1String("(NR)"))
            points += q.attribute(QStringLiteral("score")).toDouble();
    }
    QVERIFY(answered >= 3);
    // 5.0 is 2.00 for participation plus 3.00 for performance, the same figures that
    // studentTotalsAreTheSumOfTheRow() expects for dpark.
    QCOMPARE(points, 5.0); // the course's figure for 0000000D
}

void TestReportData::controlCharactersInNamesAreStripped()
{
    QFile roster(m_course->coursePath() + QStringLiteral("/roster.txt"));
    QVERIFY(roster.open(QIODevice::ReadOnly));
    QByteArray text = roster.readAll();
    roster.close();
    // A hex escape in C++ takes in every hex digit that follows. These end where they should
    // because "v" and "r" are not hex digits; before a letter from a to f the string would have to
    // be split.
    text.replace("Halvik, Nora", "Hal\x01vik, No\x1bra");
    QVERIFY(roster.open(QIODevice::WriteOnly | QIODevice::Truncate));
    roster.write(text);
    roster.close();

    const ReportCourse data = course();
    DLSessionSummary writer(&data);
    const QString path = m_out.filePath(QStringLiteral("control.xml"));
    // The course title carries a control character too, so both the roster's names and the
    // caller's own text are covered. One left in place would make the XML ill-formed, and read()
    // would not get a usable document.
    QCOMPARE(writer.generateSessionSummaryReport(path, QStringLiteral("Bio\x02logy"), 3, QStringLiteral("@name, ")), 0);
    const QDomDocument doc = read(path);
    QVERIFY(!doc.isNull());
    QCOMPARE(studentOf(doc, QStringLiteral("0000000A")).attribute(QStringLiteral("name")), QStringLiteral("Halvik, Nora"));

    // Tab, newline and 0x7F are allowed in XML 1.0, so they must survive the cleaning.
    QCOMPARE(ReportXml::clean(QStringLiteral("a\tb\nc\x7f")), QStringLiteral("a\tb\nc\x7f"));
    // U+FFFE and a lone surrogate are not XML characters and have to go. The leading "x" matters:
    // at the very start, fromUtf16() would take U+FFFE for a byte order mark.
    QCOMPARE(ReportXml::clean(QString::fromUtf16(u"x\uFFFEy\xD800z")), QStringLiteral("xyz"));
}

void TestReportData::missingTableEntryReadsTheFallback()
{
    ReportQuestions::Question q;
    // A key with an empty list must read like a missing key, not reach for a first entry that does
    // not exist.
    q.table.insert(clsSession::question_Name, {});
    QCOMPARE(q.text(clsSession::question_Name), QString());
    QCOMPARE(q.text(clsSession::question_notResponded, QStringLiteral("0")), QStringLiteral("0"));
    // Of several entries, text() returns the first.
    q.table.insert(clsSession::question_Name, {QStringLiteral("Q1"), QStringLiteral("other")});
    QCOMPARE(q.text(clsSession::question_Name), QStringLiteral("Q1"));
}

void TestReportData::sessionDocumentOnAFullDiskKeepsTheOldFile()
{
    const ReportCourse data = course();
    DLSessionSummary writer(&data);
    const QString path = m_out.filePath(QStringLiteral("full.xml"));
    // Leaves an earlier document at the target path, to show what a failed write does to it.
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("<old/>");
    old.close();
    {
        // The limit lasts until the end of this block, so the old file is read back and the next
        // report requested without it.
        FileSizeLimit limit(512);
        QVERIFY(limit.active());
        QCOMPARE(writer.generateSessionSummaryReport(path, QStringLiteral("Biology"), 3, QStringLiteral("@name, ")), -1);
    }
    // value(0) gives an empty string if no failure was recorded, so the check fails cleanly
    // instead of indexing past the end.
    QVERIFY(writer.failures().value(0).contains(QStringLiteral("Error writing to disk")));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("<old/>"));
    QStringList names;
    // There is no session 99 in the course. The call must report -1 and must not list a name for a
    // document it did not write.
    QCOMPARE(writer.generateSessionSummaryXMLsForCoarse(&names, m_out.path() + QLatin1Char('/'), QStringLiteral("B"),
                                                        {99}, QString()),
             -1);
    QVERIFY(names.isEmpty());
}

void TestReportData::studentTotalsAreTheSumOfTheRow()
{
    // A student without a remote, and dpark, whose only votes came on a lent remote.
    appendTo(m_course->coursePath() + QStringLiteral("/roster.txt"), "Zed, Zoe, zzed\n");
    const ReportCourse data = course();
    DLStudentSummary writer(&data);
    const QString path = m_out.filePath(QStringLiteral("OverallSummary.xml"));
    QCOMPARE(writer.generateStudentSummaryReport(path, QStringLiteral("Biology"), QStringLiteral("@name, ")), 0);
    const QDomDocument doc = read(path);
    const QDomElement courseElement = doc.documentElement().firstChildElement(QStringLiteral("COURSE"));
    // nhalvik reaches both maxima. The 15.50 in all is 5.0 from L2601261000, 7.0 from L2601121000
    // and so 3.5 from the remaining readable session.
    QCOMPARE(courseElement.attribute(QStringLiteral("PossiblePointsPerformance")), QStringLiteral("11.50"));
    QCOMPARE(courseElement.attribute(QStringLiteral("PossiblePointsParticipation")), QStringLiteral("4.00"));
    // The comment stands after the root element here, whereas in the overall document it is the
    // last child inside the root.
    QCOMPARE(doc.lastChild().nodeType(), QDomNode::CommentNode);

    struct Expected { const char *id; const char *performance; const char *participation; };
    // The seven rows are the five students of the fixture's roster, the added zzed with zeros, and
    // the unregistered remote. That last one keeps its '#' in StudentId here, unlike in the
    // session document.
    const Expected expected[] = {{"nhalvik", "11.50", "4.00"}, {"bkent", "9.50", "4.00"},
                                 {"cmoreau", "4.00", "4.00"},  {"dpark", "3.00", "2.00"},
                                 {"epires", "5.00", "2.00"},   {"zzed", "0.00", "0.00"},
                                 {"#1A2B3C4D", "2.00", "1.00"}};
    const QDomNodeList students = doc.elementsByTagName(QStringLiteral("student"));
    QCOMPARE(students.size(), 7);
    for (const Expected &e : expected) {
        QDomElement found;
        // Rows are looked up by ID, so the test does not depend on their order.
        for (int i = 0; i < students.size(); ++i) {
            if (students.at(i).toElement().attribute(QStringLiteral("StudentId")) == QLatin1String(e.id))
                found = students.at(i).toElement();
        }
        QVERIFY2(!found.isNull(), e.id);
        QCOMPARE(found.attribute(QStringLiteral("StudentPointsPerformance")), QString::fromLatin1(e.performance));
        QCOMPARE(found.attribute(QStringLiteral("StudentPointsParticipation")), QString::fromLatin1(e.participation));
        // The unreadable record has no column.
        QCOMPARE(found.elementsByTagName(QStringLiteral("Session")).size(), 3);
    }
}

void TestReportData::absentStudentIsAbForEveryLmsType()
{
    // The LMS type must have no effect on how an absence is marked. Each pass loads the course
    // afresh and overwrites the same file.
    for (unsigned int type : {1u, 3u, 4u, 7u}) {
        const ReportCourse data = course(type);
        DLStudentSummary writer(&data);
        const QString path = m_out.filePath(QStringLiteral("ab.xml"));
        QCOMPARE(writer.generateStudentSummaryReport(path, QStringLiteral("Biology"), QStringLiteral("@name, ")), 0);
        const QDomDocument doc = read(path);
        const QDomNodeList students = doc.elementsByTagName(QStringLiteral("student"));
        QDomElement elisa;
        for (int i = 0; i < students.size(); ++i) {
            if (students.at(i).toElement().attribute(QStringLiteral("StudentId")) == QLatin1String("epires"))
                elisa = students.at(i).toElement();
        }
        QVERIFY(!elisa.isNull());
        // Sessions newest first: epires did not vote in L2601121000 (the last).
        const QDomNodeList sessions = elisa.elementsByTagName(QStringLiteral("Session"));
        // PossiblePoints carries either a figure or the mark "Ab", so a reader cannot treat it as
        // a number without checking.
        QCOMPARE(sessions.at(2).toElement().attribute(QStringLiteral("PossiblePoints")), QStringLiteral("Ab"));
        QCOMPARE(sessions.at(1).toElement().attribute(QStringLiteral("PossiblePoints")), QStringLiteral("3.50"));
    }
}

void TestReportData::sessionPointsReadInAnyLanguage()
{
    // The score table's cells are in the C form; a German default locale must
    // not read 3.50 as 350.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const ReportCourse data = course();
    DLStudentSummary writer(&data);
    const QString path = m_out.filePath(QStringLiteral("de.xml"));
    const int result = writer.generateStudentSummaryReport(path, QStringLiteral("Biology"), QStringLiteral("@name, "));
    // Restored before the first check, because a failing QCOMPARE returns at once and would leave
    // the German locale to the tests that follow.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(result, 0);
    const QDomNodeList students = read(path).elementsByTagName(QStringLiteral("student"));
    for (int i = 0; i < students.size(); ++i) {
        const QDomElement s = students.at(i).toElement();
        if (s.attribute(QStringLiteral("StudentId")) != QLatin1String("epires"))
            continue;
        QCOMPARE(s.attribute(QStringLiteral("StudentPointsParticipation")), QStringLiteral("2.00"));
        QCOMPARE(s.attribute(QStringLiteral("StudentPointsPerformance")), QStringLiteral("5.00"));
        QCOMPARE(s.elementsByTagName(QStringLiteral("Session")).at(1).toElement().attribute(QStringLiteral("PossiblePoints")),
                 QStringLiteral("3.50"));
        // Leaving at the matching row means the QFAIL below is reached only if there was none, so
        // a missing row cannot pass unnoticed.
        return;
    }
    QFAIL("epires has no row");
}

void TestReportData::overallDocument()
{
    const ReportCourse data = course();
    DLOverallSummary writer(&data);
    const QString path = m_out.filePath(QStringLiteral("compact.xml"));
    QCOMPARE(writer.generateXMLForCourse(path, QStringLiteral("Biology")), 0);
    const QDomDocument doc = read(path);
    const QDomElement c = doc.documentElement();
    QCOMPARE(c.tagName(), QStringLiteral("C"));
    QCOMPARE(c.lastChild().nodeType(), QDomNode::CommentNode);
    // The names the document may use, in the form "name - date". Only sessions that loaded are
    // collected, which leaves out the unreadable record.
    QStringList readable;
    for (const clsSession *session : data.lectures()->sessionList)
        if (session->isLoaded())
            readable << session->getSessionName() + QStringLiteral(" - ") + ReportXml::sessionDate(session);
    QCOMPARE(readable.size(), 3);
    const QDomNodeList remotes = c.elementsByTagName(QStringLiteral("S"));
    QCOMPARE(remotes.size(), 6);
    QString total;
    for (int i = 0; i < remotes.size(); ++i) {
        const QDomElement s = remotes.at(i).toElement();
        QCOMPARE(s.attribute(QStringLiteral("idx")), QString::number(i + 1));
        // The first row's Total serves as the reference, as the same value is repeated in every
        // row. It is compared with the pinned figure after the loop.
        if (i == 0)
            total = s.attribute(QStringLiteral("Total"));
        QCOMPARE(s.attribute(QStringLiteral("Total")), total);
        // The unreadable record (newest) has no session element.
        const QDomNodeList sessions = s.elementsByTagName(QStringLiteral("SN"));
        QCOMPARE(sessions.size(), 3);
        for (int k = 0; k < sessions.size(); ++k)
            QVERIFY(readable.contains(sessions.at(k).toElement().attribute(QStringLiteral("name"))));
        QCOMPARE(sessions.at(1).toElement().attribute(QStringLiteral("id")), QStringLiteral("s4"));
        // The unreadable record has no element but still takes a number: the second readable
        // session is third in the list, so its idx is 3. The number in id is one higher again.
        QCOMPARE(sessions.at(1).toElement().attribute(QStringLiteral("idx")), QStringLiteral("3"));
        if (s.attribute(QStringLiteral("RemoteId")) == QLatin1String("1A2B3C4D"))
            QCOMPARE(s.attribute(QStringLiteral("n")), QStringLiteral("1A2B3C4D, 1A2B3C4D"));
        if (s.attribute(QStringLiteral("RemoteId")) == QLatin1String("0000000A")) {
            // The same performance total that the student summary gives for nhalvik, who holds
            // this remote.
            QCOMPARE(s.attribute(QStringLiteral("studentperf")), QStringLiteral("11.50"));
            // Per-question points in L2601121000 (newest first: the third SN).
            double points = 0;
            const QDomNodeList qs = sessions.at(2).toElement().elementsByTagName(QStringLiteral("q"));
            QCOMPARE(qs.size(), 4);
            for (int k = 0; k < qs.size(); ++k)
                points += qs.at(k).toElement().attribute(QStringLiteral("StudentPoints")).toDouble();
            QCOMPARE(points, 5.0); // 7.0 less its 2 participation points
        }
    }
    // The points of the whole class: the rows in studentTotalsAreTheSumOfTheRow() add up to 35.00
    // for performance and 17.00 for participation, and zzed adds nothing there.
    QCOMPARE(total, QStringLiteral("52.00"));
}

// Runs the tests on a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestReportData)
#include "tst_reportdata.moc"
