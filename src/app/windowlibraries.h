#pragma once

#include <QHash>
#include <QLibrary>
#include <QString>
#include <QStringList>

#include <memory>

// The libraries of the windows that need a heavy stack (QtWebKit for the
// chart, Qt Quick for the roll call), in the application's lib folder beside
// its bin folder: <working folder>/tallyvox-base-utility/lib. A library is
// loaded the first time one of its windows is built and stays loaded; the
// start needs none of them. Main thread.
class WindowLibraries
{
public:
    // folder: where the libraries are (folderFor the program's folder).
    explicit WindowLibraries(const QString &folder);
    ~WindowLibraries();

    // The lib folder of the application whose program is in binFolder.
    static QString folderFor(const QString &binFolder);
    // The file of a library in folder: lib<name>.so.
    static QString fileOf(const QString &folder, const QString &name);

    // The files of those of names that are loaded from files, relative to
    // the application folder ("lib/lib<name>.so"): what an update package
    // must bring. Linked libraries need none.
    QStringList packagedFiles(const QStringList &names) const;

    QString folder() const { return m_folder; }
    // Libraries not loaded yet come from folder from now on (after an
    // update, the application folder is no longer where it started).
    void setFolder(const QString &folder) { m_folder = folder; }

    // With static layers a library is part of the program: its function is
    // handed in and nothing is loaded.
    void addLinked(const QString &name, const char *function, QFunctionPointer pointer);

    // The exported C function of library name, the library loaded now if it
    // was not. Null when the file is missing or cannot be loaded or lacks the
    // function; error (if given) then says which and why.
    QFunctionPointer resolve(const QString &name, const char *function, QString *error = nullptr);

private:
    QString m_folder;
    QHash<QString, QFunctionPointer> m_linked;
    QHash<QString, std::shared_ptr<QLibrary>> m_loaded;
};
