// Feeds arbitrary bytes, as the registration service's answer to a remote ID
// lookup, to the registration download's reader of it. The answer comes
// through the network access manager from a local file, so that the reply
// takes the lookup's own path; an answer that asks to be forwarded goes
// nowhere, as only web addresses may be followed.
#include "fuzzsupport.h"
#include "roster/clsregistrationdownload.h"
#include "settings/tallyvoxsettings.h"

#include <QCoreApplication>
#include <QUrl>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Qt's own event dispatcher: the GLib one costs more than the lookup
    // itself for every answer.
    qputenv("QT_NO_GLIB", "1");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_registrationdownload";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    const QString folder = quietWorkingFolder();
    const QString answer = folder + QStringLiteral("/lookup-answer");
    if (folder.isEmpty() || !writeInput(answer, data, size))
        return 0;
    static TallyvoxSettings settings;
    static ClsRegistrationDownload download(nullptr, &settings, nullptr);
    static bool done = false;
    static const bool ready = [&answer] {
        // The ID follows "c=", a query the file name does not include.
        settings.setLMSWebAddress(QUrl::fromLocalFile(answer).toString() + QStringLiteral("?c="));
        QObject::connect(&download, &ClsRegistrationDownload::downloadRegistrationDone, [] { done = true; });
        return true;
    }();
    Q_UNUSED(ready)
    done = false;
    download.downloadRegistration(QStringLiteral("1A2B3C4D"));
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const QStringList ids = download.getClickerIDs();
    volatile int sink = ids.size() + download.getStudentIDs().size() + download.getLastNames().size()
        + download.getFirstNames().size();
    (void)sink;
    return 0;
}
