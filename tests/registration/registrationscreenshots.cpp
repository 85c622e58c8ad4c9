// Pictures of the roll-call window and of the loaner dialog for the
// documentation, made by scripts/screenshots.sh under Xvfb.
// Usage: registrationscreenshots <output folder>

#include "base/voteeventsqt.h"
#include "registration/ui/loanclicker.h"
#include "registration/ui/rollcallgui.h"
#include "registration/rollcallmodel.h"
#include "registration/rosterfilestudents.h"
#include "settings/tallyvoxsettings.h"
#include "support/tempworkingfolder.h"
#include "toolbar/stylewhite.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>

namespace {

// Runs an event loop for the given time. A plain sleep would block the painting and the timers
// that the windows need before a picture is taken.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Renders the widget into a picture and writes it in the format given by the suffix of the name.
// Reports the outcome on the console and returns false if the file can't be written.
bool save(QWidget &widget, const QDir &out, const QString &name)
{
    const QString file = out.filePath(name);
    if (!widget.grab().save(file)) {
        std::fprintf(stderr, "registrationscreenshots: cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("registrationscreenshots: %s\n", qPrintable(file));
    return true;
}

// There have to be at least 40 first names, as the roster loop runs to 40; the 8 last names repeat
// through i % 8.
const char *const kFirst[] = {"Ann", "Ben", "Cara", "Dan", "Eve", "Finn", "Gus", "Hana", "Ivo", "Jo",
                              "Kai", "Lea", "Max", "Nia", "Omar", "Pia", "Quin", "Rosa", "Sam", "Tia",
                              "Uma", "Vic", "Wes", "Xia", "Yan", "Zoe", "Abe", "Bea", "Cy", "Di",
                              "Ema", "Fox", "Gia", "Hal", "Ida", "Jay", "Kim", "Lou", "Mia", "Ned"};
const char *const kLast[] = {"Halvik", "Okafor", "Lindqvist", "Moreau", "Tanaka", "Novak", "Quispe", "Brennan"};

} // namespace

// Returns 0 when both pictures were written, 2 without an output folder argument, and 1 if the
// folder can't be made or a picture can't be saved.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: registrationscreenshots <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.absolutePath()))
        return 1;

    TempWorkingFolder folder;
    QDir().mkpath(folder.filePath(QStringLiteral("Classes/Chem 101/SessionData")));
    QByteArray roster;
    // Writes last name, first name and a student ID made of both in small letters. For i = 1 the
    // line reads "Okafor, Ben, ben.okafor".
    for (int i = 0; i < 40; ++i)
        roster += QByteArray(kLast[i % 8]) + ", " + kFirst[i] + ", " + QByteArray(kFirst[i]).toLower() + "."
                  + QByteArray(kLast[i % 8]).toLower() + "\n";
    folder.write(QStringLiteral("Classes/Chem 101/roster.txt"), roster);
    folder.write(QStringLiteral("Classes/Chem 101/SessionData/RemoteID.csv"), "\"#0A0B0C0D\",\"ann.halvik\"\n");

    // The settings are filled before the window and the dialog are built, as both receive them by
    // pointer.
    TallyvoxSettings settings;
    settings.setCurrentCoursePath(folder.filePath(QStringLiteral("Classes/Chem 101")));
    settings.setLMS(1);
    settings.setLMSRegFlags(3);
    settings.setLMSRegSeconds(30);
    // The model, the window and the dialog hold or receive this object's address, so it is
    // declared before them and destroyed after them.
    VoteEventsQt events;
    RollCallModel model(&events);
    RosterFileStudents students;
    bool ok = true;
    {
        RollCallGUI window(&settings, nullptr, &model, &events, &students);
        window.loadData();
        window.showMaximized();
        settle(500);
        // A few students key their codes.
        const int registering[] = {2, 5, 7, 11, 16, 20};
        int remote = 0;
        // The student ID is put together by the same rule as in the roster and has to match it: 20
        // gives "uma.tanaka", because 20 % 8 is 4.
        for (int i : registering) {
            const QString student = QString::fromLatin1(kFirst[i]).toLower() + QLatin1Char('.')
                                    + QString::fromLatin1(kLast[i % 8]).toLower();
            // Gives each student another eight-digit hexadecimal ID: 2A1C3E00 for the first,
            // 2B1D3F01 for the second, up to 2F214305 for the sixth.
            const QString id = QStringLiteral("%1").arg(0x2A1C3E00u + unsigned(remote) * 0x01010101u, 8, 16, QLatin1Char('0'));
            ++remote;
            // A code is keyed one letter per vote, in order, from the same remote.
            for (const QChar letter : model.codeOf(student))
                model.insertVote(id.toUpper(), QString(letter));
        }
        settle(2500);
        // save stands before ok, so the picture is tried even after an earlier failure, and one
        // failure keeps ok false.
        ok = save(window, out, QStringLiteral("rollcall-window.png")) && ok;
        window.cleanData();
    }
    {
        // Declared before the dialog that is given its address, so it is still there when the
        // dialog is destroyed.
        StyleWhite style;
        LoanClicker dialog(&settings, nullptr, nullptr, &events, &style, nullptr, &students);
        dialog.setToolBarShownState(true); // during a class session
        dialog.displayLoanClicker();
        dialog.setRemoteIdText(QStringLiteral("12345670"));
        // Has to be an ID from the roster written above; this is the line for i = 1.
        dialog.selectStudent(QStringLiteral("ben.okafor"));
        settle(400);
        ok = save(dialog, out, QStringLiteral("loan-clicker.png")) && ok;
        dialog.reject();
    }
    return ok ? 0 : 1;
}
