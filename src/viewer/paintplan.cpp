#include "viewer/paintplan.h"
#include "base/translate.h"
#include "base/unicode.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int64_t kHexFirstPair = HexFirstPairColumn;
constexpr int64_t kHexRowChars = HexLineWidth;   // wider rows have a wider offset column

bool HasSelection(const SelectionMarks& sel) { return sel.startLine != 0 && sel.endLine != 0; }

// A span [start, start + count) of a line n characters long, cut to the line.
void Clip(int64_t& start, int64_t& count, int64_t n) {
    start = std::clamp<int64_t>(start, 0, n);
    count = std::clamp<int64_t>(count, 0, n - start);
}

size_t AddRow(PaintPlan& plan, int64_t row, int64_t line) {
    PlanRow& r = plan.rows.emplace_back();
    r.row = row;
    r.line = line;
    return plan.rows.size() - 1;
}

void AddBlankRow(PaintPlan& plan, const ViewState& vs, int64_t row) {
    PaintRun run;
    run.planRow = AddRow(plan, row, 0);
    run.x = run.left = 0;
    run.right = vs.clientWidth;
    plan.runs.push_back(run);
}

// A marked piece over already painted text, measured from the row's origin. A piece that
// starts at the left margin also covers the margin.
void AddMarkedPiece(PaintPlan& plan, size_t planRow, int64_t origin, int64_t start, int64_t count, int64_t left,
                    PaintRegion region = PaintRegion::Marked, RuleColours colours = {}) {
    if (count <= 0) return;
    PaintRun run;
    run.planRow = planRow;
    run.start = start;
    run.count = count;
    run.origin = origin;
    run.left = left;
    run.region = region;
    run.colours = colours;
    plan.runs.push_back(run);
}

// The part of the line's columns [start, end) that falls in the row holding the line's
// characters [from, from + n), as a span of the row's own characters.
bool InRow(int64_t start, int64_t end, int64_t from, int64_t n, int64_t& rowStart, int64_t& rowCount) {
    const int64_t s = std::clamp<int64_t>(start - from, 0, n);
    const int64_t e = std::clamp<int64_t>(end - from, 0, n);
    rowStart = s;
    rowCount = e - s;
    return rowCount > 0;
}

// Selection edge of line `line` (lo or hi of the selection), lineLength characters long, in
// the row holding its characters [from, from + n).
void AddSelectionEdge(PaintPlan& plan, size_t planRow, int64_t origin, const SelectionMarks& sel, int64_t line,
                      int64_t lineLength, int64_t from, int64_t n) {
    const int64_t lo = std::min(sel.startLine, sel.endLine);
    const int64_t hi = std::max(sel.startLine, sel.endLine);
    const int64_t edge = line == sel.anchorLine ? sel.anchorColumn : sel.endColumn;
    int64_t start = 0, count = 0;
    if (lo == hi) {
        start = std::min(sel.anchorColumn, sel.endColumn);
        count = std::abs(int64_t{sel.anchorColumn} - sel.endColumn);
    } else if (line == lo) {
        start = std::min(edge, lineLength);
        count = lineLength - start;
    } else {
        start = 0;
        count = std::min(lineLength, edge);
    }
    Clip(start, count, lineLength);
    if (InRow(start, start + count, from, n, start, count))
        AddMarkedPiece(plan, planRow, origin, start, count, kMeasuredOrZero);
}

// Where the characters of a fixed-pitch row stand, in columns: one a character, or, for
// Unicode text laid out in cells, each character's display width (a combining mark
// sits in its base's column, a wide character takes two).
struct RowColumns {
    int64_t n;
    bool cells;
    std::vector<int64_t> at;   // cells: at[i] is the column character i begins in, at[n] the row's width

    RowColumns(std::u32string_view text, bool displayWidth)
            : n(static_cast<int64_t>(text.size())), cells(displayWidth) {
        if (!cells) return;
        at.resize(text.size() + 1);
        int64_t column = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            at[i] = column;
            column += DisplayWidth(text[i]);
        }
        at[text.size()] = column;
    }
    int64_t Of(int64_t i) const { return cells ? at[static_cast<size_t>(i)] : i; }
    // The first character drawn from column c on: the one that covers c (a wide character
    // cut by c is drawn, clipped), a combining mark going with its base.
    int64_t At(int64_t c) const {
        if (c <= 0) return 0;
        if (!cells) return std::min(c, n);
        return std::upper_bound(at.begin() + 1, at.end(), c) - (at.begin() + 1);
    }
};

// The characters [s, e) of a fixed-pitch row marked, drawn from origin within the part
// of the row from left to right.
void AddFixedMarkedPiece(PaintPlan& plan, size_t planRow, const RowColumns& cols, int64_t s, int64_t e, int64_t origin,
                         int64_t left, int64_t right, int64_t cw, PaintRegion region, RuleColours colours = {}) {
    if (e <= s) return;
    PaintRun piece;
    piece.planRow = planRow;
    piece.start = s;
    piece.count = e - s;
    piece.origin = origin;
    piece.x = origin + cw * cols.Of(s);
    piece.left = std::max(piece.x, left);
    piece.right = std::min(origin + cw * cols.Of(e), right);
    piece.region = region;
    piece.colours = colours;
    plan.runs.push_back(piece);
}

// What one text row needs to know of its line.
struct TextRow {
    size_t planRow;
    int64_t line, n;                    // the line and the length of the row's text
    int64_t from, lineLength;           // the line's first character in the row, and the line's length
    int64_t hlStart = 0, hlCount = 0;   // the highlight in the row's characters (matched)
    PaintRegion base, rest;             // the text's region, and the region after the text
    RuleColours lineColours;            // base or rest Rule: a whole-line rule's colours
    bool selected, matched;
    int64_t lo, hi;                         // the selection's first and last line
    const std::vector<ColumnSpan>* found;   // other matches to mark (Mark all)
    const std::vector<RuleSpan>* ruled;     // the colour rules' matches
};

// Text drawn in its own colours, not selected nor a heading: found matches show on it.
bool Unselected(PaintRegion base) {
    return base == PaintRegion::Normal || base == PaintRegion::MarkedLine || base == PaintRegion::Rule;
}

// A found match as marked: at least one column, cut to the line.
bool FoundPiece(const ColumnSpan& span, int64_t n, int64_t& start, int64_t& count) {
    start = span.start;
    count = std::max<int64_t>(span.count, 1);
    Clip(start, count, n);
    return count > 0;
}

// No locked columns: the whole line, its margin in the row's colours; a marked line is
// marked only as far as its text reaches, a heading row across the full width.
void AddWholeLine(PaintPlan& plan, const ViewState& vs, const SelectionMarks& sel, const TextRow& t) {
    const int64_t x0 = ViewState::leftMargin - int64_t{vs.charWidth} * vs.leftColumn;
    PaintRun text;
    text.planRow = t.planRow;
    text.count = t.n;
    text.origin = x0;
    text.left = 0;
    text.region = t.base;
    text.colours = t.lineColours;
    plan.runs.push_back(text);
    PaintRun fill;
    fill.planRow = t.planRow;
    fill.start = t.n;
    fill.origin = x0;
    fill.right = vs.clientWidth;
    fill.region = t.rest;
    fill.colours = t.lineColours;
    plan.runs.push_back(fill);

    if (t.ruled && Unselected(t.base)) AddRuleSpans(plan, t.planRow, x0, *t.ruled, kMeasuredOrZero);
    if (t.found && Unselected(t.base)) AddFoundMarks(plan, t.planRow, x0, *t.found, kMeasuredOrZero);
    if (t.selected && (t.line == t.lo || t.line == t.hi))
        AddSelectionEdge(plan, t.planRow, x0, sel, t.line, t.lineLength, t.from, t.n);
    if (t.matched) AddMarkedPiece(plan, t.planRow, x0, t.hlStart, t.hlCount, kMeasuredOrZero);
}

// Locked columns (fixed pitch): the heading columns, then the scrolled rest of the row,
// and the match in up to two pieces, each from the line's own characters. Each part is
// cut to the characters that begin in its columns (the one a column boundary cuts is
// drawn clipped in the part on the right).
void AddLockedColumns(PaintPlan& plan, const ViewState& vs, const TextRow& t, bool cells) {
    const int64_t cw = vs.charWidth;
    const int64_t lockedRight = cw * vs.lockedColumns + ViewState::leftMargin;
    const RowColumns cols(plan.rows[t.planRow].text, cells);
    const int64_t lockedEnd = int64_t{vs.lockedFirstColumn} + vs.lockedColumns;
    PaintRun head;
    head.planRow = t.planRow;
    head.start = cols.At(vs.lockedFirstColumn);
    head.count = cols.At(lockedEnd) - head.start;
    head.origin = ViewState::leftMargin - cw * vs.lockedFirstColumn;
    head.x = head.origin + cw * cols.Of(head.start);
    head.left = 0;
    head.right = lockedRight;
    head.region = PaintRegion::Locked;
    plan.runs.push_back(head);

    PaintRun body;
    body.planRow = t.planRow;
    body.start = cols.At(int64_t{vs.leftColumn} + vs.lockedColumns);
    body.count = t.n - body.start;
    body.origin = ViewState::leftMargin - cw * vs.leftColumn;
    body.x = body.origin + cw * cols.Of(body.start);
    body.left = lockedRight;
    body.right = vs.clientWidth;
    body.region = t.rest;
    body.colours = t.lineColours;
    plan.runs.push_back(body);

    // A piece in the heading columns and one in the scrolled rest, each from its own origin.
    const int64_t headEnd = head.start + head.count;
    auto mark = [&](int64_t s, int64_t e, PaintRegion region, RuleColours colours = {}) {
        AddFixedMarkedPiece(plan, t.planRow, cols, std::max(s, head.start), std::min(e, headEnd), head.origin,
                            ViewState::leftMargin, lockedRight, cw, region, colours);
        AddFixedMarkedPiece(plan, t.planRow, cols, std::max(body.start, s), std::min(e, t.n), body.origin, lockedRight,
                            vs.clientWidth, cw, region, colours);
    };
    if (t.ruled && Unselected(t.base))
        for (const RuleSpan& span : *t.ruled) {
            int64_t start = span.start, count = span.count;
            Clip(start, count, t.n);
            if (count > 0) mark(start, start + count, PaintRegion::Rule, span.colours);
        }
    if (t.found && Unselected(t.base))
        for (const ColumnSpan& span : *t.found) {
            int64_t start = 0, count = 0;
            if (FoundPiece(span, t.n, start, count)) mark(start, start + count, PaintRegion::Found);
        }
    if (t.matched) mark(t.hlStart, t.hlStart + t.hlCount, PaintRegion::Marked);
}

// What a text row needs besides its line: the scratch of the marks and the colour rules.
struct RowInputs {
    LineSource& lines;
    MarkSource* marks;
    bool cells;
    const LineMarks* marked;
    ColourSource* rules;
    std::vector<ColumnSpan> found, foundInRow;
    std::vector<RuleSpan> ruledInRow;
    LineColouring coloured;
};

// Window row `row` showing the characters [from, to) of line (to -1: the line's end) out of
// text, the whole line. A heading row is locked.
void AddLineRow(PaintPlan& plan, const ViewState& vs, const SelectionMarks& sel, int64_t row, int64_t line,
                std::u32string_view text, int64_t from, int64_t to, bool locked, RowInputs& in) {
    const auto lineLength = static_cast<int64_t>(text.size());
    from = std::clamp<int64_t>(from, 0, lineLength);
    to = to < 0 ? lineLength : std::clamp<int64_t>(to, from, lineLength);
    TextRow t;
    t.planRow = AddRow(plan, row, line);
    PlanRow& pr = plan.rows[t.planRow];
    pr.text.assign(text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
    pr.column = from;
    t.line = line;
    t.n = to - from;
    t.from = from;
    t.lineLength = lineLength;

    t.selected = HasSelection(sel);
    t.lo = std::min(sel.startLine, sel.endLine);
    t.hi = std::max(sel.startLine, sel.endLine);
    t.base = PaintRegion::Normal;
    if (t.selected && t.lo < line && line < t.hi) t.base = PaintRegion::Marked;
    else if (locked) t.base = PaintRegion::Locked;
    t.rest = locked ? PaintRegion::Locked : PaintRegion::Normal;
    pr.marked = in.marked && IsMarked(*in.marked, line);
    if (pr.marked) {
        if (t.base == PaintRegion::Normal) t.base = PaintRegion::MarkedLine;
        if (t.rest == PaintRegion::Normal) t.rest = PaintRegion::MarkedLine;
    }
    t.ruled = nullptr;
    if (in.rules && Unselected(t.base)) {
        in.rules->Colours(line, in.coloured);
        if (in.coloured.whole) {
            t.lineColours = in.coloured.line;
            if (t.base == PaintRegion::Normal) t.base = PaintRegion::Rule;
            if (t.rest == PaintRegion::Normal) t.rest = PaintRegion::Rule;
        }
        in.ruledInRow.clear();
        for (const RuleSpan& span : in.coloured.spans) {
            int64_t start = span.start, count = span.count;
            Clip(start, count, lineLength);
            if (InRow(start, start + count, from, t.n, start, count))
                in.ruledInRow.push_back({start, count, span.colours});
        }
        if (!in.ruledInRow.empty()) t.ruled = &in.ruledInRow;
    }
    t.matched = vs.highlightLine != 0 && line == vs.highlightLine;
    if (t.matched) {
        int64_t start = vs.highlightColumn, count = std::max<int64_t>(vs.highlightLength, 0);
        Clip(start, count, lineLength);
        InRow(start, start + count, from, t.n, t.hlStart, t.hlCount);
    }
    t.found = nullptr;
    if (in.marks) {
        in.found.clear();
        in.marks->Marks(line, in.found);
        in.foundInRow.clear();
        for (const ColumnSpan& span : in.found) {
            int64_t start = 0, count = 0;
            if (FoundPiece(span, lineLength, start, count) && InRow(start, start + count, from, t.n, start, count))
                in.foundInRow.push_back({start, count});
        }
        if (!in.foundInRow.empty()) t.found = &in.foundInRow;
    }

    if (vs.lockedColumns <= 0) AddWholeLine(plan, vs, sel, t);
    else AddLockedColumns(plan, vs, t, in.cells);
}

void AddTextRow(PaintPlan& plan, const ViewState& vs, const SelectionMarks& sel, int64_t row, int64_t lineCount,
                RowInputs& in) {
    const int64_t line = LineOfRow(vs, row);
    if (line < 1 || line > lineCount) {
        AddBlankRow(plan, vs, row);
        return;
    }
    AddLineRow(plan, vs, sel, row, line, in.lines.Line(line), 0, -1, IsLockedRow(vs, row), in);
}

}   // namespace

void AddFoundMarks(PaintPlan& plan, size_t planRow, int64_t origin, const std::vector<ColumnSpan>& spans,
                   int64_t left) {
    const auto n = static_cast<int64_t>(plan.rows[planRow].text.size());
    for (const ColumnSpan& span : spans) {
        int64_t start = 0, count = 0;
        if (FoundPiece(span, n, start, count))
            AddMarkedPiece(plan, planRow, origin, start, count, left, PaintRegion::Found);
    }
}

void AddRuleSpans(PaintPlan& plan, size_t planRow, int64_t origin, const std::vector<RuleSpan>& spans, int64_t left) {
    const auto n = static_cast<int64_t>(plan.rows[planRow].text.size());
    for (const RuleSpan& span : spans) {
        int64_t start = span.start, count = span.count;
        Clip(start, count, n);
        AddMarkedPiece(plan, planRow, origin, start, count, left, PaintRegion::Rule, span.colours);
    }
}

void BytesToChars(std::string_view bytes, std::u32string& out) {
    out.resize(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) out[i] = static_cast<unsigned char>(bytes[i]);
}

void CharsToBytes(std::u32string_view chars, std::string& out) {
    out.resize(chars.size());
    for (size_t i = 0; i < chars.size(); ++i) out[i] = static_cast<char>(chars[i]);
}

void BuildTextPlan(PaintPlan& plan, const ViewState& vs, const SelectionMarks& sel, int64_t lineCount, int32_t top,
                   int32_t bottom, LineSource& lines, MarkSource* marks, bool cells, const LineMarks* marked,
                   ColourSource* rules) {
    plan.rows.clear();
    plan.runs.clear();
    if (vs.lineHeight <= 0 || bottom < top) return;
    const int64_t lh = vs.lineHeight;
    const int64_t first = std::max<int32_t>(top, 0) / lh;
    const int64_t last = (int64_t{bottom} + lh - 1) / lh;
    RowInputs in{lines, marks, cells, marked, rules, {}, {}, {}, {}};
    for (int64_t row = first; row <= last; ++row) AddTextRow(plan, vs, sel, row, lineCount, in);
}

void BuildWrappedPlan(PaintPlan& plan, const ViewState& vs, const SelectionMarks& sel, int64_t lineCount, int32_t top,
                      int32_t bottom, LineSource& lines, const LineBreaks& breaks, MarkSource* marks,
                      const LineMarks* marked, ColourSource* rules) {
    plan.rows.clear();
    plan.runs.clear();
    if (vs.lineHeight <= 0 || bottom < top) return;
    const int64_t lh = vs.lineHeight;
    const int64_t first = std::max<int32_t>(top, 0) / lh;
    const int64_t last = (int64_t{bottom} + lh - 1) / lh;
    std::vector<ScreenRow> screen;
    LayScreenRows(vs, lineCount, last + 1, breaks, screen);
    // Rows start at the left margin, and locked columns do not hold: the rows are the line.
    ViewState flat = vs;
    flat.leftColumn = 0;
    flat.lockedColumns = 0;
    RowInputs in{lines, marks, false, marked, rules, {}, {}, {}, {}};
    // The rows of one line share one fetch of it.
    int64_t fetched = 0;
    std::u32string_view text;
    for (int64_t row = first; row <= last; ++row) {
        const ScreenRow& s = screen[static_cast<size_t>(row)];
        if (s.line < 1) {
            AddBlankRow(plan, vs, row);
            continue;
        }
        if (s.line != fetched) {
            text = lines.Line(s.line);
            fetched = s.line;
        }
        AddLineRow(plan, flat, sel, row, s.line, text, s.start, s.heading ? -1 : s.end, s.heading, in);
        plan.rows.back().continued = !s.heading && s.row > 0;
    }
}

void BuildHexPlan(PaintPlan& plan, const ViewState& vs, const SelectionMarks& sel, int64_t fileSize, int32_t top,
                  int32_t bottom, RowSource* source, const HexFormatter& format) {
    plan.rows.clear();
    plan.runs.clear();
    if (vs.lineHeight <= 0) return;
    const int64_t lh = vs.lineHeight;
    const int64_t total = source && fileSize > 0 ? (fileSize + HexRowBytes - 1) / HexRowBytes : 0;
    const bool selected = HasSelection(sel);
    const int64_t lo = std::min(sel.startLine, sel.endLine);
    const int64_t hi = std::max(sel.startLine, sel.endLine);

    const int64_t hc = std::clamp<int64_t>(vs.highlightColumn, 0, HexRowBytes - 1);
    const int64_t hl = vs.highlightLength;
    const bool matched = hl > 0 && vs.highlightLine > 0;
    const int64_t matchLast =
        matched ? vs.highlightLine + (hl - (HexRowBytes - hc) + HexRowBytes - 1) / HexRowBytes : 0;

    const int64_t first = std::max<int64_t>(top / lh + vs.topLine, 0);
    const int64_t last = std::min<int64_t>(bottom / lh + vs.topLine, total);
    // Only a row that exists is sought: the partial last row's end is never passed.
    if (first < total) source->Seek(first * HexRowBytes);

    const int64_t x0 = (1 - int64_t{vs.leftColumn}) * vs.charWidth;
    int64_t row = first;
    uint8_t bytes[HexRowBytes];
    std::string formatted;
    for (; row < std::min(total, last + 1); ++row) {
        const int64_t got = std::clamp<int64_t>(source->Read(bytes, HexRowBytes), 0, HexRowBytes);
        const size_t planRow = AddRow(plan, row - vs.topLine, row + 1);
        format(std::span<const uint8_t>(bytes, static_cast<size_t>(got)), row, formatted);
        std::u32string& text = plan.rows[planRow].text;
        BytesToChars(formatted, text);
        const int64_t n = static_cast<int64_t>(text.size());

        PaintRun run;
        run.planRow = planRow;
        run.count = n;
        run.origin = x0;
        run.left = 0;
        run.right = vs.clientWidth;
        run.region = selected && lo - 1 <= row && row <= hi - 1 ? PaintRegion::Marked : PaintRegion::Normal;
        plan.runs.push_back(run);

        if (matched && vs.highlightLine <= row + 1 && row + 1 <= matchLast) {
            // Only the hex pairs and the blanks between them are marked, and only the
            // bytes this row really holds.
            const int64_t k = row + 1 - vs.highlightLine;
            const int64_t firstByte = k == 0 ? hc : 0;
            int64_t bytesMarked = k == 0 ? std::min(HexRowBytes - hc, hl)
                                         : std::min(hl - (HexRowBytes - hc) - HexRowBytes * (k - 1), HexRowBytes);
            bytesMarked = std::min(bytesMarked, got - firstByte);
            if (bytesMarked > 0) {
                const int64_t pairs = kHexFirstPair + std::max<int64_t>(n - kHexRowChars, 0);
                int64_t start = pairs + 3 * firstByte, count = bytesMarked * 3 - 1;
                Clip(start, count, n);
                AddMarkedPiece(plan, planRow, x0, start, count, kMeasured);
            }
        }
    }
    // Below the last row, down to the band's bottom: background.
    for (int64_t y = (row - vs.topLine) * lh; y < bottom; y += lh) AddBlankRow(plan, vs, y / lh);
}

PixelRun ResolveRun(const ViewState& vs, const PaintPlan& plan, const PaintRun& run, const TextExtent& extent) {
    const std::u32string_view text = plan.rows[run.planRow].text;
    PixelRun px;
    px.y = plan.rows[run.planRow].row * vs.lineHeight;
    px.top = px.y;
    px.bottom = px.y + vs.lineHeight;
    px.x = run.x == kMeasured ? run.origin + extent(text.substr(0, static_cast<size_t>(run.start))) : run.x;
    if (run.left == kMeasured) px.left = px.x;
    else if (run.left == kMeasuredOrZero) px.left = px.x == ViewState::leftMargin ? 0 : px.x;
    else px.left = run.left;
    px.right = run.right == kMeasured ? run.origin + extent(text.substr(0, static_cast<size_t>(run.start + run.count)))
                                      : run.right;
    return px;
}
