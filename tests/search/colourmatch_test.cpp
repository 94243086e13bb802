// The colour rules matched line by line: the first whole-line rule that matches has the
// line, the other rules colour their matches with the earlier rule's colours standing
// where two overlap, case and regular expressions as Find has them, a bad pattern
// skipped and its place told; and whole-line colours against grep on a generated log.
#include "search/colourmatch.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "search/grep_testutil.h"
#include "search/memdoc_testutil.h"
#include "base/unicode.h"

namespace {

ColourRule Rule(std::string text, bool wholeLine, int fore, int back, bool regex = false, bool matchCase = false) {
    ColourRule r;
    r.text = std::move(text);
    r.regex = regex;
    r.matchCase = matchCase;
    r.wholeLine = wholeLine;
    r.fore = static_cast<int8_t>(fore);
    r.back = static_cast<int8_t>(back);
    return r;
}

// A line's colouring as text: "L f/b" for the whole line, "start+count f/b" a span.
std::string Shown(const LineColouring& c) {
    std::string s;
    auto colours = [](RuleColours rc) { return std::to_string(rc.fore) + "/" + std::to_string(rc.back); };
    if (c.whole) s += "L " + colours(c.line);
    for (const RuleSpan& span : c.spans) {
        if (!s.empty()) s += ' ';
        s += std::to_string(span.start) + "+" + std::to_string(span.count) + " " + colours(span.colours);
    }
    return s;
}

std::vector<std::string> ShownLines(const ColourRules& rules, const std::string& text,
                                    EncodingChoice choice = EncodingChoice::Ansi) {
    DocumentSettings s;
    s.Encoding = choice;
    MemDoc d(text, s);
    CompiledRules compiled = CompileColourRules(rules, d.doc.Encoding, nullptr, false);
    std::vector<std::string> shown;
    LineColouring c;
    c.spans.push_back({5, 5, {}});   // cleared by every call
    for (int64_t n = 1; n <= d.doc.Index.LineCount; ++n) {
        ColourLine(compiled, d.doc, n, c);
        shown.push_back(Shown(c));
    }
    return shown;
}

}   // namespace

// The first whole-line rule that matches gives the line's colours, whichever later ones
// match too; lines no rule matches stay uncoloured; a rule turned off counts for nothing.
TEST(ColourRules, FirstWholeLineRuleWins) {
    ColourRules rules = {Rule("FATAL", true, 7, 12), Rule("ERROR", true, 7, 4), Rule("off", true, 1, 1),
                         Rule("W", true, 0, 6, false, true)};
    rules[2].enabled = false;
    EXPECT_EQ(ShownLines(rules, "ERROR and FATAL\nonly ERROR\nWARN\nnothing here\nturned off\n"),
              (std::vector<std::string>{"L 7/12", "L 7/4", "L 0/6", "", ""}));
}

// Match-only rules: every match of a line, left to right, in its rule's colours; where two
// rules' matches overlap the earlier rule keeps its columns and the later one fills the
// rest; they go with a whole-line colour on the same line, where a match's "window's own"
// colour is the line's.
TEST(ColourRules, MatchOnlySpansAndOverlaps) {
    const ColourRules rules = {Rule("id=", false, 9, -1), Rule("[a-z]+=[0-9]+", false, 1, 6, true),
                               Rule("WARN", true, 0, 6), Rule("ERROR", true, 15, 4)};
    EXPECT_EQ(ShownLines(rules, "x id=42 y id=7\nWARN q=1\nnone\nERROR id=3\n"),
              (std::vector<std::string>{"2+3 9/-1 5+2 1/6 10+3 9/-1 13+1 1/6", "L 0/6 5+3 1/6", "",
                                        "L 15/4 6+3 9/4 9+1 1/6"}));
}

// Case as the rule says, in 8-bit text (code page letters) and UTF-8; regular expressions
// in Perl's syntax; columns in the view's units (characters of a UTF-8 line).
TEST(ColourRules, CaseAndRegularExpressions) {
    const ColourRules rules = {Rule("error", false, 4, -1), Rule("Warn", false, 6, -1, false, true),
                               Rule("\\d{3}", false, 2, -1, true), Rule("(?i)caf\xC3\xA9", true, 3, -1, true)};
    EXPECT_EQ(ShownLines(rules, "Error ERROR warn Warn 12 345\n"),
              (std::vector<std::string>{"0+5 4/-1 6+5 4/-1 17+4 6/-1 25+3 2/-1"}));
    EXPECT_EQ(
        ShownLines(rules, "\xEF\xBB\xBF\xD0\xBC\xD0\xB8\xD1\x80 ERROR 1234\nCAF\xC3\x89\n", EncodingChoice::Automatic),
        (std::vector<std::string>{"4+5 4/-1 10+3 2/-1", "L 3/-1"}));
    // 8-bit text: "É" is a letter of code page 1252, so "é" in the rule finds it caseless.
    EXPECT_EQ(ShownLines({Rule("caf\xC3\xA9", false, 5, -1)}, "CAF\xC9 caf\xE9\n"),
              (std::vector<std::string>{"0+4 5/-1 5+4 5/-1"}));
}

// A pattern that does not compile is skipped and its place in the list told; the others
// still colour.
TEST(ColourRules, BadPatternSkipped) {
    const ColourRules rules = {Rule("(unclosed", true, 4, -1, true), Rule("ok", true, 2, -1),
                               Rule("[z-a]", false, 1, -1, true), Rule("(unclosed", true, 5, -1)};
    const CompiledRules compiled = CompileColourRules(rules, TextEncoding::Ansi, nullptr, false);
    EXPECT_EQ(compiled.bad, (std::vector<size_t>{0, 2}));
    EXPECT_EQ(compiled.rules.size(), 2u);
    EXPECT_EQ(ShownLines(rules, "ok (unclosed\n(unclosed\n"), (std::vector<std::string>{"L 2/-1", "L 5/-1"}));
}

// Over a generated log, the lines each whole-line rule colours are those grep finds for
// its pattern, less those an earlier rule found.
TEST(ColourRules, WholeLineColoursAgreeWithGrep) {
    std::string text;
    const char* levels[] = {"INFO", "WARN", "ERROR", "DEBUG", "FATAL", "info"};
    for (int i = 0; i < 3000; ++i)
        text += "2024-01-01 12:00:" + std::to_string(i % 60) + " " + levels[(i * 7) % 6] +
                " request id=" + std::to_string(i * 13 % 997) + (i % 11 == 0 ? " ERROR in retry" : "") + "\n";
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("lcxcolourrules" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "log.txt").string();
    std::ofstream(path, std::ios::binary) << text;

    const ColourRules rules = LogLevelRules();
    const std::vector<std::string> greps = {"-P '\\bFATAL\\b'", "-P '\\bERROR\\b'", "-P '\\bWARN(ING)?\\b'",
                                            "-P '\\bINFO\\b'", "-P '\\bDEBUG\\b'"};
    std::vector<int> want(3001, -1);
    for (size_t k = 0; k < greps.size(); ++k) {
        if (!rules[k].wholeLine) continue;
        for (int64_t line : GrepLines(greps[k], path))
            if (want[static_cast<size_t>(line)] < 0) want[static_cast<size_t>(line)] = static_cast<int>(k);
    }
    std::filesystem::remove_all(dir);

    MemDoc d(text);
    CompiledRules compiled = CompileColourRules(rules, d.doc.Encoding, nullptr, false);
    ASSERT_EQ(d.doc.Index.LineCount, 3000);
    LineColouring c;
    int coloured = 0;
    for (int64_t n = 1; n <= 3000; ++n) {
        ColourLine(compiled, d.doc, n, c);
        const int k = want[static_cast<size_t>(n)];
        ASSERT_EQ(c.whole, k >= 0) << n;
        if (k < 0) continue;
        ++coloured;
        EXPECT_EQ(c.line, (RuleColours{rules[static_cast<size_t>(k)].fore, rules[static_cast<size_t>(k)].back})) << n;
    }
    EXPECT_GT(coloured, 1000);
}

// The rules share one copy of each line and look for their literals in a few passes over
// it: what each line gets must be what every rule's own matcher, fetching the line for
// itself, finds. Lines of 63, 64 and 65 bytes put matches against the end of the scans'
// steps; the encodings cover raw 8-bit, tab-expanded, UTF-8 and UTF-16 lines.
TEST(ColourRules, SharedLineAgreesWithEachRuleAlone) {
    const ColourRules rules = {
        Rule("ERROR", true, 7, 4),
        Rule("id=", false, 1, -1),
        Rule("\\b(GET|POST|put)\\b", false, 3, -1, true),
        Rule("warn", true, 0, 6),
        Rule("\\d+ ms\\b", false, 6, -1, true),
        Rule("tail", false, 5, -1),
        Rule("Stack trace", true, 7, 12, false, true),
        Rule("[a-z]{3}$", false, 2, -1, true),
        Rule("caf\xC3\xA9", false, 9, -1),
        Rule("zzzzqq", true, 1, 1),
    };
    std::string text;
    for (const int len : {63, 64, 65, 127, 128, 129}) {
        std::string line = "id=" + std::to_string(len) + " GET x 30 ms Warn ";
        while (static_cast<int>(line.size()) < len - 4) line += 'a' + static_cast<char>(line.size() % 26);
        text += line + "tail\n";
    }
    text += "ERROR\tid=1 PUT put\tStack trace\n\tstack TRACE waRN caf\xC3\xA9 CAF\xC3\x89\nnothing 12ms\n\nid=id=id=\n";

    struct Case {
        EncodingChoice choice;
        bool tabs;
    };
    for (const Case& k : {Case{EncodingChoice::Ansi, false}, Case{EncodingChoice::Ansi, true},
                          Case{EncodingChoice::Utf8, false}, Case{EncodingChoice::Utf16Le, false}}) {
        std::string bytes = text;
        if (k.choice == EncodingChoice::Utf16Le) {
            bytes.clear();
            for (size_t pos = 0; pos < text.size();) {
                const char32_t c = NextUtf8(text, pos);
                bytes += static_cast<char>(c & 0xFF);
                bytes += static_cast<char>(c >> 8);
            }
        } else if (k.choice == EncodingChoice::Ansi) {
            // The é of the UTF-8 text in code page 1252.
            for (size_t p; (p = bytes.find("\xC3\xA9")) != std::string::npos;) bytes.replace(p, 2, "\xE9");
            for (size_t p; (p = bytes.find("\xC3\x89")) != std::string::npos;) bytes.replace(p, 2, "\xC9");
        }
        DocumentSettings s;
        s.Encoding = k.choice;
        s.Ptabs = k.tabs;
        MemDoc d(bytes, s);
        CompiledRules compiled = CompileColourRules(rules, d.doc.Encoding, nullptr, false);
        ASSERT_EQ(compiled.rules.size(), rules.size());
        ASSERT_GE(d.doc.Index.LineCount, 11);
        for (int64_t n = 1; n <= d.doc.Index.LineCount; ++n) {
            // Each rule alone, as they were matched before they shared a line: the whole
            // line's colours, and each column's (the first rule's that covers it).
            bool whole = false;
            RuleColours line;
            std::map<int64_t, RuleColours> columns;
            std::vector<LineMatch> found;
            for (CompiledRule& rule : compiled.rules) {
                rule.matcher->Matches(d.doc, n, found, rule.wholeLine ? 1 : MaxRuleMatches);
                if (rule.wholeLine) {
                    if (!whole && !found.empty()) {
                        whole = true;
                        line = rule.colours;
                    }
                    continue;
                }
                for (const LineMatch& m : found)
                    for (int64_t c = m.column; c < m.column + m.length; ++c) columns.emplace(c, rule.colours);
            }
            // On a coloured line a match's window's own colour is the line's.
            for (auto& [c, colours] : columns) {
                if (whole && colours.fore == RuleDefaultColour) colours.fore = line.fore;
                if (whole && colours.back == RuleDefaultColour) colours.back = line.back;
            }
            LineColouring got;
            ColourLine(compiled, d.doc, n, got);
            std::map<int64_t, RuleColours> gotColumns;
            for (const RuleSpan& g : got.spans)
                for (int64_t c = g.start; c < g.start + g.count; ++c) gotColumns.emplace(c, g.colours);
            EXPECT_EQ(got.whole, whole) << int(k.choice) << " line " << n;
            EXPECT_EQ(got.line, line) << int(k.choice) << " line " << n;
            EXPECT_EQ(gotColumns.size(), columns.size()) << int(k.choice) << " line " << n;
            EXPECT_TRUE(gotColumns == columns) << int(k.choice) << " line " << n;
        }
    }
}
