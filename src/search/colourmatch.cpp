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

// The longest literal a gate takes: a longer one leaves its rule ungated.
constexpr int64_t MaxGateBytes = 64;

// A byte no gate literal can match at any of its places, to pad a line's copy with, so that
// the scans run whole vector steps over a short line (their byte-by-byte tail costs more
// than the steps) and still find nothing that reaches into the padding. -1: none.
int PadByteFor(const std::vector<PairPattern>& gate) {
    for (int b = 1; b < 256; ++b) {
        bool free = true;
        for (const PairPattern& p : gate) {
            const uint8_t as = p.as ? p.as[b] : static_cast<uint8_t>(b);
            for (int64_t i = 0; i < p.n && free; ++i) free = as != p.bytes[i];
            if (!free) break;
        }
        if (free) return b;
    }
    return -1;
}

// Which gated rules' literals the line holds (compiled.maybe), in one pass for every
// MaxAnyPatterns of them rather than a pass a rule. After a hit the pass goes on from the
// same place without the literals of the rule found.
void MarkGatedRules(CompiledRules& compiled) {
    std::fill(compiled.maybe.begin(), compiled.maybe.end(), false);
    if (compiled.gate.empty()) return;
    // The line padded: the scans' 64-byte steps then reach its last place, and what is
    // left for the tail is padding that matches nothing.
    const std::string_view raw = compiled.line.raw;
    const auto n = static_cast<int64_t>(raw.size());
    compiled.padded.assign(static_cast<size_t>(n + 64 + 2 * MaxGateBytes), static_cast<char>(compiled.padByte));
    std::copy(raw.begin(), raw.end(), compiled.padded.begin());
    const auto* d = reinterpret_cast<const uint8_t*>(compiled.padded.data());
    for (size_t first = 0; first < compiled.gate.size(); first += MaxAnyPatterns) {
        const size_t end = std::min(compiled.gate.size(), first + MaxAnyPatterns);
        compiled.pass.assign(compiled.gate.begin() + static_cast<std::ptrdiff_t>(first),
                             compiled.gate.begin() + static_cast<std::ptrdiff_t>(end));
        compiled.passRule.assign(compiled.gateRule.begin() + static_cast<std::ptrdiff_t>(first),
                                 compiled.gateRule.begin() + static_cast<std::ptrdiff_t>(end));
        int64_t at = 0;
        while (!compiled.pass.empty()) {
            int which = 0;
            // Whole steps from at on (it moves on after every hit).
            const int64_t length = at + (n - at + 63) / 64 * 64 + compiled.gateLongest - 1;
            at = FindAnyPattern(d, at, length, compiled.pass.data(), static_cast<int>(compiled.pass.size()), which);
            if (at < 0 || at >= n) break;
            const size_t rule = compiled.passRule[static_cast<size_t>(which)];
            compiled.maybe[rule] = true;
            for (size_t k = compiled.pass.size(); k-- > 0;)
                if (compiled.passRule[k] == rule) {
                    compiled.pass.erase(compiled.pass.begin() + static_cast<std::ptrdiff_t>(k));
                    compiled.passRule.erase(compiled.passRule.begin() + static_cast<std::ptrdiff_t>(k));
                }
        }
    }
}

}   // namespace

CompiledRules CompileColourRules(const ColourRules& rules, TextEncoding encoding, const ByteCase* cases, bool ebcdic) {
    CompiledRules compiled;
    compiled.ebcdic = ebcdic;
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
        const size_t place = compiled.rules.size();
        if (!rule.wholeLine) compiled.lastMatchOnly = place;
        const size_t before = compiled.gate.size();
        bool gated = matcher->Gate(compiled.gate);
        for (size_t k = before; k < compiled.gate.size() && gated; ++k) gated = compiled.gate[k].n <= MaxGateBytes;
        if (!gated) compiled.gate.resize(before);
        compiled.gateRule.resize(compiled.gate.size(), place);
        compiled.rules.push_back(
            CompiledRule{std::move(matcher), rule.wholeLine, RuleColours{rule.fore, rule.back}, gated});
    }
    compiled.padByte = PadByteFor(compiled.gate);
    if (compiled.padByte < 0) {   // every byte is some literal's: no rule is gated
        compiled.gate.clear();
        compiled.gateRule.clear();
        for (CompiledRule& r : compiled.rules) r.gated = false;
    }
    for (const PairPattern& p : compiled.gate) compiled.gateLongest = std::max(compiled.gateLongest, p.n);
    compiled.maybe.assign(compiled.rules.size(), false);
    return compiled;
}

void ColourLine(CompiledRules& compiled, Document& doc, int64_t n, LineColouring& out) {
    out.whole = false;
    out.line = {};
    out.spans.clear();
    if (compiled.rules.empty()) return;
    // One fetch (and decoding) of the line for every rule.
    FetchMatcherLine(doc, n, compiled.ebcdic, compiled.line);
    if (!compiled.line.hasText) return;
    MarkGatedRules(compiled);
    for (size_t i = 0; i < compiled.rules.size(); ++i) {
        CompiledRule& rule = compiled.rules[i];
        if (rule.gated && !compiled.maybe[i]) continue;   // none of its literals is in the line
        if (rule.wholeLine) {
            if (out.whole) continue;   // the first whole-line rule that matches has the line
            rule.matcher->MatchesIn(compiled.line, compiled.scratch, 1, rule.gated);
            if (compiled.scratch.empty()) continue;
            out.whole = true;
            out.line = rule.colours;
            if (i >= compiled.lastMatchOnly) break;   // only whole-line rules follow
        } else {
            rule.matcher->MatchesIn(compiled.line, compiled.scratch, MaxRuleMatches, rule.gated);
            for (const LineMatch& m : compiled.scratch)
                AddUncovered(out.spans, m.column, int64_t{m.column} + m.length, rule.colours);
        }
    }
    // On a coloured line a match's "window's own" colour is the line's: it does not cut a
    // hole of the window's colour in it.
    if (!out.whole) return;
    for (RuleSpan& span : out.spans) {
        if (span.colours.fore == RuleDefaultColour) span.colours.fore = out.line.fore;
        if (span.colours.back == RuleDefaultColour) span.colours.back = out.line.back;
    }
}
