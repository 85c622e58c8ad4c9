// The language chooser's title as a window manager draws it, under Xvfb with
// openbox: the chooser's title bar shows as much of the title as a frame wide
// enough for any title does ("Tallyvox Base Firmware Utili…" at 303 px).
#include "foundation/tallyvoxvariables.h"
#include "mainwindow/selectlanguage.h"

#include "support/xwindowmanager.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QScreen>
#include <QtTest>

namespace {

// The frame above the window's own area, as the screen shows it.
QImage titleBar(const QWidget &window)
{
    const QRect frame = window.frameGeometry();
    const int height = window.geometry().top() - frame.top();
    return window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), height).toImage();
}

// The columns of a title bar in which something stands out from the bar's
// background (each row's commonest colour): the title's letters, the
// buttons, the borders. A title cut short has fewer.
int drawnColumns(const QImage &bar)
{
    QVector<bool> drawn(bar.width(), false);
    for (int y = 0; y < bar.height(); ++y) {
        QHash<QRgb, int> counts;
        for (int x = 0; x < bar.width(); ++x)
            ++counts[bar.pixel(x, y)];
        QRgb background = 0;
        int most = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > most) {
                most = it.value();
                background = it.key();
            }
        }
        for (int x = 0; x < bar.width(); ++x) {
            const QRgb pixel = bar.pixel(x, y);
            const int difference = qAbs(qRed(pixel) - qRed(background)) + qAbs(qGreen(pixel) - qGreen(background))
                                   + qAbs(qBlue(pixel) - qBlue(background));
            if (difference > 60)
                drawn[x] = true;
        }
    }
    return int(std::count(drawn.cbegin(), drawn.cend(), true));
}

// Shown, framed by the window manager, with the focus (an active title bar
// is drawn in other colours than an inactive one).
bool framedAndActive(QWidget &window)
{
    return QTest::qWaitForWindowExposed(&window, 10000)
           && QTest::qWaitFor([&window] {
                  return window.isActiveWindow() && window.frameGeometry().top() < window.geometry().top();
              }, 10000);
}

} // namespace

class TestSelectLanguageTitle : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void titleIsWhole_data();
    void titleIsWhole();

private:
    QProcess m_windowManager;
};

void TestSelectLanguageTitle::initTestCase()
{
    const QString missing = XTools::missing();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    QVERIFY2(XTools::startWindowManager(m_windowManager), "openbox did not take the screen");
}

void TestSelectLanguageTitle::cleanupTestCase()
{
    XTools::stopWindowManager(m_windowManager);
}

void TestSelectLanguageTitle::titleIsWhole_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << SelectLanguage::English;
    QTest::newRow("Portuguese") << SelectLanguage::Portuguese;
}

void TestSelectLanguageTitle::titleIsWhole()
{
    QFETCH(QString, language);
    TallyvoxVariables variables;
    SelectLanguage chooser(qApp, nullptr, nullptr, &variables, nullptr);
    chooser.move(100, 100);
    chooser.show();
    // Chosen in the window, which then speaks that language.
    chooser.choose(language == SelectLanguage::English ? SelectLanguage::Portuguese : SelectLanguage::English);
    chooser.choose(language);
    QVERIFY(framedAndActive(chooser));
    const QString title = chooser.windowTitle();
    QVERIFY2(title.startsWith(language == SelectLanguage::English ? QStringLiteral("Tallyvox Base")
                                                                    : QStringLiteral("Utilitário")),
             qPrintable(title));
    // Let the window manager draw the frame at the size it settled on.
    QTest::qWait(300);
    const QImage shown = titleBar(chooser);
    const int shownWidth = chooser.frameGeometry().width();
    chooser.hide();

    QWidget wide;
    wide.setWindowTitle(title);
    wide.setGeometry(100, 100, 1100, 120);
    wide.show();
    QVERIFY(framedAndActive(wide));
    QTest::qWait(300);
    const QImage whole = titleBar(wide);
    wide.hide();

    const int drawn = drawnColumns(shown);
    const int needed = drawnColumns(whole);
    // An ellipsis in place of letters may draw a column or two more.
    QVERIFY2(drawn >= needed - 2, qPrintable(QStringLiteral("\"%1\" in a frame %2 px wide: %3 columns drawn of %4")
                                                 .arg(title)
                                                 .arg(shownWidth)
                                                 .arg(drawn)
                                                 .arg(needed)));
}

QTEST_MAIN(TestSelectLanguageTitle)
#include "tst_selectlanguagetitle.moc"
