// The match list's rows of patterns against grep pipelines on the same generated log:
// "any include and no exclude" is what `grep -E 'a|b' | grep -v -E 'c|d'` prints, in
// slices of one line, a few lines and the whole file, and inverted what it leaves out.
#include "search/linefilter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "search/grep_testutil.h"
#include "search/matchlist.h"
#include "search/memdoc_testutil.h"

namespace {

FilterRow Row(const std::string& text, bool exclude, bool regex = false, bool matchCase = true, bool on = true) {
    FilterRow r;
    r.text = r.pattern = text;
    r.exclude = exclude;
    r.regex = regex;
    r.matchCase = matchCase;
    r.on = on;
    return r;
}

SearchRequest Base(const Document& doc) {
    SearchRequest r;
    r.encoding = doc.Encoding;
    return r;
}

// The lines the filter lists, slice after slice, as the pane takes them.
std::vector<int64_t> Fill(MemDoc& d, const LineFilter& f, bool invert, int64_t slice) {
    LineNumbers lines;
    ListFiller filler(lines);
    const int64_t count = d.doc.Index.LineCount;
    while (filler.Next() <= count) {
        const int64_t end = std::min(count, filler.Next() + slice - 1);
        SearchOutcome out;
        f.Search(
            d.doc, filler.Next(), end, invert, nullptr, [&](int64_t line) { filler.Reported(line); }, out);
        EXPECT_FALSE(out.cancelled);
        filler.SearchedThrough(end);
    }
    std::vector<int64_t> v;
    for (int64_t i = 0; i < lines.Size(); ++i) v.push_back(lines[i]);
    return v;
}

// Line numbers a shell pipeline prints ("N:text" lines).
std::vector<int64_t> Numbers(const std::string& pipeline) {
    const std::string out = CommandOutput(pipeline + " | cut -d: -f1");
    std::vector<int64_t> lines;
    for (size_t start = 0; start < out.size();) {
        const size_t end = out.find('\n', start);
        lines.push_back(std::stoll(out.substr(start, end - start)));
        start = end == std::string::npos ? out.size() : end + 1;
    }
    return lines;
}

struct TempLog {
    std::string path;
    explicit TempLog(const std::string& bytes) {
        path = (std::filesystem::temp_directory_path() / ("lcxfilter" + std::to_string(::getpid()) + ".log")).string();
        std::ofstream(path, std::ios::binary) << bytes;
    }
    ~TempLog() { std::filesystem::remove(path); }
};

std::string SampleLog() {
    std::string log;
    static const char* levels[] = {"INFO", "DEBUG", "WARN", "ERROR", "info"};
    for (int i = 1; i <= 5000; ++i) {
        log += "2026-12-13 10:00:00 " + std::string(levels[i * 7 % 5]) + " worker-" + std::to_string(i % 9) +
               " request " + std::to_string(i) + " took " + std::to_string(i * 7919 % 5000) + " ms" +
               (i % 5 ? "\n" : "\r\n");
    }
    return log;
}

}   // namespace

TEST(LineFilter, ListsWhatGrepPipelinesPrint) {
    const std::string log = SampleLog();
    TempLog file(log);
    MemDoc d(log);
    ASSERT_EQ(d.doc.Index.LineCount, 5000);
    const std::string grep = "LC_ALL=C grep -na";
    // Exclude patterns are matched after grep's "N:" with '^[0-9]+:.*'.
    struct Case {
        const char* name;
        std::vector<FilterRow> rows;
        std::string pipeline;
    } cases[] = {
        {"three includes, two excludes",
         {Row("ERROR", false), Row("WARN", false), Row("took [0-9]{4} ms", false, true), Row("worker-3", true),
          Row("request [0-9]*7 ", true, true)},
         grep + "E 'ERROR|WARN|took [0-9]{4} ms' " + file.path +
             " | grep -avE '^[0-9]+:.*(worker-3|request [0-9]*7 )'"},
        {"a caseless row beside a case-sensitive one",
         {Row("info", false, false, false), Row("ERROR", false), Row("worker-[0-4]", true, true)},
         grep + "E '[Ii][Nn][Ff][Oo]|ERROR' " + file.path + " | grep -avE '^[0-9]+:.*worker-[0-4]'"},
        {"excludes alone take lines from every line",
         {Row("DEBUG", true), Row("took 1", true)},
         grep + "vE 'DEBUG|took 1' " + file.path},
        {"a row turned off counts for nothing",
         {Row("WARN", false), Row("ERROR", false, false, true, false), Row("worker-1", true, false, true, false)},
         grep + "F WARN " + file.path},
        {"one include row is the engine's own search",
         {Row("took 4[0-9]{3} ms", false, true)},
         grep + "E 'took 4[0-9]{3} ms' " + file.path},
        {"an option set inside one row stays in that row",
         {Row("(?i)debug", false, true), Row("info", false), Row("request (1)\\1", false, true)},
         grep + "E '[Dd][Ee][Bb][Uu][Gg]|info|request 11' " + file.path},
        {"an exclude that matches every included line", {Row("WARN", false), Row("W", true)}, "true"},
    };
    for (const Case& c : cases) {
        const LineFilter f(c.rows, Base(d.doc));
        ASSERT_TRUE(f.Usable()) << c.name;
        const std::vector<int64_t> want = Numbers(c.pipeline);
        std::vector<int64_t> others;
        for (int64_t line = 1, i = 0; line <= 5000; ++line) {
            if (i < static_cast<int64_t>(want.size()) && want[static_cast<size_t>(i)] == line) ++i;
            else others.push_back(line);
        }
        for (int64_t slice : {int64_t{1}, int64_t{37}, int64_t{100000}}) {
            SCOPED_TRACE(std::string(c.name) + ", slice " + std::to_string(slice));
            EXPECT_EQ(Fill(d, f, false, slice), want);
            EXPECT_EQ(Fill(d, f, true, slice), others);
        }
    }
}

// A byte string row is searched as Find's Hex field is; a row whose pattern does not
// compile makes the filter unusable and says which; no row on lists nothing.
TEST(LineFilter, HexRowsBadPatternsAndNoRows) {
    const std::string log = SampleLog();
    TempLog file(log);
    MemDoc d(log);
    FilterRow hex;
    hex.hex = "4552524F52";   // ERROR
    const LineFilter bytes({hex, Row("worker-2", true)}, Base(d.doc));
    ASSERT_TRUE(bytes.Usable());
    EXPECT_EQ(Fill(d, bytes, false, 100),
              Numbers("LC_ALL=C grep -naF ERROR " + file.path + " | grep -avE '^[0-9]+:.*worker-2'"));

    const LineFilter bad({Row("ERROR", false), Row("took (", true, true)}, Base(d.doc));
    EXPECT_FALSE(bad.Usable());
    EXPECT_EQ(bad.BadRow(), 1);
    // Turned off, the bad row is not compiled at all.
    EXPECT_TRUE(LineFilter({Row("ERROR", false), Row("took (", true, true, true, false)}, Base(d.doc)).Usable());
    EXPECT_FALSE(LineFilter({Row("ERROR", false, false, true, false)}, Base(d.doc)).Usable());
    EXPECT_FALSE(LineFilter({}, Base(d.doc)).Usable());
}

// Stopped by its progress function, a search of several rows reports nothing: the slice is
// searched again from its start.
TEST(LineFilter, AStoppedSearchOfSeveralRowsReportsNothing) {
    std::string log;
    for (int i = 0; i < 400000; ++i) log += i % 2 ? "alpha line\n" : "beta line\n";
    MemDoc d(log);
    const LineFilter f({Row("alpha", false), Row("beta", false)}, Base(d.doc));
    SearchOutcome out;
    int64_t reported = 0;
    f.Search(
        d.doc, 1, d.doc.Index.LineCount, false, [](int64_t, int64_t) { return false; }, [&](int64_t) { ++reported; },
        out);
    EXPECT_TRUE(out.cancelled);
    EXPECT_EQ(reported, 0);
}

// The view marks every include row's matches, left to right, one where two overlap.
TEST(LineFilter, MarksMergeTheIncludeRows) {
    MemDoc d("GET /api took 12 ms ERROR GET\n");
    const LineFilter f({Row("GET", false), Row("ERROR", false), Row("ERR", false), Row("took", true)}, Base(d.doc));
    ASSERT_TRUE(f.Marks());
    std::vector<LineMatch> found;
    f.Marks()->Matches(d.doc, 1, found, 100);
    std::vector<std::pair<int, int>> got;
    for (const LineMatch& m : found) got.push_back({m.column, m.length});
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{0, 3}, {20, 5}, {26, 3}}));
}
