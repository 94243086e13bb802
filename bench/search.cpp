// Search throughput beside grep on the same generated file, in the same run:
//   text mode, Match case off, an absent pattern, forwards and backwards over a log file of
//   short lines opened with MaxTextSize 114, against `grep -c -i`;
//   hex mode, an absent 8-byte pattern over a large file, against `grep -c -F`, and
//   backwards against itself forwards;
//   Goto to the last line of a text file (one SeekLine from the top of a freshly opened
//   document), beside `tail -n 1`.
// Usage: bench_search [text MB=100] [hex MB=1024] [goto MB=114]
#include <cinttypes>
#include "benchdoc.h"
#include "benchutil.h"
#include "base/bytescan.h"
#include "document/lineindex.h"
#include "search/gototarget.h"
#include "search/searchengine.h"

namespace {

constexpr const char* TextPattern = "timeout";           // absent from the log lines
constexpr const char* HexPattern = "7374617475733D35";   // "status=5": statuses are 200 and 404

// Seconds for one whole search from the file's start (or end), best of runs, each on a
// freshly opened document so that no run profits from what an earlier one learnt.
double TimeSearch(const std::string& path, SearchRequest r, int runs, bool& found) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        bench::OpenedDoc o(path, bench::WithLimit(114));
        if (!o.ok) return -1;
        if (r.backwards) {
            const SearchStart at = FindCommandStart(o.doc, r.hexMode, false, true, 0, 0, 0);
            r.startLine = at.line;
            r.startColumn = at.column;
        } else {
            r.startLine = 1;
            r.startColumn = 0;
        }
        SearchMatch m;
        const double t0 = bench::Now();
        found = SearchDocument(o.doc, r, m);
        best = std::min(best, bench::Now() - t0);
    }
    return best;
}

double Grep(const std::string& flags, const std::string& pattern, const std::string& path,
            const std::string& env = "") {
    // grep exits with 1 when it counts nothing; that is no failure here.
    return bench::TimeCommand("{ " + env + "grep " + flags + " '" + pattern + "' '" + path + "'; true; }", 3);
}

void TextSearch(const std::string& path) {
    const double mb = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    const double grepC = Grep("-c -i", TextPattern, path);
    const double grepC1 = Grep("-c -i", TextPattern, path, "LC_ALL=C ");
    SearchRequest r;
    r.text = TextPattern;
    bool found = true;
    const double fwd = TimeSearch(path, r, 3, found);
    if (found) std::printf("text: the pattern was found; the figure below is not for an absent pattern\n");
    r.backwards = true;
    const double back = TimeSearch(path, r, 3, found);
    std::printf(
        "bench search text forwards: %.0f MB/s; grep -c -i %.0f MB/s (locale of the run), %.0f MB/s (LC_ALL=C); "
        "ratio %.2f to the first, %.2f to the second (%s)\n",
        mb / fwd, mb / grepC, mb / grepC1, grepC / fwd, grepC1 / fwd,
        bench::Goal(std::min(grepC, grepC1) / fwd, 1.5).c_str());
    std::printf("bench search text backwards: %.0f MB/s; forwards %.0f MB/s; ratio %.2f (%s)\n", mb / back, mb / fwd,
                fwd / back, bench::Goal(fwd / back, 0.9).c_str());
}

void HexSearch(const std::string& path) {
    const double mb = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    const double grep = Grep("-c -F", "status=5", path);
    SearchRequest r;
    r.hex = HexPattern;
    r.hexMode = true;
    bool found = true;
    const double off = TimeSearch(path, r, 3, found);
    if (found) std::printf("hex: the pattern was found; the figure below is not for an absent pattern\n");
    r.backwards = true;
    const double back = TimeSearch(path, r, 3, found);
    r.backwards = false;
    r.matchCase = true;
    const double on = TimeSearch(path, r, 3, found);
    std::printf("bench search hex forwards, Match case off: %.0f MB/s; grep -c -F %.0f MB/s; ratio %.2f (%s)\n",
                mb / off, mb / grep, grep / off, bench::Goal(grep / off, 1.5).c_str());
    std::printf("bench search hex backwards, Match case off: %.0f MB/s; forwards %.0f MB/s; ratio %.2f (%s)\n",
                mb / back, mb / off, off / back, bench::Goal(off / back, 0.9).c_str());
    std::printf("bench search hex forwards, Match case on: %.0f MB/s; ratio to grep -c -F %.2f\n", mb / on, grep / on);
    // Both scans at every level this processor has, so that the dispatch's choice can be
    // checked on the machine at hand (the avx512 level runs them with AVX2).
    for (const char* level : {"avx512", "avx2", "sse2"}) {
        SetByteScanLevel(level);
        if (std::string_view(ByteScanLevel()) != level) continue;
        r.matchCase = false;
        const double pair = TimeSearch(path, r, 3, found);
        r.matchCase = true;
        const double pattern = TimeSearch(path, r, 3, found);
        std::printf("bench search hex forwards at %s: Match case off %.0f MB/s, on %.0f MB/s; grep -c -F %.0f MB/s\n",
                    level, mb / pair, mb / pattern, mb / grep);
    }
    SetByteScanLevel(nullptr);
}

void GotoLastLine(const std::string& path) {
    const double mb = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    const double tail = bench::TimeCommand("tail -n 1 '" + path + "'", 3);
    double best = 1e30;
    int64_t lines = 0;
    for (int i = 0; i < 3; ++i) {
        bench::OpenedDoc o(path, bench::WithLimit(114));
        if (!o.ok || !o.doc.Index.IsText) {
            std::printf("goto: the file does not open as text\n");
            return;
        }
        lines = o.doc.Index.LineCount;
        const std::string typed = std::to_string(lines);
        // The view at the top of the file, as after opening it: the last block is not current.
        int len = 0;
        GetLine(o.doc, 1, len);
        const double t0 = bench::Now();
        int64_t index = 0;
        GotoIndex(typed, false, lines, o.doc.Cache.FileSize, index);
        SeekLine(o.doc, index + 1);
        GetLine(o.doc, index + 1, len);
        best = std::min(best, bench::Now() - t0);
    }
    std::printf("bench search goto last line: %.0f MB, %" PRId64 " lines, %.3f ms; tail -n 1 %.3f ms\n", mb, lines,
                best * 1e3, tail * 1e3);
}

}   // namespace

int main(int argc, char** argv) {
    const int64_t textMb = bench::ArgOr(argc, argv, 1, 100);
    const int64_t hexMb = bench::ArgOr(argc, argv, 2, 1024);
    const int64_t gotoMb = bench::ArgOr(argc, argv, 3, 114);
    bench::TempDir dir;
    const std::string text = (dir.path / "log.txt").string();
    bench::WriteLogFile(text, textMb * 1000000);
    bench::TimeCommand("cat '" + text + "'", 1);
    TextSearch(text);
    std::filesystem::remove(text);

    const std::string big = (dir.path / "big.log").string();
    bench::WriteLogFile(big, hexMb * 1000000);
    bench::TimeCommand("cat '" + big + "'", 1);
    HexSearch(big);
    std::filesystem::remove(big);

    const std::string go = (dir.path / "goto.txt").string();
    bench::WriteLogFile(go, gotoMb * 1000000);
    bench::TimeCommand("cat '" + go + "'", 1);
    GotoLastLine(go);
    return 0;
}
