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
    // A store of its own per input: unknown names it keeps would pile up. It
    // reads Resources' global and poll files when made, so the input goes to
    // a file outside Resources: every store starts from the same files, and
    // one input is not read twice.
    TallyvoxSettings settings;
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
