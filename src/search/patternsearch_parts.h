// Pieces of the line-by-line search shared by its two files: what a search looks for in a
// line, its progress, and a match in the view's units. patternsearch.cpp prepares the
// search and goes line by line as GetLine shows them; patternsearch_raw.cpp searches a
// text document's raw bytes.
#ifndef LECTORIX_SEARCH_PATTERNSEARCH_PARTS_H
#define LECTORIX_SEARCH_PATTERNSEARCH_PARTS_H

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>
#include "base/bytescan.h"
#include "search/regex.h"
#include "search/searchdetail.h"

namespace patternsearch {

// What a search looks for in a line: the compiled pattern, or a literal text as Find
// looks for it; and the scanners of the literals every match holds.
struct Compiled {
    Regex rx;
    std::optional<LiteralScan> literal;
    std::vector<LiteralScan> scans;
    std::vector<PairPattern> together;   // the scans in one pass, when there are several
    bool nonAscii = false;               // instead: a byte of 0x80 or more (UTF-8)
    bool unicode = false;
    bool linesOnly = false;   // the request's: matches are told by their line alone
    // An 8-bit document's pattern matched in the characters of this code page, line by line.
    const ByteCase* chars = nullptr;
    // A literal: the bytes of a raw 8-bit line it may lie in (the 1024 a line shows), and
    // the document whose columns a Unicode match must end within.
    int64_t cap = INT64_MAX;
    const Document* doc = nullptr;

    bool ManyLines() const { return !literal && rx.ManyLines(); }
    // A literal's match ending at byte end shows in the line: its last column is one of the
    // 1024 a line shows (only tabs or a line grown after the count can take it further).
    bool Shown(std::string_view line, int64_t end) const {
        if (!unicode || !doc) return true;
        const bool tabs = TabSize(*doc) > 0 && line.find('\t') != std::string_view::npos;
        if (!tabs && line.size() <= static_cast<size_t>(MaxLineChars)) return true;
        return ColumnOf(*doc, line, end) <= MaxLineChars;
    }
    // As Regex::Find and Regex::FindLast; a literal's FindLast takes the match that ends at
    // or before last, as Find Previous does for a text.
    Regex::Result Find(std::string_view line, size_t start, size_t& begin, size_t& end) const {
        if (!literal) return rx.Find(line, start, begin, end);
        const auto* s = reinterpret_cast<const uint8_t*>(line.data());
        const int64_t len = std::min<int64_t>(static_cast<int64_t>(line.size()), cap);
        const int64_t i = literal->Next(s, len, static_cast<int64_t>(start));
        if (i == NoMatch || !Shown(line, i + literal->Size())) return Regex::Result::NoMatch;
        begin = static_cast<size_t>(i);
        end = static_cast<size_t>(i + literal->Size());
        return Regex::Result::Match;
    }
    Regex::Result FindLast(std::string_view line, size_t last, size_t& begin, size_t& end) const {
        if (!literal) return rx.FindLast(line, last, begin, end);
        const auto* s = reinterpret_cast<const uint8_t*>(line.data());
        const int64_t len = std::min<int64_t>(static_cast<int64_t>(line.size()), cap);
        int64_t l = last >= static_cast<size_t>(len) ? len - 1 : static_cast<int64_t>(last);
        while (l >= 0) {
            const int64_t i = literal->Prev(s, len, l);
            if (i == NoMatch) break;
            if (Shown(line, i + literal->Size())) {
                begin = static_cast<size_t>(i);
                end = static_cast<size_t>(i + literal->Size());
                return Regex::Result::Match;
            }
            l = i + literal->Size() - 2;
        }
        return Regex::Result::NoMatch;
    }
};

// A search's progress and the lines its engine gave up on. The caller hears of it every
// half megabyte, and besides after each line that cost the engine its whole allowance and
// whenever the lines since the last report took ReportEvery: where every line backtracks
// hard a megabyte takes minutes, and the caller must still answer its window and stop.
struct Walk {
    using Clock = std::chrono::steady_clock;
    static constexpr auto ReportEvery = std::chrono::milliseconds(20);
    const SearchRequest& r;
    SearchOutcome& out;
    const std::function<void(int64_t)>& skipped;
    int64_t total = 0;
    int64_t unreported = 0;
    Clock::time_point reportedAt = Clock::now();
    bool Report() {
        unreported = 0;
        reportedAt = Clock::now();
        if (!r.progress(std::min(out.bytes, total), total)) out.cancelled = true;
        return !out.cancelled;
    }
    bool Step(int64_t bytes) {
        out.bytes += bytes;
        unreported += bytes;
        if (unreported < (int64_t{1} << 19) || !r.progress || out.cancelled) return !out.cancelled;
        return Report();
    }
    // After the engine ran on a line; gaveUp: it spent its allowance there.
    void Ran(bool gaveUp) {
        if (!r.progress || out.cancelled) return;
        if (gaveUp || Clock::now() - reportedAt >= ReportEvery) Report();
    }
};

// One line's match in its subject's bytes.
struct Hit {
    size_t begin = 0, end = 0;
};

// Runs the pattern over one line: forwards the first match at or after from, backwards
// the last that begins (a literal: ends) at or before last. Counts a line the engine gives
// up on; lineOf tells its number to whoever wants them.
template <typename LineOf>
bool MatchLine(const Compiled& c, std::string_view line, bool backwards, size_t from, size_t last, Hit& hit, Walk& w,
               LineOf lineOf) {
    const Regex::Result res =
        backwards ? c.FindLast(line, last, hit.begin, hit.end) : c.Find(line, from, hit.begin, hit.end);
    if (res == Regex::Result::Limit) {
        ++w.out.skippedLines;
        if (w.skipped) w.skipped(lineOf());
    }
    w.Ran(res == Regex::Result::Limit);
    return res == Regex::Result::Match && !w.out.cancelled;
}

// The match in the view's units: bytes of an 8-bit line, characters of a Unicode one
// (raw is the line in the document's encoding, offsets its bytes). A zero-length match
// shows as one column.
inline SearchMatch ViewMatch(const Document& doc, bool unicode, int64_t line, std::string_view raw, int64_t begin,
                             int64_t end, bool linesOnly = false) {
    SearchMatch m;
    m.exists = true;
    m.line = line;
    if (linesOnly) return m;
    int64_t col = begin, endCol = end;
    if (unicode) {
        col = ColumnOf(doc, raw, begin);
        endCol = ColumnOf(doc, raw, end);
    }
    m.column = static_cast<int32_t>(col);
    m.length = static_cast<int32_t>(std::max<int64_t>(endCol - col, 1));
    return m;
}

// The first byte of 0x80 or more in d[from, limit), or -1.
int64_t FindHighByte(const uint8_t* d, int64_t from, int64_t limit);

// The raw search of a text document that needs no translation (8-bit or UTF-8): forwards
// from the start of line startLine, its matches beginning at or after byte first, through
// endLine (0: the last line); backwards from line startLine, whose matches must end at or
// before byte last. Both return how many matches sink was given.
int64_t RawForward(Document& doc, const Compiled& c, int64_t startLine, int64_t first, int64_t endLine,
                   const MatchSink& sink, Walk& w);
int64_t RawBackward(Document& doc, const Compiled& c, int64_t startLine, int64_t last, const MatchSink& sink, Walk& w);

}   // namespace patternsearch

#endif
