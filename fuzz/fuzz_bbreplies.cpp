// Feeds arbitrary bytes, as the decoded course list and class roster replies
// of the Blackboard building block, to the Blackboard connector's readers.
#include "fuzzsupport.h"
#include "lms/bbintegrator.h"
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
    // Published courses only, so that the "published" switch is read.
    if (!lmsFuzzConfig())
        return 0;
    static BBIntegrator connector;
    const QString reply = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    connector.processCourseList(reply);
    QMap<QString, QStringList> unused;
    connector.formatCourseRoster(reply, unused);
    return 0;
}
