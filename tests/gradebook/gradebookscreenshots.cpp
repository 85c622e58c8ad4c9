// A picture of the gradebook with a loaded course for the documentation:
// 30 students over 10 sessions, with absences, loans and unregistered
// remotes. Made by scripts/screenshots.sh under Xvfb.
// Usage: gradebookscreenshots <output folder>

#include "app/actionlist.h"
#include "gradebook/gradebookwindow.h"
#include "foundation/tallyvoxvariables.h"
#include "registration/iloanclicker.h"
#include "support/generatedcourse.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QSettings>
#include <QTimer>

#include <cstdio>

namespace {

const int kStudents = 30;
const int kRemotes = 32; // the last two belong to no one

// The same index in both lists makes one student: 0 is Abbott, Amelia. Each list needs kStudents
// entries, as a shorter one would end in null pointers.
const char *const surnames[kStudents] = {
    "Abbott", "Baker", "Chen", "Diaz", "Ellis", "Fischer", "Garcia", "Hughes", "Ito", "Jensen",
    "Khan", "Larsen", "Martin", "Nguyen", "Okafor", "Patel", "Quinn", "Rossi", "Silva", "Tanaka",
    "Usman", "Vargas", "Walsh", "Xu", "Young", "Zimmer", "Brooks", "Costa", "Dubois", "Evans"};
const char *const firstNames[kStudents] = {
    "Amelia", "Ben", "Lin", "Sofia", "Noah", "Lena", "Mateo", "Grace", "Haruto", "Freja",
    "Ayaan", "Emil", "Chloe", "Minh", "Chidi", "Priya", "Rory", "Giulia", "Tiago", "Yui",
    "Zara", "Diego", "Niamh", "Wei", "Ella", "Jonas", "Maya", "Rafael", "Camille", "Owen"};

// Students 28 and 29 have no remote of their own: they borrow remotes 28
// and 29 in some sessions.
class Loans : public ILoanClicker
{
public:
    int record = 0;
    void clearRemoteIDTemporaryRegistrationIfNewSession() override {}
    void setToolBarShownState(bool) override {}
    void setResumeSessionFlag(bool, const QMap<QString, QString> &) override {}
    // Below record 3 only remote 29 is lent, in 3 and 4 both are, and from 5 on only 28. For other
    // remotes name stays empty, which makes the result false.
    bool getRemoteIDTemporaryRegistered(const QString &remoteId, QString &name) const override
    {
        name.clear();
        if (remoteId == GeneratedCourse::remoteId(28) && record >= 3)
            name = QStringLiteral("s28");
        else if (remoteId == GeneratedCourse::remoteId(29) && record < 5)
            name = QStringLiteral("s29");
        return !name.isEmpty();
    }
};

// Runs an event loop for ms milliseconds so that timers, queued signals and repaints are handled,
// since main never calls exec on the application.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Counted after QApplication is built, because that takes Qt's own options, such as -platform,
    // out of argv.
    if (argc < 2) {
        std::fprintf(stderr, "usage: gradebookscreenshots <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    Loans loans;
    // The course gets the address of loans and a callback that refers to it, so loans is declared
    // first and outlives the course.
    GeneratedCourse::Course course(10, 6, kRemotes, &loans, [&loans](int record) { loans.record = record; }, 7);

    QFile roster(course.coursePath + QStringLiteral("/roster.txt"));
    QFile registrations(course.coursePath + QStringLiteral("/SessionData/RemoteID.csv"));
    if (!roster.open(QIODevice::WriteOnly) || !registrations.open(QIODevice::WriteOnly))
        return 1;
    roster.write("!Surname, First name, Student ID\n");
    for (int s = 0; s < kStudents; ++s) {
        const QByteArray id = "s" + QByteArray::number(s);
        roster.write(QByteArray(surnames[s]) + ", " + firstNames[s] + ", " + id + "\n");
        // Students 28 and 29 get a roster line but no registration, which leaves them to the loans
        // above.
        if (s < 28)
            registrations.write("\"#" + GeneratedCourse::remoteId(s).toLatin1() + "\",\"" + id + "\"\n");
    }
    // Closing writes out what is still buffered, before the window is built on this course.
    roster.close();
    registrations.close();

    TallyvoxSettings settings;
    settings.setCurrentCoursePath(course.coursePath);
    settings.setLMS(1);
    // An INI file at a path of its own keeps this store apart from the user's settings.
    QSettings store(course.folder.filePath(QStringLiteral("store.ini")), QSettings::IniFormat);
    store.setValue(QStringLiteral("lastCourseUsed"), QStringLiteral("Biology 101"));
    TallyvoxVariables variables(nullptr);
    ActionList actions(&variables, nullptr);
    GradebookWindow window(nullptr, nullptr, nullptr, &settings, nullptr, nullptr, &store, nullptr, &actions,
                           nullptr, &variables, nullptr);
    window.resize(1240, 900);
    window.setDisplayWin(true);
    // Gives the window half a second of event handling; whatever has not been shown by then is not
    // in the picture.
    settle(500);
    const QString file = out.filePath(QStringLiteral("gradebook.png"));
    // The file ending selects the PNG format. The output folder is not created here, so a missing
    // one makes the save fail and the program return 1.
    if (!window.grab().save(file)) {
        std::fprintf(stderr, "gradebookscreenshots: cannot write %s\n", qPrintable(file));
        return 1;
    }
    std::printf("gradebookscreenshots: %s\n", qPrintable(file));
    return 0;
}
