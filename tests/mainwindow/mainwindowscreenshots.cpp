// Pictures of the course creation dialog, and of About (with the simulated
// base's note) and its box for a link no browser opened, in English and in
// Portuguese ("-pt"), for the documentation; made by scripts/screenshots.sh
// under Xvfb (the start window's are made with the simulated base, by
// firmwarepanelscreenshots).
// Usage: mainwindowscreenshots <output folder>

#include "mainwindowfixture.h"

#include "mainwindow/aboutapp.h"
#include "mainwindow/createcoursedialog.h"
#include "mainwindow/selectlanguage.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool save(QWidget &widget, const QDir &out, const QString &name)
{
    settle(300);
    const QString file = out.filePath(name);
    if (!widget.grab().save(file)) {
        std::fprintf(stderr, "mainwindowscreenshots: cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("mainwindowscreenshots: %s\n", qPrintable(file));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: mainwindowscreenshots <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.absolutePath()))
        return 1;

    bool ok = true;
    SelectLanguage language(&app, nullptr, nullptr, nullptr, nullptr);
    // No xdg-open to be found: the link's box shows.
    QTemporaryDir noBrowser;
    const QByteArray path = qgetenv("PATH");
    for (const QString &suffix : {QString(), QStringLiteral("-pt")}) {
        language.setupLocale(suffix.isEmpty() ? SelectLanguage::English : SelectLanguage::Portuguese);
        {
            MainWindowRig rig;
            QDir classes(rig.folder.filePath(QStringLiteral("Classes")));
            classes.mkpath(QStringLiteral("Chem 101"));
            CreateCourseDialog dialog(&classes);
            dialog.show();
            dialog.nameField()->setText(QStringLiteral("Biology 210"));
            ok = save(dialog, out, QStringLiteral("create-course-dialog") + suffix + QStringLiteral(".png")) && ok;
            dialog.nameField()->setText(QStringLiteral("Chem 101"));
            dialog.createButtonClicked();
            ok = save(dialog, out, QStringLiteral("create-course-dialog-exists") + suffix + QStringLiteral(".png")) && ok;
        }
        TallyvoxVariables variables;
        variables.simulatedBase = true;
        AboutApp about(&variables);
        about.show();
        ok = save(about, out, QStringLiteral("about") + suffix + QStringLiteral(".png")) && ok;
        qputenv("PATH", noBrowser.path().toLocal8Bit());
        emit about.findChild<QLabel *>(QStringLiteral("webSiteLabel"))->linkActivated(variables.siteUrl);
        qputenv("PATH", path);
        QMessageBox *box = nullptr;
        if (!QTest::qWaitFor([&about, &box] {
                box = about.findChild<QMessageBox *>();
                return box && box->isVisible();
            }, 5000)) {
            std::fprintf(stderr, "mainwindowscreenshots: no box for the link\n");
            return 1;
        }
        ok = save(*box, out, QStringLiteral("about-no-browser") + suffix + QStringLiteral(".png")) && ok;
    }
    return ok ? 0 : 1;
}
