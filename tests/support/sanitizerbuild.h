#pragma once

// The sanitizer this test program was built with, or nullptr. AddressSanitizer
// and ThreadSanitizer replace the system allocator and shadow every byte, so a
// check of the allocator's behaviour or of resident memory would measure them,
// not the program: such checks skip under them, and hold in the plain build.
inline const char *sanitizerOfThisBuild()
{
#if defined(__SANITIZE_ADDRESS__)
    return "AddressSanitizer";
#elif defined(__SANITIZE_THREAD__)
    return "ThreadSanitizer";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return "AddressSanitizer";
#elif __has_feature(thread_sanitizer)
    return "ThreadSanitizer";
#else
    return nullptr;
#endif
#else
    return nullptr;
#endif
}

// How many times a wait for the program may be stretched: the sanitizers run
// every instruction and memory access several times slower, and a loaded
// machine slows them further. Waits are upper bounds, so a generous factor
// costs nothing when the program is quick.
inline int sanitizerSlowdown()
{
    return sanitizerOfThisBuild() ? 8 : 1;
}

// Fails the test (it includes <QtTest>) when the event loop went limitMs or
// longer without a turn. Under a sanitizer the gap is only reported: it
// measures the instrumented code, and the window's answering is checked in
// the plain build.
#define VERIFY_GAP_BELOW(gapMs, limitMs)                                                          \
    do {                                                                                          \
        const qint64 gap_ = (gapMs);                                                              \
        if (const char *sanitizer_ = sanitizerOfThisBuild()) {                                    \
            qInfo("event-loop gap %lld ms not checked under %s", gap_, sanitizer_);               \
            break;                                                                                \
        }                                                                                         \
        QVERIFY2(gap_ < (limitMs), qPrintable(QStringLiteral("longest gap %1 ms").arg(gap_)));   \
    } while (false)
