// UM_SHOWMATCH and UM_CLEARMATCH: the view shows a search match, scrolling so it is seen,
// and takes the highlight away again. The view's state changes here, in its own layer.
#include "viewer/match_win.h"

#include <algorithm>

#include "app/appcontext_win.h"
#include "base/ids.h"
#include "viewer/selection.h"
#include "viewer/selection_win.h"
#include "viewer/view_win.h"
#include "base/translate.h"

namespace {

// The rows the match covers, from the match's line down; a hex match longer than the
// rest of its row runs into the rows below.
RECT MatchRect(int64_t line, int32_t column, int32_t length) {
    RECT r;
    r.left = 0;
    r.right = View.clientWidth;
    const int64_t top = (line - View.topLine - 1) * static_cast<int64_t>(View.lineHeight);
    int64_t bottom = top + View.lineHeight;
    if (Commands.hexMode && column + length > HexRowBytes)
        bottom += ((length - (HexRowBytes - column) + HexRowBytes - 1) * View.lineHeight) / HexRowBytes;
    r.top = static_cast<LONG>(std::clamp<int64_t>(top, INT32_MIN / 2, INT32_MAX / 2));
    r.bottom = static_cast<LONG>(std::clamp<int64_t>(bottom, INT32_MIN / 2, INT32_MAX / 2));
    return r;
}

}   // namespace

void ShowMatch(int64_t column, int64_t line, int32_t length, bool scrollTo, bool middle) {
    const int32_t n = length;
    View.highlightLine = line;
    View.highlightColumn = static_cast<int32_t>(column);
    View.highlightLength = n;
    if (Sel.startLine) {
        ClearSelection(Sel.startLine, Sel.endLine);
        SetSelectionMenuState(false);
    }

    // Horizontal: bring the match's end into view, in the columns the line is drawn in (a
    // wide character takes two). A line wider than the document's longest count widens
    // the scroll range to it first.
    int64_t end = std::min<int64_t>(3 * column + n + 10, 76);
    if (!Commands.hexMode) {
        const ShownSpan shown = ShownColumns(Frame.view, line, column, n);
        end = shown.end + 1;
        if (shown.width > View.widestShown) {
            View.widestShown = shown.width;
            SendMessageW(Frame.view, WM_SIZE, SIZE_RESTORED, MAKELPARAM(View.clientWidth, View.clientHeight));
        }
    }
    const int64_t visibleColumns = View.charWidth > 0 ? View.clientWidth / View.charWidth : 0;
    const int64_t first = View.leftColumn;
    if (end > first + visibleColumns || end < first) {
        const int64_t pos = std::max<int64_t>(end - visibleColumns / 2, 0);
        SendMessageW(Frame.view, WM_HSCROLL,
                     MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(std::min<int64_t>(pos, 0xFFFF))), 0);
    }

    // Vertical.
    const int64_t t = View.topLine;
    const int64_t h = View.lineHeight > 0 ? View.clientHeight / View.lineHeight : 0;
    const int64_t locked = View.lockedRows;
    const int64_t maxTop = View.maxTopLine;
    if (scrollTo) {
        int64_t target = middle ? line - h / 2 : line - 1 - locked;
        target = std::clamp<int64_t>(target, 0, std::max<int64_t>(maxTop, 0));
        if (target != t) SendMessageW(Frame.view, UM_SCROLLTO, 99, static_cast<LPARAM>(target));
    } else if (!(t < line && line <= t + h)) {
        SendMessageW(Frame.view, UM_SCROLLTO, 99, static_cast<LPARAM>(std::max<int64_t>(line - 2 - locked, 0)));
    }

    RECT r = MatchRect(line, static_cast<int32_t>(column), n);
    InvalidateRect(Frame.view, &r, FALSE);
}

void ClearMatch(int64_t line) {
    View.highlightLine = 0;
    const int64_t t = View.topLine;
    const int64_t h = View.lineHeight > 0 ? View.clientHeight / View.lineHeight : 0;
    if (t < line && line <= t + h) {
        RECT r = MatchRect(line, View.highlightColumn, View.highlightLength);
        View.highlightLength = 0;
        InvalidateRect(Frame.view, &r, TRUE);
        UpdateWindow(Frame.view);
    }
}
