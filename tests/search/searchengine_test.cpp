// The search engine: the scanners, hex patterns, and whole searches over documents in
// text and hex mode, across line ends, 32-row windows and 30000-byte cache blocks.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "search/memdoc_testutil.h"
#include "search/searchengine.h"

namespace {

// The bytes in a heap block of exactly their size, so that the sanitizer catches a scan
// that reads past them.
struct Exact {
    std::unique_ptr<uint8_t[]> p;
    int64_t n;
    explicit Exact(const std::string& s) : p(new uint8_t[s.size() ? s.size() : 1]), n(static_cast<int64_t>(s.size())) {
        std::copy(s.begin(), s.end(), p.get());
    }
};

int64_t Bytes(const std::string& text, const std::string& pattern, int64_t start, bool back) {
    Exact t(text), p(pattern);
    return ScanBytes(t.p.get(), t.n, p.p.get(), static_cast<int>(p.n), start, back);
}

int64_t Text(const std::string& text, const std::string& pattern, int64_t start, bool back) {
    Exact t(text);
    return ScanText(std::string_view(reinterpret_cast<const char*>(t.p.get()), static_cast<size_t>(t.n)), pattern,
                    start, back);
}

struct ScanCase {
    const char* text;
    const char* pattern;
    int64_t start;
    bool backwards;
    int64_t expected;
};

TEST(Scan, ForwardsFirstMatchAtOrAfterStartBackwardsRightmostEndingAtStart) {
    const ScanCase cases[] = {
        {"abcabc", "abc", 0, false, 0},
        {"abcabc", "abc", 1, false, 3},
        {"abcabc", "abc", 3, false, 3},   // the last candidate
        {"abcabc", "abc", 4, false, NoMatch},
        {"abcabc", "abc", -5, false, 0},    // a start before the text is its beginning
        {"ab", "abc", 0, false, NoMatch},   // pattern longer than the text
        {"aaaa", "aa", 1, false, 1},        // overlapping matches, one after the other
        {"abcabc", "abc", 5, true, 3},
        {"abcabc", "abc", 4, true, 0},   // the second one would end past the start
        {"abcabc", "abc", 2, true, 0},   // start n - 1: a match at offset 0
        {"abcabc", "abc", 1, true, NoMatch},
        {"abcabc", "abc", 99, true, 3},   // past the end: from the last byte, no further
        {"aaaa", "aa", 3, true, 2},
        {"xyz", "", 0, false, NoMatch},   // an empty pattern finds nothing
        {"xyz", "", 2, true, NoMatch},
        {"", "a", 0, false, NoMatch},
        {"", "a", 0, true, NoMatch},
        {"Abc", "abc", 0, false, NoMatch},   // no folding of their own
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.pattern + " from " + std::to_string(c.start) +
                     (c.backwards ? " backwards" : " forwards"));
        EXPECT_EQ(Bytes(c.text, c.pattern, c.start, c.backwards), c.expected);
        EXPECT_EQ(Text(c.text, c.pattern, c.start, c.backwards), c.expected);
    }
}

TEST(Scan, LongTextsAgreeWithANaiveSearchBothWays) {
    // Long enough for the sixteen-byte steps, with candidates at every alignment.
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        std::string text(static_cast<size_t>(rng() % 90), 'a');
        for (char& ch : text) ch = "abx"[rng() % 3];
        const std::string pattern = std::string("ab").substr(0, 1 + rng() % 2) + (rng() % 2 ? "x" : "");
        const int64_t start = static_cast<int64_t>(rng() % 100) - 5;
        for (bool back : {false, true}) {
            int64_t expect = NoMatch;
            const auto n = static_cast<int64_t>(pattern.size());
            const auto len = static_cast<int64_t>(text.size());
            if (!back) {
                for (int64_t i = std::max<int64_t>(start, 0); i + n <= len && expect == NoMatch; ++i)
                    if (text.compare(static_cast<size_t>(i), pattern.size(), pattern) == 0) expect = i;
            } else {
                for (int64_t i = std::min(start, len - 1) - (n - 1); i >= 0 && expect == NoMatch; --i)
                    if (text.compare(static_cast<size_t>(i), pattern.size(), pattern) == 0) expect = i;
            }
            ASSERT_EQ(Bytes(text, pattern, start, back), expect) << text << " / " << pattern << " " << start << back;
        }
    }
}

TEST(HexPattern, PairsOfUpperCaseDigitsOnly) {
    std::string bytes;
    EXPECT_TRUE(ParseHexPattern("0A1BFF00", bytes));
    EXPECT_EQ(bytes, std::string("\x0A\x1B\xFF\x00", 4));
    for (const char* bad : {"", "ABC", "4G", "0a", "0x", "1 ", "-1"}) {
        EXPECT_FALSE(ParseHexPattern(bad, bytes)) << bad;
        EXPECT_TRUE(bytes.empty()) << bad;
    }
    EXPECT_FALSE(ParseHexPattern(std::string_view("0\0", 2), bytes));
}

// A search of doc, from (line, column); the match as "line:column:length", or "none".
std::string Find(Document& doc, SearchRequest r, int64_t line, int64_t column) {
    r.startLine = line;
    r.startColumn = column;
    SearchMatch m;
    if (!SearchDocument(doc, r, m)) return "none";
    return std::to_string(m.line) + ":" + std::to_string(m.column) + ":" + std::to_string(m.length);
}

SearchRequest TextReq(const char* text, bool back = false) {
    SearchRequest r;
    r.text = text;
    r.backwards = back;
    return r;
}
SearchRequest HexReq(const char* hex, bool hexMode, bool back = false) {
    SearchRequest r;
    r.hex = hex;
    r.hexMode = hexMode;
    r.backwards = back;
    return r;
}

TEST(TextSearch, MatchCaseDecidesWhetherLettersFold) {
    MemDoc d("xx ABC\nAbc\nabc\n\xe9t\xc9");
    SearchRequest r = TextReq("abc");
    EXPECT_EQ(Find(d.doc, r, 1, 0), "1:3:3");
    EXPECT_EQ(Find(d.doc, r, 1, 4), "2:0:3");
    r.matchCase = true;
    EXPECT_EQ(Find(d.doc, r, 1, 0), "3:0:3");
    r.backwards = true;
    EXPECT_EQ(Find(d.doc, r, 4, 2), "3:0:3");
    // Accented letters of code page 1252 fold too: e-acute matches E-acute.
    SearchRequest accent = TextReq("\xc9T\xe9");
    EXPECT_EQ(Find(d.doc, accent, 1, 0), "4:0:3");
    accent.matchCase = true;
    EXPECT_EQ(Find(d.doc, accent, 1, 0), "none");
}

TEST(TextSearch, MatchesNeverSpanALineEndButHexModeFindsThem) {
    MemDoc d("xx\r\nAyy\r\n");
    EXPECT_EQ(Find(d.doc, HexReq("0D0A41", false), 1, 0), "none");
    EXPECT_EQ(Find(d.doc, HexReq("0D0A41", false, true), 2, 2), "none");
    EXPECT_EQ(Find(d.doc, HexReq("0D0A41", true), 1, 0), "1:2:3");
    EXPECT_EQ(Find(d.doc, HexReq("0D0A41", true, true), 1, 8), "1:2:3");
    EXPECT_EQ(Find(d.doc, TextReq("xa"), 1, 0), "none");
}

TEST(TextSearch, ZeroBytesAreBlanksAndTabsAreExpandedInTextModeOnly) {
    DocumentSettings tabs;
    tabs.Ptabs = true;
    tabs.TabSize = 8;
    MemDoc d(std::string("a\0b\tcd\n", 7), tabs);
    EXPECT_EQ(Find(d.doc, HexReq("00", false), 1, 0), "none");
    EXPECT_EQ(Find(d.doc, HexReq("20", false), 1, 0), "1:1:1");
    EXPECT_EQ(Find(d.doc, HexReq("09", false), 1, 0), "none");
    EXPECT_EQ(Find(d.doc, TextReq("cd"), 1, 0), "1:8:2");   // columns count the blanks of the tab
    EXPECT_EQ(Find(d.doc, HexReq("00", true), 1, 0), "1:1:1");
    EXPECT_EQ(Find(d.doc, HexReq("09", true), 1, 0), "1:3:1");
}

TEST(TextSearch, EbcdicTranslationAppliesToTextPatternsInTextModeOnly) {
    MemDoc d("\x40\xC1\xC2\xC3\n");
    SearchRequest r = TextReq("ABC");
    r.ebcdic = true;
    EXPECT_EQ(Find(d.doc, r, 1, 0), "1:1:3");
    r.hexMode = true;
    EXPECT_EQ(Find(d.doc, r, 1, 0), "none");
    SearchRequest hex = HexReq("C1C2C3", false);
    hex.ebcdic = true;
    EXPECT_EQ(Find(d.doc, hex, 1, 0), "1:1:3");   // a hex pattern looks at the bytes as stored
    r.hexMode = false;
    r.ebcdic = false;
    EXPECT_EQ(Find(d.doc, r, 1, 0), "none");
}

TEST(TextSearch, HexPatternInTextModeFoldsBothSidesWhenCaseDoesNotMatter) {
    MemDoc d("xyz Abc\n");
    SearchRequest r = HexReq("616263", false);   // "abc"
    EXPECT_EQ(Find(d.doc, r, 1, 0), "1:4:3");
    r.matchCase = true;
    EXPECT_EQ(Find(d.doc, r, 1, 0), "none");
    SearchRequest upper = HexReq("414243", false);   // "ABC"
    EXPECT_EQ(Find(d.doc, upper, 1, 0), "1:4:3");
}

TEST(TextSearch, BackwardFromAColumnBelowNMinusOneGoesOnAtThePreviousLineEnd) {
    MemDoc d("abc abc\nab abc\n");
    SearchRequest r = TextReq("abc", true);
    EXPECT_EQ(Find(d.doc, r, 2, 1), "1:4:3");
    EXPECT_EQ(Find(d.doc, r, 2, 5), "2:3:3");
    // Find Previous from that match: its column + n - 2.
    const SearchStart at = RepeatStart({true, 2, 3, 3}, 3, true);
    EXPECT_EQ(Find(d.doc, r, at.line, at.column), "1:4:3");
    EXPECT_EQ(Find(d.doc, r, 1, 5), "1:0:3");
}

TEST(TextSearch, FindNextAfterAMatchFindsTheOverlappingOne) {
    MemDoc d("xxxaaaa\n");
    SearchRequest r = TextReq("aa");
    EXPECT_EQ(Find(d.doc, r, 1, 0), "1:3:2");
    EXPECT_EQ(Find(d.doc, r, 1, 4), "1:4:2");
    EXPECT_EQ(Find(d.doc, r, 1, 6), "none");
}

TEST(Search, NothingToSearchIsNotFound) {
    Document closed;
    SearchMatch m;
    EXPECT_FALSE(SearchDocument(closed, TextReq("a"), m));
    MemDoc d("abc\n");
    for (bool hexMode : {false, true}) {
        SearchRequest empty = TextReq("");
        empty.hexMode = hexMode;
        EXPECT_FALSE(SearchDocument(d.doc, empty, m));
        for (const char* bad : {"4G", "616", "6x", "0a"}) {
            SearchRequest r = HexReq(bad, hexMode);
            EXPECT_FALSE(SearchDocument(d.doc, r, m)) << bad;
        }
        // A hex text wins over the text pattern, even a bad one.
        SearchRequest both = HexReq("ZZ", hexMode);
        both.text = "abc";
        EXPECT_FALSE(SearchDocument(d.doc, both, m));
    }
    // Starts outside the file.
    EXPECT_EQ(Find(d.doc, TextReq("abc"), 0, 0), "none");
    EXPECT_EQ(Find(d.doc, TextReq("abc"), 3, 0), "none");
    EXPECT_EQ(Find(d.doc, HexReq("61", true), 0, 15), "none");
    EXPECT_EQ(Find(d.doc, HexReq("61", true), 1, 5), "none");   // offset 5 > FileSize 4
    EXPECT_EQ(Find(d.doc, HexReq("61", true, true), INT64_MAX, 0), "none");
    EXPECT_EQ(Find(d.doc, HexReq("6162", true, true), 1, 0), "none");   // s < n - 1
}

TEST(HexSearch, FindNextAfterColumn15ContinuesAtTheNextRow) {
    std::string bytes(48, '.');
    bytes[15] = bytes[16] = bytes[40] = 'Q';
    MemDoc d(bytes);
    SearchRequest r = HexReq("51", true);
    EXPECT_EQ(Find(d.doc, r, 1, 0), "1:15:1");
    const SearchStart next = RepeatStart({true, 1, 15, 1}, 1, false);
    EXPECT_EQ(next.column, 16);
    EXPECT_EQ(Find(d.doc, r, next.line, next.column), "2:0:1");
    EXPECT_EQ(Find(d.doc, r, 2, 1), "3:8:1");
    // A match spanning a row is reported at its first byte.
    EXPECT_EQ(Find(d.doc, HexReq("5151", true), 1, 0), "1:15:2");
}

TEST(HexSearch, MatchesAtTheVeryStartAndEndOfTheFile) {
    const std::string bytes = "ABCD" + std::string(100, '-') + "WXYZ";
    MemDoc d(bytes);
    const int64_t size = static_cast<int64_t>(bytes.size());
    // Forwards from FileSize - n: the match ends at the last byte.
    EXPECT_EQ(Find(d.doc, HexReq("5758595A", true), 1, size - 4), "7:8:4");
    EXPECT_EQ(Find(d.doc, HexReq("5758595A", true), 1, size - 3), "none");
    // Backwards from n - 1: the match starts at offset 0.
    EXPECT_EQ(Find(d.doc, HexReq("41424344", true, true), 1, 3), "1:0:4");
    EXPECT_EQ(Find(d.doc, HexReq("41424344", true, true), 1, 2), "none");
    // A one-byte pattern at offset 0, searched back from offset 0.
    EXPECT_EQ(Find(d.doc, HexReq("41", true, true), 1, 0), "1:0:1");
    // The last byte, searched back from the last byte.
    EXPECT_EQ(Find(d.doc, HexReq("5A", true, true), 7, 11), "7:11:1");
}

TEST(HexSearch, BackwardsNeverLooksAtBytesPastTheEndOfTheFile) {
    // 20 bytes; the row buffer past them holds a zero terminator and older bytes.
    MemDoc d(std::string(20, 'a'));
    int len = 0;
    SeekOffset(d.doc, 0);
    ReadBytes(d.doc, len, 16);
    // Offset 20 is FileSize: one past the last byte, a legal start.
    EXPECT_EQ(Find(d.doc, HexReq("00", true, true), 2, 4), "none");
    EXPECT_EQ(Find(d.doc, HexReq("6100", true, true), 2, 4), "none");
    EXPECT_EQ(Find(d.doc, HexReq("6161", true, true), 2, 4), "2:2:2");
}

TEST(HexSearch, TextPatternInHexModeComparesBytesFoldedOrNot) {
    MemDoc d("line one\r\nLINE TWO\r\n");
    SearchRequest r = TextReq("E\r\nl");
    r.hexMode = true;
    EXPECT_EQ(Find(d.doc, r, 1, 0), "1:7:4");
    r.matchCase = true;
    EXPECT_EQ(Find(d.doc, r, 1, 0), "none");
}

// Every match of a pattern, found by walking a document match by match with the engine,
// must be the list of every occurrence, forwards and backwards. Patterns sit across the
// 32-row windows (offset 511/512 and others) and the cache blocks (29999/30000).
TEST(HexSearch, WalkingMatchByMatchFindsEveryOccurrenceAcrossWindowsAndBlocks) {
    std::string bytes(70000, '.');
    std::mt19937 rng(42);
    for (char& c : bytes) c = "._-~"[rng() % 4];
    const std::string needle = "nEeDlE";
    // Across the first window's end (509..514), the cache block seam (29997..30002), the
    // last window of a backward search from the end (69485..69490), at both file ends, and
    // once in lower case.
    const std::vector<int64_t> places = {0, 509, 1021, 29997, 59997, 69485, 69994};
    for (int64_t p : places) bytes.replace(static_cast<size_t>(p), needle.size(), needle);
    bytes.replace(40000, needle.size(), "needle");
    std::vector<int64_t> exact, folded;
    for (size_t i = 0; i + needle.size() <= bytes.size(); ++i) {
        if (bytes.compare(i, needle.size(), needle) == 0) exact.push_back(static_cast<int64_t>(i));
        bool f = true;
        for (size_t j = 0; j < needle.size(); ++j) f = f && toupper(bytes[i + j]) == toupper(needle[j]);
        if (f) folded.push_back(static_cast<int64_t>(i));
    }
    ASSERT_EQ(exact, places);
    ASSERT_EQ(folded.size(), places.size() + 1);

    MemDoc d(bytes);
    const int64_t size = static_cast<int64_t>(bytes.size());
    for (bool matchCase : {true, false}) {
        for (const char* pattern : {"nEeDlE", "NEEDLE"}) {
            const bool exactText = std::string(pattern) == needle;
            if (matchCase && !exactText) continue;
            const std::vector<int64_t>& want = matchCase ? exact : folded;
            for (bool hexPattern : {false, true}) {
                SearchRequest r;
                std::string hex;
                for (const char* c = pattern; *c; ++c) {
                    char two[3];
                    std::snprintf(two, sizeof two, "%02X", static_cast<unsigned char>(*c));
                    hex += two;
                }
                if (hexPattern) r.hex = hex;
                else r.text = pattern;
                r.hexMode = true;
                r.matchCase = matchCase;
                SCOPED_TRACE(std::string(pattern) + (matchCase ? " case" : " nocase") +
                             (hexPattern ? " hex" : " text"));

                std::vector<int64_t> got;
                SearchMatch m;
                r.startLine = 1;
                r.startColumn = 0;
                while (SearchDocument(d.doc, r, m)) {
                    got.push_back(16 * (m.line - 1) + m.column);
                    const SearchStart at = RepeatStart(m, 6, false);
                    r.startLine = at.line;
                    r.startColumn = at.column;
                    ASSERT_LT(got.size(), 1000u);
                }
                EXPECT_EQ(got, want);

                got.clear();
                r.backwards = true;
                r.startLine = (size + 15) / 16;
                r.startColumn = size - 16 * (r.startLine - 1) - 1;
                while (SearchDocument(d.doc, r, m)) {
                    got.insert(got.begin(), 16 * (m.line - 1) + m.column);
                    const SearchStart at = RepeatStart(m, 6, true);
                    r.startLine = at.line;
                    r.startColumn = at.column;
                    ASSERT_LT(got.size(), 1000u);
                }
                EXPECT_EQ(got, want);
            }
        }
    }
}

TEST(TextSearch, LinesAcrossTheCacheBlockSeamAreSearchedBothWays) {
    // One long line of 1000 bytes straddles offset 30000; the match sits on the seam.
    std::string bytes;
    while (bytes.size() < 29500) bytes += "some ordinary words in a line\r\n";
    const int64_t lineStart = static_cast<int64_t>(bytes.size());
    std::string longLine(1000, 'w');
    longLine.replace(static_cast<size_t>(29998 - lineStart), 4, "SEAM");
    bytes += longLine + "\r\n";
    while (bytes.size() < 62000) bytes += "more ordinary words after it\r\n";
    DocumentSettings wide;
    wide.MaxLineLen = 1024;
    MemDoc d(bytes, wide);
    ASSERT_TRUE(d.doc.Index.IsText);
    const int64_t seamLine = lineStart / 31 + 1;
    int len = 0;
    ASSERT_EQ(std::string(GetLine(d.doc, seamLine, len), 4), "wwww");
    const std::string where = std::to_string(seamLine) + ":" + std::to_string(29998 - lineStart) + ":4";
    EXPECT_EQ(Find(d.doc, TextReq("seam"), 1, 0), where);
    EXPECT_EQ(Find(d.doc, TextReq("seam", true), d.doc.Index.LineCount, 40), where);
    EXPECT_EQ(Find(d.doc, TextReq("seam", true), seamLine, 29998 - lineStart + 2), "none");
    EXPECT_EQ(Find(d.doc, TextReq("seam", true), seamLine, 29998 - lineStart + 3), where);
    EXPECT_EQ(Find(d.doc, HexReq("5345414D", true), 1, 0),
              std::to_string(29998 / 16 + 1) + ":" + std::to_string(29998 % 16) + ":4");
}

}   // namespace

namespace {

std::string HexOf(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (char c : bytes) (hex += digits[static_cast<uint8_t>(c) >> 4]) += digits[c & 15];
    return hex;
}

// Patterns longer than a hex row window, and longer than a cache block, are found where
// they lie (also across the block seam) and their absence ends the search, both ways.
TEST(Search, PatternsOfAnyLengthAreFoundOrNotFoundBothWays) {
    std::mt19937 rng(11);
    for (const int64_t n : {497, 498, 512, 700, 31000}) {
        std::string bytes(95000, ' ');
        for (char& c : bytes) c = "ab"[rng() % 2];
        std::string pattern(static_cast<size_t>(n), ' ');
        for (char& c : pattern) c = "ab"[rng() % 2];
        const int64_t at = 29990 - n / 2;
        bytes.replace(static_cast<size_t>(at), pattern.size(), pattern);
        MemDoc d(bytes);
        const int64_t size = static_cast<int64_t>(bytes.size());
        const std::string where = std::to_string(at / 16 + 1) + ":" + std::to_string(at % 16) + ":" + std::to_string(n);
        SCOPED_TRACE(n);
        SearchRequest r = HexReq("", true);
        const std::string hex = HexOf(pattern);
        r.hex = hex;
        r.matchCase = true;
        EXPECT_EQ(Find(d.doc, r, 1, 0), where);
        EXPECT_EQ(Find(d.doc, r, at / 16 + 1, at % 16 + 1), "none");
        r.backwards = true;
        EXPECT_EQ(Find(d.doc, r, (size - 1) / 16 + 1, (size - 1) % 16), where);
        EXPECT_EQ(Find(d.doc, r, (at + n - 2) / 16 + 1, (at + n - 2) % 16), "none");
        // Not there at all: a changed last byte.
        pattern.back() = 'x';
        const std::string absent = HexOf(pattern);
        r.hex = absent;
        EXPECT_EQ(Find(d.doc, r, (size - 1) / 16 + 1, (size - 1) % 16), "none");
        r.backwards = false;
        EXPECT_EQ(Find(d.doc, r, 1, 0), "none");
    }
}

TEST(Search, ProgressIsReportedAndCancelStopsTheSearch) {
    std::string bytes;
    while (bytes.size() < 3500000) bytes += "an ordinary line of text\n";
    bytes += "the needle\n";
    MemDoc d(bytes);
    for (bool hexMode : {false, true}) {
        SCOPED_TRACE(hexMode ? "hex" : "text");
        SearchRequest r = TextReq("needle");
        r.hexMode = hexMode;
        std::vector<std::pair<int64_t, int64_t>> reports;
        r.progress = [&](int64_t done, int64_t total) {
            reports.push_back({done, total});
            return true;
        };
        r.startLine = 1;
        SearchMatch m;
        SearchOutcome outcome;
        outcome.cancelled = true;
        ASSERT_TRUE(SearchDocument(d.doc, r, m, &outcome));
        EXPECT_FALSE(outcome.cancelled);
        EXPECT_GT(outcome.bytes, static_cast<int64_t>(bytes.size()) - 40000);
        ASSERT_GE(reports.size(), 3u);
        for (size_t i = 0; i < reports.size(); ++i) {
            EXPECT_EQ(reports[i].second, static_cast<int64_t>(bytes.size()));
            EXPECT_LE(reports[i].first, reports[i].second);
            if (i > 0) {
                EXPECT_GT(reports[i].first, reports[i - 1].first);
            }
        }
        // Stopped at the second report: not found, and said to be cancelled.
        int calls = 0;
        r.progress = [&](int64_t, int64_t) { return ++calls < 2; };
        EXPECT_FALSE(SearchDocument(d.doc, r, m, &outcome));
        EXPECT_TRUE(outcome.cancelled);
        EXPECT_EQ(calls, 2);
    }
}

// A long search reads the file in pieces that double from the block it starts in up to
// about a megabyte: forwards from the top they begin at 30000, 90000, 210000, 450000,
// 930000, 1890000, backwards from the end of this 2.4 MB file at 2370000, 2310000,
// 2190000, 1950000, 1470000, 510000. A pattern across those seams, or in the middle of a
// piece, is found; a file that shrank after it was opened is searched as far as it still
// goes, and nothing is read past it.
TEST(HexSearch, LongSearchesFindPatternsAcrossTheSeamsOfTheirReads) {
    std::mt19937 rng(7);
    std::string bytes(2400000, '.');
    for (char& c : bytes) c = "._-~"[rng() % 4];
    const int64_t size = static_cast<int64_t>(bytes.size());
    struct Case {
        int64_t at;
        int64_t n;   // the pattern's length
        bool backwards;
    } cases[] = {
        {90000 - 3, 6, false},  {930000 - 5, 6, false},          {1890000 - 1, 6, false},
        {1600000, 6, false},    {1890000 - 20000, 40000, false}, {450000 - 1, 1100000, false},
        {2310000 - 3, 6, true}, {1470000 - 1, 6, true},          {510000 - 5, 6, true},
        {800000, 6, true},      {1950000 - 20000, 40000, true},  {510000 - 2, 1100000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at) + (c.backwards ? " back" : " forward") + " n " + std::to_string(c.n));
        std::string pattern(static_cast<size_t>(c.n), 'x');
        for (char& ch : pattern) ch = "XYZ"[rng() % 3];
        std::string text = bytes;
        text.replace(static_cast<size_t>(c.at), pattern.size(), pattern);
        MemDoc d(text);
        SearchRequest r = HexReq("", true, c.backwards);
        const std::string hex = HexOf(pattern);
        r.hex = hex;
        const std::string where =
            std::to_string(c.at / 16 + 1) + ":" + std::to_string(c.at % 16) + ":" + std::to_string(c.n);
        if (c.backwards) {
            EXPECT_EQ(Find(d.doc, r, (size - 1) / 16 + 1, (size - 1) % 16), where);
            EXPECT_EQ(Find(d.doc, r, (c.at + c.n - 2) / 16 + 1, (c.at + c.n - 2) % 16), "none");
        } else {
            EXPECT_EQ(Find(d.doc, r, 1, 0), where);
            EXPECT_EQ(Find(d.doc, r, c.at / 16 + 1, c.at % 16 + 1), "none");
        }
        // Cut short after opening: found while it lies before the cut, else not found. A
        // fresh document each time, so that no block the cache kept from a search above
        // still holds the bytes cut off.
        r.backwards = false;
        for (const int64_t cut : {c.at + c.n + 100, c.at + c.n - 1}) {
            MemDoc shrunk(text);
            shrunk.src.bytes.resize(static_cast<size_t>(cut));
            EXPECT_EQ(Find(shrunk.doc, r, 1, 0), cut >= c.at + c.n ? where : "none") << cut;
        }
    }
}

}   // namespace
