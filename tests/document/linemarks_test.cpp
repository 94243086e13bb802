#include "document/linemarks.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "document/docfake_testutil.h"

namespace {

LineMarks Marked(std::vector<int64_t> lines) {
    LineMarks m;
    for (int64_t line : lines) ToggleMark(m, line);
    return m;
}

TEST(LineMarks, ToggleKeepsEachLineOnceInOrder) {
    LineMarks m;
    EXPECT_TRUE(ToggleMark(m, 30));
    EXPECT_TRUE(ToggleMark(m, 4));
    EXPECT_TRUE(ToggleMark(m, 17));
    EXPECT_EQ(m.lines, (std::vector<int64_t>{4, 17, 30}));
    EXPECT_TRUE(IsMarked(m, 17));
    EXPECT_FALSE(IsMarked(m, 16));
    // A second toggle takes the mark away, and only that one.
    EXPECT_FALSE(ToggleMark(m, 17));
    EXPECT_EQ(m.lines, (std::vector<int64_t>{4, 30}));
    EXPECT_FALSE(IsMarked(m, 17));
    // There is no line 0 to mark.
    EXPECT_FALSE(ToggleMark(m, 0));
    EXPECT_FALSE(ToggleMark(m, -3));
    EXPECT_EQ(m.lines, (std::vector<int64_t>{4, 30}));
}

TEST(LineMarks, AShorterFileKeepsTheMarksItStillHolds) {
    LineMarks m = Marked({2, 9, 10, 11, 400});
    KeepMarksWithin(m, 10);
    EXPECT_EQ(m.lines, (std::vector<int64_t>{2, 9, 10}));
    KeepMarksWithin(m, 1);
    EXPECT_TRUE(m.lines.empty());
}

// Next and Previous from every kind of place: before, on, between and after the marks,
// wrapping round at the ends; marks past the document's end are not gone to.
TEST(LineMarks, StepsGoToTheNeighbouringMarkAndWrapAtTheEnds) {
    const LineMarks m = Marked({5, 12, 40, 90});
    const struct {
        int64_t lineCount, from;
        bool backwards;
        int64_t line;
        bool wrapped;
    } cases[] = {
        {100, 1, false, 5, false},
        {100, 5, false, 12, false},
        {100, 6, false, 12, false},
        {100, 40, false, 90, false},
        {100, 90, false, 5, true},
        {100, 95, false, 5, true},
        {100, 95, true, 90, false},
        {100, 90, true, 40, false},
        {100, 13, true, 12, false},
        {100, 12, true, 5, false},
        {100, 5, true, 90, true},
        {100, 1, true, 90, true},
        // A file read again shorter: 90 is past its end.
        {60, 40, false, 5, true},
        {60, 1, true, 40, true},
        {60, 70, true, 40, false},
        // A mark alone: every step ends on it, after the wrap when it is where the step began.
        {11, 5, false, 5, true},
        {11, 5, true, 5, true},
    };
    for (const auto& c : cases) {
        const MarkStep s = StepToMark(m, c.lineCount, c.from, c.backwards);
        EXPECT_EQ(s.line, c.line) << c.from << (c.backwards ? " back" : " on") << " in " << c.lineCount;
        EXPECT_EQ(s.place, c.line);
        EXPECT_EQ(s.wrapped, c.wrapped) << c.from << (c.backwards ? " back" : " on") << " in " << c.lineCount;
    }
    EXPECT_EQ(StepToMark(LineMarks{}, 100, 1, false).line, 0);
    EXPECT_EQ(StepToMark(m, 4, 1, false).line, 0) << "every mark past the end";
    EXPECT_EQ(StepToMark(m, 4, 1, true).line, 0);
}

// In the hex view a mark stands on the row of its line's first byte, as the document finds
// it. Several short lines share a row: a step goes to the next row that holds a mark. The
// binary search must land where a walk through every mark does.
TEST(LineMarks, HexStepsGoByTheRowOfEachMarkedLine) {
    FakeDoc f;
    std::string text;
    for (int i = 1; i <= 400; ++i) text += std::string(static_cast<size_t>(i * 7 % 23), 'a' + i % 26) + "\n";
    ASSERT_EQ(f.Open(text), 0);
    ASSERT_EQ(f.doc.Index.LineCount, 400);
    const LineMarks m = Marked({3, 4, 5, 77, 78, 150, 151, 152, 333, 399});
    // Line n's first byte, counted here: it follows the n - 1st line feed.
    std::vector<int64_t> rowOf(401);
    size_t line = 1;
    for (size_t start = 0; start < text.size(); start = text.find('\n', start) + 1)
        rowOf[line++] = static_cast<int64_t>(start / 16);
    const MarkPlace place = [&](int64_t l) { return HexRowOfLine(f.doc, l); };
    for (int64_t l : m.lines) ASSERT_EQ(place(l), rowOf[static_cast<size_t>(l)]) << l;
    const int64_t lastRow = static_cast<int64_t>(text.size() / 16);
    for (int64_t from = 0; from <= lastRow + 1; ++from)
        for (const bool back : {false, true}) {
            int64_t want = 0;
            for (int64_t l : m.lines) {
                const int64_t r = rowOf[static_cast<size_t>(l)];
                if (!back && r > from && want == 0) want = l;
                if (back && r < from) want = l;
            }
            const bool wraps = want == 0;
            if (wraps) want = back ? m.lines.back() : m.lines.front();
            const MarkStep s = StepToMark(m, f.doc.Index.LineCount, from, back, place);
            ASSERT_EQ(s.line, want) << "from row " << from << (back ? " back" : " on");
            EXPECT_EQ(s.place, rowOf[static_cast<size_t>(want)]);
            EXPECT_EQ(s.wrapped, wraps) << "from row " << from;
        }
}

}   // namespace
