// Feeds arbitrary bytes, as the course list and class roster replies of the
// maker's LMS plug-in, to the plug-in REST connector's readers (as Sakai's).
#include "fuzzsupport.h"
#include "lms/sakaiintegrator.h"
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
    // Course ids shown and published courses only, so that both switches are read.
    if (!lmsFuzzConfig())
        return 0;
    static SakaiIntegrator connector;
    const QString reply = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    connector.processCourseList(reply);
    QMap<QString, QStringList> internalIds;
    connector.formatCourseRoster(reply, internalIds);
    return 0;
}
