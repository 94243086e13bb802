// The document's file, reached through one small interface so that the cache reads the
// same way on Windows, natively and in tests (where a fake counts, fails, shrinks or
// grows the file).
#ifndef LECTORIX_DOCUMENT_FILESOURCE_H
#define LECTORIX_DOCUMENT_FILESOURCE_H

#include <cstdint>
#include <memory>
#include "document/bytereader.h"

struct FileSource : ByteReader {
    // Opens path read-only while letting other programs read, write, rename and delete
    // it. An open source is closed first. False leaves it closed.
    virtual bool Open(const char* path) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Size, modification time and DOS attributes of path; false when it cannot be read.
    virtual bool Stat(const char* path, FileStat& out) = 0;
    // ByteReader: Size() is the open file's size now (0 when closed); ReadAt() reads
    // through the open handle and returns -1 when closed or on a read error.

    // A compressed file's bytes are made as they are read, so its size is known only once
    // it has been read to the end: until then SizeKnown() is false and Size() counts the
    // bytes made so far. Reads past them make more.
    virtual bool SizeKnown() const { return true; }
    // The bytes are made from a compressed file (they are read whole at open anyway).
    virtual bool Compressed() const { return false; }
    // How far the making has got, in the file's own bytes, for a progress display.
    virtual void Progress(int64_t& done, int64_t& total) const { done = total = 0; }
    // Makes the bytes at offset ready to be read (a compressed file decompresses as far as
    // there, with progress); false when that was stopped.
    virtual bool MakeReady(int64_t /*offset*/) { return true; }
    // The bytes are known to be damaged somewhere (a compressed file's decoder failed or a
    // check did not match); from CutAt(size) on, the bytes end at size.
    virtual bool DataDamaged() const { return false; }
    virtual void CutAt(int64_t /*size*/) {}
};

// The platform's files: POSIX natively, CreateFileW in the Windows build.
std::unique_ptr<FileSource> MakeFileSource();
#ifdef _WIN32
// Why the last Open of such a file source failed: GetLastError's number, 0 when it did not
// fail or the system gave no reason (a device is refused by the source itself).
uint32_t LastFileOpenError();
#endif

// Stat of a path with DOS attribute bits (0x01 read-only, 0x02 hidden, 0x04 system,
// 0x10 directory, 0x20 archive). When the attribute query alone fails, every bit is set.
bool StatFile(const char* path, FileStat& out);

// Which file a path names now, and what it holds: the identity stays with the file through
// renames, a new file under the old name gets another. ticks is the modification time at
// the system's full resolution, time the same in seconds since 1970.
struct FileIdentity {
    uint64_t volume = 0;
    uint64_t index = 0;
    int64_t size = 0;
    int64_t time = 0;
    uint64_t ticks = 0;
};
// False when the path names no file that can be queried.
bool IdentifyPath(const char* path, FileIdentity& out);
// Both identities are of one file, whatever it holds now.
inline bool SameFile(const FileIdentity& a, const FileIdentity& b) {
    return a.volume == b.volume && a.index == b.index;
}

#endif
