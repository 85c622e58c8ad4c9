#include "platform/platforminfo.h"

namespace PlatformInfo {

QString systemName()
{
    return QStringLiteral("Linux");
}

} // namespace PlatformInfo
