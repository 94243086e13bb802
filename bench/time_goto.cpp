// Go to Time on a log in time order, plain and gzip: the bisection to a random time and
// the screen of lines read from there, in milliseconds (p50, p99, max over 200 times).
// The reference is what reaches the same line without an index: `grep -m1 -n -F` with the
// time's text (`zcat | grep` for gzip), which reads the file up to the line and stops.
// Its time grows with the place, so it is printed for places spread through the file,
// and the line it finds is checked to be ours.
// Sizes: LCX_BENCH_GOTO_MB (plain, default 1024; 10240 for the 10 GB figure) and
// LCX_BENCH_GOTO_GZ_MB (uncompressed size of the gzip log, default 256; 1024 for the goal).
#include <cinttypes>
#include <random>
#include <vector>
#include "benchdoc.h"
#include "benchutil.h"
#include "timedlog.h"
#include "document/timelines.h"

namespace {

// Go to Time and the 50 lines the view then paints: milliseconds.
double GoToMs(Document& doc, const TimeRecogniser& r, TimeOrder order, TimeValue target, int64_t& line) {
    const double t0 = bench::Now();
    const TimeFound found = FindTime(doc, r, target, order);
    int len = 0;
    for (int64_t l = found.Line; l > 0 && l < found.Line + 50 && l <= doc.Index.LineCount; ++l) GetLine(doc, l, len);
    line = found.Line;
    return (bench::Now() - t0) * 1e3;
}

bool Measure(const std::string& name, const std::string& path, bool gzip, TimeValue last) {
    double t0 = bench::Now();
    bench::OpenedLog o(path, gzip);
    if (!o.ok) return false;
    const double open = bench::Now() - t0;
    t0 = bench::Now();
    const TimeRecogniser r = RecogniseDocument(o.doc, {});
    const double recognise = bench::Now() - t0;
    t0 = bench::Now();
    const TimeOrder order = SampleTimeOrder(o.doc, r);
    const double sampled = bench::Now() - t0;
    if (r.Form != TimeForm::Iso || order != TimeOrder::Ordered) return false;
    std::printf("%s: %.0f MB, %" PRId64 " lines; open %.2f s, recognised in %.2f ms, order sampled in %.1f ms\n",
                name.c_str(), static_cast<double>(o.doc.Cache.FileSize) / 1048576, o.doc.Index.LineCount, open,
                recognise * 1e3, sampled * 1e3);
    std::mt19937_64 rng(17);
    std::vector<double> ms;
    for (int i = 0; i < 200; ++i) {
        const TimeValue target =
            bench::TimedLogStart + static_cast<TimeValue>(rng() % static_cast<uint64_t>(last - bench::TimedLogStart));
        int64_t line = 0;
        ms.push_back(GoToMs(o.doc, r, order, target, line));
    }
    const double p99 = bench::Percentile(ms, 0.99);
    std::printf(
        "bench time goto %s: p50 %.2f ms, p99 %.2f ms, max %.2f ms over %zu random times (%s); load average %.2f\n",
        name.c_str(), bench::Percentile(ms, 0.5), p99, bench::Percentile(ms, 1.0), ms.size(),
        bench::Goal(p99, gzip ? 100 : 50, false).c_str(), bench::LoadAverage());
    // The reference, at a tenth, the middle and nine tenths of the file: the line's own
    // time text, so that grep's first match is the first line at or after it.
    for (double at : {0.1, 0.5, 0.9}) {
        const int64_t probe = static_cast<int64_t>(at * static_cast<double>(o.doc.Index.LineCount));
        const TimeValue target = LineTimeAt(o.doc, r, probe);
        int64_t line = 0;
        const double ours = GoToMs(o.doc, r, order, target, line);
        const std::string text = bench::TimedLogText(target);
        const std::string grep = gzip ? "zcat '" + path + "' | grep -m1 -n -F '" + text + "'"
                                      : "grep -m1 -n -F '" + text + "' '" + path + "'";
        const int64_t refLine = bench::CommandNumber(grep);
        const double ref = bench::TimeCommand(grep, 1);
        std::printf("bench time goto %s at %.0f%% of the file: ours %.2f ms (line %" PRId64
                    "), reference %s %.1f ms "
                    "(line %" PRId64 "%s)\n",
                    name.c_str(), at * 100, ours, line, gzip ? "zcat | grep -m1" : "grep -m1", ref * 1e3, refLine,
                    refLine == line ? ", the same" : ", DIFFERENT");
        if (refLine != line) return false;
    }
    return true;
}

}   // namespace

int main() {
    const int64_t mb = bench::EnvMegabytes("LCX_BENCH_GOTO_MB", 1024);
    const int64_t gzMb = bench::EnvMegabytes("LCX_BENCH_GOTO_GZ_MB", 256);
    bench::TempDir dir;
    std::printf("caches %s\n", bench::CacheSizes().c_str());
    if (mb > 0) {
        const std::string path = (dir.path / "app.log").string();
        const TimeValue last = bench::WriteTimedLog(path, mb * 1048576, 3, 1000000, true);
        bench::TimeCommand("cat '" + path + "'", 1);
        if (!Measure("plain", path, false, last)) return 1;
        std::filesystem::remove(path);
    }
    if (gzMb > 0) {
        const std::string plain = (dir.path / "gz.log").string();
        const TimeValue last = bench::WriteTimedLog(plain, gzMb * 1048576, 4, 1000000, true);
        if (std::system(("gzip -6 '" + plain + "'").c_str()) != 0) return 1;
        if (!Measure("gzip", plain + ".gz", true, last)) return 1;
    }
    return 0;
}
