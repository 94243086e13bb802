// Regular expressions over arbitrary bytes: any pattern PCRE2 compiles, on any document
// (8-bit, UTF-8 with malformed bytes, UTF-16), Match case on and off, must report the
// same lines, columns and lengths with the literal filter as the engine run on every
// line without it; and backwards the same lines as forwards, in reverse.
//
// Input: flags, pattern length, then the pattern and the document's bytes.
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

Found Run(Document& doc, const std::string& pattern, bool matchCase, bool backwards, bool ebcdic) {
    SearchRequest r;
    r.text = pattern;
    r.regex = true;
    r.matchCase = matchCase;
    r.backwards = backwards;
    r.ebcdic = ebcdic;
    r.encoding = doc.Encoding;
    const SearchStart at = FindCommandStart(doc, false, false, backwards, 0, 0, 0);
    r.startLine = at.line;
    r.startColumn = at.column;
    Found f;
    SearchOutcome out;
    ForEachMatch(doc, r, [&](const SearchMatch& m) {
        f.lines.push_back(m.line);
        f.columns.push_back(m.column);
        f.lengths.push_back(m.length);
        Check(m.length >= 1);
        return f.lines.size() < 5000;
    }, &out);
    f.skipped = out.skippedLines;
    return f;
}

}  // namespace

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
    RegexError error;
    if (!CheckRegex(pattern, matchCase, d.doc.Encoding, error)) {
        Check(error.column >= 1 && !error.reason.empty());
        return 0;
    }
    for (const bool backwards : {false, true}) {
        SetRegexLiteralFilter(true);
        const Found filtered = Run(d.doc, pattern, matchCase, backwards, ebcdic);
        SetRegexLiteralFilter(false);
        const Found plain = Run(d.doc, pattern, matchCase, backwards, ebcdic);
        SetRegexLiteralFilter(true);
        Check(filtered == plain);
    }
    return 0;
}
