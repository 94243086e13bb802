// Linked into every Windows-side test program. A test that hangs (a dialog nobody closes,
// a wait that never ends) ends its program after two minutes, naming itself and the
// windows on show, instead of running silently into the runner's limit.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>

namespace {

constexpr DWORD LimitMs = 120000;   // the slowest test takes about two seconds
std::atomic<DWORD> startedAt{0};    // 0: no test running
CRITICAL_SECTION nameLock;
std::string running;

// Prints a window's class and text; indent tells a dialog's static texts from windows.
void PrintWindow(HWND w, const char* indent) {
    char cls[64] = "";
    wchar_t text[256] = L"";
    GetClassNameA(w, cls, sizeof cls);
    // Not GetWindowText: it would wait on the very thread that hangs.
    InternalGetWindowText(w, text, 256);
    char utf8[800] = "";
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
    std::fprintf(stderr, "%s%s \"%s\"\n", indent, cls, utf8);
}

BOOL CALLBACK ListWindow(HWND w, LPARAM) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid != GetCurrentProcessId() || !IsWindowVisible(w)) return TRUE;
    PrintWindow(w, "  window ");
    char cls[16] = "";
    GetClassNameA(w, cls, sizeof cls);
    if (lstrcmpA(cls, "#32770") == 0) {
        // What a dialog or message box says.
        EnumChildWindows(
            w,
            [](HWND c, LPARAM) -> BOOL {
                char childClass[16] = "";
                GetClassNameA(c, childClass, sizeof childClass);
                if (lstrcmpiA(childClass, "Static") == 0 || lstrcmpiA(childClass, "Edit") == 0) PrintWindow(c, "    ");
                return TRUE;
            },
            0);
    }
    return TRUE;
}

DWORD WINAPI Watch(void*) {
    for (;;) {
        Sleep(1000);
        const DWORD t = startedAt.load();
        // Signed: a test that started this very tick has t one past the tick read here
        // (the | 1 below), and that must read as just started, not as 49 days.
        if (t == 0 || static_cast<LONG>(GetTickCount() - t) < static_cast<LONG>(LimitMs)) continue;
        EnterCriticalSection(&nameLock);
        std::fprintf(stderr, "\nHUNG: %s has run for %lu s; windows on show:\n", running.c_str(),
                     static_cast<unsigned long>(LimitMs / 1000));
        LeaveCriticalSection(&nameLock);
        EnumWindows(ListWindow, 0);
        std::fflush(stderr);
        TerminateProcess(GetCurrentProcess(), 3);
    }
}

struct Watchdog : ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& test) override {
        EnterCriticalSection(&nameLock);
        running = std::string(test.test_suite_name()) + "." + test.name();
        LeaveCriticalSection(&nameLock);
        startedAt = GetTickCount() | 1;
    }
    void OnTestEnd(const ::testing::TestInfo&) override { startedAt = 0; }
};

[[maybe_unused]] const bool installed = [] {
    InitializeCriticalSection(&nameLock);
    ::testing::UnitTest::GetInstance()->listeners().Append(new Watchdog);
    if (HANDLE h = CreateThread(nullptr, 0, Watch, nullptr, 0, nullptr)) CloseHandle(h);
    return true;
}();

}   // namespace
