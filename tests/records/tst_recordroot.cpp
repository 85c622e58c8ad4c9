/*
 * Checks how a session name is put into, and read from, the root's start tag directly in a
 * record's bytes. The _data slots supply rows of bytes with the expected outcome, and the slot of
 * the same name runs once per row. Writing is compared byte for byte and then read back through
 * SessionRecord, so the edit must also mean the right thing to the full reader. Reading is held
 * against the same reader wherever a name is found. Input whose meaning the tag's bytes alone
 * don't settle must be turned down, not guessed at.
 */
#include "records/recordroot.h"
#include "records/sessionrecord.h"

#include <QTextCodec>
#include <QtTest>

// Lets the enum be a test data column: addColumn and QFETCH need a type known to QMetaType.
Q_DECLARE_METATYPE(RecordRoot::Result)

class TestRecordRoot : public QObject
{
    Q_OBJECT
private slots:
    void setBlank_data();
    void setBlank();
    void otherEncodings_data();
    void otherEncodings();
    void plainValue_data();
    void plainValue();
};

// For R::Set, "after" is the exact output; for the other results it is left empty and not
// compared.
void TestRecordRoot::setBlank_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("value");
    QTest::addColumn<RecordRoot::Result>("result");
    QTest::addColumn<QByteArray>("after");
    using R = RecordRoot::Result;
    // A missing attribute is added behind the last one the root already has.
    QTest::newRow("absent") << QByteArray("<ssn part=\"1\"><p idx=\"1\"/></ssn>") << "Session 2" << R::Set
                            << QByteArray("<ssn part=\"1\" ssnn=\"Session 2\"><p idx=\"1\"/></ssn>");
    QTest::newRow("blank") << QByteArray("<ssn ssnn=\"\" part=\"1\"/>") << "Session 2" << R::Set
                           << QByteArray("<ssn ssnn=\"Session 2\" part=\"1\"/>");
    // White space alone counts as blank, and the new value keeps the single quotes that were
    // there.
    QTest::newRow("blanks, single quotes") << QByteArray("<ssn ssnn=' \t ' part='1'/>") << "Session 2" << R::Set
                                           << QByteArray("<ssn ssnn='Session 2' part='1'/>");
    QTest::newRow("no attribute, empty root") << QByteArray("<ssn/>") << "Session 1" << R::Set
                                               << QByteArray("<ssn ssnn=\"Session 1\"/>");
    // The name goes right after the last value, ahead of the line break before ">", so the tag's
    // layout survives.
    QTest::newRow("tag over lines") << QByteArray("<ssn\r\n part = \"1\"\r\n>\r\n</ssn>\r\n") << "Session 1" << R::Set
                                    << QByteArray("<ssn\r\n part = \"1\" ssnn=\"Session 1\"\r\n>\r\n</ssn>\r\n");
    // The quoted value holds both a look-alike attribute and a ">", so neither a text search for
    // ssnn nor one for the first ">" would do.
    QTest::newRow("markup in a value") << QByteArray("<ssn note='ssnn=\"x\" > y'/>") << "Session 1" << R::Set
                                       << QByteArray("<ssn note='ssnn=\"x\" > y' ssnn=\"Session 1\"/>");
    // The root lies behind a comment that shows a named root and an instruction containing ">".
    // The prefixed a:ssnn is a different attribute, so a plain ssnn is still added.
    QTest::newRow("declaration, comment, instruction, doctype")
        << QByteArray("<?xml version=\"1.0\"?>\n<!-- <ssn ssnn=\"a\"> -->\n<?style x > y?>\n<!DOCTYPE ssn>\n<a:ssn xmlns:a=\"u\" a:ssnn=\"b\">x</a:ssn>")
        << "Session 1" << R::Set
        << QByteArray("<?xml version=\"1.0\"?>\n<!-- <ssn ssnn=\"a\"> -->\n<?style x > y?>\n<!DOCTYPE ssn>\n<a:ssn xmlns:a=\"u\" a:ssnn=\"b\" ssnn=\"Session 1\">x</a:ssn>");
    // Characters outside ASCII become references, í as &#xed; for example. The tab must be one
    // too, as an XML reader turns a literal tab in an attribute into a space.
    QTest::newRow("a name with markup and accents")
        << QByteArray("<ssn/>") << QString::fromUtf8("=Física & \"Lab\" <1>\tß") << R::Set
        << QByteArray("<ssn ssnn=\"=F&#xed;sica &amp; &quot;Lab&quot; &lt;1&gt;&#x9;&#xdf;\"/>");
    // Puts the root 100008 bytes into the record.
    const QByteArray legend = "<!--" + QByteArray(100000, 'x') + "-->\n";
    QTest::newRow("a legend longer than what is decoded first")
        << legend + "<ssn part=\"1\"/>" << "Session 1" << R::Set << legend + "<ssn part=\"1\" ssnn=\"Session 1\"/>";
    QTest::newRow("named") << QByteArray("<ssn ssnn=\"Lab 3\"/>") << "Session 1" << R::AlreadySet << QByteArray();
    // A reader sees a single space here, but the bytes are not blank; the edit is refused, not
    // decided either way.
    QTest::newRow("named in a reference") << QByteArray("<ssn ssnn=\"&#32;\"/>") << "Session 1" << R::NotPlain
                                          << QByteArray();
    // The subset gives ssnn a default, so a tag without it doesn't prove that the record has no
    // name. The plain doctype further up is accepted.
    QTest::newRow("document type with a subset")
        << QByteArray("<!DOCTYPE ssn [<!ATTLIST ssn ssnn CDATA \"x\">]><ssn/>") << "Session 1" << R::NotPlain
        << QByteArray();
    QTest::newRow("no root") << QByteArray("<!-- nothing -->") << "Session 1" << R::NotPlain << QByteArray();
    QTest::newRow("cut in the tag") << QByteArray("<ssn part=\"1") << "Session 1" << R::NotPlain << QByteArray();
}

// The name goes into the root's start tag; every other byte stays.
void TestRecordRoot::setBlank()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, value);
    QFETCH(RecordRoot::Result, result);
    QFETCH(QByteArray, after);
    QByteArray out;
    QCOMPARE(RecordRoot::setBlank(before, QStringLiteral("ssnn"), value, &out), result);
    // Nothing is required of the output when the name was not set.
    if (result != RecordRoot::Result::Set)
        return;
    QCOMPARE(out, after);
    // Some rows test only the tag and need not load as a record; the byte comparison above covers
    // those as well.
    const SessionRecord read = SessionRecord::fromBytes(out);
    if (read.loaded)
        QCOMPARE(read.sessionName, value);
}

// The mark is the byte order mark put before the text; the rows without one are recognised by
// their XML declaration.
void TestRecordRoot::otherEncodings_data()
{
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QByteArray>("mark");
    QTest::newRow("UTF-8 with a mark") << "UTF-8" << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("ISO-8859-1") << "ISO-8859-1" << QByteArray();
    QTest::newRow("windows-1252") << "windows-1252" << QByteArray();
    QTest::newRow("UTF-16LE with a mark") << "UTF-16LE" << QByteArray("\xFF\xFE");
    QTest::newRow("UTF-16BE with a mark") << "UTF-16BE" << QByteArray("\xFE\xFF");
}

// A record in another encoding takes the name in its own encoding, and its
// questions keep their bytes.
void TestRecordRoot::otherEncodings()
{
    QFETCH(QString, codec);
    QFETCH(QByteArray, mark);
    QTextCodec *text = QTextCodec::codecForName(codec.toLatin1());
    QVERIFY(text);
    // The UTF-16 rows get no declaration, so the mark alone tells their encoding; the UTF-8 row
    // has both.
    const QString declaration = mark.isEmpty() || codec == "UTF-8"
                                    ? QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\r\n").arg(codec)
                                    : QString();
    const QString body = QString::fromUtf8(
        "<ssn part=\"1\" minrep=\"1\">\r\n"
        " <p idx=\"1\" qType=\"AN\" cans=\"Caf\u00e9\" anspt=\"1\" anypt=\"0\">\r\n"
        "  <respLs><respR respLS=\"caf\u00e9\" respCP=\"1,1\" respS=\"Caf\u00e9\"/></respLs>\r\n"
        "  <v id=\"#0000000A\" ans=\"Caf\u00e9\"/>\r\n </p>\r\n</ssn>\r\n");
    // IgnoreHeader keeps the codec from writing a byte order mark of its own, which would double
    // the one added by hand.
    const auto encoded = [&](const QString &s) {
        QTextCodec::ConverterState noMark(QTextCodec::IgnoreHeader);
        return text->fromUnicode(s.constData(), s.size(), &noMark);
    };
    const QByteArray before = mark + encoded(declaration + body);
    // The expected record is changed as text and then encoded whole, so a name inserted in the
    // wrong encoding, a lost mark or an altered line end shows up as a difference.
    QString named = body;
    named.replace(QStringLiteral("minrep=\"1\""), QStringLiteral("minrep=\"1\" ssnn=\"Session 4\""));
    QByteArray out;
    QCOMPARE(RecordRoot::setBlank(before, QStringLiteral("ssnn"), QStringLiteral("Session 4"), &out),
             RecordRoot::Result::Set);
    QCOMPARE(out, mark + encoded(declaration + named));
    const SessionRecord read = SessionRecord::fromBytes(out);
    QVERIFY2(read.loaded, qPrintable(read.error));
    QCOMPARE(read.sessionName, QString("Session 4"));
    // The é is stored as different bytes in UTF-8, Latin-1 and UTF-16, so reading it back shows
    // the encoding is still recognised.
    QCOMPARE(read.questions.first().correct, QString::fromUtf8("Caf\u00e9"));
}

// The value column counts only for plain rows. A missing and a blank attribute are both plain and
// give an empty name.
void TestRecordRoot::plainValue_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("plain");
    QTest::addColumn<QString>("value");
    QTest::newRow("named") << QByteArray("<ssn part=\"1\" ssnn=\"=Lab 3, Gruppe 'B'\"/>") << true
                           << "=Lab 3, Gruppe 'B'";
    QTest::newRow("single quotes") << QByteArray("<ssn ssnn='Lab \"3\"' part='1'/>") << true << "Lab \"3\"";
    // Only the root's own attribute counts, not one of the same name on a question.
    QTest::newRow("absent") << QByteArray("<ssn part=\"1\"><p idx=\"1\" ssnn=\"not the root's\"/></ssn>") << true
                            << "";
    QTest::newRow("blank") << QByteArray("<ssn ssnn=\"\" part=\"1\"/>") << true << "";
    QTest::newRow("after a comment naming one")
        << QByteArray("<?xml version=\"1.0\"?>\n<!-- <ssn ssnn=\"x\"> -->\n<ssn ssnn=\"Session 2\"/>") << true
        << "Session 2";
    // The single byte E9 is é only under the declared encoding.
    QTest::newRow("ISO-8859-1") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><ssn ssnn=\"Caf\xe9\"/>")
                                << true << QString::fromUtf8("Caf\u00e9");
    QTest::newRow("references") << QByteArray("<ssn ssnn=\"Caf&#xe9; &amp; Co\"/>") << false << "";
    // The raw byte is a tab but a reader returns a space, so the value is not plain.
    QTest::newRow("a tab, read as a space") << QByteArray("<ssn ssnn=\"Lab\t3\"/>") << false << "";
    QTest::newRow("no root") << QByteArray("<!-- nothing -->") << false << "";
}

// A name read from the bytes alone is the one a reader reads; where it
// could differ the caller is told to read the document.
void TestRecordRoot::plainValue()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, plain);
    QFETCH(QString, value);
    // The marker text tells an empty name that was written from an output left alone, as it must
    // be on a refusal.
    QString read = QStringLiteral("untouched");
    QCOMPARE(RecordRoot::plainValue(bytes, QStringLiteral("ssnn"), &read), plain);
    QCOMPARE(read, plain ? value : QStringLiteral("untouched"));
    // Without a name there is nothing to hold against the full reader.
    if (plain && !value.isEmpty())
        QCOMPARE(SessionRecord::fromBytes(bytes).sessionName, value);
}

QTEST_GUILESS_MAIN(TestRecordRoot)
#include "tst_recordroot.moc"
