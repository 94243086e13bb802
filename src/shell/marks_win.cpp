// The marks' commands. The document keeps the marked lines (DocumentSession::marks, the
// core in document/linemarks.h); the view paints them and knows the current line.
#include "shell/marks_win.h"

#include "app/appcontext_win.h"
#include "base/ids.h"
#include "base/savedmarks.h"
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

// A file whose marks can be kept: opened from a path of its own, read as it is stored.
bool KeepsMarks(const DocumentSession& d) {
    const FileSource* source = d.doc.Cache.Source;
    return Options.KeepMarks && d.open && !d.viewingArchiveMember && !d.path.empty() && d.doc.Index.IsText &&
           !(source && source->Compressed());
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

void KeepMarksOf(Tab& t) {
    DocumentSession& d = t.Doc();
    if (!KeepsMarks(d)) return;
    std::vector<SavedMarks> all = ReadSavedMarks(Section);
    if (d.marks.lines.empty() && !FindSavedMarks(all, d.path)) return;
    SavedMarks m;
    m.path = d.path;
    m.size = d.doc.Cache.FileSize;
    m.time = d.doc.Index.FileTime;
    // A file that cannot be read now keeps what was kept of it before.
    if (!d.marks.lines.empty() && !MarksFingerprint(d.doc, m.size, m.head, m.tail)) return;
    m.lines = d.marks.lines;
    RememberMarks(all, std::move(m));
    WriteSavedMarks(Section, all);
}

void RestoreKeptMarks(Tab& t) {
    DocumentSession& d = t.Doc();
    if (!KeepsMarks(d)) return;
    const std::vector<SavedMarks> all = ReadSavedMarks(Section);
    const SavedMarks* kept = FindSavedMarks(all, d.path);
    if (!kept) return;
    // The same file, or the same file grown: its first bytes and the last ones it had then
    // are as they were. At the same size, a new time is a file written again.
    const int64_t size = d.doc.Cache.FileSize;
    if (size < kept->size || (size == kept->size && d.doc.Index.FileTime != kept->time)) return;
    uint32_t head = 0, tail = 0;
    if (!MarksFingerprint(d.doc, kept->size, head, tail) || head != kept->head || tail != kept->tail) return;
    d.marks.lines = kept->lines;
    KeepMarksWithin(d.marks, d.doc.Index.LineCount);
    InvalidateRect(t.view, nullptr, FALSE);
}
