#pragma once

#include <QString>

// The language stored in the working folder's global settings file
// ("English", "Portuguese" or empty), read without building the settings,
// which would lay out or rewrite the poll configuration.
QString storedLanguage();
