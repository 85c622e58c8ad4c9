#pragma once

#include <QString>

// What the user is told about the system the application runs on. The
// update server's operating-system words (TallyvoxVariables::osKey and
// osName) are protocol values and stay as they are.
namespace PlatformInfo {

// The system's name for texts shown to the user: "Linux".
QString systemName();

// Why the application cannot show its windows, before the application
// object is made: the X11 platform (Qt's default here) without DISPLAY.
// Empty when a display may be there. Reads the "-platform" argument and
// QT_QPA_PLATFORM as Qt does.
QString missingDisplay(int argc, char **argv);

// Until the application object is made: a platform that cannot be opened
// (a DISPLAY that does not answer) ends the process with exit code 1 and a
// line saying that a display is needed, instead of Qt's abort that advises
// reinstalling. The next qInstallMessageHandler replaces it.
void exitWithoutDisplay();

} // namespace PlatformInfo
