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
    // The input is the course "Chem"'s config.csv, read as opening the course
    // reads it; "Bio" has none. A store is costly to make (its key table, the
    // Resources files), so one serves every input: opening a course starts
    // it afresh from the defaults, and ending each input on "Bio" leaves it
    // as the next one found it, so no input's names pile up and every input
    // frees what it allocated (else libFuzzer runs it twice to look for a leak).
    static const QString chem = fuzzCoursePath();
    static const QString bio = [] {
        const QString path = quietWorkingFolder() + QStringLiteral("/Classes/Bio");
        return QDir().mkpath(path + QStringLiteral("/SessionData")) ? path : QString();
    }();
    if (chem.isEmpty() || bio.isEmpty())
        return 0;
    static TallyvoxSettings settings;
    static const bool opened = (settings.setCurrentCoursePath(bio), true);
    Q_UNUSED(opened)
    const QString path = chem + QStringLiteral("/SessionData/") + TallyvoxSettings::CONFIG_FILE_NAME;
    if (!writeInput(path, data, size))
        return 0;
    settings.setCurrentCoursePath(chem);
    // The global and poll files are read from Resources when a store is made:
    // the same bytes go to their readers here, from the course's file.
    QFile file(path);
    settings.loadGlobalConfig(file);
    // Last: it may write the file back.
    settings.loadPollConfig(file);
    settings.exportCSVconfigFile();
    settings.setCurrentCoursePath(bio);
    return 0;
}
