// The "Select a file" dialog over a file list: which entry it starts on, the Details
// panel and its texts, and opening the entry chosen.
#include <gtest/gtest.h>

#include "dialog_driver.h"
#include "shell/dialogs_win.h"
#include "shell/document_win.h"
#include "document/filelist.h"
#include "base/ids.h"
#include "shell/mainwnd_win.h"
#include "wintest_support.h"

using namespace wintest;

namespace {

// Creates three files, lists them through the "\*.*" wildcard on the command line, and makes
// second.log 12 bytes long, read-only and archived so the Details panel has known values to show.
struct SelectFileTest : ::testing::Test {
    std::string dir;
    HWND main = nullptr;

    void SetUp() override {
        SetIni("");
        dir = TempRoot() + "\\selectdlg";
        CreateDirectoryA(dir.c_str(), nullptr);
        WriteFile(dir + "\\first.txt", "1\r\n");
        WriteFile(dir + "\\second.log", "twelve bytes");
        WriteFile(dir + "\\third.txt", "3\r\n");
        SetFileAttributesA((dir + "\\second.log").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
        main = StartApp("\"" + dir + "\\*.*\"");
    }
    void TearDown() override {
        StopApp();
        // Clears the read-only flag so that the next SetUp can write second.log again.
        SetFileAttributesA((dir + "\\second.log").c_str(), FILE_ATTRIBUTE_NORMAL);
    }
};

struct SelectState {
    // -2 is neither an index nor LB_ERR (-1), so a state that Look never filled can be told apart.
    int selected = -2;
    int top = -2;
    int count = 0;
    int height = 0;
    std::string button;
};

SelectState Look(HWND dialog) {
    SelectState s;
    s.selected = static_cast<int>(SendDlgItemMessageA(dialog, IDC_SEL_LIST, LB_GETCURSEL, 0, 0));
    s.top = static_cast<int>(SendDlgItemMessageA(dialog, IDC_SEL_LIST, LB_GETTOPINDEX, 0, 0));
    s.count = static_cast<int>(SendDlgItemMessageA(dialog, IDC_SEL_LIST, LB_GETCOUNT, 0, 0));
    s.height = WindowHeight(dialog);
    s.button = ItemText(dialog, IDC_SEL_DETAILS);
    return s;
}

// The table maps the walk counter and deleted flag to a list index: not deleted gives entry minus
// 1 (2 gives 1); deleted gives the following entry (2 gives 2); and values past the end are
// clamped, so 3 deleted and 7 give 2 and 0 gives 0.
TEST_F(SelectFileTest, StartsOnTheShownEntryKeptInsideTheList) {
    MessageRecorder rec;
    ASSERT_EQ(Walk().count, 3);
    struct Case {
        int current;
        bool deleted;
        int item;
    };
    // The shown file; after a delete the one that followed it; counters past either end
    // of the list land on its last or first entry.
    const Case cases[] = {{1, false, 0}, {2, false, 1}, {2, true, 2}, {3, true, 2}, {7, false, 2}, {0, false, 0}};
    for (const Case& c : cases) {
        Walk().entry = c.current;
        Walk().deleted = c.deleted;
        SelectState seen;
        WhenDialogOpens("Select a file", [&seen](HWND dialog) {
            seen = Look(dialog);
            Press(dialog, IDCANCEL);
        });
        RunSelectFileDialog(main, ActiveTab());
        EXPECT_EQ(seen.count, 3);
        EXPECT_EQ(seen.selected, c.item) << c.current << (c.deleted ? " deleted" : "");
        // Cancel leaves the walk position unchanged.
        EXPECT_EQ(Walk().entry, c.current) << "Cancel changes nothing";
    }
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(SelectFileTest, DetailsShowTheHighlightedFileAndStayOpenNextTime) {
    MessageRecorder rec;
    Walk().entry = 1;
    Walk().deleted = false;
    SelectState shortForm, longForm;
    std::string names, path, type, size, attributes, date;
    WhenDialogOpens("Select a file", [&](HWND dialog) {
        shortForm = Look(dialog);
        // The three file names fit in 64 bytes.
        char name[64];
        for (int i = 0; i < shortForm.count; ++i) {
            SendDlgItemMessageA(dialog, IDC_SEL_LIST, LB_GETTEXT, i, reinterpret_cast<LPARAM>(name));
            names += std::string(name) + ";";
        }
        Press(dialog, IDC_SEL_DETAILS);
        longForm = Look(dialog);
        // Highlight the second entry as a click would.
        SendDlgItemMessageA(dialog, IDC_SEL_LIST, LB_SETCURSEL, 1, 0);
        // LB_SETCURSEL does not notify the parent, so the selection-change notification is sent by
        // hand to make the dialog update its details.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_SEL_LIST, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_SEL_LIST)));
        path = ItemText(dialog, IDC_SEL_PATH);
        type = ItemText(dialog, IDC_SEL_TYPE);
        size = ItemText(dialog, IDC_SEL_SIZE);
        attributes = ItemText(dialog, IDC_SEL_ATTRIBUTES);
        date = ItemText(dialog, IDC_SEL_DATE);
        Press(dialog, IDCANCEL);
    });
    RunSelectFileDialog(main, ActiveTab());

    EXPECT_EQ(names, "first.txt;second.log;third.txt;");
    EXPECT_EQ(shortForm.button, "&Details >>");
    EXPECT_EQ(longForm.button, "<< &Details");
    // Opening the details panel makes the dialog more than 50 pixels taller.
    EXPECT_GT(longForm.height, shortForm.height + 50);
    EXPECT_EQ(path, dir);   // spelt as the file system spells it
    EXPECT_FALSE(type.empty());
    // second.log holds the 12 bytes "twelve bytes".
    EXPECT_EQ(size, "12 bytes");
    // Each attribute word is followed by a blank, including the last one.
    EXPECT_EQ(attributes, "Read-only Archive ");
    const size_t gap = date.find("  ");
    ASSERT_NE(gap, std::string::npos) << "date and time joined by two blanks: " << date;
    // The date part before the two blanks is at least 8 characters long.
    EXPECT_GE(gap, 8u) << date;
    // The system's clock (12-hour in the test prefix) says which half of the day.
    const std::string clock = date.substr(gap + 2);
    // The time is 8 characters, hours and minutes plus AM or PM, for example "09:05 AM".
    EXPECT_EQ(clock.size(), 8u) << "hh:mm AM: " << date;
    EXPECT_TRUE(clock.ends_with(" AM") || clock.ends_with(" PM")) << date;

    // Opened again, the dialog remembers the details were shown and fills them at once.
    SelectState again;
    std::string againSize;
    WhenDialogOpens("Select a file", [&](HWND dialog) {
        again = Look(dialog);
        againSize = ItemText(dialog, IDC_SEL_SIZE);
        // The panel is folded here because the dialog keeps it open from one run to the next.
        Press(dialog, IDC_SEL_DETAILS);   // fold them away for the tests after this one
        Press(dialog, IDCANCEL);
    });
    RunSelectFileDialog(main, ActiveTab());
    EXPECT_EQ(again.button, "<< &Details");
    EXPECT_EQ(again.height, longForm.height);
    // first.txt holds "3\r\n", which is 3 bytes.
    EXPECT_EQ(againSize, "3 bytes") << "the shown entry, first.txt";
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(SelectFileTest, DoubleClickOpensTheEntryAndViewNeedsASelection) {
    MessageRecorder rec;
    Walk().entry = 1;
    bool stayedOpen = false;
    WhenDialogOpens("Select a file", [&](HWND dialog) {
        // "&View" with nothing highlighted only beeps.
        SendDlgItemMessageA(dialog, IDC_SEL_LIST, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        Press(dialog, IDOK);
        stayedOpen = IsWindow(dialog) && IsWindowVisible(dialog);
        // Index 2 is third.txt, the third of the three sorted names.
        SendDlgItemMessageA(dialog, IDC_SEL_LIST, LB_SETCURSEL, 2, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_SEL_LIST, LBN_DBLCLK),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_SEL_LIST)));
    });
    RunSelectFileDialog(main, ActiveTab());
    // Lets pending messages run before the checks.
    Pump();
    EXPECT_TRUE(stayedOpen);
    // The walk counter goes up from 1, so third.txt is entry 3.
    EXPECT_EQ(Walk().entry, 3);
    EXPECT_FALSE(Walk().deleted);
    ASSERT_TRUE(Doc().open);
    EXPECT_EQ(Doc().displayName, "third.txt");
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(SelectFileTest, RightClickOnTheViewOpensItAndViewOpensTheEntry) {
    MessageRecorder rec;
    ASSERT_EQ(Walk().entry, 1);
    bool opened = false;
    WhenDialogOpens("Select a file", [&](HWND dialog) {
        opened = true;
        SendDlgItemMessageA(dialog, IDC_SEL_LIST, LB_SETCURSEL, 1, 0);
        // OK with index 1 opens second.log and sets the walk counter to 2.
        Press(dialog, IDOK);
    });
    SendMessageA(Frame.view, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 20));
    SendMessageA(Frame.view, WM_RBUTTONUP, 0, MAKELPARAM(20, 20));
    // The click waits out the double-click time before it counts as a single one.
    for (int i = 0; i < 40 && Doc().displayName != "second.log"; ++i) Pump(50);
    EXPECT_TRUE(opened);
    EXPECT_EQ(Doc().displayName, "second.log");
    EXPECT_EQ(Walk().entry, 2);
    EXPECT_TRUE(rec.messages.empty());
}

}   // namespace
