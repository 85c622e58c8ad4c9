/*
 * Converts between wide characters, one code point each, and UTF-8 using plain bit arithmetic.
 * Both directions work in a single pass into the caller's buffer and report failure through the
 * return value.
 */
#include "base/driver/widepath.h"

#include <cstdint>

namespace widepath {

bool toUtf8(const wchar_t *text, char *destination, size_t capacity)
{
    size_t length = 0;
    auto put = [&](unsigned value) {
        // Keeps one byte back for the NUL: a capacity of 4 takes three bytes, and a capacity of 0
        // takes none.
        if (length + 1 >= capacity)
            return false;
        destination[length++] = static_cast<char>(value);
        return true;
    };
    for (; *text; ++text) {
        const uint32_t c = static_cast<uint32_t>(*text);
        bool fitted = true;
        if (c < 0x80) {
            fitted = put(c);
        } else if (c < 0x800) {
            // For example, 0xE9 gives 0xC3 0xA9. If the first put fails, && skips the rest.
            fitted = put(0xC0 | (c >> 6)) && put(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // Surrogate halves are not characters and have no valid UTF-8 form.
            if (c >= 0xD800 && c <= 0xDFFF)
                return false;
            fitted = put(0xE0 | (c >> 12)) && put(0x80 | ((c >> 6) & 0x3F)) && put(0x80 | (c & 0x3F));
        } else if (c <= 0x10FFFF) {
            fitted = put(0xF0 | (c >> 18)) && put(0x80 | ((c >> 12) & 0x3F)) && put(0x80 | ((c >> 6) & 0x3F))
                    && put(0x80 | (c & 0x3F));
        } else {
            return false;
        }
        if (!fitted)
            return false;
    }
    // Reached only for empty text, since put already refuses any byte at capacity 0.
    if (capacity == 0)
        return false;
    destination[length] = '\0';
    return true;
}

// The destination needs maxCharacters + 1 elements, because the NUL is written after a full count.
// On failure it keeps the characters decoded so far.
bool fromUtf8(const char *text, wchar_t *destination, size_t maxCharacters)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(text);
    size_t length = 0;
    bool whole = true;
    while (*bytes) {
        if (length == maxCharacters) {
            whole = false;
            break;
        }
        uint32_t c = *bytes;
        int follow = 0;
        if (c >= 0xF8) {
            whole = false;
            break;
        } else if (c >= 0xF0) {
            c &= 0x07;
            follow = 3;
        } else if (c >= 0xE0) {
            c &= 0x0F;
            follow = 2;
        } else if (c >= 0xC0) {
            c &= 0x1F;
            follow = 1;
        } else if (c >= 0x80) {
            whole = false;
            break;
        }
        ++bytes;
        for (int i = 0; i < follow; ++i, ++bytes) {
            // A NUL also fails this test, so a sequence cut short by the end of the text never
            // reads past it.
            if ((*bytes & 0xC0) != 0x80) {
                destination[length] = L'\0';
                return false;
            }
            c = (c << 6) | (*bytes & 0x3F);
        }
        destination[length++] = static_cast<wchar_t>(c);
    }
    destination[length] = L'\0';
    return whole;
}

} // namespace widepath
