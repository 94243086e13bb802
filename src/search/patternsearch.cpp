// The line-by-line search: a regular expression, and every matching line of a literal. An
// 8-bit document that needs no translation and a UTF-8 one are searched in their raw
// bytes (patternsearch_raw.cpp): the literals every match must hold (a literal text:
// itself) are scanned for with the vector scans, and PCRE2 runs only on the lines where
// one turns up. Other documents go line by line as GetLine (and, for UTF-16, a decoding to
// UTF-8 for the engine) shows them; the match list asks here for one line's matches.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>
#include "base/textcodec.h"
#include "base/translate.h"
#include "base/unicode.h"
#include "search/patternsearch_parts.h"
#include "search/regex.h"
#include "search/searchdetail.h"

using namespace patternsearch;

namespace {

// Whether an 8-bit document's regular expression is matched in the characters its bytes
// stand for rather than in the bytes: it holds a character the code page has no byte for
// (a two-byte code page: any outside ASCII, whose case and classes bytes cannot tell), or
// asks for what only Unicode knows.
bool ReadsCharacters(const SearchRequest& r) {
    if (!r.regex || IsUnicode(r.encoding) || r.utf8Text.empty()) return false;
    const ByteCase& cases = r.byteCase ? *r.byteCase : AnsiByteCase();
    if (cases.codes.empty()) return false;
    const std::string_view p = r.utf8Text;
    for (size_t i = 0; i < p.size();) {
        const char32_t c = NextUtf8(p, i);
        if (c >= 0x80 && (!cases.pairs.empty() || c >= 0x10000 || cases.codes[c] > 0xFF)) return true;
    }
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        if (p[i] != '\\') continue;
        const char e = p[++i];
        if (e == 'p' || e == 'P' || e == 'X' || (e == 'N' && i + 1 < p.size() && p[i + 1] == '{')) return true;
        if ((e == 'x' || e == 'o') && i + 1 < p.size() && p[i + 1] == '{') {
            // A character code above the bytes' FF (octal 377).
            const size_t close = p.find('}', i);
            const std::string digits(p.substr(i + 2, close == std::string_view::npos ? 0 : close - i - 2));
            const unsigned long v = std::strtoul(digits.c_str(), nullptr, e == 'x' ? 16 : 8);
            if (v > 0xFF) return true;
        }
    }
    return false;
}

bool Prepare(Compiled& c, const Document* doc, const SearchRequest& r, bool zeroAsBlank) {
    c.unicode = IsUnicode(r.encoding);
    c.linesOnly = r.linesOnly;
    c.doc = doc;
    if (!r.regex) {
        c.literal.emplace(r);
        c.scans.emplace_back(r);
        return c.literal->Size() > 0;
    }
    RegexError error;
    if (ReadsCharacters(r)) {
        // Every line goes through the engine, decoded: no literal is looked for first.
        c.chars = r.byteCase ? r.byteCase : &AnsiByteCase();
        return c.rx.Compile(r.utf8Text, r.matchCase, RegexText::Utf8, error);
    }
    if (!c.rx.Compile(r.text, r.matchCase, c.unicode ? RegexText::Utf8 : RegexText::Bytes, error, r.byteCase))
        return false;
    const RequiredLiterals& lits = c.rx.Literals();
    for (const std::string& l : lits.any) c.scans.emplace_back(l, lits.caseless, zeroAsBlank);
    c.nonAscii = lits.nonAscii && c.unicode;
    // An alternation of literals: one pass for all of them rather than one for each.
    if (c.scans.size() >= 2 && c.scans.size() <= static_cast<size_t>(MaxAnyPatterns)) {
        c.together.resize(c.scans.size());
        for (size_t k = 0; k < c.scans.size(); ++k)
            if (!c.scans[k].Pair(c.together[k])) {
                c.together.clear();
                break;
            }
    }
    return true;
}

// --- Line by line: translated or tab-expanded 8-bit lines, UTF-16, fixed-length lines --

// A UTF-16 line, or an 8-bit one read in its code page (cases), as UTF-8 for the engine,
// with where each character starts in both (one more entry than characters: the ends).
void DecodeLine(TextEncoding e, std::string_view raw, const ByteCase* cases, std::string& utf8,
                std::vector<size_t>& at8, std::vector<size_t>& atRaw) {
    utf8.clear();
    at8.clear();
    atRaw.clear();
    for (size_t pos = 0; pos < raw.size();) {
        at8.push_back(utf8.size());
        atRaw.push_back(pos);
        AppendUtf8(utf8, cases ? NextCodePageChar(*cases, raw, pos) : NextChar(e, raw, pos));
    }
    at8.push_back(utf8.size());
    atRaw.push_back(raw.size());
}

// The offset in one form of the line of the character that starts at or after off in the
// other.
size_t MapOffset(const std::vector<size_t>& from, const std::vector<size_t>& to, size_t off) {
    const auto it = std::lower_bound(from.begin(), from.end(), off);
    return to[static_cast<size_t>(it - from.begin())];
}

struct Decoded {
    std::string utf8;
    std::vector<size_t> at8, atRaw;
    void From(TextEncoding e, std::string_view raw, const ByteCase* cases = nullptr) {
        DecodeLine(e, raw, cases, utf8, at8, atRaw);
    }
    size_t RawOf(size_t off8) const { return MapOffset(at8, atRaw, off8); }
    size_t Utf8Of(size_t raw) const { return MapOffset(atRaw, at8, raw); }
};

int64_t ByLines(Document& doc, const Compiled& c, const SearchRequest& r, bool translate, const SearchMatch& start,
                const MatchSink& sink, Walk& w) {
    const int64_t count =
        r.backwards || r.endLine <= 0 ? doc.Index.LineCount : std::min(doc.Index.LineCount, r.endLine);
    // The engine reads UTF-8 (an 8-bit line read as characters too); a literal is looked for
    // in the line's own encoding. The fixed-length rows of a Unicode file that is not text
    // are characters too.
    const bool decode = (IsUtf16(doc.Encoding) && !c.literal) || c.chars;
    const bool unicode = IsUnicode(doc.Encoding);
    w.total = doc.Cache.FileSize;
    const int64_t step = r.backwards ? -1 : 1;
    Decoded dec;
    std::string copy;
    int64_t reported = 0;
    for (int64_t line = start.line; line >= 1 && line <= count; line += step) {
        int len = 0;
        char* text = GetLine(doc, line, len);
        if (translate) TranslateEbcdicBytes(reinterpret_cast<uint8_t*>(text), static_cast<size_t>(len));
        const std::string_view raw(text, static_cast<size_t>(len));
        std::string_view subject = raw;
        if (decode) {
            dec.From(doc.Encoding, raw, c.chars);
            subject = dec.utf8;
        }
        size_t from = 0, last = SIZE_MAX;
        bool skip = false;
        if (line == start.line) {
            // The start column in the line's bytes: forwards the first a match may begin
            // at, backwards the last it may begin at (a character's last byte).
            int64_t f = 0, l = 0;
            if (!unicode) {
                f = std::clamp<int64_t>(start.column, 0, len);
                l = std::min<int64_t>(start.column, len);
            } else {
                f = OffsetOf(doc, raw, std::max<int64_t>(start.column, 0), false);
                l = start.column < 0 ? -1 : OffsetOf(doc, raw, start.column, true);
            }
            skip = r.backwards && l < 0;
            from = decode ? dec.Utf8Of(static_cast<size_t>(f)) : static_cast<size_t>(f);
            // The last byte of the character ending at column: decoded, the byte before the
            // next character's UTF-8.
            if (l >= 0) last = decode ? dec.Utf8Of(static_cast<size_t>(l) + 1) - 1 : static_cast<size_t>(l);
        }
        Hit h;
        if (!skip && MatchLine(c, subject, r.backwards, from, last, h, w, [line] { return line; })) {
            int64_t b = static_cast<int64_t>(h.begin), e = static_cast<int64_t>(h.end);
            std::string_view shown = subject;
            if (decode) {
                b = static_cast<int64_t>(dec.RawOf(h.begin));
                e = static_cast<int64_t>(dec.RawOf(h.end));
                shown = raw;
            }
            const SearchMatch m = ViewMatch(doc, unicode, line, shown, b, e, c.linesOnly);
            ++reported;
            if (!sink(m)) return reported;
        }
        if (!w.Step(len + 1)) return reported;
    }
    return reported;
}

int64_t Run(Document& doc, const SearchRequest& r, const MatchSink& sink, SearchOutcome& out,
            const std::function<void(int64_t)>& skipped) {
    out = SearchOutcome{};
    Walk w{r, out, skipped};
    // A file without text (empty, or a byte-order mark alone) has no line to match in.
    if (doc.Index.LineCount < 1 || !doc.Cache.Main || r.hexMode || r.text.empty()) return 0;
    if (doc.Cache.FileSize <= doc.Index.TextStart) return 0;
    if (r.startLine < 1 || r.startLine > doc.Index.LineCount) return 0;
    const bool eightBit = !IsUnicode(doc.Encoding);
    const bool translate = r.ebcdic && eightBit;
    const bool raw = doc.Index.IsText && !IsUtf16(doc.Encoding) && !translate && !(eightBit && doc.Settings.Ptabs);
    Compiled c;
    // A line of a text document never holds its line end.
    if (!r.regex && doc.Index.IsText && r.text.find_first_of("\r\n") != std::string_view::npos) return 0;
    if (!Prepare(c, &doc, r, eightBit)) {
        out.badPattern = r.regex;
        return 0;
    }
    if (raw && c.literal && eightBit) c.cap = MaxLineChars;
    if (!raw || c.chars) {
        SearchMatch start;
        start.line = r.startLine;
        start.column = static_cast<int32_t>(std::clamp<int64_t>(r.startColumn, -1, INT32_MAX));
        return ByLines(doc, c, r, translate, start, sink, w);
    }
    // The start column in the start line's bytes.
    SeekLine(doc, r.startLine);
    int len = 0;
    const char* text = NextLine(doc, len);
    const std::string_view line(text, static_cast<size_t>(len));
    if (!r.backwards) {
        int64_t first = std::clamp<int64_t>(r.startColumn, 0, len);
        if (!eightBit) first = OffsetOf(doc, line, std::max<int64_t>(r.startColumn, 0), false);
        return RawForward(doc, c, r.startLine, first, r.endLine, sink, w);
    }
    int64_t last = std::clamp<int64_t>(r.startColumn, -1, len);
    if (!eightBit) last = r.startColumn < 0 ? -1 : OffsetOf(doc, line, r.startColumn, true);
    return RawBackward(doc, c, r.startLine, last, sink, w);
}

}   // namespace

bool SearchPattern(Document& doc, const SearchRequest& r, SearchMatch& match, SearchOutcome& out) {
    bool found = false;
    Run(doc, r,
        [&](const SearchMatch& m) {
            match = m;
            found = true;
            return false;
        },
        out, {});
    return found && !out.cancelled;
}

int64_t ForEachPatternMatch(Document& doc, const SearchRequest& r, const MatchSink& sink, SearchOutcome& out,
                            const std::function<void(int64_t)>& skipped) {
    return Run(doc, r, sink, out, skipped);
}

namespace {

// Columns of a Unicode line as the view shows them (characters as DecodeLine gives them;
// tab stops go by display width), counted on from the last offset asked for: a line's
// matches are asked for left to right.
struct ShownColumns {
    const Document& doc;
    std::string_view raw;
    int tab = 0;
    size_t walked = 0;
    int64_t chars = 0, cells = 0;

    int64_t At(size_t offset) {
        if (offset < walked) return ColumnOf(doc, raw, static_cast<int64_t>(offset));
        size_t pos = walked;
        int64_t n = chars, w = cells;
        while (pos < offset) {
            const char32_t ch = NextChar(doc.Encoding, raw, pos);
            if (ch == U'\t' && tab > 0) {
                const int64_t blanks = tab - w % tab;
                n += blanks;
                w += blanks;
            } else {
                n += 1;
                w += DisplayWidth(ch == 0 ? U' ' : ch);
            }
        }
        if (pos != offset) return ColumnOf(doc, raw, static_cast<int64_t>(offset));   // inside a character
        walked = pos;
        chars = n;
        cells = w;
        return n;
    }
};

// Whether a line (the subject the engine reads) may hold a match of c: it holds one of
// the literals every match holds, or a byte outside ASCII where that is what every match
// begins with. Without such literals every line may.
bool MayMatch(const Compiled& c, std::string_view subject) {
    const auto* d = reinterpret_cast<const uint8_t*>(subject.data());
    const auto n = static_cast<int64_t>(subject.size());
    if (c.nonAscii) return FindHighByte(d, 0, n) >= 0;
    if (!c.together.empty()) {
        int which = 0;
        return FindAnyPattern(d, 0, n, c.together.data(), static_cast<int>(c.together.size()), which) >= 0;
    }
    if (c.scans.empty()) return true;
    for (const LiteralScan& scan : c.scans)
        if (scan.First(d, n) != NoMatch) return true;
    return false;
}

// Every match of one line as the view shows it: the line GetLine gives (translated when
// asked), the engine on its UTF-8 for UTF-16, columns counted as SearchDocument counts
// them.
class RequestLineMatcher final : public LineMatcher {
public:
    explicit RequestLineMatcher(const SearchRequest& r) : text_(r.text), typed_(r.utf8Text), request_(r) {
        request_.text = text_;
        request_.utf8Text = typed_;
        request_.progress = nullptr;
    }
    bool Compile() { return Prepare(c_, nullptr, request_, !IsUnicode(request_.encoding)); }

    void Matches(Document& doc, int64_t line, std::vector<LineMatch>& out, int limit) override {
        out.clear();
        if (limit <= 0) return;
        FetchMatcherLine(doc, line, request_.ebcdic, line_);
        MatchesIn(line_, out, limit, false);
    }

    void MatchesIn(MatcherLine& line, std::vector<LineMatch>& out, int limit, bool gateHeld) override {
        out.clear();
        if (limit <= 0 || !line.hasText) return;
        Document& doc = *line.doc;
        c_.doc = &doc;
        const std::string_view raw = line.raw;
        // A literal of a text document never matches across its line end.
        if (c_.literal && doc.Index.IsText && request_.text.find_first_of("\r\n") != std::string_view::npos) return;
        // As the search goes through lines, the fixed-length rows of a Unicode file that
        // is not text included: columns in characters.
        const bool unicode = IsUnicode(doc.Encoding);
        const bool decode = (IsUtf16(doc.Encoding) && !c_.literal) || c_.chars;
        std::string_view subject = raw;
        if (decode) {
            if (!line.decoded || line.decodedAs != c_.chars) {
                DecodeLine(doc.Encoding, raw, c_.chars, line.utf8, line.at8, line.atRaw);
                line.decoded = true;
                line.decodedAs = c_.chars;
            }
            subject = line.utf8;
        }
        if (!c_.literal && !gateHeld && !MayMatch(c_, subject)) return;
        ShownColumns column{doc, raw, TabSize(doc)};
        // The engine reads UTF-8 for a Unicode document (a literal's match is never empty).
        const bool utf8Subject = !c_.literal && (IsUnicode(request_.encoding) || c_.chars);
        size_t from = 0;
        while (static_cast<int>(out.size()) < limit && from <= subject.size()) {
            size_t b = 0, e = 0;
            if (c_.Find(subject, from, b, e) != Regex::Result::Match) break;
            int64_t rb = static_cast<int64_t>(b), re = static_cast<int64_t>(e);
            if (decode) {
                rb = static_cast<int64_t>(MapOffset(line.at8, line.atRaw, b));
                re = static_cast<int64_t>(MapOffset(line.at8, line.atRaw, e));
            }
            LineMatch m{static_cast<int32_t>(rb), static_cast<int32_t>(re - rb)};
            if (unicode) {
                const int64_t col = column.At(static_cast<size_t>(rb));
                m = LineMatch{static_cast<int32_t>(col),
                              static_cast<int32_t>(column.At(static_cast<size_t>(re)) - col)};
            }
            out.push_back(m);
            if (e > b) {
                from = e;
            } else {
                // A zero-length match: on from the next character.
                from = b + 1;
                if (utf8Subject)
                    while (from < subject.size() && (static_cast<uint8_t>(subject[from]) & 0xC0) == 0x80) ++from;
            }
        }
    }

    bool Gate(std::vector<PairPattern>& gate) const override {
        // The engine's subject must be the raw line: no decoding, and UTF-16 is never paired.
        if (c_.chars || c_.nonAscii || IsUtf16(request_.encoding) || c_.scans.empty()) return false;
        const size_t before = gate.size();
        for (const LiteralScan& scan : c_.scans) {
            PairPattern p;
            if (!scan.Pair(p)) {
                gate.resize(before);
                return false;
            }
            gate.push_back(p);
        }
        return true;
    }

private:
    std::string text_, typed_;
    SearchRequest request_;
    Compiled c_;
    MatcherLine line_;
};

}   // namespace

void FetchMatcherLine(Document& doc, int64_t line, bool ebcdic, MatcherLine& out) {
    out.doc = &doc;
    out.line = line;
    out.decoded = false;
    out.raw = {};
    out.ebcdic = ebcdic && !IsUnicode(doc.Encoding);
    out.hasText = line >= 1 && line <= doc.Index.LineCount && doc.Cache.Main &&
                  doc.Cache.FileSize > doc.Index.TextStart;   // as the search: no text, no line
    if (!out.hasText) return;
    int len = 0;
    char* text = GetLine(doc, line, len);
    if (out.ebcdic) TranslateEbcdicBytes(reinterpret_cast<uint8_t*>(text), static_cast<size_t>(len));
    out.raw = std::string_view(text, static_cast<size_t>(std::max(len, 0)));
}

std::unique_ptr<LineMatcher> MakeLineMatcher(const SearchRequest& r) {
    if (r.text.empty() || !r.hex.empty() || r.hexMode) return nullptr;
    auto m = std::make_unique<RequestLineMatcher>(r);
    if (!m->Compile()) return nullptr;
    return m;
}

bool CheckRegex(std::string_view pattern, bool matchCase, TextEncoding encoding, RegexError& error) {
    Regex rx;
    return rx.Compile(pattern, matchCase, IsUnicode(encoding) ? RegexText::Utf8 : RegexText::Bytes, error);
}

bool CheckRegex(const SearchRequest& r, RegexError& error) {
    if (!ReadsCharacters(r)) return CheckRegex(r.text, r.matchCase, r.encoding, error);
    Regex rx;
    return rx.Compile(r.utf8Text, r.matchCase, RegexText::Utf8, error);
}
