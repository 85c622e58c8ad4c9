#pragma once

/* Frame assembly of the 2.4 GHz base's serial stream, byte by byte: 0x02,
 * body (command, length L, L payload bytes), 0x0A. Pure and single-threaded;
 * the serial reader owns one assembler. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TALLYVOX24GHZ_FRAME_START 0x02
#define TALLYVOX24GHZ_FRAME_END 0x0A
#define TALLYVOX24GHZ_BODY_MAX 64
/* A frame not completed this long after its start byte is dropped. */
#define TALLYVOX24GHZ_FRAME_MAX_AGE_MS 2000u

typedef struct Tallyvox24ghzFrameAssembler {
    unsigned char body[TALLYVOX24GHZ_BODY_MAX];
    uint8_t count;
    unsigned char inFrame;
    uint32_t startMs;
} Tallyvox24ghzFrameAssembler;

void tallyvox24ghz_frame_reset(Tallyvox24ghzFrameAssembler *assembler);
/* Feeds one byte received at nowMs (tallyvox_time_ms_get). Returns the body
 * length (2 to 64) when the byte completes a frame; the body is then in
 * assembler->body until the next call. Returns 0 otherwise. */
int tallyvox24ghz_frame_push(Tallyvox24ghzFrameAssembler *assembler, unsigned char byte, uint32_t nowMs);
/* Drops a frame begun more than TALLYVOX24GHZ_FRAME_MAX_AGE_MS before nowMs. */
void tallyvox24ghz_frame_expire(Tallyvox24ghzFrameAssembler *assembler, uint32_t nowMs);

#ifdef __cplusplus
}
#endif
