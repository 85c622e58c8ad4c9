#pragma once

#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <cstdio>

// Helpers of the picture-taking programs that scripts/screenshots.sh runs.

// Lets the event loop run for ms, so that layouts and paints settle.
inline void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Settles, then writes the widget's picture as out/name; says which file it
// wrote, or that it could not, prefixed with the program's name.
inline bool saveScreenshot(QWidget &widget, const QDir &out, const QString &name, const char *program)
{
    settle(300);
    const QString file = out.filePath(name);
    if (!widget.grab().save(file)) {
        std::fprintf(stderr, "%s: cannot write %s\n", program, qPrintable(file));
        return false;
    }
    std::printf("%s: %s\n", program, qPrintable(file));
    return true;
}
