// Regular-expression and literal search beside ripgrep and grep on the same generated log,
// in the same run: every matching line of the file counted through ForEachMatch, forwards
// and backwards, against `rg -c` and `grep -c -P` (a literal: `rg -c -F`, `grep -c -F`,
// with -i when case does not matter). The counts must agree; the figure is the ratio of
// the times (best of several passes each, the sides taking turns). Peak memory after a
// small and after a large file shows that a search's memory does not grow with the file.
// Usage: bench_regex [MB=100] [WORD]: with WORD only the comparisons whose name or pattern
// holds it.
#include <cinttypes>
#include <cstring>
#include "benchdoc.h"
#include "benchutil.h"
#include "document/lineindex.h"
#include "search/searchengine.h"

namespace {

const char* Only = nullptr;
bool Skip(const char* what, const std::string& pattern) {
    return Only && !std::strstr(what, Only) && pattern.find(Only) == std::string::npos;
}

// Log lines of 70 to 160 bytes. utf8: one line in 40 carries a Cyrillic message.
void WriteLog(const std::string& path, int64_t size, bool utf8) {
    static const char* levels[] = {"INFO ", "DEBUG", "WARN ", "INFO ", "DEBUG", "INFO "};
    static const char* paths[] = {"/api/v1/items", "/api/v1/users/42", "/static/app.js", "/health",
                                  "/api/v2/search?q=viewer&page=3"};
    static const char* words[] = {"Сообщение", "пользователь", "ОШИБКА", "запрос", "Ответ"};
    std::mt19937 gen(4242);
    auto rng = [&gen] { return static_cast<unsigned>(gen()); };
    std::ofstream out(path, std::ios::binary);
    std::string buf;
    char line[512];
    int64_t written = 0;
    for (int64_t n = 0; written < size; ++n) {
        const unsigned r = rng();
        const char* level = r % 1000 == 0 ? "ERROR" : r % 100000 == 1 ? "FATAL" : levels[r % 6];
        const unsigned took = rng() % 5000 == 0 ? 1000 + rng() % 9000 : rng() % 1000;
        int len = std::snprintf(
            line, sizeof line, "2026-12-12 15:%02d:%02d.%03d %s [worker-%u] req=%08x path=%s status=%d took %u ms",
            static_cast<int>(n / 60000 % 60), static_cast<int>(n / 1000 % 60), static_cast<int>(n % 1000), level,
            rng() % 16, rng(), paths[rng() % 5], rng() % 10 ? 200 : 404, took);
        const unsigned extra = rng() % 200;
        if (extra == 0)
            len += std::snprintf(line + len, sizeof line - len, " %s after %u s", rng() % 2 ? "Timeout" : "timeout",
                                 rng() % 60);
        else if (extra == 1)
            len += std::snprintf(line + len, sizeof line - len, " client=%u.%u.%u.%u", 100 + rng() % 155,
                                 100 + rng() % 155, rng() % 256, rng() % 256);
        else if (extra == 2) len += std::snprintf(line + len, sizeof line - len, " goroutine panic: nil map");
        if (utf8 && rng() % 40 == 0)
            len += std::snprintf(line + len, sizeof line - len, " %s %u", words[rng() % 5], rng() % 1000);
        line[len++] = '\n';
        buf.append(line, static_cast<size_t>(len));
        written += len;
        if (buf.size() > (1 << 20)) {
            out.write(buf.data(), static_cast<std::streamsize>(buf.size()));
            buf.clear();
        }
    }
    out.write(buf.data(), static_cast<std::streamsize>(buf.size()));
}

// Seconds to report every matching line, best of runs, and how many there were.
double TimeAll(Document& doc, const std::string& pattern, bool backwards, int runs, int64_t& lines, bool regex = true,
               bool matchCase = true) {
    SearchRequest r;
    r.text = pattern;
    r.regex = regex;
    r.matchCase = matchCase;
    r.backwards = backwards;
    r.encoding = doc.Encoding;
    const SearchStart at = FindCommandStart(doc, false, false, backwards, 0, 0, 0);
    r.startLine = at.line;
    r.startColumn = at.column;
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        int64_t n = 0;
        const double t0 = bench::Now();
        ForEachMatch(doc, r, [&n](const SearchMatch&) {
            ++n;
            return true;
        });
        best = std::min(best, bench::Now() - t0);
        lines = n;
    }
    return best;
}

// The best times of rg, grep, and the search forwards and backwards, each taken in turn
// with the others in every round, so that a busy moment of the shared machine falls on all
// sides alike rather than on whichever ran then.
struct Times {
    double rg = 1e30, grep = 1e30, fwd = 1e30, back = 1e30;
    int64_t fwdLines = 0, backLines = 0;
};
Times InTurns(Document& doc, const std::string& text, bool regex, bool matchCase, const std::string& rgCommand,
              const std::string& grepCommand) {
    Times t;
    for (int round = 0; round < 5; ++round) {
        t.rg = std::min(t.rg, bench::TimeCommand(rgCommand, 1));
        if (round < 3) t.grep = std::min(t.grep, bench::TimeCommand(grepCommand, 1));
        t.fwd = std::min(t.fwd, TimeAll(doc, text, false, 1, t.fwdLines, regex, matchCase));
        t.back = std::min(t.back, TimeAll(doc, text, true, 1, t.backLines, regex, matchCase));
    }
    return t;
}

void Compare(Document& doc, const std::string& path, const char* what, const std::string& pattern, double goal) {
    if (Skip(what, pattern)) return;
    const double mb = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    const std::string quoted = "'" + pattern + "' '" + path + "'";
    // Through a pipe: grep whose output is /dev/null stops at the first match.
    const Times t = InTurns(doc, pattern, true, true, "{ rg -c " + quoted + "; true; } | cat",
                            "{ LC_ALL=C.UTF-8 grep -c -P " + quoted + "; true; } | cat");
    const double rg = t.rg, grep = t.grep, fwd = t.fwd, back = t.back;
    const int64_t fwdLines = t.fwdLines, backLines = t.backLines;
    const int64_t rgCount = bench::CommandNumber("rg -c " + quoted + " || echo 0");
    std::printf("bench regex %s `%s`: %.0f MB/s, %" PRId64 " lines; rg -c %.0f MB/s (%" PRId64
                " lines), "
                "grep -c -P %.0f MB/s; ratio to rg %.2f (%s), to grep -P %.2f\n",
                what, pattern.c_str(), mb / fwd, fwdLines, mb / rg, rgCount, mb / grep, rg / fwd,
                bench::Goal(rg / fwd, goal).c_str(), grep / fwd);
    std::printf("bench regex %s backwards: %.0f MB/s, %" PRId64 " lines; ratio to forwards %.2f (%s)\n", what,
                mb / back, backLines, fwd / back, bench::Goal(fwd / back, 0.8).c_str());
    if (fwdLines != rgCount || backLines != rgCount) std::printf("bench regex %s: COUNTS DIFFER from rg -c\n", what);
}

// A literal text, as Find's "Find All" lists it.
void CompareLiteral(Document& doc, const std::string& path, const char* what, const std::string& text, bool matchCase) {
    if (Skip(what, text)) return;
    const double mb = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    const std::string flags = matchCase ? "-c -F " : "-c -F -i ";
    const std::string quoted = "'" + text + "' '" + path + "'";
    const Times t = InTurns(doc, text, false, matchCase, "{ rg " + flags + quoted + "; true; } | cat",
                            "{ LC_ALL=C grep " + flags + quoted + "; true; } | cat");
    const double rg = t.rg, grep = t.grep, fwd = t.fwd, back = t.back;
    const int64_t fwdLines = t.fwdLines, backLines = t.backLines;
    const int64_t rgCount = bench::CommandNumber("rg " + flags + quoted + " || echo 0");
    std::printf("bench literal %s `%s`: %.0f MB/s, %" PRId64 " lines; rg %s%.0f MB/s (%" PRId64
                " lines), "
                "grep %s%.0f MB/s; ratio to rg %.2f (%s), to grep %.2f\n",
                what, text.c_str(), mb / fwd, fwdLines, flags.c_str(), mb / rg, rgCount, flags.c_str(), mb / grep,
                rg / fwd, bench::Goal(rg / fwd, 1.0).c_str(), grep / fwd);
    std::printf("bench literal %s backwards: %.0f MB/s, %" PRId64 " lines; ratio to forwards %.2f\n", what, mb / back,
                backLines, fwd / back);
    if (fwdLines != rgCount || backLines != rgCount) std::printf("bench literal %s: COUNTS DIFFER from rg\n", what);
}

}   // namespace

int main(int argc, char** argv) {
    const int64_t mb = bench::ArgOr(argc, argv, 1, 100);
    if (argc > 2) Only = argv[2];
    bench::TempDir dir;
    const std::string ascii = (dir.path / "log.txt").string();
    const std::string utf8 = (dir.path / "log-utf8.txt").string();
    const std::string small = (dir.path / "small.txt").string();
    // Memory first on a file a tenth the size, then on the large one.
    WriteLog(small, mb * 100000, false);
    {
        bench::OpenedDoc o(small, bench::WithLimit(1 << 20));
        int64_t n = 0;
        TimeAll(o.doc, "\\d{3}\\.\\d{3}\\.\\d+", false, 1, n);
        TimeAll(o.doc, "\\d{3}\\.\\d{3}\\.\\d+", true, 1, n);
    }
    const int64_t peakSmall = bench::StatusKb("VmHWM:");
    WriteLog(ascii, mb * 1000000, false);
    WriteLog(utf8, mb * 1000000, true);
    {
        bench::OpenedDoc o(ascii, bench::WithLimit(1 << 20));
        if (!o.ok || !o.doc.Index.IsText) {
            std::printf("bench regex: the log does not open as text\n");
            return 1;
        }
        std::printf("bench regex: %s, %.0f MB, opens as %s; load average %.2f\n", ascii.c_str(),
                    static_cast<double>(std::filesystem::file_size(ascii)) / 1e6,
                    IsUnicode(o.doc.Encoding) ? "UTF-8" : "8-bit", bench::LoadAverage());
        CompareLiteral(o.doc, ascii, "match case", "ERROR", true);
        CompareLiteral(o.doc, ascii, "case ignored", "timeout", false);
        Compare(o.doc, ascii, "required literal", "took [0-9]{4,} ms", 1.0);
        Compare(o.doc, ascii, "alternation", "ERROR|FATAL|panic", 1.0);
        Compare(o.doc, ascii, "case-insensitive", "(?i)timeout after \\d+", 1.0);
        Compare(o.doc, ascii, "no literal", "\\d{3}\\.\\d{3}\\.\\d+", 0.5);
    }
    const int64_t peakLarge = bench::StatusKb("VmHWM:");
    {
        bench::OpenedDoc o(utf8, bench::WithLimit(1 << 20));
        std::printf("bench regex: %s opens as %s\n", utf8.c_str(), IsUnicode(o.doc.Encoding) ? "UTF-8" : "8-bit");
        Compare(o.doc, utf8, "Unicode class", "\\p{Cyrillic}+ \\d+", 0.5);
        Compare(o.doc, utf8, "required literal, UTF-8", "took [0-9]{4,} ms", 1.0);
    }
    std::printf("bench regex memory: peak %" PRId64 " kB after a %" PRId64 " MB file, %" PRId64 " kB after %" PRId64
                " MB files\n",
                peakSmall, mb / 10, peakLarge, mb);
    return 0;
}
