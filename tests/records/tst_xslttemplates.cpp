/*
 * Fills the placeholders of the built-in stylesheets, applies them to sample records through
 * XmlFileHandler and compares the output with stored results. Both sides go through
 * RecordTree::canonical, so the comparison is between documents and not between bytes. Further
 * tests cover the lookup of stylesheets by name and the status codes for a bad pattern, a missing
 * file and a document with a type declaration.
 */
#include "records/recordtree.h"
#include "records/xmlfilehandler.h"
#include "records/xslttemplates.h"
#include "support/testdata.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString canonicalOf(const QString &xml)
{
    QDomDocument doc;
    // Output that doesn't parse becomes a fixed text, so the comparison fails with a readable
    // reason instead of comparing an empty document.
    if (!doc.setContent(xml))
        return QStringLiteral("<not well-formed>");
    return RecordTree::canonical(doc);
}

QString canonicalFile(const QString &path)
{
    QString error;
    const QDomDocument doc = RecordTree::load(path, &error);
    // A stored file that can't be loaded gives its error text, which then appears in the failed
    // comparison.
    return doc.isNull() ? error : RecordTree::canonical(doc);
}

} // namespace

class TestXsltTemplates : public QObject
{
    Q_OBJECT
private slots:
    void markQuestion_data();
    void markQuestion();
    void significantCharactersGolden_data();
    void significantCharactersGolden();
    void stylesheetNames();
    void failures();
};

void TestXsltTemplates::markQuestion_data()
{
    QTest::addColumn<int>("idx");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("golden");
    QTest::newRow("delete 2") << 2 << "Y" << "data/xslt_mark_2_Y.xml";
    // The expected result is the source record itself: question 2 is not deleted there, so marking
    // it "N" has to change nothing.
    QTest::newRow("restore 2") << 2 << "N" << "data/xslt_record.xml";
    // The pattern matches no question, which is no error: the stylesheet still runs and hands the
    // record through unchanged.
    QTest::newRow("no such question") << 7 << "Y" << "data/xslt_record.xml";
}

void TestXsltTemplates::markQuestion()
{
    QFETCH(int, idx);
    QFETCH(QString, mark);
    QFETCH(QString, golden);
    // For index 2 and mark "Y" the first placeholder becomes ssn/p[@idx='2'] and the second Y.
    // Both are filled in one call, so text put in for the first isn't searched for placeholders
    // again.
    const QString stylesheet = XsltTemplates::GetXSLT_For(QStringLiteral("MarkQuestion.xslt"))
                                   .arg(QStringLiteral("ssn/p[@idx='%1']").arg(idx), mark);
    QString out;
    QCOMPARE(XmlFileHandler::applyTemplate_xsl_xml_FromStringFile(
                 stylesheet, TALLYVOX_FINDTESTDATA("data/xslt_record.xml"), out),
             int(XmlFileHandler::Done));
    QCOMPARE(canonicalOf(out), canonicalFile(TALLYVOX_FINDTESTDATA(golden)));
}

void TestXsltTemplates::significantCharactersGolden_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("idx");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("golden");
    QTest::newRow("cut to 2") << "data/xslt_record.xml" << 2 << 2 << "data/xslt_sig_2.xml";
    // Starts from the expected result of the row above, so it covers a second change made on top
    // of the first.
    QTest::newRow("back to 5") << "data/xslt_sig_2.xml" << 2 << 5 << "data/xslt_sig_2_5.xml";
    QTest::newRow("same sig") << "data/xslt_record.xml" << 2 << 16 << "data/xslt_record.xml";
    // Question 3 is a choice question, and the stylesheet has to leave it alone although its index
    // matches.
    QTest::newRow("choice question") << "data/xslt_record.xml" << 3 << 2 << "data/xslt_record.xml";
}

void TestXsltTemplates::significantCharactersGolden()
{
    QFETCH(QString, source);
    QFETCH(int, idx);
    QFETCH(int, n);
    QFETCH(QString, golden);
    // Successive arg calls fill the lowest numbered placeholder that is left, so the index has to
    // come before the number of characters.
    const QString stylesheet =
        XsltTemplates::GetXSLT_For22(QStringLiteral("XSLT_For_SignificantCharacters")).arg(idx).arg(n);
    QString out;
    QCOMPARE(XmlFileHandler::applyTemplate_xsl_xml_FromStringFile(stylesheet, TALLYVOX_FINDTESTDATA(source), out),
             int(XmlFileHandler::Done));
    QCOMPARE(canonicalOf(out), canonicalFile(TALLYVOX_FINDTESTDATA(golden)));
}

void TestXsltTemplates::stylesheetNames()
{
    // The name is looked up without regard to case.
    QCOMPARE(XsltTemplates::GetXSLT_For22(QStringLiteral("xslt_for_significantcharacters")),
             XsltTemplates::XSLT_For_SignificantCharacters());
    // The two lookups differ for names they don't know: this one gives an empty string, while
    // GetXSLT_For still returns a stylesheet with its placeholders for a null name.
    QVERIFY(XsltTemplates::GetXSLT_For22(QStringLiteral("MarkQuestion.xslt")).isEmpty());
    QVERIFY(XsltTemplates::GetXSLT_For(QString()).contains(QStringLiteral("%1")));
}

void TestXsltTemplates::failures()
{
    const QString record = TALLYVOX_FINDTESTDATA("data/xslt_record.xml");
    // A marker that shows whether a failing call writes to its output.
    QString out = QStringLiteral("untouched");
    // A placeholder filled with text that is no pattern.
    QCOMPARE(XmlFileHandler::applyTemplate_xsl_xml_FromStringFile(
                 XsltTemplates::GetXSLT_For(QString()).arg(QStringLiteral("ssn/p[["), QStringLiteral("Y")), record,
                 out),
             int(XmlFileHandler::InvalidQuery));
    QCOMPARE(out, QStringLiteral("untouched"));

    QTemporaryDir dir;
    const QString mark = XsltTemplates::GetXSLT_For(QString()).arg(QStringLiteral("ssn/p[@idx='1']"), "Y");
    // The stylesheet is valid here and the input is missing, so the code has to differ from the
    // one for a bad pattern.
    QCOMPARE(XmlFileHandler::applyTemplate_xsl_xml_FromStringFile(mark, dir.filePath("missing.xml"), out),
             int(XmlFileHandler::EvaluationFailed));
    // Outside XML is checked before the processor reads it.
    QFile hostile(dir.filePath("hostile.xml"));
    QVERIFY(hostile.open(QIODevice::WriteOnly));
    hostile.write("<!DOCTYPE ssn [<!ENTITY a \"aaaa\">]><ssn part=\"&a;\"><p idx=\"1\" isDel=\"N\"/></ssn>");
    // Closed first, so that the handler finds the complete document on the disk.
    hostile.close();
    QCOMPARE(XmlFileHandler::applyTemplate_xsl_xml_FromStringFile(mark, hostile.fileName(), out),
             int(XmlFileHandler::EvaluationFailed));
}

QTEST_GUILESS_MAIN(TestXsltTemplates)
#include "tst_xslttemplates.moc"
