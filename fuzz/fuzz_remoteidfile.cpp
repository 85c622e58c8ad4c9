// Feeds arbitrary bytes to the reader of a course's registrations
// ("SessionData/RemoteID.csv").
#include "fuzzsupport.h"
#include "session/votesessionstack.h"
#include "settings/tallyvoxsettings.h"

#include <cstddef>
#include <cstdint>

// The settings and the stack are static, so they are built once and what one input leaves in them
// is still there for the next. The course folder is made on the first run only, as opening a file
// for writing does not create missing folders.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString folder = quietWorkingFolder();
    if (folder.isEmpty())
        return 0;
    static TallyvoxSettings settings;
    static VoteSessionStack stack(nullptr, &settings, nullptr, nullptr);
    static const bool course = [] {
        const QString path = WorkingFolder::path() + QStringLiteral("/Classes/Chem");
        QDir().mkpath(path + QStringLiteral("/SessionData"));
        settings.setCurrentCoursePath(path);
        return true;
    }();
    Q_UNUSED(course)
    if (!writeInput(folder + QStringLiteral("/Classes/Chem/SessionData/RemoteID.csv"), data, size))
        return 0;
    stack.loadRegisteredRemotes();
    return 0;
}
