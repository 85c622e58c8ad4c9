#include "mainwindow/aboutapp.h"
#include "foundation/tallyvoxvariables.h"

#include <QLabel>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QtTest>

class TestAboutApp : public QObject
{
    Q_OBJECT
private slots:
    void showsTheIdentity();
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
    QVERIFY(site && site->openExternalLinks());
}

QTEST_MAIN(TestAboutApp)
#include "tst_aboutapp.moc"
