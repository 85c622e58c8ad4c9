/*
 * Handles start-up on the X11 platform through environment variables and Qt's message handler.
 * missingDisplay predicts a failure from arguments and environment alone, while
 * displayFailureHandler reports one Qt meets later. withoutOpenGL and openGLChosen work as a pair,
 * in that order, joined by g_openGLLeftOut.
 */
#include "platform/platforminfo.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace PlatformInfo {

namespace {

const char kNeedsDisplay[] =
    "The application is a desktop window and needs a graphical display; start it from a desktop session.";

void displayFailureHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Qt's own last words advise reinstalling, which would not help; the
    // warnings before them name what failed.
    if (type != QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));
        return;
    }
    const QByteArray display = qgetenv("DISPLAY");
    std::fprintf(stderr, "%s\nNo display could be opened (DISPLAY=%s).\n", kNeedsDisplay,
                 display.isEmpty() ? "" : display.constData());
    // Ends the process before control returns to Qt, which aborts after a fatal message; exit
    // handlers and static destructors don't run.
    std::_Exit(1);
}

} // namespace

QString systemName()
{
    return QStringLiteral("Linux");
}

QString missingDisplay(int argc, char **argv)
{
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // Stops one short of argc so that argv[i + 1] is an argument; a later "-platform" overrides an
    // earlier one and the environment.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0)
            platform = argv[i + 1];
    }
    // "xcb:option=..." or a list "wayland;xcb": the first is tried first.
    platform = platform.split(';').value(0).split(':').value(0);
    if (platform.isEmpty())
        platform = "xcb";
    // "wayland;xcb" was cut to "wayland", so it passes here even without DISPLAY.
    if (platform != "xcb" || !qgetenv("DISPLAY").isEmpty())
        return QString();
    return QString::fromLatin1(kNeedsDisplay) + QStringLiteral("\nDISPLAY is not set.");
}

void exitWithoutDisplay()
{
    qInstallMessageHandler(displayFailureHandler);
}

namespace {
bool g_openGLLeftOut = false;
} // namespace

void withoutOpenGL()
{
    if (qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        return;
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    g_openGLLeftOut = true;
}

void openGLChosen()
{
    // A value the user set stays, because withoutOpenGL then returned before raising the flag.
    if (g_openGLLeftOut)
        qunsetenv("QT_XCB_GL_INTEGRATION");
    g_openGLLeftOut = false;
}

} // namespace PlatformInfo
