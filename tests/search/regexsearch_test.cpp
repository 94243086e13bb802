// Regular expressions in Find: every encoding's lines checked against PCRE2 run on the
// decoded whole line and against grep -P on the same file; the literal filter against
// the unfiltered engine; the engine's limits, bad patterns, zero-length matches.
#include "search/regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <gtest/gtest.h>
#include <iconv.h>
#include <clocale>
#include <cstdio>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>
#include "base/textcodec.h"
#include "base/translate.h"
#include "base/unicode.h"
#include "search/codepage_testutil.h"
#include "search/memdoc_testutil.h"
#include "search/searchengine.h"

namespace {

// "line:column:length" for each line ForEachMatch reports.
std::vector<std::string> Lines(MemDoc& d, const std::string& pattern, bool matchCase, bool backwards,
                               bool ebcdic = false, SearchOutcome* outcome = nullptr) {
    SearchRequest r;
    r.text = pattern;
    r.regex = true;
    r.matchCase = matchCase;
    r.backwards = backwards;
    r.ebcdic = ebcdic;
    r.encoding = d.doc.Encoding;
    const SearchStart at = FindCommandStart(d.doc, false, false, backwards, 0, 0, 0);
    r.startLine = at.line;
    r.startColumn = at.column;
    std::vector<std::string> out;
    ForEachMatch(
        d.doc, r,
        [&](const SearchMatch& m) {
            out.push_back(std::to_string(m.line) + ":" + std::to_string(m.column) + ":" + std::to_string(m.length));
            return true;
        },
        outcome);
    return out;
}

// The reference: PCRE2 itself, in UTF mode, on each whole line decoded to UTF-8; the
// first match of each line, columns in characters. last: the match Find Previous takes
// instead, the last of those found from the line's start, each try from the end of the
// match before (one character on after an empty match), as PCRE2's own pcre2grep does.
std::vector<std::string> Reference(const std::string& utf8Text, const std::string& pattern, bool matchCase,
                                   bool last = false) {
    int err = 0;
    PCRE2_SIZE off = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                     PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF | (matchCase ? 0 : PCRE2_CASELESS),
                                     &err, &off, nullptr);
    EXPECT_NE(code, nullptr) << pattern;
    if (!code) return {};
    pcre2_match_data* md = pcre2_match_data_create_from_pattern(code, nullptr);
    std::vector<std::string> out;
    size_t start = 0;
    for (int64_t line = 1; start <= utf8Text.size(); ++line) {
        size_t end = utf8Text.find('\n', start);
        if (end == std::string::npos) end = utf8Text.size();
        std::string text = utf8Text.substr(start, end - start);
        if (!text.empty() && text.back() == '\r') text.pop_back();
        PCRE2_SIZE found[2] = {PCRE2_UNSET, 0};
        for (size_t from = 0; from <= text.size();) {
            if (pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), from, 0, md, nullptr) <= 0)
                break;
            const PCRE2_SIZE* v = pcre2_get_ovector_pointer(md);
            found[0] = v[0];
            found[1] = v[1];
            if (!last) break;
            from = v[1] > v[0] ? v[1] : v[0] + 1;
            while (from < text.size() && (static_cast<uint8_t>(text[from]) & 0xC0) == 0x80) ++from;
        }
        if (found[0] != PCRE2_UNSET) {
            const PCRE2_SIZE* v = found;
            auto chars = [&](size_t n) {
                size_t k = 0;
                for (size_t i = 0; i < n; ++i) k += (static_cast<uint8_t>(text[i]) & 0xC0) != 0x80;
                return k;
            };
            const size_t col = chars(v[0]), len = std::max<size_t>(chars(v[1]) - col, 1);
            out.push_back(std::to_string(line) + ":" + std::to_string(col) + ":" + std::to_string(len));
        }
        if (end == utf8Text.size()) break;
        start = end + 1;
    }
    pcre2_match_data_free(md);
    pcre2_code_free(code);
    return out;
}

std::string Encode(const std::string& utf8, TextEncoding e) {
    std::string out;
    if (e == TextEncoding::Utf8) return utf8;
    for (size_t i = 0; i < utf8.size();) {
        const char32_t c = NextUtf8(utf8, i);
        if (e == TextEncoding::Ansi) out += static_cast<char>(c);   // Latin-1 letters are 1252's
        else if (e == TextEncoding::Ebcdic) {
            // The EBCDIC byte that translates to c; line ends stay as they are.
            int b = c;
            if (c != '\n' && c != '\r')
                for (int x = 0; x < 256; ++x)
                    if (EbcdicTable[static_cast<size_t>(x)] == c) {
                        b = x;
                        break;
                    }
            out += static_cast<char>(b);
        } else {
            AppendEncoded(e, c, out);
        }
    }
    if (e == TextEncoding::Utf16Le) return "\xFF\xFE" + out;
    if (e == TextEncoding::Utf16Be) return "\xFE\xFF" + out;
    return out;
}

// 8-bit EBCDIC bytes as the view shows them, in UTF-8 (1252 is Latin-1 for these letters).
std::string Translated(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
        auto b = static_cast<uint8_t>(c);
        if (b != '\n' && b != '\r') TranslateEbcdicBytes(&b, 1);
        AppendUtf8(out, b);
    }
    return out;
}

std::vector<std::string> Reversed(std::vector<std::string> v) { return {v.rbegin(), v.rend()}; }

struct JitOff {
    JitOff() { SetRegexJit(false); }
    ~JitOff() { SetRegexJit(true); }
};

// Lines of Latin letters only, so that 8-bit documents can hold them too.
const std::string LatinText =
    "2026-12-12 INFO  took 12 ms\r\n"
    "2026-12-12 ERROR took 4711 ms after timeout\n"
    "\tCafé au lait, CAFÉ AU LAIT\n"
    "Timeout After 30 seconds; FATAL\n"
    "panic: 10.200.300.44 unreachable\n"
    "\n"
    "status=404 path=/api/v1 fatal error\n"
    "last line without end";

const char* const LatinPatterns[] = {
    "took [0-9]{4,} ms",
    "ERROR|FATAL|panic",
    "(?i)timeout after \\d+",
    "\\d{3}\\.\\d{3}\\.\\d+",
    "caf\u00e9",
    "\\bAU\\b",
    "^$",
    "^\\t",
    "l[aA]it$",
    "\\w+=\\d+",
    "(?:fatal|error)\\s",
    "x*",
    "end$",
    // Matches that run on into the next line when many lines go to the engine at once.
    "ms\\s+20",
    "\\s{2,}",
    "ms.\\d",
    "[\\s\\d]{3}[A-Z]",
    "(?:ms|T)\\s*\\S",
};

TEST(RegexSearch, PatternsInEveryEncodingAgreeWithPcre2OnTheDecodedLine) {
    struct Doc {
        TextEncoding encoding;
        bool ebcdic;
    };
    const Doc docs[] = {{TextEncoding::Ansi, false},
                        {TextEncoding::Ebcdic, true},
                        {TextEncoding::Utf8, false},
                        {TextEncoding::Utf16Le, false},
                        {TextEncoding::Utf16Be, false}};
    for (const bool jit : {true, false}) {
        SetRegexJit(jit);
        for (const Doc& k : docs) {
            DocumentSettings s;
            s.Encoding = k.encoding == TextEncoding::Ansi || k.encoding == TextEncoding::Ebcdic
                             ? EncodingChoice::Ansi
                             : EncodingChoice::Automatic;
            MemDoc d(Encode(LatinText, k.encoding), s);
            ASSERT_EQ(d.doc.Index.LineCount, 8);
            for (const char* p : LatinPatterns)
                for (const bool matchCase : {true, false}) {
                    // An 8-bit document takes the pattern in its code page.
                    const std::string pattern = IsUnicode(d.doc.Encoding) ? p : Encode(p, TextEncoding::Ansi);
                    // EBCDIC: what the user sees is the translation of the file's bytes.
                    const auto want =
                        Reference(k.ebcdic ? Translated(Encode(LatinText, k.encoding)) : LatinText, p, matchCase);
                    SCOPED_TRACE(std::string(p) + (matchCase ? " case" : " nocase") + " enc " +
                                 std::to_string(static_cast<int>(k.encoding)) + (jit ? " jit" : " interp"));
                    EXPECT_EQ(Lines(d, pattern, matchCase, false, k.ebcdic), want);
                    // Backwards: the same lines, from the last.
                    std::vector<std::string> back;
                    for (const std::string& m : Lines(d, pattern, matchCase, true, k.ebcdic))
                        back.push_back(m.substr(0, m.find(':')));
                    std::vector<std::string> lines;
                    for (const std::string& m : Reversed(want)) lines.push_back(m.substr(0, m.find(':')));
                    EXPECT_EQ(back, lines);
                }
        }
    }
    SetRegexJit(true);
}

// An 8-bit document read in code page 1251 (a Russian system's ANSI) or 866 (its OEM)
// ignores case through that code page: literals and patterns find what PCRE2 finds with
// case ignored in the decoded text. (Code page 1252 has no case for Ч, Я or Ё in 1251, nor
// for most of 866's Cyrillic.)
TEST(RegexSearch, CaseIgnoredThroughTheCodePageTheTextIsReadIn) {
    const std::string text = "Привет, МИР!\r\nЯЧМЕНЬ и ЁЖИК\r\nячмень, ёжик; щука\r\nplain ASCII Word\r\n";
    struct Find {
        const char* pattern;
        bool regex;
    };
    const Find finds[] = {{"мир", false},     {"ячмень", false}, {"Ёжик", false},    {"ЩУКА", false},
                          {"\\bя\\w+", true}, {"ЁЖ\\w*", true},  {"ч[а-я]+ь", true}, {"word", true}};
    for (const char* cp : {"CP1251", "CP866"}) {
        const ByteCase cases = GlibcCase(cp);
        const std::string bytes = Iconv(text, cp, "UTF-8");
        ASSERT_FALSE(bytes.empty()) << cp;
        MemDoc d(bytes);
        ASSERT_EQ(d.doc.Encoding, TextEncoding::Ansi) << cp;
        for (const Find& f : finds) {
            const std::string pattern = Iconv(f.pattern, cp, "UTF-8");
            SearchRequest r;
            r.text = pattern;
            r.regex = f.regex;
            r.byteCase = &cases;
            r.encoding = d.doc.Encoding;
            std::vector<std::string> got;
            ForEachMatch(d.doc, r, [&](const SearchMatch& m) {
                got.push_back(std::to_string(m.line) + ":" + std::to_string(m.column) + ":" + std::to_string(m.length));
                return true;
            });
            EXPECT_EQ(got, Reference(text, f.pattern, false)) << cp << " " << f.pattern;
            // The first match as Find shows it.
            SearchMatch m;
            ASSERT_TRUE(SearchDocument(d.doc, r, m)) << cp << " " << f.pattern;
            EXPECT_EQ(std::to_string(m.line) + ":" + std::to_string(m.column) + ":" + std::to_string(m.length),
                      got.front())
                << cp << " " << f.pattern;
        }
    }
}

TEST(RegexSearch, UnicodeClassesAndCaseFoldingInUnicodeDocuments) {
    const std::string text = "Привет МИР 42\nмир tiny\n\xE2\x84\xAA\x65lvin and KELVIN\nstraße STRASSE ſtop\nnone 7";
    // A script class taken at least once lets the search skip lines of ASCII alone; taken
    // perhaps not at all, it must not.
    const char* patterns[] = {"\\p{Cyrillic}+ \\d+",
                              "мир",
                              "МИР",
                              "kelvin",
                              "\\bs",
                              "stra(ss|ß)e",
                              "\\p{Lu}{3}",
                              "[^\\x00-\\x7f]",
                              "\\p{Cyrillic}{0,2}none",
                              "\\p{Cyrillic}*\\d",
                              "(?i)\\p{Cyrillic}{2}\\b"};
    for (TextEncoding e : {TextEncoding::Utf8, TextEncoding::Utf16Le, TextEncoding::Utf16Be}) {
        MemDoc d(e == TextEncoding::Utf8 ? "\xEF\xBB\xBF" + text : Encode(text, e));
        ASSERT_EQ(d.doc.Encoding, e);
        for (const char* p : patterns)
            for (const bool matchCase : {true, false}) {
                SCOPED_TRACE(std::string(p) + (matchCase ? " case" : " nocase") + " enc " +
                             std::to_string(static_cast<int>(e)));
                EXPECT_EQ(Lines(d, p, matchCase, false), Reference(text, p, matchCase));
            }
    }
    // The fixed cases the table relies on.
    MemDoc d("\xEF\xBB\xBF" + text);
    EXPECT_EQ(Lines(d, "мир", false, false), (std::vector<std::string>{"1:7:3", "2:0:3"}));
    EXPECT_EQ(Lines(d, "kelvin", false, false), (std::vector<std::string>{"3:0:6"}));   // the Kelvin sign folds to k
}

TEST(RegexSearch, MalformedUtf8NeitherStopsNorMatches) {
    const std::string text = "ok \xFF\xFE мир \xC3\n\xE2\x82 broken\nмир again\n";
    DocumentSettings s;
    s.Encoding = EncodingChoice::Utf8;
    MemDoc d(text, s);
    ASSERT_EQ(d.doc.Encoding, TextEncoding::Utf8);
    // Each malformed byte shows as a character of its own: мир is at column 6.
    EXPECT_EQ(Lines(d, "мир", true, false), (std::vector<std::string>{"1:6:3", "3:0:3"}));
    EXPECT_EQ(Lines(d, "broken", true, true), (std::vector<std::string>{"2:2:6"}));
    // A malformed byte is no character: '.' stops short of it.
    EXPECT_EQ(Lines(d, "ok .", true, false), std::vector<std::string>{});
}

// Find, Find Next and Find Previous as the commands chain them.
TEST(RegexSearch, FindNextAndPreviousWalkEveryMatchBothWays) {
    MemDoc d("a1 b22 c333\n\nx4 y55\n");
    SearchRequest r;
    r.text = "\\d+";
    r.regex = true;
    r.encoding = d.doc.Encoding;
    std::vector<std::string> fwd, back;
    SearchMatch m;
    while (SearchDocument(d.doc, r, m) && fwd.size() < 20) {
        fwd.push_back(std::to_string(m.line) + ":" + std::to_string(m.column) + ":" + std::to_string(m.length));
        const SearchStart at = RepeatStart(m, 0, false, true);
        r.startLine = at.line;
        r.startColumn = at.column;
    }
    // Find Next goes on from the end of a match, so a digit run is one match, not one for
    // each of its digits; Find Previous walks the same matches back.
    EXPECT_EQ(fwd, (std::vector<std::string>{"1:1:1", "1:4:2", "1:8:3", "3:1:1", "3:4:2"}));
    r.backwards = true;
    const SearchStart end = FindCommandStart(d.doc, false, false, true, 0, 0, 0);
    r.startLine = end.line;
    r.startColumn = end.column;
    while (SearchDocument(d.doc, r, m) && back.size() < 20) {
        back.push_back(std::to_string(m.line) + ":" + std::to_string(m.column) + ":" + std::to_string(m.length));
        const SearchStart at = RepeatStart(m, 0, true, true);
        r.startLine = at.line;
        r.startColumn = at.column;
    }
    EXPECT_EQ(back, (std::vector<std::string>{"3:4:2", "3:1:1", "1:8:3", "1:4:2", "1:1:1"}));
}

TEST(RegexSearch, ZeroLengthMatchesShowOneColumn) {
    MemDoc d("alpha beta\n\ngamma\n");
    EXPECT_EQ(Lines(d, "^", true, false), (std::vector<std::string>{"1:0:1", "2:0:1", "3:0:1"}));
    EXPECT_EQ(Lines(d, "\\b(?=b)", true, false), (std::vector<std::string>{"1:6:1"}));
    // Find Next after a zero-length match moves on rather than finding it again.
    SearchRequest r;
    r.text = "\\b";
    r.regex = true;
    SearchMatch m;
    ASSERT_TRUE(SearchDocument(d.doc, r, m));
    EXPECT_EQ(m.column, 0);
    const SearchStart at = RepeatStart(m, 0, false, true);
    r.startLine = at.line;
    r.startColumn = at.column;
    ASSERT_TRUE(SearchDocument(d.doc, r, m));
    EXPECT_EQ(m.line, 1);
    EXPECT_EQ(m.column, 5);
}

TEST(RegexSearch, BadPatternsNameTheColumnAndTheReason) {
    struct Case {
        const char* pattern;
        int column;
        const char* reason;
    };
    const Case cases[] = {
        {"took (\\d+", 10, "missing closing parenthesis"},
        {"ab[c", 5, "missing terminating ] for character class"},
        {"*x", 1, "quantifier does not follow a repeatable item"},
        {"мир(", 5, "missing closing parenthesis"},   // columns count characters
    };
    for (const Case& c : cases) {
        RegexError e;
        EXPECT_FALSE(CheckRegex(c.pattern, true, TextEncoding::Utf8, e)) << c.pattern;
        EXPECT_EQ(e.column, c.column) << c.pattern;
        EXPECT_EQ(e.reason, c.reason) << c.pattern;
    }
    MemDoc d("text\n");
    SearchRequest r;
    r.text = "(";
    r.regex = true;
    SearchMatch m;
    SearchOutcome out;
    EXPECT_FALSE(SearchDocument(d.doc, r, m, &out));
    EXPECT_TRUE(out.badPattern);
}

TEST(RegexSearch, ALineThatExplodesIsSkippedAndCounted) {
    const std::string bad = std::string(300, 'a') + "b";
    MemDoc d("xx\n" + bad + "\naaa\n" + bad + "\n");
    for (const bool jit : {true, false}) {
        SetRegexJit(jit);
        for (const bool backwards : {false, true}) {
            SearchOutcome out;
            const auto got = Lines(d, "(a+)+$", true, backwards, false, &out);
            EXPECT_EQ(got, std::vector<std::string>{"3:0:3"}) << jit << backwards;
            EXPECT_EQ(out.skippedLines, 2) << jit << backwards;
        }
    }
    SetRegexJit(true);
}

TEST(RegexSearch, ProgressCanStopAPatternSearch) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "line " + std::to_string(i) + " of the file\n";
    MemDoc d(text);
    SearchRequest r;
    r.text = "nowhere \\d";
    r.regex = true;
    int calls = 0;
    r.progress = [&](int64_t, int64_t) { return ++calls < 2; };
    SearchMatch m;
    SearchOutcome out;
    EXPECT_FALSE(SearchDocument(d.doc, r, m, &out));
    EXPECT_TRUE(out.cancelled);
    EXPECT_LT(out.bytes, static_cast<int64_t>(text.size()));
}

TEST(RegexSearch, RequiredLiteralsAreOnlyWhatEveryMatchHolds) {
    struct Case {
        const char* pattern;
        bool matchCase;
        RegexText text;
        const char* literals;
    };
    const Case cases[] = {
        {"took [0-9]{4,} ms", true, RegexText::Bytes, "took "},
        {"ERROR|FATAL|panic", true, RegexText::Bytes, "ERROR,FATAL,panic"},
        {"(?i)timeout after \\d+", true, RegexText::Utf8, "i:timeout after "},
        {"\\d{3}\\.\\d{3}\\.\\d+", true, RegexText::Bytes, "."},
        {"\\p{Cyrillic}+ \\d+", true, RegexText::Utf8, " "},
        {"ab?c", true, RegexText::Bytes, "a"},   // b is optional: a and c are apart
        {"ab+c", true, RegexText::Bytes, "ab"},
        {"abc*", true, RegexText::Bytes, "ab"},
        {"x\\x41yz", true, RegexText::Bytes, "yz"},   // \x41 is no literal x41
        {"a|b.*", true, RegexText::Bytes, "a,b"},
        {"a|.*", true, RegexText::Bytes, ""},   // a branch with no literal: none
        {"(ab)|cd", true, RegexText::Bytes, ""},
        {"(?x) a b c", true, RegexText::Bytes, ""},   // an option changes the rest
        {"\\Qa.b\\E", true, RegexText::Bytes, ""},
        {"mask sky", false, RegexText::Utf8, "i:ma"},   // caseless Unicode: k and s have partners outside ASCII
        {"mask sky", false, RegexText::Bytes, "i:mask sky"},
        {"caf\u00e9 bar", false, RegexText::Utf8, "i: bar"},   // caseless: no letter outside ASCII
        {"caf\u00e9s", false, RegexText::Bytes, "i:caf"},
        {"caf\u00e9 bar", true, RegexText::Utf8, "caf\u00e9 bar"},
        {"[ab]c\\.d", true, RegexText::Bytes, "c.d"},
        {"a{2}b", true, RegexText::Bytes, "ab"},
        {"a{,2}b", true, RegexText::Bytes, ""},   // not a quantifier in this PCRE2: left alone
    };
    for (const Case& c : cases) {
        const RequiredLiterals l = FindRequiredLiterals(c.pattern, c.matchCase, c.text);
        std::string got = l.caseless && !l.any.empty() ? "i:" : "";
        for (size_t i = 0; i < l.any.size(); ++i) got += (i ? "," : "") + l.any[i];
        EXPECT_EQ(got, c.literals) << c.pattern;
    }
}

// Alternations of literals, whose lines one pass over all their literals picks: the same
// lines, columns and lengths as the engine run on every line, both ways, in an 8-bit and
// a UTF-8 document, and as PCRE2 on each decoded line. The literals overlap, share a
// beginning, differ only in case, stand at the starts and ends of lines, across 64-byte
// steps and across the seams of blocks and of the pieces a search reads.
TEST(RegexSearch, AlternationsOfLiteralsAgreeWithTheUnfilteredEngine) {
    static const char* const words[] = {"ERROR", "error",   "Error",   "FATAL", "panic",    "pan",
                                        "abc",   "abd",     "ab",      "aaa",   "x y",      "foo",
                                        "oof",   "timeout", "TIMEOUT", "word",  "caf\u00e9"};
    static const char* const ends[] = {"\n", "\r\n", "\r"};
    std::mt19937 rng(7);
    std::string text;
    while (text.size() < 250000) {
        std::string line;
        const int n = static_cast<int>(rng() % 12);
        for (int i = 0; i < n; ++i) {
            if (i > 0 && rng() % 2) line += ' ';
            line += rng() % 3 ? std::string(rng() % 30, static_cast<char>('c' + rng() % 3))
                              : words[rng() % std::size(words)];
        }
        text += line + ends[rng() % 3];
    }
    // A copy across each block seam, and at the very end without a line end.
    for (int64_t seam = BlockSize; seam + 8 < static_cast<int64_t>(text.size()); seam += BlockSize)
        text.replace(static_cast<size_t>(seam - 2 - seam / BlockSize % 4), 5, seam / BlockSize % 2 ? "FATAL" : "panic");
    text += "foo ERROR";
    // An 8-bit line shows a zero as a blank: "x y" stands there too.
    for (size_t i = text.find("x y"); i != std::string::npos; i = text.find("x y", i + 3))
        if (i % 3 == 0) text[i + 1] = '\0';
    const char* const patterns[] = {
        "ERROR|FATAL|panic",
        "abc|abd|ab",
        "ab|abd|abc",
        "aaa|aa",
        "foo|oof",
        "x y|FATAL",
        "(?i)error|fatal",
        "(?i)timeout|panic|AB",
        "(?i)ERROR|Error",
        "^ERROR|panic$",
        "ERROR$|^abc",
        "\\bpan\\b|word",
        "E|F|x",
        "caf\u00e9|word",
        // As many literals as one pass takes, and one more.
        "ERROR|FATAL|panic|pan|abc|abd|foo|oof",
        "ERROR|FATAL|panic|pan|abc|abd|foo|oof|word",
    };
    for (const TextEncoding e : {TextEncoding::Ansi, TextEncoding::Utf8}) {
        DocumentSettings s;
        s.Encoding = e == TextEncoding::Ansi ? EncodingChoice::Ansi : EncodingChoice::Utf8;
        s.MaxTextSize = 100;
        MemDoc d(Encode(text, e), s);
        ASSERT_TRUE(d.doc.Index.IsText);
        ASSERT_EQ(d.doc.Encoding, e);
        for (const char* p : patterns)
            for (const bool matchCase : {true, false}) {
                const std::string pattern = e == TextEncoding::Utf8 ? p : Encode(p, TextEncoding::Ansi);
                SCOPED_TRACE(std::string(p) + (matchCase ? " case" : " nocase") + " enc " +
                             std::to_string(static_cast<int>(e)));
                const auto fwd = Lines(d, pattern, matchCase, false);
                const auto back = Lines(d, pattern, matchCase, true);
                SetRegexLiteralFilter(false);
                const auto plainFwd = Lines(d, pattern, matchCase, false);
                const auto plainBack = Lines(d, pattern, matchCase, true);
                SetRegexLiteralFilter(true);
                EXPECT_FALSE(fwd.empty());
                EXPECT_EQ(fwd, plainFwd);
                EXPECT_EQ(back, plainBack);
                std::vector<std::string> lines, backLines;
                for (const std::string& m : fwd) lines.push_back(m.substr(0, m.find(':')));
                for (const std::string& m : Reversed(back)) backLines.push_back(m.substr(0, m.find(':')));
                EXPECT_EQ(backLines, lines);
                // A CR alone ends a line for the document, not for the reference.
                if (e == TextEncoding::Utf8) {
                    std::string lf = text;
                    for (size_t i = 0; i < lf.size(); ++i)
                        if (lf[i] == '\r' && (i + 1 == lf.size() || lf[i + 1] != '\n')) lf[i] = '\n';
                    EXPECT_EQ(fwd, Reference(lf, p, matchCase));
                }
            }
    }
}

// Backwards, a line's match is the last of those Find Next steps through: the same as
// PCRE2 walking the line's matches from its start, each try from the end of the match
// before. Matches end lines or stand hundreds of bytes before their ends, between
// characters of two and three bytes and malformed bytes; an empty match may end the line.
TEST(RegexSearch, FindPreviousTakesTheLastMatchFindNextSteppedThrough) {
    std::string text;
    std::mt19937 rng(3);
    for (int i = 0; i < 400; ++i) {
        auto filler = [&](size_t n) {
            std::string f;
            while (f.size() < n)
                f += rng() % 3 ? "\u0436" : rng() % 2 ? " " : rng() % 2 ? "q" : rng() % 8 ? "\u20ac" : "\xFF";
            return f;
        };
        text += filler(rng() % 300) + (rng() % 2 ? "\u041f\u0440\u0438\u0432\u0435\u0442 42" : "aab 7 ab") +
                filler(rng() % 4 ? rng() % 40 : rng() % 600) + (rng() % 3 ? "" : " 12 \u0436\u0436 3") + "\n";
    }
    // The line a search back from the end starts in takes only the matches that begin at
    // its last character or before: a last line of its own, left out below.
    text += "-";
    DocumentSettings s;
    s.Encoding = EncodingChoice::Utf8;
    s.MaxLineLen = MaxLineChars;   // no line is cut into rows
    MemDoc d(text, s);
    ASSERT_EQ(d.doc.Index.LineCount, 401);
    for (const char* p :
         {"\\p{Cyrillic}+ \\d+", "a+b", "\\d+", "(?i)Q|\\d \\w", "\\w+$", "\\w*", "\\S", "(?x) \\d+ # digits"}) {
        SCOPED_TRACE(p);
        auto back = Lines(d, p, true, true), want = Reversed(Reference(text, p, true, true));
        for (auto* v : {&back, &want})
            if (!v->empty() && v->front().rfind("401:", 0) == 0) v->erase(v->begin());
        EXPECT_FALSE(back.empty());
        EXPECT_EQ(back, want);
    }
}

// The same file through grep -P: every matching line number, forwards and backwards,
// with the literal filter and without (the pattern in a group has no literal taken).
TEST(RegexSearch, LineNumbersAgreeWithGrepOnALargeFile) {
    const auto dir = std::filesystem::temp_directory_path() / ("lcxregex" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "log.txt").string();
    std::string text;
    for (int i = 0; i < 60000; ++i) {
        text += "2026-12-12 " + std::string(i % 7 == 0 ? "ERROR" : "INFO ") +
                " req=" + std::to_string(i * 7919 % 100000) +
                (i % 13 == 0 ? " took " + std::to_string(i % 9000) + " ms" : " ok") +
                (i % 501 == 0 ? " Время \u041f\u0440\u0438\u0432\u0435\u0442 " + std::to_string(i) : "") +
                (i % 4 == 0 ? " ip=10.123.456.7" : "") + (i % 3 == 0 ? "\r\n" : "\n");
    }
    std::ofstream(path, std::ios::binary) << text;
    DocumentSettings s;
    s.MaxTextSize = 100;
    MemDoc d(text, s);
    ASSERT_TRUE(d.doc.Index.IsText);
    const char* patterns[] = {"took [0-9]{4,} ms",      "ERROR|FATAL|panic",   "(?i)timeout after \\d+|(?i)took 8\\d+",
                              "\\d{3}\\.\\d{3}\\.\\d+", "\\p{Cyrillic}+ \\d+", "req=\\d*77\\b"};
    for (const char* p : patterns) {
        std::string cmd = "LC_ALL=C.UTF-8 grep -naP '" + std::string(p) + "' " + path + " | cut -d: -f1";
        std::vector<std::string> want;
        if (FILE* f = popen(cmd.c_str(), "r")) {
            char buf[64];
            while (fgets(buf, sizeof buf, f)) want.emplace_back(std::string(buf).substr(0, std::strlen(buf) - 1));
            pclose(f);
        }
        ASSERT_FALSE(want.empty()) << p;
        for (const std::string& q : {std::string(p), "(?:" + std::string(p) + ")"}) {
            std::vector<std::string> fwd, back;
            for (const std::string& m : Lines(d, q, true, false)) fwd.push_back(m.substr(0, m.find(':')));
            for (const std::string& m : Lines(d, q, true, true)) back.push_back(m.substr(0, m.find(':')));
            EXPECT_EQ(fwd, want) << q;
            EXPECT_EQ(back, Reversed(want)) << q;
        }
    }
    std::filesystem::remove_all(dir);
}

}   // namespace

// The literal matcher through the same every-line entry: one report per line, its first
// match forwards and its last backwards.
TEST(ForEachMatch, ALiteralReportsEachMatchingLineOnce) {
    MemDoc d("abc x abc\nnone\nABC\n");
    for (const bool backwards : {false, true}) {
        SearchRequest r;
        r.text = "abc";
        r.encoding = d.doc.Encoding;
        r.backwards = backwards;
        const SearchStart at = FindCommandStart(d.doc, false, false, backwards, 0, 0, 0);
        r.startLine = at.line;
        r.startColumn = at.column;
        std::vector<std::string> got;
        const int64_t n = ForEachMatch(d.doc, r, [&](const SearchMatch& m) {
            got.push_back(std::to_string(m.line) + ":" + std::to_string(m.column));
            return true;
        });
        EXPECT_EQ(n, 2);
        const std::vector<std::string> want =
            backwards ? std::vector<std::string>{"3:0", "1:6"} : std::vector<std::string>{"1:0", "3:0"};
        EXPECT_EQ(got, want);
    }
}
