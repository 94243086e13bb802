// A tar archive's members: the headers walked through a ByteReader (the open document,
// so a tar inside gzip, zstd, xz, bzip2 or lz4 is walked in what it decompresses to).
// ustar and old-style headers, pax extended headers (path, linkpath, size, mtime) and
// GNU long names (L, K) and base-256 numbers. Member data is never read here: a member
// is where its data lies in the stream and how long it is.
#ifndef LECTORIX_TAR_TARLIST_H
#define LECTORIX_TAR_TARLIST_H

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/intl.h"
#include "document/bytereader.h"
#include "document/tarheader.h"

enum class TarEntryKind : uint8_t {
    File,        // '0', NUL, '7': its data can be viewed
    Directory,   // '5', GNU 'D'
    HardLink,    // '1'
    SymLink,     // '2'
    Other,       // devices, FIFOs, GNU sparse files, volume labels: listed, not viewable
};

struct TarEntry {
    std::string name;   // as the archive spells it (pax path: UTF-8)
    std::string link;   // a link's target
    TarEntryKind kind = TarEntryKind::File;
    char type = '0';            // the header's type flag
    uint32_t mode = 0;          // permission bits
    int64_t size = 0;           // bytes of data (a link's and a directory's: 0)
    int64_t time = 0;           // modification time, seconds since 1970
    std::string user, group;    // uname and gname, else the numbers
    int64_t headerOffset = 0;   // where its own header lies (after any L, K or x)
    int64_t dataOffset = 0;     // where its data begins
    bool cut = false;           // its data runs past the end of the stream
};

enum class TarFault : uint8_t {
    None,
    Cut,           // the stream ends inside a header or a member's data, or before its end blocks
    BadChecksum,   // a header whose checksum does not match its bytes
    BadHeader,     // a header whose size cannot be read, or a broken pax record
    TooMany,       // more members than TarEntriesMax
};

struct TarDirectory {
    std::vector<TarEntry> entries;   // in archive order, up to the damage
    TarFault fault = TarFault::None;
    int64_t faultOffset = 0;   // the header where the damage was found, or of the member cut short
};

// Refused beyond this many: the list would not fit in the program's memory anyway.
constexpr size_t TarEntriesMax = 4u << 20;

// Walks the headers from offset 0 to the end blocks or the first damage.
TarDirectory ReadTarDirectory(ByteReader& file);

// ---- The contents dialog's listing ----

// "date<TAB>time<TAB>size<TAB>name": a directory's name ends with "/", a link's is
// followed by " -> target" (a hard link's by " link to target").
std::string TarListLine(const TarEntry& entry, const IntlSettings& intl);
// Whether the member's data can be viewed: a regular file whose data is all there.
bool TarViewable(const TarEntry& entry);
// The message that says where the list stops: its string number and the texts of its two
// %s fields (where the damage is, grouped; how many members come before it); 0 with no fault.
int TarFaultMessage(const TarDirectory& dir, std::string (&args)[2]);

#endif
