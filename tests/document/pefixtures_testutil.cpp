/*
 * Builds byte images for tests: 32-bit version resources made of nested UTF-16 nodes, and a
 * minimal PE program with one section and an optional certificate appended after it.
 * WideVersionNode writes a node's key, value and children, aligning each to 4 bytes, and fills its
 * six-byte header last, once the total size is known. WideVersionResource nests those nodes into a
 * VS_VERSION_INFO root with a fixed-info block, a string table and a Translation entry.
 * BuildPeProgram starts from MakeMz and fills the PE, optional and section headers. It then writes
 * each requested directory into the section at a fixed place and records it in the data directory
 * table.
 */
#include "document/pefixtures_testutil.h"

#include <algorithm>

namespace {

// Alignment is counted from the start of the buffer, which for a node is the node's own start; a
// size of 10 gets two zeros and becomes 12.
void Pad4(Bytes& b) {
    while (b.size() % 4) b.push_back(0);
}

// Each UTF-16 unit goes low byte first, followed by a two-byte NUL, so u"AB" becomes 41 00 42 00
// 00 00.
void PutWide(Bytes& b, const std::u16string& text) {
    for (char16_t c : text) {
        b.push_back(static_cast<uint8_t>(c));
        b.push_back(static_cast<uint8_t>(c >> 8));
    }
    b.push_back(0);
    b.push_back(0);
}

// The value keeps its terminator, so u"Co" yields 6 bytes and a value length of 3 characters.
Bytes WideText(const std::u16string& text) {
    Bytes b;
    PutWide(b, text);
    return b;
}

}   // namespace

Bytes WideVersionNode(const std::u16string& key, const Bytes& value, bool text, const std::vector<Bytes>& children) {
    // The six zero bytes reserve the total length, value length and type fields, which are
    // overwritten at the end of this function.
    Bytes b(6, 0);
    PutWide(b, key);
    Pad4(b);
    Append(b, value);
    for (const Bytes& c : children) {
        // Each child starts on a 4-byte boundary, but no padding follows the last one, so the
        // total length ends at the last child's last byte.
        Pad4(b);
        Append(b, c);
    }
    Put16(b, 0, static_cast<uint16_t>(b.size()));
    // Text values are counted in UTF-16 characters (bytes / 2) and binary values in bytes. For
    // example, "Co" plus its NUL gives 6 bytes, stored as 3.
    Put16(b, 2, static_cast<uint16_t>(text ? value.size() / 2 : value.size()));
    Put16(b, 4, text ? 1 : 0);
    return b;
}

Bytes WideVersionResource(const std::u16string& lang, const std::u16string& description, const std::u16string& version,
                          const std::u16string& company, uint16_t translationLang, uint16_t translationCodePage) {
    // The 52-byte fixed info is zero except for its signature, so the fixed file version reads
    // 0.0.0.0.
    Bytes fixed(52, 0);
    Put32(fixed, 0, 0xFEEF04BD);
    Bytes translation;
    // The Translation value is four bytes: the language at offset 0 and the code page at offset 2.
    Put16(translation, 0, translationLang);
    Put16(translation, 2, translationCodePage);
    // The string table, keyed by lang, holds three text entries in the order company, description,
    // version.
    const Bytes table = WideVersionNode(lang, {}, false,
                                        {WideVersionNode(u"CompanyName", WideText(company), true, {}),
                                         WideVersionNode(u"FileDescription", WideText(description), true, {}),
                                         WideVersionNode(u"FileVersion", WideText(version), true, {})});
    return WideVersionNode(
        u"VS_VERSION_INFO", fixed, false,
        {WideVersionNode(u"StringFileInfo", {}, false, {table}),
         WideVersionNode(u"VarFileInfo", {}, false, {WideVersionNode(u"Translation", translation, false, {})})});
}

namespace {

// Places inside the section, as addresses.
constexpr uint32_t ImportsAt = PeSectionRva;
// Import descriptors take 20 bytes each, so the 0x100 bytes before the names hold twelve
// descriptors, the terminating zero one included.
constexpr uint32_t NamesAt = PeSectionRva + 0x100;
constexpr uint32_t ExportsAt = PeSectionRva + 0x300;
constexpr uint32_t ClrAt = PeSectionRva + 0x380;
constexpr uint32_t ResourcesAt = PeSectionRva + 0x400;
// The version data starts 0x80 past the resource tree, matching the 0x80 added to the resource
// directory's size.
constexpr uint32_t VersionAt = PeSectionRva + 0x480;

// Each data directory entry is 8 bytes, RVA then size, so index 2 (resources) lands at dirs + 16.
void PutDirectory(Bytes& b, size_t dirs, int index, uint32_t rva, uint32_t size) {
    Put32(b, dirs + 8 * index, rva);
    Put32(b, dirs + 8 * index + 4, size);
}

// Root (type 16) -> name 1 -> language 0x409 -> data entry.
void PutResources(Bytes& b, const Bytes& version) {
    // Converts the resource RVA to its file offset inside the section: 0x1400 - 0x1000 + 0x400 =
    // 0x800.
    const size_t at = PeSectionFileOffset + (ResourcesAt - PeSectionRva);
    // Each level is a 0x18-byte block: a 16-byte directory header followed by one ID entry. A
    // second word with the high bit set points to the next directory (0x18, then 0x30). The last
    // entry's 0x48 points to a data entry.
    const uint32_t entries[3][2] = {{16, 0x80000018}, {1, 0x80000030}, {0x409, 0x48}};
    for (int level = 0; level < 3; ++level) {
        const size_t dir = at + 0x18 * level;
        // Offset 14 holds the number of ID entries; the named-entry count at 12 is left 0.
        Put16(b, dir + 14, 1);
        Put32(b, dir + 16, entries[level][0]);
        Put32(b, dir + 20, entries[level][1]);
    }
    // The data entry gives the version's RVA and byte size; the bytes themselves are copied to
    // VersionAt's file position below.
    Put32(b, at + 0x48, VersionAt);
    Put32(b, at + 0x4C, static_cast<uint32_t>(version.size()));
    std::copy(version.begin(), version.end(), b.begin() + PeSectionFileOffset + (VersionAt - PeSectionRva));
}

}   // namespace

Bytes BuildPeProgram(const PeProgram& p) {
    Bytes b = MakeMz(0x40, 0x40, PeSectionFileOffset + PeSectionSize);
    const size_t pe = 0x40;
    // Magic 0x20B selects PE32+, whose optional header is 240 bytes against 224. Its data
    // directory count sits at 108 instead of 92.
    const bool plus = p.magic == 0x20B;
    const uint16_t optionalSize = plus ? 240 : 224;
    b[pe] = 'P';
    b[pe + 1] = 'E';
    // COFF header: machine at +4, section count at +6, time stamp at +8, optional header size at
    // +20, characteristics at +22.
    Put16(b, pe + 4, p.machine);
    Put16(b, pe + 6, p.sectionCount);
    Put32(b, pe + 8, p.timeStamp);
    Put16(b, pe + 20, optionalSize);
    Put16(b, pe + 22, p.characteristics);
    const size_t opt = pe + 24;
    Put16(b, opt, p.magic);
    Put32(b, opt + 60, 0x200);   // headers' size
    Put16(b, opt + 68, p.subsystem);
    // Declares 16 data directories, so every index written below (0 through 14) lies inside the
    // table.
    Put32(b, opt + (plus ? 108 : 92), 16);
    const size_t dirs = opt + (plus ? 112 : 96);

    // The section header follows the optional header. Only the raw pointer at +20 comes from
    // sectionFileOffset; the contents are always written at PeSectionFileOffset, so a test can
    // make the table disagree with the data.
    const size_t section = opt + optionalSize;
    std::copy_n(".data", 5, b.begin() + section);
    Put32(b, section + 8, PeSectionSize);
    Put32(b, section + 12, PeSectionRva);
    Put32(b, section + 16, PeSectionSize);
    Put32(b, section + 20, p.sectionFileOffset);

    // Maps an RVA inside the section to its file offset; 0x1100 becomes 0x500.
    const auto file = [](uint32_t rva) { return PeSectionFileOffset + (rva - PeSectionRva); };
    uint32_t name = NamesAt;
    for (size_t i = 0; i < p.imports.size(); ++i) {
        // Each descriptor's name RVA sits at +12. Names are packed back to back after NamesAt with
        // one byte skipped as terminator: "KERNEL32.dll" at 0x1100 puts the next name at 0x110D.
        Put32(b, file(ImportsAt) + 20 * i + 12, name);
        std::copy(p.imports[i].begin(), p.imports[i].end(), b.begin() + file(name));
        name += static_cast<uint32_t>(p.imports[i].size()) + 1;
    }
    // The size counts one extra all-zero descriptor as terminator, so two imports give 60.
    if (!p.imports.empty()) PutDirectory(b, dirs, 1, ImportsAt, 20 * static_cast<uint32_t>(p.imports.size() + 1));
    if (p.exportCount >= 0) {
        // A negative exportCount leaves the export directory out. Otherwise the count goes at +20
        // and an address table pointer just past the 40-byte directory at +28.
        Put32(b, file(ExportsAt) + 20, static_cast<uint32_t>(p.exportCount));
        Put32(b, file(ExportsAt) + 28, ExportsAt + 40);
        PutDirectory(b, dirs, 0, ExportsAt, 40);
    }
    if (p.clr) {
        // The CLR header's first field is its own size, 72, which is also the size recorded in
        // directory 14.
        Put32(b, file(ClrAt), 72);
        PutDirectory(b, dirs, 14, ClrAt, 72);
    }
    if (!p.version.empty()) {
        PutResources(b, p.version);
        PutDirectory(b, dirs, 2, ResourcesAt, 0x80 + static_cast<uint32_t>(p.version.size()));
    }
    if (p.certificate) {
        // The certificate lies after the image, at a file offset rather than an RVA, as the
        // security directory (index 4) expects.
        const uint32_t at = static_cast<uint32_t>(b.size());
        Put32(b, at, 16);           // length
        Put16(b, at + 4, 0x0200);   // revision
        Put16(b, at + 6, 2);        // PKCS #7 signed data
        // Fills the 8 bytes after the 8-byte certificate header with 0x30, making the 16 bytes the
        // length field declares.
        b.resize(at + 16, 0x30);
        PutDirectory(b, dirs, 4, at, 16);
    }
    return b;
}
