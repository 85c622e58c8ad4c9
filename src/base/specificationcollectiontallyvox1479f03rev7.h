#pragma once

#include "base/ispecificationcollection.h"

#include <map>
#include <string>

// The command table of the HID base: 28 commands of type 1, each under the key
// type * 255 + value.
class SpecificationCollectionTallyvox1479F03Rev7 : public ISpecificationCollection
{
public:
    SpecificationCollectionTallyvox1479F03Rev7(IHID *transport, WriterBaseLoop *writer);

    IUSBSpecifications *Command(int type, int value) override;

    static int makeKey(int type, int value) { return type * 255 + value; }
    // One code per byte of text into output (which holds text.size() bytes):
    // 0x80 + the index in the LCD character table, 0x80 (a blank) for a
    // character the base cannot show. Returns true.
    static bool convertStdStringToChar(const std::string &text, unsigned char *output);
    // Index in the LCD character table, or -1.
    static int convert(char character);
    // " 1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ-+=?_"
    static const char kLcdCharacters[];

    std::size_t size() const { return m_table.size(); }

private:
    void addSpecification(int type, int value, const std::string &description);

    std::map<int, IUSBSpecifications> m_table;
};
