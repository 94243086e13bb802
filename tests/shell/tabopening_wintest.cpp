// Ways a file comes into a tab of its own: the Open dialog's "Open in a new tab" box, and a
// recent file chosen with Shift or Ctrl held.
#include <gtest/gtest.h>

#include <windows.h>
#include <dlgs.h>
#include <string>

#include "base/ids.h"
#include "dialog_driver.h"
#include "shell/document_win.h"
#include "shell/tabs_win.h"
#include "wintest_support.h"

using namespace wintest;

namespace {

struct TabOpeningTest : ::testing::Test {
    void SetUp() override { SetIni("[Lectorix]\r\nWindowSize=0 0 800 600\r\n"); }
    void TearDown() override { StopApp(); }
};

void Command(UINT id) {
    SendMessageA(App.mainWindow, WM_COMMAND, id, 0);
    Pump();
}

// The Open dialog's box: a control of the child dialog our template adds.
HWND NewTabBox(HWND dialog) {
    HWND found = nullptr;
    EnumChildWindows(
        dialog,
        [](HWND w, LPARAM out) {
            if (GetDlgCtrlID(w) != IDC_OPEN_NEWTAB) return TRUE;
            *reinterpret_cast<HWND*>(out) = w;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// What the box showed when the dialog opened.
struct BoxSeen {
    bool found = false, ticked = false, enabled = false;
    std::string text;
    int leftFromLabel = -1;   // pixels from the "File name" label's left edge to the box's
};

enum class Box { Leave, Tick, Untick };

// Answers the Open dialog with path, first setting the box as a click would; seen gets the
// box as the dialog opened with it.
void AnswerOpen(const std::string& path, Box box, BoxSeen& seen, bool ok = true) {
    seen = BoxSeen{};
    WhenDialogOpens("Open", [path, box, ok, &seen](HWND dialog) {
        if (HWND b = NewTabBox(dialog)) {
            seen.found = true;
            seen.ticked = SendMessageW(b, BM_GETCHECK, 0, 0) == BST_CHECKED;
            seen.enabled = IsWindowEnabled(b) != 0;
            seen.text = GetText(b);
            RECT at{}, label{};
            if (GetWindowRect(b, &at) && GetWindowRect(GetDlgItem(dialog, stc3), &label))
                seen.leftFromLabel = static_cast<int>(at.left - label.left);
            if (box != Box::Leave) {
                SendMessageW(b, BM_SETCHECK, box == Box::Tick ? BST_CHECKED : BST_UNCHECKED, 0);
                Press(GetParent(b), IDC_OPEN_NEWTAB);
            }
        }
        SetWindowTextA(FileNameField(dialog), path.c_str());
        PostMessageA(dialog, WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
    });
}

std::string MakeFolder(const std::string& name, const std::vector<std::string>& files) {
    const std::string dir = TempRoot() + "\\" + name;
    CreateDirectoryA(dir.c_str(), nullptr);
    for (const std::string& f : files) WriteFile(dir + "\\" + f, Numbered(f, 5));
    return dir;
}

void HoldKey(int key, bool down) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[key] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

}   // namespace

// Ticked, File > Open makes a tab of its own, whose walk is the chosen file's folder, and
// leaves the tab that was in front and its walk as they were; the next Open starts ticked.
// Unticked, the file takes the place of the one in front. Open in New Tab shows the box
// ticked and fixed and leaves what File > Open remembers alone; a cancel remembers nothing.
TEST_F(TabOpeningTest, OpenDialogsNewTabBox) {
    MessageRecorder rec;
    const std::string dir = MakeFolder("newtabbox", {"a.txt", "b.txt", "c.txt"});
    const std::string front = MakeFolder("front", {"x.txt", "y.txt"});
    HWND main = StartApp("\"" + front + "\\*.txt\"");
    ASSERT_TRUE(main);
    ASSERT_EQ(Walk().count, 2);
    BoxSeen seen;

    AnswerOpen(dir + "\\b.txt", Box::Tick, seen);
    Command(IDM_OPEN);
    ASSERT_TRUE(seen.found) << "no box in the Open dialog";
    EXPECT_EQ(seen.text, "Open in a new ta&b");
    EXPECT_EQ(seen.leftFromLabel, 0) << "the box does not line up with the dialog's labels";
    EXPECT_FALSE(seen.ticked) << "the box starts unticked";
    EXPECT_TRUE(seen.enabled);
    ASSERT_EQ(TabCount(), 2u);
    EXPECT_EQ(ActiveTabIndex(), 1u);
    EXPECT_EQ(Doc().displayName, "b.txt");
    EXPECT_EQ(Walk().entry, 2);
    EXPECT_EQ(Walk().count, 3);
    EXPECT_EQ(TabAt(0).doc->displayName, "x.txt");
    EXPECT_EQ(TabAt(0).walk.at.count, 2) << "the tab behind lost its walk";
    EXPECT_EQ(FileListCount(TabAt(0).walk.files), 2);
    EXPECT_EQ(Options.Recent.path[0], Doc().path) << "a file from the dialog is a recent file";

    AnswerOpen(dir + "\\c.txt", Box::Leave, seen);
    Command(IDM_OPEN);
    EXPECT_TRUE(seen.ticked) << "the box forgot its tick";
    ASSERT_EQ(TabCount(), 3u);
    EXPECT_EQ(Doc().displayName, "c.txt");

    AnswerOpen(dir + "\\a.txt", Box::Untick, seen);
    Command(IDM_OPEN);
    EXPECT_EQ(TabCount(), 3u);
    EXPECT_EQ(ActiveTabIndex(), 2u);
    EXPECT_EQ(Doc().displayName, "a.txt");
    EXPECT_EQ(Walk().entry, 1);

    // Open in New Tab: ticked whatever File > Open remembers, and not to be changed.
    AnswerOpen(front + "\\y.txt", Box::Leave, seen);
    Command(IDM_OPENTAB);
    EXPECT_TRUE(seen.ticked);
    EXPECT_FALSE(seen.enabled);
    ASSERT_EQ(TabCount(), 4u);
    EXPECT_EQ(Doc().displayName, "y.txt");

    AnswerOpen(dir + "\\b.txt", Box::Tick, seen, false);
    Command(IDM_OPEN);
    EXPECT_FALSE(seen.ticked) << "Open in New Tab changed what File > Open remembers";
    EXPECT_EQ(TabCount(), 4u);
    AnswerOpen(dir + "\\b.txt", Box::Leave, seen, false);
    Command(IDM_OPEN);
    EXPECT_FALSE(seen.ticked) << "a cancelled dialog's tick was remembered";
    EXPECT_EQ(TabCount(), 4u);
    EXPECT_TRUE(rec.messages.empty());
}

// A file that cannot be opened from the ticked dialog leaves no tab, and the tab in front
// keeps its document and walk.
TEST_F(TabOpeningTest, NewTabBoxWithAFileThatCannotOpen) {
    MessageRecorder rec;
    const std::string dir = MakeFolder("heldbox", {"held.txt", "other.txt"});
    const std::string front = MakeFolder("front2", {"p.txt", "q.txt"});
    HWND main = StartApp("\"" + front + "\\*.txt\"");
    ASSERT_TRUE(main);
    HANDLE hold = CreateFileA((dir + "\\held.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hold, INVALID_HANDLE_VALUE);
    BoxSeen seen;
    AnswerOpen(dir + "\\held.txt", Box::Tick, seen);
    Command(IDM_OPEN);
    CloseHandle(hold);
    EXPECT_TRUE(rec.Saw(IDS_CANTOPEN));
    EXPECT_EQ(TabCount(), 1u);
    EXPECT_EQ(Doc().displayName, "p.txt");
    EXPECT_EQ(Walk().count, 2);
}

// A recent file chosen with Shift or Ctrl held (a click or Enter in the menu) opens in a
// tab of its own, in front; chosen plainly it takes the place of the file in front, and
// the walk there ends, as it always did.
TEST_F(TabOpeningTest, RecentFileWithShiftOrCtrlOpensInATab) {
    MessageRecorder rec;
    const std::string one = TempFile("recent1.txt", Numbered("one", 10));
    const std::string two = TempFile("recent2.txt", Numbered("two", 20));
    const std::string dir = MakeFolder("recentwalk", {"m.txt", "n.txt"});
    SetIni("[Lectorix]\r\nWindowSize=0 0 800 600\r\nSavedFile1=" + one + "\r\nSavedFile2=" + two + "\r\n");
    HWND main = StartApp("\"" + dir + "\\*.txt\"");
    ASSERT_TRUE(main);
    ASSERT_EQ(Options.Recent.count, 2);

    struct Case {
        int key;   // held while the item is chosen; 0 none
        UINT item;
        size_t tabs;
        const char* front;
    };
    const Case cases[] = {
        {VK_SHIFT, IDM_RECENT1, 2, "recent1.txt"},
        {VK_CONTROL, IDM_RECENT1 + 1, 3, "recent2.txt"},
        {0, IDM_RECENT1, 3, "recent1.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.front);
        if (c.key) HoldKey(c.key, true);
        Command(c.item);
        if (c.key) HoldKey(c.key, false);
        EXPECT_EQ(TabCount(), c.tabs);
        EXPECT_EQ(ActiveTabIndex(), c.tabs - 1);
        EXPECT_EQ(Doc().displayName, c.front);
        EXPECT_EQ(Walk().count, 0);
    }
    // The first tab kept its folder's walk all along.
    EXPECT_EQ(TabAt(0).doc->displayName, "m.txt");
    EXPECT_EQ(TabAt(0).walk.at.count, 2);
    // The plain choice replaced the third tab's file: recent2.txt is shown nowhere now.
    EXPECT_EQ(TabAt(1).doc->displayName, "recent1.txt");
    EXPECT_TRUE(rec.messages.empty());
}
