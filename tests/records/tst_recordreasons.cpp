// Why a record cannot be read, as the boxes that name it say it: in the
// interface language, the XML guard's refusals and the parser's own words
// included.
#include "foundation/xmlguard.h"
#include "records/sessionrecord.h"
#include "support/installedcatalogue.h"

#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QtTest>

// Each row of the first test is read twice from the same bytes, once before a translator is
// installed and once with the application's and Qt's catalogues in place. The second test covers
// the size limit, which needs a real file.
class TestRecordReasons : public QObject
{
    Q_OBJECT
private slots:
    void reasonsSpeakThePortugueseInterface_data();
    void reasonsSpeakThePortugueseInterface();
    void oversizedFileIsRefusedInPortuguese();
};

// An expected text ending in "…" fixes only the start of the reason; the rest is worded by the
// parser.
void TestRecordReasons::reasonsSpeakThePortugueseInterface_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("portuguese"); // the whole reason, or its start followed by "…"

    QTest::newRow("empty") << QByteArray(" \n") << "the file is empty" << QStringLiteral("o arquivo está vazio");
    QTest::newRow("another root") << QByteArray("<session><p idx=\"1\"/></session>")
                                  << "the root element is not \"ssn\""
                                  << QStringLiteral("o elemento raiz não é \"ssn\"");
    QTest::newRow("document type") << QByteArray("<!DOCTYPE ssn SYSTEM \"file:///etc/passwd\"><ssn/>")
                                   << "document type declarations are not accepted"
                                   << QStringLiteral("declarações de tipo de documento não são aceitas");
    // 300 open tags inside the root pass the limit of 256. None is closed, so the depth has to be
    // reported ahead of the missing end tags.
    QByteArray deep = "<ssn>";
    for (int i = 0; i < 300; ++i)
        deep += "<g>";
    QTest::newRow("nested too deep") << deep << "elements nested deeper than 256"
                                     << QStringLiteral("elementos aninhados com mais de 256 níveis");
    QTest::newRow("cut off") << QByteArray("<ssn>\n<p idx=\"1\">\n<v id=\"0000000A\"") << "line 3: …"
                             << QStringLiteral("linha 3: …");
}

void TestRecordReasons::reasonsSpeakThePortugueseInterface()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, english);
    QFETCH(QString, portuguese);
    const auto matches = [](const QString &reason, const QString &expected) {
        return expected.endsWith(QChar(0x2026)) ? reason.startsWith(expected.chopped(1)) && reason.size() > expected.size()
                                                 : reason == expected;
    };
    // Read before the catalogues are installed; the last check compares the parser's words with
    // this text.
    const QString englishReason = SessionRecord::fromBytes(bytes).error;
    QVERIFY2(matches(englishReason, english), qPrintable(englishReason));

    InstalledCatalogue application(QStringLiteral("TallyvoxLite_pt_BR"));
    QVERIFY(application.loaded());
    QTranslator qt;
    QVERIFY(qt.load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::location(QLibraryInfo::TranslationsPath)));
    QCoreApplication::installTranslator(&qt);
    const QString reason = SessionRecord::fromBytes(bytes).error;
    // The reason is a finished string by now, so the checks below no longer need the translator.
    QCoreApplication::removeTranslator(&qt);
    QVERIFY2(matches(reason, portuguese), qPrintable(reason));
    // The parser's own words after the line come from Qt's catalogue.
    if (portuguese.endsWith(QChar(0x2026)))
        QVERIFY2(reason.mid(portuguese.size() - 1) != englishReason.mid(english.size() - 1), qPrintable(reason));
}

// One byte over the limit is the smallest size that must be refused.
void TestRecordReasons::oversizedFileIsRefusedInPortuguese()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("L2601261000 (1).xml"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Sparse: the size is what counts, not what is written.
    QVERIFY(file.resize(XmlGuard::kDefaultMaxBytes + 1));
    file.close();
    InstalledCatalogue application(QStringLiteral("TallyvoxLite_pt_BR"));
    QVERIFY(application.loaded());
    // The limit appears in plain digits, since %1 without L adds no group separators.
    QCOMPARE(SessionRecord::read(path).error,
             QStringLiteral("documento maior que %1 bytes").arg(XmlGuard::kDefaultMaxBytes));
}

QTEST_MAIN(TestRecordReasons)
#include "tst_recordreasons.moc"
