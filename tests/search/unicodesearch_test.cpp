// Find in UTF-8 and UTF-16 documents: the UTF-8 pattern encoded into the document's
// encoding, case ignored for Latin, Greek and Cyrillic letters, matches only on whole
// units, and columns and lengths in the characters the view shows.
#include "search/searchengine.h"

#include <gtest/gtest.h>
#include <string>
#include "base/textcodec.h"
#include "base/unicode.h"
#include "search/memdoc_testutil.h"

namespace {

// NextUtf8 moves i past one character on each call, so the loop needs no step of its own. Each
// code point is then appended in e's byte form, which gives a document body in any of the three
// encodings from one UTF-8 literal.
std::string Encode(const std::string& utf8, TextEncoding e) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) AppendEncoded(e, NextUtf8(utf8, i), out);
    return out;
}

// The byte order mark is what lets MemDoc pick the encoding, as the tests assert. Any encoding
// other than UTF-8 and UTF-16LE gets the big-endian mark.
std::string WithMark(const std::string& utf8, TextEncoding e) {
    const char* mark = e == TextEncoding::Utf8 ? "\xEF\xBB\xBF" : e == TextEncoding::Utf16Le ? "\xFF\xFE" : "\xFE\xFF";
    return mark + Encode(utf8, e);
}

// "line:column:length" of the match, or "none".
std::string Find(MemDoc& d, const std::string& pattern, int64_t line, int64_t column, bool matchCase = false,
                 bool backwards = false) {
    // The pattern stays UTF-8 whatever the document holds, and the request takes the document's
    // own encoding, so the search engine has to do the conversion under test.
    SearchRequest r;
    r.text = pattern;
    r.encoding = d.doc.Encoding;
    r.matchCase = matchCase;
    r.backwards = backwards;
    r.startLine = line;
    r.startColumn = column;
    SearchMatch m;
    if (!SearchDocument(d.doc, r, m)) return "none";
    return std::to_string(m.line) + ":" + std::to_string(m.column) + ":" + std::to_string(m.length);
}

const TextEncoding Unicode[] = {TextEncoding::Utf8, TextEncoding::Utf16Le, TextEncoding::Utf16Be};

TEST(UnicodeSearch, WordsWithCaseIgnoredInEveryEncoding) {
    const std::string text = "Мир: ПРИВЕТ, привет!\r\nΣΟΦΌΣ и σοφός; Łódź ŁÓDŹ\r\nend";
    struct Case {
        const char* pattern;
        bool matchCase;
        int64_t line, column;
        bool back;
        const char* expected;
    };
    const Case cases[] = {
        {"привет", false, 1, 0, false, "1:5:6"},
        {"привет", true, 1, 0, false, "1:13:6"},
        {"привет", false, 1, 6, false, "1:13:6"},   // start column in characters
        {"ПРИВЕТ", false, 1, 18, true, "1:13:6"},   // backwards, last column 18
        {"ПРИВЕТ", false, 1, 17, true, "1:5:6"},
        {"σοφός", false, 1, 0, false, "2:0:5"},   // final sigma and accents fold
        {"σοφός", true, 1, 0, false, "2:8:5"},
        {"łódź", false, 2, 14, false, "2:15:4"},
        {"łódź", false, 2, 16, false, "2:20:4"},
        {"ЖИЗНЬ", false, 1, 0, false, "none"},
        {"end", false, 1, 0, false, "3:0:3"},
    };
    for (TextEncoding e : Unicode) {
        MemDoc d(WithMark(text, e));
        // Every expected column below assumes the text decoded as e, so a wrong guess stops that
        // encoding here.
        ASSERT_EQ(d.doc.Encoding, e);
        for (const Case& c : cases)
            EXPECT_EQ(Find(d, c.pattern, c.line, c.column, c.matchCase, c.back), c.expected)
                << static_cast<int>(e) << " " << c.pattern << " from " << c.line << ":" << c.column;
    }
}

// With tab stops every 8, "a" is column 0 and the tab fills 1 to 7. значение covers 8 to 15, the
// second tab fills 16 to 23, and the emoji stands at 24 as one column, although it is four UTF-8
// bytes or a surrogate pair in UTF-16.
TEST(UnicodeSearch, TabsCountAsTheViewExpandsThem) {
    DocumentSettings s;
    s.Ptabs = true;
    s.TabSize = 8;
    for (TextEncoding e : Unicode) {
        MemDoc d(WithMark("a\tзначение\t😀 x\r\n", e), s);
        EXPECT_EQ(Find(d, "ЗНАЧ", 1, 0), "1:8:4") << static_cast<int>(e);
        EXPECT_EQ(Find(d, "😀 X", 1, 0), "1:24:3") << static_cast<int>(e);
        EXPECT_EQ(Find(d, "\tЗ", 1, 0), "1:1:8") << static_cast<int>(e);   // the tab's 7 blanks and З
    }
}

// The buffer has an explicit length of 9 because its zero bytes would end a C string. The
// pattern's UTF-16LE bytes are present but straddle unit boundaries, so a search that compared
// bytes alone would report them.
TEST(UnicodeSearch, Utf16MatchesOnlyWholeUnits) {
    // Bytes 61 00 62 00 ("ab") stand at an odd offset, inside U+6100 U+6200.
    MemDoc d(std::string("\xFF\xFE\x00\x61\x00\x62\x00\r\x00", 9));
    ASSERT_EQ(d.doc.Encoding, TextEncoding::Utf16Le);
    // Both the case-ignoring path and the exact-case path must refuse the odd offset.
    EXPECT_EQ(Find(d, "ab", 1, 0), "none");
    EXPECT_EQ(Find(d, "ab", 1, 0, true), "none");
}

TEST(UnicodeSearch, AcrossTheBlockSeamBothWays) {
    for (TextEncoding e : {TextEncoding::Utf16Le, TextEncoding::Utf16Be, TextEncoding::Utf8}) {
        const int unit = IsUtf16(e) ? 2 : 1;
        // Lines of 99 characters; the word straddles byte 30000.
        std::string text;
        // Each added line is 100 units, 99 'x' and a newline. For UTF-16LE this stops at 149
        // lines, or 29800 bytes. pad is then (30000 - 2 - 29800) / 2 - 2 = 97, so Ж starts at byte
        // 29994 of the encoded text, 29996 after the 2-byte mark, and the word's ten bytes run
        // past 30000.
        while (static_cast<int64_t>(Encode(text, e).size()) + 100 * unit < 30000 - 2 * unit)
            text += std::string(99, 'x') + "\n";
        // Every line so far ends in one newline, so the word sits on line lines + 1 after pad
        // 'y's, and "last" sits on lines + 2.
        const int64_t lines = static_cast<int64_t>(std::count(text.begin(), text.end(), '\n'));
        const int64_t pad = (30000 - unit - static_cast<int64_t>(Encode(text, e).size())) / unit - 2;
        text += std::string(static_cast<size_t>(pad), 'y') + "Жизнь\nlast";
        MemDoc d(WithMark(text, e));
        const std::string at = std::to_string(lines + 1) + ":" + std::to_string(pad) + ":5";
        EXPECT_EQ(Find(d, "жИЗНЬ", 1, 0), at) << static_cast<int>(e);
        // Column 3 is the final "t" of "last", so the backward search must cross the seam in the
        // other direction to reach the same word.
        EXPECT_EQ(Find(d, "жИЗНЬ", lines + 2, 3, false, true), at) << static_cast<int>(e);
    }
}

// The three copies stand at columns 0, 6 and 12.
TEST(UnicodeSearch, FindNextAndPreviousStepByTheMatchInCharacters) {
    MemDoc d(WithMark("жизнь ЖИЗНЬ жизнь\r\n", TextEncoding::Utf16Be));
    SearchRequest r;
    const std::string pattern = "Жизнь";   // 10 bytes of UTF-8, 5 characters
    r.text = pattern;
    r.encoding = d.doc.Encoding;
    SearchMatch m;
    ASSERT_TRUE(SearchDocument(d.doc, r, m));
    EXPECT_EQ(m.column, 0);
    for (int expected : {6, 12}) {
        // RepeatStart gets the pattern's 10 UTF-8 bytes, yet the next match must be at 6. A start
        // moved 10 columns on from 0 would skip to 12 and miss the middle copy.
        const SearchStart next = RepeatStart(m, static_cast<int>(pattern.size()), false);
        r.startLine = next.line;
        r.startColumn = next.column;
        ASSERT_TRUE(SearchDocument(d.doc, r, m));
        EXPECT_EQ(m.column, expected);
    }
    r.backwards = true;
    // Starting from the copy at 12, the backward start has to leave that copy out, or the search
    // would find it again instead of the one at 6.
    const SearchStart previous = RepeatStart(m, static_cast<int>(pattern.size()), true);
    r.startLine = previous.line;
    r.startColumn = previous.column;
    ASSERT_TRUE(SearchDocument(d.doc, r, m));
    EXPECT_EQ(m.column, 6);
}

TEST(UnicodeSearch, BackwardFindStartsAtTheLastCharacter) {
    MemDoc d(WithMark("one\r\nдва три\r\n", TextEncoding::Utf16Le));
    const SearchStart at = FindCommandStart(d.doc, false, false, true, 0, 10, 0);
    EXPECT_EQ(at.line, 2);
    EXPECT_EQ(at.column, 6);
}

// A Unicode file past the size limit the user set shows fixed-length rows, cut between
// characters. Find gives a match's column and length in the characters its row shows, so
// the highlight lies over them: every copy that lies in one row is found, from the top
// and back from the end, and the matcher of the match list and of Mark all agrees.
TEST(UnicodeSearch, FixedLengthRowsGiveColumnsInTheRowsCharacters) {
    std::string text;
    for (int i = 0; i < 12; ++i) text += i % 2 ? "\xF0\x9F\x98\x80 жук ЖУК зёрнышко жУк\r\n" : "Ψ Жук, жуки\r\n";
    const std::u32string pattern = U"жук";
    for (TextEncoding e : Unicode) {
        for (const int fixed : {9, 16, 31}) {
            DocumentSettings s;
            s.MaxTextSize = -1;   // nothing is counted as lines
            s.FixedLineLen = fixed;
            s.Encoding = e == TextEncoding::Utf8      ? EncodingChoice::Utf8
                         : e == TextEncoding::Utf16Le ? EncodingChoice::Utf16Le
                                                      : EncodingChoice::Utf16Be;
            MemDoc d(WithMark(text, e), s);
            // Confirms the file is shown as fixed-length rows rather than indexed lines, which is
            // the case under test.
            ASSERT_FALSE(d.doc.Index.IsText);
            const std::string label = std::to_string(static_cast<int>(e)) + " rows of " + std::to_string(fixed);
            // Every copy in a row's characters, as the view decodes the row.
            std::vector<std::string> expected;
            // The expected list is built without the search code. Each row's raw bytes are decoded
            // the way the view does, and the lowercase pattern is slid over the folded characters
            // at every position, so overlapping copies count and a copy cut by a row boundary is
            // in neither row.
            for (int64_t row = 1; row <= d.doc.Index.LineCount; ++row) {
                int len = 0;
                const char* raw = GetLine(d.doc, row, len);
                std::u32string chars;
                DecodeLine(e, std::string_view(raw, static_cast<size_t>(len)), 0, 4096, chars);
                for (size_t i = 0; i + pattern.size() <= chars.size(); ++i) {
                    size_t k = 0;
                    while (k < pattern.size() && FoldCase(chars[i + k]) == pattern[k]) ++k;
                    if (k == pattern.size()) expected.push_back(std::to_string(row) + ":" + std::to_string(i) + ":3");
                }
            }
            // A floor on the count keeps the three comparisons below from passing on empty lists.
            ASSERT_GE(expected.size(), 12u) << label;
            SearchRequest r;
            r.text = "ЖУК";
            r.encoding = d.doc.Encoding;
            std::vector<std::string> found;
            SearchMatch m;
            // Each match is recorded, and the next start comes from RepeatStart with the pattern's
            // three characters. The loop ends when SearchDocument reports no further match.
            while (SearchDocument(d.doc, r, m)) {
                found.push_back(std::to_string(m.line) + ":" + std::to_string(m.column) + ":" +
                                std::to_string(m.length));
                const SearchStart next = RepeatStart(m, 3, false);
                r.startLine = next.line;
                r.startColumn = next.column;
            }
            EXPECT_EQ(found, expected) << label;

            std::vector<std::string> back;
            r.backwards = true;
            // The backward pass starts where the backward Find command would. It inserts each
            // match at the front, so the list reads top to bottom like expected.
            const SearchStart end = FindCommandStart(d.doc, false, false, true, 0, 10, 0);
            r.startLine = end.line;
            r.startColumn = end.column;
            while (SearchDocument(d.doc, r, m)) {
                back.insert(back.begin(),
                            std::to_string(m.line) + ":" + std::to_string(m.column) + ":" + std::to_string(m.length));
                const SearchStart previous = RepeatStart(m, 3, true);
                r.startLine = previous.line;
                r.startColumn = previous.column;
            }
            EXPECT_EQ(back, expected) << label << " backwards";

            r.backwards = false;
            // The matcher behind the match list and Mark is built from the same request and asked
            // row by row. Its columns and lengths must equal those of the search.
            const auto matcher = MakeLineMatcher(r);
            ASSERT_TRUE(matcher) << label;
            std::vector<std::string> marked;
            std::vector<LineMatch> inRow;
            for (int64_t row = 1; row <= d.doc.Index.LineCount; ++row) {
                matcher->Matches(d.doc, row, inRow);
                for (const LineMatch& lm : inRow)
                    marked.push_back(std::to_string(row) + ":" + std::to_string(lm.column) + ":" +
                                     std::to_string(lm.length));
            }
            EXPECT_EQ(marked, expected) << label << " line matcher";
        }
    }
}

}   // namespace
