#pragma once

#include <QString>

// The folder every relative path of the application resolves against: the
// folder that holds the application's own folder. On Linux the executable lives
// in <working>/tallyvox-base-utility/bin/, so the working folder is two levels up.
// main sets it once at start-up; tests point it at a temporary folder.
class WorkingFolder
{
public:
    // Levels between the executable's folder and the working folder.
    static constexpr int kLevelsAboveExecutable = 2;

    static QString path();
    static void set(const QString &path);

    // An absolute path for a path relative to the working folder ("./Resources/x",
    // "Classes/y"); absolute paths come back unchanged.
    static QString resolve(const QString &relative);

    // Cuts the last path component kLevelsAboveExecutable times; a text without
    // "/" stays as it is.
    static QString fromApplicationDir(const QString &applicationDir);
};
