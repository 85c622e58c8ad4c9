/*
 * Holds the options in a map sorted by key; a save updates the map, then turns it into quoted
 * lines for the file.
 */
#include "mainwindow/tallyvoxoptions.h"

#include "foundation/savefile.h"
#include "foundation/workingfolder.h"

const QString TallyvoxOptions::SelectedClassKey = QStringLiteral("SelectedClass");
const QString TallyvoxOptions::FileName = QStringLiteral("Options.csv");

TallyvoxOptions::TallyvoxOptions(QObject *parent)
    : QObject(parent)
{
    // Present from the start, so an export before any save gives "SelectedClass","".
    options.insert(SelectedClassKey, QString());
}

bool TallyvoxOptions::savePersistence(const QString &rootPath, const QString &selectedCourse)
{
    options.insert(SelectedClassKey, selectedCourse);
    const QString text = selectedCourse.isEmpty() ? QString() : exportCSVoptionsFile();
    // Joined without a separator: "./" gives "./Classes/Options.csv", which is then resolved.
    return SaveFile::writeText(WorkingFolder::resolve(rootPath + QStringLiteral("Classes/") + FileName), text);
}

QString TallyvoxOptions::exportCSVoptionsFile() const
{
    QString text;
    for (auto it = options.cbegin(); it != options.cend(); ++it)
        text += QLatin1Char('"') + it.key() + QStringLiteral("\",\"") + it.value() + QStringLiteral("\"\n");
    return text;
}
