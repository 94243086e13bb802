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
Bytes MakeNewExe(const char sig[2], uint8_t targetOs = 0x02, uint16_t flags = 0, size_t total = 256);

// A ZIP end-of-central-directory record (22 bytes plus comment).
Bytes MakeZipEnd(uint16_t thisDisk = 0, uint16_t cdDisk = 0, const std::string& comment = "");

// A node of a 16-bit version resource: length, value length, key, value and children,
// padded to 4 bytes.
Bytes VersionNode(const std::string& key, const Bytes& value, const std::vector<Bytes>& children);
Bytes VersionString(const std::string& key, const std::string& text);

// A 16-bit Windows program built piece by piece: NE header at 0x40, resource table,
// module references, imported names, non-resident names and a version resource.
constexpr size_t NeAt = 0x40;
constexpr size_t ResTableAt = 0x80;   // NE + 0x40
constexpr size_t ModRefAt = 0xC0;     // NE + 0x80
constexpr size_t ImpNamesAt = 0xD0;   // NE + 0x90
constexpr size_t NonResAt = 0x140;
constexpr size_t VersionAt = 0x200;   // shift 4: resource offset 0x20

struct NeProgram {
    uint8_t targetOs = 0x02;
    std::vector<std::string> imports = {"KERNEL", "USER", "GDI"};
    std::string moduleDescription = "Sample Program Editor";
    Bytes version;   // empty: no version resource
    uint16_t shift = 4;
};

Bytes StringTable(const std::string& key, const std::string& description, const std::string& version,
                  const std::string& company);
Bytes Translation(uint16_t lang, uint16_t codePage);
Bytes VersionResource(const std::vector<Bytes>& children);
Bytes UsEnglishVersion();   // "Sample Editor", "3.10.042", "Sample Company"
Bytes BuildNeProgram(const NeProgram& p);

#endif
