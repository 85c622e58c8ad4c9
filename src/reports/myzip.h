#pragma once

#include <QString>

// Packs a folder as a zip archive (an XLSX workbook): every file, hidden ones
// included, under its path relative to the folder, "[Content_Types].xml"
// first as spreadsheet programs expect.
class MyZip
{
public:
    static constexpr int kDone = 123;

    // kDone on success; -1 when the folder cannot be read or the archive
    // cannot be written (a partial archive is removed).
    static int zipFolder(const QString &unused, const QString &archivePath, const QString &folderPath);
};
