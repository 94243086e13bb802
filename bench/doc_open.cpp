// Opening a text document: counting its lines block by block, against `wc -l` on the
// same file. Usage: bench_doc_open [megabytes=100] [runs=5] [json|busy]: json makes the
// file of JSON lines of 4 to 64 KB instead of log lines of about 100 bytes; busy keeps the
// last core spinning all through, both sides alike, as a build or a browser would on a
// user's machine.
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <cinttypes>
#include <optional>
#include <thread>
#include "benchutil.h"
#include "base/bytescan.h"
#include "document/lineindex.h"

int main(int argc, char** argv) {
    const int64_t mb = bench::ArgOr(argc, argv, 1, 100);
    const int runs = static_cast<int>(bench::ArgOr(argc, argv, 2, 5));
    bench::TempDir dir;
    const std::string path = (dir.path / "log.txt").string();
    const bool json = argc > 3 && std::string(argv[3]) == "json";
    const bool busy = argc > 3 && std::string(argv[3]) == "busy";
    // A thread spinning on the last core while it lives.
    struct Spinner {
        std::atomic<bool> on{true};
        std::thread thread;
        Spinner() {
            thread = std::thread([this] {
                volatile uint64_t n = 0;
                while (on.load(std::memory_order_relaxed)) n = n + 1;
            });
            cpu_set_t last;
            CPU_ZERO(&last);
            CPU_SET(static_cast<int>(std::thread::hardware_concurrency()) - 1, &last);
            pthread_setaffinity_np(thread.native_handle(), sizeof last, &last);
        }
        ~Spinner() {
            on = false;
            thread.join();
        }
    };
    std::optional<Spinner> spinner;
    if (busy) spinner.emplace();
    if (json) bench::WriteJsonLinesFile(path, mb * 1048576);
    else bench::WriteLogFile(path, mb * 1048576);
    const double size = static_cast<double>(std::filesystem::file_size(path));

    // Warm the page cache so both sides read from memory.
    bench::TimeCommand("cat '" + path + "'", 1);
    double spawn = 1e30, wcWhole = 1e30;

    auto source = MakeFileSource();
    Document doc;
    doc.Settings.MaxTextSize = mb + 14;
    doc.Cache.Source = source.get();
    double best = 1e30;
    int64_t lines = 0;
    // The two sides take turns, so that a busy moment of the machine falls on both alike.
    for (int i = 0; i < runs; ++i) {
        spawn = std::min(spawn, bench::TimeCommand("wc -l /dev/null", 1));
        wcWhole = std::min(wcWhole, bench::TimeCommand("wc -l '" + path + "'", 1));
        ReleaseCache(doc);
        const double t0 = bench::Now();
        if (!PrepareCache(doc)) return 1;
        FileKindInfo info;
        if (OpenDocument(doc, path.c_str(), info) != OpenResult::Opened) return 1;
        best = std::min(best, bench::Now() - t0);
        lines = doc.Index.LineCount;
        if (!doc.Index.IsText) {
            std::printf("not text\n");
            return 1;
        }
    }
    spinner.reset();
    const int64_t wcLines = bench::CommandNumber("wc -l < '" + path + "'");
    if (wcLines != lines) {
        std::printf("line counts differ: ours %" PRId64 ", wc -l %" PRId64 "\n", lines, wcLines);
        return 1;
    }
    const double ours = size / best / 1e6, ref = size / (wcWhole - spawn) / 1e6;
    std::printf("file %.0f MB of %s, %" PRId64 " lines (longest %" PRId64 "), %" PRId64 " blocks\n", size / 1048576,
                json ? "JSON lines" : "log lines", lines, doc.Index.LongestLine, doc.Cache.BlockCount);
    // Each thread of the count scans what it has just read: whether that stays in the cache
    // next to its core decides much of the figure.
    std::printf("caches %s; the count reads %" PRId64 " KB at a time; load average %.2f%s\n",
                bench::CacheSizes().c_str(), LineCountRunBytes() / 1024, bench::LoadAverage(),
                busy ? "; the last core kept busy by a spinning thread" : "");
    std::printf(
        "bench open: ours %.0f MB/s, reference wc -l %.0f MB/s (process start %.1f ms "
        "taken off), ratio %.2f (%s; byte scans: %s)\n",
        ours, ref, spawn * 1e3, ours / ref, bench::Goal(ours / ref, 1.0).c_str(), ByteScanLevel());
    return 0;
}
