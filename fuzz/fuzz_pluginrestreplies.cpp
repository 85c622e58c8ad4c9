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
    return fuzzConnectorReplies<SakaiIntegrator>(data, size);
}
