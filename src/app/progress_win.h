// A long job (a search, counting a large file's lines) run on the window's own thread:
// between its slices the windows paint, the status line shows how far it has come, and
// Esc asks it to stop. Input meant for the program is not acted on meanwhile.
#ifndef LECTORIX_APP_PROGRESS_WIN_H
#define LECTORIX_APP_PROGRESS_WIN_H

#include <windows.h>
#include <cstdint>

struct JobProgress {
    int textId = 0;        // a format with one %d, the percentage
    int shown = -1;        // the percentage on show
    DWORD lastLook = 0;    // when the messages were last looked at
    DWORD lastShown = 0;   // when the percentage last changed (at first: the start)
    bool cancelled = false;
    DWORD escTime = 0;   // when the Esc that stopped it was pressed (message time)
};

void BeginJob(JobProgress& job, int textId);
// done of total bytes are through. False once Esc has been pressed.
bool JobStep(JobProgress& job, int64_t done, int64_t total);
// The status line shows the position again. Keys pressed while a job that Esc stopped was
// ending are dropped with it, so that Esc is never also taken as the view's Esc.
void EndJob(JobProgress& job);

// A step of long work that comes up inside whatever the window's thread is doing (a far
// Goto decompressing a compressed file as far as its line): inside a job it is that job's
// (Esc stops both); otherwise it is a job of its own with textId from its first step until
// done reaches total. False once Esc has been pressed. Other threads go on unasked.
bool LongWorkStep(int textId, int64_t done, int64_t total);
// A job is running on the window's thread: what its progress repaints must not read the
// document, which the job is in the middle of reading.
bool JobRunning();

#endif
