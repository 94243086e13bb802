// Find in 8-bit text of a code page that lacks what the user typed, in two-byte code pages
// (Shift-JIS, GBK) and in Unicode with full-width letters, and patterns whose every line
// runs away: each checked against grep -P on the same text in UTF-8.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "base/textcodec.h"
#include "base/unicode.h"
#include "command_output.h"
#include "search/codepage_testutil.h"
#include "search/memdoc_testutil.h"
#include "search/regex.h"
#include "search/searchengine.h"

namespace {

// What each matching line's first match is: "line:text", the text cut from the line's
// UTF-8 by the match's columns (bytes of an 8-bit line, decoded first; characters of a
// Unicode one).
struct Found {
    std::vector<std::string> lines;
    SearchOutcome outcome;
    bool found = false;   // SearchDocument from the top
};

std::string Cut(const std::string& lineBytes, const char* cp, int32_t column, int32_t length) {
    if (!cp) {
        std::u32string chars;
        for (size_t i = 0; i < lineBytes.size();) chars += NextUtf8(lineBytes, i);
        std::string out;
        for (size_t k = static_cast<size_t>(column); k < chars.size() && k < static_cast<size_t>(column + length); ++k)
            AppendUtf8(out, chars[k]);
        return out;
    }
    return Iconv(lineBytes.substr(static_cast<size_t>(column), static_cast<size_t>(length)), "UTF-8", cp);
}

// The document's lines (LF ends) as bytes, the text as typed searched for in it.
Found Search(MemDoc& d, const std::vector<std::string>& lineBytes, const char* cp, const ByteCase* cases,
             const std::string& typed, bool regex, bool matchCase) {
    const std::string bytes = cp ? InCodePage(typed, cp) : typed;
    SearchRequest r;
    r.text = bytes;
    r.utf8Text = cp ? typed : std::string_view{};
    r.byteCase = cases;
    r.regex = regex;
    r.matchCase = matchCase;
    r.encoding = d.doc.Encoding;
    Found f;
    ForEachMatch(
        d.doc, r,
        [&](const SearchMatch& m) {
            const std::string& l = lineBytes[static_cast<size_t>(m.line - 1)];
            f.lines.push_back(std::to_string(m.line) + ":" + Cut(l, cp, m.column, m.length));
            return true;
        },
        &f.outcome);
    SearchMatch m;
    f.found = SearchDocument(d.doc, r, m);
    return f;
}

// grep -P on the same lines in UTF-8: "line:first match" of each matching line.
std::vector<std::string> GrepP(const std::vector<std::string>& utf8Lines, const std::string& pattern, bool matchCase) {
    const auto path = std::filesystem::temp_directory_path() / ("lcxcodepage" + std::to_string(::getpid()) + ".txt");
    {
        std::ofstream out(path, std::ios::binary);
        for (const std::string& l : utf8Lines) out << l << '\n';
    }
    std::ofstream(path.string() + ".pat", std::ios::binary) << pattern;
    const std::string out = CommandOutput("LC_ALL=C.UTF-8 grep -noP " + std::string(matchCase ? "" : "-i ") + "-f '" +
                                          path.string() + ".pat' '" + path.string() + "'");
    std::filesystem::remove(path);
    std::filesystem::remove(path.string() + ".pat");
    std::vector<std::string> lines;
    std::string last;
    for (size_t start = 0; start < out.size();) {
        const size_t end = out.find('\n', start);
        const std::string l = out.substr(start, end - start);
        start = end == std::string::npos ? out.size() : end + 1;
        if (l.substr(0, l.find(':')) == last) continue;   // -o: the line's further matches
        last = l.substr(0, l.find(':'));
        lines.push_back(l);
    }
    return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

}   // namespace

// A pattern holding what code page 1252 has no bytes for is found nowhere, and is no bad
// pattern: the dialog hands it over with '?' for those characters, which neither matches
// the question marks of the text nor breaks the pattern. \p{..} reads 80-9F as 1252's
// letters (Œ), not as control characters.
TEST(CodePageSearch, WhatTheCodePageLacksIsNotFoundAndPropertiesReadItsCharacters) {
    const std::vector<std::string> utf8 = {"Œuvre ??? œuvre", "mir? ÄRGER ärger", "Ÿ € 5 €", "plain ascii"};
    std::vector<std::string> bytes;
    std::string file;
    for (const std::string& l : utf8) {
        bytes.push_back(Iconv(l, "CP1252", "UTF-8"));
        file += bytes.back() + "\n";
    }
    MemDoc d(file);
    ASSERT_EQ(d.doc.Encoding, TextEncoding::Ansi);
    const ByteCase& cases = AnsiByteCase();
    struct Case {
        const char* typed;
        bool regex, matchCase;
    } cases1[] = {
        {"мир", false, true},          {"мир", true, false},     {"мир?", true, true},        {"\\x{FFFD}", true, true},
        {"[一-龥]+", true, true},      {"\\p{Han}", true, true}, {"\\p{Lu}\\w+", true, true}, {"\\p{Ll}+", true, true},
        {"(?i)œUVRE", true, true},     {"\\p{Sc}", true, true},  {"мир|ärger", true, false},  {"[Œœ]\\w+", true, true},
        {"\\x{20AC} \\d", true, true}, {"\\x{152}", true, true},
    };
    for (const Case& c : cases1) {
        SCOPED_TRACE(c.typed);
        const Found f = Search(d, bytes, "CP1252", &cases, c.typed, c.regex, c.matchCase);
        EXPECT_FALSE(f.outcome.badPattern);
        const std::string grepPattern = c.regex ? c.typed : "\\Q" + std::string(c.typed) + "\\E";
        EXPECT_EQ(Joined(f.lines), Joined(GrepP(utf8, grepPattern, c.matchCase)));
        EXPECT_EQ(f.found, !f.lines.empty());
        if (c.regex) {
            const std::string text = InCodePage(c.typed, "CP1252");
            SearchRequest r;
            r.text = text;
            r.utf8Text = c.typed;
            r.regex = true;
            r.encoding = TextEncoding::Ansi;
            RegexError e;
            EXPECT_TRUE(CheckRegex(r, e)) << e.reason;
        }
    }
    // The question marks of the text are still found when typed as such.
    EXPECT_EQ(Search(d, bytes, "CP1252", &cases, "???", false, true).lines, std::vector<std::string>{"1:???"});
    // A pattern that does not compile in characters either is still a bad pattern.
    EXPECT_TRUE(Search(d, bytes, "CP1252", &cases, "мир(", true, true).outcome.badPattern);
}

// Full-width Latin letters fold with case ignored, as other letters do: in UTF-8 and
// UTF-16 text, and in the two-byte code pages of Japanese (932) and Chinese (936) Windows,
// text and pattern alike.
TEST(CodePageSearch, FullWidthLettersFoldInEveryEncoding) {
    const std::vector<std::string> utf8 = {"世界 ＡＢＣＤ ａｂｃｄ", "ｘ Ａｂｃｄ ABCD", "テスト ａｂｃ"};
    struct Case {
        const char* typed;
        bool regex;
    } finds[] = {{"ａｂｃｄ", false}, {"ＡＢＣＤ", false}, {"ｂｃｄ", true}, {"[Ａ-Ｚ]+", true}};
    for (const char* cp : {"CP932", "GBK", "UTF-8", "UTF-16LE"}) {
        const bool eightBit = std::string(cp).substr(0, 3) != "UTF";
        const ByteCase cases = eightBit ? GlibcCase(cp) : ByteCase{};
        std::vector<std::string> bytes;
        std::string file = std::string(cp) == "UTF-16LE" ? "\xFF\xFE" : "";
        for (const std::string& l : utf8) {
            bytes.push_back(eightBit ? Iconv(l, cp, "UTF-8") : l);
            file += Iconv(l + "\n", cp, "UTF-8");
        }
        MemDoc d(file);
        ASSERT_EQ(IsUnicode(d.doc.Encoding), !eightBit) << cp;
        for (const Case& c : finds)
            for (const bool matchCase : {false, true}) {
                SCOPED_TRACE(std::string(cp) + " " + c.typed + (matchCase ? " case" : " nocase"));
                const Found f =
                    Search(d, bytes, eightBit ? cp : nullptr, eightBit ? &cases : nullptr, c.typed, c.regex, matchCase);
                const std::string grepPattern = c.regex ? c.typed : "\\Q" + std::string(c.typed) + "\\E";
                EXPECT_EQ(Joined(f.lines), Joined(GrepP(utf8, grepPattern, matchCase)));
            }
    }
}

// A pattern that backtracks without end on every line gives up on each line within its
// allowance, counts it, and asks the caller after each one, so that a window can answer and
// Esc stop between two lines; grep -P gives up on the same lines. The file of long lines
// is no text: its fixed-length rows each run away the same.
TEST(CodePageSearch, EveryLineRunningAwayIsSkippedCountedAndTheCallerAskedAfterEach) {
    std::string lines;
    for (int i = 0; i < 20; ++i) lines += std::string(80, 'a') + "\n";
    const std::string longLines(30 * 75, 'a');   // 30 rows of 75
    for (const std::string* text : {static_cast<const std::string*>(&lines), &longLines}) {
        DocumentSettings s;
        s.MaxLineLen = 512;   // the long line makes rows
        MemDoc d(*text, s);
        const int64_t rows = d.doc.Index.LineCount;
        ASSERT_GE(rows, 20);
        for (const bool jit : {true, false}) {
            SetRegexJit(jit);
            for (const char* p : {"(a+)+[bc]", "(.*a){25}[^a]", "(a*)*[^a]"})
                for (const bool backwards : {false, true}) {
                    SCOPED_TRACE(std::string(p) + (jit ? " jit" : " interpreter") + (backwards ? " back" : "") +
                                 (text == &lines ? " lines" : " rows"));
                    SearchRequest r;
                    r.text = p;
                    r.regex = true;
                    r.matchCase = true;
                    r.backwards = backwards;
                    r.encoding = d.doc.Encoding;
                    const SearchStart at = FindCommandStart(d.doc, false, false, backwards, 0, 0, 0);
                    r.startLine = at.line;
                    r.startColumn = at.column;
                    int asked = 0;
                    r.progress = [&](int64_t, int64_t) { return ++asked > 0; };
                    SearchOutcome out;
                    SearchMatch m;
                    EXPECT_FALSE(SearchDocument(d.doc, r, m, &out));
                    EXPECT_EQ(out.skippedLines, rows);
                    EXPECT_GE(asked, rows);
                    // Stopped at the first time it asks: one line given up on, no more.
                    r.progress = [](int64_t, int64_t) { return false; };
                    EXPECT_FALSE(SearchDocument(d.doc, r, m, &out));
                    EXPECT_TRUE(out.cancelled);
                    EXPECT_EQ(out.skippedLines, 1);
                }
        }
        SetRegexJit(true);
    }
    const auto path = std::filesystem::temp_directory_path() / ("lcxrunaway" + std::to_string(::getpid()) + ".txt");
    std::ofstream(path, std::ios::binary) << lines;
    const std::string grep = CommandOutput("grep -cP '(a+)+[bc]' '" + path.string() + "' 2>&1");
    std::filesystem::remove(path);
    EXPECT_NE(grep.find("backtracking limit"), std::string::npos) << grep;
}
