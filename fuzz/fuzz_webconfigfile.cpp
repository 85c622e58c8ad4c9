// Feeds arbitrary bytes to the reader of "Web_Voting_Config.xml".
#include "foundation/workingfolder.h"
#include "webvoting/webconfigmanager.h"
#include "xmlinputsize.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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
    static QTemporaryDir folder;
    static const bool ready = [] {
        WorkingFolder::set(folder.path());
        return QDir(folder.path()).mkpath(QStringLiteral("Resources"));
    }();
    if (!ready)
        return 0;
    QFile file(WorkingFolder::resolve(WebConfigManager::relativePath()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();

    WebConfigManager config;
    std::string email, password, host;
    config.getUserInfo(email, password);
    config.getWsHost(host);
    return 0;
}
