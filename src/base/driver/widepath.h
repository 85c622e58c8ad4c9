#pragma once

// Serial device paths travel as wide characters in the station descriptor;
// the system takes UTF-8. Converted here by hand so that the process locale
// plays no part.

#include <cstddef>
#include <cwchar>

namespace widepath {

// False when the text does not fit (with its NUL) or holds an invalid character.
bool toUtf8(const wchar_t *text, char *destination, size_t capacity);
// Decodes at most maxCharacters characters, always NUL-terminated; false when
// the text is not valid UTF-8 or was cut.
bool fromUtf8(const char *text, wchar_t *destination, size_t maxCharacters);

} // namespace widepath
