// File identification: the ZIP end record near the end, then the program headers at the
// start. At most three reads, whatever the file's size.
#include "document/filekind.h"

#include <cstring>
#include <vector>
#include "document/littleendian.h"
#include "document/pedetails.h"
#include "document/programdetails.h"

namespace {

constexpr int64_t ZipEndRecordSize = 22;
// The end record is followed by a comment of up to 65,535 bytes: it lies in the last
// 65,557 bytes of an archive.
constexpr int64_t ZipWindow = ZipEndRecordSize + 0xFFFF;
constexpr int64_t HeaderSize = 64;

// Reads exactly n bytes or reports failure: a short read ends the identification.
bool ReadExactly(ByteReader& file, int64_t offset, uint8_t* dst, int64_t n) { return file.ReadAt(offset, dst, n) == n; }

// A compiler's object file has no magic number: its COFF header names a machine we know,
// has no optional header and no executable or library bit, and its section table, first
// section's data and symbol table all lie inside the file.
bool IsCoffObject(const uint8_t* head, int64_t size) {
    constexpr int64_t CoffHeaderSize = 20, SectionHeaderSize = 40, SymbolSize = 18;
    const uint16_t machine = Le16(head);
    if (machine != PeMachineI386 && machine != PeMachineAmd64 && machine != PeMachineArm64) return false;
    const int64_t sections = Le16(head + 2);
    const int64_t symbolTable = Le32(head + 8);
    const int64_t symbols = Le32(head + 12);
    if (sections == 0 || Le16(head + 16) != 0 || (Le16(head + 18) & 0x2002) != 0) return false;
    const int64_t headersEnd = CoffHeaderSize + sections * SectionHeaderSize;
    if (headersEnd > size) return false;
    if (symbols != 0 && (symbolTable < headersEnd || symbols > (size - symbolTable) / SymbolSize)) return false;
    if (symbols == 0 && symbolTable != 0) return false;
    const int64_t rawSize = Le32(head + CoffHeaderSize + 16);
    const int64_t rawAt = Le32(head + CoffHeaderSize + 20);
    return rawAt == 0 || (rawAt >= headersEnd && rawSize <= size - rawAt);
}

void IdentifyExecutable(ByteReader& file, FileKindInfo& info, ProgramDetails* details) {
    uint8_t mz[HeaderSize];
    if (!ReadExactly(file, 0, mz, HeaderSize)) return;
    if (std::memcmp(mz, "SZDD", 4) == 0) {
        info.Kind = CompressedFile;
        return;
    }
    if (mz[0] != 'M' || mz[1] != 'Z') {
        if (IsCoffObject(mz, info.Size)) info.Kind = CoffObject;
        return;
    }
    if (Le16(mz + 0x18) < 0x40) {
        info.Kind = DosProgram;
        return;
    }
    // Only the low word of the new-header offset counts.
    const int64_t newHeader = Le16(mz + 0x3C);
    if (newHeader == 0) {
        info.Kind = DosProgram;
        return;
    }
    if (newHeader > info.Size - HeaderSize) return;

    uint8_t ne[HeaderSize];
    if (!ReadExactly(file, newHeader, ne, HeaderSize)) return;
    if (ne[0] == 'N' && ne[1] == 'E') {
        const uint8_t targetOs = ne[0x36];
        if (targetOs & 0x02) info.Kind = (ne[0x0D] & 0x80) ? Win16Dll : Win16Program;
        else if (targetOs & 0x01) info.Kind = Os2Program1x;
        else info.Kind = DosProgram;
        if (info.WantDetails && details)
            GatherProgramDetails(file, info.Size, std::span<const uint8_t>(ne, HeaderSize), newHeader, *details);
    } else if (ne[0] == 'L' && ne[1] == 'E') {
        info.Kind = VxdDriver;
    } else if (ne[0] == 'L' && ne[1] == 'X') {
        info.Kind = Os2Program2x;
    } else if (ne[0] == 'P' && ne[1] == 'E') {
        // A PE library is reported as a program too: the dialog tells them apart.
        info.Kind = Le16(ne + 24) == PeMagic64 ? Win64Program : Win32Program;
        if (info.WantDetails && details) GatherPeDetails(file, info.Size, newHeader, *details);
    } else {
        info.Kind = DosProgram;
    }
}

}   // namespace

int64_t FindZipEndRecord(ByteReader& file, int64_t size) {
    if (size < ZipEndRecordSize) return 0;
    const int64_t n = size < ZipWindow ? size : ZipWindow;
    std::vector<uint8_t> tail(static_cast<size_t>(n));
    const int64_t base = size - n;
    if (!ReadExactly(file, base, tail.data(), n)) return 0;
    // The nearest record whose comment fits in the file wins: a signature inside some
    // other record's comment, or in stray bytes, is passed over. Bytes after a comment that
    // fits are allowed, as other readers allow them. When no comment fits (a cut-off
    // comment), the nearest record is taken all the same.
    int64_t found = -1;
    for (int64_t i = n - ZipEndRecordSize; i >= 0; --i) {
        const uint8_t* p = tail.data() + i;
        if (p[0] != 'P' || p[1] != 'K' || p[2] != 5 || p[3] != 6) continue;
        if (found < 0) found = i;
        if (Le16(p + 20) <= n - i - ZipEndRecordSize) {
            found = i;
            break;
        }
    }
    if (found < 0) return 0;
    // A spanned archive counts as none.
    const uint8_t* p = tail.data() + found;
    return Le16(p + 4) == 0 && Le16(p + 6) == 0 ? base + found : 0;
}

void IdentifyFile(ByteReader& file, const FileStat* st, FileKindInfo& info, ProgramDetails* details) {
    if (info.WantDetails && details) ClearProgramDetails(*details);
    info.Kind = NotIdentified;
    info.Archive = ArchiveFormat::None;
    info.ArchiveOffset = 0;
    if (!st) return;
    info.Size = st->size;
    info.Time = st->time < 0 ? 0 : st->time;
    info.Attributes = st->attributes;
    info.ArchiveOffset = FindZipEndRecord(file, info.Size);
    if (info.ArchiveOffset != 0) info.Archive = ArchiveFormat::Zip;
    IdentifyExecutable(file, info, details);
    // An archive behind a DOS or Windows program is one that unpacks itself.
    if (info.ArchiveOffset != 0) {
        const bool stub = info.Kind == DosProgram || info.Kind == Win32Program || info.Kind == Win64Program;
        info.Kind = stub ? SelfExtractingZip : ZipArchive;
    }
}
