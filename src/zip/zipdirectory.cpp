#include "zip/zipdirectory.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "document/filekind.h"
#include "document/format.h"
#include "document/littleendian.h"
#include "base/pathtext.h"
#include "base/translate.h"

bool (*ZipAllocationFails)() = nullptr;

namespace {

bool ReadExact(ByteReader& file, int64_t offset, void* dst, int64_t n) {
    if (offset < 0 || n < 0 || offset > file.Size() || n > file.Size() - offset) return false;
    return n == 0 || file.ReadAt(offset, dst, n) == n;
}

bool HasSignature(const uint8_t* p, uint8_t third, uint8_t fourth) {
    return p[0] == 'P' && p[1] == 'K' && p[2] == third && p[3] == fourth;
}

}  // namespace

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
    return true;
}

bool ReadZipDirectory(ByteReader& file, const ZipEndRecord& end, ZipDirectoryBytes& dest,
                      bool& allocationFailed) {
    dest = ZipDirectoryBytes{};
    allocationFailed = false;
    const int64_t size = end.directorySize;
    const int64_t offset = end.directoryOffset;
    // Past the end of the file: nothing is read, and the walk finds no header.
    if (offset + size > file.Size()) return false;
    // The size comes from the file: ask for the memory without letting a failure throw.
    std::unique_ptr<uint8_t[]> data;
    if (!(ZipAllocationFails && ZipAllocationFails()))
        data.reset(new (std::nothrow) uint8_t[static_cast<size_t>(size) + 1]);
    if (!data) {
        allocationFailed = true;
        return false;
    }
    if (!ReadExact(file, offset, data.get(), size)) return false;
    dest.data = std::move(data);
    dest.size = static_cast<size_t>(size);
    return true;
}

ZipDirectory ParseZipDirectory(std::span<const uint8_t> bytes, uint16_t totalEntries) {
    ZipDirectory dir;
    const uint64_t have = bytes.size();
    uint64_t p = 0;
    for (unsigned i = 0; i < totalEntries; ++i) {
        if (p > have || have - p < static_cast<uint64_t>(ZipHeaderSize) ||
            !HasSignature(bytes.data() + p, 1, 2)) {
            dir.broken = true;
            break;
        }
        const uint8_t* h = bytes.data() + p;
        const uint64_t nameLength = Le16(h + 28);
        const uint64_t extraLength = Le16(h + 30);
        const uint64_t commentLength = Le16(h + 32);
        const uint64_t whole = ZipHeaderSize + nameLength + extraLength + commentLength;
        // The name, extra field and comment belong to the header: all must have been read.
        if (have - p < whole) {
            dir.broken = true;
            break;
        }
        ZipEntry e;
        const char* name = reinterpret_cast<const char*>(h + ZipHeaderSize);
        const size_t stored = static_cast<size_t>(nameLength);
        const size_t upToNul = strnlen(name, stored);
        e.nameHasNul = upToNul < stored;
        e.nameTooLong = stored > ZipNameLimit;
        e.name.assign(name, upToNul < ZipNameLimit ? upToNul : ZipNameLimit);
        e.versionNeeded = h[6];
        e.flags = Le16(h + 8);
        e.method = Le16(h + 10);
        e.dosTime = Le16(h + 12);
        e.dosDate = Le16(h + 14);
        e.crc = Le32(h + 16);
        e.compressedSize = Le32(h + 20);
        e.uncompressedSize = Le32(h + 24);
        e.externalAttributes = Le32(h + 38);
        e.localHeaderOffset = Le32(h + 42);
        e.isDirectory = (h[38] & 0x10) != 0;
        dir.entries.push_back(std::move(e));
        p += whole;
    }
    return dir;
}

bool LoadZipDirectory(ByteReader& file, int64_t endOffset, ZipEndRecord& end, ZipDirectory& dir) {
    end = ZipEndRecord{};
    dir = ZipDirectory{};
    if (!ReadZipEndRecord(file, endOffset, end)) {
        dir.broken = true;
        return true;
    }
    ZipDirectoryBytes bytes;
    bool noMemory = false;
    ReadZipDirectory(file, end, bytes, noMemory);
    if (noMemory) return false;
    dir = ParseZipDirectory(bytes.span(), end.totalEntries);
    return true;
}

std::string ZipDisplayName(std::string_view name) {
    const size_t slash = name.find('/');
    const std::string_view shown = slash == std::string_view::npos ? name : name.substr(slash + 1);
    return ShortenPath(shown, 28, true);
}

std::string ZipListLine(const ZipEntry& entry, const IntlSettings& intl) {
    const int hour = entry.dosTime >> 11;
    const int minute = (entry.dosTime >> 5) & 0x3F;
    const int year = 1980 + (entry.dosDate >> 9);
    const int month = (entry.dosDate >> 5) & 0x0F;
    const int day = entry.dosDate & 0x1F;
    std::string name = entry.name;
    AnsiLower(name);
    return FormatDateParts(year, month, day, intl) + "  " + FormatTimeParts(hour, minute, intl) + "  " +
           ZipDisplayName(name);
}

ZipListing ListZipMembers(const ZipDirectory& dir, const IntlSettings& intl, int32_t selection) {
    ZipListing out;
    out.selection = selection;
    out.broken = dir.broken;
    for (const ZipEntry& e : dir.entries) {
        if (e.isDirectory) continue;
        ++out.memberCount;
        out.compressedTotal += e.compressedSize;
        out.uncompressedTotal += e.uncompressedSize;
        if (e.versionNeeded > out.highestVersion) out.highestVersion = e.versionNeeded;
        out.lines.push_back(ZipListLine(e, intl));
        const std::string& line = out.lines.back();
        if (out.selection == 0 &&
            (line.find("readme") != std::string::npos || line.find("read.me") != std::string::npos))
            out.selection = static_cast<int32_t>(out.lines.size());
    }
    if (out.selection == 0) out.selection = 1;
    return out;
}

bool ZipMemberName(const ZipDirectory& dir, int choice, std::string& name) {
    if (choice < 0) return false;
    int index = 0;
    for (const ZipEntry& e : dir.entries) {
        if (e.isDirectory) continue;
        if (index == choice) {
            // A name we could not hold whole is no name to hand on.
            if (e.nameTooLong || e.nameHasNul) return false;
            name = e.name;
            return true;
        }
        ++index;
    }
    return false;
}

namespace {

bool ReservedDeviceName(std::string_view base) {
    std::string stem(base.substr(0, base.find('.')));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    AnsiUpper(stem);
    static const char* const devices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"};
    for (const char* d : devices)
        if (stem == d) return true;
    if (stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '0' &&
        stem[3] <= '9')
        return true;
    return false;
}

}  // namespace

bool SafeMemberName(std::string_view name) {
    if (name.empty() || name.size() > ZipNameLimit || name.front() == '/') return false;
    for (unsigned char c : name) {
        if (c < 0x20 || c == '\\' || c == ':' || c == '<' || c == '>' || c == '"' || c == '|' || c == '?' ||
            c == '*')
            return false;
    }
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        if (part == "." || part == "..") return false;
        start = end + 1;
    }
    const std::string base = MemberBaseName(name);
    if (base.empty() || base.find_first_not_of(". ") == std::string::npos) return false;
    return !ReservedDeviceName(base);
}

std::string MemberBaseName(std::string_view name) {
    const size_t slash = name.size() > 1 ? name.find_last_of('/') : std::string_view::npos;
    if (slash == std::string_view::npos || slash == 0) return std::string(name);
    return std::string(name.substr(slash + 1));
}

std::string UnzipTempDirectory(const char* tempVariable, std::string_view windowsDirectory) {
    if (tempVariable) return tempVariable;
    return std::string(windowsDirectory.substr(0, 3));
}

std::string UnzipArchiveArgument(std::string_view archive) {
    std::string out(archive);
    if (archive.size() <= 1 || archive.find('.', 1) == std::string_view::npos) out += '.';
    return out;
}

std::string ExtractedPathFor(std::string_view directory, std::string_view memberName) {
    std::string out(directory);
    if (!out.empty() && out.back() == '\\') out.pop_back();
    out += '\\';
    out += MemberBaseName(memberName);
    return out;
}

std::string UnzipCommandLine(std::string_view program, std::string_view archive,
                             std::string_view directory, std::string_view member) {
    return QuoteArgument(program) + " " + QuoteArgument("-o") + " " + QuoteArgument(archive) + " " +
           QuoteArgument(directory) + " " + QuoteArgument(member);
}

UnzipWaitStep NextUnzipWaitStep(bool running, uint32_t startTick, uint32_t nowTick, uint16_t minutesAsked) {
    if (!running) return {UnzipWaitStep::Done, 0};
    // Unsigned, so a tick count that wrapped during the wait still gives the elapsed time.
    const uint32_t minutes = (nowTick - startTick) / 60000u;
    if (minutes <= minutesAsked) return {UnzipWaitStep::Wait, minutes};
    return {UnzipWaitStep::Ask, minutes};
}

int LocateZipMember(ByteReader& file, std::string_view name, ZipMemberData& out) {
    if (!SafeMemberName(name)) return UnzipUnsafeName;
    const int64_t endOffset = FindZipEndRecord(file, file.Size());
    if (endOffset == 0) return UnzipNoArchive;
    ZipEndRecord end;
    ZipDirectory dir;
    if (!LoadZipDirectory(file, endOffset, end, dir)) return UnzipNoArchive;
    const ZipEntry* found = nullptr;
    for (const ZipEntry& e : dir.entries) {
        if (!e.nameHasNul && !e.nameTooLong && !e.isDirectory && e.name == name) {
            found = &e;
            break;
        }
    }
    if (!found) return dir.broken ? UnzipNoArchive : UnzipNoMember;
    const ZipEntry& e = *found;
    if ((e.flags & 0x0001) != 0 || (e.method != 0 && e.method != 8)) return UnzipUnsupported;
    if (e.method == 0 && e.compressedSize != e.uncompressedSize) return UnzipDataError;
    uint8_t local[ZipLocalHeaderSize];
    if (!ReadExact(file, e.localHeaderOffset, local, ZipLocalHeaderSize) || !HasSignature(local, 3, 4))
        return UnzipDataError;
    const int64_t dataOffset = static_cast<int64_t>(e.localHeaderOffset) + ZipLocalHeaderSize +
                               Le16(local + 26) + Le16(local + 28);
    if (dataOffset > file.Size() || static_cast<int64_t>(e.compressedSize) > file.Size() - dataOffset)
        return UnzipDataError;
    out.entry = e;
    out.dataOffset = dataOffset;
    return UnzipOk;
}
