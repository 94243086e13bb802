// Member names as the archive stores them, turned into UTF-8: UTF-8 when the entry says
// so (flag bit 11), the Unicode Path extra field when its CRC matches the stored name,
// UTF-8 when the bytes are well-formed UTF-8 holding a character beyond ASCII (archivers
// that write UTF-8 without the flag), and the system's OEM code page otherwise, as
// Windows' own tools read them.
#ifndef LECTORIX_ZIP_ZIPNAMES_H
#define LECTORIX_ZIP_ZIPNAMES_H

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/unicode.h"

constexpr uint16_t ZipFlagEncrypted = 0x0001;
constexpr uint16_t ZipFlagUtf8 = 0x0800;

// The CRC-32 of ZIP members and of the Unicode Path field.
uint32_t ZipCrc32(uint32_t crc, std::span<const uint8_t> bytes);

// True when text is well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF).
bool ValidUtf8(std::string_view text);

// Turns the bytes of a name in the system's OEM code page into UTF-8. The core knows code
// page 437 only; the Windows programs pass one that asks the system (zipnames_win.h).
using ZipOemNames = std::string (*)(std::span<const uint8_t> bytes);
std::string Cp437Name(std::span<const uint8_t> bytes);

// The UTF-8 name of a member: stored is the name field's bytes, extra the header's extra
// field, oem what reads a name in the OEM code page.
std::string DecodeZipName(std::span<const uint8_t> stored, uint16_t flags, std::span<const uint8_t> extra,
                          ZipOemNames oem = Cp437Name);

// Lower case for the listing: ASCII, Latin-1, Greek and Cyrillic capitals; the rest stays.
std::string LowerUtf8(std::string_view text);

// The find of an extra-field block: false when id is absent or its block leaves extra.
bool FindExtraBlock(std::span<const uint8_t> extra, uint16_t id, std::span<const uint8_t>& block);

#endif
