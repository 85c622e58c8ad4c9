#pragma once

#include <QString>

// The name an update package is stored under in the working folder: a plain
// file name (letters, digits, ".", "_", "+", "-", not starting with ".")
// ending ".tar.gz" or ".zip", never a path.
namespace UpdatePackageName {
bool isValid(const QString &name);
}
