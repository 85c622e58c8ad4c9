// The other computer on a shared course folder: a program of its own that
// changes the session records of a folder through the program's own code
// while the test's other process changes them too.
// Usage: <SessionData folder> <what>, what being
//   "names":    stores "Session n" into record n (the gradebook's first open)
//   "questions": deletes the first question not deleted of every record
//   "points":   gives response "b" of that question new points
//   "sessions": deletes every other session
//   "clickers": removes remote #0000000B from every record
//   "sigfigs":  cuts the answers of that question to 2 characters
// It prints "ready" once it has its list of records and starts on a line
// of its input, so that the two programs' rewrites meet. Records are taken
// in name order, and each outcome is
// printed a line, its fields apart by tabs, as the review or the gradebook
// was told it:
//   "N <file> <name> <0 stored | 1 already named | 2 not written>"
//   "Q <file> <idx> <1 stored | 0 not>"
//   "P <file> <idx> <points> <1 | 0>"
//   "S <file> <1 | 0>"
//   "C <file> <remote> <1 | 0>"
//   "G <file> <idx> <characters> <1 | 0>"

#include "foundation/workingfolder.h"
#include "records/clssession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <cstdio>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// The first question the session shows that is not deleted, 0 for none.
int firstQuestion(const clsSession &session)
{
    for (const int idx : session.questionNumbers()) {
        if (!session.isQuestionDeleted(idx))
            return idx;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QByteArray what(argv[2]);
    // The log goes beside the course, not into the build folder.
    WorkingFolder::set(QFileInfo(folder).absolutePath());
    const QStringList names = QDir(folder).entryList({QStringLiteral("L*.xml")}, QDir::Files, QDir::Name);
    say(QStringLiteral("ready"));
    char go[8];
    if (!std::fgets(go, sizeof go, stdin))
        return 3;
    const QString course = QFileInfo(folder).absolutePath();
    for (int n = 0; n < names.size(); ++n) {
        const QString name = names.at(n);
        const QString path = folder + QLatin1Char('/') + name;
        if (what == "names") {
            const QString stored = clsSession::defaultSessionName(n + 1);
            say(QStringLiteral("N\t%1\t%2\t%3").arg(name, stored).arg(int(clsSession::storeSessionName(path, stored))));
            continue;
        }
        clsSession session(n + 1, path, course, name);
        if (what == "sessions") {
            if (n % 2 == 0)
                say(QStringLiteral("S\t%1\t%2").arg(name).arg(session.deleteSession() ? 1 : 0));
            continue;
        }
        if (what == "clickers") {
            const QString remote = QStringLiteral("#0000000B");
            say(QStringLiteral("C\t%1\t%2\t%3").arg(name, remote).arg(session.removeClicker(remote) ? 1 : 0));
            continue;
        }
        const int idx = firstQuestion(session);
        if (what == "questions") {
            say(QStringLiteral("Q\t%1\t%2\t%3").arg(name).arg(idx).arg(session.deleteQuestion(idx) ? 1 : 0));
        } else if (what == "points") {
            const double points = 2.25 + 0.5 * (n % 8);
            const bool stored = session.setResponsePoints(idx, QStringLiteral("b"), points);
            say(QStringLiteral("P\t%1\t%2\t%3\t%4").arg(name).arg(idx).arg(QLocale::c().toString(points)).arg(stored ? 1 : 0));
        } else if (what == "sigfigs") {
            const bool stored = session.setSigCharactersForAN(QString(), unsigned(idx), 2);
            say(QStringLiteral("G\t%1\t%2\t2\t%3").arg(name).arg(idx).arg(stored ? 1 : 0));
        } else {
            return 2;
        }
    }
    return 0;
}
