// The match list and the highlights of every match: ForEachMatch over every line (and
// with invert over every line without a match) against grep run on the same file, the
// literal's one pass against the search it replaced (one SearchDocument per line), in
// every encoding; LineMatcher's columns against grep -o and against SearchDocument.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/textcodec.h"
#include "base/translate.h"
#include "base/unicode.h"
#include "command_output.h"
#include "search/grep_testutil.h"
#include "search/memdoc_testutil.h"
#include "search/searchengine.h"

namespace {

// The file grep reads: the text with CR LF as LF, since a CR is part of grep's line (and
// no part of the viewer's), so that ^ and $ mean the same to both.
struct TempFile {
    // The directory name carries the process id, so two test processes running at once write and
    // remove different files; the destructor deletes the whole directory.
    std::filesystem::path dir;
    std::string path;
    // Only a CR directly followed by LF is dropped, so "a\r\nb\rc" is written as "a\nb\rc": a lone
    // CR, or a CR as the very last byte, stays in grep's line just as the viewer would keep it in
    // its own.
    explicit TempFile(const std::string& bytes) {
        dir = std::filesystem::temp_directory_path() / ("lcxmatchlist" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        path = (dir / "log.txt").string();
        std::string lf;
        for (size_t i = 0; i < bytes.size(); ++i)
            if (bytes[i] != '\r' || i + 1 >= bytes.size() || bytes[i + 1] != '\n') lf += bytes[i];
        // Binary mode writes each LF as one byte, so grep's byte offsets and line ends are exactly
        // those of the string.
        std::ofstream(path, std::ios::binary) << lf;
    }
    // The file lives only as long as the TempFile, so each test cleans up after its grep runs even
    // when an assertion ends it early.
    ~TempFile() { std::filesystem::remove_all(dir); }
};

SearchRequest Request(const Document& doc, std::string_view text, bool regex, bool matchCase, bool backwards,
                      bool invert = false) {
    SearchRequest r;
    r.text = text;
    r.regex = regex;
    r.matchCase = matchCase;
    r.backwards = backwards;
    r.invert = invert;
    r.encoding = doc.Encoding;
    r.startLine = backwards ? doc.Index.LineCount : 1;
    r.startColumn = backwards ? INT32_MAX : 0;
    return r;
}

// "line:column:length", as in "3:3:1"; comparing these strings checks where a match is and how
// long it is, not just its line.
std::string Show(const SearchMatch& m) {
    return std::to_string(m.line) + ":" + std::to_string(m.column) + ":" + std::to_string(m.length);
}

// Collects every report of ForEachMatch in order; the sink returns true to ask for the next one
// and checks that each reported match has exists set. A null outcome is passed through as given.
std::vector<std::string> Each(Document& doc, const SearchRequest& r, SearchOutcome* outcome = nullptr) {
    std::vector<std::string> out;
    ForEachMatch(
        doc, r,
        [&](const SearchMatch& m) {
            EXPECT_TRUE(m.exists);
            out.push_back(Show(m));
            return true;
        },
        outcome);
    return out;
}

// Keeps the part before the first colon, so "12:4:5" gives 12; used to compare against grep, which
// only knows lines.
std::vector<int64_t> LinesOf(const std::vector<std::string>& v) {
    std::vector<int64_t> lines;
    for (const std::string& s : v) lines.push_back(std::stoll(s.substr(0, s.find(':'))));
    return lines;
}

// What ForEachMatch did for a literal before its one pass: a search from each line after
// the last match (before it, backwards); and the same lines when only lines are asked for.
std::vector<std::string> SearchByLine(Document& doc, SearchRequest r) {
    // Each search starts where the request says; after a match the next starts on the following
    // line (the preceding one backwards) at its first (or past its last) column, so at most one
    // match per line is recorded.
    std::vector<std::string> out;
    SearchMatch m;
    while (SearchDocument(doc, r, m)) {
        out.push_back(Show(m));
        r.startLine = m.line + (r.backwards ? -1 : 1);
        r.startColumn = r.backwards ? INT32_MAX : 0;
        if (r.startLine < 1) break;
    }
    return out;
}

template <typename T>
std::vector<T> Reversed(std::vector<T> v) {
    // Takes its vector by value and returns it reversed, so a backward list can be compared with
    // grep's ascending one.
    std::reverse(v.begin(), v.end());
    return v;
}

// A log of many blocks: CR LF and LF line ends, empty lines, tabs, upper and lower case.
std::string MakeLog(int lines) {
    // The level is taken from the first divisor that fits: i = 0 gives "ERROR", 89 gives "error",
    // 83 gives "Error", other lines not divisible by 3 get "INFO " (padded to five characters) and
    // the rest "DEBUG", so case-sensitive and caseless searches differ.
    std::string text;
    for (int i = 0; i < lines; ++i) {
        const char* level = i % 97 == 0   ? "ERROR"
                            : i % 89 == 0 ? "error"
                            : i % 83 == 0 ? "Error"
                            : i % 3       ? "INFO "
                                          : "DEBUG";
        // Every 13th line gets " took N ms" (i = 13 gives "took 13 ms"), every 211th a Timeout
        // phrase, and lines with i % 500 == 7 two more ERROR words, so some lines hold several
        // matches.
        text += "2026-12-12 " + std::string(level) + "\treq=" + std::to_string(i * 7919 % 100000) +
                (i % 13 == 0 ? " took " + std::to_string(i % 9000) + " ms" : " ok") +
                (i % 211 == 0 ? " Timeout after 30 s" : "") + (i % 500 == 7 ? " ERROR again, ERROR" : "");
        // The content line then ends with a bare LF and the extra empty line takes the ending
        // chosen below; 40000 log lines get 100 of these (i = 5, 406, ... up to 39704).
        if (i % 401 == 5) text += "\n";   // an empty line
        // Every third line ends with CR LF, the others with LF, so both line ends appear
        // throughout the file.
        text += i % 3 == 0 ? "\r\n" : "\n";
    }
    return text;
}

// 8-bit and UTF-8 text comes back unchanged; UTF-16 text starts with the mark of its byte order,
// which lets SettingsFor leave the encoding to Automatic, then has each code point NextUtf8 reads
// appended by AppendEncoded.
std::string Encode(const std::string& ascii, TextEncoding e) {
    if (!IsUtf16(e)) return ascii;
    std::string out = e == TextEncoding::Utf16Le ? "\xFF\xFE" : "\xFE\xFF";
    for (size_t i = 0; i < ascii.size();) AppendEncoded(e, NextUtf8(ascii, i), out);
    return out;
}

// One search given both ways: the viewer's pattern and flags, and the grep options that find the
// same lines.
struct Case {
    const char* pattern;
    bool regex;
    bool matchCase;
    // "-F" searches a literal, "-i" ignores case and "-P" takes a Perl-syntax expression, as the
    // viewer's regular expressions are.
    const char* grep;   // grep's options for the same search
};

// "zzz" matches no line and "^$" only the empty lines MakeLog adds; "(?i)" turns case off inside a
// pattern run with matchCase set.
const Case Cases[] = {
    {"ERROR", false, true, "-F"},
    {"error", false, false, "-F -i"},
    {"took 8", false, true, "-F"},
    {"zzz", false, true, "-F"},   // nowhere: every line is a line without a match
    {"took [0-9]{4,} ms", true, true, "-P"},
    {"ERROR|Timeout", true, true, "-P"},
    {"(?i)timeout after \\d+", true, true, "-P"},
    {"^$", true, true, "-P"},
};

struct Layout {
    const char* name;
    TextEncoding encoding;
    bool tabs;   // Ptabs: 8-bit lines go one by one as GetLine expands them
};

// UTF-16 big-endian is paired with tab expansion, so a UTF-16 layout is run both with tabs
// expanded and not.
const Layout Layouts[] = {
    {"ansi", TextEncoding::Ansi, false},       {"ansi tabs", TextEncoding::Ansi, true},
    {"utf-8", TextEncoding::Utf8, false},      {"utf-16le", TextEncoding::Utf16Le, false},
    {"utf-16be", TextEncoding::Utf16Be, true},
};

// 8-bit and UTF-8 layouts name their encoding outright; UTF-16 is left to Automatic and found from
// the mark Encode writes, which the test then asserts.
DocumentSettings SettingsFor(const Layout& l) {
    DocumentSettings s;
    s.Ptabs = l.tabs;
    s.MaxTextSize = 100;
    s.Encoding = l.encoding == TextEncoding::Ansi   ? EncodingChoice::Ansi
                 : l.encoding == TextEncoding::Utf8 ? EncodingChoice::Utf8
                                                    : EncodingChoice::Automatic;
    return s;
}

TEST(MatchList, EveryLineWithAndWithoutAMatchAgreesWithGrep) {
    const std::string text = MakeLog(40000);
    TempFile file(text);
    for (const Case& c : Cases) {
        // Grep's lines with a match and, with -v, those without, for the same pattern and options.
        const std::vector<int64_t> want = GrepLines(c.grep + std::string(" -e '") + c.pattern + "'", file.path);
        const std::vector<int64_t> wantNot = GrepLines(c.grep + std::string(" -v -e '") + c.pattern + "'", file.path);
        // Every line falls in exactly one of the two lists: 40000 log lines plus 40000 / 401 + 1 =
        // 100 empty ones, 40100 in all.
        ASSERT_EQ(want.size() + wantNot.size(), 40000u + 40000 / 401 + 1) << c.pattern;
        for (const Layout& l : Layouts) {
            MemDoc d(Encode(text, l.encoding), SettingsFor(l));
            ASSERT_EQ(d.doc.Encoding, l.encoding);
            ASSERT_TRUE(d.doc.Index.IsText);
            SCOPED_TRACE(std::string(c.pattern) + " in " + l.name);
            const auto fwd = Each(d.doc, Request(d.doc, c.pattern, c.regex, c.matchCase, false));
            // Equal line lists mean one report per line, since grep lists each line once.
            EXPECT_EQ(LinesOf(fwd), want);
            EXPECT_EQ(LinesOf(Each(d.doc, Request(d.doc, c.pattern, c.regex, c.matchCase, true))), Reversed(want));
            const auto inv = Each(d.doc, Request(d.doc, c.pattern, c.regex, c.matchCase, false, true));
            EXPECT_EQ(LinesOf(inv), wantNot);
            // A line without a match is reported at column 0 with length 0; only the first entry
            // is checked.
            if (!inv.empty()) {
                EXPECT_EQ(inv.front().substr(inv.front().find(':')), ":0:0");
            }
            EXPECT_EQ(LinesOf(Each(d.doc, Request(d.doc, c.pattern, c.regex, c.matchCase, true, true))),
                      Reversed(wantNot));
            // The literal's one pass finds each line's match where a search from its line does.
            if (!c.regex) {
                // Whole strings are compared here, so column and length must agree too, forward
                // and backward.
                EXPECT_EQ(fwd, SearchByLine(d.doc, Request(d.doc, c.pattern, false, c.matchCase, false)));
                EXPECT_EQ(Each(d.doc, Request(d.doc, c.pattern, false, c.matchCase, true)),
                          SearchByLine(d.doc, Request(d.doc, c.pattern, false, c.matchCase, true)));
            }
        }
    }
}

// Literals where only the one-by-one search knew the answer: Unicode case folding, zero
// bytes shown as blanks, EBCDIC, a start column inside the first line.
TEST(MatchList, LiteralsInEveryEncodingAgreeWithSearchingLineByLine) {
    // Cyrillic words in two cases, a tab, a sharp s against its capital spelling, and a line with
    // none of the patterns.
    const std::string utf8 = "Привет МИР\nмир\tи мир\n\xE2\x84\xAA\x65lvin\nstraße STRASSE\nnone\n";
    struct Doc {
        std::string bytes;
        EncodingChoice choice;
        bool tabs;
        const char* patterns[3];
    };
    // Each document gives three literals, and each is run with case on and off, forwards and
    // backwards, from column 0 and column 2.
    const Doc docs[] = {
        {"\xEF\xBB\xBF" + utf8, EncodingChoice::Automatic, false, {"мир", "kelvin", "ß"}},
        {"\xEF\xBB\xBF" + utf8, EncodingChoice::Automatic, true, {"мир", "и мир", "STRA"}},
        {Encode(utf8, TextEncoding::Utf16Le), EncodingChoice::Automatic, true, {"мир", "kelvin", "ss"}},
        {std::string("a\0b x\nA B\nab\0\n", 13), EncodingChoice::Ansi, false, {"a b", "b", "\xE9"}},
        {"caf\xE9 CAF\xC9\n\tcaf\xE9\n", EncodingChoice::Ansi, true, {"caf\xE9", "\xC9", " caf"}},
    };
    for (const Doc& k : docs) {
        DocumentSettings s;
        s.Encoding = k.choice;
        s.Ptabs = k.tabs;
        MemDoc d(k.bytes, s);
        for (const char* p : k.patterns)
            for (const bool matchCase : {true, false})
                for (const bool backwards : {false, true})
                    for (const int column : {0, 2}) {
                        SearchRequest r = Request(d.doc, p, false, matchCase, backwards);
                        r.startLine = backwards ? d.doc.Index.LineCount - 1 : 2;
                        // A start column other than the line's edge makes the first line searched
                        // only partly, which ForEachMatch must honour as SearchDocument does.
                        r.startColumn = backwards ? 12 + column : column;
                        SCOPED_TRACE(std::string(p) + (matchCase ? " case" : " nocase") + (backwards ? " back" : "") +
                                     " col " + std::to_string(column) + " enc " +
                                     std::to_string(static_cast<int>(d.doc.Encoding)) + (k.tabs ? " tabs" : ""));
                        // Each after a search left the position where its scan ended.
                        const auto byLine = SearchByLine(d.doc, r);
                        // Column and length are compared as well as lines.
                        EXPECT_EQ(Each(d.doc, r), byLine);
                        // Told by their lines alone, the same lines.
                        SearchRequest lines = r;
                        // With linesOnly only the line numbers are compared.
                        lines.linesOnly = true;
                        EXPECT_EQ(LinesOf(Each(d.doc, lines)), LinesOf(byLine)) << "lines only";
                    }
    }
    // EBCDIC: the translated lines.
    std::string ebcdic;
    // Each character but LF is replaced by the first byte x whose table entry is that character,
    // so translating the document gives the ASCII text back; LF stays as the line end.
    for (const char ch : std::string("HELLO world\nhello\nnope")) {
        int b = static_cast<uint8_t>(ch);
        if (ch != '\n')
            for (int x = 0; x < 256; ++x)
                if (EbcdicTable[static_cast<size_t>(x)] == static_cast<uint8_t>(ch)) {
                    b = x;
                    break;
                }
        ebcdic += static_cast<char>(b);
    }
    DocumentSettings s;
    s.Encoding = EncodingChoice::Ansi;
    MemDoc d(ebcdic, s);
    SearchRequest r = Request(d.doc, "hello", false, false, false);
    r.ebcdic = true;
    EXPECT_EQ(Each(d.doc, r), (std::vector<std::string>{"1:0:5", "2:0:5"}));
    r.invert = true;
    EXPECT_EQ(Each(d.doc, r), (std::vector<std::string>{"3:0:0"}));
}

// A scan that loads a block moves the position to the block's start: the next line read
// must still be the line asked for, not the one the position held before.
TEST(MatchList, ASearchLeavesNoStalePositionBehind) {
    MemDoc d("one\ntwo\nthree\nfour\n");
    auto line = [&](int64_t n) {
        int len = 0;
        // GetLine returns the text and writes its length to len; the text need not end with a
        // zero, hence the explicit length.
        const char* text = GetLine(d.doc, n, len);
        return std::string(text, static_cast<size_t>(len));
    };
    SearchMatch m;
    // The search reads its first line (the position goes on to line 2), then the blocks.
    EXPECT_FALSE(SearchDocument(d.doc, Request(d.doc, "zzz", false, true, false), m));
    EXPECT_EQ(line(2), "two");
    // "one" has its e at column 2 and "three" at column 3; "two" and "four" have none.
    EXPECT_EQ(Each(d.doc, Request(d.doc, "e", false, true, false)), (std::vector<std::string>{"1:2:1", "3:3:1"}));
}

TEST(MatchList, InvertLeavesOutLinesTheEngineGaveUpOn) {
    const std::string bad = std::string(300, 'a') + "b";
    MemDoc d("xx\n" + bad + "\naaa\n" + bad + "\nyy");
    for (const bool backwards : {false, true}) {
        SearchOutcome out;
        // The test expects the engine to give up on the two long lines.
        const auto got = Each(d.doc, Request(d.doc, "(a+)+$", true, true, backwards, true), &out);
        EXPECT_EQ(got, backwards ? (std::vector<std::string>{"5:0:0", "1:0:0"})
                                 : (std::vector<std::string>{"1:0:0", "5:0:0"}));
        // The lines given up on are counted here and are not listed as lines without a match.
        EXPECT_EQ(out.skippedLines, 2);
    }
    // Hex mode has no lines without a match: invert is ignored there.
    SearchRequest hex = Request(d.doc, "", false, true, false, true);
    hex.hex = "7979";
    hex.hexMode = true;
    EXPECT_EQ(Each(d.doc, hex).size(), 1u);
    // A bad pattern reports nothing either way.
    SearchOutcome out;
    EXPECT_TRUE(Each(d.doc, Request(d.doc, "(", true, true, false, true), &out).empty());
    EXPECT_TRUE(out.badPattern);
}

TEST(MatchList, ProgressStopsEveryKindOfListAndTheSinkStopsIt) {
    const std::string text = MakeLog(60000);
    TempFile file(text);
    const std::vector<int64_t> errors = GrepLines("-F -e ERROR", file.path);
    const std::vector<int64_t> others = GrepLines("-F -v -e ERROR", file.path);
    for (const Layout& l : Layouts)
        for (const bool regex : {false, true})
            for (const bool invert : {false, true}) {
                MemDoc d(Encode(text, l.encoding), SettingsFor(l));
                SCOPED_TRACE(std::string(l.name) + (regex ? " regex" : " literal") + (invert ? " invert" : ""));
                SearchRequest r = Request(d.doc, "ERROR", regex, true, false, invert);
                int calls = 0;
                int64_t lastDone = 0;
                // Checks that done never goes back and never passes total; returns true only on
                // the first call, so the list is cancelled at the second report.
                r.progress = [&](int64_t done, int64_t total) {
                    EXPECT_GE(done, lastDone);
                    EXPECT_LE(done, total);
                    lastDone = done;
                    return ++calls < 2;
                };
                SearchOutcome out;
                const auto got = LinesOf(Each(d.doc, r, &out));
                EXPECT_TRUE(out.cancelled);
                EXPECT_EQ(calls, 2);
                const std::vector<int64_t>& all = invert ? others : errors;
                // What was reported is the start of the whole list, and not all of it.
                ASSERT_LT(got.size(), all.size());
                EXPECT_GT(got.size(), 0u);
                EXPECT_TRUE(std::equal(got.begin(), got.end(), all.begin()));
                // The sink stops the list after the line it refuses.
                r.progress = nullptr;
                int n = 0;
                const int64_t reported = ForEachMatch(
                    d.doc, r, [&](const SearchMatch&) { return ++n < 5; }, &out);
                EXPECT_EQ(reported, 5);
                // out still holds cancelled from the run above, so this expects ForEachMatch to
                // write it afresh.
                EXPECT_FALSE(out.cancelled);
            }
}

// --- LineMatcher -------------------------------------------------------------------------

std::vector<std::string> Matches(LineMatcher& m, Document& doc, int64_t line, int limit = 1000) {
    // The vector starts with a 99:99 entry, so a result without it shows that Matches clears the
    // vector before filling it.
    std::vector<LineMatch> out{{99, 99}};
    m.Matches(doc, line, out, limit);
    std::vector<std::string> shown;
    for (const LineMatch& x : out) shown.push_back(std::to_string(x.column) + ":" + std::to_string(x.length));
    return shown;
}

// Builds from a whole-document forward request; MakeLineMatcher returns null for an empty text, a
// bad pattern or a hex search, as the end of the next test checks.
std::unique_ptr<LineMatcher> Matcher(const Document& doc, const std::string& text, bool regex, bool matchCase,
                                     bool ebcdic = false) {
    SearchRequest r = Request(doc, text, regex, matchCase, false);
    r.ebcdic = ebcdic;
    return MakeLineMatcher(r);
}

TEST(LineMatcher, EveryMatchOfALineInViewColumns) {
    struct Case {
        std::string bytes;
        EncodingChoice choice;
        bool tabs;
        const char* pattern;
        bool regex, matchCase;
        std::vector<std::string> want;   // of line 1
    };
    // Without tab expansion the words start at columns 0, 6 and 10; with it the tab at column 9
    // moves the last word to 16.
    const std::string cyr = "мир и МИР\tмир";
    // "a\tb ERROR\tERROR" with tabs expanded: a at 0, the tab fills to 8, b at 8, ERROR at 10, the
    // next tab fills 15 to 16, ERROR at 16; unexpanded, ERROR is at 4 and 10. Empty matches
    // advance one column: "x*" on "axb" gives 0:0, 1:1, 2:0 and 3:0, and "a*" on "aaaa" ends with
    // an empty match at 4.
    const Case cases[] = {
        {"a\tb ERROR\tERROR\n", EncodingChoice::Ansi, true, "ERROR", false, true, {"10:5", "16:5"}},
        {"a\tb ERROR\tERROR\n", EncodingChoice::Ansi, false, "ERROR", false, true, {"4:5", "10:5"}},
        {"a\tb ERROR\tERROR\n", EncodingChoice::Ansi, true, "E\\w+", true, true, {"10:5", "16:5"}},
        {"aaaa\n", EncodingChoice::Ansi, false, "aa", false, true, {"0:2", "2:2"}},   // not overlapping
        {"aaaa\n", EncodingChoice::Ansi, false, "a*", true, true, {"0:4", "4:0"}},
        {"axb\n", EncodingChoice::Ansi, false, "x*", true, true, {"0:0", "1:1", "2:0", "3:0"}},
        {"ab cd\n", EncodingChoice::Ansi, false, "\\b", true, true, {"0:0", "2:0", "3:0", "5:0"}},
        {"\n", EncodingChoice::Ansi, false, "^", true, true, {"0:0"}},
        {"\n", EncodingChoice::Ansi, false, "x", false, true, {}},
        {"\xEF\xBB\xBF" + cyr + "\n", EncodingChoice::Automatic, false, "мир", false, false, {"0:3", "6:3", "10:3"}},
        {"\xEF\xBB\xBF" + cyr + "\n", EncodingChoice::Automatic, true, "мир", false, false, {"0:3", "6:3", "16:3"}},
        {"\xEF\xBB\xBF" + cyr + "\n",
         EncodingChoice::Automatic,
         true,
         "\\p{Cyrillic}+",
         true,
         true,
         {"0:3", "4:1", "6:3", "16:3"}},
        {Encode(cyr + "\n", TextEncoding::Utf16Le),
         EncodingChoice::Automatic,
         true,
         "мир",
         false,
         false,
         {"0:3", "6:3", "16:3"}},
        {Encode(cyr + "\n", TextEncoding::Utf16Be),
         EncodingChoice::Automatic,
         true,
         "\\bм",
         true,
         false,
         {"0:1", "6:1", "16:1"}},
        {Encode("\xE4\xB8\xAD\xE6\x96\x87\tx x\n", TextEncoding::Utf16Le),
         EncodingChoice::Automatic,
         true,
         "x",
         false,
         true,
         {"6:1", "8:1"}},   // two wide characters take four cells: the tab goes on to 8
        {"\xEF\xBB\xBF"
         "a\xCC\x81"
         "b ab\n",
         EncodingChoice::Automatic,
         false,
         "b",
         false,
         true,
         {"2:1", "5:1"}},
        {"\xEF\xBB\xBF"
         "x\xFF"
         "y\n",
         EncodingChoice::Automatic,
         false,
         "y",
         true,
         true,
         {"2:1"}},
    };
    for (const Case& c : cases) {
        DocumentSettings s;
        s.Encoding = c.choice;
        s.Ptabs = c.tabs;
        MemDoc d(c.bytes, s);
        SCOPED_TRACE(std::string(c.pattern) + " in " + std::to_string(static_cast<int>(d.doc.Encoding)) +
                     (c.tabs ? " tabs" : ""));
        auto m = Matcher(d.doc, c.pattern, c.regex, c.matchCase);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(Matches(*m, d.doc, 1), c.want);
    }
    // The limit, and lines outside the document.
    MemDoc d("abababab\n");
    auto m = Matcher(d.doc, "ab", false, true);
    // With a limit of 3 the fourth "ab" is left out.
    EXPECT_EQ(Matches(*m, d.doc, 1, 3), (std::vector<std::string>{"0:2", "2:2", "4:2"}));
    EXPECT_TRUE(Matches(*m, d.doc, 0).empty());
    EXPECT_TRUE(Matches(*m, d.doc, 3).empty());
    // Nothing to match with.
    EXPECT_EQ(Matcher(d.doc, "", false, true), nullptr);
    EXPECT_EQ(Matcher(d.doc, "(", true, true), nullptr);
    SearchRequest hex = Request(d.doc, "ab", false, true, false);
    hex.hex = "6162";
    EXPECT_EQ(MakeLineMatcher(hex), nullptr);
    hex.hex = {};
    hex.hexMode = true;
    EXPECT_EQ(MakeLineMatcher(hex), nullptr);
}

// Every match grep -o finds, at its byte offset in the line (ASCII lines, tabs not
// expanded: columns are bytes).
TEST(LineMatcher, EveryMatchAgreesWithGrepOnly) {
    const std::string text = MakeLog(3000);
    TempFile file(text);
    // Reads back the file grep searches, with CR LF turned to LF, so offsets are measured in that
    // file.
    const std::string lf = CommandOutput("cat " + file.path);
    std::vector<int64_t> lineStart{0, 0};   // in grep's file, by line number
    for (size_t i = 0; i < lf.size(); ++i)
        if (lf[i] == '\n') lineStart.push_back(static_cast<int64_t>(i) + 1);
    DocumentSettings s;
    s.Encoding = EncodingChoice::Ansi;
    MemDoc d(text, s);
    for (const Case& c :
         {Case{"ERROR", false, true, "-F"}, Case{"e", false, false, "-F -i"}, Case{"[0-9]+", true, true, "-P"},
          Case{"(?i)(error|info)\\s", true, true, "-P"}, Case{"\\w+=\\d", true, true, "-P"}}) {
        // -n, -b and -o make each row "line:byte offset:match" for every match; -a keeps the file
        // as text and LC_ALL=C makes grep work in bytes.
        const std::string out =
            CommandOutput("LC_ALL=C grep -naob " + std::string(c.grep) + " -e '" + c.pattern + "' " + file.path);
        std::map<int64_t, std::vector<std::string>> want;
        size_t start = 0;
        while (start < out.size()) {
            const size_t end = out.find('\n', start);
            const std::string row = out.substr(start, end - start);
            const size_t a = row.find(':'), b = row.find(':', a + 1);
            const int64_t line = std::stoll(row.substr(0, a));
            const int64_t offset = std::stoll(row.substr(a + 1, b - a - 1));
            want[line].push_back(std::to_string(offset - lineStart[static_cast<size_t>(line)]) + ":" +
                                 std::to_string(row.size() - b - 1));
            start = end + 1;
        }
        // Each pattern must occur somewhere, or the comparison below would pass on empty lists
        // alone.
        ASSERT_FALSE(want.empty()) << c.pattern;
        auto m = Matcher(d.doc, c.pattern, c.regex, c.matchCase);
        ASSERT_NE(m, nullptr);
        // Every line is checked, so lines grep has no row for must give an empty list.
        for (int64_t line = 1; line <= d.doc.Index.LineCount; ++line) {
            const auto it = want.find(line);
            EXPECT_EQ(Matches(*m, d.doc, line), it == want.end() ? std::vector<std::string>{} : it->second)
                << c.pattern << " line " << line;
        }
    }
}

// The first match of each line is the match Find shows there, in every encoding, with
// tabs expanded or not, translated or not.
TEST(LineMatcher, TheFirstMatchOfEachLineIsTheOneSearchDocumentFinds) {
    const std::string latin = "\tCaf\xE9 au lait, CAF\xC9 AU LAIT\nERROR\tx ERROR y error\n\nx\ty\tz ERROR\n";
    const std::string unicode = "\tCafé au lait, CAFÉ\nмир\tМИР мир\nERROR\tx error\n\n中文\tERROR\n";
    struct Doc {
        std::string bytes;
        EncodingChoice choice;
        bool tabs, ebcdic;
    };
    // The same inverse of the table as above, for the Latin text.
    std::string ebcdic;
    for (const char ch : latin) {
        int b = static_cast<uint8_t>(ch);
        if (ch != '\n')
            for (int x = 0; x < 256; ++x)
                if (EbcdicTable[static_cast<size_t>(x)] == static_cast<uint8_t>(ch)) {
                    b = x;
                    break;
                }
        ebcdic += static_cast<char>(b);
    }
    const Doc docs[] = {
        {latin, EncodingChoice::Ansi, false, false},
        {latin, EncodingChoice::Ansi, true, false},
        {ebcdic, EncodingChoice::Ansi, true, true},
        {"\xEF\xBB\xBF" + unicode, EncodingChoice::Automatic, false, false},
        {"\xEF\xBB\xBF" + unicode, EncodingChoice::Automatic, true, false},
        {Encode(unicode, TextEncoding::Utf16Le), EncodingChoice::Automatic, true, false},
    };
    // The second string of each pair tells a literal ("0") from a regular expression ("1").
    const char* patterns[][2] = {{"error", "0"}, {"caf\xC3\xA9", "0"}, {"au", "0"},
                                 {"мир", "0"},   {"\\bERR", "1"},      {"\\s\\w", "1"},
                                 {"^", "1"},     {"(?i)caf.", "1"},    {"x|y|z", "1"}};
    for (const Doc& k : docs) {
        DocumentSettings s;
        s.Encoding = k.choice;
        s.Ptabs = k.tabs;
        MemDoc d(k.bytes, s);
        for (const auto& p : patterns)
            for (const bool matchCase : {true, false}) {
                const bool regex = p[1][0] == '1';
                // An 8-bit document takes the text in its code page.
                std::string text = p[0];
                // Each code point is narrowed to one byte, so a code point under 256 written as
                // two UTF-8 bytes becomes its single byte.
                if (!IsUnicode(d.doc.Encoding)) {
                    std::string bytes;
                    for (size_t i = 0; i < text.size();) bytes += static_cast<char>(NextUtf8(text, i));
                    text = bytes;
                }
                auto m = Matcher(d.doc, text, regex, matchCase, k.ebcdic);
                ASSERT_NE(m, nullptr);
                for (int64_t line = 1; line <= d.doc.Index.LineCount; ++line) {
                    SearchRequest r = Request(d.doc, text, regex, matchCase, false);
                    r.ebcdic = k.ebcdic;
                    r.startLine = line;
                    SearchMatch found;
                    // SearchDocument goes on to later lines, so a match counts as this line's only
                    // when its line is this one.
                    const bool hit = SearchDocument(d.doc, r, found) && found.line == line;
                    std::vector<LineMatch> all;
                    m->Matches(d.doc, line, all);
                    SCOPED_TRACE(std::string(p[0]) + (matchCase ? " case" : " nocase") + " enc " +
                                 std::to_string(static_cast<int>(d.doc.Encoding)) + (k.tabs ? " tabs" : "") + " line " +
                                 std::to_string(line));
                    // The matcher has matches on exactly the lines where Find has one.
                    ASSERT_EQ(!all.empty(), hit);
                    if (!hit) continue;
                    EXPECT_EQ(all[0].column, found.column);
                    // Where the matcher reports an empty first match, such as for "^", the test
                    // expects Find to report length 1.
                    EXPECT_EQ(std::max(all[0].length, 1), found.length);
                    // Later matches come in column order and start no earlier than the end of the
                    // match before.
                    for (size_t i = 1; i < all.size(); ++i)
                        EXPECT_GE(all[i].column, all[i - 1].column + std::max(all[i - 1].length, 0));
                }
            }
    }
}

}   // namespace
