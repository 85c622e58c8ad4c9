/*
 * Converts between list rows and type codes, which differ only for General: row 0 is code 1, while
 * row 5 is code 5 both ways.
 */
#include "lmssync/lmsrostersource.h"

#include "lmssync/lmscoursepick.h"

#include <QCoreApplication>

namespace LmsRosterSource {

int rowToCode(int row)
{
    return row == 0 ? 1 : row;
}

int codeToRow(int code)
{
    return code == 1 ? 0 : code;
}

QString courseLabel(const QString &storedPick)
{
    if (storedPick.trimmed().isEmpty())
        return QCoreApplication::translate("LMSRegistrationPage", "[No Course Selected]");
    return LmsCoursePick::courseText(storedPick);
}

} // namespace LmsRosterSource
