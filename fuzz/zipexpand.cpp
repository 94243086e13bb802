// The expansion LCXZIP.EXE runs, over any archive bytes: whatever a member claims, no more
// than its declared size is ever written, and a member reported whole has exactly that
// size and the CRC its header gives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "document/filekind.h"
#include "zip/zipdirectory.h"
#include "zip/zipexpand.h"
#include "zip/zipnames.h"

namespace {

struct CountingSink final : ZipSink {
    uint64_t written = 0;
    uint32_t crc = 0;
    bool Write(const uint8_t* data, size_t n) override {
        written += n;
        crc = ZipCrc32(crc, {data, n});
        return true;
    }
};

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryReader file(std::span<const uint8_t>(data, size));
    const int64_t endOffset = FindZipEndRecord(file, file.Size());
    ZipEndRecord end;
    ZipDirectory dir;
    if (!LoadZipDirectory(file, endOffset, end, dir)) return 0;
    int tried = 0;
    for (const ZipEntry& e : dir.entries) {
        if (e.isDirectory || e.nameHasNul || e.nameTooLong || ++tried > 4) continue;
        ZipMemberData member;
        if (LocateZipMember(file, e.name, member) != UnzipOk) continue;
        CountingSink sink;
        const int result = ExpandZipMember(file, member, sink);
        if (sink.written > member.entry.uncompressedSize) abort();
        if (result == UnzipOk && (sink.written != member.entry.uncompressedSize || sink.crc != member.entry.crc))
            abort();
    }
    return 0;
}
