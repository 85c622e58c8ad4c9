#include "base/driver/tallyvox24ghzframe.h"

extern "C" {

void tallyvox24ghz_frame_reset(Tallyvox24ghzFrameAssembler *assembler)
{
    assembler->count = 0;
    assembler->inFrame = 0;
    assembler->startMs = 0;
}

void tallyvox24ghz_frame_expire(Tallyvox24ghzFrameAssembler *assembler, uint32_t nowMs)
{
    // Differences are taken modulo 2^32, so a clock wrap does not matter.
    if (assembler->inFrame && nowMs - assembler->startMs > TALLYVOX24GHZ_FRAME_MAX_AGE_MS)
        assembler->inFrame = 0;
}

static void startFrame(Tallyvox24ghzFrameAssembler *assembler, uint32_t nowMs)
{
    assembler->inFrame = 1;
    assembler->count = 0;
    assembler->startMs = nowMs;
}

int tallyvox24ghz_frame_push(Tallyvox24ghzFrameAssembler *assembler, unsigned char byte, uint32_t nowMs)
{
    // A byte that arrives too late cannot complete the frame it would end.
    tallyvox24ghz_frame_expire(assembler, nowMs);
    if (!assembler->inFrame) {
        if (byte == TALLYVOX24GHZ_FRAME_START)
            startFrame(assembler, nowMs);
        return 0;
    }
    const int count = assembler->count;
    if (count >= 2 && count == assembler->body[1] + 2) {
        assembler->inFrame = 0;
        if (byte == TALLYVOX24GHZ_FRAME_END)
            return count;
        if (byte == TALLYVOX24GHZ_FRAME_START)
            startFrame(assembler, nowMs);
        return 0;
    }
    if (count >= TALLYVOX24GHZ_BODY_MAX) {
        // The length byte promised more than a frame can hold.
        assembler->inFrame = 0;
        if (byte == TALLYVOX24GHZ_FRAME_START)
            startFrame(assembler, nowMs);
        return 0;
    }
    assembler->body[count] = byte;
    assembler->count = static_cast<uint8_t>(count + 1);
    return 0;
}

} // extern "C"
