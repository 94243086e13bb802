#include "viewer/paintplan.h"

#include "base/textcodec.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Lines in memory (bytes as characters of the same values, or decoded UTF-8); counts
// the fetches.
struct MemoryLines : LineSource {
    std::vector<std::string> lines;
    std::vector<int64_t> fetched;
    bool utf8 = false;
    std::u32string chars;
    std::u32string_view Line(int64_t n) override {
        fetched.push_back(n);
        const std::string& bytes = lines.at(static_cast<size_t>(n - 1));
        if (!utf8) {
            BytesToChars(bytes, chars);
        } else {
            chars.clear();
            DecodeLine(TextEncoding::Utf8, bytes, 0, 1024, chars);
        }
        return chars;
    }
};

// Bytes in memory; records every positioning and refuses to go past the end.
struct MemoryRows : RowSource {
    std::vector<uint8_t> bytes;
    int64_t pos = 0;
    std::vector<int64_t> seeks;
    int reads = 0;
    void Seek(int64_t offset) override {
        seeks.push_back(offset);
        pos = offset;
    }
    int64_t Read(uint8_t* dst, int64_t n) override {
        ++reads;
        int64_t got = 0;
        while (got < n && pos < static_cast<int64_t>(bytes.size())) dst[got++] = bytes[static_cast<size_t>(pos++)];
        return got;
    }
};

// Stands in for the real 76-character hex row: offset, 16 pairs from column 10, characters.
void FakeHexRow(std::span<const uint8_t> b, int64_t row, std::string& out) {
    out.assign(76, ' ');
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08llX", static_cast<unsigned long long>(row * 16));
    out.replace(0, 8, buf);
    for (size_t i = 0; i < b.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%02X", b[i]);
        out.replace(10 + 3 * i, 2, buf);
        out[60 + i] = '.';
    }
}

ViewState View(int32_t width = 640, int32_t height = 160) {
    ViewState vs;
    vs.charWidth = 8;
    vs.maxCharWidth = 8;
    vs.lineHeight = 16;
    vs.clientWidth = width;
    vs.clientHeight = height;
    return vs;
}

int64_t Fixed(std::u32string_view s) { return static_cast<int64_t>(s.size()) * 8; }

// (line, region, start, count) of each run, in drawing order.
using RunTuple = std::tuple<int64_t, PaintRegion, int64_t, int64_t>;
std::vector<RunTuple> Runs(const PaintPlan& plan) {
    std::vector<RunTuple> out;
    for (const PaintRun& r : plan.runs) out.emplace_back(plan.rows[r.planRow].line, r.region, r.start, r.count);
    return out;
}
std::vector<RunTuple> RunsOfLine(const PaintPlan& plan, int64_t line) {
    std::vector<RunTuple> out;
    for (const RunTuple& t : Runs(plan))
        if (std::get<0>(t) == line) out.push_back(t);
    return out;
}

constexpr PaintRegion N = PaintRegion::Normal;
constexpr PaintRegion M = PaintRegion::Marked;
constexpr PaintRegion L = PaintRegion::Locked;

MemoryLines TenLines() {
    MemoryLines src;
    for (int i = 1; i <= 10; ++i) src.lines.push_back("line " + std::to_string(i) + " of the file");
    return src;
}

TEST(TextPlan, RowsTextFillAndBlankRowsBelowTheFile) {
    MemoryLines src;
    src.lines = {"hello", "", "abc"};
    ViewState vs = View();
    PaintPlan plan;
    BuildTextPlan(plan, vs, {}, 3, 0, 64, src);
    // Rows 0..4 touch the band; lines 1..3 then two blank rows.
    ASSERT_EQ(plan.rows.size(), 5u);
    EXPECT_EQ(src.fetched, (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(Runs(plan), (std::vector<RunTuple>{{1, N, 0, 5},
                                                 {1, N, 5, 0},
                                                 {2, N, 0, 0},
                                                 {2, N, 0, 0},
                                                 {3, N, 0, 3},
                                                 {3, N, 3, 0},
                                                 {0, N, 0, 0},
                                                 {0, N, 0, 0}}));
    const PixelRun text = ResolveRun(vs, plan, plan.runs[0], Fixed);
    EXPECT_EQ(text.x, 8);
    EXPECT_EQ(text.left, 0);   // the margin takes the row's colour
    EXPECT_EQ(text.right, 48);
    const PixelRun fill = ResolveRun(vs, plan, plan.runs[1], Fixed);
    EXPECT_EQ(fill.left, 48);
    EXPECT_EQ(fill.right, 640);
    const PixelRun blank = ResolveRun(vs, plan, plan.runs[6], Fixed);
    EXPECT_EQ(blank.y, 48);
    EXPECT_EQ(blank.left, 0);
    EXPECT_EQ(blank.right, 640);
}

TEST(TextPlan, OnlyTheBandIsFetched) {
    MemoryLines src = TenLines();
    ViewState vs = View();
    vs.topLine = 4;
    PaintPlan plan;
    BuildTextPlan(plan, vs, {}, 10, 16, 40, src);   // rows 1 to 3
    EXPECT_EQ(src.fetched, (std::vector<int64_t>{6, 7, 8}));
    EXPECT_EQ(plan.rows.front().row, 1);
}

TEST(TextPlan, SelectionDownwardsAndUpwards) {
    MemoryLines src = TenLines();   // lines 1 to 9 are 18 characters
    ViewState vs = View(640, 200);
    PaintPlan plan;

    SelectionMarks down{3, 6, 3, 5, 2};   // line 3 column 5 to line 6 column 2
    BuildTextPlan(plan, vs, down, 10, 0, 160, src);
    EXPECT_EQ(RunsOfLine(plan, 2), (std::vector<RunTuple>{{2, N, 0, 18}, {2, N, 18, 0}}));
    EXPECT_EQ(RunsOfLine(plan, 3), (std::vector<RunTuple>{{3, N, 0, 18}, {3, N, 18, 0}, {3, M, 5, 13}}));
    EXPECT_EQ(RunsOfLine(plan, 4), (std::vector<RunTuple>{{4, M, 0, 18}, {4, N, 18, 0}}));
    EXPECT_EQ(RunsOfLine(plan, 5), (std::vector<RunTuple>{{5, M, 0, 18}, {5, N, 18, 0}}));
    EXPECT_EQ(RunsOfLine(plan, 6), (std::vector<RunTuple>{{6, N, 0, 18}, {6, N, 18, 0}, {6, M, 0, 2}}));

    SelectionMarks up{9, 7, 9, 4, 6};   // dragged from line 9 column 4 up to line 7 column 6
    BuildTextPlan(plan, vs, up, 10, 0, 160, src);
    EXPECT_EQ(RunsOfLine(plan, 7), (std::vector<RunTuple>{{7, N, 0, 18}, {7, N, 18, 0}, {7, M, 6, 12}}));
    EXPECT_EQ(RunsOfLine(plan, 8), (std::vector<RunTuple>{{8, M, 0, 18}, {8, N, 18, 0}}));
    EXPECT_EQ(RunsOfLine(plan, 9), (std::vector<RunTuple>{{9, N, 0, 18}, {9, N, 18, 0}, {9, M, 0, 4}}));
}

TEST(TextPlan, SpansAreClippedToTheLine) {
    MemoryLines src;
    src.lines = {"0123456789", "0123456789", "0123456789"};
    ViewState vs = View();
    PaintPlan plan;
    struct Case {
        const char* what;
        SelectionMarks sel;
        int64_t hlLine;
        int32_t hlColumn, hlLength;
        std::vector<RunTuple> marked;   // the pieces drawn over line 2
    } cases[] = {
        {"one-line selection past the end", {2, 2, 2, 5, 40}, 0, 0, 0, {{2, M, 5, 5}}},
        {"one-line selection wholly past the end", {2, 2, 2, 40, 30}, 0, 0, 0, {}},
        {"first line's edge past the end", {2, 3, 2, 50, 1}, 0, 0, 0, {}},
        {"last line's edge past the end", {1, 2, 1, 0, 99}, 0, 0, 0, {{2, M, 0, 10}}},
        {"match running past the end", {}, 2, 8, 10, {{2, M, 8, 2}}},
        {"match beyond the line", {}, 2, 12, 3, {}},
        {"match on another line", {}, 3, 0, 3, {}},
        {"empty selection at column 0", {2, 2, 2, 0, 0}, 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        vs.highlightLine = c.hlLine;
        vs.highlightColumn = c.hlColumn;
        vs.highlightLength = c.hlLength;
        BuildTextPlan(plan, vs, c.sel, 3, 16, 16, src);   // row 1 only
        // The first two runs are the line and the fill; what follows is drawn over them.
        const std::vector<RunTuple> runs = RunsOfLine(plan, 2);
        ASSERT_GE(runs.size(), 2u);
        EXPECT_EQ(std::vector<RunTuple>(runs.begin() + 2, runs.end()), c.marked) << c.what;
        for (const PaintRun& r : plan.runs) {
            const int64_t n = static_cast<int64_t>(plan.rows[r.planRow].text.size());
            EXPECT_GE(r.start, 0) << c.what;
            EXPECT_LE(r.start + r.count, n) << c.what;
        }
    }
}

TEST(TextPlan, MatchAtTheStartCoversTheMargin) {
    MemoryLines src;
    src.lines = {"find me here"};
    ViewState vs = View();
    vs.highlightLine = 1;
    vs.highlightColumn = 0;
    vs.highlightLength = 4;
    PaintPlan plan;
    BuildTextPlan(plan, vs, {}, 1, 0, 0, src);
    ASSERT_EQ(plan.runs.size(), 3u);
    PixelRun px = ResolveRun(vs, plan, plan.runs[2], Fixed);
    EXPECT_EQ(px.x, 8);
    EXPECT_EQ(px.left, 0);
    EXPECT_EQ(px.right, 40);
    // Further in, the rectangle starts at the text.
    vs.highlightColumn = 5;
    BuildTextPlan(plan, vs, {}, 1, 0, 0, src);
    px = ResolveRun(vs, plan, plan.runs[2], Fixed);
    EXPECT_EQ(px.left, 48);
    EXPECT_EQ(px.right, 80);
}

TEST(TextPlan, ProportionalExtentsPlaceTheMatch) {
    MemoryLines src;
    src.lines = {"iiWWii"};
    ViewState vs = View();
    vs.highlightLine = 1;
    vs.highlightColumn = 2;
    vs.highlightLength = 2;
    auto extent = [](std::u32string_view s) {
        int64_t w = 0;
        for (char32_t c : s) w += c == U'W' ? 12 : 3;
        return w;
    };
    PaintPlan plan;
    BuildTextPlan(plan, vs, {}, 1, 0, 0, src);
    const PixelRun px = ResolveRun(vs, plan, plan.runs[2], extent);
    EXPECT_EQ(px.x, 8 + 6);
    EXPECT_EQ(px.right, 8 + 6 + 24);
}

// Every x of a row comes from the widths of the row's first characters, as the row is laid
// out once: here a layout that puts 3 more pixels between characters 3 and 4 than their
// widths alone would (as a font's own placement may), which a piece measured on its own
// characters would miss.
TEST(TextPlan, PiecesStandWhereTheRowsLayoutPutsTheirCharacters) {
    MemoryLines src;
    src.lines = {"abcdefgh"};
    ViewState vs = View();
    vs.highlightLine = 1;
    vs.highlightColumn = 2;
    vs.highlightLength = 3;
    PaintPlan plan;
    BuildTextPlan(plan, vs, {}, 1, 0, 0, src);
    const std::u32string_view row = plan.rows[0].text;
    auto layout = [&](std::u32string_view prefix) {
        EXPECT_EQ(prefix.data(), row.data()) << "not the start of the row";
        const auto n = static_cast<int64_t>(prefix.size());
        return 10 * n + (n >= 4 ? 3 : 0);
    };
    const PixelRun text = ResolveRun(vs, plan, plan.runs[0], layout);
    const PixelRun fill = ResolveRun(vs, plan, plan.runs[1], layout);
    const PixelRun mark = ResolveRun(vs, plan, plan.runs[2], layout);
    EXPECT_EQ(text.right, 8 + 83);
    EXPECT_EQ(fill.left, 8 + 83);
    EXPECT_EQ(mark.x, 8 + 20);
    EXPECT_EQ(mark.right, 8 + 53);
}

// A line of Cyrillic, an emoji outside the BMP and CJK: every span is counted in
// characters, and pixels come from the extents of the characters before it.
TEST(TextPlan, ColumnsOfAUnicodeLineAreCharacters) {
    MemoryLines src;
    src.utf8 = true;
    src.lines = {"\xD0\x96\xD1\x83\xD0\xBA \xF0\x9F\x98\x80 \xE4\xB8\xAD\xE6\x96\x87"};   // "Жук 😀 中文"
    // Wide characters (the emoji and CJK) 16 pixels, the rest 8.
    auto extent = [](std::u32string_view s) {
        int64_t w = 0;
        for (char32_t c : s) w += c >= 0x3000 ? 16 : 8;
        return w;
    };
    struct Case {
        const char* what;
        SelectionMarks sel;
        int32_t hlColumn, hlLength;
        int64_t start, count;   // the marked run
        int64_t left, right;    // and its pixels
    } cases[] = {
        {"match on the emoji", {}, 4, 1, 4, 1, 8 + 32, 8 + 32 + 16},
        {"match on the CJK pair", {}, 6, 2, 6, 2, 8 + 56, 8 + 56 + 32},
        {"selection across the emoji", {1, 1, 1, 3, 6}, 0, 0, 3, 3, 8 + 24, 8 + 24 + 32},
        {"selection to the end", {1, 1, 1, 40, 7}, 0, 0, 7, 1, 8 + 72, 8 + 72 + 16},
    };
    for (const Case& c : cases) {
        ViewState vs = View();
        vs.highlightLine = c.hlLength ? 1 : 0;
        vs.highlightColumn = c.hlColumn;
        vs.highlightLength = c.hlLength;
        PaintPlan plan;
        BuildTextPlan(plan, vs, c.sel, 1, 0, 0, src);
        ASSERT_EQ(plan.rows[0].text.size(), 8u) << c.what;
        ASSERT_EQ(plan.runs.size(), 3u) << c.what;
        EXPECT_EQ(plan.runs[0].count, 8) << c.what;
        const PaintRun& mark = plan.runs[2];
        EXPECT_EQ(mark.region, M) << c.what;
        EXPECT_EQ(mark.start, c.start) << c.what;
        EXPECT_EQ(mark.count, c.count) << c.what;
        const PixelRun px = ResolveRun(vs, plan, mark, extent);
        EXPECT_EQ(px.left, c.left) << c.what;
        EXPECT_EQ(px.right, c.right) << c.what;
    }
}

TEST(TextPlan, LockedColumnsAndScrollCountCharactersOfAUnicodeLine) {
    MemoryLines src;
    src.utf8 = true;
    src.lines = {"\xCE\xB1\xCE\xB2\xCE\xB3\xF0\x9F\x98\x80\xCE\xB4\xCE\xB5\xCE\xB6"};   // "αβγ😀δεζ"
    ViewState vs = View();
    vs.lockedColumns = 2;
    vs.leftColumn = 2;
    PaintPlan plan;
    BuildTextPlan(plan, vs, {}, 1, 0, 0, src);
    ASSERT_EQ(plan.runs.size(), 2u);
    // The heading shows "αβ", the scrolled rest starts at column 2 + 2: "δεζ".
    EXPECT_EQ(RunsOfLine(plan, 1), (std::vector<RunTuple>{{1, L, 0, 2}, {1, N, 4, 3}}));
    const std::u32string_view text = plan.rows[0].text;
    EXPECT_EQ(text.substr(4, 3), U"\u03B4\u03B5\u03B6");
    EXPECT_EQ(text[3], U'\U0001F600');
}

TEST(TextPlan, LineShorterThanLeftColumnIsAnEmptyNormalRow) {
    MemoryLines src;
    src.lines = {"short"};
    ViewState vs = View();
    vs.leftColumn = 20;
    PaintPlan plan;
    BuildTextPlan(plan, vs, {}, 1, 0, 0, src);
    const PixelRun text = ResolveRun(vs, plan, plan.runs[0], Fixed);
    const PixelRun fill = ResolveRun(vs, plan, plan.runs[1], Fixed);
    EXPECT_LE(text.right, 0);   // nothing of the text is visible
    EXPECT_LE(fill.left, 0);    // the fill covers the whole row
    EXPECT_EQ(fill.right, 640);
    EXPECT_EQ(plan.runs[1].region, N);
}

TEST(TextPlan, LockedRowsAndColumns) {
    MemoryLines src;
    for (int i = 1; i <= 40; ++i) src.lines.push_back("L" + std::to_string(i) + std::string(20, 'x'));
    src.lines[12] = "ABCDEFGHIJKLMNOPQRST";   // line 13
    src.lines[13] = "ABCDE";                  // line 14: shorter than the scrolled part
    ViewState vs = View();
    vs.lockedRows = 2;
    vs.lockedColumns = 3;
    vs.topLine = 10;
    vs.leftColumn = 4;
    PaintPlan plan;
    BuildTextPlan(plan, vs, {}, 40, 0, 48, src);
    EXPECT_EQ(plan.rows[0].line, 1);
    EXPECT_EQ(plan.rows[2].line, 13);
    // Heading row: both pieces in locked colours.
    EXPECT_EQ(RunsOfLine(plan, 1), (std::vector<RunTuple>{{1, L, 0, 3}, {1, L, 7, 15}}));
    // Scrolled row: characters 0-2 in the locked area, then from index 7.
    EXPECT_EQ(RunsOfLine(plan, 13), (std::vector<RunTuple>{{13, L, 0, 3}, {13, N, 7, 13}}));
    EXPECT_EQ(RunsOfLine(plan, 14), (std::vector<RunTuple>{{14, L, 0, 3}, {14, N, 5, 0}}));
    const PaintRun& head = plan.runs[4];
    const PaintRun& body = plan.runs[5];
    const PixelRun h = ResolveRun(vs, plan, head, Fixed);
    const PixelRun b = ResolveRun(vs, plan, body, Fixed);
    EXPECT_EQ(h.x, 8);
    EXPECT_EQ(h.left, 0);
    EXPECT_EQ(h.right, 32);
    EXPECT_EQ(b.x, 32);
    EXPECT_EQ(b.left, 32);
    EXPECT_EQ(b.right, 640);
}

TEST(TextPlan, LockedColumnsShorterLineAndTwoMatchPieces) {
    MemoryLines src;
    src.lines = {"ab", "0123456789ABCDEF"};
    ViewState vs = View();
    vs.lockedColumns = 3;
    vs.lockedFirstColumn = 4;
    vs.leftColumn = 4;
    PaintPlan plan;
    BuildTextPlan(plan, vs, {}, 2, 0, 0, src);
    // A line shorter than the first locked column shows nothing in either part.
    EXPECT_EQ(Runs(plan), (std::vector<RunTuple>{{1, L, 2, 0}, {1, N, 2, 0}}));

    // A match straddling the locked columns' end and the scrolled part's start.
    vs.highlightLine = 2;
    vs.highlightColumn = 5;
    vs.highlightLength = 6;   // columns 5 to 10
    BuildTextPlan(plan, vs, {}, 2, 16, 16, src);
    ASSERT_EQ(plan.runs.size(), 4u);
    EXPECT_EQ(Runs(plan)[2], (RunTuple{2, M, 5, 2}));   // locked columns 5 and 6
    EXPECT_EQ(Runs(plan)[3], (RunTuple{2, M, 7, 4}));   // scrolled columns 7 to 10
    const PixelRun p1 = ResolveRun(vs, plan, plan.runs[2], Fixed);
    const PixelRun p2 = ResolveRun(vs, plan, plan.runs[3], Fixed);
    EXPECT_EQ(p1.x, 8 + 8);
    EXPECT_EQ(p1.right, 8 + 24);
    EXPECT_EQ(p2.x, 8 + 24);
    EXPECT_EQ(p2.right, 8 + 56);
    // A match running past the line is cut at its end.
    vs.highlightLength = 100;
    BuildTextPlan(plan, vs, {}, 2, 16, 16, src);
    EXPECT_EQ(Runs(plan)[3], (RunTuple{2, M, 7, 9}));
}

// Unicode text in a fixed-pitch font takes the columns of its display width, and locked
// columns count those: a wide character two, a combining mark none. Each part draws the
// characters that begin in its columns; one a boundary cuts is drawn, clipped, on the right.
TEST(TextPlan, LockedColumnsCountDisplayWidthInCells) {
    MemoryLines src;
    src.utf8 = true;
    // Columns: a 0, e+acute 1, CJK 2-3, CJK 4-5, b 6, CJK 7-8, c 9, d 10.
    src.lines = {
        "a"
        "e\xCC\x81"
        "\xE4\xB8\x96\xE7\x95\x8C"
        "b"
        "\xE4\xB8\xAD"
        "cd"};
    struct Case {
        int32_t first, locked, left;   // lockedFirstColumn, lockedColumns, leftColumn
        RunTuple head, body;           // (line, region, start, count) in characters
        int64_t headX, bodyX;          // where each part's first character is drawn
    };
    const Case cases[] = {
        // Heading a, e+acute, the first CJK (columns 0-3); the rest from column 4 on.
        {0, 4, 0, {1, L, 0, 4}, {1, N, 4, 5}, 8, 8 + 32},
        // Three columns cut the first CJK: it goes to the scrolled part, half hidden.
        {0, 3, 0, {1, L, 0, 3}, {1, N, 3, 6}, 8, 8 + 16},
        // Scrolled by 3: the body's first column is 6 (b).
        {0, 3, 3, {1, L, 0, 3}, {1, N, 5, 4}, 8, 8 + 24},
        // Scrolled by 5: column 8 is the second half of the last CJK, drawn from column 7.
        {0, 3, 5, {1, L, 0, 3}, {1, N, 6, 3}, 8, 8 + 16},
        // A lock from column 2: the CJK at 2-3 and 4-5; then from column 6.
        {2, 4, 2, {1, L, 3, 2}, {1, N, 5, 4}, 8, 8 + 32},
    };
    for (const Case& c : cases) {
        ViewState vs = View();
        vs.lockedFirstColumn = c.first;
        vs.lockedColumns = c.locked;
        vs.leftColumn = c.left;
        PaintPlan plan;
        BuildTextPlan(plan, vs, {}, 1, 0, 0, src, nullptr, true);
        ASSERT_EQ(plan.runs.size(), 2u);
        EXPECT_EQ(Runs(plan), (std::vector<RunTuple>{c.head, c.body})) << c.first << " " << c.locked << " " << c.left;
        EXPECT_EQ(plan.runs[0].x, c.headX) << c.first << " " << c.locked << " " << c.left;
        EXPECT_EQ(plan.runs[1].x, c.bodyX) << c.first << " " << c.locked << " " << c.left;
        EXPECT_EQ(plan.runs[1].left, 8 + 8 * c.locked);   // the cut character stays out of the heading
    }

    // A match over both CJK and b (characters 3-5, columns 2-6) with five columns locked:
    // the first CJK in the heading, the second (cut by the heading's edge) and b after it.
    ViewState vs = View();
    vs.lockedColumns = 5;
    vs.highlightLine = 1;
    vs.highlightColumn = 3;
    vs.highlightLength = 3;
    PaintPlan plan;
    BuildTextPlan(plan, vs, {}, 1, 0, 0, src, nullptr, true);
    ASSERT_EQ(plan.runs.size(), 4u);
    EXPECT_EQ(Runs(plan), (std::vector<RunTuple>{{1, L, 0, 4}, {1, N, 4, 5}, {1, M, 3, 1}, {1, M, 4, 2}}));
    const PixelRun headPiece = ResolveRun(vs, plan, plan.runs[2], Fixed);
    const PixelRun bodyPiece = ResolveRun(vs, plan, plan.runs[3], Fixed);
    EXPECT_EQ(headPiece.x, 8 + 8 * 2);
    EXPECT_EQ(headPiece.left, 8 + 8 * 2);
    EXPECT_EQ(headPiece.right, 8 + 8 * 4);
    EXPECT_EQ(bodyPiece.x, 8 + 8 * 4);      // the cut CJK's first column, under the heading
    EXPECT_EQ(bodyPiece.left, 8 + 8 * 5);   // clipped where the heading ends
    EXPECT_EQ(bodyPiece.right, 8 + 8 * 7);
}

std::vector<uint8_t> Bytes(size_t n) {
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i);
    return b;
}

TEST(HexPlan, PartialLastRowAndBackgroundBelow) {
    MemoryRows src;
    src.bytes = Bytes(20);
    ViewState vs = View();
    PaintPlan plan;
    BuildHexPlan(plan, vs, {}, 20, 0, 80, &src, FakeHexRow);
    EXPECT_EQ(src.seeks, (std::vector<int64_t>{0}));
    EXPECT_EQ(src.reads, 2);
    ASSERT_EQ(plan.rows.size(), 5u);
    EXPECT_EQ(plan.rows[0].line, 1);
    EXPECT_EQ(plan.rows[1].line, 2);
    EXPECT_EQ(plan.rows[1].text.substr(10, 12), U"10 11 12 13 ");
    EXPECT_EQ(plan.rows[1].text.substr(22, 3), U"   ");   // blanks after the last byte
    for (size_t i = 2; i < 5; ++i) {
        EXPECT_EQ(plan.rows[i].line, 0);
        EXPECT_EQ(plan.rows[i].row, static_cast<int64_t>(i));
    }
    const PixelRun row = ResolveRun(vs, plan, plan.runs[0], Fixed);
    EXPECT_EQ(row.x, 8);   // one average character from the edge
    EXPECT_EQ(row.left, 0);
    EXPECT_EQ(row.right, 640);
}

TEST(HexPlan, RepaintBelowThePartialLastRowNeverSeeksPastTheEnd) {
    MemoryRows src;
    src.bytes = Bytes(20);
    ViewState vs = View();
    PaintPlan plan;
    BuildHexPlan(plan, vs, {}, 20, 32, 64, &src, FakeHexRow);   // rows 2 to 4: past the file
    EXPECT_TRUE(src.seeks.empty());
    EXPECT_EQ(src.reads, 0);
    for (const PlanRow& r : plan.rows) EXPECT_EQ(r.line, 0);

    BuildHexPlan(plan, vs, {}, 20, 16, 32, &src, FakeHexRow);   // the partial row itself
    EXPECT_EQ(src.seeks, (std::vector<int64_t>{16}));
}

TEST(HexPlan, EmptyFileAndNoDocumentBlankTheBand) {
    MemoryRows src;
    ViewState vs = View();
    PaintPlan plan;
    BuildHexPlan(plan, vs, {}, 0, 0, 48, &src, FakeHexRow);
    EXPECT_EQ(plan.rows.size(), 3u);
    EXPECT_TRUE(src.seeks.empty());
    BuildHexPlan(plan, vs, {}, 1000, 0, 48, nullptr, FakeHexRow);
    EXPECT_EQ(plan.rows.size(), 3u);
    for (const PaintRun& r : plan.runs) EXPECT_EQ(r.count, 0);
}

TEST(HexPlan, MatchMarksOnlyTheHexPairs) {
    struct Case {
        const char* what;
        int64_t fileSize;
        int64_t hlLine;
        int32_t hlColumn, hlLength;
        std::vector<RunTuple> marked;
    } cases[] = {
        {"5 bytes from byte 14 of row 3", 160, 3, 14, 5, {{3, M, 52, 5}, {4, M, 10, 8}}},
        {"16 bytes from byte 0", 160, 2, 0, 16, {{2, M, 10, 47}}},
        {"40 bytes over three rows", 160, 1, 8, 40, {{1, M, 34, 23}, {2, M, 10, 47}, {3, M, 10, 47}}},
        {"one byte", 160, 5, 15, 1, {{5, M, 55, 2}}},
        {"running past the end of a partial last row", 36, 3, 2, 10, {{3, M, 16, 5}}},
    };
    for (const Case& c : cases) {
        MemoryRows src;
        src.bytes = Bytes(static_cast<size_t>(c.fileSize));
        ViewState vs = View();
        vs.highlightLine = c.hlLine;
        vs.highlightColumn = c.hlColumn;
        vs.highlightLength = c.hlLength;
        PaintPlan plan;
        BuildHexPlan(plan, vs, {}, c.fileSize, 0, 144, &src, FakeHexRow);
        std::vector<RunTuple> marked;
        for (const RunTuple& t : Runs(plan))
            if (std::get<1>(t) == M) marked.push_back(t);
        EXPECT_EQ(marked, c.marked) << c.what;
    }
}

TEST(HexPlan, SelectedRowsAcrossTheWidthAndScrolledOrigin) {
    MemoryRows src;
    src.bytes = Bytes(160);
    ViewState vs = View();
    vs.leftColumn = 3;
    PaintPlan plan;
    BuildHexPlan(plan, vs, SelectionMarks{4, 2, 4, 0, 0}, 160, 0, 96, &src, FakeHexRow);
    std::vector<PaintRegion> regions;
    for (const PaintRun& r : plan.runs) regions.push_back(r.region);
    EXPECT_EQ(regions, (std::vector<PaintRegion>{N, M, M, M, N, N, N}));
    const PixelRun row = ResolveRun(vs, plan, plan.runs[1], Fixed);
    EXPECT_EQ(row.x, -16);   // two average widths left of the edge
    EXPECT_EQ(row.left, 0);
    EXPECT_EQ(row.right, 640);
}

TEST(HexPlan, ScrolledBandSeeksOnceAndReadsRowByRow) {
    MemoryRows src;
    src.bytes = Bytes(100000);
    ViewState vs = View();
    vs.topLine = 1000;
    PaintPlan plan;
    BuildHexPlan(plan, vs, {}, 100000, 0, 160, &src, FakeHexRow);
    EXPECT_EQ(src.seeks, (std::vector<int64_t>{16000}));
    EXPECT_EQ(src.reads, 11);
    EXPECT_EQ(plan.rows.front().line, 1001);
    EXPECT_EQ(plan.rows.front().text.substr(0, 8), U"00003E80");
}

}   // namespace

namespace {

TEST(HexPlan, WideOffsetColumnShiftsTheMarkedPairs) {
    // Rows past 4 GiB carry a ninth offset digit, so the pairs start one column later.
    auto wide = [](std::span<const uint8_t> b, int64_t row, std::string& out) {
        FakeHexRow(b, row, out);
        out.insert(0, 1, '1');
    };
    MemoryRows src;
    src.bytes = Bytes(32);
    ViewState vs = View();
    vs.highlightLine = 1;
    vs.highlightColumn = 2;
    vs.highlightLength = 2;
    PaintPlan plan;
    BuildHexPlan(plan, vs, {}, 32, 0, 16, &src, wide);
    ASSERT_EQ(plan.runs.size(), 3u);
    EXPECT_EQ(plan.runs[1].start, 17);
    EXPECT_EQ(plan.runs[1].count, 5);
}

}   // namespace

// Every match the match list finds, marked in Found colours: under the selection's edge
// and the highlight (drawn after them), a zero-length match one column wide, cut to the
// line, split at locked columns like the highlight.
TEST(TextPlan, FoundMarksLieUnderTheSelectionAndTheHighlight) {
    struct Spans final : MarkSource {
        void Marks(int64_t n, std::vector<ColumnSpan>& spans) override {
            if (n == 2) spans = {{0, 4}, {10, 0}, {14, 50}};
            if (n == 3 || n == 4) spans = {{1, 2}};
        }
    } marks;
    constexpr PaintRegion F = PaintRegion::Found;
    MemoryLines src = TenLines();   // "line 2 of the file": 18 characters
    ViewState vs = View();
    vs.highlightLine = 2;
    vs.highlightColumn = 0;
    vs.highlightLength = 4;
    vs.topLine = 1;   // rows 0, 1, 2: lines 2, 3, 4
    PaintPlan plan;
    const SelectionMarks sel{3, 4, 3, 0, 5};   // lines 3 and 4, edges only
    BuildTextPlan(plan, vs, sel, 10, 0, 47, src, &marks);
    EXPECT_EQ(RunsOfLine(plan, 2),
              (std::vector<RunTuple>{
                  {2, N, 0, 18}, {2, N, 18, 0}, {2, F, 0, 4}, {2, F, 10, 1}, {2, F, 14, 4}, {2, M, 0, 4}}));
    // Line 3's selection edge goes over its found mark.
    const auto three = RunsOfLine(plan, 3);
    ASSERT_EQ(three.size(), 4u);
    EXPECT_EQ(three[2], (RunTuple{3, F, 1, 2}));
    EXPECT_EQ(std::get<1>(three[3]), M);

    // Locked columns: the found mark in its two pieces.
    vs.lockedColumns = 2;
    vs.lockedFirstColumn = 0;
    vs.leftColumn = 0;
    BuildTextPlan(plan, vs, {}, 10, 16, 16, src, &marks);   // the row of line 3
    EXPECT_EQ(RunsOfLine(plan, 3), (std::vector<RunTuple>{{3, L, 0, 2}, {3, N, 2, 16}, {3, F, 1, 1}, {3, F, 2, 1}}));
}

// A marked line is drawn in MarkedLine colours across its row and carries its sign; the
// selection and a locked heading keep their own colours over it, and found matches and the
// highlight still show on it.
TEST(TextPlan, MarkedLinesTakeTheirColoursUnderTheSelectionAndTheHeadings) {
    struct Spans final : MarkSource {
        void Marks(int64_t n, std::vector<ColumnSpan>& spans) override {
            if (n == 3) spans = {{5, 2}};
        }
    } found;
    constexpr PaintRegion K = PaintRegion::MarkedLine;
    constexpr PaintRegion F = PaintRegion::Found;
    MemoryLines src = TenLines();   // "line 3 of the file": 18 characters
    LineMarks marked;
    for (int64_t line : {1, 3, 5, 6, 7, 40}) ToggleMark(marked, line);
    ViewState vs = View();
    vs.highlightLine = 3;
    vs.highlightColumn = 0;
    vs.highlightLength = 4;
    PaintPlan plan;
    const SelectionMarks sel{5, 7, 5, 2, 4};   // line 5 from column 2, line 6 whole, line 7 to column 4
    BuildTextPlan(plan, vs, sel, 10, 0, 127, src, &found, false, &marked);
    for (const PlanRow& row : plan.rows)
        EXPECT_EQ(row.marked, row.line == 1 || row.line == 3 || row.line == 5 || row.line == 6 || row.line == 7)
            << row.line;
    EXPECT_EQ(RunsOfLine(plan, 1), (std::vector<RunTuple>{{1, K, 0, 18}, {1, K, 18, 0}}));
    EXPECT_EQ(RunsOfLine(plan, 2), (std::vector<RunTuple>{{2, N, 0, 18}, {2, N, 18, 0}}));
    EXPECT_EQ(RunsOfLine(plan, 3), (std::vector<RunTuple>{{3, K, 0, 18}, {3, K, 18, 0}, {3, F, 5, 2}, {3, M, 0, 4}}));
    // The selection's edges go over the marked rows; its middle row stays selected, with
    // the marked colours past its text.
    EXPECT_EQ(RunsOfLine(plan, 5), (std::vector<RunTuple>{{5, K, 0, 18}, {5, K, 18, 0}, {5, M, 2, 16}}));
    EXPECT_EQ(RunsOfLine(plan, 6), (std::vector<RunTuple>{{6, M, 0, 18}, {6, K, 18, 0}}));
    EXPECT_EQ(RunsOfLine(plan, 7), (std::vector<RunTuple>{{7, K, 0, 18}, {7, K, 18, 0}, {7, M, 0, 4}}));
    const PixelRun fill = ResolveRun(vs, plan, plan.runs[1], Fixed);
    EXPECT_EQ(fill.right, 640) << "the whole row";

    // Locked: a heading row keeps its colours (and its sign), the columns a scrolled marked
    // row shows under the locked ones too; the rest of that row is marked.
    vs = View();
    vs.lockedRows = 1;
    vs.lockedColumns = 2;
    vs.topLine = 2;   // row 0: heading line 1; rows 1, 2: lines 4, 5
    BuildTextPlan(plan, vs, {}, 10, 0, 47, src, nullptr, false, &marked);
    EXPECT_TRUE(plan.rows[0].marked);
    EXPECT_EQ(RunsOfLine(plan, 1), (std::vector<RunTuple>{{1, L, 0, 2}, {1, L, 2, 16}}));
    EXPECT_EQ(RunsOfLine(plan, 4), (std::vector<RunTuple>{{4, L, 0, 2}, {4, N, 2, 16}}));
    EXPECT_EQ(RunsOfLine(plan, 5), (std::vector<RunTuple>{{5, L, 0, 2}, {5, K, 2, 16}}));
}

// The colour rules: a whole-line rule's row is drawn in its colours across the width, its
// match-only spans over the text under found matches and the highlight; they are asked
// only for the rows drawn in their own colours (not the selection's middle rows nor a
// heading), and the user's marked line and the selection keep their colours.
TEST(TextPlan, ColourRulesColourRowsAndSpansUnderTheMarks) {
    struct Rules final : ColourSource {
        std::vector<int64_t> asked;
        void Colours(int64_t n, LineColouring& out) override {
            asked.push_back(n);
            out = {};
            if (n % 2 == 1) {
                out.whole = true;
                out.line = {7, 4};
            }
            out.spans = {{1, 3, {2, -1}}, {10, 2, {9, 6}}};
        }
    } rules;
    struct Spans final : MarkSource {
        void Marks(int64_t n, std::vector<ColumnSpan>& spans) override {
            if (n == 3) spans = {{2, 2}};
        }
    } found;
    constexpr PaintRegion R = PaintRegion::Rule;
    constexpr PaintRegion F = PaintRegion::Found;
    constexpr PaintRegion K = PaintRegion::MarkedLine;
    MemoryLines src = TenLines();
    LineMarks marked;
    ToggleMark(marked, 5);
    ViewState vs = View();
    vs.highlightLine = 3;
    vs.highlightColumn = 0;
    vs.highlightLength = 1;
    PaintPlan plan;
    const SelectionMarks sel{7, 9, 7, 4, 4};   // line 8 is the selection's middle
    BuildTextPlan(plan, vs, sel, 10, 0, 159, src, &found, false, &marked, &rules);
    EXPECT_EQ(rules.asked, (std::vector<int64_t>{1, 2, 3, 4, 5, 6, 7, 9, 10}));
    EXPECT_EQ(RunsOfLine(plan, 2), (std::vector<RunTuple>{{2, N, 0, 18}, {2, N, 18, 0}, {2, R, 1, 3}, {2, R, 10, 2}}));
    EXPECT_EQ(
        RunsOfLine(plan, 3),
        (std::vector<RunTuple>{{3, R, 0, 18}, {3, R, 18, 0}, {3, R, 1, 3}, {3, R, 10, 2}, {3, F, 2, 2}, {3, M, 0, 1}}));
    EXPECT_EQ(RunsOfLine(plan, 5), (std::vector<RunTuple>{{5, K, 0, 18}, {5, K, 18, 0}, {5, R, 1, 3}, {5, R, 10, 2}}));
    EXPECT_EQ(RunsOfLine(plan, 8), (std::vector<RunTuple>{{8, M, 0, 18}, {8, N, 18, 0}}));
    EXPECT_EQ(RunsOfLine(plan, 9),
              (std::vector<RunTuple>{{9, R, 0, 18}, {9, R, 18, 0}, {9, R, 1, 3}, {9, R, 10, 2}, {9, M, 0, 4}}));
    // The colours go with the runs: the row's, then each span's.
    std::vector<RuleColours> row3;
    for (const PaintRun& run : plan.runs)
        if (plan.rows[run.planRow].line == 3 && run.region == R) row3.push_back(run.colours);
    EXPECT_EQ(row3, (std::vector<RuleColours>{{7, 4}, {7, 4}, {2, -1}, {9, 6}}));

    // Locked: the heading row is not asked; the scrolled rest of a row takes the rule's
    // colours, its spans cut at the heading columns.
    rules.asked.clear();
    vs = View();
    vs.lockedRows = 1;
    vs.lockedColumns = 2;
    vs.topLine = 2;   // row 0: heading line 1; rows 1, 2: lines 4, 5
    BuildTextPlan(plan, vs, {}, 10, 0, 31, src, nullptr, false, nullptr, &rules);
    EXPECT_EQ(rules.asked, (std::vector<int64_t>{4, 5}));
    EXPECT_EQ(RunsOfLine(plan, 4),
              (std::vector<RunTuple>{{4, L, 0, 2}, {4, N, 2, 16}, {4, R, 1, 1}, {4, R, 2, 2}, {4, R, 10, 2}}));
}
