// The match list's model: line numbers kept in blocks, the lines listed (or, excluding,
// left out) as the engine reports matches slice by slice, checked against grep -n and
// grep -vn on the same file; the chosen row and the scroll; the listed lines saved byte
// for byte as grep prints them.
#include "search/matchlist.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "command_output.h"
#include "search/grep_testutil.h"
#include "search/memdoc_testutil.h"
#include "search/searchengine.h"

namespace {

std::vector<int64_t> All(const LineNumbers& lines) {
    std::vector<int64_t> out;
    for (int64_t i = 0; i < lines.Size(); ++i) out.push_back(lines[i]);
    return out;
}

// Fills a list as the pane does: slices of `slice` lines, each searched from the filler's
// next line to its end line, matches reported through the filler.
std::vector<int64_t> Fill(MemDoc& d, const std::string& text, bool regex, bool exclude, int64_t slice,
                          const std::string& hex = "") {
    LineNumbers lines;
    ListFiller filler(lines);
    const int64_t count = d.doc.Index.LineCount;
    while (filler.Next() <= count) {
        SearchRequest r;
        r.text = text;
        r.hex = hex;
        r.regex = regex;
        r.matchCase = true;
        r.encoding = d.doc.Encoding;
        r.invert = exclude;
        r.startLine = filler.Next();
        r.endLine = std::min(count, filler.Next() + slice - 1);
        ForEachMatch(d.doc, r, [&](const SearchMatch& m) {
            filler.Reported(m.line);
            return true;
        });
        filler.SearchedThrough(r.endLine);
    }
    return All(lines);
}

// The line numbers grep prints for the file.
std::vector<int64_t> Grep(const std::string& options, const std::string& pattern, const std::string& path) {
    return GrepLines(options + " '" + pattern + "'", path);
}

struct TempFile {
    std::string path;
    explicit TempFile(const std::string& bytes) {
        path = (std::filesystem::temp_directory_path() / ("lcxlist" + std::to_string(::getpid()) + ".log")).string();
        std::ofstream(path, std::ios::binary) << bytes;
    }
    ~TempFile() { std::filesystem::remove(path); }
};

std::string SampleLog() {
    std::string log;
    for (int i = 1; i <= 4000; ++i) {
        const char* level = i % 97 == 0 ? "ERROR" : i % 3 ? "INFO" : "DEBUG";
        log += "2026-12-13 10:00:00 " + std::string(level) + " request " + std::to_string(i) + " took " +
               std::to_string(i * 7919 % 5000) + " ms" + (i % 5 ? "\n" : "\r\n");
    }
    return log;
}

}   // namespace

TEST(LineNumbers, HoldBlocksOfLinesInOrder) {
    LineNumbers lines;
    for (int64_t i = 0; i < 200000; ++i) lines.Append(3 * i + 1);
    ASSERT_EQ(lines.Size(), 200000);
    EXPECT_EQ(lines[0], 1);
    EXPECT_EQ(lines[65535], 3 * 65535 + 1);
    EXPECT_EQ(lines[65536], 3 * 65536 + 1);
    EXPECT_EQ(lines.Back(), 3 * 199999 + 1);
    EXPECT_EQ(lines.LowerBound(0), 0);
    EXPECT_EQ(lines.LowerBound(4), 1);
    EXPECT_EQ(lines.LowerBound(5), 2);
    EXPECT_EQ(lines.LowerBound(1 << 30), 200000);
    // 8 bytes a line, in whole blocks: never more than one block beyond what is held.
    EXPECT_LT(lines.Capacity() - lines.Size(), 65536);
    lines.PopBack();
    EXPECT_EQ(lines.Size(), 199999);
    lines.Clear();
    EXPECT_EQ(lines.Size(), 0);
}

TEST(ListFiller, EachLineOnceInOrder) {
    LineNumbers lines;
    ListFiller f(lines);
    f.Reported(3);
    f.SearchedThrough(4);
    f.Reported(7);
    f.Reported(7);   // a slice that began inside line 7 reports it again
    f.Reported(8);
    f.SearchedThrough(6);   // behind: nothing happens
    EXPECT_EQ(f.Next(), 9);
    f.SearchedThrough(10);
    EXPECT_EQ(All(lines), (std::vector<int64_t>{3, 7, 8}));
    EXPECT_EQ(f.Next(), 11);
}

// The pane's slices (the engine's end line) against grep on the same file: a literal and
// a pattern, listed and excluded, with slices of one line, a few lines and the whole file.
TEST(ListFiller, SlicesListWhatGrepFinds) {
    const std::string log = SampleLog();
    TempFile file(log);
    MemDoc d(log);
    ASSERT_EQ(d.doc.Index.LineCount, 4000);
    struct Case {
        const char* text;
        bool regex;
        const char* grepOptions;
        const char* grepPattern;
        const char* hex = "";   // bytes: the engine's search after search, not its one pass
    } cases[] = {
        {"ERROR", false, "-F", "ERROR"},
        {"took 4[0-9]{3} ms", true, "-P", "took 4[0-9]{3} ms"},
        {"", false, "-F", "ERROR", "4552524F52"},
    };
    for (const Case& c : cases)
        for (int64_t slice : {int64_t{1}, int64_t{37}, int64_t{100000}}) {
            SCOPED_TRACE(std::string(c.grepPattern) + " slice " + std::to_string(slice));
            EXPECT_EQ(Fill(d, c.text, c.regex, false, slice, c.hex), Grep(c.grepOptions, c.grepPattern, file.path));
            EXPECT_EQ(Fill(d, c.text, c.regex, true, slice, c.hex),
                      Grep(std::string(c.grepOptions) + " -v", c.grepPattern, file.path));
        }
}

TEST(ListCursor, MovesShowTheRowAndKeepTheAnchor) {
    struct Case {
        ListCursor from;
        int64_t to;
        bool extend;
        ListCursor want;
    } cases[] = {
        {{0, -1, -1}, 0, false, {0, 0, 0}},
        {{0, 5, 5}, 12, false, {3, 12, 12}},   // below the 10 rows shown: scrolled just enough
        {{20, 25, 25}, 4, false, {4, 4, 4}},
        {{0, 2, 2}, 6, true, {0, 6, 2}},         // Shift keeps the anchor
        {{0, 2, 2}, 500, false, {90, 99, 99}},   // clamped to the last row
        {{50, 60, 60}, -3, false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const ListCursor got = MoveCursor(c.from, c.to, c.extend, 100, 10);
        EXPECT_EQ(got.top, c.want.top) << "to " << c.to;
        EXPECT_EQ(got.current, c.want.current) << "to " << c.to;
        EXPECT_EQ(got.anchor, c.want.anchor) << "to " << c.to;
    }
    EXPECT_EQ(MoveCursor({}, 3, false, 0, 10).current, -1);   // an empty list has no row
    EXPECT_EQ(ClampTop(95, 100, 10), 90);
    EXPECT_EQ(ClampTop(5, 3, 10), 0);
    EXPECT_EQ(NumberColumn(42, 12345), "   42");
    EXPECT_EQ(NumberColumn(7, 0), "7");
}

// Saved lines are the file's own bytes, line ends as they are: what grep prints.
TEST(WriteListedLines, SavesTheLinesAsGrepPrintsThem) {
    const std::string log = SampleLog();
    TempFile file(log);
    MemDoc d(log);
    LineNumbers lines;
    for (int64_t line : Grep("-F", "DEBUG", file.path)) lines.Append(line);
    std::string saved;
    ASSERT_TRUE(WriteListedLines(d.doc, lines, 0, lines.Size() - 1, [&](std::string_view piece) {
        saved += piece;
        return true;
    }));
    EXPECT_EQ(saved, CommandOutput("LC_ALL=C grep -aF DEBUG " + file.path));

    // The last line without a line end is written without one; a failed write stops.
    MemDoc tail("one\r\ntwo\nthree");
    LineNumbers two;
    two.Append(2);
    two.Append(3);
    saved.clear();
    ASSERT_TRUE(WriteListedLines(tail.doc, two, 0, 1, [&](std::string_view piece) {
        saved += piece;
        return true;
    }));
    EXPECT_EQ(saved, "two\nthree");
    EXPECT_FALSE(WriteListedLines(tail.doc, two, 0, 1, [](std::string_view) { return false; }));
}

namespace {

// Every row RowMatcher finds in the list, walking as F3 walks: from the first row (the
// last backwards) on from each row found.
std::vector<int64_t> WalkRows(MemDoc& d, const LineNumbers& rows, const SearchRequest& r, bool backwards) {
    RowMatcher matcher(r);
    EXPECT_TRUE(matcher.Usable());
    std::vector<int64_t> found;
    int64_t from = backwards ? rows.Size() - 1 : 0;
    for (;;) {
        const RowFound f = FindListRow(rows, from, backwards, [&](int64_t line) { return matcher.Holds(d.doc, line); });
        EXPECT_FALSE(f.cancelled);
        if (f.row < 0) break;
        found.push_back(f.row + 1);
        from = backwards ? f.row - 1 : f.row + 1;
    }
    return found;
}

}   // namespace

// Find in the list searches the rows' text: against grep run over what the list shows (the
// lines grep listed, piped to a second grep -n, whose numbers are the rows), for a literal
// with and without case, a pattern and a byte string, forwards and backwards.
TEST(FindListRow, FindsTheRowsASecondGrepFinds) {
    const std::string log = SampleLog();
    TempFile file(log);
    MemDoc d(log);
    LineNumbers rows;
    for (int64_t line : Grep("-F", "DEBUG", file.path)) rows.Append(line);
    ASSERT_GT(rows.Size(), 1000);
    struct Case {
        const char* text;
        const char* hex;
        bool matchCase, regex;
        const char* grep;   // the second grep's options and pattern
    } cases[] = {
        {"request 33", "", true, false, "-F 'request 33'"},
        {"REQUEST 33", "", false, false, "-iF 'REQUEST 33'"},
        {"REQUEST 33", "", true, false, "-F 'REQUEST 33'"},   // none
        {"took 4[0-9]{3} ms$", "", true, true, "-P 'took 4[0-9]{3} ms\\r?$'"},
        {"", "3420", false, false, "-F '4 '"},   // the bytes of "4 "
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grep);
        SearchRequest r;
        r.text = c.text;
        r.hex = c.hex;
        r.matchCase = c.matchCase;
        r.regex = c.regex;
        r.encoding = d.doc.Encoding;
        const std::vector<int64_t> want =
            GrepNumbers("LC_ALL=C grep -aF DEBUG " + file.path + " | LC_ALL=C grep -na " + c.grep + " | cut -d: -f1");
        EXPECT_EQ(want.empty(), std::string(c.text) == "REQUEST 33" && c.matchCase) << "the fixture";
        EXPECT_EQ(WalkRows(d, rows, r, false), want);
        EXPECT_EQ(WalkRows(d, rows, r, true), std::vector<int64_t>(want.rbegin(), want.rend()));
    }
}

// The edges: a start outside the rows finds nothing, an empty list nothing, and a search
// its progress stops is cancelled without a row.
TEST(FindListRow, StartsAtTheRowGivenAndStops) {
    LineNumbers rows;
    const auto even = [](int64_t line) { return line % 2 == 0; };
    EXPECT_EQ(FindListRow(rows, 0, false, even).row, -1);
    for (int64_t i = 1; i <= 10000; ++i) rows.Append(i);
    EXPECT_EQ(FindListRow(rows, 0, false, even).row, 1);
    EXPECT_EQ(FindListRow(rows, 1, false, even).row, 1);   // the start row itself counts
    EXPECT_EQ(FindListRow(rows, 2, true, even).row, 1);
    EXPECT_EQ(FindListRow(rows, -1, true, even).row, -1);       // before the first row
    EXPECT_EQ(FindListRow(rows, 10000, false, even).row, -1);   // past the last
    int looks = 0;
    const RowFound stopped = FindListRow(
        rows, 0, false, [](int64_t) { return false; },
        [&looks](int64_t done, int64_t total) {
            EXPECT_LT(done, total);
            return ++looks < 2;
        });
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_EQ(stopped.row, -1);
    EXPECT_EQ(looks, 2);
    // Where Find, F3 and Shift+F3 start: on from the chosen row, else at an end.
    struct Start {
        int64_t current;
        bool backwards, fromChosen;
        int64_t want;
    } starts[] = {
        {5, false, true, 6},  {5, true, true, 4},  {5, false, false, 0}, {5, true, false, 9},
        {-1, false, true, 0}, {-1, true, true, 9}, {0, true, true, -1},   // before the first: nothing
    };
    for (const Start& s : starts)
        EXPECT_EQ(ListFindStart(s.current, 10, s.backwards, s.fromChosen), s.want)
            << s.current << (s.backwards ? " back" : " on") << (s.fromChosen ? " from chosen" : "");
}

// A list showing its last row keeps showing the last as rows come; one scrolled up stays,
// and so does the chosen row.
TEST(FollowListEnd, ScrollsOnlyAListAtItsEnd) {
    struct Case {
        ListCursor from;
        int64_t before, now;
        int64_t wantTop;
    } cases[] = {
        {{90, 95, 95}, 100, 130, 120},   // at the end: the new last row at the bottom
        {{89, 95, 95}, 100, 130, 89},    // the last row just out of sight: stays
        {{0, -1, -1}, 0, 25, 15},        // empty: as at its end
        {{0, 2, 2}, 4, 8, 0},            // all shown, and still all shown
        {{0, 2, 2}, 4, 12, 2},           // all shown, now more than a page: the end
        {{40, 45, 45}, 100, 100, 40},    // nothing new
    };
    for (const Case& c : cases) {
        const ListCursor got = FollowListEnd(c.from, c.before, c.now, 10);
        EXPECT_EQ(got.top, c.wantTop) << c.before << " -> " << c.now << " from top " << c.from.top;
        EXPECT_EQ(got.current, c.from.current);
        EXPECT_EQ(got.anchor, c.from.anchor);
    }
    EXPECT_TRUE(LastRowInView({90, -1, -1}, 100, 10));
    EXPECT_FALSE(LastRowInView({89, -1, -1}, 100, 10));
    EXPECT_TRUE(LastRowInView({0, -1, -1}, 0, 10));
}
