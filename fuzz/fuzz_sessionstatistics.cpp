// Feeds arbitrary bytes to the reader of a class session's vote history
// (".hex"), which the session statistics read.
#include "base/stats/parsesessionstatistics.h"
#include "fuzzsupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString folder = quietWorkingFolder();
    const QString path = folder + QStringLiteral("/L2601011000.hex");
    if (folder.isEmpty() || !writeInput(path, data, size))
        return 0;
    ParseSessionStatistics statistics(QStringLiteral("L2601011000"), path, QString());
    statistics.lostSequenceNumbers();
    return 0;
}
