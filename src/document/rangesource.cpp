/*
 * Shows a member's stretch of another source as a file of its own: size, stat and reads are
 * shifted and clipped to the member, while open, close and progress pass straight to the whole.
 */
#include "document/rangesource.h"

#include <algorithm>

RangeSource::RangeSource(std::unique_ptr<FileSource> whole, const MemberRange& range)
        : whole_(std::move(whole)), range_(range) {
    // Negative offset or size become 0, so ReadAt's min and MakeReady's clamp always have
    // nonnegative bounds.
    range_.offset = std::max<int64_t>(range_.offset, 0);
    range_.size = std::max<int64_t>(range_.size, 0);
}

bool RangeSource::Open(const char* path) { return whole_->Open(path); }

void RangeSource::Close() { whole_->Close(); }

bool RangeSource::IsOpen() const { return whole_->IsOpen(); }

bool RangeSource::Stat(const char* path, FileStat& out) {
    if (!whole_->Stat(path, out)) return false;
    out.size = range_.size;
    out.time = range_.time < 0 ? 0 : range_.time;
    return true;
}

int64_t RangeSource::Size() const { return whole_->IsOpen() ? range_.size : 0; }

int64_t RangeSource::ReadAt(int64_t offset, void* dst, int64_t n) {
    if (offset < 0 || n < 0) return -1;
    if (offset >= range_.size) return 0;
    // A read stops at the member's end: with size 100, offset 90 and n 20, it asks the whole for
    // 10 bytes.
    n = std::min(n, range_.size - offset);
    return whole_->ReadAt(range_.offset + offset, dst, n);
}

void RangeSource::Progress(int64_t& done, int64_t& total) const { whole_->Progress(done, total); }

bool RangeSource::MakeReady(int64_t offset) {
    return whole_->MakeReady(range_.offset + std::clamp<int64_t>(offset, 0, range_.size));
}
