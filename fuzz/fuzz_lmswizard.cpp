// Feeds arbitrary bytes to the reader of "Resources/LMS_Wizard.xml".
#include "fuzzsupport.h"
#include "lms/lmsconfig.h"
#include "xmlinputsize.h"

#include <cstddef>
#include <cstdint>

// libFuzzer calls this once, before the first input, so the limit is raised before any wizard file
// is read.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    raiseXmlInputLimit(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString folder = quietWorkingFolder();
    // Without a folder or a written file the input is skipped, so the getters below don't run on
    // what an earlier input left there.
    if (folder.isEmpty()
        || !writeInput(folder + QStringLiteral("/Resources/") + LMSConfig::LmsWizardFIleName, data, size))
        return 0;
    LMSConfig config(folder);
    // Results are dropped from here on: an input fails by crashing or hanging a getter, not by
    // what it returns.
    config.getLmsTypeInFile();
    config.getLmsType();
    config.getAttributeValue(QStringLiteral("Url"));
    config.getLmsURL();
    config.getLmsDescription();
    // The stored credentials are base64 in the file.
    config.getUsername();
    config.getPassword();
    config.getAdminSso();
    config.getInstSso();
    config.getD2LuserID();
    config.getD2LuserKey();
    config.getShowSetupWarning();
    config.getAutoLogin();
    config.getHideShowSavePasswordOption();
    return 0;
}
