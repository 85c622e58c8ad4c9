// Feeds arbitrary bytes to the reader of "Web_Voting_Config.xml".
#include "fuzzsupport.h"
#include "webvoting/webconfigmanager.h"
#include "xmlinputsize.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    raiseXmlInputLimit(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The order of the two tests matters: the relative path is resolved against the working
    // folder, which the first call sets.
    if (quietWorkingFolder().isEmpty()
        || !writeInput(WorkingFolder::resolve(WebConfigManager::relativePath()), data, size))
        return 0;

    // A new manager for each input, so no values held in the object carry over.
    WebConfigManager config;
    std::string email, password, host;
    config.getUserInfo(email, password);
    config.getWsHost(host);
    return 0;
}
