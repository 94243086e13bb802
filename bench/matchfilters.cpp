// The match list with several rows of patterns beside grep and rg pipelines on the same
// log, in the same run: three include rows and two exclude rows, listed as the pane lists
// them (slices of lines through the filler), against `grep -E 'a|b|c' | grep -v -E 'd|e'`.
// Usage: bench_matchfilters [MB=100]
#include <cinttypes>

#include "benchdoc.h"
#include "benchutil.h"
#include "document/lineindex.h"
#include "search/linefilter.h"
#include "search/matchlist.h"

namespace {

// Lists the log lines that a set of include and exclude rows selects, filling the list as the
// match pane does, and times that beside grep and rg pipelines on the same generated log. main
// writes the log and runs Compare for two sets. Compare opens the document, times both pipelines,
// builds one LineFilter from the set's rows and keeps the best of three Fill runs, flagging a line
// count that differs from the grep pipeline's. Row builds case-sensitive rows whose pattern is the
// text itself.
FilterRow Row(const char* text, bool exclude, bool regex) {
    FilterRow r;
    r.text = r.pattern = text;
    r.exclude = exclude;
    r.regex = regex;
    r.matchCase = true;
    return r;
}

// Starts from an empty list and searches slices of at most `slice` lines (262,144 by default) from
// the filler's next line, handing each reported line to the filler and then the slice's end. The
// loop ends only once that moves Next past the last line.
double Fill(Document& doc, const LineFilter& filter, LineNumbers& lines, int64_t slice = 1 << 18) {
    lines.Clear();
    ListFiller filler(lines);
    const int64_t count = doc.Index.LineCount;
    const double t0 = bench::Now();
    while (filler.Next() <= count) {
        const int64_t end = std::min(count, filler.Next() + slice - 1);
        SearchOutcome out;
        filter.Search(
            doc, filler.Next(), end, false, nullptr, [&](int64_t line) { filler.Reported(line); }, out);
        filler.SearchedThrough(end);
    }
    return bench::Now() - t0;
}

struct Set {
    const char* name;
    std::vector<FilterRow> rows;
    std::string grepIn, grepOut;   // grep -E alternations of the include and exclude rows
};

void Compare(const std::string& path, const Set& s) {
    bench::OpenedDoc o(path);
    if (!o.ok) {
        std::printf("bench matchfilters: %s does not open\n", path.c_str());
        return;
    }
    const double mb = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    const std::string grep =
        "LC_ALL=C grep -nE '" + s.grepIn + "' '" + path + "' | LC_ALL=C grep -vE '" + s.grepOut + "'";
    const std::string rg = "rg -n '" + s.grepIn + "' '" + path + "' | rg -v '" + s.grepOut + "'";
    const double grepSeconds = bench::TimeCommand(grep + " | cat", 3);
    const double rgSeconds = bench::TimeCommand(rg + " | cat", 3);
    // The grep pipeline's count is the expected size of the list; a mismatch is printed, not
    // treated as a failure.
    const int64_t want = bench::CommandNumber(grep + " | wc -l");
    SearchRequest base;
    base.encoding = o.doc.Encoding;
    const LineFilter filter(s.rows, base);
    LineNumbers lines;
    double best = 1e30;
    for (int i = 0; i < 3; ++i) best = std::min(best, Fill(o.doc, filter, lines));
    // Each ratio is the reference's seconds over ours, so above 1 means the list filled faster;
    // only the grep ratio is judged, against 0.8.
    std::printf("bench matchfilters %s: %" PRId64
                " lines listed in %.3f s (%.0f MB/s); grep|grep -v %.3f s, rg|rg -v %.3f s; "
                "ratio to grep %.2f, to rg %.2f (%s)%s\n",
                s.name, lines.Size(), best, mb / best, grepSeconds, rgSeconds, grepSeconds / best, rgSeconds / best,
                bench::Goal(grepSeconds / best, 0.8).c_str(),
                lines.Size() == want ? "" : "; COUNT DIFFERS from grep | grep -v | wc -l");
}

}   // namespace

int main(int argc, char** argv) {
    const int64_t mb = bench::ArgOr(argc, argv, 1, 100);
    std::printf("bench matchfilters: load %.2f\n", bench::LoadAverage());
    bench::TempDir dir;
    const std::string log = (dir.path / "log.txt").string();
    bench::WriteLogFile(log, mb * 1000000);
    // The ERE alternations mirror each set's rows: the literal worker-3] needs its bracket
    // escaped, while the pattern rows appear unchanged.
    const Set sets[] = {
        {"3 literal includes, 2 literal excludes",
         {Row("ERROR", false, false), Row("WARN", false, false), Row("status=404", false, false),
          Row("worker-3]", true, false), Row("/health", true, false)},
         "ERROR|WARN|status=404",
         "worker-3\\]|/health"},
        {"2 literal and 1 pattern include, 1 literal and 1 pattern exclude",
         {Row("ERROR", false, false), Row("/api/v2/search", false, false), Row("took=8[0-9]{2}ms", false, true),
          Row("status=404", true, false), Row("worker-1[0-5]", true, true)},
         "ERROR|/api/v2/search|took=8[0-9]{2}ms",
         "status=404|worker-1[0-5]"},
    };
    for (const Set& s : sets) Compare(log, s);
    return 0;
}
