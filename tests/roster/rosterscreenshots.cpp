// Pictures of the roster import dialog, the Synchronize window and the
// registration matching dialog for the documentation, made by
// scripts/screenshots.sh under Xvfb.
// Usage: rosterscreenshots <output folder>

#include "registrationfixture.h"
#include "roster/registrationsync.h"
#include "roster/ui/rosterimport.h"
#include "roster/ui/synchronize.h"
#include "roster/ui/webregistration.h"
#include "settings/tallyvoxsettings.h"
#include "support/scriptedprompt.h"
#include "support/tempworkingfolder.h"

#include "support/screenshotfile.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// True only if the file opened and the whole of the bytes was accepted; an existing file is
// overwritten.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// Returns 2 without an output folder, 1 if a folder, input file or picture could not be made, and
// 0 otherwise. One failed picture does not stop the others.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: rosterscreenshots <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir dir;
    if (!QDir().mkpath(out.absolutePath()) || !dir.isValid())
        return 1;
    ScriptedPrompt prompt;
    TempWorkingFolder work; // the lookups' log
    bool ok = true;

    TallyvoxSettings settings;
    settings.setCurrentCoursePath(dir.path());
    const QString export_ = dir.filePath("Chem101_roster_export.csv");
    // The call stands before "&& ok" here and below, so that it still runs after an earlier
    // failure while the failure is kept.
    ok = writeFile(export_, "Student,ID,SIS User ID,SIS Login ID,Section\n"
                            " \tPoints Possible,,,,\n"
                            "\"Halvik, Nora\",12345,,nhalvik,Section 1\n"
                            "\"O'Brien, Seán\",12346,S99,sobrien,Section 1\n")
         && ok;
    {
        // Canvas export picked and checked, ready to import.
        settings.setLMS(4);
        RosterImport dialog(&settings);
        // Answers with the file written above, so no file dialog opens and waits for a user.
        dialog.setFilePicker([&](QWidget *, const QString &, const QString &) { return export_; });
        dialog.show();
        dialog.browseButtonClicked();
        ok = saveScreenshot(dialog, out, "roster-import-dialog.png", "rosterscreenshots") && ok;
    }

    // A General roster with two students of the same name.
    settings.setLMS(1);
    ok = writeFile(dir.filePath("roster.txt"), "Halvik,Nora,nhalvik\nHalvik,Nora,nhalvik2\nLund-Berg,Åsa,alundberg\n"
                                               "O'Brien,Seán,sobrien\nAdams,Ben,badams\n")
         && ok;
    RegistrationServer server;
    settings.setLMSWebAddress(server.lookupAddress());
    // Declared before sync, which is given its address, so that it is destroyed after it.
    FakeRegistrationCourse course;
    Synchronize sync(nullptr, &settings, nullptr, nullptr, &course);
    {
        WebRegistration *matching = sync.webRegistration();
        // Queued first because displayWebRegistrationUI() blocks; reject() in the callback lets it
        // return.
        QTimer::singleShot(0, [&] {
            ok = saveScreenshot(*matching, out, "registration-matching-dialog.png", "rosterscreenshots") && ok;
            matching->reject();
        });
        matching->displayWebRegistrationUI("0012ABCD", "nhalvik-web", "Halvik", "Nora");
    }
    {
        // A run over two remotes, one of which the service could not answer.
        course.addStudent("Nora", "Halvik", "nhalvik");
        // The first remote is answered with a line for Ben Adams; the second gets status 500 from
        // the server.
        course.data.clickerIDs = QStringList{"0012ABCD", "0012ABCE"};
        server.bodies.insert("0012ABCD", registrationLine("0012ABCD", "Ben", "Adams", "badams"));
        server.failing.insert("0012ABCE");
        course.addStudent("Ben", "Adams", "badams");
        QTimer driver;
        driver.setInterval(50);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            // Polled every 50 ms, since the picture must wait until the window is up and its run
            // over. A single shot could catch it halfway.
            if (sync.isVisible() && !sync.run()->isRunning()) {
                // Stopped before the picture and reject(), so that no further tick acts on a
                // closing window.
                driver.stop();
                ok = saveScreenshot(sync, out, "synchronize-window.png", "rosterscreenshots") && ok;
                sync.reject();
            }
        });
        driver.start();
        sync.displaySynchronizeWindow();
    }
    return ok ? 0 : 1;
}
