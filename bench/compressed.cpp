// A compressed log read in place, beside the tools that decompress it, on the same file in
// the same run:
//   open (every line counted) against `zcat file | wc -l` (or zstdcat, xzcat, bzcat, lz4cat);
//   Goto a random line after the open, and Ctrl+End, in milliseconds (p50, p99, max);
//   Find of an absent word against `zcat file | grep -c word`;
//   the process's peak resident memory.
// Usage: bench_compressed [uncompressed MB=1024] [gzip|zstd|xz|bzip2|lz4, or gzip and zstd
//                         one after the other] [runs=3] [level: the format's row in Tools]
// The log is written, compressed with `gzip -6`, `zstd -3`, `xz -T0 -1`, `pbzip2 -9` or
// `lz4 -1` (or the level given; xz's own default, -6, takes minutes a gigabyte on two
// cores), and the plain copy removed.
#include <cinttypes>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <ctime>
#include "benchutil.h"
#include "document/compressed.h"
#include "document/lineindex.h"
#include "search/searchengine.h"

namespace {

constexpr const char* Absent = "timeout";   // never in the generated log lines

struct Opened {
    std::unique_ptr<CompressedSource> source = std::make_unique<CompressedSource>(MakeFileSource());
    Document doc;
    FileKindInfo info;
    bool ok = false;
    explicit Opened(const std::string& path) {
        doc.Cache.Source = source.get();
        ok = PrepareCache(doc) && OpenDocument(doc, path.c_str(), info) == OpenResult::Opened && doc.Index.IsText;
    }
    ~Opened() { ReleaseCache(doc); }
};

// CPU time of this thread, in seconds.
double ThreadCpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Goto: the line sought and a window of lines read from it, as the view paints them.
// Milliseconds of the wall clock, and of this thread's CPU in cpuMs.
double GotoMs(Document& doc, int64_t line, double& cpuMs) {
    const double c0 = ThreadCpu(), t0 = bench::Now();
    SeekLine(doc, line);
    int len = 0;
    for (int64_t i = line; i < line + 50 && i <= doc.Index.LineCount; ++i) GetLine(doc, i, len);
    cpuMs = (ThreadCpu() - c0) * 1e3;
    return (bench::Now() - t0) * 1e3;
}

// CPU seconds (user and system) of this process, or of its finished children.
double CpuSeconds(int who) {
    rusage u{};
    getrusage(who, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// On a machine shared with other work the wall clock says as much about the others as
// about the two sides: the CPU time each side used is printed beside it.
struct Timed {
    double wall = 1e30, cpu = 1e30;
    void Take(double w, double c) {
        wall = std::min(wall, w);
        cpu = std::min(cpu, c);
    }
};

Timed Command(const std::string& cmd) {
    Timed t;
    const double c0 = CpuSeconds(RUSAGE_CHILDREN), t0 = bench::Now();
    if (std::system(("{ " + cmd + "; } >/dev/null 2>&1").c_str()) < 0) return t;
    t.Take(bench::Now() - t0, CpuSeconds(RUSAGE_CHILDREN) - c0);
    return t;
}

// Runs work in a new process, as the reference's tools run: a process of its own is
// scheduled alike on a busy machine, where one that has run for long is not.
template <class Work>
Timed InChild(Work work) {
    Timed t;
    const double c0 = CpuSeconds(RUSAGE_CHILDREN), t0 = bench::Now();
    const pid_t pid = fork();
    if (pid == 0) _exit(work() ? 0 : 1);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return t;
    t.Take(bench::Now() - t0, CpuSeconds(RUSAGE_CHILDREN) - c0);
    return t;
}

void Report(const char* what, const Timed& ours, const std::string& refName, const Timed& ref, double goal) {
    std::printf(
        "bench compressed %s: ours %.2f s wall, %.2f s CPU; reference %s %.2f s wall, %.2f s CPU; "
        "ratio %.2f wall, %.2f CPU (%s by wall, %s by CPU)\n",
        what, ours.wall, ours.cpu, refName.c_str(), ref.wall, ref.cpu, ref.wall / ours.wall, ref.cpu / ours.cpu,
        bench::Goal(ref.wall / ours.wall, goal).c_str(), bench::Goal(ref.cpu / ours.cpu, goal).c_str());
}

}   // namespace

// How each format's file is made and read by its own tools.
struct ToolRow {
    const char* name;
    const char* suffix;
    const char* cat;
    int64_t level;          // the default level
    const char* compress;   // then " -<level> 'file'"
};
constexpr ToolRow Tools[] = {
    {"gzip", ".gz", "zcat", 6, "gzip"},
    {"zstd", ".zst", "zstdcat", 3, "zstd -q --rm"},
    {"xz", ".xz", "xzcat", 1, "xz -q -T0"},
    {"bzip2", ".bz2", "bzcat", 9, "pbzip2 -q -p2"},   // a stream for every block, as pbzip2 writes
    {"lz4", ".lz4", "lz4cat", 1, "lz4 -q -m --rm"},
};

// One file made with tool at level (0: the default), measured.
int Measure(int64_t mb, const std::string& tool, int runs, int64_t levelNumber) {
    const ToolRow* row = nullptr;
    for (const ToolRow& r : Tools)
        if (tool == r.name) row = &r;
    if (!row) {
        std::printf("unknown format %s\n", tool.c_str());
        return 1;
    }
    const std::string cat = row->cat;
    bench::TempDir dir;
    const std::string plain = (dir.path / "app.log").string();
    const std::string path = plain + row->suffix;
    bench::WriteLogFile(plain, mb * 1048576);
    const std::string level = std::to_string(levelNumber ? levelNumber : row->level);
    const std::string compress = std::string(row->compress) + " -" + level + " '" + plain + "'";
    if (std::system(compress.c_str()) != 0) return 1;
    std::filesystem::remove(plain);
    const double stored = static_cast<double>(std::filesystem::file_size(path));
    bench::TimeCommand("cat '" + path + "'", 1);

    // Open: the two sides take turns, so that a busy moment falls on both alike.
    Timed ref, ours;
    int64_t lines = 0, size = 0;
    for (int i = 0; i < runs; ++i) {
        const Timed r = Command(cat + " '" + path + "' | wc -l");
        ref.Take(r.wall, r.cpu);
        const Timed o = InChild([&] { return Opened(path).ok; });
        if (o.wall > 1e29) {
            std::printf("does not open as text\n");
            return 1;
        }
        ours.Take(o.wall, o.cpu);
    }
    {
        Opened o(path);
        lines = o.doc.Index.LineCount;
        size = o.doc.Cache.FileSize;
    }
    const int64_t refLines = bench::CommandNumber(cat + " '" + path + "' | wc -l");
    if (refLines != lines) {
        std::printf("line counts differ: ours %" PRId64 ", %s | wc -l %" PRId64 "\n", lines, cat.c_str(), refLines);
        return 1;
    }
    std::printf("file %s, %.1f MB stored, %.0f MB uncompressed, %" PRId64 " lines (the same count as %s | wc -l)\n",
                path.c_str() + dir.path.string().size() + 1, stored / 1048576, static_cast<double>(size) / 1048576,
                lines, cat.c_str());
    Report("open", ours, cat + " | wc -l", ref, 0.9);

    Opened o(path);
    if (!o.ok) return 1;
    std::printf("checkpoints: %zu, %.1f MB of windows\n", o.source->CheckpointOffsets().size(),
                static_cast<double>(o.source->CheckpointMemory()) / 1048576);
    // Goto random lines, then Ctrl+End, in a process of their own as well.
    std::fflush(stdout);
    InChild([&] {
        std::mt19937_64 rng(99);
        std::vector<double> ms, cpu;
        // At most 200 lines, and no more than a minute of them: where a goto has to
        // decompress from the start (one zstd frame), fewer tell as much.
        const double until = bench::Now() + 60;
        for (int i = 0; i < 200 && bench::Now() < until; ++i) {
            double c = 0;
            ms.push_back(GotoMs(o.doc, 1 + static_cast<int64_t>(rng() % static_cast<uint64_t>(lines)), c));
            cpu.push_back(c);
        }
        std::printf(
            "bench compressed goto: wall p50 %.1f ms, p99 %.1f ms, max %.1f ms; CPU p50 %.1f ms, p99 %.1f ms "
            "over %zu random lines (%s by wall, %s by CPU)\n",
            bench::Percentile(ms, 0.5), bench::Percentile(ms, 0.99), bench::Percentile(ms, 1.0),
            bench::Percentile(cpu, 0.5), bench::Percentile(cpu, 0.99), ms.size(),
            bench::Goal(bench::Percentile(ms, 0.99), 50, false).c_str(),
            bench::Goal(bench::Percentile(cpu, 0.99), 50, false).c_str());
        double c = 0, endCpu = 0;
        GotoMs(o.doc, 1, c);
        const double end = GotoMs(o.doc, std::max<int64_t>(1, lines - 49), endCpu);
        std::printf("bench compressed Ctrl+End: %.1f ms wall, %.1f ms CPU (%s by wall)\n", end, endCpu,
                    bench::Goal(end, 50, false).c_str());
        std::fflush(stdout);
        return true;
    });

    // Find an absent word from the top, on the document as the open left it.
    Timed grep, find;
    for (int i = 0; i < runs; ++i) {
        const Timed g = Command(cat + " '" + path + "' | grep -c " + Absent + "; true");
        grep.Take(g.wall, g.cpu);
        const Timed f = InChild([&] {
            SearchRequest r;
            r.text = Absent;
            r.startLine = 1;
            r.startColumn = 0;
            r.encoding = o.doc.Encoding;
            SearchMatch m;
            return !SearchDocument(o.doc, r, m);
        });
        find.Take(f.wall, f.cpu);
    }
    Report("find", find, cat + " | grep -c", grep, 0.9);
    // The open in this process: its peak is the document's.
    const double rss = static_cast<double>(bench::StatusKb("VmHWM")) / 1024;
    std::printf("bench compressed memory: peak RSS %.0f MB for %.0f MB uncompressed (%s)\n", rss,
                static_cast<double>(size) / 1048576, bench::Goal(rss, 150, false).c_str());
    return 0;
}

int main(int argc, char** argv) {
    const int64_t mb = bench::ArgOr(argc, argv, 1, 1024);
    const int runs = static_cast<int>(bench::ArgOr(argc, argv, 3, 3));
    const int64_t level = bench::ArgOr(argc, argv, 4, 0);
    if (argc > 2) return Measure(mb, argv[2], runs, level);
    // Both kinds, one after the other.
    const int gzip = Measure(mb, "gzip", runs, level);
    return Measure(mb, "zstd", runs, level) | gzip;
}
