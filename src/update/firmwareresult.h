#pragma once

// Result codes of the base firmware files and of writing them; 0 is success.
// The start window shows one failure text for all of them; the code goes to
// the log.
namespace FirmwareResult {
enum Code : int {
    Success = 0,
    EmptyFileName = 1,
    NoHexExtension = 2,         // the name does not contain ".hex"
    CannotOpen = 3,
    BadRecordType = 4,
    FirstRecordNotData = 5,     // USB file
    EndOfFile = 6,              // the file ended while a record was expected
    BadByteCount = 7,           // RF data record not 16 bytes, checksum record not 2, line too short
    AddressTooHigh = 8,         // RF data record above 0x37FF
    LengthMismatch = 9,         // the byte count does not match the line length
    ChecksumMismatch = 10,
    RecordAfterEnd = 11,
    NoLine = 12,
    NoColon = 13,               // a line that does not start with ':'
    NoEndRecord = 14,
    SecondRecordNotData = 15,   // RF record pairs
    SecondRecordNotContiguous = 16,
    BootloaderNotConfirmedAfterQuery = 17,
    BootloaderNotConfirmedAfterEnter = 18,
    UsbStartNotAcknowledged = 19,
    NotAcknowledged = 20,       // a record, block or end command the base did not acknowledge
    NotHexDigit = 21,           // a character after ':' that is not a hexadecimal digit
    RecordTooLong = 22,         // a USB record with more data bytes than one 32-byte block
    Busy = 23,                  // a write is already running
};
} // namespace FirmwareResult
