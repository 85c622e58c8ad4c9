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

// Before the application object is made: the X11 platform leaves out its
// OpenGL integration, unless QT_XCB_GL_INTEGRATION already names one. The
// application draws nothing with OpenGL (the roll-call grid uses Qt Quick's
// software renderer), and the integration would load Mesa, with its LLVM,
// before the first window shows.
void withoutOpenGL();
// Once the first window exists (Qt reads the variable then, once): takes
// withoutOpenGL's setting out of the environment again, so the programs the
// application starts (a browser, the office suite) keep their own.
void openGLChosen();

} // namespace PlatformInfo
