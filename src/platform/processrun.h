#pragma once

#include <QByteArray>
#include <QString>

// One run of one process on one computer, as a lock file or a record of the
// program names the run that made it, and the one answer to "has that run
// ended": what may be taken over or removed is judged by it alone. Any
// thread.
namespace ProcessRun {

struct Run {
    qint64 pid = 0;
    QByteArray start;   // when it started, in clock ticks since boot; empty: not known
    QString program;    // its program's file name; empty: not known
    QString host;       // the computer's name; empty: not named
    QByteArray machine; // the computer's id; empty: not named
    QByteArray boot;    // the boot's id; empty: not known
};

// This process's run.
Run current();

// Whether run names this computer: its name and, where both are known, its
// id (cloned computers often share a name, not an id). A run naming no
// computer is taken for this one's.
bool onThisComputer(const Run &run);

// Whether run is known to have ended. Another computer's processes cannot
// be seen from here: its run never counts as ended, whatever its numbers
// say. A run of this computer has ended when it names an earlier boot, or
// when its process no longer runs, started at another time or runs another
// program (its number taken again).
bool ended(const Run &run);

// Whether the process pid runs (not gone, not a zombie).
bool running(qint64 pid);

// When the process pid started, in clock ticks since boot; empty when it
// cannot be read.
QByteArray startOf(qint64 pid);

} // namespace ProcessRun
