// PE headers, section table and the directories we report on. Every number comes from
// the file: each is checked in 64 bits against the bytes read and the file's size before
// it is followed, and a table that leaves the file ends that part of the walk.
#include "document/pedetails.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "document/littleendian.h"
#include "document/programdetails.h"
#include "document/versionres.h"
#include "base/translate.h"

namespace {

constexpr int64_t CoffSize = 24;       // signature and file header
constexpr int64_t OptionalMax = 240;   // the PE32+ optional header with 16 directories
constexpr int64_t SectionSize = 40;
constexpr uint32_t SectionsMax = 96;   // the loader's own limit
constexpr int ImportsMax = 4096;
constexpr int64_t NameMax = 256;
constexpr uint32_t ResourceEntriesMax = 4096;
constexpr uint32_t VersionResourceMax = 65536;
constexpr uint16_t VersionResourceType = 16;

enum Directory { ExportDir = 0, ImportDir = 1, ResourceDir = 2, SecurityDir = 4, ClrDir = 14, DirCount = 16 };

struct Section {
    uint32_t va, virtualSize, rawSize, rawOffset;
};

struct Image {
    ByteReader& file;
    int64_t fileSize;
    uint32_t headersSize = 0;
    std::vector<Section> sections;
    uint32_t dirRva[DirCount] = {};
    uint32_t dirSize[DirCount] = {};

    // Exactly n bytes at offset, all inside the file.
    bool Read(int64_t offset, void* dst, int64_t n) {
        if (offset < 0 || n < 0 || offset > fileSize || n > fileSize - offset) return false;
        return n == 0 || file.ReadAt(offset, dst, n) == n;
    }

    // The file offset of n bytes at rva, which must lie within one section's raw data
    // (or the headers) and inside the file; -1 otherwise.
    int64_t OffsetOf(uint64_t rva, uint64_t n) const {
        int64_t at = -1;
        if (rva + n <= headersSize) at = static_cast<int64_t>(rva);
        for (const Section& s : sections) {
            if (at >= 0) break;
            if (rva < s.va) continue;
            const uint64_t into = rva - s.va;
            if (into + n <= s.rawSize) at = static_cast<int64_t>(s.rawOffset + into);
        }
        if (at < 0 || static_cast<uint64_t>(at) + n > static_cast<uint64_t>(fileSize)) return -1;
        return at;
    }

    bool ReadRva(uint64_t rva, void* dst, uint32_t n) {
        const int64_t at = OffsetOf(rva, n);
        return at >= 0 && Read(at, dst, n);
    }

    // A NUL-terminated name of at most NameMax - 1 characters at rva; false when it has
    // no terminator before the end of its section, the file or the limit.
    bool ReadName(uint64_t rva, std::string& name) {
        uint8_t text[NameMax];
        int64_t n = NameMax;
        while (n > 0 && OffsetOf(rva, static_cast<uint64_t>(n)) < 0) n /= 2;
        if (n == 0 || !ReadRva(rva, text, static_cast<uint32_t>(n))) return false;
        const void* end = std::memchr(text, 0, static_cast<size_t>(n));
        if (!end) return false;
        name.assign(reinterpret_cast<const char*>(text), static_cast<const uint8_t*>(end) - text);
        return true;
    }
};

bool ReadSections(Image& img, int64_t at, uint32_t count) {
    count = std::min(count, SectionsMax);
    uint8_t s[SectionSize];
    for (uint32_t i = 0; i < count; ++i) {
        if (!img.Read(at + i * SectionSize, s, SectionSize)) return false;
        img.sections.push_back({Le32(s + 12), Le32(s + 8), Le32(s + 16), Le32(s + 20)});
    }
    return true;
}

void ReadImports(Image& img, PeFacts& pe) {
    if (img.dirRva[ImportDir] == 0) return;
    uint8_t d[20];
    for (int i = 0; i < ImportsMax; ++i) {
        if (!img.ReadRva(static_cast<uint64_t>(img.dirRva[ImportDir]) + 20u * i, d, 20)) break;
        if (std::all_of(d, d + 20, [](uint8_t b) { return b == 0; })) break;
        std::string name;
        if (!img.ReadName(Le32(d + 12), name)) break;
        AnsiLower(name);
        pe.Imports.push_back(std::move(name));
    }
    std::sort(pe.Imports.begin(), pe.Imports.end());
    pe.Imports.erase(std::unique(pe.Imports.begin(), pe.Imports.end()), pe.Imports.end());
}

void ReadExports(Image& img, PeFacts& pe) {
    if (img.dirRva[ExportDir] == 0) return;
    uint8_t d[40];
    if (!img.ReadRva(img.dirRva[ExportDir], d, 40)) return;
    const uint64_t count = Le32(d + 20);
    // The address table must be there for the count to mean anything.
    if (count != 0 && img.OffsetOf(Le32(d + 28), count * 4) < 0) return;
    pe.ExportCount = static_cast<int64_t>(count);
}

// The security directory holds a file offset, not an address.
bool HasCertificate(Image& img) {
    const int64_t at = img.dirRva[SecurityDir];
    const uint32_t size = img.dirSize[SecurityDir];
    uint8_t cert[8];
    if (at == 0 || size < sizeof cert || !img.Read(at, cert, sizeof cert)) return false;
    if (static_cast<int64_t>(size) > img.fileSize - at) return false;
    const uint32_t length = Le32(cert);
    return length > sizeof cert && length <= size;
}

// The value of the entry with id (or of the first entry, when first) in the resource
// directory at offset dir of the resource section.
bool ResourceEntry(Image& img, uint32_t dir, bool first, uint32_t id, uint32_t& value) {
    const uint64_t base = img.dirRva[ResourceDir];
    const uint32_t size = img.dirSize[ResourceDir];
    uint8_t head[16];
    if (dir >= size || !img.ReadRva(base + dir, head, 16)) return false;
    const uint32_t count = std::min<uint32_t>(Le16(head + 12) + Le16(head + 14), ResourceEntriesMax);
    uint8_t e[8];
    for (uint32_t i = 0; i < count; ++i) {
        if (!img.ReadRva(base + dir + 16 + 8u * i, e, 8)) return false;
        if (first || Le32(e) == id) {
            value = Le32(e + 4);
            return true;
        }
    }
    return false;
}

void ReadVersionResource(Image& img, ProgramDetails& details) {
    if (img.dirRva[ResourceDir] == 0) return;
    constexpr uint32_t Subdirectory = 0x80000000u;
    uint32_t type, name, language;
    if (!ResourceEntry(img, 0, false, VersionResourceType, type) || !(type & Subdirectory)) return;
    if (!ResourceEntry(img, type & ~Subdirectory, true, 0, name) || !(name & Subdirectory)) return;
    if (!ResourceEntry(img, name & ~Subdirectory, true, 0, language) || (language & Subdirectory)) return;
    uint8_t leaf[16];
    if (language >= img.dirSize[ResourceDir] ||
        !img.ReadRva(static_cast<uint64_t>(img.dirRva[ResourceDir]) + language, leaf, 16))
        return;
    const uint32_t size = std::min(Le32(leaf + 4), VersionResourceMax);
    std::vector<uint8_t> resource(size);
    if (!img.ReadRva(Le32(leaf), resource.data(), size)) return;
    ReadWideVersionStringsFrom(resource, details);
}

// The optional header: subsystem, headers' size and the data directories.
bool ReadOptionalHeader(Image& img, int64_t at, uint16_t size, PeFacts& pe) {
    uint8_t opt[OptionalMax] = {};
    const int64_t n = std::min<int64_t>(size, OptionalMax);
    if (n < 72 || !img.Read(at, opt, n)) return false;
    const uint16_t magic = Le16(opt);
    if (magic != PeMagic32 && magic != PeMagic64) return false;
    pe.Plus = magic == PeMagic64;
    pe.Subsystem = Le16(opt + 68);
    img.headersSize = Le32(opt + 60);
    const int64_t dirsAt = pe.Plus ? 112 : 96;
    const int64_t countAt = dirsAt - 4;
    if (n < dirsAt) return true;
    const int64_t count = std::min<int64_t>({Le32(opt + countAt), DirCount, (n - dirsAt) / 8});
    for (int64_t i = 0; i < count; ++i) {
        img.dirRva[i] = Le32(opt + dirsAt + 8 * i);
        img.dirSize[i] = Le32(opt + dirsAt + 8 * i + 4);
    }
    return true;
}

}   // namespace

void GatherPeDetails(ByteReader& file, int64_t fileSize, int64_t headerOffset, ProgramDetails& details) {
    PeFacts& pe = details.Pe;
    Image img{file, fileSize, 0, {}, {}, {}};
    uint8_t coff[CoffSize];
    if (!img.Read(headerOffset, coff, CoffSize) || std::memcmp(coff, "PE\0\0", 4) != 0) return;
    pe.Present = true;
    pe.Machine = Le16(coff + 4);
    pe.TimeStamp = Le32(coff + 8);
    pe.IsDll = (Le16(coff + 22) & 0x2000) != 0;
    const uint16_t optionalSize = Le16(coff + 20);
    if (!ReadOptionalHeader(img, headerOffset + CoffSize, optionalSize, pe)) return;
    if (!ReadSections(img, headerOffset + CoffSize + optionalSize, Le16(coff + 6)) && img.sections.empty()) return;

    pe.DotNet = img.dirRva[ClrDir] != 0 && img.dirSize[ClrDir] >= 8 && img.OffsetOf(img.dirRva[ClrDir], 8) >= 0;
    pe.Signed = HasCertificate(img);
    ReadImports(img, pe);
    ReadExports(img, pe);
    ReadVersionResource(img, details);
    details.ImportCount = static_cast<int32_t>(std::min<size_t>(pe.Imports.size(), INT32_MAX));
}

std::string PeMachineName(uint16_t machine) {
    switch (machine) {
    case PeMachineI386:
        return "x86";
    case PeMachineAmd64:
        return "x64";
    case PeMachineArm64:
        return "ARM64";
    case PeMachineArm:
    case 0x01C0:
        return "ARM";
    }
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", machine);
    return text;
}

std::string PeSubsystemName(uint16_t subsystem) {
    switch (subsystem) {
    case 1:
        return "driver";
    case 2:
        return "GUI";
    case 3:
        return "console";
    case 9:
        return "Windows CE";
    case 10:
    case 11:
    case 12:
    case 13:
        return "EFI";
    }
    return "subsystem " + std::to_string(subsystem);
}
