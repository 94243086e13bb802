// The match list's fill: a slice of the document at a time from a timer, so that the
// window stays usable, until the end or Esc; the marked lines instead when the list shows
// those.
#include <windows.h>

#include <algorithm>

#include "base/trace_win.h"
#include "search/matchlist_parts_win.h"
#include "search/search_win.h"

namespace matchlist {

namespace {

constexpr DWORD kSliceMs = 40;   // work done between looks at the queue

}   // namespace

void StopFill(bool byUser) {
    if (L.pane) KillTimer(L.pane, kFillTimer);
    if (L.filling && byUser) L.list->stopped = true;
    L.filling = false;
    ShowCount();
}

// An Esc waiting in the queue stops a slice (a slice of a sparse file may search far).
bool EscapePending() {
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE) || msg.wParam != VK_ESCAPE) return false;
    PeekMessageW(&msg, msg.hwnd, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE);
    return true;
}

// One slice: lines from the filler's next one, up to about sliceLines of them. True when
// the fill goes on.
bool FillSlice() {
    if (!Usable() || !L.list->filler || !L.list->filter) return false;
    const int64_t count = ListedDoc().doc.Index.LineCount;
    const int64_t next = L.list->filler->Next();
    if (next > count) {
        L.list->searchedCount = count;
        return false;
    }
    const int64_t sliceEnd = std::min(count, next + L.sliceLines - 1);
    bool escape = false;
    const auto progress = [&escape](int64_t, int64_t) {
        if (EscapePending()) escape = true;
        return !escape;
    };
    SearchOutcome outcome;
    {
        const MutedNotices muted(ListedDoc().doc.Cache);
        L.list->filter->Search(
            ListedDoc().doc, next, sliceEnd, L.list->excluding, progress,
            [](int64_t line) { L.list->filler->Reported(line); }, outcome);
    }
    L.list->skipped += outcome.skippedLines;
    if (outcome.badPattern) return false;
    if (escape || outcome.cancelled) {
        L.list->stopped = true;
        return false;
    }
    L.list->filler->SearchedThrough(sliceEnd);
    if (sliceEnd >= count) {
        L.list->searchedCount = count;
        return false;
    }
    return true;
}

// Slices until the time is up or input waits; then the rest comes after the queue.
void OnFillTimer() {
    KillTimer(L.pane, kFillTimer);
    if (!L.filling) return;
    const int64_t before = L.list->lines.Size();
    // A followed file's new lines, once the list has reached the end: a list showing its
    // last row keeps showing it; one the user scrolled up stays where it is.
    const bool followEnd = Usable() && ListedDoc().followOn && L.list->searchedCount > 0 &&
                           LastRowInView(L.list->cursor, before, VisibleRows());
    const DWORD start = GetTickCount();
    bool more = true;
    while (more) {
        const DWORD t0 = GetTickCount();
        more = FillSlice();
        const DWORD took = GetTickCount() - t0;
        // Slices of about a tenth of the budget each.
        if (took < kSliceMs / 8) L.sliceLines = std::min<int64_t>(L.sliceLines * 2, int64_t{1} << 24);
        else if (took > kSliceMs / 2) L.sliceLines = std::max<int64_t>(L.sliceLines / 2, 500);
        if (GetTickCount() - start >= kSliceMs || HIWORD(GetQueueStatus(QS_INPUT)) != 0) break;
    }
    if (!more) {
        L.filling = false;
        if (L.fillBegan > 0 && !L.list->stopped) TraceListDone(L.list->lines.Size(), TraceClock() - L.fillBegan);
        L.fillBegan = 0;
    }
    if (before == 0 && L.list->lines.Size() > 0 && L.started > 0) {
        TraceListFirst(TraceClock() - L.started);
        L.started = 0;
    }
    if (followEnd) L.list->cursor = FollowListEnd(L.list->cursor, before, L.list->lines.Size(), VisibleRows());
    if (L.list->lines.Size() != before || !L.filling) RowsChanged();
    else ShowCount();
    if (L.filling) SetTimer(L.pane, kFillTimer, USER_TIMER_MINIMUM, nullptr);
}

void StartFill() {
    if (L.list->lines.Size() == 0) L.started = L.fillBegan = TraceClock();
    L.filling = true;
    L.list->stopped = false;
    if (L.pane) SetTimer(L.pane, kFillTimer, USER_TIMER_MINIMUM, nullptr);
    ShowCount();
}

// The document's marked lines as they are now; the row chosen stays where it can.
void FillWithMarks() {
    StopFill(false);
    L.list->lines.Clear();
    L.list->filler.reset();
    L.list->filter.reset();
    L.list->skipped = 0;
    for (int64_t line : ListedDoc().marks.lines)
        if (line <= ListedDoc().doc.Index.LineCount) L.list->lines.Append(line);
    if (L.list->cursor.current >= L.list->lines.Size()) L.list->cursor = ListCursor{};
    MarkInView(nullptr);
    RowsChanged();
}

// The list from the first line again, for the current document.
void Refill() {
    if (L.list->marked) {
        FillWithMarks();
        return;
    }
    StopFill(false);
    L.list->lines.Clear();
    L.list->filler.emplace(L.list->lines);
    L.list->cursor = ListCursor{};
    L.list->leftPixels = 0;
    L.list->skipped = 0;
    L.list->searchedCount = 0;
    L.sliceLines = ListState::kFirstSliceLines;
    L.list->filter.reset();
    if (Usable()) {
        for (FilterRow& row : L.list->query) row.pattern = PatternFor(ListedDoc().doc.Encoding, row.text);
        L.list->filter = std::make_unique<LineFilter>(L.list->query, DocumentRequest());
        if (L.list->filter->Usable()) StartFill();
        else L.list->filter.reset();
    }
    MarkInView(L.shown && L.list->filter && L.list->filter->Marks() ? &ListMarks() : nullptr);
    RowsChanged();
}

}   // namespace matchlist
