#pragma once

#include <QMap>
#include <QObject>
#include <QString>

// The small options store of the start window: the selected course, written
// to "Classes/Options.csv" on every course selection. Nothing reads the file
// back. Main thread only.
class TallyvoxOptions : public QObject
{
    Q_OBJECT
public:
    static const QString SelectedClassKey; // "SelectedClass"
    static const QString FileName;         // "Options.csv"

    explicit TallyvoxOptions(QObject *parent = nullptr);

    // Stores the name and rewrites rootPath + "Classes/Options.csv" (rootPath
    // ends with "/"; "./" is the working folder). An empty name leaves the
    // file empty. False, with the old file left whole, when it could not be
    // written; the map keeps the new value all the same.
    bool savePersistence(const QString &rootPath, const QString &selectedCourse);

    // One line per entry in key order: "key","value" and a line feed, values
    // written as they are.
    QString exportCSVoptionsFile() const;

private:
    QMap<QString, QString> options;
};
