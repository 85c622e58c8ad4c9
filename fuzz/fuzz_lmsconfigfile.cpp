// Feeds arbitrary bytes, as "Resources/Config.xml", to the LMS configuration's
// reader of it, and changes one switch as the LMS settings do.
#include "fuzzsupport.h"
#include "lms/lmsconfig.h"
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
    const QString folder = quietWorkingFolder();
    if (folder.isEmpty()
        || !writeInput(folder + QStringLiteral("/Resources/") + LMSConfig::ConfigFileName, data, size))
        return 0;
    LMSConfig config(folder);
    config.config_GetShowCourseID();
    config.config_GetCourseOfferingDelemiter();
    config.config_GetPublishedCourseSetting();
    config.config_getCourseOfferingCaption();
    config.config_GetWebServicesURL();
    config.config_GetShowSavePasswordOptionSetting();
    config.config_GetConnectionTimeOutMs();
    config.config_setAttributeValue(LMSConfig::Config_CourseOffering_TG, QStringLiteral("True|-"));
    return 0;
}
