// An archive's directory and member headers are outside input: whatever they hold, the
// walk stays inside the bytes read, the listing counts only what it lists, and a member
// is only ever located under a name that is safe to write.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "document/filekind.h"
#include "zip/zipdirectory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryReader file(std::span<const uint8_t>(data, size));
    const int64_t endOffset = FindZipEndRecord(file, file.Size());
    ZipEndRecord end;
    ZipDirectory dir;
    if (!LoadZipDirectory(file, endOffset, end, dir)) return 0;
    if (dir.entries.size() > end.totalEntries) abort();
    const ZipListing listing = ListZipMembers(dir, IntlSettings{}, 0);
    if (listing.memberCount != static_cast<int>(listing.lines.size())) abort();
    if (listing.selection < 1) abort();
    for (int i = 0; i < listing.memberCount && i < 8; ++i) {
        std::string name;
        if (!ZipMemberName(dir, i, name)) continue;
        ZipMemberData member;
        if (LocateZipMember(file, name, member) == UnzipOk) {
            if (!SafeMemberName(name)) abort();
            if (member.dataOffset + member.entry.compressedSize > static_cast<uint64_t>(file.Size())) abort();
        }
    }
    return 0;
}
