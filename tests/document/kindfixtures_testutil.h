// Byte-by-byte builders of program and archive headers for the identification and
// program-detail tests.
#ifndef LECTORIX_TESTS_KINDFIXTURES_H
#define LECTORIX_TESTS_KINDFIXTURES_H

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, size_t at, uint16_t v);
void Put32(Bytes& b, size_t at, uint32_t v);
void Append(Bytes& b, const Bytes& more);
void AppendText(Bytes& b, const std::string& text);

// A 64-byte MZ header with the given relocation-table offset (word 0x18) and new-header
// offset (word 0x3C), padded with zeros to total bytes.
Bytes MakeMz(uint16_t relocOffset, uint16_t newHeader, size_t total);

// An MZ file with a 64-byte new header at 0x40 carrying the two-letter signature; for
// NE, targetOs and the flags word.
Bytes MakeNewExe(const char sig[2], uint8_t targetOs = 0x02, uint16_t flags = 0,
                 size_t total = 256);

// A ZIP end-of-central-directory record (22 bytes plus comment).
Bytes MakeZipEnd(uint16_t thisDisk = 0, uint16_t cdDisk = 0, const std::string& comment = "");

// A node of a 16-bit version resource: length, value length, key, value and children,
// padded to 4 bytes.
Bytes VersionNode(const std::string& key, const Bytes& value, const std::vector<Bytes>& children);
Bytes VersionString(const std::string& key, const std::string& text);

#endif
