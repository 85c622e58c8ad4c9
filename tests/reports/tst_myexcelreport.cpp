/*
 * Runs the report engine from single steps up to whole workbooks and checks the files it leaves,
 * its return codes and its error text. Tests of single steps point the engine's static settings at
 * a scratch folder and run the steps there, or call my_xslt_main directly with a small stylesheet.
 * Tests of whole workbooks call createReport, then open the zip for its raw parts and use a Python
 * script for the cells. The settings keep their values from test to test, so a test of single
 * steps sets its folders and data path before the first step.
 */
#include "foundation/savefile.h"
#include "records/clssession.h"
#include "reports/myexcelreport.h"
#include "reports/myxsltmain.h"
#include "support/filesizelimit.h"
#include "support/testdata.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamWriter>
#include <QtTest>

#include <clocale>
#include <string>
#include <thread>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

// The report engine against its real template archives, checked by opening
// the workbooks with openpyxl.
class TestMyExcelReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void repeatedStep_data();
    void repeatedStep();
    void stepKinds();
    void copyStepCopiesOnlyCoursePicturesIntoTheMediaFolder_data();
    void copyStepCopiesOnlyCoursePicturesIntoTheMediaFolder();
    void copyStepTakesThePictureWhereTheRecordKeepsIt_data();
    void copyStepTakesThePictureWhereTheRecordKeepsIt();
    void sessionSummary();
    void questionSheetsFindEachStudentsAnswer();
    void summaryRowsKeepCharactersXmlEscapes();
    void overallSummary();
    void studentSummaryFromItsSample();
    void reportNames_data();
    void reportNames();
    void unreadableDataIsAnError();
    void externalEntitiesAreNotRead();
    void brokenStylesheetIsAnError();
    void changedStylesheetIsCompiledAgain();
    void singleStepTakesItsParameters();
    void numbersAreWrittenInTheCFormUnderAnyLocale();
    void stylesheetWritesPartsOnlyBesideItsOutput_data();
    void stylesheetWritesPartsOnlyBesideItsOutput();
    void workbookInAnyTemporaryFolder_data();
    void workbookInAnyTemporaryFolder();
    void failedDeliveryKeepsTheOldWorkbook();
    void numbersKeepTheirPointUnderADecimalCommaLocale();

private:
    // Gives an empty array for a file that cannot be opened as well as for an empty one, so
    // callers compare with known contents or rule out an empty result first.
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QJsonObject dump(const QString &xlsx);
    QStringList entries(const QString &xlsx);
    QString sessionData(const QTemporaryDir &dir);
    QString sessionData(const QString &folder);
    QString twoQuestionSession(const QTemporaryDir &dir, const QByteArray &students);
    void useScratchFolder(const QTemporaryDir &dir);

    // Set once by initTestCase; tests that read cells through dump skip themselves while it is
    // false.
    bool m_haveOpenpyxl = false;
};

// waitForFinished is also false when the interpreter does not start, so a machine without Python
// counts as one without openpyxl.
void TestMyExcelReport::initTestCase()
{
    QProcess probe;
    probe.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    m_haveOpenpyxl = probe.waitForFinished(30000) && probe.exitCode() == 0;
}

// Returns the script's JSON: the sheet names under sheets, and under cells an object for a sheet
// that maps a reference such as A1 to v, the value or formula text, and cached, the stored result
// of a formula. A failure gives a warning with the script's error output and an empty object;
// lookups in that yield empty values rather than stop the test.
QJsonObject TestMyExcelReport::dump(const QString &xlsx)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {TALLYVOX_FINDTESTDATA("xlsxdump.py"), xlsx});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning("%s", python.readAllStandardError().constData());
        return QJsonObject();
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// The names keep the archive's own order, which sessionSummary relies on when it looks at the
// first one. An archive that cannot be opened gives an empty list.
QStringList TestMyExcelReport::entries(const QString &xlsx)
{
    QuaZip zip(xlsx);
    if (!zip.open(QuaZip::mdUnzip))
        return {};
    return zip.getFileNameList();
}

// The session fixture with a real picture for its third question, in the
// Images folder of a course below the folder.
QString TestMyExcelReport::sessionData(const QString &folder)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // The course name holds parentheses, the characters that enclose the parts of a copy step. The
    // copy steps in these tests name the question and not this path, so the two do not meet.
    const QString images = folder + QStringLiteral("/Chem 101 (1)/Images");
    QDir().mkpath(images);
    const QString picturePath = images + QStringLiteral("/L2612011030_Q3.jpg");
    picture.save(picturePath, "JPG");
    QByteArray data = read(TALLYVOX_FINDTESTDATA("data/session_summary.xml"));
    // The longer placeholder goes first, because PICTURE is also its beginning: replaced the other
    // way round, PICTUREPATH would become L2612011030_Q3.jpgPATH. The path is escaped since it may
    // contain quotes or other characters that XML reserves, as in workbookInAnyTemporaryFolder.
    data.replace("PICTUREPATH", picturePath.toHtmlEscaped().toUtf8());
    data.replace("PICTURE", "L2612011030_Q3.jpg");
    const QString path = folder + QStringLiteral("/Session_01data.xml");
    SaveFile::write(path, data);
    return path;
}

QString TestMyExcelReport::sessionData(const QTemporaryDir &dir)
{
    return sessionData(dir.path());
}

// A session of two questions, q1 and q2, with the given student elements.
QString TestMyExcelReport::twoQuestionSession(const QTemporaryDir &dir, const QByteArray &students)
{
    // The student elements go in as they are, so the caller escapes their text. Both questions are
    // worth 2 points, with Q and R as the correct answers.
    const QString path = dir.filePath(QStringLiteral("Session_01data.xml"));
    SaveFile::write(path,
        "<ROOT><SESSION perf=\"4\" part=\"1\"><TITLE NAME=\"T\"><SESSION>S</SESSION><DATE>D</DATE></TITLE><QUESTIONS>"
        "<question id=\"q1\" name=\"Q1\" possiblePoints=\"2\" pp=\"2\" CorrectAnswer=\"Q\" AveragePoints=\"1\" file=\"\" desktopImage=\"\"/>"
        "<question id=\"q2\" name=\"Q2\" possiblePoints=\"2\" pp=\"2\" CorrectAnswer=\"R\" AveragePoints=\"1\" file=\"\" desktopImage=\"\"/>"
        "</QUESTIONS><STUDENTS>"
        + students + "</STUDENTS></SESSION></ROOT>");
    return path;
}

// Stylesheets are then looked up and outputs written in one folder, which lets a step name both by
// relative paths. The settings stay in force after the test; DataXmlPath is not among them and is
// set by the tests that need it.
void TestMyExcelReport::useScratchFolder(const QTemporaryDir &dir)
{
    myexcelreport::m_reportSettings[QStringLiteral("ResourcePath")] = dir.path();
    myexcelreport::m_reportSettings[QStringLiteral("ReportPath")] = dir.path();
}

// A row gives a step, the files it must write and the text of those files. In the file names %1
// counts on from the first sheet, while the parameter counts the questions from 1: with
// beginwithsheet(2) and three questions, question 1 goes to sheet2.xml and question 3 to
// sheet4.xml.
void TestMyExcelReport::repeatedStep_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("three from sheet 2")
        << "q.xsl, x.xml, out/sheet%1.xml, param-QN-%1, beginwithsheet(2), NumberOfQuestions(3)"
        << QStringList{"sheet2.xml", "sheet3.xml", "sheet4.xml"} << QStringList{"1", "2", "3"};
    // The word first is no beginwithsheet, so the files count from 0 while QN still starts at 1.
    // The lower-case numberofquestions is read like the mixed-case one.
    QTest::newRow("no first sheet starts at 0")
        << "q.xsl, x.xml, out/sheet%1.xml, param-QN-%1, first, numberofquestions(2)"
        << QStringList{"sheet0.xml", "sheet1.xml"} << QStringList{"1", "2"};
    // No questions means no files, and the step must still succeed.
    QTest::newRow("none") << "q.xsl, x.xml, out/sheet%1.xml, param-QN-%1, beginwithsheet(2), NumberOfQuestions(0)"
                          << QStringList() << QStringList();
}

void TestMyExcelReport::repeatedStep()
{
    QFETCH(QString, step);
    QFETCH(QStringList, written);
    QFETCH(QStringList, values);
    QTemporaryDir dir;
    useScratchFolder(dir);
    // The stylesheet prints its parameter and nothing else, so the text of an output file shows
    // which number it was given; Q0 would appear if none arrived.
    SaveFile::write(dir.filePath(QStringLiteral("q.xsl")),
                    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                    "<xsl:output method=\"text\"/><xsl:param name=\"QN\" select=\"'Q0'\"/>"
                    "<xsl:template match=\"/\"><xsl:value-of select=\"$QN\"/></xsl:template></xsl:stylesheet>");
    SaveFile::write(dir.filePath(QStringLiteral("data.xml")), "<r/>");
    myexcelreport::m_reportSettings[QStringLiteral("DataXmlPath")] = dir.filePath(QStringLiteral("data.xml"));

    QCOMPARE(myexcelreport::processDefs({step}), 0);
    // Listing a folder that was never made gives an empty list, which suits the row without
    // questions. Sorting by name puts the files in the order of the expected lists.
    const QStringList made = QDir(dir.filePath(QStringLiteral("out"))).entryList(QDir::Files, QDir::Name);
    QCOMPARE(made, written);
    for (int i = 0; i < written.size(); ++i)
        QCOMPARE(QString::fromUtf8(read(dir.filePath(QStringLiteral("out/") + written.at(i)))), values.at(i));
}

void TestMyExcelReport::stepKinds()
{
    QTemporaryDir dir;
    useScratchFolder(dir);
    // Five lines, of which two are steps. The comment, the empty line and the indented comment are
    // dropped, although the last of them holds a copy marker.
    SaveFile::write(dir.filePath(QStringLiteral("steps.txt")),
                    "# a comment\n\n   # COPY_CMD q1.  copy  (a)  to  (b)\n"
                    "  COPY_CMD q3.  copy  (question 3)  to  (outrepaired/xl/media)  \n"
                    "copy_cmd q3.  copy  (question 3)  to  (outrepaired/xl/media/more)\n");
    const QStringList steps = myexcelreport::readReportDef(dir.filePath(QStringLiteral("steps.txt")));
    QCOMPARE(steps.size(), 2);
    // Blanks around a line are trimmed, while the doubled ones inside it stay.
    QCOMPARE(steps.first(), QStringLiteral("COPY_CMD q3.  copy  (question 3)  to  (outrepaired/xl/media)"));
    myexcelreport::m_reportSettings[QStringLiteral("DataXmlPath")] = sessionData(dir);
    const QByteArray picture = read(dir.filePath(QStringLiteral("Chem 101 (1)/Images/L2612011030_Q3.jpg")));
    // Without this check two unreadable files would compare as equal below, since read gives an
    // empty array for both.
    QVERIFY(!picture.isEmpty());
    QCOMPARE(myexcelreport::processDefs(steps), 0);
    QCOMPARE(read(dir.filePath(QStringLiteral("outrepaired/xl/media/L2612011030_Q3.jpg"))), picture);
    // The lower-case copy_cmd ran as well, into a folder below media that did not exist before.
    QCOMPARE(read(dir.filePath(QStringLiteral("outrepaired/xl/media/more/L2612011030_Q3.jpg"))), picture);

    // An existing destination is left alone; a question without a picture
    // has nothing to copy.
    SaveFile::write(dir.filePath(QStringLiteral("outrepaired/xl/media/L2612011030_Q3.jpg")), "kept");
    // Run a second time over the same destination, the step reports success and leaves the text in
    // place, so a copy is made once and never refreshed.
    QCOMPARE(myexcelreport::processCOPY_CMD(steps.first()), 0);
    QCOMPARE(read(dir.filePath(QStringLiteral("outrepaired/xl/media/L2612011030_Q3.jpg"))), QByteArray("kept"));
    QCOMPARE(myexcelreport::processCOPY_CMD(QStringLiteral("COPY_CMD q1.  copy  (question 1)  to  (outrepaired/xl/media)")), 0);
    // Called directly, the copy function turns down this line with -1, a code different from the
    // -3 further down for a picture that is gone.
    QCOMPARE(myexcelreport::processCOPY_CMD(QStringLiteral("COPY_CMDq3 (a) (b)")), -1);
    // Without its blank the marker is no copy step: it runs as a transformation and fails.
    QCOMPARE(myexcelreport::processDefs({QStringLiteral("COPY_CMDq3.  copy  (a)  to  (b)")}),
             int(myexcelreport::StepFailed));
    // A picture gone since the data was written.
    QFile::remove(dir.filePath(QStringLiteral("outrepaired/xl/media/L2612011030_Q3.jpg")));
    // The earlier copy is removed as well as the picture. With the destination still there the
    // step would have nothing to do, as the kept file has shown, and the loss of the picture would
    // not be noticed.
    QFile::remove(dir.filePath(QStringLiteral("Chem 101 (1)/Images/L2612011030_Q3.jpg")));
    QCOMPARE(myexcelreport::processCOPY_CMD(steps.first()), -3);
}

// All these rows are refusals. In the step and the source %1 stands for the test's folder, which
// is filled in at run time because the temporary path is not known here.
void TestMyExcelReport::copyStepCopiesOnlyCoursePicturesIntoTheMediaFolder_data()
{
    // A step, and the picture the data gives its question 1: "good" is a
    // picture in a course's Images folder, "outside" a file beside it.
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("file");
    const QString plain = QStringLiteral("COPY_CMD q1.  copy  (question 1)  to  (outrepaired/xl/media)");
    const QString good = QStringLiteral("%1/Course/Images/L1_Q1.jpg");
    // From here down to the absolute destination the picture itself is a good one, so the refusal
    // comes from the step's own text: its source must name a question, not a file.
    QTest::newRow("a path as source") << "COPY_CMD q1.  copy  (%1/secret.txt)  to  (outrepaired/xl/media/a.jpg)"
                                      << good << "L1_Q1.jpg";
    QTest::newRow("relative path as source") << "COPY_CMD q1.  copy  (secret.txt)  to  (outrepaired/xl/media/a.jpg)"
                                             << good << "L1_Q1.jpg";
    // A copy step has exactly two parts in parentheses, the source and the destination, so one is
    // as wrong as three.
    QTest::newRow("one part") << "COPY_CMD q1.  copy  (question 1)" << good << "L1_Q1.jpg";
    QTest::newRow("three parts") << "COPY_CMD (question 1)(outrepaired/xl/media)(x)" << good << "L1_Q1.jpg";
    // The data holds q1 alone, so neither 9 nor 0 leads to a question.
    QTest::newRow("no such question") << "COPY_CMD q9.  copy  (question 9)  to  (outrepaired/xl/media)" << good
                                      << "L1_Q1.jpg";
    QTest::newRow("question 0") << "COPY_CMD q0.  copy  (question 0)  to  (outrepaired/xl/media)" << good
                                << "L1_Q1.jpg";
    // Three steps up from outrepaired/xl/media end in the test's own folder, well outside the
    // media folder.
    QTest::newRow("destination climbs") << "COPY_CMD q1.  copy  (question 1)  to  (outrepaired/xl/media/../../..)"
                                        << good << "L1_Q1.jpg";
    // Begins with the text outrepaired/xl/media without lying in that folder, so a plain
    // comparison of beginnings would let it pass.
    QTest::newRow("destination beside media") << "COPY_CMD q1.  copy  (question 1)  to  (outrepaired/xl/mediaX)"
                                              << good << "L1_Q1.jpg";
    QTest::newRow("absolute destination") << "COPY_CMD q1.  copy  (question 1)  to  (%1/out)" << good << "L1_Q1.jpg";
    QTest::newRow("not in an Images folder") << plain << "%1/Course/secret.txt" << "secret.txt";
    // The path contains an Images folder, but the file it leads to lies beside that folder in
    // Course.
    QTest::newRow("through a parent folder") << plain << "%1/Course/Images/../secret.txt" << "secret.txt";
    // The file attribute gives the copy its name, so it has to agree with the picture. Otherwise
    // the data could name the copy freely, up to a path that climbs out of the media folder as in
    // the next row.
    QTest::newRow("name differs from the file") << plain << good << "secret.txt";
    QTest::newRow("name climbs") << plain << good << "../../../L1_Q1.jpg";
    QTest::newRow("name with a folder") << plain << good << "x/L1_Q1.jpg";
    // The two attributes agree and the picture exists, so the characters of the name are the
    // reason here. Written out on a new line, its second half would read as a step of its own.
    QTest::newRow("name with a line break") << plain << "%1/Course/Images/L1\nCOPY_CMD (a)(b)_Q1.jpg"
                                            << "L1\nCOPY_CMD (a)(b)_Q1.jpg";
    // The link lies in Images under a fitting name, but leads to Course/secret.txt.
    QTest::newRow("picture is a link") << plain << "%1/Course/Images/link_Q1.jpg" << "link_Q1.jpg";
    // Course/Linked/Images is a link to Course, so this path reaches Course/secret.txt through a
    // folder that is Images by name only.
    QTest::newRow("Images is a link") << plain << "%1/Course/Linked/Images/secret.txt" << "secret.txt";
    QTest::newRow("picture is a folder") << plain << "%1/Course/Images/folder_Q1.jpg" << "folder_Q1.jpg";
    // The working folder is the test's folder during the run, so this path does lead to an
    // existing picture and is refused for being relative.
    QTest::newRow("relative picture") << plain << "Course/Images/L1_Q1.jpg" << "L1_Q1.jpg";
    // Only a folder a record folder names for its pictures: "Images", or
    // "SessionData" in a record folder's name made "Images".
    QTest::newRow("lower-case images") << plain << "%1/Course/images/L1_Q1.jpg" << "L1_Q1.jpg";
    QTest::newRow("the record folder") << plain << "%1/Course/SessionData (1)/L1_Q1.jpg" << "L1_Q1.jpg";
    QTest::newRow("another name") << plain << "%1/Course/Pictures/L1_Q1.jpg" << "L1_Q1.jpg";
    // Trimmed, both are L1_Q1.jpg. The picture's name in trimmed form is accepted in
    // copyStepTakesThePictureWhereTheRecordKeepsIt, but a file value with a blank of its own at
    // the end is neither that form nor the name itself.
    QTest::newRow("name differs after its blanks") << plain << "%1/Course/Images/ L1_Q1.jpg" << "L1_Q1.jpg ";
}

void TestMyExcelReport::copyStepCopiesOnlyCoursePicturesIntoTheMediaFolder()
{
    // The step names a question of the data, whose picture must be a file of
    // a course's Images folder; it goes into the workbook's media folder.
    // Anything else is refused with its reason, and nothing is copied.
    QFETCH(QString, step);
    QFETCH(QString, source);
    QFETCH(QString, file);
    QTemporaryDir dir;
    useScratchFolder(dir);
    const QString root = dir.path();
    // Making a folder under a picture's name also makes Course/Images, which the files below need.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("Course/Images/folder_Q1.jpg"))));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("Course/Linked"))));
    for (const char *folder : {"Course/images", "Course/SessionData (1)", "Course/Pictures"})
        QVERIFY(QDir().mkpath(dir.filePath(QString::fromLatin1(folder))));
    // The pictures and the text files named in the rows really exist, so a row is refused by its
    // rule and not because there was nothing to copy.
    SaveFile::write(dir.filePath(QStringLiteral("Course/Images/L1_Q1.jpg")), "picture");
    SaveFile::write(dir.filePath(QStringLiteral("Course/Images/L1\nCOPY_CMD (a)(b)_Q1.jpg")), "picture");
    SaveFile::write(dir.filePath(QStringLiteral("Course/images/L1_Q1.jpg")), "picture");
    SaveFile::write(dir.filePath(QStringLiteral("Course/SessionData (1)/L1_Q1.jpg")), "picture");
    SaveFile::write(dir.filePath(QStringLiteral("Course/Pictures/L1_Q1.jpg")), "picture");
    SaveFile::write(dir.filePath(QStringLiteral("Course/Images/ L1_Q1.jpg")), "picture");
    SaveFile::write(dir.filePath(QStringLiteral("Course/secret.txt")), "secret");
    SaveFile::write(dir.filePath(QStringLiteral("secret.txt")), "secret");
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("Course/secret.txt")), dir.filePath(QStringLiteral("Course/Images/link_Q1.jpg"))));
    // A link below Course that leads back to Course makes a loop. The listing at the end does not
    // follow linked folders, so it comes to an end.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("Course")), dir.filePath(QStringLiteral("Course/Linked/Images"))));
    const QString data = dir.filePath(QStringLiteral("data.xml"));
    QByteArray xml;
    // The stream writer turns a line break in an attribute into a character reference. Written raw
    // it would reach the engine as a blank, since XML parsers normalise attribute values, and the
    // row with the line break would test something else.
    QXmlStreamWriter w(&xml);
    w.writeStartElement(QStringLiteral("ROOT"));
    w.writeStartElement(QStringLiteral("SESSION"));
    w.writeStartElement(QStringLiteral("QUESTIONS"));
    w.writeEmptyElement(QStringLiteral("question"));
    w.writeAttribute(QStringLiteral("id"), QStringLiteral("q1"));
    w.writeAttribute(QStringLiteral("file"), file);
    // arg expects its marker in the text, so a source without %1 is passed on as it is.
    w.writeAttribute(QStringLiteral("desktopImage"), source.contains(QLatin1String("%1")) ? source.arg(root) : source);
    w.writeEndDocument();
    SaveFile::write(data, xml);
    myexcelreport::m_reportSettings[QStringLiteral("DataXmlPath")] = data;
    // The folder holding the run is the working folder: relative paths resolve there.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(root);
    // Clears what earlier steps reported, so the text read below belongs to this run.
    myexcelreport::ResetLastError();
    const int result = myexcelreport::processDefs({step.contains(QLatin1String("%1")) ? step.arg(root) : step});
    // Put back before the comparisons: a failed one leaves the function at once, and the tests
    // after it would run in a folder that has been removed.
    QDir::setCurrent(previous);
    QCOMPARE(result, int(myexcelreport::StepFailed));
    const QString error = myexcelreport::GetLastError(nullptr);
    QVERIFY2(error.contains(QLatin1String("Error: picture not copied: ")), qPrintable(error));
    // The message may quote the name with the line break, but not so that its second half starts a
    // line, where it would look like a separate step.
    QVERIFY2(!error.contains(QLatin1Char('\n') + QStringLiteral("COPY_CMD (a)")), qPrintable(error));
    // Nothing copied anywhere: the folder holds what the test put there.
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    // In code unit order, capitals come before small letters. The link in Images is listed as a
    // file of its own, and no file below outrepaired is among them.
    QCOMPARE(files, (QStringList{"Course/Images/ L1_Q1.jpg", "Course/Images/L1\nCOPY_CMD (a)(b)_Q1.jpg",
                                 "Course/Images/L1_Q1.jpg", "Course/Images/link_Q1.jpg", "Course/Pictures/L1_Q1.jpg",
                                 "Course/SessionData (1)/L1_Q1.jpg", "Course/images/L1_Q1.jpg", "Course/secret.txt",
                                 "data.xml", "secret.txt"}));
}

void TestMyExcelReport::copyStepTakesThePictureWhereTheRecordKeepsIt_data()
{
    // The folder of a record and its file name: the record names its
    // question's picture, which the copy step puts into the workbook.
    QTest::addColumn<QString>("recordFolder");
    QTest::addColumn<QString>("recordName");
    // With SessionData replaced by Images in the folder's name, the first three rows lead to
    // Images, Images (1) and Old Images. The copy step has to accept all three, while it refuses
    // the record folder itself in the rows further up.
    QTest::newRow("SessionData") << "SessionData" << "L2601011000.xml";
    QTest::newRow("a copy of SessionData") << "SessionData (1)" << "L2601011000.xml";
    QTest::newRow("old SessionData") << "Old SessionData" << "L2601011000.xml";
    QTest::newRow("name with a blank first") << "SessionData" << " L2601011000.xml";
    QTest::newRow("name with a blank last") << "SessionData (1)" << "L2601011000 .xml";
}

void TestMyExcelReport::copyStepTakesThePictureWhereTheRecordKeepsIt()
{
    QFETCH(QString, recordFolder);
    QFETCH(QString, recordName);
    QTemporaryDir dir;
    useScratchFolder(dir);
    const QString folder = dir.filePath(QStringLiteral("Chem 101 (1)/") + recordFolder);
    QVERIFY(QDir().mkpath(folder));
    const QString recordPath = folder + QLatin1Char('/') + recordName;
    QVERIFY(SaveFile::write(recordPath, "<ssn part=\"0\"><p idx=\"1\" qType=\"MC\"/></ssn>"));
    // The picture's path is asked from the session and not spelled out here, so a change in where
    // the session expects its pictures is tested against what the copy step accepts.
    clsSession session(0, recordPath, dir.filePath(QStringLiteral("Chem 101 (1)")), recordName);
    const QString source = session.getDesktopImage(1);
    QVERIFY(!source.isEmpty());
    // The folder is made from the session's answer, and only then can the picture be written into
    // it.
    QVERIFY(QDir().mkpath(QFileInfo(source).path()));
    QVERIFY(SaveFile::write(source, "picture"));
    // The session writer's "file": the picture's name, trimmed.
    const QString file = QFileInfo(source).fileName().trimmed();
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartElement(QStringLiteral("ROOT"));
    w.writeStartElement(QStringLiteral("SESSION"));
    w.writeStartElement(QStringLiteral("QUESTIONS"));
    w.writeEmptyElement(QStringLiteral("question"));
    w.writeAttribute(QStringLiteral("id"), QStringLiteral("q1"));
    w.writeAttribute(QStringLiteral("file"), file);
    w.writeAttribute(QStringLiteral("desktopImage"), source);
    w.writeEndDocument();
    const QString data = dir.filePath(QStringLiteral("data.xml"));
    QVERIFY(SaveFile::write(data, xml));
    myexcelreport::m_reportSettings[QStringLiteral("DataXmlPath")] = data;
    myexcelreport::ResetLastError();
    QCOMPARE(myexcelreport::processDefs({QStringLiteral("COPY_CMD q1.  copy  (question 1)  to  (outrepaired/xl/media)")}),
             0);
    // A step could return 0 and still leave a message, so success also needs an empty error text.
    QVERIFY2(myexcelreport::GetLastError(nullptr).isEmpty(), qPrintable(myexcelreport::GetLastError(nullptr)));
    // The copy bears the trimmed name, even where the record's own name has a blank at its
    // beginning or end.
    QCOMPARE(read(dir.filePath(QStringLiteral("outrepaired/xl/media/")) + file), QByteArray("picture"));
}

// Goes from the outside in: the archive's entries, the raw parts, whether they are well-formed,
// and then the cells. On the summary sheet row 7 holds headings, rows 8 to 10 the students, row 11
// the possible points, row 12 the averages and row 13 their share of the possible points.
void TestMyExcelReport::sessionSummary()
{
    if (!m_haveOpenpyxl)
        QSKIP("python3-openpyxl is not installed");
    QTemporaryDir dir;
    const QString data = sessionData(dir);
    QCOMPARE(myexcelreport::createReport(QStringLiteral("sessionSummary.xlsx"), dir.path(), data,
                                         QStringLiteral("Session 3.xlsx")),
             0);
    const QString xlsx = dir.filePath(QStringLiteral("Session 3.xlsx"));
    const QStringList names = entries(xlsx);
    // A zip archive can hold the same name twice, and readers then differ in which of the two they
    // take.
    QCOMPARE(names.count(QStringLiteral("_rels/.rels")), 1);
    QVERIFY(names.contains(QStringLiteral("xl/media/L2612011030_Q3.jpg")));
    // Drawing parts only for the question with a picture, the third.
    const QStringList drawingParts = names.filter(QRegularExpression(QStringLiteral("drawing|worksheets/_rels")));
    // Sheet 1 is the summary, so question n is on sheet n + 1: drawing3.xml for the third question
    // belongs to sheet4.xml. Sets are compared because the order of these entries does not matter.
    QCOMPARE(QSet<QString>(drawingParts.begin(), drawingParts.end()),
             (QSet<QString>{"xl/drawings/drawing3.xml", "xl/drawings/_rels/drawing3.xml.rels",
                            "xl/worksheets/_rels/sheet4.xml.rels"}));
    // Gives an empty array for a part that is not in the archive, which makes the contains checks
    // below fail.
    auto part = [&](const QString &name) {
        QuaZip zip(xlsx);
        if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(name))
            return QByteArray();
        QuaZipFile file(&zip);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // This is the chain a reader follows towards the picture: the drawing element in the sheet
    // names rId1, and the sheet's relations lead from there to the drawing part.
    QVERIFY(part(QStringLiteral("xl/worksheets/_rels/sheet4.xml.rels")).contains("Target=\"../drawings/drawing3.xml\""));
    QVERIFY(part(QStringLiteral("xl/worksheets/sheet4.xml")).contains("<drawing r:id=\"rId1\"/>"));
    const QByteArray types = part(QStringLiteral("[Content_Types].xml"));
    // The declared drawings must match those in the archive, which is the one for the third
    // question and no more.
    QCOMPARE(types.count("/xl/drawings/"), 1);
    QVERIFY(types.contains("PartName=\"/xl/drawings/drawing3.xml\""));
    QCOMPARE(names.first(), QStringLiteral("[Content_Types].xml"));

    // Every part is well-formed XML.
    QuaZip zip(xlsx);
    QVERIFY(zip.open(QuaZip::mdUnzip));
    // Relations end in .rels and are XML too, so both endings are checked; the picture is passed
    // over.
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        const QString name = zip.getCurrentFileName();
        if (!name.endsWith(QLatin1String(".xml")) && !name.endsWith(QLatin1String(".rels")))
            continue;
        QuaZipFile part(&zip);
        QVERIFY(part.open(QIODevice::ReadOnly));
        const QByteArray bytes = part.readAll();
        QProcess lint;
        lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("-")});
        lint.write(bytes);
        // xmllint reads its standard input to the end, so it would go on waiting if the channel
        // stayed open.
        lint.closeWriteChannel();
        QVERIFY(lint.waitForFinished(30000));
        QVERIFY2(lint.exitCode() == 0, qPrintable(name));
    }
    zip.close();

    const QJsonObject book = dump(xlsx);
    QVERIFY(!book.isEmpty());
    // Sheet names hold at most 31 characters, so the first question's title is cut after "electr".
    // They must also differ in more than case, so the third question gets a number behind its name
    // to set it apart from Same.
    QCOMPARE(book.value("sheets").toVariant().toStringList(),
             (QStringList{"Session - Summary", "What is the charge of an electr", "Same", "same (3)"}));
    const QJsonObject summary = book.value("cells").toObject().value("Session - Summary").toObject();
    auto cell = [&](const char *ref) { return summary.value(QLatin1String(ref)).toObject(); };
    QCOMPARE(cell("A1").value("v").toString(), QStringLiteral("Chem 101 - Summary"));
    QCOMPARE(cell("A7").value("v").toString(), QStringLiteral("Name"));
    QCOMPARE(cell("B7").value("v").toString(), QStringLiteral("Student ID"));
    QCOMPARE(cell("C7").value("v").toString(), QStringLiteral("Total"));
    QCOMPARE(cell("F7").value("v").toString(), QStringLiteral("What is the charge of an electron / proton?"));
    QCOMPARE(cell("A9").value("v").toString(), QStringLiteral("O'Neil, Bo"));
    QCOMPARE(cell("A10").value("v").toString(), QStringLiteral("Émile Zola"));
    // Formulas, and the values a viewer that does not recalculate shows.
    QCOMPARE(cell("C8").value("v").toString(), QStringLiteral("=SUM(D8:E8)"));
    QCOMPARE(cell("C8").value("cached").toDouble(), 8.0);
    // The session's cap: never past the performance possible.
    QCOMPARE(cell("D8").value("v").toString(), QStringLiteral("=MIN(SUM(F8:H8),D$11)"));
    QCOMPARE(cell("D8").value("cached").toDouble(), 5.0);
    QCOMPARE(cell("C10").value("cached").toDouble(), 2.5);
    QCOMPARE(cell("G8").value("v").toDouble(), 0.0);
    // The mark is text, which SUM and AVERAGE over a range pass over, so it adds no zero to the
    // averages.
    QCOMPARE(cell("F9").value("v").toString(), QStringLiteral("(NR)"));
    QCOMPARE(cell("B11").value("v").toString(), QStringLiteral("Possible Points"));
    QCOMPARE(cell("C11").value("cached").toDouble(), 11.0);
    QCOMPARE(cell("H11").value("v").toDouble(), 2.0);
    QCOMPARE(cell("D12").value("v").toString(), QStringLiteral("=ROUND(AVERAGE(D8:D10),2)"));
    QCOMPARE(cell("D12").value("cached").toDouble(), 3.67);
    QCOMPARE(cell("E12").value("cached").toDouble(), 2.17);
    // Equal to the sum of the two rounded averages beside it: 3.67 + 2.17 = 5.84. An average taken
    // from unrounded totals could differ in the last digit.
    QCOMPARE(cell("C12").value("cached").toDouble(), 5.84);
    QCOMPARE(cell("F12").value("cached").toDouble(), 2.0);
    QCOMPARE(cell("G12").value("cached").toDouble(), 1.5);
    // Gives 0 for a question with no possible points, where a plain division would leave an error
    // in the cell.
    QCOMPARE(cell("F13").value("v").toString(), QStringLiteral("=IF(F11=0,0,F12/F11)"));
    QCOMPARE(cell("D13").value("cached").toDouble(), 3.67 / 8);
    QCOMPARE(book.value("merged").toObject().value("Session - Summary").toVariant().toStringList(),
             (QStringList{"C6:E6", "F6:H6"}));

    // On a question's sheet the student rows start at row 13, so B15 is the third student's
    // response.
    const QJsonObject q3 = book.value("cells").toObject().value("same (3)").toObject();
    QCOMPARE(q3.value("B6").toObject().value("v").toString(), QStringLiteral("A|C"));
    QCOMPARE(q3.value("B10").toObject().value("cached").toDouble(), 1.0);
    QCOMPARE(q3.value("B15").toObject().value("v").toString(), QStringLiteral("(NR)"));
}

void TestMyExcelReport::questionSheetsFindEachStudentsAnswer()
{
    // The question sheets take each student's answer by its question id,
    // whatever the order of the answers, with an empty cell for a student
    // who has none; names and responses keep characters XML escapes.
    if (!m_haveOpenpyxl)
        QSKIP("python3-openpyxl is not installed");
    QTemporaryDir dir;
    // The first student answers q2 before q1, the second has no q2 at all and the third has both
    // in order. Matching by position would put x<y, the answer to q2, on the first student's row
    // of sheet Q1.
    const QString data = twoQuestionSession(dir,
        "<student name=\"A &amp; &lt;B&gt;\" StudentId=\"1\" RemoteId=\"#1\" Partic=\"1\"><qr>"
        "<q id=\"q2\" score=\"2\" Response=\"x&lt;y\" icr=\"1\"/><q id=\"q1\" score=\"0\" Response=\"P\" icr=\"0\"/></qr></student>"
        "<student name=\"C\" StudentId=\"2\" RemoteId=\"#2\" Partic=\"1\"><qr>"
        "<q id=\"q1\" score=\"(NR)\" Response=\"(NR)\" icr=\"0\"/></qr></student>"
        "<student name=\"D\" StudentId=\"3\" RemoteId=\"#3\" Partic=\"1\"><qr>"
        "<q id=\"q1\" score=\"2\" Response=\"Q\" icr=\"1\"/><q id=\"q2\" score=\"0\" Response=\"R\" icr=\"0\"/></qr></student>");
    QCOMPARE(myexcelreport::createReport(QStringLiteral("sessionSummary.xlsx"), dir.path(), data,
                                         QStringLiteral("out.xlsx")),
             0);
    const QString xlsx = dir.filePath(QStringLiteral("out.xlsx"));
    const QJsonObject cells = dump(xlsx).value(QStringLiteral("cells")).toObject();
    // Gives the name and the response of one row. A cell without a value reads as an empty string,
    // which is what row 14 of Q2 expects for the student who has no answer there.
    auto row = [&](const char *sheet, int r) {
        const QJsonObject cellsOf = cells.value(QLatin1String(sheet)).toObject();
        return QStringList{cellsOf.value(QStringLiteral("A%1").arg(r)).toObject().value("v").toString(),
                           cellsOf.value(QStringLiteral("B%1").arg(r)).toObject().value("v").toString()};
    };
    QCOMPARE(row("Q1", 13), (QStringList{"A & <B>", "P"}));
    QCOMPARE(row("Q1", 14), (QStringList{"C", "(NR)"}));
    QCOMPARE(row("Q1", 15), (QStringList{"D", "Q"}));
    QCOMPARE(row("Q2", 13), (QStringList{"A & <B>", "x<y"}));
    QCOMPARE(row("Q2", 14), (QStringList{"C", ""}));
    QCOMPARE(row("Q2", 15), (QStringList{"D", "R"}));
    // Styles: 9 a wrong answer, 10 no response, 7 otherwise.
    QuaZip zip(xlsx);
    QVERIFY(zip.open(QuaZip::mdUnzip));
    auto sheet = [&](const QString &name) {
        if (!zip.setCurrentFile(name))
            return QByteArray();
        QuaZipFile file(&zip);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Sheet 2 belongs to Q1, whose correct answer is Q: P is wrong and gets 9, (NR) gets 10 and Q
    // gets 7.
    const QByteArray first = sheet(QStringLiteral("xl/worksheets/sheet2.xml"));
    QVERIFY(first.contains("<c r=\"B13\" t=\"inlineStr\" s=\"9\">"));
    QVERIFY(first.contains("<c r=\"B14\" t=\"inlineStr\" s=\"10\">"));
    QVERIFY(first.contains("<c r=\"B15\" t=\"inlineStr\" s=\"7\">"));
    // The style follows the marks in the data and not a comparison of letters: the last response
    // is R, which the question names as correct, yet its score and icr are 0 and it gets 9. The
    // student without an answer gets the plain 7, not the 10 of (NR).
    const QByteArray second = sheet(QStringLiteral("xl/worksheets/sheet3.xml"));
    QVERIFY(second.contains("<c r=\"B13\" t=\"inlineStr\" s=\"7\">"));
    QVERIFY(second.contains("<c r=\"B14\" t=\"inlineStr\" s=\"7\">"));
    QVERIFY(second.contains("<c r=\"B15\" t=\"inlineStr\" s=\"9\">"));
}

void TestMyExcelReport::summaryRowsKeepCharactersXmlEscapes()
{
    // The summary sheet writes its student rows as markup text: names,
    // identifiers and scores that are not numbers must still come out as
    // they were, whatever XML escapes, and an empty one as an empty cell.
    if (!m_haveOpenpyxl)
        QSKIP("python3-openpyxl is not installed");
    QTemporaryDir dir;
    // Once parsed, the first name is A & <B> &amp;, whose last part only looks like an escape;
    // written out without escaping, it would come back as a bare &. The &#13; is a carriage
    // return, which has to leave the engine as a character reference again, because an XML parser
    // turns a raw one into a line feed.
    const QString data = twoQuestionSession(dir,
        "<student name=\"A &amp; &lt;B&gt; &amp;amp;\" StudentId=\"\" RemoteId=\"x&#13;y\" Partic=\"1\"><qr>"
        "<q id=\"q1\" score=\"late &amp; &lt;lost&gt;\" Response=\"x\" icr=\"0\"/><q id=\"q2\" score=\"\" Response=\"y\" icr=\"0\"/></qr></student>"
        "<student name=\"C &gt; D\" StudentId=\"s&lt;2\" RemoteId=\"#2\" Partic=\"0.5\"><qr>"
        "<q id=\"q1\" score=\"(NR)\" Response=\"(NR)\" icr=\"0\"/><q id=\"q2\" score=\"1.5\" Response=\"R\" icr=\"1\"/></qr></student>");
    QCOMPARE(myexcelreport::createReport(QStringLiteral("sessionSummary.xlsx"), dir.path(), data,
                                         QStringLiteral("out.xlsx")),
             0);
    const QString xlsx = dir.filePath(QStringLiteral("out.xlsx"));
    QuaZip zip(xlsx);
    QVERIFY(zip.open(QuaZip::mdUnzip));
    QVERIFY(zip.setCurrentFile(QStringLiteral("xl/worksheets/sheet1.xml")));
    QuaZipFile part(&zip);
    QVERIFY(part.open(QIODevice::ReadOnly));
    const QByteArray sheet = part.readAll();
    part.close();
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("-")});
    lint.write(sheet);
    // Tells xmllint that the sheet is complete, as in sessionSummary.
    lint.closeWriteChannel();
    QVERIFY(lint.waitForFinished(30000));
    QCOMPARE(lint.exitCode(), 0);
    // An empty text is an empty element, as an element tree writes it.
    QVERIFY(sheet.contains("<c t=\"inlineStr\" s=\"7\" r=\"B8\"><is><t xml:space=\"preserve\"/></is></c>"));
    // The empty identifier above keeps the plain style 7, while an empty score gets style 10. Both
    // checks compare the written bytes, so they also depend on the order of the attributes, which
    // differs between the two cells.
    QVERIFY(sheet.contains("<c r=\"H8\" t=\"inlineStr\" s=\"10\"><is><t xml:space=\"preserve\"/></is></c>"));

    const QJsonObject cells = dump(xlsx).value(QStringLiteral("cells")).toObject().value(QStringLiteral("Session - Summary")).toObject();
    // Returns a variant, because the cells checked below hold both texts and numbers.
    auto value = [&](const char *ref) { return cells.value(QLatin1String(ref)).toObject().value(QStringLiteral("v")).toVariant(); };
    QCOMPARE(value("A8").toString(), QStringLiteral("A & <B> &amp;"));
    // Column C holds the RemoteId here, so the first question stands in G, where sessionSummary
    // has it in F. A line feed in place of \r would mean that the reference was lost on the way
    // out.
    QCOMPARE(value("C8").toString(), QStringLiteral("x\ry"));
    QCOMPARE(value("G8").toString(), QStringLiteral("late & <lost>"));
    QCOMPARE(value("A9").toString(), QStringLiteral("C > D"));
    QCOMPARE(value("B9").toString(), QStringLiteral("s<2"));
    QCOMPARE(value("G9").toString(), QStringLiteral("(NR)"));
    QCOMPARE(value("H9").toDouble(), 1.5);
    QCOMPARE(value("F9").toDouble(), 0.5);
}

// There are two students, in rows 8 and 9, so the possible points stand in row 10, the averages in
// row 11 and their share in row 12, a row higher than in sessionSummary with its three.
void TestMyExcelReport::overallSummary()
{
    if (!m_haveOpenpyxl)
        QSKIP("python3-openpyxl is not installed");
    QTemporaryDir dir;
    QCOMPARE(myexcelreport::createReport(QStringLiteral("overallSummary.xlsx"), dir.path(),
                                         TALLYVOX_FINDTESTDATA("data/overall_summary.xml"),
                                         QStringLiteral("Overall.xlsx")),
             0);
    const QJsonObject book = dump(dir.filePath(QStringLiteral("Overall.xlsx")));
    QCOMPARE(book.value("sheets").toVariant().toStringList(), QStringList{"Overall"});
    const QJsonObject sheet = book.value("cells").toObject().value("Overall").toObject();
    auto cell = [&](const char *ref) { return sheet.value(QLatin1String(ref)).toObject(); };
    QCOMPARE(cell("A1").value("v").toString(), QStringLiteral("Overall Summary"));
    QCOMPARE(cell("D7").value("v").toString(), QStringLiteral("Total"));
    QCOMPARE(cell("G7").value("v").toString(), QStringLiteral("Session 1"));
    QCOMPARE(cell("D8").value("cached").toDouble(), 17.0);
    QCOMPARE(cell("G9").value("v").toString(), QStringLiteral("Ab"));
    QCOMPARE(cell("H9").value("v").toDouble(), 10.5);
    QCOMPARE(cell("D10").value("cached").toDouble(), 22.0);
    QCOMPARE(cell("G10").value("v").toDouble(), 11.0);
    QCOMPARE(cell("G11").value("cached").toDouble(), 9.0);
    QCOMPARE(cell("H11").value("cached").toDouble(), 9.25);
    // Fits (17 + 10.5) / 2 = 13.75: the first student's total is 17, and the second has the 10.5
    // from H9, to which the text in G9 adds nothing.
    QCOMPARE(cell("D11").value("cached").toDouble(), 13.75);
    // The share of the possible points: an average of 9.5 out of 16.
    QCOMPARE(cell("E12").value("cached").toDouble(), 9.5 / 16);
}

void TestMyExcelReport::studentSummaryFromItsSample()
{
    if (!m_haveOpenpyxl)
        QSKIP("python3-openpyxl is not installed");
    QTemporaryDir dir;
    // No data path is passed and yet the workbook has students, so for this TEST_ name the engine
    // takes data of its own.
    QCOMPARE(myexcelreport::createReport(QStringLiteral("TEST_studentSummary.xlsx"), dir.path(),
                                         QString(), QStringLiteral("Students.xlsx")),
             0);
    const QJsonObject book = dump(dir.filePath(QStringLiteral("Students.xlsx")));
    QCOMPARE(book.value("sheets").toVariant().toStringList(),
             (QStringList{"Student List", "Ann Doe", "Bo O'Neil"}));
    // A sheet name in a link stands in single quotes, and a quote inside the name is doubled. Left
    // single, it would end the name after Bo O.
    QCOMPARE(book.value("links").toObject().value("Student List").toObject().value("A9").toString(),
             QStringLiteral("'Bo O''Neil'!A1"));
    const QJsonObject bo = book.value("cells").toObject().value("Bo O'Neil").toObject();
    QCOMPARE(bo.value("A5").toObject().value("v").toString(), QStringLiteral("Bo O'Neil"));
    QCOMPARE(bo.value("A15").toObject().value("v").toString(), QStringLiteral("Session 1"));
    QCOMPARE(bo.value("G16").toObject().value("v").toString(), QStringLiteral("(NR)"));
    QCOMPARE(bo.value("B18").toObject().value("v").toDouble(), 5.0);
}

void TestMyExcelReport::reportNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("result");
    // The session report is recognised in any case and with text around its name. The overall
    // report is not: the capital O two rows below is enough to make its name unknown.
    QTest::newRow("any case and text around") << "my SESSIONSUMMARY.XLSX copy" << 0;
    QTest::newRow("test session name") << "TEST_sessionSummary.xlsx" << 0;
    QTest::newRow("capital overall") << "OverallSummary.xlsx" << -1;
    QTest::newRow("unknown") << "grades.xlsx" << -1;
}

void TestMyExcelReport::reportNames()
{
    QFETCH(QString, name);
    QFETCH(int, result);
    QTemporaryDir dir;
    const QString data = sessionData(dir);
    QCOMPARE(myexcelreport::createReport(name, dir.path(), data, QStringLiteral("out.xlsx")), result);
    // Starts at a value that no row expects, so a code that was never set is noticed.
    int code = 1;
    const QString text = myexcelreport::GetLastError(&code);
    QCOMPARE(code, result);
    // The three go together: text appears just when the report failed, and the workbook just when
    // it succeeded.
    QCOMPARE(text.isEmpty(), result == 0);
    QCOMPARE(QFile::exists(dir.filePath(QStringLiteral("out.xlsx"))), result == 0);
}

void TestMyExcelReport::unreadableDataIsAnError()
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("broken.xml"));
    // Both elements are left open, so the file cannot be parsed.
    SaveFile::write(data, "<ROOT><SESSION>");
    QCOMPARE(myexcelreport::createReport(QStringLiteral("sessionSummary.xlsx"), dir.path(), data,
                                         QStringLiteral("out.xlsx")),
             -1);
    int code = 0;
    // The message names the call that failed together with its result, which tells bad data apart
    // from a step that failed later.
    QVERIFY(myexcelreport::GetLastError(&code).contains(QLatin1String("createReportDefinitionFile = -1")));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out.xlsx"))));
}

void TestMyExcelReport::externalEntitiesAreNotRead()
{
    if (!m_haveOpenpyxl)
        QSKIP("python3-openpyxl is not installed");
    QTemporaryDir dir;
    const QString secret = dir.filePath(QStringLiteral("secret.txt"));
    SaveFile::write(secret, "top secret");
    const QString data = dir.filePath(QStringLiteral("entity.xml"));
    // The session's title is an entity that points to the file above. The report must still be
    // made, only without that file's contents.
    SaveFile::write(data, "<!DOCTYPE ROOT [<!ENTITY x SYSTEM \"file://" + secret.toUtf8()
                              + "\">]><ROOT><SESSION perf=\"0\" part=\"0\"><TITLE NAME=\"n\"><SESSION>&x;</SESSION>"
                                "<DATE>d</DATE></TITLE><QUESTIONS/><STUDENTS/></SESSION></ROOT>");
    QCOMPARE(myexcelreport::createReport(QStringLiteral("sessionSummary.xlsx"), dir.path(), data,
                                         QStringLiteral("out.xlsx")),
             0);
    const QJsonObject book = dump(dir.filePath(QStringLiteral("out.xlsx")));
    // An empty dump would pass the search below, so it is ruled out first. The search covers the
    // whole dump, because a title can end up in a sheet name as well as in a cell.
    QVERIFY(!book.isEmpty());
    QVERIFY(!QJsonDocument(book).toJson().contains("top secret"));
}

void TestMyExcelReport::brokenStylesheetIsAnError()
{
    QTemporaryDir dir;
    useScratchFolder(dir);
    SaveFile::write(dir.filePath(QStringLiteral("bad.xsl")), "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><xsl:template match=\"/\"><xsl:value-of select=\"((\"/></xsl:template></xsl:stylesheet>");
    SaveFile::write(dir.filePath(QStringLiteral("data.xml")), "<r/>");
    myexcelreport::m_reportSettings[QStringLiteral("DataXmlPath")] = dir.filePath(QStringLiteral("data.xml"));
    // Called singly, a transformation gives -1 both for a stylesheet that does not compile, here
    // because (( is no XPath expression, and for one that does not exist. Run through processDefs,
    // the same failure becomes StepFailed.
    QCOMPARE(myexcelreport::processDefault(QStringLiteral("bad.xsl, x.xml, out.xml")), -1);
    QCOMPARE(myexcelreport::processDefault(QStringLiteral("missing.xsl, x.xml, out.xml")), -1);
    QCOMPARE(myexcelreport::processDefs({QStringLiteral("bad.xsl, x.xml, out.xml")}), int(myexcelreport::StepFailed));
}

void TestMyExcelReport::changedStylesheetIsCompiledAgain()
{
    // Compiled stylesheets outlive a run on their thread; one whose file
    // changed must not be served from that cache.
    QTemporaryDir dir;
    const QString stylesheet = dir.filePath(QStringLiteral("t.xsl"));
    const QString data = dir.filePath(QStringLiteral("data.xml"));
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    SaveFile::write(data, "<r/>");
    // The given text is all that the stylesheet prints, so the output shows which version of the
    // file was used.
    auto write = [&](const QByteArray &text) {
        SaveFile::write(stylesheet, "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                    "<xsl:output method=\"text\"/><xsl:template match=\"/\">" + text
                                        + "</xsl:template></xsl:stylesheet>");
    };
    // The run cache lives for one call, so anything still compiled at the next call comes from
    // what the thread keeps. A failure gives a text that no stylesheet here prints, which keeps an
    // out.txt left from the call before from passing as a result.
    auto run = [&] {
        XsltRunCache cache;
        return my_xslt_main(QFile::encodeName(stylesheet).constData(), "", QFile::encodeName(data).constData(),
                            QFile::encodeName(out).constData()) == 0
                   ? read(out)
                   : QByteArray("failed");
    };
    write("first");
    QCOMPARE(run(), QByteArray("first"));
    QCOMPARE(run(), QByteArray("first"));
    // Longer than the first version, so the files differ in size even if both were written within
    // one tick of the file time.
    write("second, longer");
    QCOMPARE(run(), QByteArray("second, longer"));
    QFile::remove(stylesheet);
    // With the file gone the call has to fail, although a compiled copy was in use a moment ago.
    QCOMPARE(run(), QByteArray("failed"));
}

void TestMyExcelReport::singleStepTakesItsParameters()
{
    // A step of one part may name its parameters, as a picture's drawing
    // names its question.
    QTemporaryDir dir;
    useScratchFolder(dir);
    SaveFile::write(dir.filePath(QStringLiteral("q.xsl")),
                    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                    "<xsl:output method=\"text\"/><xsl:param name=\"QN\" select=\"'none'\"/>"
                    "<xsl:template match=\"/\"><xsl:value-of select=\"$QN\"/></xsl:template></xsl:stylesheet>");
    SaveFile::write(dir.filePath(QStringLiteral("data.xml")), "<r/>");
    myexcelreport::m_reportSettings[QStringLiteral("DataXmlPath")] = dir.filePath(QStringLiteral("data.xml"));
    // The first step passes 7 in quotes, the form of a string in XPath. The second passes nothing
    // and must print the default, which shows that a parameter does not carry over to the next
    // step.
    QCOMPARE(myexcelreport::processDefs({QStringLiteral("q.xsl, x.xml, out/a.txt, param-QN-\"7\""),
                                         QStringLiteral("q.xsl, x.xml, out/b.txt")}),
             0);
    QCOMPARE(read(dir.filePath(QStringLiteral("out/a.txt"))), QByteArray("7"));
    QCOMPARE(read(dir.filePath(QStringLiteral("out/b.txt"))), QByteArray("none"));
}

void TestMyExcelReport::numbersAreWrittenInTheCFormUnderAnyLocale()
{
    // Cells are numbers another program reads: a German desktop must not
    // turn 1.5 into "1,5".
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // For an unknown locale setlocale returns null and changes nothing, so the skip has nothing to
    // restore.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        QSKIP("the de_DE.UTF-8 locale is not installed");
    QTemporaryDir dir;
    const QString stylesheet = dir.filePath(QStringLiteral("n.xsl"));
    const QString data = dir.filePath(QStringLiteral("data.xml"));
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    SaveFile::write(data, "<r a=\"2.25\"/>");
    // The three values cover a number from constants and one read from the data: 1 div 4 is 0.25,
    // 2.25 * 2 is 4.5 and 3 div 2 is 1.5. The data has a point in it, so reading matters as well
    // as writing.
    SaveFile::write(stylesheet, "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                "<xsl:output method=\"text\"/><xsl:template match=\"/\">"
                                "<xsl:value-of select=\"concat(1 div 4, ' ', /r/@a * 2, ' ', 3 div 2)\"/>"
                                "</xsl:template></xsl:stylesheet>");
    const int result = my_xslt_main(QFile::encodeName(stylesheet).constData(), "", QFile::encodeName(data).constData(),
                                    QFile::encodeName(out).constData());
    // Restored before the comparisons, since a failed one returns at once and would leave later
    // tests under the German locale.
    std::setlocale(LC_ALL, previous.c_str());
    QCOMPARE(result, 0);
    QCOMPARE(read(out), QByteArray("0.25 4.5 1.5"));
}

void TestMyExcelReport::stylesheetWritesPartsOnlyBesideItsOutput_data()
{
    // The href, and where the part lands relative to the test's folder,
    // empty when it must be refused. The step's output goes into "steps",
    // which holds the folders "q?" and "a#".
    QTest::addColumn<QString>("href");
    QTest::addColumn<QString>("written");
    QTest::newRow("beside the output") << "part.xml" << "steps/part.xml";
    QTest::newRow("in a new folder below") << "sub/part.xml" << "steps/sub/part.xml";
    // The step down and the step back cancel out, so the part ends up beside the output. Refusing
    // any path with .. in it would be too strict.
    QTest::newRow("down and back") << "sub/../part.xml" << "steps/part.xml";
    // The href is decoded once: %25 is a percent sign, which leaves a%41.xml. A second decoding
    // would turn that into aA.xml, a file other than the one that was checked.
    QTest::newRow("escaped percent") << "a%2541.xml" << "steps/a%41.xml";
    QTest::newRow("escaped blank") << "a%20b.xml" << "steps/a b.xml";
    QTest::newRow("file URI below") << "file://{steps}/part.xml" << "steps/part.xml";
    QTest::newRow("parent folder") << "../part.xml" << "";
    // The name steps2 begins with steps, so a comparison of beginnings that leaves out the slash
    // would let it in.
    QTest::newRow("sibling with the same prefix") << "../steps2/part.xml" << "";
    QTest::newRow("absolute path elsewhere") << "{elsewhere}/part.xml" << "";
    QTest::newRow("file URI elsewhere") << "file://{elsewhere}/part.xml" << "";
    QTest::newRow("file URI with a host") << "file://localhost{elsewhere}/part.xml" << "";
    // As a plain path this goes through the folder q? and then up two levels, into the test's
    // folder. As a URI it is q with a query behind it. The folder exists so that the first reading
    // would really lead out, and the next row does the same with a fragment.
    QTest::newRow("query climbing out") << "q?/../../x.xml" << "";
    QTest::newRow("fragment climbing out") << "a#/../../x.xml" << "";
    // Either way the file would lie beside the output, but its name differs depending on whether
    // the query is counted in, so the href is refused rather than settled one way.
    QTest::newRow("query after the name") << "part.xml?v=1" << "";
    QTest::newRow("fragment after the name") << "part.xml#top" << "";
    // %2e is a dot and %2f in the next row a slash, so both are ../part.xml once decoded; a check
    // made before decoding would miss them.
    QTest::newRow("escaped dots") << "%2e%2e/part.xml" << "";
    QTest::newRow("escaped dots and slash") << "..%2fpart.xml" << "";
    // Not a file at all. It points at the local machine, so the row needs no network.
    QTest::newRow("network") << "http://127.0.0.1:9/part.xml" << "";
}

void TestMyExcelReport::stylesheetWritesPartsOnlyBesideItsOutput()
{
    // A stylesheet that writes several parts of a workbook in one pass may
    // write them below its step's folder and nowhere else, under exactly
    // the path that was checked; a refusal fails the step and says why.
    QFETCH(QString, href);
    QFETCH(QString, written);
    QTemporaryDir dir;
    // Holds nothing of its own, so any file found in it afterwards was written by the stylesheet.
    QTemporaryDir elsewhere;
    const QString steps = dir.filePath(QStringLiteral("steps"));
    QVERIFY(QDir().mkpath(steps + QStringLiteral("/q?")));
    QVERIFY(QDir().mkpath(steps + QStringLiteral("/a#")));
    // The two temporary paths are known only now, so the rows carry markers for them.
    href = href.replace(QLatin1String("{elsewhere}"), elsewhere.path()).replace(QLatin1String("{steps}"), steps);
    const QString stylesheet = dir.filePath(QStringLiteral("parts.xsl"));
    const QString data = dir.filePath(QStringLiteral("data.xml"));
    SaveFile::write(data, "<r/>");
    // The extension element writes its contents to the href, while the word listed goes to the
    // step's own output. The href is escaped because it stands in an attribute of the stylesheet.
    SaveFile::write(stylesheet, "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\""
                                " xmlns:xt=\"http://www.jclark.com/xt\" extension-element-prefixes=\"xt\">"
                                "<xsl:output method=\"text\"/><xsl:template match=\"/\">listed"
                                "<xt:document href=\"" + href.toHtmlEscaped().toUtf8() + "\" method=\"xml\"><part/></xt:document>"
                                "</xsl:template></xsl:stylesheet>");
    XsltRunCache cache;
    std::string diagnostics;
    const int result = my_xslt_main(QFile::encodeName(stylesheet).constData(), "", QFile::encodeName(data).constData(),
                                    QFile::encodeName(steps + QStringLiteral("/list.txt")).constData(), &diagnostics);
    // The two inputs are there in any case. A refusal leaves nothing beside them, not even
    // list.txt, the step's own output.
    QStringList expected{"data.xml", "parts.xsl"};
    if (!written.isEmpty())
        expected << written << "steps/list.txt";
    expected.sort();
    auto filesBelow = [](const QString &root) {
        QStringList files;
        QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(root).relativeFilePath(it.next());
        files.sort();
        return files;
    };
    QCOMPARE(filesBelow(dir.path()), expected);
    QCOMPARE(filesBelow(elsewhere.path()), QStringList());
    // Where a part would land if the href lost its folders and only the last name remained, taken
    // from the root.
    QVERIFY(!QFileInfo::exists(QStringLiteral("/part.xml")));
    if (written.isEmpty()) {
        QCOMPARE(result, -1);
        QVERIFY2(QString::fromStdString(diagnostics).contains(QLatin1String("refused")), diagnostics.c_str());
    } else {
        QVERIFY2(result == 0, diagnostics.c_str());
        // The exact bytes of the part: method xml puts a declaration before it, although the
        // stylesheet's own output is plain text.
        QCOMPARE(read(dir.filePath(written)), QByteArray("<?xml version=\"1.0\"?>\n<part/>\n"));
        QCOMPARE(read(steps + QStringLiteral("/list.txt")), QByteArray("listed"));
    }
}

void TestMyExcelReport::workbookInAnyTemporaryFolder_data()
{
    QTest::addColumn<QString>("name");
    // Without blanks, which would make the path no URI at all.
    QTest::newRow("percent") << "50%41";
    // A percent sign without two hex digits behind it is no valid escape, so decoding such a path
    // can fail altogether.
    QTest::newRow("lone percent") << "100%";
    // A URI ends its path at # or ?, so with this name and the next the rest of the path would be
    // lost.
    QTest::newRow("hash") << "tallyvox#2";
    QTest::newRow("question mark") << "why?";
    QTest::newRow("parentheses") << "tallyvox(1)";
    QTest::newRow("brackets") << "[draft]";
    QTest::newRow("quotes") << "O'Neil\"Bo\"";
    QTest::newRow("all of them") << "%25#?()[]'\"";
    // The one row with blanks, so a path that is no URI is covered too.
    QTest::newRow("all of them with blanks") << "%25 #? (1) [x] ' \"";
}

void TestMyExcelReport::workbookInAnyTemporaryFolder()
{
    // The engine's work area, its template folder, the report data and the
    // course's picture all below a folder whose name a URI would read
    // otherwise: the workbook is whole, with its picture, and nothing of the
    // run is left behind.
    if (!m_haveOpenpyxl)
        QSKIP("python3-openpyxl is not installed");
    QFETCH(QString, name);
    QTemporaryDir dir;
    // The odd name sits in the middle of the paths, so anything below it is affected: the data,
    // the picture, the temporary files and the finished workbook.
    const QString folder = dir.filePath(name);
    QVERIFY(QDir().mkpath(folder));
    const QString data = sessionData(folder);
    const QByteArray previous = qgetenv("TMPDIR");
    // Set before the thread starts, so the temporary folders made on that thread lie in this
    // folder. The variable belongs to the whole process and is put back after the join.
    qputenv("TMPDIR", QFile::encodeName(folder));
    int result = 1;
    QString error;
    // A thread of its own unpacks the templates afresh, into that folder.
    std::thread worker([&] {
        result = myexcelreport::createReport(QStringLiteral("sessionSummary.xlsx"), folder, data,
                                             QStringLiteral("Session 3.xlsx"));
        error = myexcelreport::GetLastError(nullptr);
        // A part written outside the step's folder is refused.
        std::string diagnostics;
        // With TMPDIR set, this folder lies below the oddly named one too. It is removed when the
        // lambda ends, or the listing at the end of the test would show it.
        QTemporaryDir scratch;
        const QString stylesheet = scratch.filePath(QStringLiteral("parts.xsl"));
        SaveFile::write(stylesheet, "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\""
                                    " xmlns:xt=\"http://www.jclark.com/xt\" extension-element-prefixes=\"xt\">"
                                    "<xsl:template match=\"/\"><xt:document href=\"../part.xml\"><part/></xt:document>"
                                    "<r/></xsl:template></xsl:stylesheet>");
        QDir().mkpath(scratch.filePath(QStringLiteral("steps")));
        if (my_xslt_main(QFile::encodeName(stylesheet).constData(), "", QFile::encodeName(data).constData(),
                         QFile::encodeName(scratch.filePath(QStringLiteral("steps/out.xml"))).constData(), &diagnostics)
                != -1
            || QFileInfo::exists(scratch.filePath(QStringLiteral("part.xml"))))
            error += QStringLiteral("a part outside its step's folder was written");
    });
    // The lambda fills result and error by reference, so they may be read only from here on. The
    // folder can also be listed only after the thread is done with it.
    worker.join();
    // A null array means that the variable was not set at all. It is then removed again, because
    // an empty value is not the same as none.
    if (previous.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", previous);
    QVERIFY2(result == 0, qPrintable(error));
    const QString xlsx = folder + QStringLiteral("/Session 3.xlsx");
    const QStringList names = entries(xlsx);
    QVERIFY(names.contains(QStringLiteral("xl/media/L2612011030_Q3.jpg")));
    QVERIFY(names.contains(QStringLiteral("xl/worksheets/sheet4.xml")));
    const QJsonObject book = dump(xlsx);
    QCOMPARE(book.value("sheets").toVariant().toStringList(),
             (QStringList{"Session - Summary", "What is the charge of an electr", "Same", "same (3)"}));
    // Column letters come from the template's own table, read beside the stylesheet.
    QCOMPARE(book.value("cells").toObject().value("Session - Summary").toObject().value("F7").toObject().value("v").toString(),
             QStringLiteral("What is the charge of an electron / proton?"));
    // The course folder and the data come from sessionData and the workbook from the run. Hidden
    // entries are listed too, so a leftover starting with a dot would be noticed.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"Chem 101 (1)", "Session 3.xlsx", "Session_01data.xml"}));
}

void TestMyExcelReport::failedDeliveryKeepsTheOldWorkbook()
{
    QTemporaryDir dir;
    const QString data = sessionData(dir);
    const QString target = dir.filePath(QStringLiteral("Session 3.xlsx"));
    // Stands where the new workbook is to go. It is written before the limit below applies.
    SaveFile::write(target, "old workbook");
    int result = 0;
    {
        // The limit lasts for this block, so it covers the report but neither the file written
        // before nor the checks after it.
        FileSizeLimit limit(1024);
        QVERIFY(limit.active());
        result = myexcelreport::createReport(QStringLiteral("sessionSummary.xlsx"), dir.path(), data,
                                             QStringLiteral("Session 3.xlsx"));
    }
    // Any negative code will do: the failure has to be reported, whichever write ran into the
    // limit.
    QVERIFY(result < 0);
    QCOMPARE(read(target), QByteArray("old workbook"));
}

void TestMyExcelReport::numbersKeepTheirPointUnderADecimalCommaLocale()
{
    // The engine writes an XPath number through the C library. Whatever the
    // process's C locale is (a library may set the desktop's again), a cell
    // holds 1.5, never 1,5 or NaN; on the thread a report runs on too.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    // Changes the number format alone, where numbersAreWrittenInTheCFormUnderAnyLocale changes the
    // whole locale. The name returned above is copied for the same reason as there.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        QSKIP("de_DE.UTF-8 is not generated (scripts/install-deps.sh generates it)");
    QTemporaryDir dir;
    const QString stylesheet = dir.filePath(QStringLiteral("n.xsl"));
    const QString data = dir.filePath(QStringLiteral("data.xml"));
    SaveFile::write(data, "<r a=\"1.5\" b=\"1004.25\"/>");
    // With a = 1.5 and b = 1004.25 the results are 1.5 itself, the sum 1005.75, a quarter, 0.375,
    // and the sum over both attributes, 1005.75 again. Reading an attribute with a decimal comma
    // in force would stop at the point and spoil all four.
    SaveFile::write(stylesheet, "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                "<xsl:output method=\"text\"/><xsl:template match=\"/r\">"
                                "<xsl:value-of select=\"concat(number(@a), ' ', @a + @b, ' ', @a div 4, ' ', sum(@*))\"/>"
                                "</xsl:template></xsl:stylesheet>");
    // The two threads write to files of their own, so the worker's result cannot be the one left
    // by the main thread.
    const auto run = [&](const QString &name) {
        const QString out = dir.filePath(name);
        return my_xslt_main(QFile::encodeName(stylesheet).constData(), "", QFile::encodeName(data).constData(),
                            QFile::encodeName(out).constData()) == 0
                   ? read(out)
                   : QByteArray("failed");
    };
    const QByteArray onMain = run(QStringLiteral("main.txt"));
    QByteArray onWorker;
    // setlocale acts on the whole process, so the worker starts under the decimal comma as well,
    // without having set anything itself.
    std::thread worker([&] { onWorker = run(QStringLiteral("worker.txt")); });
    worker.join();
    // Restored after the join, so the worker still ran under the comma, and before the
    // comparisons, since a failed one returns at once.
    std::setlocale(LC_NUMERIC, before.c_str());
    QCOMPARE(onMain, QByteArray("1.5 1005.75 0.375 1005.75"));
    QCOMPARE(onWorker, QByteArray("1.5 1005.75 0.375 1005.75"));
}

// Runs with a core application and needs no display; QImage, which makes the picture in
// sessionData, works without a GUI application.
QTEST_GUILESS_MAIN(TestMyExcelReport)
#include "tst_myexcelreport.moc"
