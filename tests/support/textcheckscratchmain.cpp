// Shows the scratch copy of the course creation dialog (written by
// support/textcheckscratch.cmake) for the Portuguese text check: the real
// window, with the text TALLYVOX_SCRATCH_FORM plants, if any.
#include "mainwindow/createcoursedialog.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir classes;
    if (!classes.isValid())
        return 3;
    QDir folder(classes.path());
    CreateCourseDialog dialog(&folder);
    dialog.show();
    QTimer::singleShot(500, &app, &QCoreApplication::quit);
    return app.exec();
}
