/*
 * Fills a map with the commands of the HID base and translates text to the codes of its display.
 * The constructor enters each command through addSpecification(), handing it the transport and
 * writer it was given; afterwards Command() only looks entries up. The text conversion is static
 * and does not use the map.
 */
#include "base/specificationcollectiontallyvox1479f03rev7.h"

#include <cstring>

const char SpecificationCollectionTallyvox1479F03Rev7::kLcdCharacters[] =
        " 1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ-+=?_";

SpecificationCollectionTallyvox1479F03Rev7::SpecificationCollectionTallyvox1479F03Rev7(
        IHID *transport, WriterBaseLoop *writer)
    : ISpecificationCollection(transport, writer)
{
    addSpecification(1, 0x10, "Set frequencies for communication with remote units");
    addSpecification(1, 0x11, "");
    addSpecification(1, 0x12, "Stop vote");
    // 0x18 is listed twice, so these 26 values add 25 entries to the three above.
    for (int value : { 0x15, 0x16, 0x17, 0x19, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x13,
                       0x14, 0x18, 0x29, 0x2A, 0x2D, 0x2E, 0x30, 0x18, 0x32, 0x40, 0x41, 0x42, 0xFF })
        addSpecification(1, value, "");
}

void SpecificationCollectionTallyvox1479F03Rev7::addSpecification(int type, int value,
                                                                  const std::string &description)
{
    const int key = makeKey(type, value);
    // emplace() keeps an entry that is already there, so the old one is erased first and the
    // latest call wins.
    m_table.erase(key);
    m_table.emplace(key, IUSBSpecifications(type, value, m_transport, m_writer, description));
}

IUSBSpecifications *SpecificationCollectionTallyvox1479F03Rev7::Command(int type, int value)
{
    auto it = m_table.find(makeKey(type, value));
    // The pointer leads into the map, which keeps ownership; callers must not delete it.
    return it == m_table.end() ? nullptr : &it->second;
}

int SpecificationCollectionTallyvox1479F03Rev7::convert(char character)
{
    // strchr() also finds the terminating NUL, which would otherwise give index 42, one past the
    // last character.
    if (character == '\0')
        return -1;
    const char *found = std::strchr(kLcdCharacters, character);
    return found ? static_cast<int>(found - kLcdCharacters) : -1;
}

bool SpecificationCollectionTallyvox1479F03Rev7::convertStdStringToChar(const std::string &text,
                                                                       unsigned char *output)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int index = convert(text[i]);
        // "A1" becomes 8B 81, as A has index 11 and 1 has index 1. Lower-case letters are not in
        // the table and become blanks.
        output[i] = static_cast<unsigned char>(0x80 + (index < 0 ? 0 : index));
    }
    return true;
}
