// Feeds arbitrary text to the base64 decoder of the web voting replies.
#include "webvoting/base64.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string decoded = base64_decode(text);
    // What the encoder writes must decode to the same bytes.
    if (base64_decode(base64_Sencode(decoded)) != decoded)
        __builtin_trap();
    return 0;
}
