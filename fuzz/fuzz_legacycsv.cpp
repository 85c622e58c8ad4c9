// Feeds arbitrary bytes to the reader of session files in the older CSV
// form and, through the conversion, to the record writer that takes its rows.
#include "fuzzsupport.h"
#include "records/csvprocessingthread.h"
#include "records/legacycsvrecord.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString folder = quietWorkingFolder();
    if (folder.isEmpty())
        return 0;
    LegacyCsvRecord record;
    record.parse(QString::fromUtf8(reinterpret_cast<const char *>(data), int(size)));

    // The conversion leaves an existing record alone: each input starts afresh.
    const QString source = folder + QStringLiteral("/L2601011000.csv");
    QFile::remove(CsvProcessingThread::replaceSuffix(source, QStringLiteral("xml")));
    QFile::remove(CsvProcessingThread::replaceSuffix(source, QStringLiteral("raw")));
    if (!writeInput(source, data, size))
        return 0;
    CsvProcessingThread conversion;
    conversion.processFile(source);
    return 0;
}
