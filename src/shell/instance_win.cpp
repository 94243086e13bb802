// One program per user and settings section: the first start owns a mutex and a
// message-only window, both named by InstanceKey; a later start finds the window and sends
// it its files (WM_COPYDATA, shell/instance.h), and ends once they were taken.
#include "shell/instance_win.h"

#include <sddl.h>

#include <algorithm>
#include <deque>
#include <string>

#include "app/message_win.h"
#include "app/modalloop_win.h"
#include "base/handles_win.h"
#include "base/ids.h"
#include "base/pathtext_win.h"
#include "base/profile.h"
#include "base/settings.h"
#include "base/wide_win.h"
#include "shell/document_win.h"
#include "shell/follow_win.h"
#include "shell/instance.h"
#include "shell/services_win.h"
#include "shell/tabs_win.h"

DWORD InstanceAnswerMs = 5000;

namespace {

constexpr const wchar_t* ListenerClass = L"LctxIn";
constexpr size_t MostWaiting = 16;   // hand-overs held while a dialog is up; more are refused

HANDLE OwnedMutex = nullptr;   // held while this program is the one that listens
HWND Listener = nullptr;
std::deque<InstanceFiles> Waiting;

// The user's SID as text; empty when the token cannot say.
std::string UserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    const OwnedHandle owned(token);
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::string buffer(size, '\0');
    if (size == 0 || !GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) return {};
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) return {};
    const std::string sid = Narrow(text);
    LocalFree(text);
    return sid;
}

// The mutex of key, owned by this thread when nobody owned it (or its owner ended without
// letting it go); null when another program holds it, or it cannot be made.
HANDLE TakeMutex(const std::wstring& key, bool& heldElsewhere) {
    heldElsewhere = false;
    HANDLE m = CreateMutexW(nullptr, FALSE, (L"Local\\" + key).c_str());
    if (!m) return nullptr;
    const DWORD got = WaitForSingleObject(m, 0);
    if (got == WAIT_OBJECT_0 || got == WAIT_ABANDONED) return m;
    heldElsewhere = got == WAIT_TIMEOUT;
    CloseHandle(m);
    return nullptr;
}

// The files as the program that runs must read them: full paths, every one it would open.
bool FilesToHand(const CommandLine& cl, InstanceFiles& files) {
    for (const std::string& name : cl.StartFiles) {
        const std::string full = FullPath(name);
        if (!HandedOverPathUsable(full)) return false;
        files.paths.push_back(full);
    }
    files.follow = cl.Follow;
    files.lock = cl.Lock;
    return true;
}

LRESULT CALLBACK INSTANCEWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_COPYDATA) return DefWindowProcW(hwnd, message, wParam, lParam);
    // Only our own tag and a payload that reads whole; anything else is answered 0, and its
    // sender opens its files itself.
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    InstanceFiles files;
    if (!data || data->dwData != LcxInstanceTag || Waiting.size() >= MostWaiting ||
        !ParseInstanceHandOver(data->lpData, data->cbData, files) || !App.mainWindow)
        return 0;
    Waiting.push_back(std::move(files));
    PostMessageW(App.mainWindow, UM_INSTANCEFILES, 0, 0);
    return static_cast<LRESULT>(LcxInstanceTag);
}

// One start's files: each in a tab of its own (the first in the tab in front while that
// shows nothing), the last in front; -L locks the first file's headings, -F follows each.
void OpenHandedFiles(HWND frame, const InstanceFiles& files) {
    bool first = true;
    for (const std::string& path : files.paths) {
        // The sender was checked by nobody: a name that is not a plain full path is refused.
        if (!HandedOverPathUsable(path)) {
            ShowMessage(frame, IDS_CANTOPEN, path.c_str());
            continue;
        }
        OpenRequest request{path};
        if (first && (files.lock.columns > 0 || files.lock.rows > 0)) request.lock = files.lock;
        Tab& front = ActiveTab();
        const OpenOutcome outcome = front.doc->open ? OpenInNewTab(frame, request) : OpenSession(frame, front, request);
        if (outcome != OpenOutcome::Opened) continue;
        first = false;
        if (files.follow) SetFollow(frame, ActiveTab(), true);
    }
}

}   // namespace

bool HandToRunningInstance(const CommandLine& cl) {
    if (cl.CommandLineError || cl.PrintAndExit) return false;
    Settings settings;
    ReadSettings({&WindowsProfile(), cl.SectionName}, settings);
    if (!settings.SingleInstance) return false;
    const std::wstring key = InstanceName(cl.SectionName);
    bool heldElsewhere = false;
    OwnedMutex = TakeMutex(key, heldElsewhere);
    if (OwnedMutex || !heldElsewhere) return false;   // the first start: it listens

    InstanceFiles files;
    if (!FilesToHand(cl, files)) return false;
    const std::string data = MakeInstanceHandOver(files);
    if (data.empty()) return false;
    // The program that runs may still be making its window.
    const DWORD start = GetTickCount();
    HWND target = nullptr;
    while (!(target = FindWindowExW(HWND_MESSAGE, nullptr, ListenerClass, key.c_str()))) {
        if (GetTickCount() - start >= InstanceAnswerMs) return false;
        Sleep(50);
    }
    // It may come to the front: this start is what the user just did.
    DWORD pid = 0;
    GetWindowThreadProcessId(target, &pid);
    AllowSetForegroundWindow(pid);
    COPYDATASTRUCT message{LcxInstanceTag, static_cast<DWORD>(data.size()), const_cast<char*>(data.data())};
    DWORD_PTR answer = 0;
    const DWORD left = InstanceAnswerMs - std::min<DWORD>(GetTickCount() - start, InstanceAnswerMs);
    return SendMessageTimeoutW(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&message),
                               SMTO_ABORTIFHUNG | SMTO_BLOCK, std::max<DWORD>(left, 1), &answer) != 0 &&
           answer == LcxInstanceTag;
}

void ListenForInstances(bool on) {
    if (!on) {
        if (Listener) DestroyWindow(Listener);
        Listener = nullptr;
        if (OwnedMutex) {
            ReleaseMutex(OwnedMutex);
            CloseHandle(OwnedMutex);
        }
        OwnedMutex = nullptr;
        return;
    }
    if (Listener) return;
    const std::wstring key = InstanceName(Section.name);
    bool heldElsewhere = false;
    if (!OwnedMutex) OwnedMutex = TakeMutex(key, heldElsewhere);
    if (!OwnedMutex) return;   // another program listens
    WNDCLASSW wc{};
    if (!GetClassInfoW(App.instance, ListenerClass, &wc)) {
        wc.lpfnWndProc = INSTANCEWNDPROC;
        wc.hInstance = App.instance;
        wc.lpszClassName = ListenerClass;
        RegisterClassW(&wc);
    }
    Listener =
        CreateWindowExW(0, ListenerClass, key.c_str(), 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, App.instance, nullptr);
}

std::wstring InstanceName(const std::string& section) { return Wide(InstanceKey(UserSid(), section)); }

bool InstanceFilesWaiting() { return !Waiting.empty(); }

void OpenInstanceFiles(HWND frame) {
    if (InModalLoop() || TabCount() == 0) return;
    while (!Waiting.empty()) {
        const InstanceFiles files = std::move(Waiting.front());
        Waiting.pop_front();
        OpenHandedFiles(frame, files);
    }
    if (IsIconic(frame)) ShowWindow(frame, SW_RESTORE);
    SetForegroundWindow(frame);
    RefreshStatus();
}
