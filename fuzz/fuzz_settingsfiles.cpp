// Feeds arbitrary bytes to the readers of the settings files: a course's
// "config.csv", "Resources/global_config.csv" and "Resources/poll_config.xml".
#include "fuzzsupport.h"
#include "settings/tallyvoxsettings.h"
#include "xmlinputsize.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    raiseXmlInputLimit(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString folder = quietWorkingFolder();
    if (folder.isEmpty())
        return 0;
    // A store is costly to make (its key table, the Resources files), so one
    // serves a few dozen inputs before a fresh one replaces it: the unknown
    // names it keeps, which it writes out again, pile up no further. It reads
    // Resources' global and poll files when made, so the input goes to a
    // file outside Resources: every store starts from the same files, and
    // one input is not read twice.
    static std::unique_ptr<TallyvoxSettings> store;
    static int served = 0;
    if (!store || ++served >= 32) {
        store.reset();
        store.reset(new TallyvoxSettings);
        served = 0;
    }
    TallyvoxSettings &settings = *store;
    const QString path = folder + QStringLiteral("/settings-input");
    if (!writeInput(path, data, size))
        return 0;
    QFile file(path);
    settings.loadConfig(file);
    settings.loadGlobalConfig(file);
    // Last: it may write the file back.
    settings.loadPollConfig(file);
    settings.exportCSVconfigFile();
    return 0;
}
