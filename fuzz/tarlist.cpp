// A tar's headers are outside input: whatever they hold, the walk ends, every member it
// lists lies in order after the one before, a member listed whole lies inside the bytes,
// and a stretch of them read in place never reads outside the member.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "check.h"
#include "document/rangesource.h"
#include "memorysource.h"
#include "tar/tarlist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryReader file(std::span<const uint8_t>(data, size));
    (void)LooksLikeTar(file);
    const TarDirectory dir = ReadTarDirectory(file);
    int64_t after = 0;
    for (const TarEntry& e : dir.entries) {
        Check(e.headerOffset >= after && e.headerOffset % TarBlock == 0);
        Check(e.dataOffset == e.headerOffset + TarBlock && e.size >= 0);
        if (!e.cut && e.kind == TarEntryKind::File) Check(e.dataOffset + e.size <= file.Size());
        after = e.dataOffset;
        (void)TarListLine(e, IntlSettings{});
    }
    std::string why[2];
    Check((TarFaultMessage(dir, why) != 0) == (dir.fault != TarFault::None));
    // The first member viewable, read in place through a range of the bytes.
    for (const TarEntry& e : dir.entries) {
        if (!TarViewable(e)) continue;
        auto whole = std::make_unique<MemorySource>();
        whole->bytes.assign(reinterpret_cast<const char*>(data), size);
        RangeSource member(std::move(whole), MemberRange{e.name, e.dataOffset, e.size, e.time});
        if (!member.Open("member")) break;
        uint8_t buffer[4096];
        int64_t total = 0;
        for (int64_t n; (n = member.ReadAt(total, buffer, sizeof buffer)) > 0;) total += n;
        Check(total == e.size);
        break;
    }
    return 0;
}
