/*
 * Turns bytes into base64 text and back, regrouping three bytes of eight bits as four values of
 * six. Both directions work through full groups first and then treat a shorter tail on its own.
 * The encoder's alphabet and the decoder's ranges must agree on the value of every character.
 */
#include "webvoting/base64.h"

namespace {

const std::string kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sixBitValue(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

std::string base64_encode(const unsigned char* bytes, unsigned int length)
{
    std::string out;
    out.reserve(((length + 2) / 3) * 4);
    unsigned int i = 0;
    for (; i + 3 <= length; i += 3) {
        const unsigned a = bytes[i], b = bytes[i + 1], c = bytes[i + 2];
        // The bytes 77, 97, 110 ("Man") give the values 19, 22, 5, 46, thus "TWFu".
        out += kAlphabet[a >> 2];
        out += kAlphabet[((a & 0x03) << 4) | (b >> 4)];
        out += kAlphabet[((b & 0x0f) << 2) | (c >> 6)];
        out += kAlphabet[c & 0x3f];
    }
    const unsigned int rest = length - i;
    if (rest > 0) {
        const unsigned a = bytes[i];
        // With one byte left there is no second to read, so zero bits fill the value: "M" gives
        // "TQ==", "Ma" gives "TWE=".
        const unsigned b = rest > 1 ? bytes[i + 1] : 0;
        out += kAlphabet[a >> 2];
        out += kAlphabet[((a & 0x03) << 4) | (b >> 4)];
        if (rest > 1)
            out += kAlphabet[(b & 0x0f) << 2];
        else
            out += '=';
        out += '=';
    }
    return out;
}

std::string base64_Sencode(const std::string& text)
{
    return base64_encode(reinterpret_cast<const unsigned char*>(text.data()),
                         static_cast<unsigned int>(text.size()));
}

std::string base64_decode(const std::string& text)
{
    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
    unsigned values[4];
    int count = 0;
    for (unsigned char c : text) {
        const int v = sixBitValue(c);
        if (v < 0)
            break;
        values[count++] = static_cast<unsigned>(v);
        if (count == 4) {
            // The mask drops bits already written with the byte before: for "TWFu" the second byte
            // is 0x161 before it and 0x61 after.
            out += static_cast<char>(((values[0] << 2) | (values[1] >> 4)) & 0xff);
            out += static_cast<char>(((values[1] << 4) | (values[2] >> 2)) & 0xff);
            out += static_cast<char>(((values[2] << 6) | values[3]) & 0xff);
            count = 0;
        }
    }
    // Two leftover characters hold one whole byte and three hold two; a single one has only six
    // bits and is dropped.
    if (count >= 2) {
        for (int k = count; k < 4; ++k)
            values[k] = 0;
        out += static_cast<char>(((values[0] << 2) | (values[1] >> 4)) & 0xff);
        if (count == 3)
            out += static_cast<char>(((values[1] << 4) | (values[2] >> 2)) & 0xff);
    }
    return out;
}
