// Paging through a sparse file in hex rows of 16 bytes, start to end: the peak resident
// set (VmHWM) over the baseline taken before opening, for a 5 GB file beside a 50 MB one
// paged the same way in the same run. Usage: bench_doc_hexmem [megabytes=5120] [small=50]
#include <cinttypes>
#include <fcntl.h>
#include <unistd.h>
#include "benchutil.h"
#include "document/lineindex.h"

namespace {

bool MakeSparse(const std::string& path, int64_t size) {
    const int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    if (fd < 0) return false;
    const bool ok = ftruncate(fd, size) == 0 && pwrite(fd, "END", 3, size - 3) == 3;
    close(fd);
    return ok;
}

// Peak kB over the baseline after paging the whole file; rows read and seconds taken.
int64_t Page(Document& doc, const std::string& path, int64_t baseline, int64_t& rows, double& secs) {
    FileKindInfo info;
    ReleaseCache(doc);
    if (!PrepareCache(doc) || OpenDocument(doc, path.c_str(), info) != OpenResult::Opened) return -1;
    const double t0 = bench::Now();
    rows = 0;
    const int64_t size = doc.Cache.FileSize;
    // A screen of 40 rows at a time, as the hex view repaints after a page down.
    for (int64_t row = 0; row * 16 < size; row += 40) {
        SeekOffset(doc, row * 16);
        for (int r = 0; r < 40; ++r) {
            int len = 0;
            ReadBytes(doc, len, 16);
            if (len == 0) break;
            ++rows;
        }
    }
    secs = bench::Now() - t0;
    int len = 0;
    const char* last = GetLine(doc, doc.Index.LineCount, len);
    if (len < 3 || std::string(last + len - 3, 3) != "END") std::printf("last line wrong\n");
    ReleaseCache(doc);
    return bench::StatusKb("VmHWM:") - baseline;
}

}   // namespace

int main(int argc, char** argv) {
    const int64_t bigMb = bench::ArgOr(argc, argv, 1, 5120);
    const int64_t smallMb = bench::ArgOr(argc, argv, 2, 50);
    bench::TempDir dir;
    const std::string big = (dir.path / "big.bin").string(), small = (dir.path / "small.bin").string();
    if (!MakeSparse(big, bigMb * 1048576) || !MakeSparse(small, smallMb * 1048576)) return 1;

    auto source = MakeFileSource();
    Document doc;
    doc.Cache.Source = source.get();
    if (!PrepareCache(doc)) return 1;   // the buffers belong to the baseline
    const int64_t baseline = bench::StatusKb("VmHWM:");
    int64_t smallRows = 0, bigRows = 0;
    double smallSecs = 0, bigSecs = 0;
    const int64_t smallPeak = Page(doc, small, baseline, smallRows, smallSecs);
    const int64_t bigPeak = Page(doc, big, baseline, bigRows, bigSecs);
    std::printf("baseline VmHWM %" PRId64 " kB; %" PRId64 " MB: %" PRId64 " rows in %.1f s; %" PRId64 " MB: %" PRId64
                " rows in %.1f s\n",
                baseline, smallMb, smallRows, smallSecs, bigMb, bigRows, bigSecs);
    std::printf("bench hexmem: ours peak +%.1f MB over baseline paging %" PRId64
                " MB, reference same paging of %" PRId64 " MB +%.1f MB, ratio %.2f\n",
                bigPeak / 1024.0, bigMb, smallMb, smallPeak / 1024.0,
                smallPeak > 0 ? static_cast<double>(bigPeak) / smallPeak : 0.0);
    return 0;
}
