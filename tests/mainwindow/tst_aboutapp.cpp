/*
 * Checks the About panel: its fixed texts and layout, the ways to close it, the line about a
 * simulated base, and the message box for a link that could not be opened. Links are tested by
 * emitting the label's signal while PATH points to a temporary folder, which holds a small
 * xdg-open script or nothing, so no real browser starts. The layout test repeats this in two
 * languages and measures the labels against the room they have. PATH and the default locale belong
 * to the whole process, so tests that change them put them back.
 */
#include "mainwindow/aboutapp.h"
#include "foundation/tallyvoxvariables.h"
#include "mainwindow/selectlanguage.h"
#include "support/desktopfont.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QTemporaryDir>
#include <QtTest>

// Qt Test runs the private slots as tests; a slot ending in _data supplies the rows for the test
// of the same name.
class TestAboutApp : public QObject
{
    Q_OBJECT
private slots:
    void showsTheIdentity();
    void closeAndEscapeHideIt();
    void simulatedBaseIsSaid();
    void linkWithoutABrowserIsSaid_data();
    void linkWithoutABrowserIsSaid();
    void everyTextIsWhole_data();
    void everyTextIsWhole();

private:
    // Shows the box for a link no browser opened.
    static QMessageBox *noBrowserBox(AboutApp &about);
};

// The panel is never shown here, so the simulated base label is tested with isHidden():
// isVisible() would be false for any child of an unshown window.
void TestAboutApp::showsTheIdentity()
{
    TallyvoxVariables variables;
    AboutApp about(&variables);
    QCOMPARE(about.windowTitle(), QStringLiteral("Tallyvox Base Firmware Utility"));
    QCOMPARE(about.aboutText(), QStringLiteral("Tallyvox Base Firmware Utility for Linux\nVersion 1.0.3, Build 4"));
    QCOMPARE(about.webSiteText(), QStringLiteral("<a href='http://www.tallyvox.com'>www.tallyvox.com</a>"));
    QCOMPARE(about.size(), QSize(402, 195));
    // Equal minimum and maximum sizes mean that the user cannot resize the panel, which is why
    // fixed positions can be compared below.
    QCOMPARE(about.minimumSize(), about.maximumSize());
    auto *logo = about.findChild<QSvgWidget *>();
    QVERIFY(logo);
    QVERIFY(logo->renderer()->isValid());
    QCOMPARE(logo->geometry(), QRect(62, 22, 161, 32));
    auto *site = about.findChild<QLabel *>(QStringLiteral("webSiteLabel"));
    QVERIFY(site);
    // A USB base is used: nothing says otherwise.
    QVERIFY(about.findChild<QLabel *>(QStringLiteral("simulatedBaseLabel"))->isHidden());
}

void TestAboutApp::closeAndEscapeHideIt()
{
    TallyvoxVariables variables;
    AboutApp about(&variables);
    about.showOver(nullptr);
    QVERIFY(about.isVisible());
    auto *close = about.findChild<QPushButton *>(QStringLiteral("closeButton"));
    QVERIFY(close);
    QCOMPARE(close->text(), QStringLiteral("Close"));
    // Inside the panel, clear of the rights notice.
    QVERIFY(about.rect().contains(close->geometry()));
    QVERIFY(!close->geometry().intersects(about.findChild<QLabel *>(QStringLiteral("copyrightLabel"))->geometry()));
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!about.isVisible());

    // The same panel is shown again, which also proves that closing it only hid it.
    about.showOver(nullptr);
    QTest::keyClick(&about, Qt::Key_Escape);
    QVERIFY(!about.isVisible());
}

void TestAboutApp::simulatedBaseIsSaid()
{
    TallyvoxVariables variables;
    variables.simulatedBase = true;
    AboutApp about(&variables);
    about.show();
    auto *line = about.findChild<QLabel *>(QStringLiteral("simulatedBaseLabel"));
    // The label is visible only if its window is too, hence the show() before it.
    QVERIFY(line && line->isVisible());
    QCOMPARE(line->text(), QStringLiteral("Simulated base station: no USB base is used."));
}

void TestAboutApp::linkWithoutABrowserIsSaid_data()
{
    QTest::addColumn<QByteArray>("xdgOpen");
    QTest::addColumn<bool>("told");
    // What xdg-open does on a desktop without a browser: exit code 3.
    QTest::newRow("no browser") << QByteArray("#!/bin/sh\necho \"$1\" > \"$0.url\"\nexit 3\n") << true;
    // The script writes its argument to a file named after itself, xdg-open.url, which tells the
    // test that it ran. Only the exit code differs from the row above.
    QTest::newRow("browser") << QByteArray("#!/bin/sh\necho \"$1\" > \"$0.url\"\nexit 0\n") << false;
    // Empty bytes mean that no script is written at all.
    QTest::newRow("no xdg-open") << QByteArray() << true;
}

void TestAboutApp::linkWithoutABrowserIsSaid()
{
    QFETCH(QByteArray, xdgOpen);
    QFETCH(bool, told);
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    if (!xdgOpen.isEmpty()) {
        QFile script(bin.filePath(QStringLiteral("xdg-open")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(xdgOpen);
        // Closing flushes the script and releases it: Linux refuses to execute a file that is
        // still open for writing.
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    const QByteArray path = qgetenv("PATH");
    // PATH is replaced only while the signal is emitted, so xdg-open has to be looked up during
    // that call. The script still works, since it names /bin/sh in full and echo is built into the
    // shell.
    qputenv("PATH", bin.path().toLocal8Bit());
    TallyvoxVariables variables;
    AboutApp about(&variables);
    about.show();
    auto *site = about.findChild<QLabel *>(QStringLiteral("webSiteLabel"));
    emit site->linkActivated(QStringLiteral("http://www.tallyvox.com"));
    qputenv("PATH", path);
    // The process runs on its own, so wait for its file before judging the outcome; without a
    // script there is no file to wait for.
    if (!xdgOpen.isEmpty())
        QTRY_VERIFY(QFile::exists(bin.filePath(QStringLiteral("xdg-open.url"))));
    if (told) {
        QTRY_VERIFY(about.findChild<QMessageBox *>() && about.findChild<QMessageBox *>()->isVisible());
        QCOMPARE(about.findChild<QMessageBox *>()->text(),
                 QStringLiteral("No web browser could be opened for this address:\nhttp://www.tallyvox.com\n"
                                "Please open it in a browser yourself."));
    } else {
        // The absence of a box cannot be waited for, and the file appears before the script exits.
        // The pause gives a wrong box time to show.
        QTest::qWait(300);
        QVERIFY(!about.findChild<QMessageBox *>());
    }
}

// Returns null if no box becomes visible in time, because QVERIFY cannot be used in a function
// that returns a value; the caller checks it. The box is a descendant of about and must not be
// used after it.
QMessageBox *TestAboutApp::noBrowserBox(AboutApp &about)
{
    QTemporaryDir empty; // no xdg-open in it
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", empty.path().toLocal8Bit());
    emit about.findChild<QLabel *>(QStringLiteral("webSiteLabel"))->linkActivated(QStringLiteral("http://www.tallyvox.com"));
    qputenv("PATH", path);
    QMessageBox *box = nullptr;
    const bool shown = QTest::qWaitFor([&about, &box] {
        box = about.findChild<QMessageBox *>();
        return box && box->isVisible();
    });
    // After a timeout, box may still point to one that exists but is hidden, so the result of the
    // wait decides.
    return shown ? box : nullptr;
}

void TestAboutApp::everyTextIsWhole_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "English";
    QTest::newRow("Portuguese") << "Portuguese";
}

// Every line of the panel and of its box has the room its text needs, in
// both languages, with the font an X11 desktop without settings gives.
void TestAboutApp::everyTextIsWhole()
{
    QFETCH(QString, language);
    const DesktopFont font;
    SelectLanguage chooser(qApp, nullptr, nullptr, nullptr, nullptr);
    // The language is set before the panel is built, so that its texts are created in that
    // language.
    chooser.setupLocale(language);
    TallyvoxVariables variables;
    // Hidden labels are skipped below, so the simulated base line is turned on to be measured too.
    variables.simulatedBase = true;
    AboutApp about(&variables);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    // Proves that the translation is in use; otherwise the Portuguese row could pass by measuring
    // English texts.
    if (language == QLatin1String("Portuguese"))
        QCOMPARE(about.findChild<QLabel *>(QStringLiteral("copyrightLabel"))->text(),
                 QStringLiteral("Copyright © Norvane. Todos os direitos reservados."));
    // Collects all labels that fail, so that one run reports them together.
    QStringList cut;
    const QRect close = about.findChild<QPushButton *>(QStringLiteral("closeButton"))->geometry();
    for (QLabel *label : about.findChildren<QLabel *>()) {
        if (!label->isVisible())
            continue;
        // A label fails if its text needs more than its size, if it leaves the panel or if it
        // touches the Close button. One that needs 210x16 but has 200x20 is listed, since 210 >
        // 200, although its height is enough.
        const QSize needed = label->sizeHint();
        if (needed.width() > label->width() || needed.height() > label->height() || !about.rect().contains(label->geometry())
            || label->geometry().intersects(close))
            cut << QStringLiteral("%1 \"%2\": needs %3x%4, has %5x%6 at %7,%8")
                       .arg(label->objectName(), label->text())
                       .arg(needed.width())
                       .arg(needed.height())
                       .arg(label->width())
                       .arg(label->height())
                       .arg(label->x())
                       .arg(label->y());
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));

    // The address is on a line of its own that the box does not wrap.
    QMessageBox *box = noBrowserBox(about);
    QVERIFY(box);
    // This is the object name QMessageBox itself gives to the label with its main text.
    auto *text = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(text);
    const QStringList lines = text->text().split(QLatin1Char('\n'));
    QVERIFY(lines.contains(QStringLiteral("http://www.tallyvox.com")));
    for (const QString &line : lines) {
        // A line wraps once it is wider than the contents of the label: 180 pixels fit into 200,
        // 210 do not.
        if (line.contains(QStringLiteral("www.tallyvox.com")))
            QVERIFY2(text->fontMetrics().horizontalAdvance(line) <= text->contentsRect().width(), qPrintable(line));
    }
    box->close();
    // Puts the C locale back as the default for whatever runs next in this process.
    QLocale::setDefault(QLocale::c());
}

// Supplies main() with a QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestAboutApp)
#include "tst_aboutapp.moc"
