#include "mainwindow/tallyvoxoptions.h"

#include "foundation/workingfolder.h"

#include <QSaveFile>

const QString TallyvoxOptions::SelectedClassKey = QStringLiteral("SelectedClass");
const QString TallyvoxOptions::FileName = QStringLiteral("Options.csv");

TallyvoxOptions::TallyvoxOptions(QObject *parent)
    : QObject(parent)
{
    options.insert(SelectedClassKey, QString());
}

bool TallyvoxOptions::savePersistence(const QString &rootPath, const QString &selectedCourse)
{
    options.insert(SelectedClassKey, selectedCourse);
    QSaveFile file(WorkingFolder::resolve(rootPath + QStringLiteral("Classes/") + FileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (!selectedCourse.isEmpty()) {
        const QByteArray text = exportCSVoptionsFile().toUtf8();
        if (file.write(text) != text.size()) {
            file.cancelWriting();
            return false;
        }
    }
    return file.commit();
}

QString TallyvoxOptions::exportCSVoptionsFile() const
{
    QString text;
    for (auto it = options.cbegin(); it != options.cend(); ++it)
        text += QLatin1Char('"') + it.key() + QStringLiteral("\",\"") + it.value() + QStringLiteral("\"\n");
    return text;
}
