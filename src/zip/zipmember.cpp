// The rules an expansion follows, shared by the program and LCXZIP.EXE: which member
// names may be written, where, with which command line, and which members are refused.
#include "zip/zipdirectory.h"

#include "document/filekind.h"
#include "document/littleendian.h"
#include "base/pathtext.h"
#include "base/translate.h"
#include "base/unicode.h"
#include "zip/zipnames.h"

namespace {

// Reads exactly n bytes at offset or returns false. The bound is tested as n > Size - offset so
// that offset + n can never overflow. A zero-length read succeeds without calling ReadAt.
bool ReadExact(ByteReader& file, int64_t offset, void* dst, int64_t n) {
    if (offset < 0 || n < 0 || offset > file.Size() || n > file.Size() - offset) return false;
    return n == 0 || file.ReadAt(offset, dst, n) == n;
}

// p must point at four readable bytes. After 'P','K', the caller passes the two bytes that name
// the record, such as 3 and 4 for a local header.
bool HasSignature(const uint8_t* p, uint8_t third, uint8_t fourth) {
    return p[0] == 'P' && p[1] == 'K' && p[2] == third && p[3] == fourth;
}

}   // namespace

namespace {

// The stem is the part before the first full stop, with trailing blanks dropped and upper-cased,
// so "con .txt" and "Com1.log" both match. COM or LPT followed by a single digit matches, while
// "COM10" has five characters and does not.
bool ReservedDeviceName(std::string_view base) {
    std::string stem(base.substr(0, base.find('.')));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    AnsiUpper(stem);
    static const char* const devices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"};
    for (const char* d : devices)
        if (stem == d) return true;
    if (stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '0' && stem[3] <= '9')
        return true;
    return false;
}

}   // namespace

// A name must be non-empty, must not start with a separator, must be valid UTF-8 and must fit
// ZipNameLimit UTF-16 units. It must hold no control byte and none of the characters Windows
// forbids in file names.
bool SafeMemberName(std::string_view name) {
    // "\\" separates folders as "/" does (Windows zippers write it so), so a name that
    // starts with either is absolute, and ".." between either climbs.
    if (name.empty() || name.front() == '/' || name.front() == '\\' || !ValidUtf8(name) ||
        Utf8ToUtf16(name).size() > ZipNameLimit)
        return false;
    for (unsigned char c : name) {
        if (c < 0x20 || c == ':' || c == '<' || c == '>' || c == '"' || c == '|' || c == '?' || c == '*') return false;
    }
    // Each part between separators is checked. Because start may reach name.size(), a trailing
    // separator gives an empty last part, which passes here. For example, "a/../b" fails at "..".
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        if (part == "." || part == "..") return false;
        start = end + 1;
    }
    const std::string base = MemberBaseName(name);
    // A base name that is empty (as for "dir/") or made only of blanks and full stops is refused,
    // since ExtractedPathFor trims those characters and would leave no file name.
    if (base.empty() || base.find_first_not_of(". ") == std::string::npos) return false;
    return !ReservedDeviceName(base);
}

// Returns the text after the last separator. A name of one character, or one whose only separator
// is at position 0, is returned whole. For example, "dir\\f.txt" gives "f.txt" and "dir/" gives
// "".
std::string MemberBaseName(std::string_view name) {
    const size_t slash = name.size() > 1 ? name.find_last_of("/\\") : std::string_view::npos;
    if (slash == std::string_view::npos || slash == 0) return std::string(name);
    return std::string(name.substr(slash + 1));
}

// Returns the variable's value when it is non-null. Otherwise it returns the first three
// characters of the Windows directory, so "C:\\Windows" gives "C:\\".
std::string UnzipTempDirectory(const char* tempVariable, std::string_view windowsDirectory) {
    if (tempVariable) return tempVariable;
    return std::string(windowsDirectory.substr(0, 3));
}

// Appends a full stop when there is no '.' after the first character. "ARCHIVE" becomes "ARCHIVE."
// while "a.zip" stays as it is, and a name of one character or none always gets one.
std::string UnzipArchiveArgument(std::string_view archive) {
    std::string out(archive);
    if (archive.size() <= 1 || archive.find('.', 1) == std::string_view::npos) out += '.';
    return out;
}

// Exactly one backslash joins the directory and the base name, whether or not the directory
// already ends in one. "C:\\T\\" with "sub/x.txt" gives "C:\\T\\x.txt". Folders in the member name
// are not recreated.
std::string ExtractedPathFor(std::string_view directory, std::string_view memberName) {
    std::string out(directory);
    if (!out.empty() && out.back() == '\\') out.pop_back();
    out += '\\';
    // Windows drops blanks and full stops at the end of a file name when it makes the
    // file, so "trail.txt " would be written as "trail.txt" and then not be found: the
    // copy is named as Windows will name it, and opened under that name.
    std::string base = MemberBaseName(memberName);
    // "trail.txt . " keeps everything up to the last 't' and becomes "trail.txt".
    const size_t keep = base.find_last_not_of(". ");
    base.resize(keep == std::string::npos ? 0 : keep + 1);
    out += base;
    return out;
}

std::string UnzipPartialPath(std::string_view target) { return std::string(target) + ".lcxpart"; }

// Each argument is quoted separately, with "-o" first after the program. The index is added only
// when it is non-negative, so -1 yields four arguments.
std::string UnzipCommandLine(std::string_view program, std::string_view archive, std::string_view directory,
                             std::string_view member, int64_t index) {
    std::string line = QuoteArgument(program) + " " + QuoteArgument("-o") + " " + QuoteArgument(archive) + " " +
                       QuoteArgument(directory) + " " + QuoteArgument(member);
    if (index >= 0) line += " " + QuoteArgument(std::to_string(index));
    return line;
}

// At most 19 digits keeps n below 10^19, which is under 2^64, so the multiplication cannot wrap.
// Signs, blanks and empty text are refused, and index is left untouched on failure.
bool ParseUnzipIndex(std::string_view text, uint64_t& index) {
    if (text.empty() || text.size() > 19) return false;
    uint64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + static_cast<uint64_t>(c - '0');
    }
    index = n;
    return true;
}

// Returns Done once the process has stopped. Otherwise it counts whole elapsed minutes and waits
// while they do not exceed minutesAsked. With minutesAsked 2, 179999 ms gives 2 (Wait) and 180000
// ms gives 3 (Ask).
UnzipWaitStep NextUnzipWaitStep(bool running, uint32_t startTick, uint32_t nowTick, uint16_t minutesAsked) {
    if (!running) return {UnzipWaitStep::Done, 0};
    // Unsigned, so a tick count that wrapped during the wait still gives the elapsed time.
    const uint32_t minutes = (nowTick - startTick) / 60000u;
    if (minutes <= minutesAsked) return {UnzipWaitStep::Wait, minutes};
    return {UnzipWaitStep::Ask, minutes};
}

// The checks run in order: name, then encryption, then method. Only methods 0 and 8 pass, so an
// encrypted member with an unsafe name reports UnzipUnsafeName.
int ZipMemberRefusal(const ZipEntry& e) {
    if (!SafeMemberName(e.name)) return UnzipUnsafeName;
    // Method 99 is AES: encrypted, whatever the flag says.
    if ((e.flags & ZipFlagEncrypted) != 0 || e.method == 99) return UnzipEncrypted;
    if (e.method != 0 && e.method != 8) return UnzipUnsupported;
    return UnzipOk;
}

// Gives the text for a method number. Numbers not listed, 0 and 8 among them, read "number N".
std::string ZipMethodName(uint16_t method) {
    switch (method) {
    case 1:
        return "Shrunk";
    case 2:
    case 3:
    case 4:
    case 5:
        return "Reduced";
    case 6:
        return "Imploded";
    case 9:
        return "Deflate64";
    case 10:
        return "PKWARE DCL Imploded";
    case 12:
        return "BZIP2";
    case 14:
        return "LZMA";
    case 18:
        return "IBM TERSE";
    case 19:
        return "IBM LZ77";
    case 93:
        return "Zstandard";
    case 94:
        return "MP3";
    case 95:
        return "XZ";
    case 96:
        return "JPEG";
    case 97:
        return "WavPack";
    case 98:
        return "PPMd";
    }
    return "number " + std::to_string(method);
}

namespace {

// The directory of the archive in file, or the exit code that says why there is none.
int LoadArchive(ByteReader& file, ZipDirectory& dir, ZipOemNames oem) {
    // A missing end record and a directory that fails to load both report UnzipNoArchive.
    const int64_t endOffset = FindZipEndRecord(file, file.Size());
    if (endOffset < 0) return UnzipNoArchive;
    ZipEndRecord end;
    if (!LoadZipDirectory(file, endOffset, end, dir, oem)) return UnzipNoArchive;
    return UnzipOk;
}

// Folders, and entries whose names held a NUL or were too long, never match, so asking for one
// gives UnzipNoMember.
bool Expandable(const ZipEntry& e) { return !e.nameHasNul && !e.nameTooLong && !e.isDirectory; }

// Everything about the chosen entry that can be checked before its data is read.
int CheckMember(ByteReader& file, const ZipDirectory& dir, const ZipEntry& e, ZipMemberData& out) {
    if (const int refusal = ZipMemberRefusal(e); refusal != UnzipOk) return refusal;
    // A stored member is copied byte for byte, so its two sizes must agree.
    if (e.method == 0 && e.compressedSize != e.uncompressedSize) return UnzipDataError;
    uint8_t local[ZipLocalHeaderSize];
    const uint64_t size = static_cast<uint64_t>(file.Size());
    // dir.prefix accounts for bytes in front of the archive. Both the raw offset and the sum are
    // tested against the file size.
    const uint64_t localAt = e.localHeaderOffset + static_cast<uint64_t>(dir.prefix);
    if (e.localHeaderOffset > size || localAt > size ||
        !ReadExact(file, static_cast<int64_t>(localAt), local, ZipLocalHeaderSize) || !HasSignature(local, 3, 4))
        return UnzipDataError;
    // The name and extra lengths are read from the local header at offsets 26 and 28, since they
    // may differ from the central directory's.
    const uint64_t dataOffset = localAt + ZipLocalHeaderSize + Le16(local + 26) + Le16(local + 28);
    // The test is written as a subtraction so that it cannot overflow.
    if (dataOffset > size || e.compressedSize > size - dataOffset) return UnzipDataError;
    out.entry = e;
    out.dataOffset = static_cast<int64_t>(dataOffset);
    return UnzipOk;
}

}   // namespace

// The name is checked before the archive is read. The first expandable entry with a byte-exact
// name wins, so later duplicates are never reached. A broken directory turns "no match" into
// UnzipNoArchive.
int LocateZipMember(ByteReader& file, std::string_view name, ZipMemberData& out, ZipOemNames oem) {
    if (!SafeMemberName(name)) return UnzipUnsafeName;
    ZipDirectory dir;
    if (const int r = LoadArchive(file, dir, oem); r != UnzipOk) return r;
    for (const ZipEntry& e : dir.entries)
        if (Expandable(e) && e.name == name) return CheckMember(file, dir, e, out);
    return dir.broken ? UnzipNoArchive : UnzipNoMember;
}

// The index chooses one entry among duplicates, but its name must still match. An index that
// points elsewhere gives UnzipNoMember rather than another member's bytes.
int LocateZipMemberAt(ByteReader& file, uint64_t index, std::string_view name, ZipMemberData& out, ZipOemNames oem) {
    if (!SafeMemberName(name)) return UnzipUnsafeName;
    ZipDirectory dir;
    if (const int r = LoadArchive(file, dir, oem); r != UnzipOk) return r;
    if (index >= dir.entries.size()) return dir.broken ? UnzipNoArchive : UnzipNoMember;
    const ZipEntry& e = dir.entries[static_cast<size_t>(index)];
    if (!Expandable(e) || e.name != name) return UnzipNoMember;
    return CheckMember(file, dir, e, out);
}
