// Feeds arbitrary bytes, as a page of an LMS's JSON reply, to the reader that
// parses a large array a part at a time, with parts of a few bytes (the first
// byte chooses how many) so that small inputs are cut as a large page is. The
// items it reads in parts must be the items of the page read whole, and a page
// it refuses in parts must be refused whole.
#include "lms/lmsintegrator.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

struct PartReader : LMSIntegrator
{
    using LMSIntegrator::kParsePartBytes;
    using LMSIntegrator::readArrayInParts;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int partBytes = 1 + data[0] % 64;
    const QByteArray page(reinterpret_cast<const char *>(data + 1), int(size - 1));

    QJsonArray inParts;
    int parts = 0;
    const bool readInParts = PartReader::readArrayInParts(page, [&](const QJsonArray &part) {
        ++parts;
        for (const QJsonValue &item : part)
            inParts.append(item);
    }, partBytes);

    QJsonArray whole;
    const bool readWhole = PartReader::readArrayInParts(page, [&](const QJsonArray &all) { whole = all; },
                                                        PartReader::kParsePartBytes);
    if (readInParts != readWhole || (readInParts && inParts != whole))
        std::abort();
    return 0;
}
