// Feeds arbitrary bytes, as a page of the Canvas course list and of a
// course's enrolments (as the connector hands them on), to the Canvas
// connector's readers of those replies.
#include "fuzzsupport.h"
#include "lms/canvasintegrator.h"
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
    return fuzzConnectorReplies<CanvasIntegrator>(data, size);
}
