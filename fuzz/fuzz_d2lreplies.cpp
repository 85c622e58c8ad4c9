// Feeds arbitrary bytes, as a page of the Desire2Learn enrolments (the course
// list) and of a class list (as the connector hands it on), to the
// Desire2Learn connector's readers of those replies.
#include "fuzzsupport.h"
#include "lms/d2lintegrator.h"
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
    return fuzzConnectorReplies<D2LIntegrator>(data, size);
}
