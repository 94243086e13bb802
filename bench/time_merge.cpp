// Four logs merged by time, beside `sort -m -s -k1,2` on the same files in the same run:
//   the first screen (the merge started on the open documents and its first 60 lines
//   read), and the same with the four opens (line counts) before it;
//   reading the whole merge front to back (every line's bytes, in merged order) against
//   sort's merge written to /dev/null, in MB/s of input;
//   the order: a hash of our merged lines against the same hash of sort's output;
//   the merged order's memory a line, and the process's peak.
// Sizes: LCX_BENCH_MERGE_MB a log (default 256; 1024 for the goal's four 1 GB logs).
// LCX_BENCH_MERGE_GZIP=1 merges the logs gzipped (sort reads what zcat makes).
#include <cinttypes>
#include <vector>
#include "benchdoc.h"
#include "benchutil.h"
#include "timedlog.h"
#include "document/timemerge.h"

namespace {

constexpr int Logs = 4;
constexpr int64_t Screen = 60;

uint64_t Hash(uint64_t h, const char* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<uint8_t>(p[i])) * 1099511628211ULL;
    return (h ^ '\n') * 1099511628211ULL;
}

// The lines sort's merge writes, hashed as ours are.
uint64_t SortHash(const std::string& command) {
    FILE* p = popen(command.c_str(), "r");
    if (!p) return 0;
    uint64_t h = 1469598103934665603ULL;
    std::vector<char> line(1 << 16);
    while (std::fgets(line.data(), static_cast<int>(line.size()), p)) {
        size_t n = std::strlen(line.data());
        if (n && line[n - 1] == '\n') --n;
        h = Hash(h, line.data(), n);
    }
    pclose(p);
    return h;
}

std::vector<MergeInput> Inputs(std::vector<std::unique_ptr<bench::OpenedLog>>& docs) {
    std::vector<MergeInput> inputs;
    for (auto& o : docs) inputs.push_back({&o->doc, RecogniseDocument(o->doc, {})});
    return inputs;
}

// The whole merge read front to back: seconds, and the hash of its lines.
double ReadWhole(std::vector<std::unique_ptr<bench::OpenedLog>>& docs, uint64_t& hash, int64_t& memory) {
    const double t0 = bench::Now();
    TimeMerge m;
    if (!StartMerge(m, Inputs(docs))) return 1e30;
    uint64_t h = 1469598103934665603ULL;
    for (int64_t n = 1; n <= MergedLineCount(m); ++n) {
        int len = 0, file = 0;
        const char* text = GetMergedLine(m, n, len, file);
        h = Hash(h, text, static_cast<size_t>(len));
    }
    const double t = bench::Now() - t0;
    hash = h;
    memory = MergeMemory(m);
    return t;
}

// The four logs written in dir (gzipped too when asked: paths then name the .gz files):
// their plain size, and the files as sort's command line names them; 0 on failure.
double WriteLogs(const bench::TempDir& dir, int64_t mb, bool gzip, std::vector<std::string>& paths, std::string& files,
                 std::string& sortFiles) {
    for (int i = 0; i < Logs; ++i) {
        paths.push_back((dir.path / ("app" + std::to_string(i) + ".log")).string());
        // Each log at its own pace: interleaving in runs of every length.
        bench::WriteTimedLog(paths.back(), mb * 1048576, 100 + static_cast<uint32_t>(i), 1000000 * (i + 1));
        files += " '" + paths.back() + "'";
    }
    double size = 0;
    for (const std::string& p : paths) size += static_cast<double>(std::filesystem::file_size(p));
    sortFiles = files;
    if (gzip) {
        sortFiles.clear();
        for (std::string& p : paths) {
            if (std::system(("gzip -6 -k '" + p + "'").c_str()) != 0) return 0;
            p += ".gz";
            sortFiles += " <(zcat '" + p + "')";
        }
    }
    return size;
}

}   // namespace

int main() {
    const int64_t mb = bench::EnvMegabytes("LCX_BENCH_MERGE_MB", 256);
    const bool gzip = bench::EnvMegabytes("LCX_BENCH_MERGE_GZIP", 0) != 0;
    bench::TempDir dir;
    std::vector<std::string> paths;
    std::string files, sortFiles;
    const double size = WriteLogs(dir, mb, gzip, paths, files, sortFiles);
    if (size <= 0) return 1;
    const std::string sort = "bash -c \"LC_ALL=C sort -m -s -k1,2" + sortFiles + "\"";
    bench::TimeCommand("cat" + files, 1);

    double open = 1e30, screen = 1e30, whole = 1e30, sortTime = 1e30;
    uint64_t ours = 0;
    int64_t memory = 0, lines = 0;
    for (int run = 0; run < 3; ++run) {
        sortTime = std::min(sortTime, bench::TimeCommand(sort, 1));
        double t0 = bench::Now();
        std::vector<std::unique_ptr<bench::OpenedLog>> docs;
        for (const std::string& p : paths) {
            docs.push_back(std::make_unique<bench::OpenedLog>(p, gzip));
            if (!docs.back()->ok) return 1;
        }
        const double t1 = bench::Now();
        TimeMerge m;
        if (!StartMerge(m, Inputs(docs))) return 1;
        for (int64_t n = 1; n <= Screen; ++n) {
            int len = 0, file = 0;
            GetMergedLine(m, n, len, file);
        }
        const double t2 = bench::Now();
        open = std::min(open, t1 - t0);
        screen = std::min(screen, t2 - t1);
        lines = MergedLineCount(m);
        whole = std::min(whole, ReadWhole(docs, ours, memory));
    }
    const uint64_t theirs = SortHash(sort);
    std::printf("four logs of %" PRId64 " MB%s, %.0f MB, %" PRId64 " lines; caches %s; load average %.2f\n", mb,
                gzip ? " gzipped" : "", size / 1048576, lines, bench::CacheSizes().c_str(), bench::LoadAverage());
    std::printf("bench time merge first screen: %.1f ms on the open documents (%s); %.0f ms with the four opens\n",
                screen * 1e3, bench::Goal(screen * 1e3, 300, false).c_str(), (open + screen) * 1e3);
    std::printf(
        "bench time merge whole read: ours %.0f MB/s (%.2f s), reference sort -m -s -k1,2 %.0f MB/s (%.2f s), "
        "ratio %.2f (%s); the same order as sort: %s\n",
        size / whole / 1e6, whole, size / sortTime / 1e6, sortTime, sortTime / whole,
        bench::Goal(sortTime / whole, 0.5).c_str(), ours == theirs ? "yes" : "NO");
    std::printf("bench time merge memory: %.2f bytes a line for the order; peak RSS %.0f MB\n",
                static_cast<double>(memory) / static_cast<double>(lines),
                static_cast<double>(bench::StatusKb("VmHWM")) / 1024);
    return ours == theirs ? 0 : 1;
}
