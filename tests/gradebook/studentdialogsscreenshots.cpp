// Pictures of the gradebook's student details, remote-ID entry and
// unregistered-remote dialogs over the fixture course, for the
// documentation. Made by scripts/screenshots.sh under Xvfb.
// Usage: studentdialogsscreenshots <output folder>

#include "gradebook/addclickerid.h"
#include "gradebook/gradebookwindow.h"
#include "gradebook/studentdetails.h"
#include "gradebook/unregisteredclicker.h"
#include "settings/tallyvoxsettings.h"
#include "support/fixturecourse.h"
#include "support/screenshotfile.h"
#include "support/tempworkingfolder.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // A missing argument ends with 2, any later failure with 1, so a calling script can tell them
    // apart.
    if (argc < 2) {
        std::fprintf(stderr, "usage: studentdialogsscreenshots <output folder>\n");
        return 2;
    }
    const char *program = "studentdialogsscreenshots";
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // Declared ahead of the store whose file lies in it, so the folder outlives the QSettings
    // object and its final write.
    TempWorkingFolder folder;
    FixtureCourse course;
    if (!folder.isValid() || !course.isValid())
        return 1;

    TallyvoxSettings settings;
    settings.setCurrentCoursePath(course.coursePath());
    settings.setLMS(1);
    QSettings store(folder.filePath(QStringLiteral("store.ini")), QSettings::IniFormat);
    store.setValue(QStringLiteral("lastCourseUsed"), QString::fromLatin1(FixtureCourse::courseName));
    GradebookWindow window(nullptr, nullptr, nullptr, &settings, nullptr, nullptr, &store, nullptr, nullptr,
                           nullptr, nullptr, nullptr);
    // The window is never shown here; this call loads the data directly, and the roster, lectures
    // and registrations read below depend on it.
    if (!window.loadTableData())
        return 1;
    GradebookModel &model = window.model();
    bool written = true;

    // Nora Halvik (row 5) with her remote and one added in the dialog.
    StudentDetails details(QString::fromLatin1(FixtureCourse::courseName), nullptr, &settings, model.lectures(),
                           -1, model.maps().studentRoster.value(5), model.registrations(),
                           model.maps().studentLoanClickerIDListMap);
    // Added after construction, so the list shows this remote next to what the dialog loaded
    // itself.
    details.addClickerIdToListWidget(QStringLiteral("12345670"));
    details.show();
    // The &= operator does not short-circuit: each picture is attempted, and one failure is enough
    // to turn the exit code to 1.
    written &= saveScreenshot(details, out, QStringLiteral("student-details.png"), program);

    AddClickerID add(&details);
    // The field is looked up by its object name, so renaming it in the dialog needs the same
    // change here.
    add.findChild<QLineEdit *>(QStringLiteral("clickerID"))->setText(QStringLiteral("0A0B0C0D"));
    add.show();
    written &= saveScreenshot(add, out, QStringLiteral("add-clicker-id.png"), program);
    add.hide();
    details.hide();

    // One lower-case ID for each roster student, in the order the roster iterates; it is passed on
    // together with the display names.
    QStringList ids;
    for (const StudentInfo &student : model.maps().studentRoster)
        ids << student.studentId.toLower();
    // Unlike the IDs given to the other two dialogs, this one carries a leading #.
    UnregisteredClicker unregistered(QStringLiteral("#1A2B3C4D"),
                                     UnregisteredRemote::students(model.maps().studentDisplayNameList, ids),
                                     nullptr, &settings, model.lectures(), -1, model.registrations());
    unregistered.show();
    written &= saveScreenshot(unregistered, out, QStringLiteral("unregistered-clicker.png"), program);
    return written ? 0 : 1;
}
