// A file that changes under the main window: growth is taken in (and followed to the end
// with Follow on), truncation and replacement read the file again where the view was, and
// deletion closes it and clears the frame.
#include <gtest/gtest.h>

#include "app/appcontext_win.h"
#include "base/ids.h"
#include "shell/document_win.h"
#include "shell/follow_win.h"
#include "shell/mainwnd_win.h"
#include "statusline/statusline_win.h"
#include "viewer/view_win.h"
#include "wintest_support.h"

using namespace wintest;

namespace {

struct FollowTest : ::testing::Test {
    void SetUp() override { SetIni(""); }
    void TearDown() override { StopApp(); }
};

std::string Line(int64_t n) {
    int len = 0;
    const char* text = GetLine(Doc().doc, n, len);
    return std::string(text, static_cast<size_t>(len));
}

std::string Title(HWND hwnd) {
    char text[MAX_PATH + 16];
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

// One tick of the watch, then what it posted.
void Tick(HWND hwnd) {
    CheckWatchedFiles(hwnd);
    Pump(50);
}

}   // namespace

TEST_F(FollowTest, GrowthIsTakenInAndAFollowedViewStaysAtTheEnd) {
    struct Case {
        const char* name;
        bool follow;
        bool startAtTop;
        bool expectAtEnd;
    };
    const Case cases[] = {
        {"followed, at the end: stays at the end", true, false, true},
        {"followed, scrolled up: keeps its place", true, true, false},
        {"not followed: keeps its place", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Several blocks, so that the growth crosses into a new one.
        const std::string path = TempFile("grow.log", Entries(1, 4000));
        MessageRecorder rec;
        HWND hwnd = StartApp(std::string(c.follow ? "-F " : "") + path);
        ASSERT_TRUE(Doc().open);
        EXPECT_EQ(Doc().followOn, c.follow);
        EXPECT_EQ(MenuChecked(Frame.mainMenu, IDM_FOLLOW), c.follow);
        if (c.startAtTop) SendMessageA(Frame.view, UM_SCROLLTO, 99, 0);
        const int64_t top = Vs().topLine;
        ASSERT_EQ(top == Vs().maxTopLine, c.follow && !c.startAtTop);

        AppendFile(path, Entries(4001, 4500) + "partial");
        Tick(hwnd);
        EXPECT_EQ(Doc().doc.Index.LineCount, 4501);
        EXPECT_EQ(Line(4500), "entry 4500");
        EXPECT_EQ(Line(4501), "partial");
        EXPECT_EQ(Vs().topLine == Vs().maxTopLine, c.expectAtEnd);
        if (!c.expectAtEnd) {
            EXPECT_EQ(Vs().topLine, top);
        }
        const std::string status = StatusLineText();
        EXPECT_EQ(status.find("Following: 4,501 lines") != std::string::npos, c.follow) << status;
        // The unterminated last line grows on.
        AppendFile(path, " line\r\n");
        Tick(hwnd);
        EXPECT_EQ(Line(4501), "partial line");
        EXPECT_TRUE(rec.messages.empty());
        StopApp();
    }
}

TEST_F(FollowTest, ShownBytesThatAreGoneAreReadAgainWhereTheViewWas) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> change;
        std::string first;
        int64_t lines;
    };
    const Case cases[] = {
        {"truncated mid-line",
         [](const std::string& p) {
             std::string kept = Entries(1, 200);
             kept.resize(kept.size() - 4);
             WriteFile(p, kept);
         },
         "entry 1", 200},
        {"rotated: renamed, a new file under the name",
         [](const std::string& p) {
             DeleteFileA((p + ".1").c_str());
             ASSERT_TRUE(MoveFileA(p.c_str(), (p + ".1").c_str()));
             WriteFile(p, "new 1\r\nnew 2\r\n");
         },
         "new 1", 2},
        {"copy-truncate, then written past the old size",
         [](const std::string& p) { WriteFile(p, "changed\r\n" + Entries(1, 3000)); }, "changed", 3001},
        // Line 1 at its old length and lines after the old end: the old last bytes stay
        // where they were, and only what was indexed tells it from an append.
        {"rewritten in place and grown", [](const std::string& p) { WriteFile(p, "ENTRY 1\r\n" + Entries(2, 3100)); },
         "ENTRY 1", 3100},
        {"rewritten in place at the same size within the same second",
         [](const std::string& p) {
             HANDLE h = CreateFileA(p.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
             ASSERT_NE(h, INVALID_HANDLE_VALUE);
             FILETIME shown;
             ASSERT_TRUE(GetFileTime(h, nullptr, nullptr, &shown));
             DWORD n = 0;
             ASSERT_TRUE(::WriteFile(h, "ENTRY", 5, &n, nullptr));
             // The new time differs from the shown one by 100 ns: the same second.
             ULARGE_INTEGER t{{shown.dwLowDateTime, shown.dwHighDateTime}};
             t.QuadPart += t.QuadPart % 10000000 == 9999999 ? -1 : 1;
             const FILETIME now{t.LowPart, t.HighPart};
             ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &now));
             CloseHandle(h);
         },
         "ENTRY 1", 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = TempFile("rotate.log", Entries(1, 3000));
        MessageRecorder rec;
        HWND hwnd = StartApp(path);
        ASSERT_TRUE(Doc().open);
        SendMessageA(Frame.view, UM_SCROLLTO, 99, 150);
        c.change(path);
        Tick(hwnd);
        ASSERT_TRUE(Doc().open);
        EXPECT_EQ(Doc().doc.Index.LineCount, c.lines);
        EXPECT_EQ(Line(1), c.first);
        EXPECT_EQ(Vs().topLine, std::min<int64_t>(150, Vs().maxTopLine));
        EXPECT_EQ(StatusLineText(), "The file changed on disk and was read again");
        EXPECT_EQ(Title(hwnd), "Lectorix-rotate.log");
        EXPECT_TRUE(rec.messages.empty());
        StopApp();
    }
}

TEST_F(FollowTest, DeletionClosesTheDocumentAndClearsTheFrame) {
    // One block, so the document holds no handle on it: Wine, like Windows before its
    // POSIX deletion, keeps the name of a deleted file until its last handle closes.
    const std::string path = TempFile("gone.log", Entries(1, 2000));
    ASSERT_LT(ReadFile(path).size(), 30000u);
    MessageRecorder rec;
    HWND hwnd = StartApp(path);
    ASSERT_TRUE(Doc().open);
    // The test ticks by itself: the watch's own timer firing inside a pump on a slow
    // machine would be a second tick where the test expects one.
    KillTimer(hwnd, TIMER_FILEWATCH);
    SendMessageA(Frame.view, UM_SCROLLTO, 99, 1000);
    ASSERT_NE(StatusLineText(), "");
    ASSERT_TRUE(DeleteFileA(path.c_str())) << "the document's handle shares deletion";
    Tick(hwnd);
    EXPECT_TRUE(Doc().open) << "one tick without the file may be a rotation under way";
    Tick(hwnd);
    EXPECT_EQ(rec.Count(IDS_CANTREOPEN), 1);
    EXPECT_FALSE(Doc().open);
    EXPECT_EQ(StatusLineText(), "");
    EXPECT_EQ(Title(hwnd), "Lectorix");
    EXPECT_EQ(Vs().topLine, 0);
    int low = -1, high = -1;
    GetScrollRange(Frame.view, SB_VERT, &low, &high);
    EXPECT_EQ(high - low, 0) << "no thumb is left where the file was";
    Tick(hwnd);
    EXPECT_EQ(rec.Count(IDS_CANTREOPEN), 1) << "said once";
}

TEST_F(FollowTest, AFollowedNameThatLeadsNowhereIsWaitedFor) {
    // A rotation whose new file comes late, and a deletion: the last text stays, the status
    // line says what is waited for, and the file is read when its name leads to one again;
    // closing the document (Esc) ends the wait.
    struct Case {
        const char* name;
        bool comesBack;
    };
    const Case cases[] = {{"renamed away, a new file comes late", true}, {"gone, then closed with Esc", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = TempFile("lazy.log", Entries(1, 3000));   // two blocks
        DeleteFileA((path + ".1").c_str());
        MessageRecorder rec;
        HWND hwnd = StartApp("-F " + path);
        ASSERT_TRUE(Doc().open);
        KillTimer(hwnd, TIMER_FILEWATCH);   // the test ticks by itself
        ASSERT_TRUE(MoveFileA(path.c_str(), (path + ".1").c_str()));
        for (int i = 0; i < 8; ++i) Tick(hwnd);   // two seconds of the watch
        EXPECT_TRUE(Doc().open);
        EXPECT_TRUE(Doc().followWaiting);
        EXPECT_EQ(StatusLineText(), "Waiting for lazy.log...");
        EXPECT_EQ(Title(hwnd), "Lectorix-lazy.log");
        EXPECT_EQ(Line(1), "entry 1");
        EXPECT_EQ(Line(3000), "entry 3000");
        EXPECT_TRUE(rec.messages.empty());
        if (c.comesBack) {
            WriteFile(path, "late 1\r\nlate 2\r\n");
            Tick(hwnd);
            ASSERT_TRUE(Doc().open);
            EXPECT_FALSE(Doc().followWaiting);
            EXPECT_EQ(Doc().doc.Index.LineCount, 2);
            EXPECT_EQ(Line(1), "late 1");
            EXPECT_EQ(StatusLineText(), "The file changed on disk and was read again");
            AppendFile(path, "late 3\r\n");
            Tick(hwnd);
            EXPECT_EQ(Line(3), "late 3");
        } else {
            SendMessageA(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
            Pump(50);
            EXPECT_FALSE(Doc().open);
            EXPECT_FALSE(Doc().followWaiting);
            EXPECT_EQ(StatusLineText(), "");
            EXPECT_EQ(Title(hwnd), "Lectorix");
            WriteFile(path, "too late\r\n");
            Tick(hwnd);
            EXPECT_FALSE(Doc().open) << "the wait ended with the document";
        }
        EXPECT_TRUE(rec.messages.empty());
        StopApp();
    }
}

TEST_F(FollowTest, GrowthWhileIconicIsTakenInQuietlyOnRestore) {
    const std::string path = TempFile("iconic.log", Entries(1, 3000));
    MessageRecorder rec;
    HWND hwnd = StartApp(path);
    ASSERT_TRUE(Doc().open);
    SendMessageA(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Pump(100);
    ASSERT_TRUE(Frame.ReopenPending);
    Sleep(1100);   // a later modification time, to the second
    AppendFile(path, Entries(3001, 3010));
    SendMessageA(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    Pump(200);
    EXPECT_TRUE(rec.messages.empty());
    EXPECT_EQ(Doc().doc.Index.LineCount, 3010);
    EXPECT_EQ(Line(3010), "entry 3010");
}
