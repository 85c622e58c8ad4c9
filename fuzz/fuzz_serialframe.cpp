// Feeds bytes to the 2.4 GHz base's frame assembler, as the serial reader
// does, and every completed body to the frame decoder.

#include "base/driver/tallyvox24ghz.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void touchEvent(void *, const TallyvoxEventData *event)
{
    volatile size_t sink = strnlen(reinterpret_cast<const char *>(event->data), sizeof event->data);
    (void)sink;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Tallyvox24ghzApi *api = tallyvox24ghz_api_create();
    if (!api)
        return 0;
    tallyvox24ghz_api_reset_decoder(api, touchEvent, nullptr);
    Tallyvox24ghzFrameAssembler assembler;
    tallyvox24ghz_frame_reset(&assembler);
    // Bytes with the high bit set arrive late, so that frames also expire.
    uint32_t now = 0xFFFFF000u;
    for (size_t i = 0; i < size; ++i) {
        now += (data[i] & 0x80) ? 450u : 1u;
        const int length = tallyvox24ghz_frame_push(&assembler, data[i], now);
        if (length > 0) {
            // A copy of exactly the body's size, so that any overread is caught.
            std::vector<unsigned char> body(assembler.body, assembler.body + length);
            tallyvox24ghz_api_on_frame(api, body.data(), length);
        }
        if ((i & 0x3F) == 0x3F)
            tallyvox24ghz_frame_expire(&assembler, now);
    }
    return 0;
}
