// The search engine's entry points: a request goes to the literal search or to the
// pattern search, and every match of a request is reported in one pass.
#include "search/searchengine.h"

#include <algorithm>
#include <functional>
#include <vector>
#include "base/textcodec.h"
#include "base/translate.h"
#include "search/searchdetail.h"

bool SearchDocument(Document& doc, const SearchRequest& r, SearchMatch& match, SearchOutcome* outcome) {
    if (outcome) *outcome = SearchOutcome{};
    if (r.regex && r.hex.empty() && !r.hexMode) {
        SearchOutcome out;
        const bool found = SearchPattern(doc, r, match, out);
        if (outcome) *outcome = out;
        return found;
    }
    return SearchLiteral(doc, r, match, outcome);
}

SearchStart FindCommandStart(Document& doc, bool hexMode, bool fromCurrent, bool backwards, int64_t top,
                             int64_t visible, int64_t locked) {
    SearchStart at;
    if (!backwards) {
        at.line = fromCurrent ? std::max<int64_t>(top + 1, 1) : locked + 1;
        at.column = 0;
        return at;
    }
    int len = 0;
    if (!hexMode) {
        const int64_t count = doc.Index.LineCount;
        at.line = fromCurrent ? std::min(count, top + visible + 1) : count;
        const char* text = GetLine(doc, at.line, len);
        if (IsUnicode(doc.Encoding))
            len = static_cast<int>(ColumnOf(doc, std::string_view(text, static_cast<size_t>(len)), len));
        at.column = len - 1;
        return at;
    }
    const int64_t size = doc.Cache.FileSize;
    const int64_t rows = (size + HexRowBytes - 1) / HexRowBytes;
    if (!fromCurrent) {
        at.line = rows;
        at.column = size - HexRowBytes * (rows - 1) - 1;
        return at;
    }
    at.line = std::min(std::max<int64_t>(rows, 1), top + visible + 1);
    SeekOffset(doc, HexRowBytes * (at.line - 1));
    ReadBytes(doc, len, HexRowBytes);
    at.column = len - 1;
    return at;
}

namespace {

// Every line that holds a match, the literal of a text document and a regular expression
// in one pass through the lines, a hex pattern or hex mode one search after another.
int64_t EachMatch(Document& doc, const SearchRequest& r, const MatchSink& sink, SearchOutcome& out,
                  const std::function<void(int64_t)>& skipped) {
    if (r.hex.empty() && !r.hexMode && (r.regex || doc.Index.IsText))
        return ForEachPatternMatch(doc, r, sink, out, skipped);
    // One search after another, each from the line after the last match (the line before
    // it, backwards).
    SearchRequest next = r;
    SearchMatch m;
    int64_t reported = 0;
    const bool bounded = !r.backwards && r.endLine > 0 && r.endLine < doc.Index.LineCount;
    // A search that has read well past the end line's bytes stops there, not at the next
    // match however far that is: the match list searches a sparse file in slices.
    int64_t span = 0;
    bool pastEnd = false;
    if (bounded)
        next.progress = [&](int64_t done, int64_t total) {
            if (done > span + (int64_t{1} << 20)) {
                pastEnd = true;
                return false;
            }
            return !r.progress || r.progress(done, total);
        };
    for (;;) {
        if (bounded) {
            SeekLine(doc, r.endLine + 1);
            const int64_t end = Position(doc);
            SeekLine(doc, next.startLine);
            span = end - Position(doc);
        }
        SearchOutcome one;
        if (!SearchDocument(doc, next, m, &one)) {
            out.cancelled = one.cancelled && !pastEnd;
            out.bytes += one.bytes;
            break;
        }
        out.bytes += one.bytes;
        // Past the end line: the search ran on to the next match, which is not reported.
        if (bounded && m.line > r.endLine) break;
        m.exists = true;
        ++reported;
        if (!sink(m)) break;
        next.startLine = m.line + (r.backwards ? -1 : 1);
        // Backwards the whole line (row) before: a hex row before another is full.
        next.startColumn = r.backwards ? (r.hexMode ? 15 : INT32_MAX) : 0;
        if (next.startLine < 1) break;
    }
    return reported;
}

}   // namespace

int64_t ForEachMatch(Document& doc, const SearchRequest& r, const MatchSink& sink, SearchOutcome* outcome) {
    SearchOutcome out;
    int64_t reported = 0;
    if (!r.invert || r.hexMode) {
        reported = EachMatch(doc, r, sink, out, {});
        if (outcome) *outcome = out;
        return reported;
    }
    // The lines between one matching line and the next hold no match: the search for the
    // matching lines, over whole lines, tells them, and the lines the engine gave up on
    // are left out.
    const int64_t count = doc.Index.LineCount;
    if (r.startLine < 1 || r.startLine > count || (r.text.empty() && r.hex.empty())) {
        if (outcome) *outcome = out;
        return 0;
    }
    SearchRequest whole = r;
    whole.startColumn = r.backwards ? INT32_MAX : 0;
    const int64_t step = r.backwards ? -1 : 1;
    std::vector<int64_t> skippedLines;   // in the search's order
    size_t nextSkipped = 0;
    int64_t line = r.startLine;   // the next line not yet told about
    bool stopped = false;
    // Reports the lines from line up to (not including) end.
    auto gap = [&](int64_t end) {
        for (; (end - line) * step > 0; line += step) {
            while (nextSkipped < skippedLines.size() && (skippedLines[nextSkipped] - line) * step < 0) ++nextSkipped;
            if (nextSkipped < skippedLines.size() && skippedLines[nextSkipped] == line) continue;
            SearchMatch m;
            m.exists = true;
            m.line = line;
            m.column = 0;
            m.length = 0;
            ++reported;
            if (!sink(m)) {
                stopped = true;
                return false;
            }
        }
        return true;
    };
    EachMatch(
        doc, whole,
        [&](const SearchMatch& m) {
            if (!gap(m.line)) return false;
            line = m.line + step;
            return true;
        },
        out, [&](int64_t l) { skippedLines.push_back(l); });
    if (!stopped && !out.cancelled && !out.badPattern)
        gap(r.backwards ? 0 : (r.endLine > 0 ? std::min(count, r.endLine) : count) + 1);
    if (outcome) *outcome = out;
    return reported;
}
