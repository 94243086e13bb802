// The native figures that scripts/bench-gui.sh sets beside the real program's under Wine:
// the same work on the same file with the core alone. For a file: opening it (counting
// its lines), the last page (Ctrl+End: the last line and the 50 before it), a page down
// (the next 50 lines), and a Find of a text from the top (text mode, or hex mode for a
// file too large to count).
// Usage: bench_gui_reference FILE TEXT [MaxTextSize MB=114]
//        bench_gui_reference make-log FILE MB LASTLINE  (writes the log bench-gui.sh uses)
//        bench_gui_reference findall FILE PATTERN [regex]  (the core's Find All: every
//                                               matching line as the list takes it, best of 3)
//        bench_gui_reference index-bytes FILE  (the bytes of FILE's line index, counted with
//                                               no size limit: what a tab of it must keep)
//        bench_gui_reference  (a generated 100 MB log, its last line as the text)
#include <cinttypes>
#include <fstream>
#include "benchdoc.h"
#include "benchutil.h"
#include "document/lineindex.h"
#include "search/linefilter.h"
#include "search/searchengine.h"

namespace {

constexpr int PageRows = 50;

int64_t Rows(Document& doc) { return doc.Index.IsText ? doc.Index.LineCount : (doc.Cache.FileSize + 15) / 16; }

// The rows of a page from first, as painting fetches them.
void Page(Document& doc, int64_t first, int64_t& check) {
    for (int64_t r = first; r < first + PageRows && r <= Rows(doc); ++r) {
        int len = 0;
        if (doc.Index.IsText) {
            check += GetLine(doc, r, len)[0];
        } else {
            SeekOffset(doc, (r - 1) * 16);
            check += ReadBytes(doc, len, 16)[0];
        }
    }
}

int Run(const std::string& path, const std::string& text, int64_t maxTextSize) {
    bench::TimeCommand("cat '" + path + "'", 1);
    double open = 1e30, end = 1e30, pageDown = 1e30, find = 1e30;
    int64_t check = 0;
    bool found = false, isText = false;
    for (int run = 0; run < 3; ++run) {
        double t0 = bench::Now();
        bench::OpenedDoc o(path, bench::WithLimit(maxTextSize));
        if (!o.ok) return 1;
        open = std::min(open, bench::Now() - t0);
        isText = o.doc.Index.IsText;
        Page(o.doc, 1, check);
        t0 = bench::Now();
        Page(o.doc, std::max<int64_t>(1, Rows(o.doc) - PageRows + 1), check);
        end = std::min(end, bench::Now() - t0);
        Page(o.doc, 1, check);
        t0 = bench::Now();
        for (int i = 1; i <= 100; ++i) Page(o.doc, 1 + i * PageRows, check);
        pageDown = std::min(pageDown, (bench::Now() - t0) / 100);
        SearchRequest r;
        r.text = text;
        r.hexMode = !isText;
        SearchMatch m;
        t0 = bench::Now();
        found = SearchDocument(o.doc, r, m);
        find = std::min(find, bench::Now() - t0);
    }
    std::printf("native %s: %s, open %.3f ms, Ctrl+End %.3f ms, page down %.3f ms, Find %.3f ms (%s; check %" PRId64
                ")\n",
                path.c_str(), isText ? "text" : "hex", open * 1e3, end * 1e3, pageDown * 1e3, find * 1e3,
                found ? "found" : "NOT found", check);
    return found ? 0 : 1;
}

// The match list's core on the whole file: the lines one include row lists, and the best
// of three times.
int FindAll(const std::string& path, const std::string& text, bool regex) {
    bench::TimeCommand("cat '" + path + "'", 1);
    bench::OpenedDoc o(path);
    if (!o.ok) return 1;
    FilterRow row;
    row.text = row.pattern = text;
    row.regex = regex;
    SearchRequest base;
    base.encoding = o.doc.Encoding;
    const LineFilter filter({row}, base);
    if (!filter.Usable()) return 1;
    double best = 1e30;
    int64_t lines = 0;
    for (int run = 0; run < 3; ++run) {
        lines = 0;
        SearchOutcome out;
        const double t0 = bench::Now();
        filter.Search(
            o.doc, 1, o.doc.Index.LineCount, false, [](int64_t, int64_t) { return true; },
            [&lines](int64_t) { ++lines; }, out);
        best = std::min(best, bench::Now() - t0);
    }
    std::printf("%" PRId64 " %.3f\n", lines, best * 1e3);
    return 0;
}

}   // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::string(argv[1]) == "make-log") {
        bench::WriteLogFile(argv[2], std::atoll(argv[3]) * 1000000);
        std::ofstream(argv[2], std::ios::binary | std::ios::app) << argv[4] << "\n";
        return 0;
    }
    if (argc >= 4 && std::string(argv[1]) == "findall") return FindAll(argv[2], argv[3], argc >= 5);
    if (argc >= 3 && std::string(argv[1]) == "index-bytes") {
        bench::OpenedDoc o(argv[2]);
        if (!o.ok) return 1;
        const LineIndex& x = o.doc.Index;
        std::printf("%zu\n", x.LineCounts.capacity() * sizeof(uint32_t) + x.LinesThrough.capacity() * sizeof(int64_t) +
                                 x.StepEnds.capacity() * sizeof(uint16_t));
        return 0;
    }
    if (argc >= 3) return Run(argv[1], argv[2], bench::ArgOr(argc, argv, 3, 114));
    bench::TempDir dir;
    const std::string log = (dir.path / "log.txt").string();
    bench::WriteLogFile(log, 100000000);
    std::ofstream(log, std::ios::binary | std::ios::app) << "the last line\n";
    return Run(log, "the last line", 114);
}
