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
