/*
 * Builds byte images of DOS, NE, ZIP and version-resource structures for the file-identification
 * tests. Put16 and Put32 write least significant byte first and grow the buffer when needed. The
 * builders stack on one another: MakeMz sits under MakeNewExe, which BuildNeProgram fills with
 * tables at fixed offsets. VersionNode nests to form a version resource out of string tables and a
 * translation node.
 */
#include "document/kindfixtures_testutil.h"

#include <cstring>

void Put16(Bytes& b, size_t at, uint16_t v) {
    // resize fills with zeros, so a write past the end also zero-pads any gap before it.
    if (b.size() < at + 2) b.resize(at + 2);
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(Bytes& b, size_t at, uint32_t v) {
    // The low word goes first, so 0xFEEF04BD is stored as BD 04 EF FE.
    Put16(b, at, static_cast<uint16_t>(v));
    Put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

void AppendText(Bytes& b, const std::string& text) { b.insert(b.end(), text.begin(), text.end()); }

Bytes MakeMz(uint16_t relocOffset, uint16_t newHeader, size_t total) {
    // At least 64 bytes are kept so that the words at 0x18 and 0x3C always fit.
    Bytes b(total < 64 ? 64 : total, 0);
    b[0] = 'M';
    b[1] = 'Z';
    Put16(b, 0x18, relocOffset);
    Put16(b, 0x3C, newHeader);
    return b;
}

Bytes MakeNewExe(const char sig[2], uint8_t targetOs, uint16_t flags, size_t total) {
    Bytes b = MakeMz(0x40, 0x40, total);
    b[0x40] = static_cast<uint8_t>(sig[0]);
    b[0x41] = static_cast<uint8_t>(sig[1]);
    // The flags word sits at header offset 0x0C and the target-OS byte at 0x36, both inside the 64
    // bytes from 0x40 that the default total of 256 covers.
    Put16(b, 0x40 + 0x0C, flags);
    b[0x40 + 0x36] = targetOs;
    return b;
}

Bytes MakeZipEnd(uint16_t thisDisk, uint16_t cdDisk, const std::string& comment) {
    // The 22-byte fixed record begins with P K 5 6; the disk numbers go at 4 and 6 and the comment
    // length at 20, and every other field is left at zero.
    Bytes b(22, 0);
    b[0] = 'P';
    b[1] = 'K';
    b[2] = 5;
    b[3] = 6;
    Put16(b, 4, thisDisk);
    Put16(b, 6, cdDisk);
    Put16(b, 20, static_cast<uint16_t>(comment.size()));
    AppendText(b, comment);
    return b;
}

namespace {
void Pad4(Bytes& b) {
    while (b.size() % 4) b.push_back(0);
}
}   // namespace

Bytes VersionNode(const std::string& key, const Bytes& value, const std::vector<Bytes>& children) {
    // Nodes start 4-aligned inside their parent, so aligning within the node gives the
    // same padding as aligning from the start of the resource.
    Bytes b(4, 0);
    // The first 4 bytes are kept for the length and value-length words, which are written once the
    // node's final size is known.
    AppendText(b, key);
    b.push_back(0);
    Pad4(b);
    Append(b, value);
    for (const Bytes& c : children) {
        Pad4(b);
        Append(b, c);
    }
    // The length counts the whole node, children included, truncated to 16 bits.
    Put16(b, 0, static_cast<uint16_t>(b.size()));
    Put16(b, 2, static_cast<uint16_t>(value.size()));
    return b;
}

Bytes VersionString(const std::string& key, const std::string& text) {
    Bytes value(text.begin(), text.end());
    // The stored value includes its terminating NUL, so "abc" has a value length of 4.
    value.push_back(0);
    return VersionNode(key, value, {});
}

Bytes StringTable(const std::string& key, const std::string& description, const std::string& version,
                  const std::string& company) {
    return VersionNode(key, {},
                       {VersionString("FileDescription", description), VersionString("FileVersion", version),
                        VersionString("CompanyName", company)});
}

Bytes Translation(uint16_t lang, uint16_t codePage) {
    Bytes v;
    Put16(v, 0, lang);
    Put16(v, 2, codePage);
    return VersionNode("VarFileInfo", {}, {VersionNode("Translation", v, {})});
}

Bytes VersionResource(const std::vector<Bytes>& children) {
    Bytes fixed(52, 0);   // the fixed file info, not read
    Put32(fixed, 0, 0xFEEF04BD);
    return VersionNode("VS_VERSION_INFO", fixed, children);
}

Bytes UsEnglishVersion() {
    return VersionResource(
        {VersionNode("StringFileInfo", {}, {StringTable("040904E4", "Sample Editor", "3.10.042", "Sample Company")}),
         Translation(0x0409, 0x04E4)});
}

Bytes BuildNeProgram(const NeProgram& p) {
    // A total of VersionAt (0x200) leaves room for every table below, and the later Append then
    // places the version resource exactly at VersionAt.
    Bytes b = MakeNewExe("NE", p.targetOs, 0, VersionAt);
    // The module-reference count goes at NE+0x1E, while the words at 0x24 to 0x2A hold table
    // offsets measured from the NE header, not from the file start.
    Put16(b, NeAt + 0x1E, static_cast<uint16_t>(p.imports.size()));
    Put16(b, NeAt + 0x24, ResTableAt - NeAt);
    Put16(b, NeAt + 0x26, ModRefAt - NeAt);   // resident names, not read
    Put16(b, NeAt + 0x28, ModRefAt - NeAt);
    Put16(b, NeAt + 0x2A, ImpNamesAt - NeAt);

    // Resource table: an icon entry first, then the version entry.
    Put16(b, ResTableAt, p.shift);
    // Each type entry is 8 bytes (type id, count, 4 zero bytes) followed by 12 bytes for each
    // resource, whose first two words are its offset and length in units of 1 << shift.
    Put16(b, ResTableAt + 2, 0x8003);
    Put16(b, ResTableAt + 4, 1);
    Put16(b, ResTableAt + 10, 0x0001);   // icon: offset 16, never read
    Put16(b, ResTableAt + 12, 0x0001);
    size_t at = ResTableAt + 2 + 8 + 12;
    if (!p.version.empty()) {
        Put16(b, at, 0x8010);
        Put16(b, at + 2, 1);
        Put16(b, at + 8, static_cast<uint16_t>(VersionAt >> p.shift));
        // With shift 4 the version sits at unit 0x20 and its length rounds up to whole units; for
        // example 300 bytes gives 315 >> 4 = 19.
        Put16(b, at + 10, static_cast<uint16_t>((p.version.size() + 15) >> p.shift));
        at += 8 + 12;
    }
    // A zero type id ends the list of types.
    Put16(b, at, 0);

    // Module references and imported names: offset 0 of the names table is its empty
    // first entry, as linkers write it.
    size_t name = 1;
    for (size_t i = 0; i < p.imports.size(); ++i) {
        // Each module reference holds the offset of a length-prefixed name; the defaults put
        // KERNEL at 1, USER at 8 and GDI at 13.
        Put16(b, ModRefAt + 2 * i, static_cast<uint16_t>(name));
        b[ImpNamesAt + name] = static_cast<uint8_t>(p.imports[i].size());
        for (size_t k = 0; k < p.imports[i].size(); ++k)
            b[ImpNamesAt + name + 1 + k] = static_cast<uint8_t>(p.imports[i][k]);
        name += 1 + p.imports[i].size();
    }

    // Non-resident names: the description, then a module entry point name.
    const std::string& d = p.moduleDescription;
    b[NonResAt] = static_cast<uint8_t>(d.size());
    std::copy(d.begin(), d.end(), b.begin() + NonResAt + 1);
    // The non-resident table size word is the description length plus 11, so the 21-character
    // default gives 32.
    Put16(b, NeAt + 0x20, static_cast<uint16_t>(d.size() + 3 + 8));
    // Unlike the header-relative offsets, the non-resident table is addressed by an absolute
    // 32-bit file offset.
    Put32(b, NeAt + 0x2C, NonResAt);

    Append(b, p.version);
    // The file ends at the version size rounded up to 16, plus 16 more bytes; 300 bytes of version
    // gives 0x200 + 304 + 16.
    b.resize(VersionAt + ((p.version.size() + 15) & ~size_t{15}) + 16, 0);
    return b;
}
