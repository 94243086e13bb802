// The Open and Save As dialogs on the real main window: the chosen file is opened and
// its directory becomes the file list; Cancel changes nothing; Save As never names the
// file being viewed.
#include <gtest/gtest.h>

#include <windows.h>
#include <algorithm>

#include "dialog_driver.h"
#include "shell/commands_win.h"
#include "shell/dialogs_win.h"
#include "shell/document_win.h"
#include "document/filelist.h"
#include "app/appcontext_win.h"
#include "base/ids.h"
#include "shell/mainwnd_win.h"
#include "wintest_support.h"

using namespace wintest;

namespace {

// A folder of its own under the test root holding the given files.
std::string MakeFolder(const std::string& name, const std::vector<std::string>& files) {
    // Each test gets its own folder under the test root, so the list one test builds never picks
    // up another test's files; an existing folder from an earlier run is reused and its files are
    // rewritten.
    const std::string dir = TempRoot() + "\\opendlg-" + name;
    CreateDirectoryA(dir.c_str(), nullptr);
    // Each file holds one CRLF-ended line naming itself, for example "line of a.txt\r\n", so no
    // file is empty.
    for (const std::string& f : files) WriteFile(dir + "\\" + f, "line of " + f + "\r\n");
    return dir;
}

std::string Lower(std::string s) {
    // Lowercases in place with the system's case mapping, so paths the dialog hands back compare
    // equal whatever case it reports them in.
    CharLowerBuffA(s.data(), static_cast<DWORD>(s.size()));
    return s;
}

// Types name into the dialog with this caption and confirms it (or cancels).
void AnswerFileDialog(const char* caption, const std::string& name, bool ok = true) {
    // The handler must be set up before the command that opens the dialog is sent, because that
    // SendMessageA does not return until the modal dialog closes. The name and the OK flag are
    // copied into the lambda so they stay valid whenever the dialog appears.
    WhenDialogOpens(caption, [name, ok](HWND dialog) {
        HWND field = FileNameField(dialog);
        // A missing field is recorded as a failure, but the dialog is still dismissed below so the
        // modal loop ends and the test cannot hang.
        EXPECT_TRUE(field) << "no file-name field";
        if (field) SetWindowTextA(field, name.c_str());
        // Posted, not sent, so the dialog handles OK or Cancel from its own loop after this
        // callback has returned.
        PostMessageA(dialog, WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
    });
}

struct OpenDialogTest : ::testing::Test {
    // Each test starts from empty settings text and stops the app afterwards, so no main window
    // carries into the next test.
    void SetUp() override { SetIni(""); }
    void TearDown() override { StopApp(); }
};

TEST_F(OpenDialogTest, MiddleOfThreeFilesIsFileTwoOfThree) {
    MessageRecorder rec;
    const std::string dir = MakeFolder("three", {"a.txt", "b.txt", "c.txt"});
    HWND hwnd = StartApp("");
    ASSERT_TRUE(hwnd);
    // Open has to be offered before any document exists, since it is the way to get one.
    EXPECT_FALSE(MenuGrayed(GetMenu(hwnd), IDM_OPEN)) << "Open is offered with no document";

    AnswerFileDialog("Open", dir + "\\b.txt");
    // Blocks inside the modal dialog until the callback above confirms it; Pump then handles
    // whatever was posted while the file was opened.
    SendMessageA(hwnd, WM_COMMAND, IDM_OPEN, 0);
    Pump();

    ASSERT_TRUE(Doc().open);
    EXPECT_EQ(Doc().path, dir + "\\b.txt");
    EXPECT_EQ(Doc().displayName, "b.txt");
    // The list is the dialog's directory with 1-based entries: a.txt is entry 1 and c.txt entry 3,
    // so b.txt is entry 2 of 3.
    EXPECT_EQ(Walk().entry, 2);
    EXPECT_EQ(Walk().count, 3);
    std::string entry;
    ASSERT_TRUE(FileListGet(Files(), 1, entry));
    EXPECT_EQ(entry, dir + "\\a.txt");
    ASSERT_TRUE(FileListGet(Files(), 3, entry));
    EXPECT_EQ(entry, dir + "\\c.txt");
    // With a neighbour on each side, Previous and Next hold both in the command rules and in the
    // menu's grayed state.
    EXPECT_TRUE(CommandEnabled(IDM_PREVIOUS));
    EXPECT_TRUE(CommandEnabled(IDM_NEXT));
    EXPECT_FALSE(MenuGrayed(GetMenu(hwnd), IDM_PREVIOUS));
    EXPECT_FALSE(MenuGrayed(GetMenu(hwnd), IDM_NEXT));
    char title[128];
    GetWindowTextA(hwnd, title, sizeof title);
    // The title is the program's prefix, a dash and the display name.
    EXPECT_STREQ(title, "Lectorix-b.txt");
    // No message box was raised anywhere along the way.
    EXPECT_TRUE(rec.messages.empty());

    // Next walks on through the directory the dialog listed.
    SendMessageA(hwnd, WM_COMMAND, IDM_NEXT, 0);
    // Next is handled within the SendMessageA, so no Pump is needed before checking that c.txt,
    // entry 3, is shown.
    EXPECT_EQ(Doc().path, dir + "\\c.txt");
    EXPECT_EQ(Walk().entry, 3);
}

TEST_F(OpenDialogTest, CancelKeepsTheOldDocumentAndItsList) {
    MessageRecorder rec;
    const std::string dir = MakeFolder("cancel", {"one.txt", "two.txt"});
    // The quoted wild-card opens one of the two matches and builds a two-entry list for Cancel to
    // leave alone.
    HWND hwnd = StartApp("\"" + dir + "\\*.txt\"");
    ASSERT_TRUE(hwnd);
    ASSERT_TRUE(Doc().open);
    const std::string before = Doc().path;
    ASSERT_EQ(Walk().count, 2);

    // Passing false makes the callback press Cancel instead of OK.
    AnswerFileDialog("Open", dir + "\\two.txt", false);
    SendMessageA(hwnd, WM_COMMAND, IDM_OPEN, 0);
    Pump();

    EXPECT_TRUE(Doc().open);
    EXPECT_EQ(Doc().path, before);
    EXPECT_EQ(Walk().count, 2);
    EXPECT_EQ(FileListCount(Files()), 2);
    // Even the position in the list stays at entry 1.
    EXPECT_EQ(Walk().entry, 1);
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(OpenDialogTest, OnlyFileOfItsFolderOpensWithoutAList) {
    MessageRecorder rec;
    const std::string many = MakeFolder("many", {"x.txt", "y.txt"});
    const std::string single = MakeFolder("single", {"alone.txt"});
    HWND hwnd = StartApp("\"" + many + "\\*.txt\"");
    // The session starts with a two-entry list, so the test can see it being dropped.
    ASSERT_EQ(Walk().count, 2);

    AnswerFileDialog("Open", single + "\\alone.txt");
    SendMessageA(hwnd, WM_COMMAND, IDM_OPEN, 0);
    Pump();

    ASSERT_TRUE(Doc().open);
    EXPECT_EQ(Doc().path, single + "\\alone.txt");
    // The chosen folder holds one file, so there is no list at all: the count is 0 and the old
    // two-entry list is discarded rather than kept.
    EXPECT_EQ(Walk().count, 0);
    EXPECT_EQ(FileListCount(Files()), 0) << "the old list is replaced, not kept";
    EXPECT_FALSE(CommandEnabled(IDM_PREVIOUS));
    EXPECT_FALSE(CommandEnabled(IDM_NEXT));
}

TEST_F(OpenDialogTest, ChosenFilterDecidesWhatTheListHolds) {
    MessageRecorder rec;
    const std::string dir = MakeFolder("filtered", {"a.txt", "b.ini", "c.txt", "d.zip"});
    HWND hwnd = StartApp("");

    // The second filter of the standard list, "Text Files (*.TXT)", picked in the dialog.
    WhenDialogOpens("Open", [dir](HWND dialog) {
        // cmb1 is the common dialog's file-type combo box.
        HWND types = GetDlgItem(dialog, cmb1);
        ASSERT_TRUE(types);
        EXPECT_EQ(SendMessageA(types, CB_GETCOUNT, 0, 0), 5);
        // Setting the selection from code sends no notification, so the test sends CBN_SELENDOK
        // and CBN_SELCHANGE itself, as a pick by the user would.
        SendMessageA(types, CB_SETCURSEL, 1, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELENDOK), reinterpret_cast<LPARAM>(types));
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), reinterpret_cast<LPARAM>(types));
        SetWindowTextA(FileNameField(dialog), (dir + "\\c.txt").c_str());
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    SendMessageA(hwnd, WM_COMMAND, IDM_OPEN, 0);
    Pump();

    ASSERT_TRUE(Doc().open);
    // With the *.TXT filter the list holds a.txt and c.txt only, leaving out b.ini and d.zip, so
    // c.txt is entry 2 of 2.
    EXPECT_EQ(Walk().count, 2);
    EXPECT_EQ(Walk().entry, 2);
    std::string entry;
    FileListGet(Files(), 1, entry);
    EXPECT_EQ(entry, dir + "\\a.txt");

    // The dialogs keep the last filter: put the first one back for the other tests.
    WhenDialogOpens("Open", [](HWND dialog) {
        HWND types = GetDlgItem(dialog, cmb1);
        SendMessageA(types, CB_SETCURSEL, 0, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELENDOK), reinterpret_cast<LPARAM>(types));
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), reinterpret_cast<LPARAM>(types));
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    SendMessageA(hwnd, WM_COMMAND, IDM_OPEN, 0);
}

// The fifth filter, "Logs and compressed logs": the logs and the compressed ones, by
// their extensions, and nothing else.
TEST_F(OpenDialogTest, LogsFilterListsLogsAndCompressedLogs) {
    MessageRecorder rec;
    const std::string dir =
        MakeFolder("logs", {"a.log", "b.log.1.gz", "c.zst", "d.bin", "e.xz", "f.txt", "g.log.bz2", "h.lz4", "i.ini"});
    HWND hwnd = StartApp("");
    WhenDialogOpens("Open", [dir](HWND dialog) {
        HWND types = GetDlgItem(dialog, cmb1);
        ASSERT_TRUE(types);
        char name[128] = "";
        SendMessageA(types, CB_GETLBTEXT, 4, reinterpret_cast<LPARAM>(name));
        // Index 4 is the fifth entry; rfind at position 0 checks only that the label starts with
        // this text, whatever pattern list follows it.
        EXPECT_EQ(std::string(name).rfind("Logs and compressed logs", 0), 0u) << name;
        SendMessageA(types, CB_SETCURSEL, 4, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELENDOK), reinterpret_cast<LPARAM>(types));
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), reinterpret_cast<LPARAM>(types));
        SetWindowTextA(FileNameField(dialog), (dir + "\\c.zst").c_str());
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    SendMessageA(hwnd, WM_COMMAND, IDM_OPEN, 0);
    Pump();
    ASSERT_TRUE(Doc().open);
    std::vector<std::string> listed;
    for (int i = 1; i <= Walk().count; ++i) {
        std::string entry;
        FileListGet(Files(), i, entry);
        // Drops the folder and its backslash and lowercases the rest, so the comparison is by name
        // alone.
        listed.push_back(Lower(entry.substr(dir.size() + 1)));
    }
    // Sorted so the check does not depend on the order the list was built in.
    std::sort(listed.begin(), listed.end());
    // Only d.bin and i.ini are left out; f.txt is expected in the list as well.
    EXPECT_EQ(listed,
              (std::vector<std::string>{"a.log", "b.log.1.gz", "c.zst", "e.xz", "f.txt", "g.log.bz2", "h.lz4"}));

    // The dialogs keep the last filter: put the first one back for the other tests.
    WhenDialogOpens("Open", [](HWND dialog) {
        HWND types = GetDlgItem(dialog, cmb1);
        SendMessageA(types, CB_SETCURSEL, 0, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELENDOK), reinterpret_cast<LPARAM>(types));
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), reinterpret_cast<LPARAM>(types));
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    SendMessageA(hwnd, WM_COMMAND, IDM_OPEN, 0);
}

// The common dialog asks before replacing a file; answer Yes to its box.
bool ReplaceAsked = false;
// Polls every 50 ms for up to 100 more tries, about five seconds, and presses Yes on the first
// visible window of this thread that holds a Yes button. ReplaceAsked records that such a box was
// found.
void AnswerReplaceYes(int tries = 100) {
    AfterDelay(50, [tries] {
        struct Found {
            HWND box = nullptr;
        } found;
        // Only windows of this thread are enumerated, which is where the dialog and its
        // confirmation box are created.
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND w, LPARAM p) -> BOOL {
                if (IsWindowVisible(w) && GetDlgItem(w, IDYES)) {
                    reinterpret_cast<Found*>(p)->box = w;
                    // Returning FALSE stops the enumeration at the first match.
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        if (found.box) {
            ReplaceAsked = true;
            PostMessageA(found.box, WM_COMMAND, IDYES, 0);
        } else if (tries > 0) {
            // Arms itself again with one try fewer; once the tries run out it gives up without
            // pressing anything.
            AnswerReplaceYes(tries - 1);
        }
    });
}

TEST_F(OpenDialogTest, SaveAsRefusesTheFileBeingViewed) {
    MessageRecorder rec;
    const std::string dir = MakeFolder("saveas", {"shown.txt", "other.txt"});
    const std::string shown = dir + "\\shown.txt";
    // The contents are read first, to prove afterwards that the refused save wrote nothing.
    const std::string before = ReadFile(shown);
    HWND hwnd = StartApp("\"" + shown + "\"");
    ASSERT_TRUE(Doc().open);

    // The same file named in other case.
    WhenDialogOpens("Save As", [dir](HWND dialog) {
        // The viewed file under an upper-case name: the dialog takes it for an existing file and
        // asks to replace it, so the refusal has to come from ChooseSaveFile's own comparison,
        // which must ignore case.
        SetWindowTextA(FileNameField(dialog), (dir + "\\SHOWN.TXT").c_str());
        // Armed before OK is posted, because the replace box appears only once the dialog has
        // handled OK.
        AnswerReplaceYes();
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    std::string path = "unchanged";
    // On refusal ChooseSaveFile returns false and leaves path untouched, as the "unchanged" marker
    // shows.
    EXPECT_FALSE(ChooseSaveFile(hwnd, Doc(), path));
    EXPECT_TRUE(ReplaceAsked) << "the dialog asked before taking an existing file";
    EXPECT_EQ(path, "unchanged");
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].textId, static_cast<UINT>(IDS_SAVEFAILED));
    EXPECT_EQ(rec.messages[0].text, "Save of selected text failed or was incomplete");
    // The file on disk is byte for byte what it was before.
    EXPECT_EQ(ReadFile(shown), before);

    // Another name is handed back whole.
    rec.messages.clear();
    WhenDialogOpens("Save As", [dir](HWND dialog) {
        // new.txt does not exist, so no replace box appears and nothing needs answering.
        SetWindowTextA(FileNameField(dialog), (dir + "\\new.txt").c_str());
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(ChooseSaveFile(hwnd, Doc(), path));
    // Compared lowercased, since the dialog may return the path in a different case from the one
    // typed.
    EXPECT_EQ(Lower(path), Lower(dir + "\\new.txt"));
    EXPECT_TRUE(rec.messages.empty());
}

}   // namespace
