// Feeds arbitrary bytes to the reader of the plug-ins' upload reports.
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
    static BBIntegrator connector;
    connector.processResponseForUploadScores(
        QString::fromUtf8(reinterpret_cast<const char *>(data), int(size)));
    return 0;
}
