// A stretch of another source's bytes read as a file of its own: an archive member viewed
// in place, without a copy. The whole is opened at the archive's path (a compressed
// archive through its CompressedSource, so the stretch is one of what it decompresses
// to); the member's offset and size come from the archive's list.
#ifndef LECTORIX_DOCUMENT_RANGESOURCE_H
#define LECTORIX_DOCUMENT_RANGESOURCE_H

#include <cstdint>
#include <memory>
#include <string>
#include "document/filesource.h"

// An archive member as the list found it: where its bytes lie in the archive's stream.
struct MemberRange {
    std::string name;   // as the archive spells it
    int64_t offset = 0;
    int64_t size = 0;
    int64_t time = 0;   // seconds since 1970
};

class RangeSource final : public FileSource {
public:
    RangeSource(std::unique_ptr<FileSource> whole, const MemberRange& range);

    // Opens the whole at path (the archive).
    bool Open(const char* path) override;
    void Close() override;
    bool IsOpen() const override;
    // The archive's attributes, with the member's size and time.
    bool Stat(const char* path, FileStat& out) override;
    int64_t Size() const override;
    int64_t ReadAt(int64_t offset, void* dst, int64_t n) override;
    // The whole's making (a compressed archive decompresses as far as the member).
    void Progress(int64_t& done, int64_t& total) const override;
    bool MakeReady(int64_t offset) override;

    FileSource& Whole() { return *whole_; }

private:
    std::unique_ptr<FileSource> whole_;
    MemberRange range_;
};

#endif
