// Feeds arbitrary bytes, as a course's "SessionData/GradebookRemovedID.csv",
// to the reader of the remotes the gradebook hides.
#include "fuzzsupport.h"
#include "registration/removedclickerid.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString course = fuzzCoursePath();
    if (course.isEmpty()
        || !writeInput(course + QStringLiteral("/SessionData/") + RemovedClickerID::fileName, data, size))
        return 0;
    RemovedClickerID removed;
    removed.loadRemovedClickerID(course);
    return 0;
}
