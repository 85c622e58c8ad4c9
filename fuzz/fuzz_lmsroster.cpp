// Feeds arbitrary bytes to the Moodle roster reply reader (shared with Sakai).
#include "lms/moodleintegrator.h"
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
    static MoodleIntegrator connector;
    QMap<QString, QStringList> internalIds;
    connector.formatCourseRoster(QString::fromUtf8(reinterpret_cast<const char *>(data), int(size)), internalIds);
    return 0;
}
