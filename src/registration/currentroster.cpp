/*
 * Fetches the current course's students through the roster interface, tells the user when the file
 * is missing, and otherwise hands back a sorted copy.
 */
#include "registration/currentroster.h"

#include "foundation/iuserprompt.h"
#include "registration/irosterstudents.h"
#include "settings/tallyvoxsettings.h"

#include <QCoreApplication>

#include <algorithm>

bool readCurrentRoster(IRosterStudents *roster, const TallyvoxSettings *settings, QWidget *parent,
                       RosterOrder order, QList<CardData> *students)
{
    RosterStudents read;
    // Without a roster object the defaults stay, found being true, so the caller gets an empty
    // list and no message.
    if (roster)
        read = roster->studentsOf(settings ? settings->getCurrentCoursePath() : QString(),
                                  settings ? settings->getLMSType() : 1);
    if (!read.found) {
        IUserPrompt::Box box;
        box.icon = IUserPrompt::Information;
        box.informativeText = QCoreApplication::translate("RosterStudents", "File %1 not found").arg(read.fileName);
        box.parent = parent;
        box.sheet = true;
        UserPrompt::instance()->askBox(box);
        return false;
    }
    *students = read.students;
    // Stable, so students with equal keys keep the roster's order.
    std::stable_sort(students->begin(), students->end(), [order](const CardData &a, const CardData &b) {
        // QString's operator< compares character codes, so case counts and the locale does not:
        // Zed sorts before adam.
        return order == RosterOrder::BySurname ? a.getSurname() < b.getSurname() : a.getName() < b.getName();
    });
    return true;
}
