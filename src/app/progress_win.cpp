// Progress and Esc for long jobs, between slices of the job.
#include "app/progress_win.h"

#include <algorithm>

#include "app/appcontext_win.h"
#include "base/ids.h"
#include "base/trace_win.h"
#include "base/wide_win.h"
#include "base/wintext_win.h"

namespace {

constexpr DWORD LookEvery = 30;   // milliseconds between looks at the queue
// Milliseconds between changes of the percentage shown. Under Wine a repaint of the status
// line costs about as much as searching a megabyte: the percentage changes no faster than
// it can be read, and a job over within the first moment shows none.
constexpr DWORD ShowEvery = 50;

// The job running on the window's thread, if any.
JobProgress* Running = nullptr;
DWORD RunningThread = 0;

// Esc stops the job; other keys and mouse clicks would start commands inside it, so they
// are dropped. Windows still paint.
void LookAtMessages(JobProgress& job) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE))
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE && !job.cancelled) {
            job.cancelled = true;
            job.escTime = msg.time;
        }
    while (PeekMessageW(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {}
    for (int i = 0; i < 64 && PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i) DispatchMessageW(&msg);
}

}   // namespace

void BeginJob(JobProgress& job, int textId) {
    job = JobProgress{};
    job.textId = textId;
    job.lastLook = GetTickCount();
    job.lastShown = job.lastLook;
    if (!Running) {
        Running = &job;
        RunningThread = GetCurrentThreadId();
    }
}

bool JobStep(JobProgress& job, int64_t done, int64_t total) {
    const int percent = total > 0 ? static_cast<int>(std::min<int64_t>(done, total) * 100 / total) : 0;
    if (percent != job.shown && Frame.status && GetTickCount() - job.lastShown >= ShowEvery) {
        job.shown = percent;
        job.lastShown = GetTickCount();
        const std::string format = LoadText(App.instance, static_cast<UINT>(job.textId), 79);
        SetStatusText(FormatText(format.c_str(), percent).c_str());
    }
    if (GetTickCount() - job.lastLook >= LookEvery) {
        LookAtMessages(job);
        job.lastLook = GetTickCount();
    }
    return !job.cancelled;
}

void EndJob(JobProgress& job) {
    // An Esc pressed while the job ran was meant for it, also one that came after the last
    // look: it must not go on to the window and close the file once the job is over.
    MSG msg;
    for (int i = 0; i < 64 && PeekMessageW(&msg, nullptr, WM_KEYDOWN, WM_KEYUP, PM_NOREMOVE) && msg.wParam == VK_ESCAPE;
         ++i)
        PeekMessageW(&msg, msg.hwnd, msg.message, msg.message, PM_REMOVE);
    if (job.cancelled) {
        // Keys still queued behind the Esc that stopped it were pressed while it ended.
        while (PeekMessageW(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {}
        TraceCancel(GetTickCount() - job.escTime);
    }
    if (job.shown >= 0) RefreshStatus();
    job.shown = -1;
    if (Running == &job) Running = nullptr;
}

bool LongWorkStep(int textId, int64_t done, int64_t total) {
    static JobProgress own;
    static bool owned = false;
    if (Running && RunningThread != GetCurrentThreadId()) return true;
    if (!Running && GetCurrentThreadId() != GetWindowThreadProcessId(App.mainWindow, nullptr)) return true;
    if (Running && Running != &own) {
        // Inside another job: its Esc stops this work too; its percentage stays its own.
        if (GetTickCount() - Running->lastLook >= LookEvery) {
            LookAtMessages(*Running);
            Running->lastLook = GetTickCount();
        }
        return !Running->cancelled;
    }
    if (!owned) {
        BeginJob(own, textId);
        owned = true;
    }
    const bool goOn = JobStep(own, done, total);
    if (!goOn || done >= total) {
        EndJob(own);
        owned = false;
    }
    return goOn;
}

bool JobRunning() { return Running != nullptr; }
