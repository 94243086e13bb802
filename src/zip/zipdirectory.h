// The ZIP end-of-central-directory record and the central directory: read through a
// ByteReader (the open document, or a file in LCXZIP.EXE), every field checked against
// the bytes actually read. Compressed data is never read here.
#ifndef LECTORIX_ZIP_ZIPDIRECTORY_H
#define LECTORIX_ZIP_ZIPDIRECTORY_H

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/bytereader.h"
#include "base/intl.h"
#include "zip/zipnames.h"

constexpr int64_t ZipEndSize = 22;
constexpr int64_t ZipHeaderSize = 46;   // central directory file header, fixed part
constexpr int64_t ZipLocalHeaderSize = 30;
// Longest member name we hold: a member is written under its name, so it must fit a path.
constexpr size_t ZipNameLimit = 259;

struct ZipEndRecord {
    uint16_t thisDisk = 0;
    uint16_t directoryDisk = 0;
    uint64_t entriesHere = 0;
    uint64_t totalEntries = 0;   // headers walked
    uint64_t directorySize = 0;
    uint64_t directoryOffset = 0;   // from the archive's own start
    uint16_t commentLength = 0;
    bool zip64 = false;   // the ZIP64 record gave the counts, size and offset
    // Bytes before the archive's own start: a program joined in front of an archive
    // whose offsets count from its own first byte. Added to every offset, as unzip does.
    int64_t prefix = 0;
};

// One central directory header.
struct ZipEntry {
    std::string name;            // UTF-8, up to the first NUL
    bool nameHasNul = false;     // the stored name holds a NUL byte
    bool nameTooLong = false;    // longer than ZipNameLimit
    uint8_t versionNeeded = 0;   // low byte of "version needed to extract"
    uint16_t flags = 0;
    uint16_t method = 0;
    uint16_t dosTime = 0;
    uint16_t dosDate = 0;
    uint32_t crc = 0;
    uint64_t compressedSize = 0;
    uint64_t uncompressedSize = 0;
    uint32_t externalAttributes = 0;
    uint64_t localHeaderOffset = 0;   // from the archive's own start
    // Bit 0x10 of the external attributes' low byte, or a name ending in "/" or "\"
    // (archivers that keep no DOS attributes mark folders so).
    bool isDirectory = false;
};

// The headers in central directory order, up to the first broken one.
struct ZipDirectory {
    std::vector<ZipEntry> entries;
    bool broken = false;   // a header without its signature or past the bytes read
    int64_t prefix = 0;    // ZipEndRecord::prefix
};

// The end record at endOffset, with the ZIP64 record when a locator precedes it, and
// the prefix found by comparing where the directory ends with where it says it is.
// False when the 22 bytes cannot be read.
bool ReadZipEndRecord(ByteReader& file, int64_t endOffset, ZipEndRecord& dest);

// The directory is read through a window of this size, never whole: its size comes from
// the file.
constexpr int64_t ZipDirectoryWindow = 256 * 1024;
// More entries than this are refused as lack of memory (message 124).
constexpr uint64_t ZipEntriesMax = 1u << 20;

// Walks up to end.totalEntries headers of the directory end describes; stops at the first
// header that lacks its signature or does not lie wholly inside the directory and the
// file. False only when no memory could be had (the window, or too many entries).
// Names stored without the UTF-8 flag are read by oem.
bool WalkZipDirectory(ByteReader& file, const ZipEndRecord& end, ZipDirectory& dir, ZipOemNames oem = Cp437Name);

// The same walk over directory bytes already in memory.
ZipDirectory ParseZipDirectory(std::span<const uint8_t> bytes, uint64_t totalEntries, ZipOemNames oem = Cp437Name);

// End record and walk together. Returns false only when no memory could be had for the
// directory; a directory that cannot be read walks as broken at once.
bool LoadZipDirectory(ByteReader& file, int64_t endOffset, ZipEndRecord& end, ZipDirectory& dir,
                      ZipOemNames oem = Cp437Name);

// Tests set this to refuse the directory's memory.
extern bool (*ZipAllocationFails)();

// ---- The contents dialog's listing ----

struct ZipListing {
    std::vector<std::string> lines;   // "date  time  name", one per listed member
    int64_t compressedTotal = 0;      // bytes
    int64_t uncompressedTotal = 0;
    int highestVersion = 0;   // e.g. 20 for 2.0, 45 for 4.5; 0 with no member listed
    int memberCount = 0;
    int32_t selection = 0;   // 1-based line to select
    bool broken = false;     // message 123 was due
};

// The names as the list shows them, for members listed together (lower case, as
// ListZipMembers hands them over): the first folder is left out when all of them lie in
// it, and each is cut to about 28 characters with "..." after its first folder, unless that
// would show two different names alike. "/" and "\\" both separate folders.
std::vector<std::string> ZipDisplayNames(const std::vector<std::string>& names);
// "%s  %s  %s" of the member's date, time and shown name.
std::string ZipListLine(const ZipEntry& entry, std::string_view shownName, const IntlSettings& intl);
// Lists the members that are not directories. selection is the 1-based line to keep
// (0: none yet), the result's selection the one to show: a readme line when none was
// kept, else the first.
ZipListing ListZipMembers(const ZipDirectory& dir, const IntlSettings& intl, int32_t selection);

// The stored name (case kept) of the listed member with 0-based index choice. False when
// the walk ends (broken header, or out of entries) before that member.
bool ZipMemberName(const ZipDirectory& dir, int choice, std::string& name);

// ---- Extraction rules shared by the program and LCXZIP.EXE ----

// A member name that may be written into a directory: not empty, no NUL, no colon (no
// drive letter or stream), not absolute, no "." or ".." component ("/" and "\\" both
// separate them), no characters Windows refuses in a file name, and a base name to write.
bool SafeMemberName(std::string_view name);
// The part after the last "/" or "\\" (positions after the first character are searched).
std::string MemberBaseName(std::string_view name);
// The temporary directory: TEMP when set, else the root of the Windows directory's drive.
std::string UnzipTempDirectory(const char* tempVariable, std::string_view windowsDirectory);
// The archive as the unzip tool gets it: "." appended when the path holds no "." after
// its first character, so the tool adds no extension of its own.
std::string UnzipArchiveArgument(std::string_view archive);
// Where the member will be: the directory without a trailing backslash, a backslash and
// the base name without the blanks and full stops at its end (Windows drops them).
std::string ExtractedPathFor(std::string_view directory, std::string_view memberName);
// Where LCXZIP.EXE writes until the member is whole: target with ".lcxpart" appended.
std::string UnzipPartialPath(std::string_view target);

// The command line: the quoted program and the quoted arguments "-o", archive, directory
// and member, and index when it is not negative: the member's place in the central
// directory (0 the first header), which names it even when another has the same name.
std::string UnzipCommandLine(std::string_view program, std::string_view archive, std::string_view directory,
                             std::string_view member, int64_t index = -1);
// The index argument: decimal digits only, nothing else. False when it is not one.
bool ParseUnzipIndex(std::string_view text, uint64_t& index);

// LCXZIP.EXE's exit codes: 0 when the member was written whole with its CRC checked.
enum UnzipExit : int {
    UnzipOk = 0,
    UnzipUsage = 1,         // not "-o archive directory member"
    UnzipNoArchive = 2,     // unreadable, or no end record, or a broken directory
    UnzipNoMember = 3,      // no member of that name (at that index)
    UnzipUnsafeName = 4,    // the name would write outside the directory
    UnzipUnsupported = 5,   // encrypted, or neither stored nor deflated
    UnzipDataError = 6,     // bad local header, sizes, data or CRC
    UnzipWriteError = 7,    // the file could not be written
    UnzipEncrypted = 8,     // the member is encrypted
};

// Why a member cannot be expanded, checked before the tool starts: UnzipOk, or
// UnzipUnsafeName, UnzipEncrypted, UnzipUnsupported (a method other than stored and
// deflated).
int ZipMemberRefusal(const ZipEntry& entry);
// The name of compression method m ("BZIP2", "LZMA", ...), or "number m".
std::string ZipMethodName(uint16_t method);

// The member at 0-based list index choice (directories are not listed); null past the
// end of the walk.
const ZipEntry* ZipListedMember(const ZipDirectory& dir, int choice);
// Its place among all the headers of the directory, as LCXZIP.EXE takes it.
int64_t ZipEntryIndex(const ZipDirectory& dir, const ZipEntry* entry);

// Where a member's compressed bytes lie in the file (the prefix added).
struct ZipMemberData {
    ZipEntry entry;
    int64_t dataOffset = 0;
};

// Finds the member stored under exactly name (the first of that name) and checks
// everything that can be checked before its data is read. Returns UnzipOk or the exit
// code of the fault.
int LocateZipMember(ByteReader& file, std::string_view name, ZipMemberData& out, ZipOemNames oem = Cp437Name);
// The same for the member at place index of the directory, which must be stored under
// name (else UnzipNoMember: the archive changed since it was listed).
int LocateZipMemberAt(ByteReader& file, uint64_t index, std::string_view name, ZipMemberData& out,
                      ZipOemNames oem = Cp437Name);

// What the wait does at one timer tick: the unzip tool has ended, the wait goes on, or
// the user is asked about minutes (a whole number larger than any asked before).
struct UnzipWaitStep {
    enum Kind { Done, Wait, Ask } kind;
    uint32_t minutes;
};
UnzipWaitStep NextUnzipWaitStep(bool running, uint32_t startTick, uint32_t nowTick, uint16_t minutesAsked);

#endif
