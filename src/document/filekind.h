// What kind of file a document is: program, library, archive or compressed file.
#ifndef LECTORIX_DOCUMENT_FILEKIND_H
#define LECTORIX_DOCUMENT_FILEKIND_H

#include <cstdint>
#include "document/bytereader.h"

struct ProgramDetails;

// The display name of kind k is string-table text 141 + k.
enum FileKind : uint16_t {
    NotIdentified = 0,
    Win16Program = 1,
    Win16Dll = 2,
    VxdDriver = 3,
    Win32Dll = 4,
    Win32Program = 5,
    Os2Program1x = 6,
    Os2Program2x = 7,
    DosProgram = 8,
    SelfExtractingZip = 9,
    ZipArchive = 10,
    CompressedFile = 11,
    Win64Program = 12,   // PE32+, libraries too
    CoffObject = 13,     // a compiler's object file for x86, x64 or ARM64
    TarArchive = 14,     // a tar archive, or what a compressed file holds is one
};

// The archive formats whose members the program lists and expands.
enum class ArchiveFormat : uint8_t {
    None,
    Zip,   // ArchiveOffset: the end-of-central-directory record
    Tar,   // ArchiveOffset 0: the first header
};

struct FileKindInfo {
    uint16_t WantDetails = 0;   // 1: also gather the ProgramDetails of an NE program
    int64_t Size = 0;
    int64_t Time = 0;                              // seconds since 1970, 0 when negative
    ArchiveFormat Archive = ArchiveFormat::None;   // an archive of this format
    int64_t ArchiveOffset = 0;                     // where its format finds its directory (0 also with None)
    uint16_t Kind = NotIdentified;
    uint16_t Attributes = 0;   // DOS attribute bits
};

// Fills info from the file's stat (st is null when the stat failed: the other fields stay
// as they were) and its first bytes and last 2 KB, read through file. With WantDetails
// set and details not null, details is emptied and gets the details of an NE or PE
// program.
void IdentifyFile(ByteReader& file, const FileStat* st, FileKindInfo& info, ProgramDetails* details = nullptr);

// Offset of the ZIP end-of-central-directory record in the last 65,557 bytes of a file of
// the given size (room for the longest comment), or -1 when there is none (or the archive
// spans disks). 0 is an empty archive: the record is the whole file.
int64_t FindZipEndRecord(ByteReader& file, int64_t size);

#endif
