/*
 * Loads the skin's sheets through StyleWhite and checks their text and the pictures named in it.
 * sheet() picks a sheet by a short name and urls() pulls the picture paths out of it; the tests on
 * whole sheets build on these two. The remaining tests read picture sizes by fixed paths, or call
 * loadSheet() directly to see how it treats odd input.
 */
#include "toolbar/stylewhite.h"

#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// The White skin's four sheets as the windows receive them, and the pictures
// they name.
class TestStyleWhite : public QObject
{
    Q_OBJECT
private slots:
    void sheetsAreLoaded_data();
    void sheetsAreLoaded();
    void everyPictureIsAResourceThatDecodes_data();
    void everyPictureIsAResourceThatDecodes();
    void smallSheetUsesOnlySmallPictures();
    void backgroundsMatchTheToolbarWidths_data();
    void backgroundsMatchTheToolbarWidths();
    void pollingRuleComesAfterMinimisedRule_data();
    void pollingRuleComesAfterMinimisedRule();
    void sheetIsCutAtFirstNulByte();
    void missingSheetGivesEmptyText();

private:
    static QString sheet(const QString &name);
    static QStringList urls(const QString &sheet);
};

// One StyleWhite serves all tests. Any name other than the three compared here gives the loaner
// sheet, so a mistyped name does not fail by itself.
QString TestStyleWhite::sheet(const QString &name)
{
    static const StyleWhite style;
    if (name == QLatin1String("normal"))
        return style.getNormalStyle();
    if (name == QLatin1String("small"))
        return style.getSmallStyle();
    if (name == QLatin1String("main"))
        return style.getMainStyle();
    return style.getLoanClickerStyle();
}

// Takes what stands between "url(" and the next ")", without surrounding spaces. Repeated paths
// are kept, so the size of the list counts uses, not different pictures.
QStringList TestStyleWhite::urls(const QString &text)
{
    QStringList found;
    static const QRegularExpression url(QStringLiteral("url\\(([^)]*)\\)"));
    auto it = url.globalMatch(text);
    while (it.hasNext())
        found.append(it.next().captured(1).trimmed());
    return found;
}

// The picture numbers count every url() in the sheet, repeats included, so adding or removing a
// rule with a picture means changing the number here.
void TestStyleWhite::sheetsAreLoaded_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("selector");
    QTest::addColumn<int>("pictures");
    QTest::newRow("normal toolbar") << "normal" << "#TallyvoxLiteGUI[polling=true]" << 28;
    QTest::newRow("small toolbar") << "small" << "#TallyvoxLiteGUI[minimized=true]" << 19;
    QTest::newRow("main window") << "main" << "#courseCombo" << 14;
    QTest::newRow("loaner remote") << "loan" << "#transmitToolButton" << 4;
}

void TestStyleWhite::sheetsAreLoaded()
{
    QFETCH(QString, name);
    QFETCH(QString, selector);
    QFETCH(int, pictures);
    const QString text = sheet(name);
    QVERIFY(text.contains(selector));
    // Every placeholder must have been replaced by the real path, or Qt would look for pictures
    // under a name that does not exist.
    QVERIFY(!text.contains(StyleWhite::stylePathPlaceholder));
    QCOMPARE(urls(text).size(), pictures);
}

void TestStyleWhite::everyPictureIsAResourceThatDecodes_data()
{
    QTest::addColumn<QString>("picture");
    QSet<QString> seen;
    for (const char *name : {"normal", "small", "main", "loan"}) {
        for (const QString &picture : urls(sheet(QLatin1String(name)))) {
            // A picture used several times, or by several sheets, gets one row, named after its
            // path.
            if (seen.contains(picture))
                continue;
            seen.insert(picture);
            QTest::newRow(qPrintable(picture)) << picture;
        }
    }
}

void TestStyleWhite::everyPictureIsAResourceThatDecodes()
{
    QFETCH(QString, picture);
    QVERIFY2(picture.startsWith(QLatin1String(":/Styles/")), qPrintable(picture));
    QVERIFY2(QFile::exists(picture), qPrintable(picture));
    QImageReader reader(picture);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(picture + QLatin1String(": ") + reader.errorString()));
}

void TestStyleWhite::smallSheetUsesOnlySmallPictures()
{
    const QStringList pictures = urls(sheet(QStringLiteral("small")));
    // Without this check an empty list would skip the loop and the test would pass without looking
    // at anything.
    QVERIFY(!pictures.isEmpty());
    for (const QString &picture : pictures) {
        QVERIFY2(picture.startsWith(QLatin1String(":/Styles/White/Small/m_")), qPrintable(picture));
    }
}

void TestStyleWhite::backgroundsMatchTheToolbarWidths_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QSize>("size");
    // Left bar + vote controls, + polling panel, left bar alone.
    QTest::newRow("normal ready") << ":/Styles/White/Large/toolbar_inactive.svg" << QSize(214, 48);
    QTest::newRow("normal polling") << ":/Styles/White/Large/toolbar_active3.svg" << QSize(400, 48);
    QTest::newRow("normal minimised") << ":/Styles/White/Large/toolbar_min.svg" << QSize(40, 48);
    QTest::newRow("small ready") << ":/Styles/White/Small/m_toolbar_inactive.svg" << QSize(160, 36);
    QTest::newRow("small polling") << ":/Styles/White/Small/m_toolbar_active2.svg" << QSize(300, 36);
    QTest::newRow("small minimised") << ":/Styles/White/Small/m_toolbar_min.svg" << QSize(30, 36);
    QTest::newRow("start button") << ":/Styles/White/Large/btn_StartPoll_REST.svg" << QSize(90, 32);
    QTest::newRow("small start button") << ":/Styles/White/Small/m_btn_StartPoll_REST.svg" << QSize(66, 24);
}

void TestStyleWhite::backgroundsMatchTheToolbarWidths()
{
    QFETCH(QString, picture);
    QFETCH(QSize, size);
    // A missing or unreadable picture gives an invalid size, so it fails here too.
    QCOMPARE(QImageReader(picture).size(), size);
}

void TestStyleWhite::pollingRuleComesAfterMinimisedRule_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("normal") << "normal";
    QTest::newRow("small") << "small";
}

void TestStyleWhite::pollingRuleComesAfterMinimisedRule()
{
    // Equal specificity: the later rule wins, so a minimised toolbar that
    // polls shows the polling background.
    QFETCH(QString, name);
    const QString text = sheet(name);
    const int minimised = text.indexOf(QLatin1String("#TallyvoxLiteGUI[minimized=true]"));
    const int polling = text.indexOf(QLatin1String("#TallyvoxLiteGUI[polling=true]"));
    // indexOf() gives -1 for a missing rule. The next check covers a missing polling rule as well,
    // since -1 is never greater than a found position.
    QVERIFY(minimised > 0);
    QVERIFY(polling > minimised);
}

void TestStyleWhite::sheetIsCutAtFirstNulByte()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.qss"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The length is given because QByteArray would otherwise stop at the NUL, which is byte 45 of
    // the 59 written. The expected text ends just before it, has the placeholder replaced by :/P/,
    // and reads the byte e9 as Latin-1.
    file.write(QByteArray("#a { image: url(<StylePath>x.svg); } /* \xe9 */\0#b { color: red; }", 59));
    file.close();
    const QString text = StyleWhite::loadSheet(path, QStringLiteral(":/P/"));
    QCOMPARE(text, QString::fromLatin1("#a { image: url(:/P/x.svg); } /* \xe9 */"));
}

// A file that cannot be opened gives empty text. QCOMPARE treats a null and an empty QString as
// equal, so either would pass.
void TestStyleWhite::missingSheetGivesEmptyText()
{
    QCOMPARE(StyleWhite::loadSheet(QStringLiteral(":/Styles/none.qss"), QStringLiteral(":/")), QString());
}

QTEST_MAIN(TestStyleWhite)
#include "tst_stylewhite.moc"
