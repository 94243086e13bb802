// The SingleInstance option with real programs: this test's frame is the program running,
// LECTORIX.EXE started beside it is the later start. With the option on, the later start's
// files (relative names made full in its own folder, -F) open in tabs here and it ends;
// off (the default), or with nobody answering in time, it opens them in its own window.
// The listening window refuses whatever is not a well-formed hand-over.
#include <gtest/gtest.h>

#include <windows.h>
#include <string>
#include <thread>

#include "base/ids.h"
#include "shell/document_win.h"
#include "shell/instance.h"
#include "shell/instance_win.h"
#include "shell/tabs_win.h"
#include "wintest_support.h"

using namespace wintest;

namespace {

const std::string WindowSize = "[Lectorix]\r\nWindowSize=0 0 800 600\r\n";

struct InstanceTest : ::testing::Test {
    void SetUp() override { SetIni(WindowSize + "SingleInstance=1\r\n"); }
    void TearDown() override { StopApp(); }
};

std::string ProgramPath() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir = path;
    return dir.substr(0, dir.find_last_of('\\') + 1) + "LECTORIX.EXE";
}

// LECTORIX.EXE with these arguments, started in folder cwd; this thread keeps pumping (the
// hand-over is a message sent to one of its windows) until it ends or ms pass.
struct Second {
    PROCESS_INFORMATION pi{};
    bool started = false;

    Second(const std::string& args, const std::string& cwd) {
        std::string line = "\"" + ProgramPath() + "\" " + args;
        STARTUPINFOA si{};
        si.cb = sizeof si;
        started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, cwd.c_str(), &si, &pi);
    }
    ~Second() {
        if (!started) return;
        if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi.hProcess, 9);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
    // The exit code once it ended, or -1 when it still runs after ms.
    long Wait(int ms) {
        const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
        while (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) {
            if (GetTickCount() > end) return -1;
            Pump(20);
        }
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        return static_cast<long>(code);
    }
    // Its own frame, once it shows one titled for file.
    HWND Frame(const std::string& title, int ms) {
        const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
        do {
            HWND w = FindWindowA("Lectorix", title.c_str());
            DWORD pid = 0;
            if (w) GetWindowThreadProcessId(w, &pid);
            if (w && pid == pi.dwProcessId) return w;
            Pump(50);
        } while (GetTickCount() < end);
        return nullptr;
    }
};

std::string MakeFolder(const std::string& name) {
    const std::string dir = TempRoot() + "\\" + name;
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}

HWND ListeningWindow() { return FindWindowExW(HWND_MESSAGE, nullptr, L"LctxIn", InstanceName("Lectorix").c_str()); }

// What the listening window answers to this message.
LRESULT SendToListener(ULONG_PTR tag, const std::string& data) {
    COPYDATASTRUCT message{tag, static_cast<DWORD>(data.size()), const_cast<char*>(data.data())};
    return SendMessageW(ListeningWindow(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&message));
}

}   // namespace

TEST_F(InstanceTest, ALaterStartHandsItsFilesOverAndEnds) {
    MessageRecorder rec;
    const std::string first = MakeFolder("running") + "\\first.log";
    const std::string there = MakeFolder("later");
    WriteFile(first, Numbered("first", 10));
    HWND main = StartApp("\"" + first + "\"");
    ASSERT_TRUE(main);
    ASSERT_TRUE(ListeningWindow()) << "the program with the option on does not listen";
    WriteFile(there + "\\relative.log", Numbered("relative", 20));
    const std::string absolute = TempFile("absolute.log", Numbered("absolute", 30));

    Second later("-F relative.log \"" + absolute + "\"", there);
    ASSERT_TRUE(later.started) << ProgramPath();
    EXPECT_EQ(later.Wait(30000), 0) << "the later start did not end by itself";
    Pump(200);
    ASSERT_EQ(TabCount(), 3u);
    EXPECT_EQ(TabAt(0).doc->displayName, "first.log");
    EXPECT_FALSE(TabAt(0).doc->followOn);
    EXPECT_EQ(TabAt(1).doc->path, there + "\\relative.log") << "named relative to the later start's folder";
    EXPECT_TRUE(TabAt(1).doc->followOn);
    EXPECT_EQ(ActiveTabIndex(), 2u);
    EXPECT_EQ(Doc().path, absolute);
    EXPECT_TRUE(Doc().followOn);
    EXPECT_TRUE(rec.messages.empty());

    // A start without files, or with one that has gone, brings the program back from an icon;
    // the missing file is reported here, by name, and makes no tab.
    ShowWindow(main, SW_MINIMIZE);
    Pump();
    ASSERT_TRUE(IsIconic(main));
    Second again("gone.log", there);
    EXPECT_EQ(again.Wait(30000), 0);
    Pump(200);
    EXPECT_FALSE(IsIconic(main));
    EXPECT_TRUE(rec.Saw(IDS_CANTOPEN));
    EXPECT_EQ(TabCount(), 3u);
}

// Off, the default: a later start opens its own window, as it always did, and this
// program does not listen at all.
TEST_F(InstanceTest, OffALaterStartOpensItsOwnWindow) {
    SetIni(WindowSize);
    HWND main = StartApp(TempFile("mine.log", Numbered("mine", 5)));
    ASSERT_TRUE(main);
    EXPECT_FALSE(ListeningWindow());
    const std::string theirs = TempFile("theirs.log", Numbered("theirs", 5));
    Second later("\"" + theirs + "\"", TempRoot());
    ASSERT_TRUE(later.started);
    HWND own = later.Frame("Lectorix-theirs.log", 30000);
    ASSERT_TRUE(own) << "the later start shows no window of its own";
    EXPECT_EQ(TabCount(), 1u);
    PostMessageA(own, WM_COMMAND, IDM_EXIT, 0);
    EXPECT_EQ(later.Wait(30000), 0);
}

// A program that holds the name but never answers (hung): the later start waits its time,
// then opens its files itself.
TEST_F(InstanceTest, NoAnswerInTimeAndTheLaterStartOpensItsFiles) {
    const std::wstring name = InstanceName("Lectorix");
    HANDLE mutex = CreateMutexW(nullptr, TRUE, (L"Local\\" + name).c_str());
    ASSERT_TRUE(mutex);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread hung([&] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"LctxIn";
        RegisterClassW(&wc);
        HWND w =
            CreateWindowExW(0, L"LctxIn", name.c_str(), 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        WaitForSingleObject(release, INFINITE);   // never reads its messages
        DestroyWindow(w);
        UnregisterClassW(L"LctxIn", wc.hInstance);
    });
    const std::string file = TempFile("unanswered.log", Numbered("unanswered", 5));
    Second later("\"" + file + "\"", TempRoot());
    ASSERT_TRUE(later.started);
    HWND own = later.Frame("Lectorix-unanswered.log", 60000);
    SetEvent(release);
    hung.join();
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    CloseHandle(release);
    ASSERT_TRUE(own) << "the later start gave up without opening its file";
    PostMessageA(own, WM_COMMAND, IDM_EXIT, 0);
    EXPECT_EQ(later.Wait(30000), 0);
}

// The listening window answers the tag only to a hand-over that reads whole, under the
// tag; a well-formed one whose names are not full paths of files opens none of them.
TEST_F(InstanceTest, TheListenerRefusesWhatIsMalformed) {
    MessageRecorder rec;
    HWND main = StartApp(TempFile("listener.log", Numbered("listener", 5)));
    ASSERT_TRUE(main);
    ASSERT_TRUE(ListeningWindow());
    InstanceFiles files;
    files.paths = {TempFile("good.log", Numbered("good", 5))};
    const std::string good = MakeInstanceHandOver(files);
    EXPECT_EQ(SendToListener(LCX_COPYDATA_ADDFILEW, good), 0) << "another tag";
    EXPECT_EQ(SendToListener(LcxInstanceTag, good.substr(0, good.size() - 1)), 0) << "cut short";
    EXPECT_EQ(SendToListener(LcxInstanceTag, good + "x"), 0) << "a byte more";
    EXPECT_EQ(SendToListener(LcxInstanceTag, ""), 0) << "empty";
    Pump();
    EXPECT_EQ(TabCount(), 1u);

    InstanceFiles odd;
    odd.paths = {"relative.log", "\\\\.\\PhysicalDrive0", TempRoot() + "\\..\\x.log"};
    EXPECT_EQ(SendToListener(LcxInstanceTag, MakeInstanceHandOver(odd)), static_cast<LRESULT>(LcxInstanceTag));
    Pump();
    EXPECT_EQ(TabCount(), 1u);
    EXPECT_EQ(rec.Count(IDS_CANTOPEN), 3);

    EXPECT_EQ(SendToListener(LcxInstanceTag, good), static_cast<LRESULT>(LcxInstanceTag));
    Pump();
    ASSERT_EQ(TabCount(), 2u);
    EXPECT_EQ(Doc().displayName, "good.log");

    // Turned off in Preferences: nobody listens any more.
    ListenForInstances(false);
    EXPECT_FALSE(ListeningWindow());
}
