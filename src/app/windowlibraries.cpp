/*
 * Finds the C functions that build windows, either among pointers handed in at start or in shared
 * libraries opened on demand. Both tables are keyed by library name, and resolve() tries the
 * linked one first. Linked functions must therefore be added before the first lookup that relies
 * on them.
 */
#include "app/windowlibraries.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

WindowLibraries::WindowLibraries(const QString &folder) : m_folder(folder)
{
}

// Loaded libraries stay: windows and their classes built from them live to
// the end of the process.
WindowLibraries::~WindowLibraries() = default;

QString WindowLibraries::folderFor(const QString &binFolder)
{
    // The path is cleaned as text only, so the folder need not exist: "/opt/app/bin" gives
    // "/opt/app/lib".
    return QDir::cleanPath(binFolder + QStringLiteral("/../lib"));
}

QString WindowLibraries::fileOf(const QString &folder, const QString &name)
{
    return folder + QStringLiteral("/lib") + name + QStringLiteral(".so");
}

void WindowLibraries::addLinked(const QString &name, const char *function, QFunctionPointer pointer)
{
    m_linked.insert(name + QLatin1Char('/') + QLatin1String(function), pointer);
}

QStringList WindowLibraries::packagedFiles(const QStringList &names) const
{
    QStringList files;
    for (const QString &name : names) {
        // The slash ends the name, so a linked "chart2/make" does not make "chart" count as
        // linked.
        const QString prefix = name + QLatin1Char('/');
        const auto keys = m_linked.keys();
        const bool linked =
            std::any_of(keys.cbegin(), keys.cend(), [&prefix](const QString &key) { return key.startsWith(prefix); });
        if (!linked)
            files << fileOf(QStringLiteral("lib"), name);
    }
    return files;
}

QFunctionPointer WindowLibraries::resolve(const QString &name, const char *function, QString *error)
{
    if (QFunctionPointer linked = m_linked.value(name + QLatin1Char('/') + QLatin1String(function)))
        return linked;
    std::shared_ptr<QLibrary> &library = m_loaded[name];
    // A load that failed leaves an unloaded object here, so the next call tries again with the
    // current m_folder. A loaded library is reused even after setFolder().
    if (!library || !library->isLoaded()) {
        const QString file = fileOf(m_folder, name);
        // Said plainly: the loader's own words for a missing file are long.
        if (!QFileInfo(file).isFile()) {
            if (error)
                *error = QCoreApplication::translate("WindowLibraries", "%1 is missing").arg(QDir::toNativeSeparators(file));
            return nullptr;
        }
        library = std::make_shared<QLibrary>(file);
        if (!library->load()) {
            if (error)
                *error = library->errorString();
            return nullptr;
        }
    }
    // On success error is left untouched, so callers must test the pointer, not the text.
    QFunctionPointer pointer = library->resolve(function);
    if (!pointer && error)
        *error = QCoreApplication::translate("WindowLibraries", "%1 lacks the function %2")
                     .arg(QDir::toNativeSeparators(library->fileName()), QLatin1String(function));
    return pointer;
}
