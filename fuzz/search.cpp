// The search engine against a naive search: any pattern (up to 700 bytes, so longer than
// a 512-byte row window), forwards and backwards, Match case on and off, text mode (lines
// as GetLine gives them, or fixed-length lines of a non-text document) and hex mode, from
// any start, over bytes that may sit across the 30000-byte block seam.
//
// Input: flags, pattern length, start line, start column, then the pattern and the text.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include "base/translate.h"
#include "search/searchengine.h"
#include "memorysource.h"
#include "check.h"

namespace {

uint8_t Fold(uint8_t c, bool matchCase) { return matchCase ? c : AnsiUpperTable[c]; }

bool At(const std::string& t, size_t i, const std::string& p, bool matchCase) {
    if (i + p.size() > t.size()) return false;
    for (size_t j = 0; j < p.size(); ++j)
        if (Fold(static_cast<uint8_t>(t[i + j]), matchCase) != Fold(static_cast<uint8_t>(p[j]), matchCase))
            return false;
    return true;
}

// Forwards: the first match at or after start; backwards: the rightmost whose last byte is
// at or before start. -1 when none.
int64_t Naive(const std::string& t, const std::string& p, int64_t start, bool back, bool matchCase) {
    const auto len = static_cast<int64_t>(t.size()), n = static_cast<int64_t>(p.size());
    if (!back) {
        for (int64_t i = std::max<int64_t>(start, 0); i + n <= len; ++i)
            if (At(t, static_cast<size_t>(i), p, matchCase)) return i;
        return -1;
    }
    for (int64_t i = std::min(start, len - 1) - (n - 1); i >= 0; --i)
        if (At(t, static_cast<size_t>(i), p, matchCase)) return i;
    return -1;
}

// The lines as the viewer shows them: split at CR, LF or CR LF (or every fixed bytes),
// zeros as blanks.
std::vector<std::string> Lines(const std::string& b, int fixed) {
    std::vector<std::string> lines;
    std::string cur;
    for (size_t i = 0; i < b.size(); ++i) {
        if (fixed == 0 && (b[i] == '\r' || b[i] == '\n')) {
            lines.push_back(cur);
            cur.clear();
            if (b[i] == '\r' && i + 1 < b.size() && b[i + 1] == '\n') ++i;
            continue;
        }
        cur += b[i] ? b[i] : ' ';
        if (fixed != 0 && static_cast<int>(cur.size()) == fixed) {
            lines.push_back(cur);
            cur.clear();
        }
    }
    if (fixed != 0 ? !cur.empty() : (b.empty() || (b.back() != '\r' && b.back() != '\n'))) lines.push_back(cur);
    return lines;
}

// "line:column" of the naive search, or "none".
std::string Expected(const std::string& bytes, const std::string& p, const SearchRequest& r, int fixed) {
    const auto where = [](int64_t line, int64_t column) { return std::to_string(line) + ":" + std::to_string(column); };
    if (r.hexMode) {
        const int64_t s = 16 * (r.startLine - 1) + r.startColumn;
        const auto size = static_cast<int64_t>(bytes.size());
        if (s < 0 || s > size || (r.backwards && s < static_cast<int64_t>(p.size()) - 1)) return "none";
        const int64_t i = Naive(bytes, p, s, r.backwards, r.matchCase);
        return i < 0 ? "none" : where(i / 16 + 1, i % 16);
    }
    const std::vector<std::string> lines = Lines(bytes, fixed);
    const auto count = static_cast<int64_t>(lines.size());
    for (int64_t l = r.startLine; l >= 1 && l <= count; l += r.backwards ? -1 : 1) {
        const std::string& t = lines[static_cast<size_t>(l - 1)];
        const int64_t from = l == r.startLine ? r.startColumn : (r.backwards ? static_cast<int64_t>(t.size()) - 1 : 0);
        const int64_t i = Naive(t, p, from, r.backwards, r.matchCase);
        if (i >= 0) return where(l, i);
    }
    return "none";
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 6) return 0;
    const uint8_t flags = data[0];
    const size_t n = std::min<size_t>((data[1] | (flags & 3) << 8) % 701, size - 6);
    SearchRequest r;
    r.matchCase = flags & 4;
    r.backwards = flags & 8;
    r.hexMode = flags & 16;
    const bool nearSeam = flags & 32;
    r.startLine = data[2] + (flags & 64 ? 0 : 1);
    r.startColumn = static_cast<int8_t>(data[3]);
    std::string pattern(reinterpret_cast<const char*>(data + 6), n);
    std::string text(reinterpret_cast<const char*>(data + 6 + n), size - 6 - n);
    if (n == 0) return 0;
    // Lines in front, so that the text and its matches sit across the block seam.
    if (nearSeam) {
        std::string front;
        while (front.size() < 30000 - data[4] % 200) front += "filler line\n";
        front.resize(30000 - data[4] % 200);
        text = front + text;
        if (r.startLine > 1) r.startLine += 2450;
        if (r.hexMode) r.startLine += 1860;
    }
    std::string hex;
    if (flags & 128) {
        static const char digits[] = "0123456789ABCDEF";
        for (char c : pattern) (hex += digits[static_cast<uint8_t>(c) >> 4]) += digits[c & 15];
        r.hex = hex;
    } else {
        r.text = pattern;
    }

    MemorySource src;
    src.bytes = text;
    Document doc;
    doc.Settings.MaxLineLen = 1024;
    doc.Settings.Encoding = EncodingChoice::Ansi;   // the 8-bit reading; unicodelines.cpp has the others
    doc.Settings.FixedLineLen = 16 + data[5] % 64;
    doc.Cache.Source = &src;
    FileKindInfo info;
    if (!PrepareCache(doc) || OpenDocument(doc, "mem", info) != OpenResult::Opened) return 0;
    // Text mode over a non-text document shows fixed-length lines.
    const int fixed = doc.Index.IsText ? 0 : doc.Settings.FixedLineLen;
    if (!r.hexMode && pattern.find_first_of("\r\n") != std::string::npos && fixed == 0) {
        // A line never holds its line end: nothing may be found.
        SearchMatch m;
        Check(!SearchDocument(doc, r, m));
        ReleaseCache(doc);
        return 0;
    }
    SearchMatch m;
    const bool found = SearchDocument(doc, r, m);
    const std::string got = found ? std::to_string(m.line) + ":" + std::to_string(m.column) : "none";
    Check(got == Expected(text, pattern, r, fixed));
    Check(!found || m.length == static_cast<int32_t>(n));
    ReleaseCache(doc);
    return 0;
}
