// Where Find, Find Next and Find Previous start, the drop-down histories, and the Goto
// number.
#include <gtest/gtest.h>

#include <string>

#include "search/gototarget.h"
#include "search/memdoc_testutil.h"
#include "search/searchengine.h"

namespace {

std::string At(const SearchStart& s) { return std::to_string(s.line) + ":" + std::to_string(s.column); }

TEST(FindStart, OriginDirectionAndModeGiveTheStartPosition) {
    // 20 lines "line NN" (7 characters), 140 + 20 bytes = 160 bytes, 10 hex rows; then a
    // partial row of 5 bytes makes 11 rows.
    std::string bytes;
    for (int i = 1; i <= 20; ++i) bytes += "line " + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\n";
    bytes += "tail!";
    MemDoc d(bytes);
    ASSERT_EQ(d.doc.Index.LineCount, 21);
    struct Case {
        bool hex, current, back;
        int64_t top, visible, locked;
        const char* expected;
    } cases[] = {
        {false, false, false, 0, 5, 0, "1:0"},
        {false, false, false, 12, 5, 10, "11:0"},   // below lines locked as headings
        {false, false, true, 0, 5, 0, "21:4"},      // the last line's last character
        {false, true, false, 3, 5, 0, "4:0"},
        {false, true, true, 3, 5, 0, "9:6"},   // the line below the view, whole
        {false, true, true, 19, 5, 0, "21:4"},
        {true, false, false, 0, 5, 0, "1:0"},
        {true, false, true, 0, 5, 0, "11:4"},   // the file's last byte
        {true, true, false, 2, 5, 0, "3:0"},
        {true, true, true, 2, 5, 0, "8:15"},
        {true, true, true, 9, 5, 0, "11:4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hex ? "hex" : "text") + (c.current ? " current" : " entire") +
                     (c.back ? " backwards" : " forwards"));
        EXPECT_EQ(At(FindCommandStart(d.doc, c.hex, c.current, c.back, c.top, c.visible, c.locked)), c.expected);
    }
}

TEST(FindStart, EmptyFileInHexModeStartsOutsideItAndFindsNothing) {
    MemDoc d("");
    for (bool current : {false, true}) {
        const SearchStart s = FindCommandStart(d.doc, true, current, true, 0, 10, 0);
        SearchRequest r;
        r.text = "a";
        r.hexMode = true;
        r.backwards = true;
        r.startLine = s.line;
        r.startColumn = s.column;
        SearchMatch m;
        EXPECT_FALSE(SearchDocument(d.doc, r, m));
    }
}

TEST(FindRepeat, NextAndPreviousStartAroundTheMatch) {
    const SearchMatch m{true, 7, 5, 3};
    EXPECT_EQ(At(RepeatStart(m, 3, false)), "7:6");
    EXPECT_EQ(At(RepeatStart(m, 3, true)), "7:6");   // ends one left of the match's end
    EXPECT_EQ(At(RepeatStart(SearchMatch{true, 2, 0, 1}, 1, true)), "2:-1");
    FindSettings f;
    f.lastSearch = "hello";
    EXPECT_EQ(RepeatPatternLength(f), 5);
    f.hexText = "0D0A";
    EXPECT_EQ(RepeatPatternLength(f), 2);
}

TEST(History, NineNewestFirstAndNoDuplicates) {
    FindHistory h;
    for (int i = 1; i <= 10; ++i) AddToHistory(h, "s" + std::to_string(i));
    ASSERT_EQ(h.count, 9);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(h.entries[static_cast<size_t>(i)], "s" + std::to_string(10 - i));
    AddToHistory(h, "s5");   // already shown: no reordering
    EXPECT_EQ(h.count, 9);
    EXPECT_EQ(h.entries[0], "s10");
    EXPECT_EQ(h.entries[5], "s5");
    AddToHistory(h, "s1");   // dropped out of view earlier: comes back at the front
    EXPECT_EQ(h.entries[0], "s1");
    EXPECT_EQ(h.entries[8], "s3");
}

TEST(GotoNumber, TextLinesClampHexOffsetsMustLieInTheFile) {
    struct Case {
        const char* text;
        bool hex;
        bool ok;
        int64_t index;
    } cases[] = {
        {"50", false, true, 49},         {"500", false, true, 99},   {"0", false, true, 0},   {"-3", false, true, 0},
        {"abc", false, true, 0},         {"12abc", false, true, 11}, {"3E8", true, true, 62}, {"3E9", true, false, 0},
        {"0x1F0", true, true, 31},       {"1f0", true, true, 31},    {"-1", true, false, 0},  {"0", true, true, 0},
        {"00000000050", false, true, 4},   // only the first 10 characters count
    };
    for (const Case& c : cases) {
        int64_t index = -99;
        EXPECT_EQ(GotoIndex(c.text, c.hex, 100, 1000, index), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(index, c.index) << c.text;
        }
    }
}

TEST(GotoNumber, OffsetsAndLinesPast2GiBGoWhereTheySay) {
    const int64_t fiveGB = 5000000000, manyLines = 3000000000;
    struct Case {
        const char* text;
        bool hex;
        bool ok;
        int64_t index;
    } cases[] = {
        {"100000000", true, true, 0x10000000},    // 4 GiB, not a 32-bit ceiling
        {"12A05F200", true, true, fiveGB / 16},   // exactly the file size
        {"12A05F201", true, false, 0},            // one past: refused, never another place
        {"FFFFFFFFFF", true, false, 0},
        {"2999999999", false, true, 2999999998},
        {"9999999999", false, true, manyLines - 1},
    };
    for (const Case& c : cases) {
        int64_t index = -99;
        EXPECT_EQ(GotoIndex(c.text, c.hex, manyLines, fiveGB, index), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(index, c.index) << c.text;
        }
    }
}

}   // namespace
