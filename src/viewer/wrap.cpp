/*
 * Breaks a document line into rows that fit the view's width, and moves positions through the
 * wrapped text by rows. BreakRows takes each row from what a RowFit allows and pulls its end back
 * to just after the row's last blank. BreakFixed and FitByEdges supply that fit. StepRows carries
 * a position across line boundaries, and LastTopRow, WrapVerticalScroll, TopForRow and RowInSight
 * all move their positions with it. Each line's breaks are fetched on demand through a LineBreaks
 * callback, and Clamp holds top positions between the first line below the headings and
 * maxTopLine/maxTopRow.
 */
#include "viewer/wrap.h"

#include <algorithm>

namespace {

bool IsBlank(char32_t c) { return c == U' ' || c == U'\t'; }

// An empty vector still counts as one row. Breaks {0,5,9} give 2 rows.
int64_t RowsIn(const RowBreaks& breaks) { return std::max<int64_t>(static_cast<int64_t>(breaks.size()) - 1, 1); }

// A position whose row is past its line's rows (the width changed since) is the last row.
void Normalise(RowPos& p, int64_t lineCount, const LineBreaks& breaks) {
    p.line = std::clamp<int64_t>(p.line, 1, std::max<int64_t>(lineCount, 1));
    p.row = std::max<int64_t>(p.row, 0);
    // Row 0 needs no check. A larger row left from an older width drops to the line's last row.
    if (lineCount > 0 && p.row > 0) p.row = std::min(p.row, RowsIn(breaks(p.line)) - 1);
}

// The last bound is tested first, so if last falls before first, first wins.
RowPos Clamp(const ViewState& vs, RowPos p) {
    const RowPos first{vs.lockedFirstLine + 1, 0};
    const RowPos last{vs.maxTopLine + 1, vs.maxTopRow};
    if (p > last) p = last;
    if (p < first) p = first;
    return p;
}

}   // namespace

void BreakRows(std::u32string_view text, const RowFit& fit, RowBreaks& breaks) {
    breaks.clear();
    breaks.push_back(0);
    const auto n = static_cast<int64_t>(text.size());
    int64_t pos = 0;
    while (pos < n) {
        // Clamping the fit to 1..n-pos makes every row advance at least one character, so the loop
        // ends.
        int64_t end = pos + std::clamp<int64_t>(fit(pos), 1, n - pos);
        if (end < n) {
            // With "ab cd" and a fit of 4, end is 4. The search passes 'c' at 3 and finds the
            // blank at 2, so the row ends at 3 and the next row is "cd".
            int64_t b = end - 1;
            while (b >= pos && !IsBlank(text[static_cast<size_t>(b)])) --b;
            if (b >= pos) end = b + 1;
        }
        breaks.push_back(end);
        pos = end;
    }
    // An empty line gets breaks {0, 0}: one empty row.
    if (n == 0) breaks.push_back(0);
}

void BreakFixed(std::u32string_view text, int64_t columns, RowBreaks& breaks) {
    const int64_t c = std::max<int64_t>(columns, 1);
    BreakRows(
        text, [c](int64_t) { return c; }, breaks);
}

// Binary search for the largest count whose right edge lies within width of edge(start). With
// edges 0,10,20,30, start 0 and width 25, mid=2 fits (20) and mid=3 does not (30), so the answer
// is 2.
int64_t FitByEdges(const std::function<int64_t(int64_t i)>& edge, int64_t n, int64_t start, int64_t width) {
    const int64_t base = edge(start);
    int64_t lo = 1, hi = n - start;   // the answer lies in lo..hi
    if (hi <= 1) return std::max<int64_t>(hi, 1);
    while (lo < hi) {
        // mid rounds up, so setting lo = mid always shrinks the range.
        const int64_t mid = lo + (hi - lo + 1) / 2;
        if (edge(start + mid) - base <= width) lo = mid;
        else hi = mid - 1;
    }
    return lo;
}

int64_t WrapColumns(const ViewState& vs) {
    // With no character width yet, 80 columns are assumed.
    if (vs.charWidth <= 0) return 80;
    return std::max<int64_t>(WrapPixels(vs) / vs.charWidth, 1);
}

int64_t WrapPixels(const ViewState& vs) {
    return std::max<int64_t>(int64_t{vs.clientWidth} - ViewState::leftMargin, 1);
}

int64_t RowOfColumn(const RowBreaks& breaks, int64_t column) {
    const int64_t rows = RowsIn(breaks);
    // The last row whose start is at or before column.
    const auto it = std::upper_bound(breaks.begin() + 1, breaks.begin() + rows, column);
    return it - (breaks.begin() + 1);
}

int64_t StepRows(RowPos& p, int64_t delta, int64_t lineCount, const LineBreaks& breaks) {
    if (lineCount <= 0) return 0;
    Normalise(p, lineCount, breaks);
    int64_t moved = 0;
    while (delta > 0) {
        // rest is how many rows of the current line lie below p. Crossing into the next line costs
        // rest + 1 rows.
        const int64_t rest = RowsIn(breaks(p.line)) - 1 - p.row;
        // On the last line the move stops at its last row, so moved can fall short of delta.
        if (delta <= rest || p.line >= lineCount) {
            const int64_t step = std::min(delta, rest);
            p.row += step;
            moved += step;
            break;
        }
        moved += rest + 1;
        delta -= rest + 1;
        ++p.line;
        p.row = 0;
    }
    while (delta < 0) {
        if (-delta <= p.row || p.line <= 1) {
            const int64_t step = std::min(-delta, p.row);
            p.row -= step;
            moved -= step;
            break;
        }
        moved -= p.row + 1;
        delta += p.row + 1;
        --p.line;
        p.row = RowsIn(breaks(p.line)) - 1;
    }
    return moved;
}

RowPos LastTopRow(const ViewState& vs, int64_t lineCount, const LineBreaks& breaks) {
    if (lineCount <= 0) return {};
    RowPos p{lineCount, RowsIn(breaks(lineCount)) - 1};
    // Stepping up VisibleRows - 1 rows puts the document's last row on the window's bottom row.
    StepRows(p, -std::max<int64_t>(VisibleRows(vs) - 1, 0), lineCount, breaks);
    return p;
}

ScrollStep WrapVerticalScroll(ViewState& vs, int code, int64_t arg, int64_t lineCount, const LineBreaks& breaks) {
    ScrollStep step;
    RowPos old = TopOf(vs);
    Normalise(old, lineCount, breaks);
    RowPos to = old;
    // A page is the rows below the locked headings, at least one.
    const int64_t page = std::max<int64_t>(VisibleRows(vs) - vs.lockedRows, 1);
    int64_t rows = 0;
    bool counted = true;   // rows holds the rows moved
    switch (code) {
    case ScrollLineUp:
        rows = StepRows(to, -1, lineCount, breaks);
        break;
    case ScrollLineDown:
        rows = StepRows(to, 1, lineCount, breaks);
        break;
    case ScrollPageUp:
        rows = StepRows(to, -page, lineCount, breaks);
        break;
    case ScrollPageDown:
        rows = StepRows(to, page, lineCount, breaks);
        break;
    case ScrollThumbTrack:
        if (vs.maxTopLine > kLiveThumbLimit) {
            step.outcome = ScrollOutcome::ShowIndicator;
            return step;
        }
        [[fallthrough]];
    case ScrollThumbPosition: {
        step.destroyIndicator = true;
        // The low 16 bits of arg are the thumb position, counted in units of scrollScale lines.
        const int64_t target = (arg & 0xFFFF) * vs.scrollScale;
        // The last unit of the bar reaches the end exactly.
        to = vs.maxTopLine - target < vs.scrollScale ? RowPos{vs.maxTopLine + 1, vs.maxTopRow} : RowPos{target + 1, 0};
        counted = false;
        // A thumb move that lands where the view already is stays put without a beep.
        if (Clamp(vs, to) == old) {
            step.outcome = ScrollOutcome::Stayed;
            return step;
        }
        break;
    }
    case ScrollTop:
        to = {vs.lockedFirstLine + 1, 0};
        counted = false;
        break;
    case ScrollBottom:
        to = {vs.maxTopLine + 1, vs.maxTopRow};
        counted = false;
        break;
    case ScrollEndScroll:
        vs.beepLatch = false;
        return step;
    case ScrollAbsolute:
        to = {arg + 1, 0};
        counted = false;
        break;
    default:
        return step;
    }
    const RowPos held = Clamp(vs, to);
    // A target moved by clamping no longer matches the counted rows, so that step is drawn by
    // repainting.
    if (held != to) counted = false;
    to = held;
    if (to == old) {
        // Only the first refused move beeps. The latch stays set until ScrollEndScroll clears it.
        if (vs.beepLatch) {
            step.outcome = ScrollOutcome::Stayed;
        } else {
            vs.beepLatch = true;
            step.outcome = ScrollOutcome::Beep;
        }
        return step;
    }
    step.outcome = ScrollOutcome::Moved;
    // An uncounted move reports only its direction.
    step.delta = counted ? rows : (to < old ? -1 : 1);
    step.areaTop = vs.lockedPixelHeight;
    const int64_t pixels = counted ? rows * vs.lineHeight : INT64_MAX;
    // Pixels are scrolled only for a counted move shorter than the window height less one row.
    // INT64_MAX rules out every uncounted move.
    step.scrollPixels = counted && std::abs(pixels) < int64_t{vs.clientHeight} - vs.lineHeight;
    step.pixels = step.scrollPixels ? -pixels : 0;
    vs.topLine = to.line - 1;
    vs.topRow = to.row;
    step.barPos = static_cast<int32_t>(vs.topLine / std::max<int64_t>(vs.scrollScale, 1));
    return step;
}

RowPos TopForRow(const ViewState& vs, int64_t line, int64_t column, int64_t rowsAbove, int64_t lineCount,
                 const LineBreaks& breaks) {
    if (lineCount <= 0) return Clamp(vs, {});
    RowPos p{std::clamp<int64_t>(line, 1, lineCount), 0};
    p.row = RowOfColumn(breaks(p.line), column);
    // Stepping up rowsAbove plus the locked rows leaves the row rowsAbove rows below the headings.
    StepRows(p, -(std::max<int64_t>(rowsAbove, 0) + vs.lockedRows), lineCount, breaks);
    return Clamp(vs, p);
}

void LayScreenRows(const ViewState& vs, int64_t lineCount, int64_t count, const LineBreaks& breaks,
                   std::vector<ScreenRow>& rows) {
    rows.assign(static_cast<size_t>(std::max<int64_t>(count, 0)), ScreenRow{});
    if (lineCount <= 0) return;
    RowPos p = TopOf(vs);
    Normalise(p, lineCount, breaks);
    // Normalise pulls p back inside the document, so a top beyond the last line is remembered here
    // and its rows are left empty.
    bool past = TopOf(vs).line > lineCount;
    for (int64_t r = 0; r < count; ++r) {
        ScreenRow& s = rows[static_cast<size_t>(r)];
        // p still advances on heading rows, so a heading covers the row that would be there.
        if (IsLockedRow(vs, r)) {
            const int64_t line = vs.lockedFirstLine + r + 1;
            if (line <= lineCount) {
                s.line = line;
                s.end = breaks(line).back();
                s.heading = true;
            }
        } else if (!past) {
            const RowBreaks& b = breaks(p.line);
            s.line = p.line;
            s.row = p.row;
            // Both indices are held inside the breaks, in case the row is beyond them.
            s.start = b[static_cast<size_t>(std::min<int64_t>(p.row, RowsIn(b) - 1))];
            s.end = b[static_cast<size_t>(std::min<int64_t>(p.row + 1, static_cast<int64_t>(b.size()) - 1))];
        }
        if (past) continue;
        // On to the next row.
        if (p.row + 1 < RowsIn(breaks(p.line))) {
            ++p.row;
        } else if (p.line < lineCount) {
            ++p.line;
            p.row = 0;
        } else {
            past = true;
        }
    }
}

bool RowInSight(const ViewState& vs, int64_t line, int64_t column, int64_t lineCount, const LineBreaks& breaks) {
    if (lineCount <= 0 || line < 1 || line > lineCount) return false;
    const int64_t rows = VisibleRows(vs);
    const int64_t headings = std::min<int64_t>(vs.lockedRows, rows);
    // A line among the shown heading lines counts as in sight wherever the top is.
    if (line > vs.lockedFirstLine && line <= vs.lockedFirstLine + headings) return true;
    if (rows <= headings) return false;
    RowPos first = TopOf(vs);
    StepRows(first, headings, lineCount, breaks);
    RowPos last = first;
    StepRows(last, rows - headings - 1, lineCount, breaks);
    const RowPos at{line, RowOfColumn(breaks(line), column)};
    return first <= at && at <= last;
}

const RowBreaks& WrapCache::Get(int64_t line, const std::function<void(int64_t line, RowBreaks& out)>& make) {
    // The search runs newest first.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (it->first == line) return it->second;
    // When full, the older half is dropped. emplace_back may reallocate, so a returned reference
    // lasts only until the next Get.
    if (lines.size() >= Capacity) lines.erase(lines.begin(), lines.begin() + Capacity / 2);
    auto& kept = lines.emplace_back(line, RowBreaks{});
    make(line, kept.second);
    return kept.second;
}
