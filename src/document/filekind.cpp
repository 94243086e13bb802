// File identification: the ZIP end record near the end, then the program headers at the
// start, then a tar's first header. A few reads, whatever the file's size.
#include "document/filekind.h"

#include <cstring>
#include <vector>
#include "document/littleendian.h"
#include "document/pedetails.h"
#include "document/programdetails.h"
#include "document/tarheader.h"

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

namespace {

bool HasSignature(const uint8_t* p, uint8_t third, uint8_t fourth) {
    return p[0] == 'P' && p[1] == 'K' && p[2] == third && p[3] == fourth;
}

// The four bytes at offset, from the tail already read when they lie in it.
bool SignatureAt(ByteReader& file, const std::vector<uint8_t>& tail, int64_t base, int64_t offset, uint8_t third,
                 uint8_t fourth) {
    uint8_t b[4];
    if (offset < 0 || offset > file.Size() - 4) return false;
    if (offset >= base && offset - base <= static_cast<int64_t>(tail.size()) - 4)
        return HasSignature(tail.data() + (offset - base), third, fourth);
    return ReadExactly(file, offset, b, 4) && HasSignature(b, third, fourth);
}

// Whether the record at recordAt leads to a directory: its first header is where the
// record says, or where the directory would end at the record (a program joined in
// front of the archive); an empty archive's directory is the record's own place; a
// ZIP64 record has its locator just before it.
bool LeadsToDirectory(ByteReader& file, const std::vector<uint8_t>& tail, int64_t base, int64_t recordAt) {
    const uint8_t* p = tail.data() + (recordAt - base);
    const uint64_t entries = Le16(p + 10);
    const int64_t directorySize = Le32(p + 12);
    const int64_t directoryOffset = Le32(p + 16);
    if (SignatureAt(file, tail, base, recordAt - 20, 6, 7)) return true;
    if (entries == 0 && directorySize == 0) return directoryOffset == recordAt;
    return SignatureAt(file, tail, base, directoryOffset, 1, 2) ||
           (directorySize <= recordAt && SignatureAt(file, tail, base, recordAt - directorySize, 1, 2));
}

}   // namespace

int64_t FindZipEndRecord(ByteReader& file, int64_t size) {
    if (size < ZipEndRecordSize) return -1;
    const int64_t n = size < ZipWindow ? size : ZipWindow;
    std::vector<uint8_t> tail(static_cast<size_t>(n));
    const int64_t base = size - n;
    if (!ReadExactly(file, base, tail.data(), n)) return -1;
    // A comment may hold anything, records of its own too. The nearest record whose
    // comment ends with the file and which leads to a directory wins; failing one, the
    // nearest whose comment fits (bytes after an archive are allowed, as other readers
    // allow them); failing that, the nearest (its comment cut off).
    int64_t nearest = -1, fits = -1, whole = -1;
    for (int64_t i = n - ZipEndRecordSize; i >= 0; --i) {
        const uint8_t* p = tail.data() + i;
        if (!HasSignature(p, 5, 6)) continue;
        if (nearest < 0) nearest = i;
        const int64_t room = n - i - ZipEndRecordSize;
        const int64_t comment = Le16(p + 20);
        if (comment == room && LeadsToDirectory(file, tail, base, base + i)) {
            whole = i;
            break;
        }
        if (comment <= room && fits < 0) fits = i;
    }
    const int64_t found = whole >= 0 ? whole : fits >= 0 ? fits : nearest;
    if (found < 0) return -1;
    // A spanned archive counts as none.
    const uint8_t* p = tail.data() + found;
    return Le16(p + 4) == 0 && Le16(p + 6) == 0 ? base + found : -1;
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
    // An empty archive is its end record alone, at offset 0.
    const int64_t endRecord = FindZipEndRecord(file, info.Size);
    if (endRecord >= 0) {
        info.Archive = ArchiveFormat::Zip;
        info.ArchiveOffset = endRecord;
    }
    IdentifyExecutable(file, info, details);
    // An archive behind a DOS or Windows program is one that unpacks itself.
    if (info.Archive == ArchiveFormat::Zip) {
        const bool stub = info.Kind == DosProgram || info.Kind == Win32Program || info.Kind == Win64Program;
        info.Kind = stub ? SelfExtractingZip : ZipArchive;
        return;
    }
    // A tar is known by its first header; what a compressed file holds is read here, so
    // a .tar.gz is a tar too.
    if (info.Kind == NotIdentified && LooksLikeTar(file)) {
        info.Archive = ArchiveFormat::Tar;
        info.Kind = TarArchive;
    }
}
