#include "mainwindow/aboutapp.h"
#include "foundation/tallyvoxvariables.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QTemporaryDir>
#include <QtTest>

class TestAboutApp : public QObject
{
    Q_OBJECT
private slots:
    void showsTheIdentity();
    void closeAndEscapeHideIt();
    void simulatedBaseIsSaid();
    void linkWithoutABrowserIsSaid_data();
    void linkWithoutABrowserIsSaid();
};

void TestAboutApp::showsTheIdentity()
{
    TallyvoxVariables variables;
    AboutApp about(&variables);
    QCOMPARE(about.windowTitle(), QStringLiteral("Tallyvox Base Firmware Utility"));
    QCOMPARE(about.aboutText(), QStringLiteral("Tallyvox Base Firmware Utility for Linux\nVersion 1.0.3, Build 4"));
    QCOMPARE(about.webSiteText(), QStringLiteral("<a href='http://www.tallyvox.com'>www.tallyvox.com</a>"));
    QCOMPARE(about.size(), QSize(402, 195));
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
    QVERIFY(line && line->isVisible());
    QCOMPARE(line->text(), QStringLiteral("Simulated base station: no USB base is used."));
}

void TestAboutApp::linkWithoutABrowserIsSaid_data()
{
    QTest::addColumn<QByteArray>("xdgOpen");
    QTest::addColumn<bool>("told");
    // What xdg-open does on a desktop without a browser: exit code 3.
    QTest::newRow("no browser") << QByteArray("#!/bin/sh\necho \"$1\" > \"$0.url\"\nexit 3\n") << true;
    QTest::newRow("browser") << QByteArray("#!/bin/sh\necho \"$1\" > \"$0.url\"\nexit 0\n") << false;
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
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit());
    TallyvoxVariables variables;
    AboutApp about(&variables);
    about.show();
    auto *site = about.findChild<QLabel *>(QStringLiteral("webSiteLabel"));
    emit site->linkActivated(QStringLiteral("http://www.tallyvox.com"));
    qputenv("PATH", path);
    if (!xdgOpen.isEmpty())
        QTRY_VERIFY(QFile::exists(bin.filePath(QStringLiteral("xdg-open.url"))));
    if (told) {
        QTRY_VERIFY(about.findChild<QMessageBox *>() && about.findChild<QMessageBox *>()->isVisible());
        QCOMPARE(about.findChild<QMessageBox *>()->text(),
                 QStringLiteral("No web browser could be opened for http://www.tallyvox.com.\n"
                                "Please open this address in a browser yourself."));
    } else {
        QTest::qWait(300);
        QVERIFY(!about.findChild<QMessageBox *>());
    }
}

QTEST_MAIN(TestAboutApp)
#include "tst_aboutapp.moc"
