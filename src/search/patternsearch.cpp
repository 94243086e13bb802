// The line-by-line search: a regular expression, and every matching line of a literal. An
// 8-bit document that needs no translation and a UTF-8 one are searched in their raw
// bytes: the literals every match must hold (a literal text: itself) are scanned for with
// the vector scans, and PCRE2 runs only on the lines where one turns up (on every line
// when the pattern has no such literal). Other documents go line by line as GetLine (and,
// for UTF-16, a decoding to UTF-8 for the engine) shows them.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>
#include "base/bytescan.h"
#include "base/textcodec.h"
#include "base/translate.h"
#include "base/unicode.h"
#include "search/regex.h"
#include "search/scanpieces.h"
#include "search/searchdetail.h"

namespace {

// What a search looks for in a line: the compiled pattern, or a literal text as Find
// looks for it; and the scanners of the literals every match holds.
struct Compiled {
    Regex rx;
    std::optional<LiteralScan> literal;
    std::vector<LiteralScan> scans;
    std::vector<PairPattern> together;   // the scans in one pass, when there are several
    bool nonAscii = false;               // instead: a byte of 0x80 or more (UTF-8)
    bool unicode = false;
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
SearchMatch ViewMatch(const Document& doc, bool unicode, int64_t line, std::string_view raw, int64_t begin,
                      int64_t end) {
    SearchMatch m;
    m.exists = true;
    m.line = line;
    int64_t col = begin, endCol = end;
    if (unicode) {
        col = ColumnOf(doc, raw, begin);
        endCol = ColumnOf(doc, raw, end);
    }
    m.column = static_cast<int32_t>(col);
    m.length = static_cast<int32_t>(std::max<int64_t>(endCol - col, 1));
    return m;
}

// --- Raw bytes: 8-bit text without translation, UTF-8 ---------------------------------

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
// The first byte of 0x80 or more in d[from, limit), or -1: eight bytes at a time.
int64_t FindHighByte(const uint8_t* d, int64_t from, int64_t limit) {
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

// Forwards from the start of line startLine, its matches beginning at or after byte first.
int64_t RawForward(Document& doc, const Compiled& c, int64_t startLine, int64_t first, int64_t endLine,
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
    std::string copy;
    int64_t reported = 0;
    int64_t count = BlockSize;
    while (pos < size) {
        const int64_t base = pos / BlockSize * BlockSize;
        const int64_t got =
            std::min(ReadSpan(doc, base, std::max(count, pos - base + MaxLineBytes + 2), buf), size - base);
        if (got <= pos - base) break;
        const uint8_t* d = buf.data();
        const bool atEnd = base + got >= size;
        // Whole lines only: the last one may go on in the next piece.
        int64_t limit = got;
        if (!atEnd) {
            // A CR as the piece's last byte may be the first half of a CR LF.
            while (limit > pos - base && d[limit - 1] != '\n' && !(d[limit - 1] == '\r' && limit < got)) --limit;
            if (limit == pos - base) limit = got;   // no line end at all: not text, take it as it is
        }
        Candidates lines(c, d, pos - base, limit);
        int64_t q = pos - base;
        while (q < limit) {
            const bool qFirst = base + q == firstLineAt;
            const int64_t ls = lines.Next(q, qFirst ? first : 0);
            if (ls < 0) break;
            const int64_t le = LineEndAt(d, ls, limit);
            const bool isFirst = base + ls == firstLineAt;
            const std::string_view line = Subject(c, d + ls, le - ls, copy);
            Hit h;
            if ((!isFirst || first <= le - ls) &&
                MatchLine(c, line, false, isFirst ? static_cast<size_t>(first) : 0, 0, h, w,
                          [&] { return counter.LineAt(base + ls, d, base, got); })) {
                const int64_t n = counter.LineAt(base + ls, d, base, got);
                ++reported;
                if (!sink(
                        ViewMatch(doc, c.unicode, n, line, static_cast<int64_t>(h.begin), static_cast<int64_t>(h.end))))
                    return reported;
            }
            if (w.out.cancelled) return reported;
            q = PastEnd(d, le, limit);
        }
        if (!w.Step(limit - (pos - base))) return reported;
        pos = base + limit;
        count = NextPiece(count);
    }
    return reported;
}

// Backwards from line startLine, whose matches must end at or before byte last.
int64_t RawBackward(Document& doc, const Compiled& c, int64_t startLine, int64_t last, const MatchSink& sink, Walk& w) {
    SeekLine(doc, startLine);
    const int64_t startAt = Position(doc);
    int len = 0;
    char* text = NextLine(doc, len);
    int64_t reported = 0;
    w.total = startAt;
    {
        Hit h;
        std::string copy;
        const std::string_view line = Subject(c, reinterpret_cast<const uint8_t*>(text), len, copy);
        if (last >= 0 && MatchLine(c, line, true, 0, static_cast<size_t>(last), h, w, [&] { return startLine; })) {
            ++reported;
            if (!sink(ViewMatch(doc, c.unicode, startLine, line, static_cast<int64_t>(h.begin),
                                static_cast<int64_t>(h.end))))
                return reported;
        }
        if (w.out.cancelled) return reported;
    }
    LineCounter counter{doc.Index, startAt, startLine};
    const int64_t textStart = doc.Index.TextStart;
    int64_t hiEnd = startAt;   // the lines before this offset are still to be searched
    std::vector<uint8_t> buf;
    std::vector<int64_t> prev(c.scans.size());
    std::vector<std::pair<int64_t, int64_t>> lines;   // a piece's lines, start and end
    std::string copy;
    int64_t count = BlockSize;
    while (hiEnd > textStart) {
        const int64_t base = std::max<int64_t>(hiEnd - count, 0) / BlockSize * BlockSize;
        const int64_t got = ReadSpan(doc, base, hiEnd - base, buf);
        if (got < hiEnd - base) break;
        const uint8_t* d = buf.data();
        const int64_t top = hiEnd - base;
        // Whole lines only: the first may have begun in the piece before.
        int64_t low = std::max<int64_t>(textStart - base, 0);
        if (base > 0) {
            low = 0;
            while (low < top && d[low] != '\n') ++low;
            if (low == top) {
                count = NextPiece(count) > count ? NextPiece(count) : count * 2;
                continue;
            }
            ++low;
        }
        std::fill(prev.begin(), prev.end(), Unknown);
        const bool forwards = c.scans.empty() || c.ManyLines() || c.nonAscii;
        if (forwards) {
            // The lines worth trying, found forwards as Find Next finds them (every line,
            // when there is nothing to look for first), then tried from the last one back.
            lines.clear();
            Candidates found(c, d, low, top);
            for (int64_t p = low; p < top;) {
                const int64_t ls = found.Next(p, 0);
                if (ls < 0) break;
                const int64_t e = LineEndAt(d, ls, top);
                lines.push_back({ls, e});
                p = PastEnd(d, e, top);
            }
            for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
                const std::string_view line = Subject(c, d + it->first, it->second - it->first, copy);
                Hit h;
                if (MatchLine(c, line, true, 0, SIZE_MAX, h, w,
                              [&] { return counter.LineAt(base + it->first, d, base, got); })) {
                    const int64_t n = counter.LineAt(base + it->first, d, base, got);
                    ++reported;
                    if (!sink(ViewMatch(doc, c.unicode, n, line, static_cast<int64_t>(h.begin),
                                        static_cast<int64_t>(h.end))))
                        return reported;
                }
                if (w.out.cancelled) return reported;
            }
        }
        int64_t q = forwards ? low : top;   // a line starts here; the lines before it are next
        while (q > low) {
            // The line holding the rightmost copy of a literal.
            int64_t hit = -1;
            for (size_t k = 0; k < c.scans.size(); ++k) {
                if (prev[k] == Unknown || (prev[k] != NoMatch && prev[k] + c.scans[k].Size() > q)) {
                    const int64_t f = c.scans[k].Last(d + low, q - low);
                    prev[k] = f == NoMatch ? NoMatch : low + f;
                }
                if (prev[k] != NoMatch && prev[k] > hit) hit = prev[k];
            }
            if (hit < 0) break;
            const int64_t le = LineEndAt(d, hit, q);
            const int64_t ls = LineStartAt(d, le, low);
            const std::string_view line = Subject(c, d + ls, le - ls, copy);
            Hit h;
            if (MatchLine(c, line, true, 0, SIZE_MAX, h, w, [&] { return counter.LineAt(base + ls, d, base, got); })) {
                const int64_t n = counter.LineAt(base + ls, d, base, got);
                ++reported;
                if (!sink(
                        ViewMatch(doc, c.unicode, n, line, static_cast<int64_t>(h.begin), static_cast<int64_t>(h.end))))
                    return reported;
            }
            if (w.out.cancelled) return reported;
            q = ls;
        }
        if (!w.Step(top - low)) return reported;
        hiEnd = base + low;
        count = NextPiece(count);
    }
    return reported;
}

// --- Line by line: translated or tab-expanded 8-bit lines, UTF-16, fixed-length lines --

// A UTF-16 line, or an 8-bit one read in its code page (cases), as UTF-8 for the engine,
// with where each character starts in both.
struct Decoded {
    std::string utf8;
    std::vector<size_t> at8, atRaw;   // one more entry than characters: the ends
    void From(TextEncoding e, std::string_view raw, const ByteCase* cases = nullptr) {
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
    size_t RawOf(size_t off8) const {
        const auto it = std::lower_bound(at8.begin(), at8.end(), off8);
        return atRaw[static_cast<size_t>(it - at8.begin())];
    }
    size_t Utf8Of(size_t raw) const {
        const auto it = std::lower_bound(atRaw.begin(), atRaw.end(), raw);
        return at8[static_cast<size_t>(it - atRaw.begin())];
    }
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
            const SearchMatch m = ViewMatch(doc, unicode, line, shown, b, e);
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
        if (limit <= 0 || line < 1 || line > doc.Index.LineCount || !doc.Cache.Main) return;
        if (doc.Cache.FileSize <= doc.Index.TextStart) return;   // as the search: no text, no line
        c_.doc = &doc;
        int len = 0;
        char* text = GetLine(doc, line, len);
        if (request_.ebcdic && !IsUnicode(doc.Encoding))
            TranslateEbcdicBytes(reinterpret_cast<uint8_t*>(text), static_cast<size_t>(len));
        const std::string_view raw(text, static_cast<size_t>(len));
        // A literal of a text document never matches across its line end.
        if (c_.literal && doc.Index.IsText && request_.text.find_first_of("\r\n") != std::string_view::npos) return;
        // As the search goes through lines, the fixed-length rows of a Unicode file that
        // is not text included: columns in characters.
        const bool unicode = IsUnicode(doc.Encoding);
        const bool decode = (IsUtf16(doc.Encoding) && !c_.literal) || c_.chars;
        std::string_view subject = raw;
        if (decode) {
            dec_.From(doc.Encoding, raw, c_.chars);
            subject = dec_.utf8;
        }
        // Columns of a Unicode line, counted on from the last match's end.
        // (characters as DecodeLine gives them; tab stops go by display width).
        size_t walked = 0;
        int64_t chars = 0, cells = 0;
        const int tab = TabSize(doc);
        auto column = [&](size_t offset) -> int64_t {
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
        };
        // The engine reads UTF-8 for a Unicode document (a literal's match is never empty).
        const bool utf8Subject = !c_.literal && (IsUnicode(request_.encoding) || c_.chars);
        size_t from = 0;
        while (static_cast<int>(out.size()) < limit && from <= subject.size()) {
            size_t b = 0, e = 0;
            if (c_.Find(subject, from, b, e) != Regex::Result::Match) break;
            int64_t rb = static_cast<int64_t>(b), re = static_cast<int64_t>(e);
            if (decode) {
                rb = static_cast<int64_t>(dec_.RawOf(b));
                re = static_cast<int64_t>(dec_.RawOf(e));
            }
            LineMatch m{static_cast<int32_t>(rb), static_cast<int32_t>(re - rb)};
            if (unicode) {
                const int64_t col = column(static_cast<size_t>(rb));
                m = LineMatch{static_cast<int32_t>(col), static_cast<int32_t>(column(static_cast<size_t>(re)) - col)};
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

private:
    std::string text_, typed_;
    SearchRequest request_;
    Compiled c_;
    Decoded dec_;
};

}   // namespace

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
