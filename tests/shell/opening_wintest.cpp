// Files reaching the main window: wild-cards, drops, hand-overs from another process,
// and the check of the file after the window comes back from an icon.
#include <gtest/gtest.h>
#include <shlobj.h>

#include "dialog_driver.h"
#include "shell/document_win.h"
#include "document/filelist.h"
#include "app/appcontext_win.h"
#include "base/ids.h"
#include "shell/mainwnd_win.h"
#include "statusline/statusline_win.h"
#include "viewer/view_win.h"
#include "wintest_support.h"
#include "base/wintext_win.h"

using namespace wintest;

namespace {

struct OpeningTest : ::testing::Test {
    // Each test starts from empty settings text and stops the app afterwards, so every test gets a
    // fresh main window.
    void SetUp() override { SetIni(""); }
    void TearDown() override { StopApp(); }
};

std::string MakeDir(const std::string& name) {
    // An existing folder from an earlier run is reused; callers rewrite the files they need.
    std::string dir = TempRoot() + "\\" + name;
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}

std::string Title(HWND hwnd) {
    // Room for the title prefix and a full path-length name; GetWindowTextA cuts anything longer.
    char text[MAX_PATH + 16];
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

std::string ProbePath() {
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string dir(exe);
    // Keeps the directory of this test executable, up to and including its last backslash, and
    // appends the probe's file name.
    return dir.substr(0, dir.find_last_of('\\') + 1) + "lcxprobe.exe";
}

// Runs the probe as a second process while this one keeps answering messages.
DWORD RunProbe(const std::string& args) {
    // The executable's path is quoted so spaces in it survive; CreateProcessA may write into the
    // command line, hence the writable buffer.
    std::string line = "\"" + ProbePath() + "\" " + args;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi))
        return 999;
    // Polls up to 600 times with 25 ms pumps, about fifteen seconds, so this window keeps
    // answering the messages the probe sends it; a plain blocking wait would leave those sends
    // unanswered.
    for (int i = 0; i < 600 && WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT; ++i) Pump(25);
    // 998 remains if GetExitCodeProcess fails; a probe still running after the wait reports
    // STILL_ACTIVE instead of its exit code.
    DWORD code = 998;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // A last pump handles anything the probe posted just before it exited.
    Pump(100);
    return code;
}

}   // namespace

TEST_F(OpeningTest, WildcardOfThreeFilesShowsTheFirstAndWalksThem) {
    const std::string dir = MakeDir("wild3");
    for (const char* n : {"a.txt", "b.txt", "c.txt"}) WriteFile(dir + "\\" + n, std::string("file ") + n + "\r\n");
    // skip.log does not match *.txt, so exactly three files make the list.
    WriteFile(dir + "\\skip.log", "not matched\r\n");
    MessageRecorder rec;
    HWND hwnd = StartApp(dir + "\\*.txt");
    EXPECT_TRUE(rec.messages.empty());
    EXPECT_TRUE(Doc().open);
    EXPECT_EQ(Walk().count, 3);
    EXPECT_EQ(Walk().entry, 1);
    const std::string first = Title(hwnd);
    // Any of the three may be shown first, so the test does not fix the order of the list.
    EXPECT_TRUE(first == "Lectorix-a.txt" || first == "Lectorix-b.txt" || first == "Lectorix-c.txt") << first;
    // On entry 1 there is nothing before, so Previous is grayed while Next is offered.
    EXPECT_TRUE(MenuGrayed(GetMenu(hwnd), IDM_PREVIOUS));
    EXPECT_FALSE(MenuGrayed(GetMenu(hwnd), IDM_NEXT));
    // IDM_NEXTKEY steps the list just as Next does.
    SendMessageA(hwnd, WM_COMMAND, IDM_NEXTKEY, 0);
    EXPECT_EQ(Walk().entry, 2);
    EXPECT_NE(Title(hwnd), first);
    EXPECT_FALSE(MenuGrayed(GetMenu(hwnd), IDM_PREVIOUS));
}

TEST_F(OpeningTest, WildcardOfOneFileNeedsNoList) {
    const std::string dir = MakeDir("one");
    WriteFile(dir + "\\only.txt", "x\r\n");
    MessageRecorder rec;
    HWND hwnd = StartApp(dir + "\\*.txt");
    EXPECT_TRUE(Doc().open);
    // One match opens directly with no list, so the count is 0 and Next is grayed.
    EXPECT_EQ(Walk().count, 0);
    EXPECT_EQ(Title(hwnd), "Lectorix-only.txt");
    EXPECT_TRUE(MenuGrayed(GetMenu(hwnd), IDM_NEXT));
}

TEST_F(OpeningTest, WildcardWithNoMatchSaysSoAndOpensNothing) {
    const std::string dir = MakeDir("none");
    MessageRecorder rec;
    HWND hwnd = StartApp(dir + "\\*.nothing");
    ASSERT_EQ(rec.messages.size(), 1u);
    // One message and nothing opened; the title is the bare prefix with no name.
    EXPECT_EQ(rec.messages[0].text, "No files were found that matched the command line file spec");
    EXPECT_FALSE(Doc().open);
    EXPECT_EQ(Title(hwnd), "Lectorix");
}

TEST_F(OpeningTest, MoreThan2000MatchesGive2000EntriesAndOneMessage) {
    const std::string dir = MakeDir("many");
    // 2005 matches, five more than the list holds.
    for (int i = 0; i < 2005; ++i) WriteFile(dir + "\\f" + std::to_string(i) + ".dat", "x");
    MessageRecorder rec;
    StartApp(dir + "\\*.dat");
    // The extra matches are dropped with one message, not one per file, and the first file still
    // opens.
    EXPECT_EQ(rec.Count(IDS_LISTTRUNCATED), 1);
    EXPECT_EQ(Walk().count, 2000);
    EXPECT_TRUE(Doc().open);
}

TEST_F(OpeningTest, MissingFileAndOverlongPathAreRefusedWithMessage108) {
    MessageRecorder rec;
    HWND hwnd = StartApp(TempRoot() + "\\does-not-exist.txt");
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].textId, static_cast<UINT>(IDS_CANTOPEN));
    // The system's reason follows the program's own text.
    EXPECT_EQ(rec.messages[0].text,
              "Unable to open the file\n\ndoes-not-exist.txt\n\n" + SystemErrorText(ERROR_FILE_NOT_FOUND));
    // Guards the check above: were the system text empty, it would test only the program's own
    // part.
    EXPECT_FALSE(SystemErrorText(ERROR_FILE_NOT_FOUND).empty());
    EXPECT_FALSE(Doc().open);
    EXPECT_EQ(Title(hwnd), "Lectorix");

    rec.messages.clear();
    // A file name of 254 characters under the test root, opened through OpenSession directly
    // instead of the command line.
    const std::string longPath = TempRoot() + "\\" + std::string(250, 'x') + ".txt";
    OpenSession(hwnd, ActiveTab(), OpenRequest{longPath});
    EXPECT_EQ(rec.Count(IDS_CANTOPEN), 1);
    EXPECT_FALSE(Doc().open);
}

TEST_F(OpeningTest, DroppingThreeFilesMakesAList) {
    const std::string dir = MakeDir("drop");
    std::vector<std::string> paths;
    for (const char* n : {"one.txt", "two.txt", "three.txt"}) {
        paths.push_back(dir + "\\" + n);
        WriteFile(paths.back(), n);
    }
    MessageRecorder rec;
    HWND hwnd = StartApp("");
    // The drop is handled within the SendMessageA, so its results can be checked at once.
    SendMessageA(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(paths)), 0);
    EXPECT_TRUE(Doc().open);
    EXPECT_EQ(Walk().count, 3);
    EXPECT_EQ(Walk().entry, 1);
    // one.txt, the first of the dropped paths, is shown as entry 1.
    EXPECT_EQ(Title(hwnd), "Lectorix-one.txt");
    EXPECT_TRUE(rec.messages.empty());

    // A single dropped file opens without a list.
    SendMessageA(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({paths[2]})), 0);
    // A single dropped file replaces the three-entry list instead of joining it, leaving no list.
    EXPECT_EQ(Walk().count, 0);
    EXPECT_EQ(Title(hwnd), "Lectorix-three.txt");
    EXPECT_TRUE(MenuGrayed(GetMenu(hwnd), IDM_NEXT));
}

TEST_F(OpeningTest, HandOverFromAnotherProcessMakesAList) {
    const std::string dir = MakeDir("handover");
    std::string args = "addfiles";
    for (const char* n : {"h1.txt", "h2.txt", "h3.txt"}) {
        WriteFile(dir + "\\" + n, n);
        args += " \"" + dir + "\\" + n + "\"";
    }
    MessageRecorder rec;
    HWND hwnd = StartApp("");
    // The probe hands the three paths over as a separate process; exit code 0 is checked first.
    ASSERT_EQ(RunProbe(args), 0u);
    // Gives the window time to handle the end of the hand-over after the probe's sends.
    Pump(200);
    EXPECT_TRUE(Doc().open);
    EXPECT_EQ(Walk().count, 3);
    EXPECT_EQ(Walk().entry, 1);
    EXPECT_EQ(Title(hwnd), "Lectorix-h1.txt");
    // State 0 means no hand-over is left open.
    EXPECT_EQ(Frame.HandOverState, 0);
}

TEST_F(OpeningTest, HandOverMessagesAreCheckedAndASecondHandOverIsRefused) {
    MessageRecorder rec;
    HWND hwnd = StartApp("");
    // Wraps the bytes with the given tag and returns the window's reply: 0 when the message is
    // taken, 1 when it is refused.
    auto send = [&](DWORD tag, const std::string& bytes) {
        COPYDATASTRUCT cds{tag, static_cast<DWORD>(bytes.size()), const_cast<char*>(bytes.data())};
        return SendMessageA(hwnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
    };
    // Four bytes of the index in this machine's byte order, then the path and a closing NUL; with
    // index 0 and "C:\a.txt" that is 4 + 8 + 1 = 13 bytes.
    auto addFile = [](uint32_t k, const std::string& path) {
        std::string data(reinterpret_cast<const char*>(&k), 4);
        return data + path + '\0';
    };
    const std::string path = TempFile("ho.txt", "hello");
    // Malformed: wrong tag, no terminator, too short.
    EXPECT_EQ(send(0x1234, addFile(0, path)), 1);
    std::string unterminated = addFile(0, path);
    // Removing the closing NUL leaves a path with no terminator.
    unterminated.pop_back();
    EXPECT_EQ(send(LCX_COPYDATA_ADDFILE, unterminated), 1);
    // Two bytes cannot even hold the four-byte index.
    EXPECT_EQ(send(LCX_COPYDATA_ADDFILE, std::string("\0\0", 2)), 1);
    // None of the malformed messages started a hand-over.
    EXPECT_EQ(Frame.HandOverState, 0);

    EXPECT_EQ(send(LCX_COPYDATA_ADDFILE, addFile(0, path)), 0);
    // A valid message starts a hand-over, and the state shows it is open.
    EXPECT_EQ(Frame.HandOverState, 1);
    // Another index-0 message is refused while the first hand-over is still open.
    EXPECT_EQ(send(LCX_COPYDATA_ADDFILE, addFile(0, path)), 1) << "a hand-over is in progress";
    // The end message closes the hand-over and applies it, here one file with no list.
    SendMessageA(hwnd, UM_ENDFILES, 0, 0);
    EXPECT_EQ(Frame.HandOverState, 0);
    EXPECT_TRUE(Doc().open);
    EXPECT_EQ(Walk().count, 0) << "one file needs no list";
}

namespace {

// A file of several 30000-byte blocks, so the handle stays open and is given up on minimise.
std::string MultiBlockFile() {
    std::string text;
    // Lines are added until the text reaches 100000 bytes, more than three 30000-byte blocks.
    for (int i = 0; text.size() < 100000; ++i) text += "line " + std::to_string(i) + "\r\n";
    return TempFile("multiblock.txt", text);
}

void Minimise(HWND hwnd) {
    // Minimising through WM_SYSCOMMAND and pumping lets the window give up the file's handle.
    SendMessageA(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Pump(100);
}

void Restore(HWND hwnd) {
    // The longer pump leaves time for the recheck of the file and any message it raises.
    SendMessageA(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    Pump(200);
}

}   // namespace

TEST_F(OpeningTest, FileChangedWhileIconicIsReopened) {
    const std::string path = MultiBlockFile();
    MessageRecorder rec;
    HWND hwnd = StartApp(path);
    ASSERT_TRUE(Doc().open);
    Minimise(hwnd);
    ASSERT_TRUE(IsIconic(hwnd));
    // Minimising marks the document for a recheck when the window comes back.
    EXPECT_TRUE(Frame.ReopenPending);
    // Opened only to write attributes, with every sharing mode, so it succeeds whether or not the
    // viewer still holds the file.
    HANDLE f = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    FILETIME later;
    // A fixed time well ahead of the file's real write time, so the recheck sees the time differ.
    SYSTEMTIME st{2030, 1, 0, 1, 12, 0, 0, 0};
    SystemTimeToFileTime(&st, &later);
    // Only the last-write time changes; the contents stay the same.
    SetFileTime(f, nullptr, nullptr, &later);
    CloseHandle(f);
    Restore(hwnd);
    // The change is reported once, the file is reopened and the recheck is no longer pending.
    EXPECT_EQ(rec.Count(IDS_FILECHANGED), 1);
    EXPECT_TRUE(Doc().open);
    EXPECT_FALSE(Frame.ReopenPending);
}

TEST_F(OpeningTest, FileDeletedWhileIconicClosesTheDocument) {
    const std::string path = MultiBlockFile();
    MessageRecorder rec;
    HWND hwnd = StartApp(path);
    ASSERT_TRUE(Doc().open);
    // Scrolls away from the top first, so the later checks show the position was reset rather than
    // never moved.
    SendMessageA(Frame.view, UM_SCROLLTO, 99, 200);
    Pump(30);
    ASSERT_GT(GetScrollPos(Frame.view, SB_VERT), 0);
    ASSERT_NE(StatusLineText(), "");
    Minimise(hwnd);
    // Deleting succeeds only because the handle was released on minimise.
    ASSERT_TRUE(DeleteFileA(path.c_str())) << "the handle was given up, so the file can go";
    Restore(hwnd);
    // The file cannot be reopened: one message, no document and the bare title.
    EXPECT_EQ(rec.Count(IDS_CANTREOPEN), 1);
    EXPECT_FALSE(Doc().open);
    EXPECT_EQ(Title(hwnd), "Lectorix");
    // Nothing of the closed document stays: no position, no counter, no thumb.
    EXPECT_EQ(StatusLineText(), "");
    EXPECT_EQ(Vs().topLine, 0);
    EXPECT_EQ(GetScrollPos(Frame.view, SB_VERT), 0);
    // Starting values of -1 mean the check rests on what GetScrollRange reports.
    int low = -1, high = -1;
    GetScrollRange(Frame.view, SB_VERT, &low, &high);
    // Equal low and high leave the scroll bar no range, so there is no thumb.
    EXPECT_EQ(high, low);
}

TEST_F(OpeningTest, UnchangedFileComesBackQuietly) {
    const std::string path = MultiBlockFile();
    MessageRecorder rec;
    HWND hwnd = StartApp(path);
    Minimise(hwnd);
    Restore(hwnd);
    // Restoring with the file untouched raises no message and keeps the document open.
    EXPECT_TRUE(rec.messages.empty());
    EXPECT_TRUE(Doc().open);
}

namespace {

LRESULT HandOver(HWND hwnd, uint32_t k, const std::string& path) {
    // Same layout as in the earlier test: the index in this machine's byte order, then the path
    // and a closing NUL, sent synchronously.
    std::string data(reinterpret_cast<const char*>(&k), 4);
    data += path + '\0';
    COPYDATASTRUCT cds{LCX_COPYDATA_ADDFILE, static_cast<DWORD>(data.size()), data.data()};
    return SendMessageA(hwnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
}

// Three files in a folder of their own, and the main window showing the first two as a list.
struct ListShown {
    HWND hwnd;
    std::vector<std::string> paths;
};
// All three files are written, but only the first two are dropped, so paths[2] is left free to be
// handed over.
ListShown StartWithTwoFileList(const std::string& dirName) {
    const std::string dir = MakeDir(dirName);
    ListShown s{nullptr, {}};
    for (const char* n : {"one.txt", "two.txt", "three.txt"}) {
        s.paths.push_back(dir + "\\" + n);
        WriteFile(s.paths.back(), std::string(n) + "\r\n");
    }
    s.hwnd = StartApp("");
    // Dropping two files gives a two-entry list with one.txt shown.
    SendMessageA(s.hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({s.paths[0], s.paths[1]})), 0);
    return s;
}

}   // namespace

// Names no list entry can hold are reported once, by the first; the counter and Next
// follow the names that were kept. With none usable, the user's list stays.
TEST_F(OpeningTest, UnusableHandedOverNamesAreReportedOnceAndTheListFollowsTheRest) {
    MessageRecorder rec;
    const ListShown s = StartWithTwoFileList("unusable");
    ASSERT_EQ(Walk().count, 2);
    // A device path, three.txt, a bare drive, the root folder ending in a backslash, and one.txt;
    // only three.txt and one.txt are usable.
    const std::vector<std::string> names = {"\\\\.\\C:", s.paths[2], "C:", TempRoot() + "\\", s.paths[0]};
    // Each message is taken with reply 0; the names are judged only when the hand-over ends.
    for (size_t k = 0; k < names.size(); ++k) EXPECT_EQ(HandOver(s.hwnd, static_cast<uint32_t>(k), names[k]), 0);
    SendMessageA(s.hwnd, UM_ENDFILES, 0, 0);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].textId, static_cast<UINT>(IDS_CANTOPEN));
    // One message, naming only the first unusable name, with no system text after it.
    EXPECT_EQ(rec.messages[0].text, "Unable to open the file\n\n\\\\.\\C:");
    // The list becomes the two kept names, three.txt as entry 1, and the status line counts them
    // as 1 of 2.
    EXPECT_EQ(Walk().count, 2);
    EXPECT_EQ(Walk().entry, 1);
    EXPECT_EQ(Title(s.hwnd), "Lectorix-three.txt");
    EXPECT_NE(StatusLineText().find("1 of 2"), std::string::npos) << StatusLineText();
    SendMessageA(s.hwnd, WM_COMMAND, IDM_NEXT, 0);
    EXPECT_EQ(Title(s.hwnd), "Lectorix-one.txt");
    // one.txt is the last entry, so Next grays.
    EXPECT_TRUE(MenuGrayed(GetMenu(s.hwnd), IDM_NEXT));

    // Nothing usable at all: one message, and the list and document stay as they were.
    rec.messages.clear();
    EXPECT_EQ(HandOver(s.hwnd, 0, "C:"), 0);
    // Neither name is usable, so this hand-over has nothing to apply.
    EXPECT_EQ(HandOver(s.hwnd, 1, "\\\\.\\PhysicalDrive0"), 0);
    SendMessageA(s.hwnd, UM_ENDFILES, 0, 0);
    ASSERT_EQ(rec.messages.size(), 1u);
    // The single message again names the first unusable name.
    EXPECT_EQ(rec.messages[0].text, "Unable to open the file\n\nC:");
    EXPECT_EQ(Walk().count, 2);
    // The list, its entry 2 and the shown one.txt all stay as they were.
    EXPECT_EQ(Walk().entry, 2);
    EXPECT_TRUE(Doc().open);
    EXPECT_EQ(Title(s.hwnd), "Lectorix-one.txt");
}

// A sender whose first send timed out never posts the end: the hand-over ends by itself,
// is applied, and the next one is taken.
TEST_F(OpeningTest, HandOverWithoutItsEndIsEndedAfterTheTimeLimit) {
    MessageRecorder rec;
    const ListShown s = StartWithTwoFileList("noend");
    const UINT keep = HandOverTimeLimitMs;
    // The limit is shortened to 300 ms for this test and put back at its end.
    HandOverTimeLimitMs = 300;
    EXPECT_EQ(HandOver(s.hwnd, 0, s.paths[2]), 0);
    // A hand-over is applied only when it ends, so the list is still the dropped two.
    EXPECT_EQ(Walk().count, 2) << "the list is not touched before the hand-over is complete";
    Pump(100);
    // After 100 ms the hand-over is still open.
    EXPECT_EQ(Frame.HandOverState, 1);
    Pump(700);
    // After about 800 ms in all, past the 300 ms limit, it has ended by itself and been applied.
    EXPECT_EQ(Frame.HandOverState, 0);
    EXPECT_EQ(Title(s.hwnd), "Lectorix-three.txt");
    // The single handed-over file opens with no list.
    EXPECT_EQ(Walk().count, 0);
    // The state is clear, so a new hand-over is taken and applied when it ends.
    EXPECT_EQ(HandOver(s.hwnd, 0, s.paths[1]), 0) << "a later hand-over is taken";
    SendMessageA(s.hwnd, UM_ENDFILES, 0, 0);
    EXPECT_EQ(Title(s.hwnd), "Lectorix-two.txt");
    EXPECT_TRUE(rec.messages.empty());
    HandOverTimeLimitMs = keep;
}

// The lock chooser takes only the keys and mouse it needs: a hand-over's end posted while
// it runs is kept, and the hand-over is applied when the chooser ends.
TEST_F(OpeningTest, HandOverDuringTheLockChooserIsAppliedWhenItEnds) {
    MessageRecorder rec;
    const ListShown s = StartWithTwoFileList("chooser");
    // Shared with the thread below; the thread writes titleDuring, which is read only after the
    // thread has been joined.
    struct Sender {
        HWND main, view;
        std::string path;
        std::string titleDuring;
    } sender{s.hwnd, Frame.view, s.paths[2], ""};
    // The thread waits so the chooser started below is running, hands over three.txt and posts the
    // end, waits again, records the title and presses Escape to end the chooser.
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            auto* t = static_cast<Sender*>(p);
            Sleep(200);
            // A send from another thread, answered by the main thread while the chooser is waiting
            // for its input.
            HandOver(t->main, 0, t->path);
            PostMessageA(t->main, UM_ENDFILES, 0, 0);
            Sleep(200);
            char text[MAX_PATH];
            GetWindowTextA(t->main, text, sizeof text);
            t->titleDuring = text;
            PostMessageA(t->main, WM_KEYDOWN, VK_ESCAPE, 0);
            return 0;
        },
        &sender, 0, nullptr);
    // Returns only once the chooser has ended, here by the thread's Escape.
    SendMessageA(s.hwnd, WM_COMMAND, IDM_LOCK, 0);
    // Bounded wait, so a thread that never finishes cannot hang the test.
    WaitForSingleObject(thread, 5000);
    CloseHandle(thread);
    // Read while the chooser was still running, the title still shows one.txt.
    EXPECT_EQ(sender.titleDuring, "Lectorix-one.txt") << "nothing is replaced under the chooser";
    Pump(100);
    // The end posted during the chooser was kept and, after the pump, applied.
    EXPECT_EQ(Frame.HandOverState, 0);
    EXPECT_EQ(Title(s.hwnd), "Lectorix-three.txt");
    EXPECT_EQ(Walk().count, 0);
    EXPECT_EQ(HandOver(s.hwnd, 0, s.paths[1]), 0) << "later hand-overs are not refused";
    SendMessageA(s.hwnd, UM_ENDFILES, 0, 0);
    EXPECT_EQ(Title(s.hwnd), "Lectorix-two.txt");
    EXPECT_TRUE(rec.messages.empty());
}

// A hand-over that arrives while a dialog is up waits until it has closed: the dialog
// acts on the file it was opened for, and the handed-over file is shown after it.
TEST_F(OpeningTest, HandOverUnderADialogWaitsUntilItCloses) {
    // The caption to wait for, the command that opens the dialog and the button that closes it
    // without changing anything else.
    struct Case {
        const char* caption;
        UINT command;
        int button;
    };
    const Case cases[] = {
        {"Find", IDM_FIND, IDCANCEL},
        {"Goto Line/Offset", IDM_GOTO, IDCANCEL},
        {"File Information", IDM_FILEINFO, IDOK},
        {"Preferences", IDM_PREFERENCES, IDCANCEL},
        {"Select Colours", IDM_COLOURS, IDCANCEL},
        {"Open", IDM_OPEN, IDCANCEL},
        {"Save As", IDM_SAVEAS, IDCANCEL},
        {"Confirm File Delete", IDM_DELETE, IDCANCEL},
    };
    const std::string dir = MakeDir("underdialog");
    const std::string x1 = dir + "\\x1.txt", x2 = dir + "\\x2.txt";
    WriteFile(x1, "one\r\n");
    WriteFile(x2, "two\r\n");
    // Each case starts its own app with x2 shown and stops it at the end; TearDown stops the one
    // left after the loop.
    for (const Case& c : cases) {
        MessageRecorder rec;
        HWND main = StartApp("\"" + x2 + "\"");
        // Select All gives Save As a selection to write.
        SendMessageA(main, WM_COMMAND, IDM_SELECTALL, 0);
        std::string titleUnder;
        bool opened = false;
        // Runs while the dialog is up: the hand-over and its end are sent, the title is read, then
        // the dialog is closed.
        WhenDialogOpens(c.caption, [&](HWND d) {
            opened = true;
            HandOver(main, 0, x1);
            SendMessageA(main, UM_ENDFILES, 0, 0);
            titleUnder = Title(main);
            // File Information closes with OK, every other dialog with Cancel.
            Press(d, c.button);
        });
        SendMessageA(main, WM_COMMAND, c.command, 0);
        ASSERT_TRUE(opened) << c.caption;
        // While the dialog was up, x2 was still shown.
        EXPECT_EQ(titleUnder, "Lectorix-x2.txt") << c.caption;
        Pump(200);
        // Once the dialog has closed and messages are pumped, the handed-over x1 is shown.
        EXPECT_EQ(Title(main), "Lectorix-x1.txt") << c.caption;
        EXPECT_TRUE(rec.messages.empty()) << c.caption;
        StopApp();
    }

    // Save As writes the selection of the document it was opened for.
    {
        HWND main = StartApp("\"" + x2 + "\"");
        SendMessageA(main, WM_COMMAND, IDM_SELECTALL, 0);
        const std::string saved = dir + "\\saved.txt";
        // The hand-over arrives under Save As, which is then confirmed with a new name.
        WhenDialogOpens("Save As", [&](HWND d) {
            HandOver(main, 0, x1);
            SendMessageA(main, UM_ENDFILES, 0, 0);
            SetWindowTextA(FileNameField(d), saved.c_str());
            PostMessageA(d, WM_COMMAND, IDOK, 0);
        });
        SendMessageA(main, WM_COMMAND, IDM_SAVEAS, 0);
        EXPECT_EQ(ReadFile(saved), "two");   // x2's text, never x1's "one"
        Pump(200);
        // After the save, the waiting hand-over replaces the document with x1.
        EXPECT_EQ(Title(main), "Lectorix-x1.txt");
        StopApp();
    }

    // Yes deletes the file the confirmation names, never the one that arrived under it.
    HWND main = StartApp("\"" + x2 + "\"");
    // The hand-over arrives under the delete confirmation, which is then answered with OK.
    WhenDialogOpens("Confirm File Delete", [&](HWND d) {
        HandOver(main, 0, x1);
        SendMessageA(main, UM_ENDFILES, 0, 0);
        Press(d, IDOK);
    });
    SendMessageA(main, WM_COMMAND, IDM_DELETE, 0);
    // x2, the file the confirmation named, is gone and x1 is still there.
    EXPECT_EQ(GetFileAttributesA(x2.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesA(x1.c_str()), INVALID_FILE_ATTRIBUTES);
    Pump(200);
    // Only after the deletion is the waiting x1 shown.
    EXPECT_EQ(Title(main), "Lectorix-x1.txt");
}

// A message box holds a hand-over back too, and a second one that arrives under the box
// of the first is applied after it.
TEST_F(OpeningTest, HandOverUnderAMessageBoxWaitsUntilItCloses) {
    const std::string dir = MakeDir("underbox");
    const std::string x1 = dir + "\\x1.txt", x2 = dir + "\\x2.txt";
    WriteFile(x1, "one\r\n");
    WriteFile(x2, "two\r\n");
    // Static so the lambda below, which has no captures, can reach them; this lets it convert to
    // the hook's function pointer.
    static HWND main;
    static std::string path;
    static std::string titleUnder;
    static int boxes;
    main = StartApp("\"" + x2 + "\"");
    path = x1;
    titleUnder.clear();
    boxes = 0;
    // Stands in for every message box: the first box triggers a second hand-over of x1 while it is
    // up; every box returns IDOK.
    SetMessageHook([](HWND, UINT, const char*, UINT) {
        if (boxes++ == 0) {
            HandOver(main, 0, path);
            SendMessageA(main, UM_ENDFILES, 0, 0);
            titleUnder = Title(main);
        }
        return IDOK;
    });
    // missing.txt cannot be opened, so its hand-over raises a box.
    HandOver(main, 0, dir + "\\missing.txt");
    SendMessageA(main, UM_ENDFILES, 0, 0);
    Pump(200);
    SetMessageHook(nullptr);
    // Only one box appears, since x1 opens without trouble.
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(titleUnder, "Lectorix-x2.txt") << "nothing is replaced under the box";
    // Only after the box is x1 shown, and the document is open.
    EXPECT_EQ(Title(main), "Lectorix-x1.txt");
    EXPECT_TRUE(Doc().open);
}

// A handed-over file that cannot be opened leaves the file shown as it is and is reported
// by name; the first that opens is shown, and Next passes over a file deleted since.
TEST_F(OpeningTest, HandedOverFilesThatCannotBeOpenedKeepTheShownFile) {
    MessageRecorder rec;
    const std::string dir = MakeDir("unopenable");
    std::vector<std::string> p;
    for (const char* n : {"shown.txt", "a.txt", "b.txt", "c.txt"}) {
        p.push_back(dir + "\\" + n);
        WriteFile(p.back(), std::string(n) + "\r\n");
    }
    const std::string missing = dir + "\\missing.txt";
    HWND main = StartApp("\"" + p[0] + "\"");

    HandOver(main, 0, missing);
    SendMessageA(main, UM_ENDFILES, 0, 0);
    Pump();
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].textId, static_cast<UINT>(IDS_CANTOPEN));
    // The message names the full path that failed.
    EXPECT_NE(rec.messages[0].text.find(missing), std::string::npos) << rec.messages[0].text;
    EXPECT_TRUE(Doc().open);
    // The file shown before stays shown and open.
    EXPECT_EQ(Title(main), "Lectorix-shown.txt");

    rec.messages.clear();
    // An unopenable name first, then three that open.
    const std::vector<std::string> names = {missing, p[1], p[2], p[3]};
    for (size_t k = 0; k < names.size(); ++k) HandOver(main, static_cast<uint32_t>(k), names[k]);
    SendMessageA(main, UM_ENDFILES, 0, 0);
    Pump();
    // One message for missing.txt; a.txt, the first that opens, is shown at once.
    EXPECT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(Title(main), "Lectorix-a.txt") << "the first file that opens is shown at once";
    // The list holds only the three files that opened, with a.txt as entry 1.
    EXPECT_EQ(Walk().count, 3);
    EXPECT_EQ(Walk().entry, 1);

    rec.messages.clear();
    // b.txt is deleted after the list was built, so Next meets a file that has gone.
    DeleteFileA(p[2].c_str());
    SendMessageA(main, WM_COMMAND, IDM_NEXT, 0);
    ASSERT_EQ(rec.messages.size(), 1u);
    // Next reports b.txt by name and moves on to c.txt, entry 3.
    EXPECT_NE(rec.messages[0].text.find("b.txt"), std::string::npos) << rec.messages[0].text;
    EXPECT_EQ(Title(main), "Lectorix-c.txt");
    EXPECT_EQ(Walk().entry, 3);

    // Nothing left to open before it: Previous reports and stays.
    rec.messages.clear();
    // With a.txt gone too, nothing before c.txt can be opened.
    DeleteFileA(p[1].c_str());
    SendMessageA(main, WM_COMMAND, IDM_PREVIOUS, 0);
    // Exactly one message, and c.txt stays shown at entry 3.
    EXPECT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(Title(main), "Lectorix-c.txt");
    EXPECT_EQ(Walk().entry, 3);
    EXPECT_TRUE(Doc().open);
}

// A wild-card that matches nothing leaves the document with its own path, so Delete and
// Edit File never see an empty one; a \\?\ path is a path, its ? no wild-card.
TEST_F(OpeningTest, UnmatchedWildcardKeepsThePathAndLongPathPrefixIsNoWildcard) {
    MessageRecorder rec;
    const ListShown s = StartWithTwoFileList("wildnone");
    // The path of the shown document is kept, to check later that it survives.
    const std::string shown = Doc().path;
    ASSERT_FALSE(shown.empty());
    // A wild-card that matches nothing is reported once.
    OpenSession(s.hwnd, ActiveTab(), OpenRequest{(TempRoot() + "\\wildnone\\*.nothing")});
    EXPECT_EQ(rec.Count(IDS_NOMATCHINGFILES), 1);
    EXPECT_TRUE(Doc().open);
    // The document stays open with the same non-empty path.
    EXPECT_EQ(Doc().path, shown);

    rec.messages.clear();
    // The long-path prefix contains a '?', which must not be taken as a wild-card.
    OpenSession(s.hwnd, ActiveTab(), OpenRequest{("\\\\?\\" + s.paths[2])});
    EXPECT_TRUE(rec.messages.empty()) << (rec.messages.empty() ? "" : rec.messages[0].text);
    EXPECT_TRUE(Doc().open);
    // three.txt opens quietly under its normal title.
    EXPECT_EQ(Title(s.hwnd), "Lectorix-three.txt");
}
