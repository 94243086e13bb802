// The line-by-line search in a text document's raw bytes (8-bit text that needs no
// translation, and UTF-8): the literals every match must hold are scanned for with the
// vector scans, and the engine runs only on the lines where one turns up (on every line
// when the pattern has no such literal).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "base/bytescan.h"
#include "search/patternsearch_parts.h"
#include "search/scanpieces.h"
#include "search/searchdetail.h"

using namespace patternsearch;

namespace {

// A literal's next copy not yet looked for in this piece.
constexpr int64_t Unknown = -2;

bool IsEnd(uint8_t b) { return b == '\n' || b == '\r'; }

// Reads count bytes at offset into buf; fewer where the file ends or a read fails.
int64_t ReadSpan(Document& doc, int64_t offset, int64_t count, std::vector<uint8_t>& buf) {
    count = std::min(count, doc.Cache.FileSize - offset);
    if (count <= 0) return 0;
    buf.resize(static_cast<size_t>(count));
    if (ReadAt(doc, offset, buf.data(), count) == count) return count;
    int64_t got = 0;
    while (got < count) {
        const int64_t at = offset + got;
        LoadBlock(doc, at / BlockSize + 1);
        doc.Index.CurrentLine = 0;   // the position is at the block's start: no known line
        const int64_t in = at % BlockSize;
        const int64_t take = std::min(doc.Cache.BlockBytes - in, count - got);
        if (take <= 0) break;
        std::memcpy(buf.data() + got, doc.Cache.Main->Data + in, static_cast<size_t>(take));
        got += take;
    }
    return got;
}

// Line numbers of offsets in one piece of the file: from the last line numbered in the
// piece, else from the line index's count at the start of the offset's block.
struct LineCounter {
    const LineIndex& x;
    int64_t anchorOffset = 0, anchorLine = 0;
    int64_t Ends(const uint8_t* d, int64_t n) const {
        if (n <= 0) return 0;
        LineEndScan scan;
        ScanLineEnds(d, n, scan);
        return scan.ends;
    }
    // The line starting at offset at; d holds the file's bytes from base to base + n.
    int64_t LineAt(int64_t at, const uint8_t* d, int64_t base, int64_t n) {
        int64_t line = 0;
        const int64_t b = at / BlockSize + 1;
        const int64_t blockStart = (b - 1) * BlockSize;
        const bool indexed = b < static_cast<int64_t>(x.LinesThrough.size()) && blockStart >= base;
        const bool anchored = anchorOffset >= base && anchorOffset <= base + n && anchorLine > 0;
        // The ends before the last 4096-byte step of the block at or before at, where the
        // count learnt them.
        int64_t from = blockStart, before = 0;
        if (indexed && x.StepEnds.size() >= static_cast<size_t>(b) * StepsPerBlock) {
            for (int64_t j = std::min<int64_t>((at - blockStart) / LineEndStepBytes, StepsPerBlock); j >= 1; --j) {
                const uint16_t e = x.StepEnds[static_cast<size_t>((b - 1) * StepsPerBlock + j - 1)];
                if (e != UnknownStep) {
                    from = blockStart + j * LineEndStepBytes;
                    before = e;
                    break;
                }
            }
        }
        // From whichever is nearer: the last line numbered, or the index.
        if (anchored && (!indexed || std::abs(at - anchorOffset) <= at - from)) {
            line = at >= anchorOffset ? anchorLine + Ends(d + (anchorOffset - base), at - anchorOffset)
                                      : anchorLine - Ends(d + (at - base), anchorOffset - at);
        } else if (indexed) {
            line = x.LinesThrough[static_cast<size_t>(b - 1)] + before + Ends(d + (from - base), at - from) + 1;
        } else {
            line = anchorLine + Ends(d, at - base);   // bytes added after the count: as near as known
        }
        anchorOffset = at;
        anchorLine = line;
        return line;
    }
};

// The end of the line holding d[p] (its first line-end byte, or limit). The LF is looked
// for with memchr; a CR before it ends the line there (CR LF, or a CR alone).
int64_t LineEndAt(const uint8_t* d, int64_t p, int64_t limit) {
    const void* lf = std::memchr(d + p, '\n', static_cast<size_t>(limit - p));
    const int64_t e = lf ? static_cast<const uint8_t*>(lf) - d : limit;
    const void* cr = std::memchr(d + p, '\r', static_cast<size_t>(e - p));
    return cr ? static_cast<const uint8_t*>(cr) - d : e;
}
// Just after the line end before d[p], or floor: eight bytes at a time, looking for a
// byte that is LF or CR (there is no memrchr everywhere).
int64_t LineStartAt(const uint8_t* d, int64_t p, int64_t floor) {
    constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    auto hasZero = [](uint64_t v) { return (v - ones) & ~v & highs; };
    while (p - floor >= 8) {
        uint64_t w;
        std::memcpy(&w, d + p - 8, 8);
        if (hasZero(w ^ (ones * '\n')) | hasZero(w ^ (ones * '\r'))) break;
        p -= 8;
    }
    while (p > floor && !IsEnd(d[p - 1])) --p;
    return p;
}
// Past the line end at d[e] (CR LF as one).
int64_t PastEnd(const uint8_t* d, int64_t e, int64_t limit) {
    if (e >= limit) return limit;
    return d[e] == '\r' && e + 1 < limit && d[e + 1] == '\n' ? e + 2 : e + 1;
}

// What a line of the raw search is for the engine: an 8-bit line shows a zero as a blank.
std::string_view Subject(const Compiled& c, const uint8_t* p, int64_t n, std::string& copy) {
    std::string_view s(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
    if (c.unicode || std::memchr(p, 0, static_cast<size_t>(n)) == nullptr) return s;
    copy.assign(s);
    std::replace(copy.begin(), copy.end(), '\0', ' ');
    return copy;
}

// The lines of one piece worth giving the engine, in order: those holding a copy of a
// literal, and among them, where the pattern allows it, only the lines where the engine run
// over the rest of the piece at once finds a match (one call for many lines, rather than
// one per line, where the literal turns up on most lines or there is none).
struct Candidates {
    const Compiled& c;
    const uint8_t* d;
    int64_t limit;
    std::vector<int64_t> next;   // each literal's next copy (piece offsets)
    bool manyLines;

    Candidates(const Compiled& c, const uint8_t* d, int64_t from, int64_t limit)
            : c(c),
              d(d),
              limit(limit),
              next(c.scans.size(), Unknown),
              // An 8-bit line shows a zero as a blank, which only a line's own copy has.
              // A line holding a byte outside ASCII often holds no match: the engine is not run on
              // from it over the lines after, which it would read far slower than the scan.
              manyLines(c.ManyLines() && !c.nonAscii &&
                        (c.unicode || std::memchr(d + from, 0, static_cast<size_t>(limit - from)) == nullptr)) {}

    // The start of the next such line at or after q (a line start), -1 when there is none;
    // skip: where matches may begin in q's own line.
    int64_t Next(int64_t q, int64_t skip) {
        int64_t ls = q;
        if (c.nonAscii) {
            const int64_t hit = FindHighByte(d, q, limit);
            if (hit < 0) return -1;
            ls = LineStartAt(d, hit, q);
            if (ls != q) skip = 0;
        } else if (!c.together.empty()) {
            int which = 0;
            const int64_t hit =
                FindAnyPattern(d, q, limit, c.together.data(), static_cast<int>(c.together.size()), which);
            if (hit < 0) return -1;
            ls = LineStartAt(d, hit, q);
            if (ls != q) skip = 0;
        } else if (!c.scans.empty()) {
            int64_t hit = -1;
            for (size_t k = 0; k < c.scans.size(); ++k) {
                if (next[k] == Unknown || (next[k] != NoMatch && next[k] < q)) {
                    const int64_t f = c.scans[k].First(d + q, limit - q);
                    next[k] = f == NoMatch ? NoMatch : q + f;
                }
                if (next[k] != NoMatch && (hit < 0 || next[k] < hit)) hit = next[k];
            }
            if (hit < 0) return -1;
            ls = LineStartAt(d, hit, q);
            if (ls != q) skip = 0;
        }
        if (!manyLines) return ls;
        size_t b = 0, e = 0;
        const std::string_view rest(reinterpret_cast<const char*>(d + ls), static_cast<size_t>(limit - ls));
        const Regex::Result res = c.rx.Find(rest, static_cast<size_t>(skip), b, e);
        if (res == Regex::Result::NoMatch) return -1;
        if (res == Regex::Result::Limit) {
            manyLines = false;   // the lines one by one, each with the engine's whole allowance
            return ls;
        }
        int64_t at = ls + static_cast<int64_t>(b);
        if (at > ls && at < limit && d[at] == '\n' && d[at - 1] == '\r') --at;   // inside a CR LF: the line before
        at = LineStartAt(d, at, ls);
        return at < limit ? at : -1;
    }
};

// One raw search's way with a line: the engine over it, its match handed to the sink.
struct RawLines {
    Document& doc;
    const Compiled& c;
    const MatchSink& sink;
    Walk& w;
    int64_t reported = 0;
    std::string copy{};

    // The line's n bytes at p: forwards its first match at or after from, backwards its last
    // at or before last; lineOf gives its number. False when the search ends here: the sink
    // wants no more, or the caller stopped it.
    template <typename LineOf>
    bool Try(const uint8_t* p, int64_t n, bool backwards, size_t from, size_t last, LineOf lineOf) {
        const std::string_view line = Subject(c, p, n, copy);
        Hit h;
        if (MatchLine(c, line, backwards, from, last, h, w, lineOf)) {
            ++reported;
            const SearchMatch m = ViewMatch(doc, c.unicode, lineOf(), line, static_cast<int64_t>(h.begin),
                                            static_cast<int64_t>(h.end), c.linesOnly);
            if (!sink(m)) return false;
        }
        return !w.out.cancelled;
    }
};

// Where a piece's whole lines end, from the line starting at from: after its last line end
// (the last one may go on in the next piece). The whole piece where it is the end of the
// range, or where it holds no line end at all (not text: taken as it is).
int64_t WholeLinesEnd(const uint8_t* d, int64_t from, int64_t got, bool atEnd) {
    if (atEnd) return got;
    int64_t limit = got;
    // A CR as the piece's last byte may be the first half of a CR LF.
    while (limit > from && d[limit - 1] != '\n' && !(d[limit - 1] == '\r' && limit < got)) --limit;
    return limit == from ? got : limit;
}

// Where a piece's first whole line starts (the line before may have begun in the piece
// before), -1 when it holds no LF.
int64_t FirstWholeLine(const uint8_t* d, int64_t top) {
    int64_t low = 0;
    while (low < top && d[low] != '\n') ++low;
    return low == top ? -1 : low + 1;
}

// The lines of d[low, top) worth trying, found forwards as Find Next finds them (every
// line, when there is nothing to look for first): the start and end of each.
void CandidateLines(const Compiled& c, const uint8_t* d, int64_t low, int64_t top,
                    std::vector<std::pair<int64_t, int64_t>>& lines) {
    lines.clear();
    Candidates found(c, d, low, top);
    for (int64_t p = low; p < top;) {
        const int64_t ls = found.Next(p, 0);
        if (ls < 0) break;
        const int64_t e = LineEndAt(d, ls, top);
        lines.push_back({ls, e});
        p = PastEnd(d, e, top);
    }
}

// Where the rightmost copy of any literal in d[low, q) begins, -1 when there is none; prev
// keeps each literal's last copy found in the piece (Unknown: not looked for yet).
int64_t RightmostCopy(const Compiled& c, const uint8_t* d, int64_t low, int64_t q, std::vector<int64_t>& prev) {
    int64_t hit = -1;
    for (size_t k = 0; k < c.scans.size(); ++k) {
        if (prev[k] == Unknown || (prev[k] != NoMatch && prev[k] + c.scans[k].Size() > q)) {
            const int64_t f = c.scans[k].Last(d + low, q - low);
            prev[k] = f == NoMatch ? NoMatch : low + f;
        }
        if (prev[k] != NoMatch && prev[k] > hit) hit = prev[k];
    }
    return hit;
}

}   // namespace

// The first byte of 0x80 or more in d[from, limit), or -1: eight bytes at a time.
int64_t patternsearch::FindHighByte(const uint8_t* d, int64_t from, int64_t limit) {
    constexpr uint64_t highs = 0x8080808080808080ull;
    int64_t p = from;
    for (; limit - p >= 32; p += 32) {
        uint64_t w[4];
        std::memcpy(w, d + p, 32);
        if (((w[0] | w[1] | w[2] | w[3]) & highs) != 0) break;
    }
    for (; p < limit; ++p)
        if (d[p] >= 0x80) return p;
    return -1;
}

int64_t patternsearch::RawForward(Document& doc, const Compiled& c, int64_t startLine, int64_t first, int64_t endLine,
                                  const MatchSink& sink, Walk& w) {
    // The lines through endLine only: the bytes up to the start of the line after it.
    int64_t size = doc.Cache.FileSize;
    if (endLine > 0 && endLine < doc.Index.LineCount) {
        SeekLine(doc, endLine + 1);
        size = std::min(size, Position(doc));
    }
    SeekLine(doc, startLine);
    int64_t pos = Position(doc);
    LineCounter counter{doc.Index, pos, startLine};
    const int64_t firstLineAt = pos;
    w.total = size - pos;
    // Kept from one search to the next: the match list searches in many short slices, and a
    // buffer of a few megabytes made and freed for each leaves the heap in pieces around
    // the list's own blocks.
    static thread_local std::vector<uint8_t> buf;
    RawLines run{doc, c, sink, w};
    int64_t count = BlockSize;
    while (pos < size) {
        const int64_t base = pos / BlockSize * BlockSize;
        const int64_t got =
            std::min(ReadSpan(doc, base, std::max(count, pos - base + MaxLineBytes + 2), buf), size - base);
        if (got <= pos - base) break;
        const uint8_t* d = buf.data();
        const int64_t limit = WholeLinesEnd(d, pos - base, got, base + got >= size);
        Candidates lines(c, d, pos - base, limit);
        for (int64_t q = pos - base; q < limit;) {
            const int64_t ls = lines.Next(q, base + q == firstLineAt ? first : 0);
            if (ls < 0) break;
            const int64_t le = LineEndAt(d, ls, limit);
            const bool isFirst = base + ls == firstLineAt;
            if ((!isFirst || first <= le - ls) &&
                !run.Try(d + ls, le - ls, false, isFirst ? static_cast<size_t>(first) : 0, 0,
                         [&] { return counter.LineAt(base + ls, d, base, got); }))
                return run.reported;
            q = PastEnd(d, le, limit);
        }
        if (!w.Step(limit - (pos - base))) return run.reported;
        pos = base + limit;
        count = NextPiece(count);
    }
    return run.reported;
}

int64_t patternsearch::RawBackward(Document& doc, const Compiled& c, int64_t startLine, int64_t last,
                                   const MatchSink& sink, Walk& w) {
    SeekLine(doc, startLine);
    const int64_t startAt = Position(doc);
    int len = 0;
    char* text = NextLine(doc, len);
    w.total = startAt;
    RawLines run{doc, c, sink, w};
    if (last >= 0 && !run.Try(reinterpret_cast<const uint8_t*>(text), len, true, 0, static_cast<size_t>(last),
                              [&] { return startLine; }))
        return run.reported;
    LineCounter counter{doc.Index, startAt, startLine};
    const int64_t textStart = doc.Index.TextStart;
    int64_t hiEnd = startAt;   // the lines before this offset are still to be searched
    std::vector<uint8_t> buf;
    std::vector<int64_t> prev(c.scans.size());
    std::vector<std::pair<int64_t, int64_t>> lines;   // a piece's lines, start and end
    int64_t count = BlockSize;
    while (hiEnd > textStart) {
        const int64_t base = std::max<int64_t>(hiEnd - count, 0) / BlockSize * BlockSize;
        const int64_t got = ReadSpan(doc, base, hiEnd - base, buf);
        if (got < hiEnd - base) break;
        const uint8_t* d = buf.data();
        const int64_t top = hiEnd - base;
        const int64_t low = base > 0 ? FirstWholeLine(d, top) : std::max<int64_t>(textStart - base, 0);
        if (low < 0) {
            count = NextPiece(count) > count ? NextPiece(count) : count * 2;
            continue;
        }
        auto lineOf = [&](int64_t ls) { return counter.LineAt(base + ls, d, base, got); };
        std::fill(prev.begin(), prev.end(), Unknown);
        const bool forwards = c.scans.empty() || c.ManyLines() || c.nonAscii;
        if (forwards) {
            // The lines worth trying, then tried from the last one back.
            CandidateLines(c, d, low, top, lines);
            for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
                const int64_t ls = it->first;
                if (!run.Try(d + ls, it->second - ls, true, 0, SIZE_MAX, [&] { return lineOf(ls); }))
                    return run.reported;
            }
        }
        // Else from the line holding the rightmost copy of a literal back.
        for (int64_t q = forwards ? low : top; q > low;) {
            const int64_t hit = RightmostCopy(c, d, low, q, prev);
            if (hit < 0) break;
            const int64_t le = LineEndAt(d, hit, q);
            const int64_t ls = LineStartAt(d, le, low);
            if (!run.Try(d + ls, le - ls, true, 0, SIZE_MAX, [&] { return lineOf(ls); })) return run.reported;
            q = ls;
        }
        if (!w.Step(top - low)) return run.reported;
        hiEnd = base + low;
        count = NextPiece(count);
    }
    return run.reported;
}
