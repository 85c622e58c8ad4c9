#pragma once

#include <string>

// Trace hook for a 64-byte report: renders the label and the bytes (a blank
// and the byte in lower-case hex without leading zeros, each) and flushes
// standard output. Callers discard the text; tests read it.
std::string BufferToOut(const unsigned char *report, const std::string &label);

// Value of one hexadecimal digit ('0'-'9', 'A'-'F', 'a'-'f'); 0 for any other
// character.
unsigned char convertHexAsciiToChar(char digit);
