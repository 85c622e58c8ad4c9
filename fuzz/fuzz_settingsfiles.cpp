// Feeds arbitrary bytes to the readers of the settings files: a course's
// "config.csv", "Resources/global_config.csv" and "Resources/poll_config.xml".
#include "fuzzsupport.h"
#include "settings/tallyvoxsettings.h"
#include "xmlinputsize.h"

#include <cstddef>
#include <cstdint>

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
    // A store of its own per input: unknown names it keeps would pile up.
    TallyvoxSettings settings;
    for (const char *name : {"config.csv", "Resources/global_config.csv", "Resources/poll_config.xml"}) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(name);
        if (!writeInput(path, data, size))
            return 0;
        QFile file(path);
        if (name[0] == 'c')
            settings.loadConfig(file);
        else if (name[10] == 'g')
            settings.loadGlobalConfig(file);
        else
            settings.loadPollConfig(file);
    }
    settings.exportCSVconfigFile();
    return 0;
}
