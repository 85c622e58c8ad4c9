// Feeds arbitrary bytes to the reader of the update server's firmware
// information document.
#include "update/firmwareupdateinformation.h"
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
    FirmwareUpdateInformation information;
    if (FirmwareUpdateInformation::read(QByteArray(reinterpret_cast<const char *>(data), int(size)), information))
        information.latestVersion();
    return 0;
}
