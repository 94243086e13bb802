#include "search/colourmatch.h"

#include <algorithm>

#include "base/translate.h"
#include "base/unicode.h"

namespace {

// The rule's text in the bytes an 8-bit document holds (a character the code page lacks
// becomes "?"; the typed text beside it keeps such a literal from ever matching).
std::string PatternIn(TextEncoding encoding, const ByteCase* cases, const std::string& utf8) {
    if (IsUnicode(encoding)) return utf8;
    const ByteCase& cp = cases ? *cases : AnsiByteCase();
    std::string out;
    for (size_t pos = 0; pos < utf8.size();) {
        const char32_t c = NextUtf8(utf8, pos);
        if (!AppendInCodePage(cp, c, out)) out += '?';
    }
    return out;
}

// Adds the parts of [s, e) no span of spans (sorted, not overlapping) covers yet.
void AddUncovered(std::vector<RuleSpan>& spans, int64_t s, int64_t e, RuleColours colours) {
    if (e <= s) return;
    const size_t before = spans.size();
    int64_t at = s;
    for (size_t i = 0; i < before && at < e; ++i) {
        const int64_t rs = spans[i].start, re = spans[i].start + spans[i].count;
        if (re <= at) continue;
        if (rs >= e) break;
        if (rs > at) spans.push_back({at, rs - at, colours});
        at = std::max(at, re);
    }
    if (at < e) spans.push_back({at, e - at, colours});
    if (spans.size() != before)
        std::inplace_merge(spans.begin(), spans.begin() + static_cast<std::ptrdiff_t>(before), spans.end(),
                           [](const RuleSpan& a, const RuleSpan& b) { return a.start < b.start; });
}

}   // namespace

CompiledRules CompileColourRules(const ColourRules& rules, TextEncoding encoding, const ByteCase* cases, bool ebcdic) {
    CompiledRules compiled;
    for (size_t i = 0; i < rules.size(); ++i) {
        const ColourRule& rule = rules[i];
        if (!rule.enabled || rule.text.empty()) continue;
        const std::string pattern = PatternIn(encoding, cases, rule.text);
        SearchRequest r;
        r.text = pattern;
        r.utf8Text = rule.text;
        r.matchCase = rule.matchCase;
        r.byteCase = cases;
        r.regex = rule.regex;
        r.encoding = encoding;
        r.ebcdic = ebcdic;
        std::unique_ptr<LineMatcher> matcher = MakeLineMatcher(r);
        if (!matcher) {
            compiled.bad.push_back(i);
            continue;
        }
        compiled.rules.push_back(CompiledRule{std::move(matcher), rule.wholeLine, RuleColours{rule.fore, rule.back}});
    }
    return compiled;
}

void ColourLine(CompiledRules& compiled, Document& doc, int64_t n, LineColouring& out) {
    out.whole = false;
    out.line = {};
    out.spans.clear();
    for (CompiledRule& rule : compiled.rules) {
        if (rule.wholeLine) {
            if (out.whole) continue;   // the first whole-line rule that matches has the line
            rule.matcher->Matches(doc, n, compiled.scratch, 1);
            if (compiled.scratch.empty()) continue;
            out.whole = true;
            out.line = rule.colours;
        } else {
            rule.matcher->Matches(doc, n, compiled.scratch, MaxRuleMatches);
            for (const LineMatch& m : compiled.scratch)
                AddUncovered(out.spans, m.column, int64_t{m.column} + m.length, rule.colours);
        }
    }
}
