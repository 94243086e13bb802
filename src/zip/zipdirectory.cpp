#include "zip/zipdirectory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <vector>

#include "document/filekind.h"
#include "document/format.h"
#include "document/littleendian.h"
#include "zip/zipnames.h"
#include "base/pathtext.h"
#include "base/translate.h"

bool (*ZipAllocationFails)() = nullptr;

namespace {

constexpr uint64_t Max32 = 0xFFFFFFFF;
constexpr int64_t LocatorSize = 20;
constexpr int64_t Zip64EndSize = 56;

bool ReadExact(ByteReader& file, int64_t offset, void* dst, int64_t n) {
    if (offset < 0 || n < 0 || offset > file.Size() || n > file.Size() - offset) return false;
    return n == 0 || file.ReadAt(offset, dst, n) == n;
}

bool HasSignature(const uint8_t* p, uint8_t third, uint8_t fourth) {
    return p[0] == 'P' && p[1] == 'K' && p[2] == third && p[3] == fourth;
}

uint64_t Le64(const uint8_t* p) { return Le32(p) | (static_cast<uint64_t>(Le32(p + 4)) << 32); }

// The ZIP64 end record named by the locator before the end record; where it really lies
// (the locator's offset may count from the archive's own start). -1 when there is none.
int64_t ReadZip64End(ByteReader& file, int64_t endOffset, ZipEndRecord& dest) {
    uint8_t loc[LocatorSize], rec[Zip64EndSize];
    if (endOffset < LocatorSize || !ReadExact(file, endOffset - LocatorSize, loc, LocatorSize) ||
        !HasSignature(loc, 6, 7))
        return -1;
    const uint64_t stated = Le64(loc + 8);
    const int64_t right = endOffset - LocatorSize - Zip64EndSize;   // with no extensible data
    for (uint64_t at : {stated, static_cast<uint64_t>(right)}) {
        if (at > static_cast<uint64_t>(INT64_MAX) || !ReadExact(file, static_cast<int64_t>(at), rec, Zip64EndSize) ||
            !HasSignature(rec, 6, 6))
            continue;
        dest.zip64 = true;
        dest.entriesHere = Le64(rec + 24);
        dest.totalEntries = Le64(rec + 32);
        dest.directorySize = Le64(rec + 40);
        dest.directoryOffset = Le64(rec + 48);
        return static_cast<int64_t>(at);
    }
    return -1;
}

}   // namespace

bool ReadZipEndRecord(ByteReader& file, int64_t endOffset, ZipEndRecord& dest) {
    uint8_t b[ZipEndSize];
    if (!ReadExact(file, endOffset, b, ZipEndSize)) return false;
    dest.thisDisk = Le16(b + 4);
    dest.directoryDisk = Le16(b + 6);
    dest.entriesHere = Le16(b + 8);
    dest.totalEntries = Le16(b + 10);
    dest.directorySize = Le32(b + 12);
    dest.directoryOffset = Le32(b + 16);
    dest.commentLength = Le16(b + 20);
    int64_t recordAt = endOffset;
    const int64_t zip64At = ReadZip64End(file, endOffset, dest);
    if (zip64At >= 0) recordAt = zip64At;

    // The directory ends where the record begins. When it says it starts elsewhere and no
    // header is there, the difference is a prefix the archive does not know of.
    dest.prefix = 0;
    if (dest.directorySize > static_cast<uint64_t>(recordAt) || dest.directoryOffset > static_cast<uint64_t>(recordAt))
        return true;
    const int64_t actual = recordAt - static_cast<int64_t>(dest.directorySize);
    const int64_t stated = static_cast<int64_t>(dest.directoryOffset);
    uint8_t sig[4];
    if (actual > stated && !(ReadExact(file, stated, sig, 4) && HasSignature(sig, 1, 2))) dest.prefix = actual - stated;
    return true;
}

namespace {

// A window over the directory's bytes: headers are taken from it, and it moves on by
// reading the next piece, so memory stays at its size whatever the directory claims.
struct DirectoryWindow {
    ByteReader& file;
    int64_t limit;   // end of the directory in the file
    std::unique_ptr<uint8_t[]> data;
    int64_t start = 0;
    int64_t have = 0;

    // The n bytes at at, or null when they do not lie before limit.
    const uint8_t* Get(int64_t at, int64_t n) {
        if (at < 0 || n > ZipDirectoryWindow || at > limit || n > limit - at) return nullptr;
        if (at >= start && at + n <= start + have) return data.get() + (at - start);
        const int64_t want = std::min(ZipDirectoryWindow, limit - at);
        const int64_t got = file.ReadAt(at, data.get(), want);
        if (got < n) return nullptr;
        start = at;
        have = got;
        return data.get();
    }
};

// The ZIP64 extra field's values stand in for the fields that hold all ones, in order.
bool ApplyZip64Extra(std::span<const uint8_t> extra, ZipEntry& e) {
    std::span<const uint8_t> block;
    const bool wanted = e.uncompressedSize == Max32 || e.compressedSize == Max32 || e.localHeaderOffset == Max32;
    if (!wanted) return true;
    if (!FindExtraBlock(extra, 0x0001, block)) return false;
    size_t p = 0;
    for (uint64_t* field : {&e.uncompressedSize, &e.compressedSize, &e.localHeaderOffset}) {
        if (*field != Max32) continue;
        if (block.size() - p < 8) return false;
        *field = Le64(block.data() + p);
        p += 8;
    }
    return true;
}

ZipEntry EntryFrom(const uint8_t* h, uint64_t nameLength, uint64_t extraLength, ZipOemNames oem) {
    ZipEntry e;
    const std::span<const uint8_t> stored(h + ZipHeaderSize, static_cast<size_t>(nameLength));
    const size_t upToNul = strnlen(reinterpret_cast<const char*>(stored.data()), stored.size());
    e.nameHasNul = upToNul < stored.size();
    e.nameTooLong = stored.size() > ZipNameLimit;
    e.flags = Le16(h + 8);
    const std::span<const uint8_t> extra(h + ZipHeaderSize + nameLength, static_cast<size_t>(extraLength));
    e.name = DecodeZipName(stored.first(std::min<size_t>(upToNul, ZipNameLimit)), e.flags, extra, oem);
    e.versionNeeded = h[6];
    e.method = Le16(h + 10);
    e.dosTime = Le16(h + 12);
    e.dosDate = Le16(h + 14);
    e.crc = Le32(h + 16);
    e.compressedSize = Le32(h + 20);
    e.uncompressedSize = Le32(h + 24);
    e.externalAttributes = Le32(h + 38);
    e.localHeaderOffset = Le32(h + 42);
    // The whole name decides, even one cut to the limit: decoded, so that a second byte of
    // a double-byte character that happens to be a backslash is no separator.
    const std::string whole = e.nameTooLong ? DecodeZipName(stored.first(upToNul), e.flags, extra, oem) : e.name;
    const bool folderName = !whole.empty() && (whole.back() == '/' || whole.back() == '\\');
    e.isDirectory = (h[38] & 0x10) != 0 || folderName;
    return e;
}

bool Walk(DirectoryWindow& window, int64_t from, uint64_t totalEntries, ZipDirectory& dir, ZipOemNames oem) {
    int64_t p = from;
    for (uint64_t i = 0; i < totalEntries; ++i) {
        const uint8_t* h = window.Get(p, ZipHeaderSize);
        if (!h || !HasSignature(h, 1, 2)) {
            dir.broken = true;
            break;
        }
        const uint64_t nameLength = Le16(h + 28);
        const uint64_t extraLength = Le16(h + 30);
        const int64_t whole = static_cast<int64_t>(ZipHeaderSize + nameLength + extraLength + Le16(h + 32));
        // The name, extra field and comment belong to the header: all must have been read.
        h = window.Get(p, whole);
        if (!h) {
            dir.broken = true;
            break;
        }
        if (dir.entries.size() >= ZipEntriesMax) return false;
        ZipEntry e = EntryFrom(h, nameLength, extraLength, oem);
        if (!ApplyZip64Extra({h + ZipHeaderSize + nameLength, static_cast<size_t>(extraLength)}, e)) {
            dir.broken = true;
            break;
        }
        dir.entries.push_back(std::move(e));
        p += whole;
    }
    return true;
}

}   // namespace

bool WalkZipDirectory(ByteReader& file, const ZipEndRecord& end, ZipDirectory& dir, ZipOemNames oem) {
    dir = ZipDirectory{};
    dir.prefix = end.prefix;
    if (ZipAllocationFails && ZipAllocationFails()) return false;
    const uint64_t size = file.Size();
    const uint64_t start = end.directoryOffset + static_cast<uint64_t>(end.prefix);
    // Past the end of the file: nothing is read, and the walk finds no header.
    if (end.directoryOffset > size || start > size || end.directorySize > size - start) {
        dir.broken = end.totalEntries != 0;
        return true;
    }
    DirectoryWindow window{file, static_cast<int64_t>(start + end.directorySize),
                           std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[ZipDirectoryWindow])};
    if (!window.data) return false;
    return Walk(window, static_cast<int64_t>(start), end.totalEntries, dir, oem);
}

ZipDirectory ParseZipDirectory(std::span<const uint8_t> bytes, uint64_t totalEntries, ZipOemNames oem) {
    MemoryReader reader(bytes);
    ZipEndRecord end;
    end.totalEntries = totalEntries;
    end.directorySize = bytes.size();
    ZipDirectory dir;
    WalkZipDirectory(reader, end, dir, oem);
    return dir;
}

bool LoadZipDirectory(ByteReader& file, int64_t endOffset, ZipEndRecord& end, ZipDirectory& dir, ZipOemNames oem) {
    end = ZipEndRecord{};
    dir = ZipDirectory{};
    if (!ReadZipEndRecord(file, endOffset, end)) {
        dir.broken = true;
        return true;
    }
    return WalkZipDirectory(file, end, dir, oem);
}

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The first folder, when every name lies in it, as a count of bytes to drop (an archive's
// top folder tells its members nothing). Never "", "." or "..": an absolute name, or one
// that climbs, shows as stored.
size_t SharedTopFolder(const std::vector<std::string>& names) {
    if (names.empty()) return 0;
    const std::string& first = names.front();
    size_t end = 0;
    while (end < first.size() && !IsSeparator(first[end])) ++end;
    const std::string_view top = std::string_view(first).substr(0, end);
    if (end >= first.size() || top.empty() || top == "." || top == "..") return 0;
    for (const std::string& n : names)
        if (n.size() <= end + 1 || !IsSeparator(n[end]) || std::string_view(n).substr(0, end) != top) return 0;
    return end + 1;
}

// The name cut to 28 characters with "..." after its first folder. Names are UTF-8: the
// width counts characters and a cut never splits one. One byte per character stands in
// for the name, and its cut is carried back to the bytes.
std::string ShortenedName(std::string_view shown) {
    std::string proxy;
    std::vector<size_t> starts;
    for (size_t i = 0; i < shown.size(); ++i) {
        if ((static_cast<unsigned char>(shown[i]) & 0xC0) == 0x80) continue;
        starts.push_back(i);
        proxy += IsSeparator(shown[i]) ? '/' : 'x';
    }
    const std::string cut = ShortenPath(proxy, 28, true);
    if (cut == proxy) return std::string(shown);
    const size_t sep = proxy.find('/');
    const size_t head = sep == std::string::npos ? 0 : sep + 1;
    const size_t tail = cut.size() - head - 3;
    const size_t headBytes = head < starts.size() ? starts[head] : shown.size();
    return std::string(shown.substr(0, headBytes)) + "..." + std::string(shown.substr(starts[starts.size() - tail]));
}

}   // namespace

std::vector<std::string> ZipDisplayNames(const std::vector<std::string>& names) {
    const size_t drop = SharedTopFolder(names);
    std::vector<std::string> shown;
    std::map<std::string, int> uses;
    for (const std::string& n : names) {
        shown.push_back(ShortenedName(std::string_view(n).substr(drop)));
        ++uses[shown.back()];
    }
    // Two names that differ only where the cut left them out are shown whole.
    for (size_t i = 0; i < names.size(); ++i)
        if (uses[shown[i]] > 1) shown[i] = names[i].substr(drop);
    return shown;
}

std::string ZipListLine(const ZipEntry& entry, std::string_view shownName, const IntlSettings& intl) {
    const int hour = entry.dosTime >> 11;
    const int minute = (entry.dosTime >> 5) & 0x3F;
    const int year = 1980 + (entry.dosDate >> 9);
    const int month = (entry.dosDate >> 5) & 0x0F;
    const int day = entry.dosDate & 0x1F;
    return FormatDateParts(year, month, day, intl) + "  " + FormatTimeParts(hour, minute, intl) + "  " +
           std::string(shownName);
}

ZipListing ListZipMembers(const ZipDirectory& dir, const IntlSettings& intl, int32_t selection) {
    ZipListing out;
    out.selection = selection;
    out.broken = dir.broken;
    std::vector<const ZipEntry*> listed;
    std::vector<std::string> names;
    for (const ZipEntry& e : dir.entries) {
        if (e.isDirectory) continue;
        ++out.memberCount;
        out.compressedTotal += e.compressedSize;
        out.uncompressedTotal += e.uncompressedSize;
        if (e.versionNeeded > out.highestVersion) out.highestVersion = e.versionNeeded;
        listed.push_back(&e);
        names.push_back(LowerUtf8(e.name));
    }
    const std::vector<std::string> shown = ZipDisplayNames(names);
    for (size_t i = 0; i < listed.size(); ++i) {
        out.lines.push_back(ZipListLine(*listed[i], shown[i], intl));
        if (out.selection == 0 &&
            (shown[i].find("readme") != std::string::npos || shown[i].find("read.me") != std::string::npos))
            out.selection = static_cast<int32_t>(out.lines.size());
    }
    if (out.selection == 0) out.selection = 1;
    return out;
}

const ZipEntry* ZipListedMember(const ZipDirectory& dir, int choice) {
    if (choice < 0) return nullptr;
    int index = 0;
    for (const ZipEntry& e : dir.entries) {
        if (e.isDirectory) continue;
        if (index == choice) return &e;
        ++index;
    }
    return nullptr;
}

int64_t ZipEntryIndex(const ZipDirectory& dir, const ZipEntry* entry) {
    if (!entry || entry < dir.entries.data() || entry >= dir.entries.data() + dir.entries.size()) return -1;
    return entry - dir.entries.data();
}

bool ZipMemberName(const ZipDirectory& dir, int choice, std::string& name) {
    const ZipEntry* e = ZipListedMember(dir, choice);
    // A name we could not hold whole is no name to hand on.
    if (!e || e->nameTooLong || e->nameHasNul) return false;
    name = e->name;
    return true;
}
