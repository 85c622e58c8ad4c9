#pragma once

#include <QString>

// The rules of the settings page's roster source list and course label. The
// list holds General at row 0, a separator at row 1, then the LMS types whose
// codes equal their rows (2 ANGEL ... 7 Sakai). Pure functions; any thread.
namespace LmsRosterSource {

int rowToCode(int row);
int codeToRow(int code);
// What the page shows for the stored course pick: its text, or
// "[No Course Selected]" when nothing is stored.
QString courseLabel(const QString &storedPick);

} // namespace LmsRosterSource
