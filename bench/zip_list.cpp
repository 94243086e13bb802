// Listing a ZIP directory through the program's walk, against `unzip -l` on the same
// archives: a real one of many members made by zip, and a sparse 4 GB file whose end
// record claims a 0xFFFFFF00-byte directory (the walk must stay small and quick).
// Usage: bench_zip_list [members=20000] [runs=3]
#include <cinttypes>
#include <fcntl.h>
#include <unistd.h>

#include "benchutil.h"
#include "document/filekind.h"
#include "document/filesource.h"
#include "zip/zipdirectory.h"

namespace {

// Best time of runs listings, and the member count of the last.
double ListOurs(const std::string& path, int runs, int& members) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        auto source = MakeFileSource();
        if (!source->Open(path.c_str())) return -1;
        const double t0 = bench::Now();
        ZipEndRecord end;
        ZipDirectory dir;
        LoadZipDirectory(*source, FindZipEndRecord(*source, source->Size()), end, dir);
        members = ListZipMembers(dir, IntlSettings{}, 0).memberCount;
        best = std::min(best, bench::Now() - t0);
        source->Close();
    }
    return best;
}

void Report(const char* what, const std::string& path, int runs, int64_t& peakBefore) {
    int members = 0;
    const double ours = ListOurs(path, runs, members);
    const int64_t peak = bench::StatusKb("VmHWM:");
    const double spawn = bench::TimeCommand("true", runs);
    const double ref = bench::TimeCommand("(unzip -l '" + path + "' || true)", runs) - spawn;
    const int64_t refKb = bench::CommandNumber("/usr/bin/time -f %M unzip -l '" + path + "' 2>&1 >/dev/null | tail -1");
    std::printf("bench zip list %s: %d members, ours %.1f ms (peak memory grew %" PRId64
                " kB), reference unzip -l %.1f ms (peak %" PRId64 " kB, process start %.1f ms taken off)\n",
                what, members, ours * 1e3, peak - peakBefore, ref * 1e3, refKb, spawn * 1e3);
    peakBefore = peak;
}

}   // namespace

int main(int argc, char** argv) {
    const int64_t count = bench::ArgOr(argc, argv, 1, 20000);
    const int runs = static_cast<int>(bench::ArgOr(argc, argv, 2, 3));
    bench::TempDir dir;
    const std::string files = (dir.path / "files").string();
    std::filesystem::create_directories(files);
    for (int64_t i = 0; i < count; ++i) std::ofstream(files + "/member" + std::to_string(i) + ".txt") << i << "\n";
    const std::string many = (dir.path / "many.zip").string();
    if (std::system(("cd '" + files + "' && zip -q -r '" + many + "' . >/dev/null").c_str()) != 0) {
        std::printf("zip failed\n");
        return 1;
    }

    // Sparse: only the end record is written.
    const std::string sparse = (dir.path / "sparse.zip").string();
    const int64_t size = int64_t{4} << 30;
    const unsigned char end[22] = {'P', 'K', 5, 6, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF};
    const int fd = open(sparse.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0 || ftruncate(fd, size) != 0 || pwrite(fd, end, sizeof end, size - 22) != 22) {
        std::printf("cannot make the sparse file\n");
        return 1;
    }
    close(fd);

    int64_t peak = bench::StatusKb("VmHWM:");
    Report("many", many, runs, peak);
    Report("sparse 4 GB claiming 0xFFFFFF00", sparse, runs, peak);
    return 0;
}
