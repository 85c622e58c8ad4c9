// A window for the Portuguese text check's own tests. "translated" shows only
// texts the catalogue translates and the test's own data; every other form
// adds one text written in a way that reaches a person untranslated, which
// the check must name.
// usage: textcheckforms <form>
#include "foundation/iuserprompt.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Reaches the tooltip as a constant, without passing through translate().
const QLatin1String kDragHint("Drag a student onto a clicker");

QString sectionHeading()
{
    return QStringLiteral("Attendance summary");
}

// Looks the text up in the one context this window uses; a source without a translation comes back
// unchanged, in English.
QString translate(const char *source)
{
    return QCoreApplication::translate("CreateCourseDialog", source);
}

} // namespace

int main(int argc, char **argv)
{
    // Made before the first translate() call, so catalogues installed as the application object
    // starts already apply to the texts below.
    QApplication app(argc, argv);
    const QString form = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QStringList forms{QStringLiteral("translated"),      QStringLiteral("constant-tooltip"),
                            QStringLiteral("local-title"),     QStringLiteral("progress-label"),
                            QStringLiteral("function-literal"), QStringLiteral("stored-tr"),
                            QStringLiteral("catalogue-english"), QStringLiteral("box")};
    // Running without an argument leaves the form empty, which is not in the list, so it too ends
    // here with status 2.
    if (!forms.contains(form)) {
        std::fprintf(stderr, "usage: textcheckforms %s\n", qPrintable(forms.join(QLatin1Char('|'))));
        return 2;
    }

    QDialog window;
    window.setWindowTitle(translate("Create a New Course"));
    auto *layout = new QVBoxLayout(&window);
    auto *name = new QLabel(translate("Course Name:"), &window);
    layout->addWidget(name);
    // The test's own data, inside a translated text and on its own.
    layout->addWidget(new QLabel(QCoreApplication::translate("AboutApp", "%1 for %2\nVersion %3, Build %4")
                                     .arg(QStringLiteral("Biology 210"), QStringLiteral("Linux"),
                                          QStringLiteral("4.2"), QStringLiteral("17")),
                                 &window));
    layout->addWidget(new QLabel(QStringLiteral("Biology 210"), &window));
    auto *create = new QPushButton(translate("Create"), &window);
    layout->addWidget(create);
    layout->addWidget(new QPushButton(translate("Cancel"), &window));

    // "translated" and "box" match no branch here: the first keeps the window as built, the second
    // changes only the prompt further down.
    if (form == QLatin1String("constant-tooltip")) {
        create->setToolTip(kDragHint);
    } else if (form == QLatin1String("local-title")) {
        const QString title = QStringLiteral("Course options");
        window.setWindowTitle(title);
    } else if (form == QLatin1String("progress-label")) {
        const char *label = "Copying the course";
        auto *progress = new QProgressDialog(&window);
        progress->setLabelText(QString::fromLatin1(label));
        // By default a progress dialog holds back for a few seconds, longer than this program
        // runs. The value 3 of 10 keeps it unfinished, as reaching the maximum would reset and
        // hide it.
        progress->setMinimumDuration(0);
        progress->setRange(0, 10);
        progress->setValue(3);
        progress->show();
    } else if (form == QLatin1String("function-literal")) {
        name->setText(sectionHeading());
    } else if (form == QLatin1String("stored-tr")) {
        // The source comes from a variable, so a tool that collects translatable literals from the
        // code cannot see it, though the call looks like any other.
        const QByteArray stored("Roster saved");
        name->setText(QCoreApplication::translate("CreateCourseDialog", stored.constData()));
    } else if (form == QLatin1String("catalogue-english")) {
        // Shown as a bare literal, so it stays English even when the catalogue has a translation
        // for it.
        name->setText(QStringLiteral("Course already exists."));
    }
    window.show();
    // The prompt comes 200 ms after the window, leaving time for the window to be read first. For
    // "box" only the message is untranslated; the title goes through translate() in both cases.
    QTimer::singleShot(200, &window, [form] {
        if (form == QLatin1String("box"))
            UserPrompt::warning(translate("Error writing to disk"), QStringLiteral("The roster could not be read."));
        else
            UserPrompt::warning(translate("Error writing to disk"), translate("Unable to save roster file."));
    });
    // Quits 300 ms after the prompt is due, so the run ends without anyone closing the window.
    QTimer::singleShot(500, &app, &QCoreApplication::quit);
    return app.exec();
}
