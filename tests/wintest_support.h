// Support for Windows-side tests: a private profile folder, a recorder that answers
// every message box, and starting and stopping the real main window in-process.
#ifndef LECTORIX_TESTS_WINTEST_SUPPORT_H
#define LECTORIX_TESTS_WINTEST_SUPPORT_H

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "shell/app_win.h"
#include "shell/tabs_win.h"
#include "document/filelist.h"
#include "app/message_win.h"
#include "base/wide_win.h"

namespace wintest {

// What the frame's active tab holds: its document, its view and the files it walks.
inline DocumentSession& Doc() { return ActiveTab().Doc(); }
inline ViewWindow& TheView() { return ActiveTab().View(); }
inline ViewState& Vs() { return TheView().state; }
inline Selection& Sel() { return TheView().sel; }
inline ViewMatch& LastMatch() { return TheView().match; }
inline WalkPosition& Walk() { return ActiveTab().walk.at; }
inline FileList& Files() { return ActiveTab().walk.files; }

// A folder of this test program's own under %TEMP%, made new at the first call and
// removed when the program ends; APPDATA points into it before anything reads the
// profile, so LECTORIX.INI lives there. The process id alone does not make it new: Wine
// numbers processes afresh with each start of its server, and a folder an earlier run
// left with that number (a file a test saved, say) would change what a test sees.
inline const std::string& TempRoot() {
    static const std::string root = [] {
        char tmp[MAX_PATH];
        GetTempPathA(MAX_PATH, tmp);
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        std::string dir =
            std::string(tmp) + "lcxtest-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(now.QuadPart);
        CreateDirectoryA(dir.c_str(), nullptr);
        std::string appdata = dir + "\\appdata";
        CreateDirectoryA(appdata.c_str(), nullptr);
        SetEnvironmentVariableA("APPDATA", appdata.c_str());
        return dir;
    }();
    // Registered once the name is made, so that it runs before the name is destroyed.
    [[maybe_unused]] static const bool removedAtExit =
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(std::filesystem::path(Wide(TempRoot())), ignored);
        }) == 0;
    return root;
}

inline std::string IniPath() { return TempRoot() + "\\appdata\\Lectorix\\LECTORIX.INI"; }

// Paths are UTF-8, as everywhere in the program: any name works.
inline std::string ReadFile(const std::string& path) {
    std::string bytes;
    HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return bytes;
    char chunk[4096];
    DWORD got = 0;
    while (::ReadFile(h, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
    CloseHandle(h);
    return bytes;
}

inline void WriteFile(const std::string& path, const std::string& text) {
    HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    DWORD put = 0;
    ::WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &put, nullptr);
    CloseHandle(h);
}

// The INI file's text as UTF-8, whether the file is UTF-16 (with its byte-order mark) or
// ANSI (passed on as it is).
inline std::string IniText() {
    const std::string bytes = ReadFile(IniPath());
    if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != 0xFE)
        return bytes;
    std::u16string units;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                       (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return Utf16ToUtf8(units);
}

// Writes the INI file (creating its folder) or removes it for an empty text.
inline void SetIni(const std::string& text) {
    std::string dir = TempRoot() + "\\appdata\\Lectorix";
    CreateDirectoryA(dir.c_str(), nullptr);
    // The profile API caches the file; flush it before the file changes under it.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, IniPath().c_str());
    if (text.empty()) DeleteFileA(IniPath().c_str());
    else WriteFile(IniPath(), text);
}

// What the clipboard holds in format (CF_TEXT as char, CF_UNICODETEXT as wchar_t).
template <typename Char>
std::basic_string<Char> ClipboardData(UINT format) {
    std::basic_string<Char> text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE h = GetClipboardData(format)) {
        if (const Char* p = static_cast<const Char*>(GlobalLock(h))) {
            text = p;
            GlobalUnlock(h);
        }
    }
    CloseClipboard();
    return text;
}

// Bytes added at the end, as a program writing a log adds them.
inline void AppendFile(const std::string& path, const std::string& more) {
    HANDLE h = CreateFileW(Wide(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    DWORD wrote = 0;
    ::WriteFile(h, more.data(), static_cast<DWORD>(more.size()), &wrote, nullptr);
    CloseHandle(h);
}

// An HDROP as the shell makes it: a DROPFILES header and the names, double-terminated;
// at: where the files were dropped, in the client area of the window sent it.
inline HDROP MakeDrop(const std::vector<std::string>& paths, POINT at = {}) {
    size_t bytes = sizeof(DROPFILES) + 1;
    for (const auto& p : paths) bytes += p.size() + 1;
    HGLOBAL mem = GlobalAlloc(GHND, bytes);
    auto* df = static_cast<DROPFILES*>(GlobalLock(mem));
    df->pFiles = sizeof(DROPFILES);
    df->pt = at;
    char* out = reinterpret_cast<char*>(df) + sizeof(DROPFILES);
    for (const auto& p : paths) {
        memcpy(out, p.c_str(), p.size() + 1);
        out += p.size() + 1;
    }
    *out = '\0';
    GlobalUnlock(mem);
    return static_cast<HDROP>(mem);
}

// Lines "word 1" .. "word count", each ending in CR LF.
inline std::string Numbered(const std::string& word, int count) {
    std::string s;
    for (int i = 1; i <= count; ++i) s += word + " " + std::to_string(i) + "\r\n";
    return s;
}

// Lines "entry from" .. "entry to", each ending in CR LF.
inline std::string Entries(int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) s += "entry " + std::to_string(i) + "\r\n";
    return s;
}

inline std::string TempFile(const std::string& name, const std::string& contents) {
    std::string path = TempRoot() + "\\" + name;
    WriteFile(path, contents);
    return path;
}

struct RecordedMessage {
    UINT textId;
    std::string text;
    UINT style;
};

// Answers every message box: records it and gives the answer set for it (IDOK, or
// IDNO for questions unless told otherwise).
struct MessageRecorder {
    std::vector<RecordedMessage> messages;
    int yesNoAnswer = IDNO;

    static MessageRecorder*& Current() {
        static MessageRecorder* current = nullptr;
        return current;
    }
    MessageRecorder() {
        Current() = this;
        SetMessageHook([](HWND, UINT id, const char* text, UINT style) {
            MessageRecorder* r = Current();
            r->messages.push_back({id, text, style});
            return (style & MB_YESNO) ? r->yesNoAnswer : IDOK;
        });
    }
    ~MessageRecorder() {
        SetMessageHook(nullptr);
        Current() = nullptr;
    }
    bool Saw(UINT id) const {
        for (const auto& m : messages)
            if (m.textId == id) return true;
        return false;
    }
    int Count(UINT id) const {
        int n = 0;
        for (const auto& m : messages) n += m.textId == id;
        return n;
    }
};

// Dispatches what is queued (for at most ms milliseconds of quiet).
inline void Pump(int ms = 50) {
    const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
    MSG msg;
    do {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return;
            if (!TranslateFrameKeys(msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
        Sleep(5);
    } while (GetTickCount() < end);
}

// Starts the program's main window in this process with a command line.
inline HWND StartApp(const std::string& commandLine, int show = SW_SHOWNORMAL) {
    TempRoot();
    HINSTANCE instance = GetModuleHandleA(nullptr);
    App.arrowCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClasses(instance);
    HWND hwnd = Initialise(instance, commandLine.c_str(), show);
    Pump();
    return hwnd;
}

// Closes the main window the way the user does, and eats the WM_QUIT it posts.
inline void StopApp() {
    if (App.mainWindow && IsWindow(App.mainWindow)) SendMessageA(App.mainWindow, WM_CLOSE, 0, 0);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) break;
        DispatchMessageA(&msg);
    }
    // The profile API may keep the file cached; flush it so tests read what was written.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, IniPath().c_str());
}

// Text of menu item id of the main menu, and whether it is grayed or checked.
inline bool MenuGrayed(HMENU menu, UINT id) {
    return (GetMenuState(menu, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) != 0;
}
inline bool MenuChecked(HMENU menu, UINT id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED) != 0; }

// Runs fn from a timer while a modal dialog or message loop is running, so a test never
// blocks on one: fn finds the dialog (by caption) and drives it.
inline void AfterDelay(int ms, std::function<void()> fn) {
    static std::function<void()> pending;
    pending = std::move(fn);
    SetTimer(nullptr, 0, static_cast<UINT>(ms), [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        auto f = std::move(pending);
        pending = nullptr;
        if (f) f();
    });
}

}   // namespace wintest

#endif
