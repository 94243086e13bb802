// Recognising the times of a log at open, beside the line count of the same open on the
// same file (the goal: at most a tenth of it), and `wc -l` on the file for scale. At open
// the program recognises the form on a sample and reads the first and last time; reading
// every line's time (what a merge or a scan does) is measured too, beside the count.
// Usage: bench_time_recognise [megabytes, several allowed=1 16 256] [runs=5]
// A sweep of sizes shows where the sample's fixed cost stops mattering.
#include <cinttypes>
#include <vector>
#include "benchdoc.h"
#include "benchutil.h"
#include "timedlog.h"
#include "document/timelines.h"

namespace {

struct Figures {
    double open = 1e30, recognise = 1e30, order = 1e30, every = 1e30, wc = 1e30, spawn = 1e30;
};

// The time of each line, read in order as a scan reads them.
int64_t EveryLineTime(Document& doc, const TimeRecogniser& r) {
    int64_t stamped = 0;
    std::string scratch;
    for (int64_t l = 1; l <= doc.Index.LineCount; ++l) {
        int len = 0;
        const char* text = GetLine(doc, l, len);
        stamped +=
            LineTime(r, TimeText(doc.Encoding, std::string_view(text, static_cast<size_t>(len)), scratch)) != NoTime;
    }
    return stamped;
}

bool Measure(int64_t mb, int runs) {
    bench::TempDir dir;
    const std::string path = (dir.path / "app.log").string();
    bench::WriteTimedLog(path, mb * 1048576, 5, 1000000, true);
    const double size = static_cast<double>(std::filesystem::file_size(path));
    bench::TimeCommand("cat '" + path + "'", 1);
    Figures best;
    TimeRecogniser r;
    int64_t lines = 0, stamped = 0;
    // The sides take turns, so that a busy moment falls on all of them alike.
    for (int i = 0; i < runs; ++i) {
        // Starting wc is measured apart: on a small file it is most of wc's time.
        best.spawn = std::min(best.spawn, bench::TimeCommand("wc -l /dev/null", 1));
        best.wc = std::min(best.wc, bench::TimeCommand("wc -l '" + path + "'", 1));
        double t0 = bench::Now();
        bench::OpenedDoc o(path);
        if (!o.ok || !o.doc.Index.IsText) return false;
        best.open = std::min(best.open, bench::Now() - t0);
        t0 = bench::Now();
        r = RecogniseDocument(o.doc, {});
        const TimeSpan span = DocumentTimeSpan(o.doc, r);
        best.recognise = std::min(best.recognise, bench::Now() - t0);
        if (r.Form != TimeForm::Iso || span.FirstLine != 1) return false;
        t0 = bench::Now();
        SampleTimeOrder(o.doc, r);
        best.order = std::min(best.order, bench::Now() - t0);
        t0 = bench::Now();
        stamped = EveryLineTime(o.doc, r);
        best.every = std::min(best.every, bench::Now() - t0);
        lines = o.doc.Index.LineCount;
    }
    std::printf("file %.0f MB, %" PRId64 " lines, %" PRId64 " stamped; load average %.2f\n", size / 1048576, lines,
                stamped, bench::LoadAverage());
    std::printf("bench time recognise %" PRId64
                " MB: open (line count) %.2f ms; recognise and first/last time %.3f ms, "
                "ratio %.3f of the count (%s); order sampled (first Go to Time) %.3f ms\n",
                mb, best.open * 1e3, best.recognise * 1e3, best.recognise / best.open,
                bench::Goal(best.recognise / best.open, 0.10, false).c_str(), best.order * 1e3);
    std::printf("bench time every line %" PRId64
                " MB: %.0f MB/s reading every line's time, count %.0f MB/s, "
                "reference wc -l %.2f ms (%.2f ms of it starting wc)\n",
                mb, size / best.every / 1e6, size / best.open / 1e6, best.wc * 1e3, best.spawn * 1e3);
    return true;
}

}   // namespace

int main(int argc, char** argv) {
    std::vector<int64_t> sizes;
    int runs = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("runs=", 0) == 0) runs = std::atoi(a.c_str() + 5);
        else sizes.push_back(std::atoll(a.c_str()));
    }
    if (sizes.empty()) sizes = {1, 16, 256};
    for (int64_t mb : sizes)
        if (!Measure(mb, runs)) {
            std::printf("the log did not open as text in the ISO form\n");
            return 1;
        }
    return 0;
}
