#pragma once

#include "registration/carddata.h"

#include <QList>

class IRosterStudents;
class QWidget;
class TallyvoxSettings;

// The current course's roster (course folder and LMS type from the
// settings) as the loaner dialog and the roll call list it. When the roster
// file is missing it says "File %1 not found" in a box over parent and
// returns false. Main thread.
enum class RosterOrder { BySurname, ByFirstName };
bool readCurrentRoster(IRosterStudents *roster, const TallyvoxSettings *settings, QWidget *parent,
                       RosterOrder order, QList<CardData> *students);
