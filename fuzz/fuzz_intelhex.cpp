// Feeds arbitrary bytes, as the lines of a firmware file, to the Intel HEX
// checks of both microcontrollers.
#include "update/intelhex.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const QStringList lines = IntelHex::readLines(buffer);
    IntelHex::checkRFLines(lines);
    IntelHex::UsbFacts facts;
    // A file that passes holds a block count that fits its image size.
    if (IntelHex::checkUSBLines(lines, facts) == 0 && facts.blockCount * 32 < facts.imageSize + 18)
        __builtin_trap();
    return 0;
}
