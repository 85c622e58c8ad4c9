// Feeds arbitrary bytes, as a page of an LMS's JSON reply arriving from the
// network, to the reader that parses an array a part at a time as its text
// streams in. The first byte chooses the part size and the second the size of
// the pieces the text arrives in, so that small inputs are cut as a large
// page is. The items it reads in parts must be the items of the page read in
// one part, and a page it refuses in parts must be refused in one part.
#include "lms/jsonarrayparts.h"

#include <QJsonArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const int partBytes = 1 + data[0] % 64;
    const int pieceBytes = 1 + data[1] % 64;
    const QByteArray page(reinterpret_cast<const char *>(data + 2), int(size - 2));

    QJsonArray inParts;
    JsonArrayParts parts([&](const QJsonArray &part) {
        for (const QJsonValue &item : part)
            inParts.append(item);
    }, partBytes);
    for (int at = 0; at < page.size(); at += pieceBytes)
        parts.feed(page.mid(at, pieceBytes));
    const bool readInParts = parts.finish();

    QJsonArray whole;
    JsonArrayParts onePart([&](const QJsonArray &all) { whole = all; });
    onePart.feed(page);
    const bool readWhole = onePart.finish();
    if (readInParts != readWhole || (readInParts && inParts != whole))
        std::abort();
    return 0;
}
