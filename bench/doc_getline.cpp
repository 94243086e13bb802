// Fetching random lines of a 100 MB log file by number: median and 99th percentile of
// one GetLine, beside one pread of a 30000-byte block at a random place of the same file
// (what reading a whole block not in memory costs), and beside one pread of the few
// kilobytes a jump into such a block reads, to show what is left above the read. Usage:
// bench_doc_getline [megabytes=100] [calls=100000]
#include <cinttypes>
#include <fcntl.h>
#include <unistd.h>
#include "benchutil.h"
#include "document/lineindex.h"

int main(int argc, char** argv) {
    const int64_t mb = bench::ArgOr(argc, argv, 1, 100);
    const int64_t calls = bench::ArgOr(argc, argv, 2, 100000);
    bench::TempDir dir;
    const std::string path = (dir.path / "log.txt").string();
    bench::WriteLogFile(path, mb * 1048576);
    bench::TimeCommand("cat '" + path + "'", 1);

    auto source = MakeFileSource();
    Document doc;
    doc.Settings.MaxTextSize = 114;
    doc.Cache.Source = source.get();
    FileKindInfo info;
    if (!PrepareCache(doc) || OpenDocument(doc, path.c_str(), info) != OpenResult::Opened || !doc.Index.IsText)
        return 1;
    const int64_t n = doc.Index.LineCount;

    const int fd = open(path.c_str(), O_RDONLY);
    const int64_t size = static_cast<int64_t>(std::filesystem::file_size(path));
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<int64_t> anyLine(1, n);
    std::uniform_int_distribution<int64_t> anyBlock(0, size / 30000 - 1);
    std::uniform_int_distribution<int64_t> anyStep(0, size - GlimpseBytes);
    std::vector<char> block(30000), step(GlimpseBytes);
    std::vector<double> ours, ref, refStep;
    ours.reserve(static_cast<size_t>(calls));
    ref.reserve(static_cast<size_t>(calls));
    refStep.reserve(static_cast<size_t>(calls));
    int64_t sum = 0;
    // One call of each in turn, so that a busy moment of the shared machine falls on both
    // alike; the random numbers are drawn outside the clock on both sides.
    for (int64_t i = 0; i < calls; ++i) {
        const int64_t l = anyLine(rng);
        int len = 0;
        double t0 = bench::Now();
        const char* text = GetLine(doc, l, len);
        ours.push_back(bench::Now() - t0);
        sum += len + text[0];
        const off_t at = static_cast<off_t>(anyBlock(rng) * 30000);
        t0 = bench::Now();
        sum += pread(fd, block.data(), block.size(), at);
        ref.push_back(bench::Now() - t0);
        const off_t stepAt = static_cast<off_t>(anyStep(rng));
        t0 = bench::Now();
        sum += pread(fd, step.data(), step.size(), stepAt);
        refStep.push_back(bench::Now() - t0);
    }
    close(fd);
    std::printf("file %" PRId64 " MB, %" PRId64 " lines, %" PRId64 " random GetLine calls (checksum %" PRId64 ")\n", mb,
                n, calls, sum);
    const double p99 = bench::Percentile(ours, 0.99), refP99 = bench::Percentile(ref, 0.99);
    std::printf(
        "bench getline: ours median %.2f us p99 %.2f us, reference pread 30000 B median %.2f us p99 %.2f us; "
        "p99 ratio %.2f (%s)\n",
        bench::Percentile(ours, 0.5) * 1e6, p99 * 1e6, bench::Percentile(ref, 0.5) * 1e6, refP99 * 1e6, p99 / refP99,
        bench::Goal(p99 / refP99, 1.0, false).c_str());
    const double stepP99 = bench::Percentile(refStep, 0.99);
    std::printf("  beside pread %" PRId64
                " B (what a jump into a block not in memory reads): median %.2f us p99 %.2f us; "
                "p99 ratio %.2f\n",
                GlimpseBytes, bench::Percentile(refStep, 0.5) * 1e6, stepP99 * 1e6, p99 / stepP99);
    return 0;
}
