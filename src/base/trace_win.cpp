// The timing trace: a line an event, "first-paint 123.4 ms" (and "first-document-paint"
// once the view shows a document), "command key 0x22 3.1 ms", "open 100000034 bytes
// 35.2 ms", "search 5368709120 bytes 4120.5 ms found", "list-first 12.0 ms", "list-done
// 115284 rows 480.2 ms", written straight to the file so that a tool can read it while the
// program runs.
#include "base/trace_win.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Process-wide state returned by State. file stays INVALID_HANDLE_VALUE when tracing is off;
// command and commandStart (TraceClock seconds) describe the one command being timed while
// commandPending is set.
struct Trace {
    HANDLE file = INVALID_HANDLE_VALUE;
    bool looked = false;
    bool firstPaintDone = false;
    bool firstDocumentPaintDone = false;
    bool commandPending = false;
    char command[40] = {};
    double commandStart = 0;
};

// Looks for the trace file on the first call only: looked stays set even when the variable is
// missing or the open fails.
Trace& State() {
    static Trace t;
    if (!t.looked) {
        t.looked = true;
        wchar_t path[MAX_PATH + 1];
        // The value is a complete path only when 1 to MAX_PATH characters came back: 0 means no
        // variable, and a larger count means a value too long for path.
        const DWORD n = GetEnvironmentVariableW(L"LECTORIX_TRACE", path, MAX_PATH + 1);
        // FILE_APPEND_DATA adds every line at the end, OPEN_ALWAYS keeps an earlier trace and
        // extends it, and the sharing flags let another program read the file meanwhile.
        if (n > 0 && n <= MAX_PATH)
            t.file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    return t;
}

// Each line is a single WriteFile call on the shared handle; its result is not checked.
void Write(const char* line) {
    Trace& t = State();
    if (t.file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(t.file, line, static_cast<DWORD>(std::strlen(line)), &written, nullptr);
}

// Milliseconds since the process was created, from the system's own record of it.
double SinceProcessStart() {
    FILETIME created, exited, kernel, user, now;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
    GetSystemTimeAsFileTime(&now);
    const auto ticks = [](const FILETIME& f) {
        return (static_cast<int64_t>(f.dwHighDateTime) << 32) | f.dwLowDateTime;
    };
    // FILETIME counts 100-nanosecond ticks, so the difference divided by 1e4 is milliseconds:
    // 1,234,000 ticks give 123.4 ms.
    return static_cast<double>(ticks(now) - ticks(created)) / 1e4;
}

// Ends the pending command, if any, with how appended: "" after a paint, " (no paint)" from
// TraceIdle. The flag drops before the write, so each command ends once and the next message can
// start another.
void FinishCommand(const char* how) {
    Trace& t = State();
    if (!t.commandPending) return;
    t.commandPending = false;
    char line[120];
    std::snprintf(line, sizeof line, "command %s %.3f ms%s\r\n", t.command, (TraceClock() - t.commandStart) * 1e3, how);
    Write(line);
}

}   // namespace

bool TraceOn() { return State().file != INVALID_HANDLE_VALUE; }

double TraceClock() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

// While a command is pending every message is ignored; otherwise only a key-down or a WM_COMMAND
// starts one, named by its key code or command id.
void TraceMessage(const MSG& msg) {
    if (!TraceOn()) return;
    Trace& t = State();
    if (t.commandPending) return;   // keys of one command (down, char, up) count once
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
        // GetKeyState's result is negative while the key is held down.
        const bool ctrl = GetKeyState(VK_CONTROL) < 0;
        std::snprintf(t.command, sizeof t.command, "key %s0x%02X", ctrl ? "ctrl+" : "",
                      static_cast<unsigned>(msg.wParam));
    } else if (msg.message == WM_COMMAND) {
        std::snprintf(t.command, sizeof t.command, "id %u", static_cast<unsigned>(LOWORD(msg.wParam)));
    } else {
        return;
    }
    t.commandPending = true;
    t.commandStart = TraceClock();
}

void TraceIdle() {
    if (TraceOn()) FinishCommand(" (no paint)");
}

// Each first-paint line is written once, timed from process start; then the paint ends any pending
// command, so that command's time runs from its message to this paint.
void TracePainted(bool document) {
    if (!TraceOn()) return;
    Trace& t = State();
    char line[80];
    if (!t.firstPaintDone) {
        t.firstPaintDone = true;
        std::snprintf(line, sizeof line, "first-paint %.3f ms\r\n", SinceProcessStart());
        Write(line);
    }
    if (document && !t.firstDocumentPaintDone) {
        t.firstDocumentPaintDone = true;
        std::snprintf(line, sizeof line, "first-document-paint %.3f ms\r\n", SinceProcessStart());
        Write(line);
    }
    FinishCommand("");
}

void TraceSearch(int64_t bytes, double seconds, bool found, bool cancelled) {
    if (!TraceOn()) return;
    char line[120];
    std::snprintf(line, sizeof line, "search %lld bytes %.3f ms %s\r\n", static_cast<long long>(bytes), seconds * 1e3,
                  cancelled ? "cancelled"
                  : found   ? "found"
                            : "not-found");
    Write(line);
}

void TraceListFirst(double seconds) {
    if (!TraceOn()) return;
    char line[80];
    std::snprintf(line, sizeof line, "list-first %.3f ms\r\n", seconds * 1e3);
    Write(line);
}

void TraceListDone(int64_t rows, double seconds) {
    if (!TraceOn()) return;
    char line[80];
    std::snprintf(line, sizeof line, "list-done %lld rows %.3f ms\r\n", static_cast<long long>(rows), seconds * 1e3);
    Write(line);
}

void TraceOpen(int64_t bytes, double seconds, bool cancelled) {
    if (!TraceOn()) return;
    char line[120];
    std::snprintf(line, sizeof line, "open %lld bytes %.3f ms%s\r\n", static_cast<long long>(bytes), seconds * 1e3,
                  cancelled ? " cancelled" : "");
    Write(line);
}

void TraceCancel(unsigned long ms) {
    if (!TraceOn()) return;
    char line[60];
    std::snprintf(line, sizeof line, "cancel %lu ms after Esc\r\n", ms);
    Write(line);
}
