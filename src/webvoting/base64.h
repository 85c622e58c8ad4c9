#ifndef BASE64_H
#define BASE64_H

#include <string>

// RFC 4648 base64, standard alphabet with "=" padding and no line breaks.
// The decoder stops at the first "=" or at the first character outside the
// alphabet and ignores the rest, so a plain XML reply decodes to nothing.
std::string base64_encode(const unsigned char* bytes, unsigned int length);
std::string base64_Sencode(const std::string& text);
std::string base64_decode(const std::string& text);

#endif // BASE64_H
