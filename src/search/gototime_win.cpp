// Go to Time (GOTOTIME): a date and time, or a time alone on the top line's day; the view
// goes to the first line at or after it. Lines in time order are bisected; otherwise every
// line is read, with the percentage on the status line and Esc to stop.
#include "search/search_win.h"

#include "app/appcontext_win.h"
#include "app/message_win.h"
#include "app/progress_win.h"
#include "base/ids.h"
#include "base/wide_win.h"
#include "base/wintext_win.h"
#include "document/timelines.h"
#include "search/findsettings.h"
#include "search/searchengine.h"
#include "viewer/viewstate.h"

namespace {

constexpr int TimeTextMax = 40;

std::string TimeTextTyped;   // what the field holds when the dialog opens
FindHistory TimeHistory;

}   // namespace

INT_PTR CALLBACK GOTOTIMEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        SetItemText(dialog, IDC_GOTOTIME_PROMPT, LoadText(App.instance, IDS_GOTOTIMEPROMPT));
        HWND combo = GetDlgItem(dialog, IDC_GOTOTIME_TARGET);
        SendMessageW(combo, CB_LIMITTEXT, TimeTextMax, 0);
        SetWindowTextW(combo, Wide(TimeTextTyped).c_str());
        for (int i = 0; i < TimeHistory.count; ++i) {
            const std::wstring entry = Wide(TimeHistory.entries[static_cast<size_t>(i)]);
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
        }
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            TimeTextTyped = GetItemText(dialog, IDC_GOTOTIME_TARGET, TimeTextMax);
            AddToHistory(TimeHistory, TimeTextTyped);
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

namespace {

// The day a time typed alone falls on: the top line's, else the file's first time.
TimeValue ReferenceTime(Document& doc, const TimeRecogniser& r, int64_t topLine) {
    const TimeValue top = LineTimeAt(doc, r, topLine + 1);
    return top != NoTime ? top : DocumentTimeSpan(doc, r).First;
}

// Whether the document's lines are in time order, sampled at the first Go to Time and
// kept while the document stays as it was: in a compressed log each sample is a jump.
struct OrderSeen {
    const Document* doc = nullptr;
    int64_t lines = 0, size = 0, fileTime = 0;
    TimeOrder order = TimeOrder::Unknown;
};
OrderSeen LastOrder;

TimeOrder KnownOrder(Document& doc, const TimeRecogniser& r) {
    OrderSeen now{&doc, doc.Index.LineCount, doc.Cache.FileSize, doc.Index.FileTime, TimeOrder::Unknown};
    if (LastOrder.doc == now.doc && LastOrder.lines == now.lines && LastOrder.size == now.size &&
        LastOrder.fileTime == now.fileTime && LastOrder.order != TimeOrder::Unknown)
        return LastOrder.order;
    now.order = SampleTimeOrder(doc, r);
    LastOrder = now;
    return now.order;
}

// The first line at or after target, with the status line's percentage and Esc while a
// scan reads every line; Cancelled when Esc stopped it.
TimeFound SeekTime(HWND owner, Document& doc, const TimeRecogniser& r, TimeValue target) {
    SendMessageW(owner, UM_BUSY, 0, 0);
    JobProgress job;
    BeginJob(job, IDS_SEEKINGTIME);
    TimeScanControl control;
    control.Progress = [&job](int64_t done, int64_t total) { return JobStep(job, done, total); };
    TimeFound found;
    {
        const MutedNotices muted(doc.Cache);
        found = FindTime(doc, r, target, KnownOrder(doc, r), control);
    }
    EndJob(job);
    SendMessageW(owner, UM_READY, 0, 0);
    return found;
}

}   // namespace

void GoToTimeCommand(HWND owner, ViewWindow& v) {
    if (!v.Open() || v.hexMode) return;
    DocumentSession& d = *v.doc;
    if (d.times.Form == TimeForm::None) {
        ShowMessage(owner, IDS_NOLINETIMES);
        return;
    }
    // The top line's time is offered when nothing was typed before.
    if (TimeTextTyped.empty()) {
        const MutedNotices muted(d.doc.Cache);
        TimeTextTyped = FormatTime(ReferenceTime(d.doc, d.times, v.state.topLine), d.times.LocalOffset);
    }
    if (DialogBoxParamW(App.instance, LCX_WIDE(LCX_DLG_GOTOTIME), owner, GOTOTIMEDLGPROC, 0) != 1 || !v.Open()) return;
    TimeField field;
    TimeValue target = NoTime;
    // Typed in the system's date order, whatever order the file writes its dates in.
    if (ParseTimeField(TimeTextTyped, DateOrderOf(Intl.iDate), field)) {
        const MutedNotices muted(d.doc.Cache);
        const TimeValue reference = field.HasDate ? NoTime : ReferenceTime(d.doc, d.times, v.state.topLine);
        target = ResolveTimeField(field, reference, d.times.LocalOffset);
    }
    if (target == NoTime) {
        ShowMessage(owner, IDS_BADGOTOTIME, TimeTextTyped.c_str());
        return;
    }
    const TimeFound found = SeekTime(owner, d.doc, d.times, target);
    if (found.Cancelled) {
        RefreshStatus();
        return;
    }
    if (found.Line == 0) {
        ShowMessage(owner, IDS_TIMENOTFOUND, FormatTime(target, d.times.LocalOffset).c_str());
        RefreshStatus();
        return;
    }
    SendMessageW(v.hwnd, UM_SCROLLTO, ScrollAbsolute, static_cast<LPARAM>(found.Line - 1));
    RefreshStatus();
}
