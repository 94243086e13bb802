/*
 * The pure arithmetic of the view's scrolling, kept apart from any window. ResizeView sets the
 * limits in ViewState (maxTopLine, scrollScale, maxLeftColumn, lockedPixelHeight) that
 * VerticalScroll, HorizontalScroll and DoubleClickRow later clamp against, so a size change must
 * come before the scrolls that rely on it. Each scroll returns a ScrollStep that the window
 * procedure carries out with GDI. A refused scroll sets beepLatch, and only ScrollEndScroll clears
 * it. The mouse helpers turn pixels into rows, columns and bookmark jumps.
 */
#include "viewer/viewstate.h"
#include "base/translate.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Scroll-bar positions stay below this, whatever the document's length.
constexpr int64_t kScrollUnits = 32000;
constexpr int64_t kHexRowChars = HexLineWidth;
// A hex row's width counts eight offset digits; HexRowWidth adds one column for each digit beyond
// these.
constexpr int64_t kHexOffsetDigits = 8;

// A refused scroll beeps once; the latch stays until a scroll bar ends its scroll.
void Refuse(ViewState& vs, ScrollStep& step) {
    // The first refusal beeps and later ones stay silent, so a held key or arrow does not beep on
    // every repeat.
    if (vs.beepLatch) {
        step.outcome = ScrollOutcome::Stayed;
    } else {
        vs.beepLatch = true;
        step.outcome = ScrollOutcome::Beep;
    }
}

// Moves the top line by delta, held to the lines the view may show: the step that
// scrolls the text, or a refusal where it cannot move.
ScrollStep MoveTopLine(ViewState& vs, int64_t delta, ScrollStep step) {
    // For example, with topLine 10 and maxTopLine 12, a delta of 5 becomes 2. The second clamp
    // keeps topLine from going above lockedFirstLine.
    delta = std::min(delta, vs.maxTopLine - vs.topLine);
    delta = std::max(delta, vs.lockedFirstLine - vs.topLine);
    if (delta == 0) {
        Refuse(vs, step);
        return step;
    }

    step.outcome = ScrollOutcome::Moved;
    step.delta = delta;
    step.areaTop = vs.lockedPixelHeight;
    // Overflow-proof: a delta this large can only mean a full repaint.
    const int64_t pixels = std::abs(delta) < INT32_MAX ? delta * vs.lineHeight : INT64_MAX;
    // Blitting pays only when some old pixels stay on screen. With lineHeight 16 and clientHeight
    // 400, a delta of 20 (320 px) scrolls, but 24 (384 px, not below 384) invalidates instead.
    step.scrollPixels = std::abs(pixels) < int64_t{vs.clientHeight} - vs.lineHeight;
    step.pixels = step.scrollPixels ? -pixels : 0;
    vs.topLine += delta;
    // The bar works in scaled units; see scrollScale in ResizeView.
    step.barPos = static_cast<int32_t>(vs.topLine / vs.scrollScale);
    return step;
}

}   // namespace

int64_t VisibleRows(const ViewState& vs) {
    // A font not measured yet gives no rows rather than a division by zero.
    if (vs.lineHeight <= 0) return 0;
    return vs.clientHeight / vs.lineHeight;
}

int64_t HexRowWidth(int64_t fileSize) {
    int64_t width = kHexRowChars;
    // lastOffset is the start of the last row. Each hex digit it needs beyond eight (from 2^32 up)
    // adds a column, so rest counts those digits.
    const int64_t lastOffset = (std::max<int64_t>(fileSize, 1) - 1) / HexRowBytes * HexRowBytes;
    for (int64_t rest = lastOffset >> (4 * kHexOffsetDigits); rest > 0; rest >>= 4) ++width;
    return width;
}

int64_t ContentRows(const ViewContent& doc) {
    // A partial last row counts as a whole row; an empty file has no rows.
    if (doc.hexMode) return doc.fileSize > 0 ? (doc.fileSize + HexRowBytes - 1) / HexRowBytes : 0;
    return std::max<int64_t>(doc.lineCount, 0);
}

ScrollBarSetup ResizeView(ViewState& vs, const ViewContent& doc, int32_t width, int32_t height, bool showScrollBars) {
    vs.clientWidth = width;
    vs.clientHeight = height;
    vs.lockedPixelHeight = static_cast<int32_t>(int64_t{vs.lockedRows} * vs.lineHeight);

    vs.wrap = doc.wrap && !doc.hexMode;
    if (vs.wrap) {
        // lastTopLine counts from 1 while topLine counts lines above the window, hence the - 1.
        // The clamp below compares (line, row) as a pair.
        vs.maxTopLine = std::max<int64_t>(doc.lastTopLine - 1, 0);
        vs.maxTopRow = std::max<int64_t>(doc.lastTopRow, 0);
        if (vs.topLine > vs.maxTopLine || (vs.topLine == vs.maxTopLine && vs.topRow > vs.maxTopRow)) {
            vs.topLine = vs.maxTopLine;
            vs.topRow = vs.maxTopRow;
        }
    } else {
        vs.maxTopLine = std::max<int64_t>(ContentRows(doc) - VisibleRows(vs), 0);
        vs.maxTopRow = vs.topRow = 0;
    }
    // This keeps bar positions under kScrollUnits. For example, maxTopLine 100000 gives scale 4
    // and a bar maximum of 25000.
    vs.scrollScale = vs.maxTopLine / kScrollUnits + 1;
    vs.topLine = std::min(vs.topLine, vs.maxTopLine);

    // A font not measured yet has no width: no horizontal extent rather than a division by 0.
    int64_t maxLeft = 0;
    if (vs.maxCharWidth > 0 && !vs.wrap) {
        const int64_t chars = doc.hexMode ? HexRowWidth(doc.fileSize) : std::max(doc.longestLine, vs.widestShown);
        // over is the number of columns the widest row runs past the window. For example, 100
        // chars at maxCharWidth 10 in 800 px gives 20, and text gets 2 more. A row that fits gives
        // a negative value, which the clamp turns to 0.
        const int64_t over = (chars * vs.maxCharWidth - width) / vs.maxCharWidth;
        maxLeft = doc.hexMode ? over : over + 2;
    }
    vs.maxLeftColumn = static_cast<int32_t>(std::clamp<int64_t>(maxLeft, 0, INT32_MAX));
    vs.leftColumn = std::min(vs.leftColumn, vs.maxLeftColumn);
    // Only unwrapped text honours the locked first column; hex rows start at column 0.
    if (!doc.hexMode && !vs.wrap) vs.leftColumn = std::max(vs.leftColumn, vs.lockedFirstColumn);

    ScrollBarSetup bars;
    // With the option off, every range stays 0..0, which removes both bars.
    if (showScrollBars) {
        bars.vMin = static_cast<int32_t>(vs.lockedFirstLine / vs.scrollScale);
        bars.vMax = static_cast<int32_t>(vs.maxTopLine / vs.scrollScale);
        bars.vPos = static_cast<int32_t>(vs.topLine / vs.scrollScale);
        bars.hMin = doc.hexMode || vs.wrap ? 0 : vs.lockedFirstColumn;
        bars.hMax = vs.maxLeftColumn;
        bars.hPos = vs.leftColumn;
    }
    return bars;
}

ScrollStep VerticalScroll(ViewState& vs, int code, int64_t arg) {
    ScrollStep step;
    int64_t delta = 0;
    // The locked heading rows do not move, so a page is the rows beneath them, at least one.
    const int64_t page = std::max<int64_t>(VisibleRows(vs) - vs.lockedRows, 1);
    switch (code) {
    case ScrollLineUp:
        delta = -1;
        break;
    case ScrollLineDown:
        delta = 1;
        break;
    case ScrollPageUp:
        delta = -page;
        break;
    case ScrollPageDown:
        delta = page;
        break;
    case ScrollThumbTrack:
        // In a long document the text does not follow a dragged thumb; only the position indicator
        // does.
        if (vs.maxTopLine > kLiveThumbLimit) {
            step.outcome = ScrollOutcome::ShowIndicator;
            return step;
        }
        [[fallthrough]];
    case ScrollThumbPosition: {
        step.destroyIndicator = true;
        // The thumb position sits in the low 16 bits and is scaled back to lines.
        int64_t target = (arg & 0xFFFF) * vs.scrollScale;
        // The last unit of the bar reaches the end exactly.
        if (vs.maxTopLine - target < vs.scrollScale) target = vs.maxTopLine;
        delta = target - vs.topLine;
        // A thumb released where it already was neither moves nor beeps.
        if (delta == 0) {
            step.outcome = ScrollOutcome::Stayed;
            return step;
        }
        break;
    }
    case ScrollTop:
        delta = -vs.topLine;
        break;
    case ScrollBottom:
        delta = vs.maxTopLine - vs.topLine;
        break;
    case ScrollEndScroll:
        vs.beepLatch = false;
        return step;
    case ScrollAbsolute:
        // ScrollAbsolute's arg is the wanted topLine itself; MoveTopLine still clamps it.
        delta = arg - vs.topLine;
        break;
    default:
        return step;
    }

    return MoveTopLine(vs, delta, step);
}

ScrollStep HorizontalScroll(ViewState& vs, int code, int64_t arg) {
    ScrollStep step;
    int64_t delta = 0;
    switch (code) {
    case ScrollLineUp:
        delta = -1;
        break;
    case ScrollLineDown:
        delta = 1;
        break;
    case ScrollPageUp:
        delta = -8;
        break;
    case ScrollPageDown:
        delta = 8;
        break;
    case ScrollThumbPosition:
        // Horizontal bar units are columns, so the thumb position is taken unscaled.
        delta = (arg & 0xFFFF) - vs.leftColumn;
        break;
    case ScrollEndScroll:
        vs.beepLatch = false;
        return step;
    default:
        return step;   // the view follows a dragged thumb only when it is released
    }
    // With wrap on, the result stays Ignored.
    if (vs.wrap) return step;   // wrapped rows never scroll sideways

    delta = std::min<int64_t>(delta, int64_t{vs.maxLeftColumn} - vs.leftColumn);
    delta = std::max<int64_t>(delta, int64_t{vs.lockedFirstColumn} - vs.leftColumn);
    if (delta == 0) {
        Refuse(vs, step);
        return step;
    }

    step.outcome = ScrollOutcome::Moved;
    step.delta = delta;
    step.scrollPixels = true;
    step.pixels = -delta * vs.charWidth;
    // Locked columns stay fixed on screen, so only the area to their right, past the margin, is
    // scrolled.
    step.areaLeft = vs.lockedColumns > 0
                        ? static_cast<int32_t>(int64_t{vs.lockedColumns} * vs.charWidth + ViewState::leftMargin)
                        : 0;
    vs.leftColumn = static_cast<int32_t>(vs.leftColumn + delta);
    step.barPos = vs.leftColumn;
    return step;
}

// The numbers are the Windows virtual keys. Left and Right send page codes, which HorizontalScroll
// turns into 8 columns.
KeyScroll ScrollForKey(unsigned virtualKey) {
    switch (virtualKey) {
    case 0x21:
        return {true, true, ScrollPageUp};   // Page Up
    case 0x22:
        return {true, true, ScrollPageDown};   // Page Down
    case 0x23:
        return {true, true, ScrollBottom};   // End
    case 0x24:
        return {true, true, ScrollTop};   // Home
    case 0x25:
        return {true, false, ScrollPageUp};   // Left: 8 columns
    case 0x26:
        return {true, true, ScrollLineUp};   // Up
    case 0x27:
        return {true, false, ScrollPageDown};   // Right: 8 columns
    case 0x28:
        return {true, true, ScrollLineDown};   // Down
    default:
        return {};
    }
}

bool ViewLocked(const ViewState& vs) {
    return vs.lockedRows != 0 || vs.lockedColumns != 0 || vs.lockedFirstLine != 0 || vs.lockedFirstColumn != 0;
}

bool IsLockedRow(const ViewState& vs, int64_t row) { return row >= 0 && row < vs.lockedRows; }

int64_t LineOfRow(const ViewState& vs, int64_t row) {
    return IsLockedRow(vs, row) ? vs.lockedFirstLine + row + 1 : vs.topLine + row + 1;
}

ScrollStep DoubleClickRow(ViewState& vs, int32_t y) {
    ScrollStep step;
    if (y < 0 || vs.lineHeight <= 0) return step;
    const int64_t row = y / vs.lineHeight;
    // Clicks on a heading row, or on the first row below the headings, leave the view as it is.
    if (row <= vs.lockedRows) return step;
    const int64_t delta = row - vs.lockedRows;
    // The clicked row cannot be brought up past the last top line, so the click beeps instead.
    if (vs.topLine + delta > vs.maxTopLine) {
        step.outcome = ScrollOutcome::Beep;
        return step;
    }
    step.outcome = ScrollOutcome::Moved;
    step.delta = delta;
    step.scrollPixels = true;
    step.pixels = -delta * vs.lineHeight;
    step.areaTop = vs.lockedPixelHeight;
    vs.topLine += delta;
    step.barPos = static_cast<int32_t>(vs.topLine / std::max<int64_t>(vs.scrollScale, 1));
    // The new top line becomes the bookmark and also the point both right-double-click jumps start
    // from.
    vs.bookmarkLine = vs.returnLine = vs.toggleLine = vs.topLine;
    return step;
}

int64_t RightDoubleClick(ViewState& vs, bool documentOpen) {
    vs.rightDoubleClicked = true;
    if (!documentOpen) return -1;
    // When the last jump went back (toggle equals bookmark), the current top is remembered and the
    // jump goes to the bookmark. Otherwise the jump goes back to the remembered line.
    if (vs.toggleLine == vs.bookmarkLine) {
        vs.toggleLine = vs.returnLine = vs.topLine;
        return vs.bookmarkLine;
    }
    vs.toggleLine = vs.bookmarkLine;
    return vs.returnLine;
}

RightClickAction RightClickTimer(bool rightDoubleClicked, int64_t entryCount) {
    // A right double click that came before the timer cancels the single click's action.
    if (rightDoubleClicked) return RightClickAction::None;
    return entryCount != 0 ? RightClickAction::SelectFile : RightClickAction::Beep;
}

int32_t ColumnFromX(const ViewState& vs, int64_t length, int32_t x, const PrefixExtent& extent) {
    // Turns x into a pixel extent from the line's start, adding the pixels of the columns scrolled
    // off and taking away the margin.
    const int64_t t = int64_t{x} + int64_t{vs.charWidth} * vs.leftColumn - ViewState::leftMargin;
    if (t < ViewState::leftMargin || length <= 0) return 0;
    // A point past the line's end maps to the column after its last character.
    if (extent(length) < t) return static_cast<int32_t>(length);

    // Binary search for the character boundary nearest to t.
    int64_t n = length, base = 0;
    // The search narrows to the first boundary at or past t, then picks the nearer of that
    // boundary and the one before it. For example, with cw 10, t 24 gives column 2 and t 26 gives
    // column 3.
    while (n > 0) {
        const int64_t g = n / 2;
        const int64_t w = extent(base + g + 1);
        if (w == t) return static_cast<int32_t>(base + g + 1);
        if (t > w) {
            base += g + 1;
            n -= g + 1;
            continue;
        }
        const int64_t w0 = extent(base + g);
        if (t < w0) {
            n = g;
            continue;
        }
        const int64_t half = (w - w0) / 2;
        return static_cast<int32_t>(t < w0 + half ? base + g : base + g + 1);
    }
    return static_cast<int32_t>(base);
}

int32_t ColumnFromXFixed(const ViewState& vs, int64_t length, int32_t x) {
    const int64_t cw = vs.charWidth;
    // In a fixed-pitch font every prefix of m characters is m * charWidth wide.
    return ColumnFromX(vs, length, x, [cw](int64_t m) { return m * cw; });
}
