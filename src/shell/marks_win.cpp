// The marks' commands. The document keeps the marked lines (DocumentSession::marks, the
// core in document/linemarks.h); the view paints them and knows the current line.
#include "shell/marks_win.h"

#include "base/ids.h"
#include "document/linemarks.h"
#include "search/matchlist_win.h"
#include "shell/tabs_win.h"
#include "viewer/view_win.h"

namespace {

// A note on the status line, after the position the scroll put there. (The commands run on
// the active tab, whose view the status line describes.)
void StatusNote(int id) {
    if (Frame.status) PostMessageW(Frame.status, UM_STATUSTEXT, static_cast<WPARAM>(id), 0);
}

}   // namespace

void MarkCurrentLine(Tab& t) {
    DocumentSession& d = t.Doc();
    ViewWindow& v = t.View();
    if (!d.open || v.hexMode) return;
    const int64_t line = CurrentLine(v);
    if (line == 0) return;
    ToggleMark(d.marks, line);
    InvalidateRect(v.hwnd, nullptr, FALSE);
    MatchListMarksChanged();   // the commands act on the tab in front, whose lines it lists
}

void GoToMark(Tab& t, bool backwards) {
    DocumentSession& d = t.Doc();
    ViewWindow& v = t.View();
    if (!d.open) return;
    // The hex view goes to the row of a marked line's first byte, which only a document
    // read as lines can say.
    if (v.hexMode && !d.doc.Index.IsText) {
        MessageBeep(0);
        return;
    }
    MarkPlace rowOf;
    if (v.hexMode) rowOf = [&d](int64_t line) { return HexRowOfLine(d.doc, line) + 1; };
    const MarkStep step = StepToMark(d.marks, d.doc.Index.LineCount, CurrentLine(v), backwards, rowOf);
    if (step.line == 0) {
        MessageBeep(0);
        StatusNote(IDS_NOMARKS);
        return;
    }
    ShowCurrentLine(v, step.place);
    if (!step.wrapped) return;
    MessageBeep(0);
    StatusNote(backwards ? IDS_MARKSWRAPPEDPREV : IDS_MARKSWRAPPEDNEXT);
}

void ClearMarks(Tab& t) {
    DocumentSession& d = t.Doc();
    if (d.marks.lines.empty()) return;
    d.marks = LineMarks{};
    InvalidateRect(t.view, nullptr, FALSE);
    MatchListMarksChanged();   // the commands act on the tab in front, whose lines it lists
}
