#pragma once

#include <QString>

// What the user is told about the system the application runs on. The
// update server's operating-system words (TallyvoxVariables::osKey and
// osName) are protocol values and stay as they are.
namespace PlatformInfo {

// The system's name for texts shown to the user: "Linux".
QString systemName();

} // namespace PlatformInfo
