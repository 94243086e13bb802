// Regular expressions over arbitrary bytes: any pattern PCRE2 compiles, on any document
// (8-bit, UTF-8 with malformed bytes, UTF-16), Match case on and off, must report the
// same lines, columns and lengths with the literal filter as the engine run on every
// line without it; and backwards the same lines as forwards, in reverse. With flag 0x10 the
// pattern is a literal text instead, and its one pass through the lines must report what
// one search per line reports. Either way LineMatcher's first match of each line is the one
// reported there (none on the other lines), and the lines without a match are exactly the
// others.
//
// Input: flags, pattern length, then the pattern and the document's bytes.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>
#include "search/regex.h"
#include "search/searchengine.h"
#include "memorysource.h"
#include "check.h"

namespace {

struct Doc {
    MemorySource src;
    Document doc;
    FileKindInfo info;
    Doc(const std::string& bytes, EncodingChoice choice, bool tabs) {
        src.bytes = bytes;
        doc.Settings.Encoding = choice;
        doc.Settings.Ptabs = tabs;
        doc.Cache.Source = &src;
        PrepareCache(doc);
        OpenDocument(doc, "fuzz", info);
    }
    ~Doc() { ReleaseCache(doc); }
};

struct Found {
    std::vector<int64_t> lines;
    std::vector<int64_t> columns;
    std::vector<int64_t> lengths;
    int64_t skipped = 0;
    bool operator==(const Found&) const = default;
};

SearchRequest Request(Document& doc, const std::string& pattern, bool regex, bool matchCase, bool backwards,
                      bool ebcdic) {
    SearchRequest r;
    r.text = pattern;
    r.regex = regex;
    r.matchCase = matchCase;
    r.backwards = backwards;
    r.ebcdic = ebcdic;
    r.encoding = doc.Encoding;
    const SearchStart at = FindCommandStart(doc, false, false, backwards, 0, 0, 0);
    r.startLine = at.line;
    r.startColumn = at.column;
    return r;
}

Found Run(Document& doc, const std::string& pattern, bool regex, bool matchCase, bool backwards, bool ebcdic) {
    const SearchRequest r = Request(doc, pattern, regex, matchCase, backwards, ebcdic);
    Found f;
    SearchOutcome out;
    ForEachMatch(
        doc, r,
        [&](const SearchMatch& m) {
            f.lines.push_back(m.line);
            f.columns.push_back(m.column);
            f.lengths.push_back(m.length);
            Check(m.length >= 1);
            return f.lines.size() < 5000;
        },
        &out);
    f.skipped = out.skippedLines;
    return f;
}

// A literal as ForEachMatch found it before its one pass: one search after another.
Found SearchByLine(Document& doc, const std::string& pattern, bool matchCase, bool backwards, bool ebcdic) {
    SearchRequest r = Request(doc, pattern, false, matchCase, backwards, ebcdic);
    Found f;
    SearchMatch m;
    while (f.lines.size() < 5000 && SearchDocument(doc, r, m)) {
        f.lines.push_back(m.line);
        f.columns.push_back(m.column);
        f.lengths.push_back(m.length);
        r.startLine = m.line + (backwards ? -1 : 1);
        r.startColumn = backwards ? INT32_MAX : 0;
        if (r.startLine < 1) break;
    }
    return f;
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t flags = data[0];
    const size_t n = std::min<size_t>(data[1], size - 2);
    const std::string pattern(reinterpret_cast<const char*>(data + 2), n);
    std::string text(reinterpret_cast<const char*>(data + 2 + n), size - 2 - n);
    // Bit 6 stretches the text past a block seam and a piece of the scan, so that lines
    // across them are met.
    if (flags & 0x40) {
        std::string big;
        while (big.size() < 70000 && !text.empty()) big += text;
        text = big;
    }
    static const EncodingChoice choices[] = {EncodingChoice::Ansi, EncodingChoice::Utf8, EncodingChoice::Utf16Le,
                                             EncodingChoice::Automatic};
    const EncodingChoice choice = choices[flags & 3];
    const bool matchCase = flags & 4;
    const bool ebcdic = (flags & 8) && choice == EncodingChoice::Ansi;
    const bool tabs = flags & 0x80;
    Doc d(text, choice, tabs);
    if (d.doc.Index.LineCount < 1) return 0;
    const bool regex = !(flags & 0x10);
    RegexError error;
    if (regex && !CheckRegex(pattern, matchCase, d.doc.Encoding, error)) {
        Check(error.column >= 1 && !error.reason.empty());
        return 0;
    }
    Found forwards;
    for (const bool backwards : {false, true}) {
        Found found;
        if (regex) {
            SetRegexLiteralFilter(true);
            found = Run(d.doc, pattern, true, matchCase, backwards, ebcdic);
            SetRegexLiteralFilter(false);
            const Found plain = Run(d.doc, pattern, true, matchCase, backwards, ebcdic);
            SetRegexLiteralFilter(true);
            Check(found == plain);
        } else {
            found = Run(d.doc, pattern, false, matchCase, backwards, ebcdic);
            Check(found == SearchByLine(d.doc, pattern, matchCase, backwards, ebcdic));
        }
        if (!backwards) forwards = found;
    }
    // An empty pattern has nothing to search with: no line either way.
    if (pattern.empty() || forwards.lines.size() >= 5000 || forwards.skipped > 0) return 0;
    // The lines without a match: every other line, in order.
    SearchRequest inv = Request(d.doc, pattern, regex, matchCase, false, ebcdic);
    inv.invert = true;
    std::vector<int64_t> others;
    ForEachMatch(d.doc, inv, [&](const SearchMatch& m) {
        Check(m.column == 0 && m.length == 0);
        others.push_back(m.line);
        return true;
    });
    Check(static_cast<int64_t>(forwards.lines.size() + others.size()) == d.doc.Index.LineCount);
    size_t k = 0, j = 0;
    for (int64_t line = 1; line <= d.doc.Index.LineCount; ++line) {
        const bool hit = k < forwards.lines.size() && forwards.lines[k] == line;
        Check(hit || (j < others.size() && others[j] == line));
        hit ? ++k : ++j;
    }
    // Every line's matches: the first is the one reported, none where nothing was. (A
    // literal in the fixed-length rows of a Unicode file that is not text is found at byte
    // columns, not at the characters its rows show.)
    if (!regex && !d.doc.Index.IsText && IsUnicode(d.doc.Encoding)) return 0;
    SearchRequest r = Request(d.doc, pattern, regex, matchCase, false, ebcdic);
    const auto matcher = MakeLineMatcher(r);
    Check(matcher != nullptr || pattern.empty());
    if (!matcher) return 0;
    std::vector<LineMatch> all;
    k = 0;
    for (int64_t line = 1; line <= std::min<int64_t>(d.doc.Index.LineCount, 400); ++line) {
        matcher->Matches(d.doc, line, all, 50);
        const bool hit = k < forwards.lines.size() && forwards.lines[k] == line;
        Check(all.empty() == !hit);
        if (!hit) continue;
        Check(all[0].column == forwards.columns[k] && std::max(all[0].length, 1) == forwards.lengths[k]);
        for (size_t i = 1; i < all.size(); ++i) Check(all[i].column >= all[i - 1].column + all[i - 1].length);
        ++k;
    }
    return 0;
}
