#pragma once

// Bookkeeping of the one request a transport has in flight, shared by the HID
// and the serial transports. Transport is any struct with the fields used here
// (pending, replied, result, waitMs, request, requestLength, reply, replyLength,
// replyCapacity, replySignal).

#include "base/tallyvoxdriverutils.h"

#include <cstdint>
#include <cstring>

namespace pendingrequest {

template <typename Transport>
void clear(Transport *t)
{
    t->pending = 0;
    t->replied = 0;
    t->result = 0;
    t->waitMs = 0;
    std::memset(t->request, 0, sizeof t->request);
    t->requestLength = 0;
    t->reply = nullptr;
    t->replyLength = nullptr;
    t->replyCapacity = 0;
}

template <typename Transport>
bool waits(const Transport *t)
{
    return t->reply && t->waitMs != 0;
}

// Called with the transport lock held: ends a waiting request with a code.
template <typename Transport>
void releaseWaiter(Transport *t, int32_t code)
{
    if (t->pending && !t->replied && waits(t)) {
        t->result = code;
        t->replied = 1;
        tallyvox_event_signal(&t->replySignal);
    }
}

} // namespace pendingrequest
