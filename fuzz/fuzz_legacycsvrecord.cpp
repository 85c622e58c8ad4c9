// Feeds arbitrary bytes to the legacy CSV row reader of the record conversion.
#include "records/legacycsvrecord.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    LegacyCsvRecord record;
    record.parse(text);
    LegacyCsvRecord::splitCells(text);
    LegacyCsvRecord::endsInsideQuotes(text);
    return 0;
}
