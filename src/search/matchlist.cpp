/*
 * Holds the match list's model and the searches over it. LineNumbers keeps ascending line numbers
 * in fixed blocks and finds them by binary search. ListFiller adds each reported line once while
 * tracking the next line not yet searched. The cursor functions keep the chosen row and the scroll
 * top inside the rows. FindListRow and WriteListedLines walk the listed rows, reading each line
 * through the document.
 */
#include "search/matchlist.h"

#include <algorithm>

#include "document/blockcache.h"
#include "document/lineindex.h"
#include "search/searchdetail.h"

void LineNumbers::Clear() {
    blocks_.clear();
    size_ = 0;
}

void LineNumbers::Append(int64_t line) {
    // A block is added when size_ reaches a multiple of kBlock (size_ 65534 needs block index 1 of
    // one held); its entries start unset, and only indexes below size_ are read.
    if (size_ / kBlock >= static_cast<int64_t>(blocks_.size()))
        blocks_.push_back(std::make_unique_for_overwrite<int64_t[]>(static_cast<size_t>(kBlock)));
    blocks_[static_cast<size_t>(size_ / kBlock)][size_ % kBlock] = line;
    ++size_;
}

int64_t LineNumbers::LowerBound(int64_t line) const {
    int64_t lo = 0, hi = size_;
    while (lo < hi) {
        const int64_t mid = lo + (hi - lo) / 2;
        if ((*this)[mid] < line) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

void ListFiller::Reported(int64_t line) {
    // A slice that begins inside an earlier line reports that line again; anything below next_ is
    // dropped, so the list stays ascending with no duplicates.
    if (line < next_) return;
    lines_.Append(line);
    next_ = line + 1;
}

// The max keeps next_ from moving back behind a line already Reported.
void ListFiller::SearchedThrough(int64_t line) { next_ = std::max(next_, line + 1); }

int64_t ClampTop(int64_t top, int64_t rows, int64_t visible) {
    // The highest top keeps the last page full: 100 rows and 30 visible allow tops 0..70; with
    // fewer rows than visible, only 0.
    return std::clamp<int64_t>(top, 0, std::max<int64_t>(rows - std::max<int64_t>(visible, 1), 0));
}

ListCursor MoveCursor(ListCursor c, int64_t to, bool extend, int64_t rows, int64_t visible) {
    if (rows <= 0) return ListCursor{};
    to = std::clamp<int64_t>(to, 0, rows - 1);
    // A plain move, or a Shift move with no anchor yet (-1), starts the range at the new row.
    if (!extend || c.anchor < 0) c.anchor = to;
    c.current = to;
    visible = std::max<int64_t>(visible, 1);
    if (to < c.top) c.top = to;
    else if (to >= c.top + visible) c.top = to - visible + 1;
    c.top = ClampTop(c.top, rows, visible);
    return c;
}

bool LastRowInView(const ListCursor& c, int64_t rows, int64_t visible) {
    return rows <= 0 || c.top + std::max<int64_t>(visible, 1) >= rows;
}

ListCursor FollowListEnd(ListCursor c, int64_t before, int64_t now, int64_t visible) {
    // The view only follows when rows were added and the old last row was in view.
    if (now <= before || !LastRowInView(c, before, visible)) return c;
    c.top = ClampTop(now - std::max<int64_t>(visible, 1), now, visible);
    return c;
}

RowMatcher::RowMatcher(const SearchRequest& request) {
    if (!request.hex.empty()) {
        // A hex string that does not parse leaves bytes_ empty, so Usable() is false.
        if (!ParseHexPattern(request.hex, bytes_)) bytes_.clear();
        return;
    }
    matcher_ = MakeLineMatcher(request);
}

bool RowMatcher::Holds(Document& doc, int64_t line) {
    if (matcher_) {
        matcher_->Matches(doc, line, found_, 1);
        return !found_.empty();
    }
    if (bytes_.empty()) return false;
    // A byte string is looked for in the line's bytes as the file holds them.
    FetchMatcherLine(doc, line, false, fetched_);
    if (!fetched_.hasText) return false;
    return ScanBytes(reinterpret_cast<const uint8_t*>(fetched_.raw.data()), static_cast<int64_t>(fetched_.raw.size()),
                     reinterpret_cast<const uint8_t*>(bytes_.data()), static_cast<int>(bytes_.size()), 0,
                     false) != NoMatch;
}

int64_t ListFindStart(int64_t current, int64_t rows, bool backwards, bool fromChosen) {
    // Current 5 gives 6 forward or 4 backwards; -1 or rows may result, which FindListRow treats as
    // nothing to search.
    if (fromChosen && current >= 0) return backwards ? current - 1 : current + 1;
    return backwards ? rows - 1 : 0;
}

RowFound FindListRow(const LineNumbers& lines, int64_t from, bool backwards,
                     const std::function<bool(int64_t line)>& holds,
                     const std::function<bool(int64_t done, int64_t total)>& progress) {
    RowFound found;
    const int64_t rows = lines.Size();
    if (rows == 0 || (backwards ? from < 0 : from >= rows)) return found;
    from = std::clamp<int64_t>(from, 0, rows - 1);
    // Ten rows from row 3: forward searches 7 rows, backwards 4.
    const int64_t total = backwards ? from + 1 : rows - from;
    const int64_t step = backwards ? -1 : 1;
    for (int64_t done = 0, row = from; done < total; ++done, row += step) {
        // Progress is asked first at done 4095, then every 4096 rows.
        if (progress && done % 4096 == 4095 && !progress(done, total)) {
            found.cancelled = true;
            return found;
        }
        if (holds(lines[row])) {
            found.row = row;
            return found;
        }
    }
    return found;
}

std::string NumberColumn(int64_t line, int64_t highest) {
    const std::string digits = std::to_string(line);
    const size_t width = std::to_string(std::max<int64_t>(highest, 1)).size();
    return std::string(width > digits.size() ? width - digits.size() : 0, ' ') + digits;
}

bool WriteListedLines(Document& doc, const LineNumbers& lines, int64_t first, int64_t last,
                      const std::function<bool(std::string_view)>& write) {
    std::string buffer;
    const int64_t count = doc.Index.LineCount;
    for (int64_t i = std::max<int64_t>(first, 0); i <= last && i < lines.Size(); ++i) {
        const int64_t line = lines[i];
        // Row numbers outside the document's lines are skipped, not treated as failure.
        if (line < 1 || line > count) continue;
        // From the line's first byte to the next line's: its line end comes with it.
        SeekLine(doc, line);
        int64_t at = Position(doc);
        SeekLine(doc, line + 1);
        // The last line has no next line to seek, so it ends at the file's size.
        const int64_t end = line == count ? doc.Cache.FileSize : Position(doc);
        while (at < end) {
            // Reads go in chunks of at most 64 KiB; a short read returns false.
            const int64_t n = std::min<int64_t>(end - at, 1 << 16);
            buffer.resize(static_cast<size_t>(n));
            if (ReadAt(doc, at, buffer.data(), n) != n) return false;
            if (!write(buffer)) return false;
            at += n;
        }
    }
    return true;
}
