// Following a growing log: the file grows in steps and the document indexes each step's
// appended bytes. The total cost of following is printed beside one full count of the
// final file, and `wc -l` on the same file. Usage: bench_follow_grow [megabytes=1024]
// [step megabytes=10]
#include <cinttypes>
#include <climits>
#include "benchutil.h"
#include "document/follow.h"

namespace {

// Log lines to append, cut wherever a step ends (mid-line, mid CR LF), repeating.
struct Appender {
    std::string pattern;
    size_t next = 0;
    explicit Appender(const std::string& dir) {
        const std::string seed = dir + "/pattern.log";
        bench::WriteLogFile(seed, 3 * 1048576 + 4099);
        std::ifstream in(seed, std::ios::binary);
        pattern.assign(std::istreambuf_iterator<char>(in), {});
        // Some CR LF ends, so that steps also split them.
        for (size_t i = 7919; i + 1 < pattern.size(); i += 7919)
            if (pattern[i] == '\n' && pattern[i - 1] != '\n') pattern.insert(i, 1, '\r');
    }
    void Append(const std::string& path, int64_t n) {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        while (n > 0) {
            const size_t take = std::min<size_t>(static_cast<size_t>(n), pattern.size() - next);
            out.write(pattern.data() + next, static_cast<std::streamsize>(take));
            next = (next + take) % pattern.size();
            n -= static_cast<int64_t>(take);
        }
    }
};

}   // namespace

int main(int argc, char** argv) {
    const int64_t total = bench::ArgOr(argc, argv, 1, 1024) * 1048576;
    const int64_t step = bench::ArgOr(argc, argv, 2, 10) * 1048576;
    bench::TempDir dir;
    const std::string path = (dir.path / "grow.log").string();
    Appender appender(dir.path.string());

    auto source = MakeFileSource();
    Document doc;
    doc.Cache.Source = source.get();

    // One pass of following from an empty document to the whole file: grow appends each
    // step's bytes before the follower looks. Without it the file is whole already and the
    // follower is shown it a step larger each time: the same sizes and bytes, without the
    // system's write-back of the appended bytes, which on two cores competes with counting.
    int steps = 0;
    auto followPass = [&](bool grow) -> double {
        const std::string whole = path + ".whole";
        if (!grow) std::filesystem::rename(path, whole);
        { std::ofstream create(path, std::ios::binary | std::ios::trunc); }
        ReleaseCache(doc);
        FileKindInfo info;
        if (!PrepareCache(doc)) return -1;
        // Counted far beyond the program's text limit, to measure the counting itself.
        doc.Cache.SizeLimit = INT64_MAX;
        if (OpenDocument(doc, path.c_str(), info) != OpenResult::Opened) return -1;
        source->Close();
        if (!grow) std::filesystem::rename(whole, path);
        double spent = 0;
        steps = 0;
        for (int64_t size = 0; size < total; size += step) {
            if (grow) appender.Append(path, std::min(step, total - size));
            FileStat st;
            if (!StatFile(path.c_str(), st)) return -1;
            if (!grow) st.size = std::min(size + step, total);
            const double t0 = bench::Now();
            if (!source->IsOpen() && !source->Open(path.c_str())) return -1;
            const FileChange r = FollowFile(doc, st.size, st.time);
            spent += bench::Now() - t0;
            ++steps;
            if (r != FileChange::Grown) {
                std::printf("step %d: the document asked to be opened again\n", steps);
                return -1;
            }
        }
        return spent;
    };
    const double grown = followPass(true);
    if (grown < 0) return 1;
    // Best of three, as for the full count below.
    double follow = grown;
    for (int pass = 0; pass < 3; ++pass) {
        const double replayed = followPass(false);
        if (replayed < 0) return 1;
        follow = std::min(follow, replayed);
    }
    const int64_t followed = doc.Index.LineCount;

    // One full count of the final file, best of three, through the same cache.
    double full = 1e30;
    for (int i = 0; i < 3; ++i) {
        ReleaseCache(doc);
        if (!PrepareCache(doc) || !source->Open(path.c_str())) return 1;
        doc.Cache.FileSize = total;
        const double t0 = bench::Now();
        CountLines(doc);
        full = std::min(full, bench::Now() - t0);
    }
    const double wc = bench::TimeCommand("wc -l '" + path + "'", 3);
    const int64_t wcLines = bench::CommandNumber("wc -l < '" + path + "'");
    const int64_t unterminated = doc.Index.Scan.unterminated ? 1 : 0;
    if (followed != doc.Index.LineCount || wcLines + unterminated != followed) {
        std::printf("line counts differ: followed %" PRId64 ", full count %" PRId64 ", wc -l %" PRId64 "\n", followed,
                    doc.Index.LineCount, wcLines);
        return 1;
    }
    std::printf("file grown to %.0f MB in %d steps of %.0f MB, %" PRId64 " lines\n",
                static_cast<double>(total) / 1048576, steps, static_cast<double>(step) / 1048576, followed);
    std::printf(
        "bench follow: following %.3f s in all (best of 3, shown the whole file a step at a time; "
        "%.3f s while it grew), one full count %.3f s (ratio %.2f, at most 1.20), reference wc -l %.3f s\n",
        follow, grown, full, follow / full, wc);
    return follow <= 1.2 * full ? 0 : 1;
}
