#pragma once

#include <QString>

// The language an earlier version kept in the working folder's global
// settings file ("English", "Portuguese" or empty; empty too for this
// version's copy of a user's choice there, which may be another user's), read
// without building the settings, which would lay out or rewrite the poll
// configuration.
QString storedLanguage();
