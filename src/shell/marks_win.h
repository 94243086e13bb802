// The marks' commands: Mark Line, Next Mark, Previous Mark and Clear Marks, on the active
// tab. The marks are its document's; its view says which line is current and shows the
// line a step goes to.
#ifndef LECTORIX_SHELL_MARKS_WIN_H
#define LECTORIX_SHELL_MARKS_WIN_H

#include <windows.h>

struct Tab;

// IDM_MARKLINE: the current line of the text view is marked, or its mark goes.
void MarkCurrentLine(Tab& t);
// IDM_NEXTMARK, IDM_PREVMARK: the next (previous) marked line becomes the current line; in
// the hex view the row that holds its first byte. Past the last (first) mark the step goes
// round with a beep and a note on the status line; with no mark there is only the beep and
// the note.
void GoToMark(Tab& t, bool backwards);
// IDM_CLEARMARKS: every mark of the document goes.
void ClearMarks(Tab& t);
// With KeepMarks on, as the tab's document closes: its marks are kept in the settings file
// with the file's size, time and fingerprint (a file whose marks all went loses its entry).
// Archive members and compressed files keep none.
void KeepMarksOf(Tab& t);
// With KeepMarks on, after the tab opened a file: the marks kept for it come back when the
// file is as it was then, or only grew.
void RestoreKeptMarks(Tab& t);

#endif
