// Listing a .tar.gz of many members through the program's reader (the archive's stream
// decompressed by its CompressedSource, every header walked), against `tar tzf` on the
// same file in the same run.
// Usage: bench_tar_list [members=100000] [runs=3]
#include <cinttypes>

#include "benchutil.h"
#include "document/compressed.h"
#include "document/filesource.h"
#include "tar/tarlist.h"

namespace {

// Best time of runs listings from a fresh source each time, and the member count.
double ListOurs(const std::string& path, int runs, size_t& members) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const double t0 = bench::Now();
        CompressedSource source(MakeFileSource());
        if (!source.Open(path.c_str())) return -1;
        const TarDirectory dir = ReadTarDirectory(source);
        members = dir.entries.size();
        best = std::min(best, bench::Now() - t0);
    }
    return best;
}

}   // namespace

int main(int argc, char** argv) {
    const int64_t count = bench::ArgOr(argc, argv, 1, 100000);
    const int runs = static_cast<int>(bench::ArgOr(argc, argv, 2, 3));
    bench::TempDir dir;
    const std::string files = (dir.path / "files").string();
    std::filesystem::create_directories(files);
    for (int64_t i = 0; i < count; ++i) {
        // A hundred folders, members of a few hundred bytes: a tree of small sources.
        const std::string folder = files + "/d" + std::to_string(i % 100);
        if (i < 100) std::filesystem::create_directories(folder);
        std::ofstream(folder + "/member" + std::to_string(i) + ".txt")
            << std::string(static_cast<size_t>(i % 700), 'x');
    }
    const std::string archive = (dir.path / "many.tar.gz").string();
    if (std::system(("cd '" + files + "' && tar czf '" + archive + "' .").c_str()) != 0) {
        std::printf("tar failed\n");
        return 1;
    }
    const int64_t peakBefore = bench::StatusKb("VmHWM:");
    size_t members = 0;
    const double ours = ListOurs(archive, runs, members);
    const int64_t peak = bench::StatusKb("VmHWM:");
    const double spawn = bench::TimeCommand("true", runs);
    const double ref = bench::TimeCommand("tar tzf '" + archive + "' >/dev/null", runs) - spawn;
    const int64_t refLines = bench::CommandNumber("tar tzf '" + archive + "' | wc -l");
    std::printf("bench tar list .tar.gz: %zu entries (tar tzf lists %" PRId64
                "), ours %.1f ms (peak memory grew %" PRId64
                " kB), reference tar tzf %.1f ms (process start %.1f ms taken off), ratio %.2f\n",
                members, refLines, ours * 1e3, peak - peakBefore, ref * 1e3, spawn * 1e3, ours / ref);
    return 0;
}
