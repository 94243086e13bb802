#include "viewer/wrap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "../command_output.h"
#include "viewer/paintplan.h"

namespace fs = std::filesystem;

namespace {

std::u32string Wide(const std::string& s) { return std::u32string(s.begin(), s.end()); }

// The rows as text, as fold prints them.
std::string RowsText(const std::string& line, const RowBreaks& b) {
    std::string out;
    for (size_t r = 0; r + 1 < b.size(); ++r) out += line.substr(b[r], b[r + 1] - b[r]) + "\n";
    return out;
}

// Lines of words and runs of blanks, some words longer than any row.
std::vector<std::string> SampleLines() {
    std::mt19937 rng(7);
    std::vector<std::string> lines = {"",       "a",          "abcd efgh ijkl", "abc defgh",
                                      "ab  cd", "   leading", "trailing   ",    std::string(300, 'x')};
    for (int k = 0; k < 40; ++k) {
        std::string line;
        const int words = 1 + static_cast<int>(rng() % 60);
        for (int w = 0; w < words; ++w) {
            line.append(1 + rng() % (w % 9 == 8 ? 150 : 12), static_cast<char>('a' + rng() % 26));
            line.append(rng() % 5 == 0 ? 3 : 1, ' ');
        }
        lines.push_back(line);
    }
    return lines;
}

TEST(WrapBreak, FixedRowsAreWhatFoldPrints) {
    const fs::path dir = fs::temp_directory_path() / ("lcx-wrap-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::vector<std::string> lines = SampleLines();
    for (int width : {1, 4, 7, 80, 133}) {
        std::string ours;
        for (const std::string& line : lines) {
            RowBreaks b;
            BreakFixed(Wide(line), width, b);
            ASSERT_GE(b.size(), 2u);
            ours += line.empty() ? "\n" : RowsText(line, b);
        }
        const fs::path file = dir / "lines.txt";
        {
            std::ofstream out(file, std::ios::binary);
            for (const std::string& line : lines) out << line << '\n';
        }
        EXPECT_EQ(ours, CommandOutput("fold -s -w " + std::to_string(width) + " " + file.string())) << width;
    }
    fs::remove_all(dir);
}

TEST(WrapBreak, MeasuredRowsFitTheirPixels) {
    // 'i' is 3 pixels, everything else 10: a row of 40 pixels holds 4 wide or 13 narrow.
    const std::u32string text = Wide("iiiiiiiiiiiiiiiiiiii wwwwwwwww ii w");
    std::vector<int64_t> edges(text.size() + 1);
    for (size_t i = 0; i < text.size(); ++i) edges[i + 1] = edges[i] + (text[i] == U'i' ? 3 : 10);
    const auto edge = [&](int64_t i) { return edges[static_cast<size_t>(i)]; };
    RowBreaks b;
    BreakRows(
        text, [&](int64_t start) { return FitByEdges(edge, static_cast<int64_t>(text.size()), start, 40); }, b);
    EXPECT_EQ(b, (RowBreaks{0, 13, 21, 25, 29, 34, 35}));
    for (size_t r = 0; r + 1 < b.size(); ++r) EXPECT_LE(edges[b[r + 1]] - edges[b[r]], 40) << r;
    // A character wider than the row still takes one row.
    EXPECT_EQ(FitByEdges(edge, static_cast<int64_t>(text.size()), 21, 5), 1);
}

TEST(WrapBreak, RowOfColumn) {
    const RowBreaks b{0, 10, 20, 25};
    const std::pair<int64_t, int64_t> cases[] = {{0, 0}, {9, 0}, {10, 1}, {19, 1}, {20, 2}, {25, 2}, {99, 2}};
    for (auto [column, row] : cases) EXPECT_EQ(RowOfColumn(b, column), row) << column;
    EXPECT_EQ(RowOfColumn(RowBreaks{0, 0}, 5), 0);
}

// Lines of given lengths broken in rows of 10 columns, counting how often each is broken.
struct Lines {
    explicit Lines(std::vector<int64_t> lengths) : length(std::move(lengths)) {}
    std::vector<int64_t> length;   // length[0] is line 1
    std::map<int64_t, int> asked;
    RowBreaks scratch;
    LineBreaks Breaks() {
        return [this](int64_t line) -> const RowBreaks& {
            ++asked[line];
            BreakFixed(std::u32string(static_cast<size_t>(length[static_cast<size_t>(line - 1)]), U'x'), 10, scratch);
            return scratch;
        };
    }
};

// A window of 5 rows of 16 pixels.
ViewState Window(int64_t lineCount, Lines& lines) {
    ViewState vs;
    vs.charWidth = vs.maxCharWidth = 8;
    vs.lineHeight = 16;
    ViewContent c;
    c.lineCount = lineCount;
    c.wrap = true;
    vs.clientHeight = 80;
    const RowPos last = LastTopRow(vs, lineCount, lines.Breaks());
    c.lastTopLine = last.line;
    c.lastTopRow = last.row;
    ResizeView(vs, c, 8 + 80, 80, true);
    return vs;
}

TEST(WrapScroll, StepsRowsAcrossLines) {
    Lines lines({25, 0, 5, 31});   // 3, 1, 1 and 4 rows: 9 in all
    const LineBreaks breaks = lines.Breaks();
    struct Case {
        RowPos from;
        int64_t delta;
        RowPos to;
        int64_t moved;
    } cases[] = {
        {{1, 0}, 1, {1, 1}, 1},   {{1, 2}, 1, {2, 0}, 1},   {{1, 0}, 4, {3, 0}, 4},   {{1, 1}, 100, {4, 3}, 7},
        {{4, 3}, -5, {2, 0}, -5}, {{2, 0}, -1, {1, 2}, -1}, {{3, 0}, -9, {1, 0}, -4}, {{4, 3}, 1, {4, 3}, 0},
    };
    for (const Case& c : cases) {
        RowPos p = c.from;
        EXPECT_EQ(StepRows(p, c.delta, 4, breaks), c.moved) << c.from.line << "," << c.from.row << " " << c.delta;
        EXPECT_EQ(p, c.to) << c.from.line << "," << c.from.row << " " << c.delta;
    }
}

TEST(WrapScroll, PagesShowTheRowsThatFollowAndEndAtTheLastRow) {
    Lines lines({65536, 12, 65536});   // 6554, 2 and 6554 rows
    ViewState vs = Window(3, lines);
    EXPECT_EQ(vs.maxTopLine, 2);   // line 3 at the top, its last 5 rows on screen
    EXPECT_EQ(vs.maxTopRow, 6549);
    EXPECT_EQ(vs.maxLeftColumn, 0);
    ScrollStep s = WrapVerticalScroll(vs, ScrollPageDown, 0, 3, lines.Breaks());
    EXPECT_EQ(s.outcome, ScrollOutcome::Moved);
    EXPECT_EQ(s.delta, 5);
    EXPECT_EQ(TopOf(vs), (RowPos{1, 5}));
    s = WrapVerticalScroll(vs, ScrollLineDown, 0, 3, lines.Breaks());
    EXPECT_TRUE(s.scrollPixels);
    EXPECT_EQ(s.pixels, -16);
    EXPECT_EQ(TopOf(vs), (RowPos{1, 6}));
    // Only the lines the rows pass through are broken, never the whole file.
    lines.asked.clear();
    vs.topRow = 6550;
    WrapVerticalScroll(vs, ScrollPageDown, 0, 3, lines.Breaks());
    EXPECT_EQ(TopOf(vs), (RowPos{2, 1}));
    EXPECT_EQ(lines.asked.count(3), 0u);
    // The end: the last row at the window's bottom, then a beep.
    EXPECT_EQ(WrapVerticalScroll(vs, ScrollBottom, 0, 3, lines.Breaks()).outcome, ScrollOutcome::Moved);
    EXPECT_EQ(TopOf(vs), (RowPos{3, 6549}));
    EXPECT_EQ(WrapVerticalScroll(vs, ScrollPageDown, 0, 3, lines.Breaks()).outcome, ScrollOutcome::Beep);
    // UM_SCROLLTO takes a line's first row to the top; Home the document's first row.
    WrapVerticalScroll(vs, ScrollAbsolute, 1, 3, lines.Breaks());
    EXPECT_EQ(TopOf(vs), (RowPos{2, 0}));
    WrapVerticalScroll(vs, ScrollTop, 0, 3, lines.Breaks());
    EXPECT_EQ(TopOf(vs), (RowPos{1, 0}));
    // Up from the first row: refused.
    vs.beepLatch = false;
    EXPECT_EQ(WrapVerticalScroll(vs, ScrollLineUp, 0, 3, lines.Breaks()).outcome, ScrollOutcome::Beep);
}

TEST(WrapScroll, TopForRowAndRowsInSight) {
    Lines lines({35, 35, 35, 35, 35});   // 4 rows each: 20 rows
    ViewState vs = Window(5, lines);
    const LineBreaks breaks = lines.Breaks();
    // Column 25 of line 3 is its row 2: two rows above it go at the top.
    EXPECT_EQ(TopForRow(vs, 3, 25, 2, 5, breaks), (RowPos{3, 0}));
    EXPECT_EQ(TopForRow(vs, 3, 5, 2, 5, breaks), (RowPos{2, 2}));
    EXPECT_EQ(TopForRow(vs, 1, 0, 2, 5, breaks), (RowPos{1, 0}));    // held at the start
    EXPECT_EQ(TopForRow(vs, 5, 34, 0, 5, breaks), (RowPos{4, 3}));   // and at the end
    vs.topLine = 1;                                                  // rows (2,0) .. (3,0) on screen
    EXPECT_TRUE(RowInSight(vs, 2, 0, 5, breaks));
    EXPECT_TRUE(RowInSight(vs, 3, 9, 5, breaks));
    EXPECT_FALSE(RowInSight(vs, 3, 10, 5, breaks));
    EXPECT_FALSE(RowInSight(vs, 1, 34, 5, breaks));
}

TEST(WrapScroll, ScreenRowsUnderLockedHeadings) {
    Lines lines({5, 25, 12, 3});
    ViewState vs = Window(4, lines);
    vs.lockedRows = 1;   // line 1 stays at the top
    vs.topLine = 1;      // window row 0 would show line 2's first row: the heading covers it
    std::vector<ScreenRow> rows;
    LayScreenRows(vs, 4, 7, lines.Breaks(), rows);
    struct Want {
        int64_t line, start, end, row;
        bool heading;
    } want[] = {{1, 0, 5, 0, true},    {2, 10, 20, 1, false}, {2, 20, 25, 2, false}, {3, 0, 10, 0, false},
                {3, 10, 12, 1, false}, {4, 0, 3, 0, false},   {0, 0, 0, 0, false}};
    ASSERT_EQ(rows.size(), 7u);
    for (size_t r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r].line, want[r].line) << r;
        EXPECT_EQ(rows[r].start, want[r].start) << r;
        EXPECT_EQ(rows[r].end, want[r].end) << r;
        EXPECT_EQ(rows[r].row, want[r].row) << r;
        EXPECT_EQ(rows[r].heading, want[r].heading) << r;
    }
    // A page down moves by the rows below the heading, as far as the last row's place.
    vs.topLine = 0;
    WrapVerticalScroll(vs, ScrollPageDown, 0, 4, lines.Breaks());
    EXPECT_EQ(TopOf(vs), (RowPos{2, 1}));
}

struct VectorLines final : LineSource {
    std::vector<std::u32string> lines;
    std::u32string_view Line(int64_t n) override { return lines[static_cast<size_t>(n - 1)]; }
};

TEST(WrapPlan, RowsHoldTheirPartOfTheLineAndItsMarks) {
    VectorLines src;
    src.lines = {Wide("alpha beta gamma delta"), Wide("x")};
    ViewState vs;
    vs.charWidth = vs.maxCharWidth = 8;
    vs.lineHeight = 16;
    vs.clientWidth = 8 + 80;
    vs.clientHeight = 64;
    vs.leftColumn = 3;   // ignored: wrapped rows never scroll sideways
    RowBreaks scratch;
    const LineBreaks breaks = [&](int64_t line) -> const RowBreaks& {
        BreakFixed(src.lines[static_cast<size_t>(line - 1)], 10, scratch);
        return scratch;
    };
    vs.highlightLine = 1;   // "gamma delta": columns 11..21, over two rows
    vs.highlightColumn = 11;
    vs.highlightLength = 11;
    const SelectionMarks none{};
    PaintPlan plan;
    BuildWrappedPlan(plan, vs, none, 2, 0, 63, src, breaks);
    ASSERT_EQ(plan.rows.size(), 5u);
    const std::u32string want[] = {Wide("alpha "), Wide("beta "), Wide("gamma "), Wide("delta"), Wide("x")};
    for (size_t r = 0; r < 5; ++r) EXPECT_EQ(plan.rows[r].text, want[r]) << r;
    EXPECT_FALSE(plan.rows[0].continued);
    EXPECT_TRUE(plan.rows[1].continued);
    EXPECT_TRUE(plan.rows[3].continued);
    EXPECT_FALSE(plan.rows[4].continued);
    EXPECT_EQ(plan.rows[3].column, 17);
    // The highlight: "gamma " in row 2 and "delta" in row 3, each from the row's own start.
    std::vector<std::pair<int64_t, std::pair<int64_t, int64_t>>> marked;
    for (const PaintRun& run : plan.runs) {
        if (run.region == PaintRegion::Marked) marked.push_back({plan.rows[run.planRow].row, {run.start, run.count}});
        EXPECT_EQ(run.origin, ViewState::leftMargin);
    }
    using P = std::pair<int64_t, std::pair<int64_t, int64_t>>;
    EXPECT_EQ(marked, (std::vector<P>{{2, {0, 6}}, {3, {0, 5}}}));
    // A selection from column 8 of line 1 to column 1 of line 2: row 1 from its character 2.
    const SelectionMarks sel{1, 2, 1, 8, 1};
    vs.highlightLine = 0;
    BuildWrappedPlan(plan, vs, sel, 2, 0, 63, src, breaks);
    marked.clear();
    for (const PaintRun& run : plan.runs)
        if (run.region == PaintRegion::Marked) marked.push_back({plan.rows[run.planRow].row, {run.start, run.count}});
    EXPECT_EQ(marked, (std::vector<P>{{1, {2, 3}}, {2, {0, 6}}, {3, {0, 5}}, {4, {0, 1}}}));
}

}   // namespace
