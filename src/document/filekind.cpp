// File identification: the ZIP end record in the last 2 KB, then the program headers at
// the start. At most three small reads, whatever the file's size.
#include "document/filekind.h"

#include <cstring>
#include "document/littleendian.h"
#include "document/programdetails.h"

namespace {

constexpr int64_t ZipWindow = 2048;
constexpr int64_t ZipEndRecordSize = 22;
constexpr int64_t HeaderSize = 64;

// Reads exactly n bytes or reports failure: a short read ends the identification.
bool ReadExactly(ByteReader& file, int64_t offset, uint8_t* dst, int64_t n) {
    return file.ReadAt(offset, dst, n) == n;
}

void IdentifyExecutable(ByteReader& file, FileKindInfo& info, ProgramDetails* details) {
    uint8_t mz[HeaderSize];
    if (!ReadExactly(file, 0, mz, HeaderSize)) return;
    if (std::memcmp(mz, "SZDD", 4) == 0) {
        info.Kind = CompressedFile;
        return;
    }
    if (mz[0] != 'M' || mz[1] != 'Z') return;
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
        if (targetOs & 0x02)
            info.Kind = (ne[0x0D] & 0x80) ? Win16Dll : Win16Program;
        else if (targetOs & 0x01)
            info.Kind = Os2Program1x;
        else
            info.Kind = DosProgram;
        if (info.WantDetails && details)
            GatherProgramDetails(file, info.Size, std::span<const uint8_t>(ne, HeaderSize),
                                 newHeader, *details);
    } else if (ne[0] == 'L' && ne[1] == 'E') {
        info.Kind = VxdDriver;
    } else if (ne[0] == 'L' && ne[1] == 'X') {
        info.Kind = Os2Program2x;
    } else if (ne[0] == 'P' && ne[1] == 'E') {
        // A PE library is reported as a program too: only the signature is compared.
        info.Kind = Win32Program;
    } else {
        info.Kind = DosProgram;
    }
}

}  // namespace

int64_t FindZipEndRecord(ByteReader& file, int64_t size) {
    if (size < ZipEndRecordSize) return 0;
    const int64_t n = size < ZipWindow ? size : ZipWindow;
    uint8_t tail[ZipWindow];
    const int64_t base = size - n;
    if (!ReadExactly(file, base, tail, n)) return 0;
    for (int64_t i = n - ZipEndRecordSize; i >= 0; --i) {
        const uint8_t* p = tail + i;
        if (p[0] != 'P' || p[1] != 'K' || p[2] != 5 || p[3] != 6) continue;
        // The nearest record wins; a spanned archive counts as none.
        if (Le16(p + 4) == 0 && Le16(p + 6) == 0) return base + i;
        return 0;
    }
    return 0;
}

void IdentifyFile(ByteReader& file, const FileStat* st, FileKindInfo& info,
                  ProgramDetails* details) {
    if (info.WantDetails && details) ClearProgramDetails(*details);
    info.Kind = NotIdentified;
    info.ZipEndOffset = 0;
    if (!st) return;
    info.Size = st->size;
    info.Time = st->time < 0 ? 0 : st->time;
    info.Attributes = st->attributes;
    info.ZipEndOffset = FindZipEndRecord(file, info.Size);
    IdentifyExecutable(file, info, details);
    if (info.ZipEndOffset != 0)
        info.Kind = info.Kind == DosProgram ? SelfExtractingZip : ZipArchive;
}
