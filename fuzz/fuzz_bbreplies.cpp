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
    return fuzzConnectorReplies<BBIntegrator>(data, size);
}
