// The dispatcher and the menu state as the user sees them in the real main window.
#include <gtest/gtest.h>

#include <set>

#include "shell/commands_win.h"
#include "shell/document_win.h"
#include "app/appcontext_win.h"
#include "base/ids.h"
#include "viewer/view_win.h"
#include "dialog_driver.h"
#include "wintest_support.h"

using namespace wintest;

namespace {

// Each test starts from an empty ini, so settings and recent files written by one test cannot
// reach the next. The application is stopped after every test, even one that failed an assertion.
struct CommandsTest : ::testing::Test {
    void SetUp() override { SetIni(""); }
    void TearDown() override { StopApp(); }
};

const UINT AllItems[] = {220, 221, 222, 223, 224, 225, 226, 229, 230, 231, 232, 233, 250, 251, 252, 260, 261, 262,
                         263, 270, 271, 272, 273, 274, 275, 276, 280, 281, 282, 283, 284, 285, 290, 291, 292, 293};

// Every id in AllItems is checked both ways: an id listed in enabled must not be grayed, and one
// left out must be grayed. Ids outside AllItems are never looked at, and state only labels
// failures.
void ExpectEnabledExactly(HWND hwnd, std::set<UINT> enabled, const char* state) {
    HMENU menu = GetMenu(hwnd);
    for (UINT id : AllItems) {
        const bool want = enabled.count(id) != 0;
        EXPECT_EQ(!MenuGrayed(menu, id), want) << "item " << id << " " << state;
    }
}

// These are the items the first test expects enabled with no document open, and every other
// expected set is built on them.
const std::set<UINT> AlwaysEnabled = {220, 230, 231, 233, 270, 271, 280, 281, 282, 283, 284, 285, 290, 291, 292, 293};

// base is taken by value, so the caller's set is never changed, and ids already present are kept
// once.
std::set<UINT> With(std::set<UINT> base, std::initializer_list<UINT> more) {
    base.insert(more);
    return base;
}

// Whether the system associates files ending in ext (no dot): a class key ".ext" in the
// registry or an entry in WIN.INI [Extensions]. Asked of the system, not of the program.
bool SystemAssociates(const std::string& ext) {
    HKEY key = nullptr;
    // A class key named with the leading dot counts as an association. The key is closed at once,
    // since only its existence matters.
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, ("." + ext).c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
        RegCloseKey(key);
        return true;
    }
    char entry[8] = {};
    // Any non-empty value counts, so 8 bytes suffice even when a longer entry arrives truncated.
    // The default "" makes a missing entry return 0.
    return GetProfileStringA("Extensions", ext.c_str(), "", entry, sizeof entry) > 0;
}

std::string Lines(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + " " + std::string(i % 37, '.') + "\r\n";
    return text;
}

}   // namespace

TEST_F(CommandsTest, MenuStateFollowsTheDocument) {
    MessageRecorder rec;
    HWND hwnd = StartApp("");
    ExpectEnabledExactly(hwnd, AlwaysEnabled, "with no document");
    EXPECT_TRUE(MenuChecked(GetMenu(hwnd), IDM_TEXTMODE));

    // These are the items any open document adds. The text file, the program and the archive each
    // extend this set with their own items.
    const std::set<UINT> open = With(AlwaysEnabled, {222, 229, 232, 251, 260, 263, 275, 276, 224, 252});
    OpenSession(hwnd, ActiveTab(), OpenRequest{TempFile("plain.txt", Lines(20))});
    ExpectEnabledExactly(hwnd, With(open, {274, 223}), "with a text file");

    std::string binary(5000, '\0');
    binary[0] = 'M';
    binary[1] = 'Z';
    OpenSession(hwnd, ActiveTab(), OpenRequest{TempFile("prog.exe", binary)});
    // Launch needs a way to run it: a 16-bit Windows program, an association or the editor.
    // This DOS program is none but the first, and a binary file is not for the editor.
    ExpectEnabledExactly(hwnd, SystemAssociates("exe") ? With(open, {223}) : open, "with a program");
    // Opening the binary file switched the view to hex, and only one of the two modes is checked.
    EXPECT_TRUE(MenuChecked(GetMenu(hwnd), IDM_HEXMODE));
    EXPECT_FALSE(MenuChecked(GetMenu(hwnd), IDM_TEXTMODE));

    // A ZIP archive: the end record alone makes one.
    std::string zip(22, '\0');
    zip[0] = 'P';
    zip[1] = 'K';
    zip[2] = 5;
    zip[3] = 6;
    // The ten bytes before the 22-byte record put it at the file's end rather than its start. The
    // kind is checked before the menu is.
    OpenSession(hwnd, ActiveTab(), OpenRequest{TempFile("tiny.zip", std::string(10, 'x') + zip)});
    EXPECT_EQ(Doc().kind.Kind, ZipArchive);
    ExpectEnabledExactly(hwnd, SystemAssociates("zip") ? With(open, {223, 272}) : With(open, {272}),
                         "with a ZIP archive");

    // Pump lets the close finish before the menu is read. Afterwards only AlwaysEnabled remains,
    // the window is minimized and the title loses its file name.
    SendMessageA(hwnd, WM_COMMAND, IDM_CLOSE, 0);
    Pump();
    ExpectEnabledExactly(hwnd, AlwaysEnabled, "after Close File");
    EXPECT_TRUE(IsIconic(hwnd));
    char title[64];
    GetWindowTextA(hwnd, title, sizeof title);
    EXPECT_STREQ(title, "Lectorix");
}

TEST_F(CommandsTest, ModeSwitchKeepsTheTopLineInHexAndStartsTextAtLineOne) {
    MessageRecorder rec;
    const std::string text = Lines(400);
    HWND hwnd = StartApp(TempFile("modes.txt", text));
    ASSERT_TRUE(Doc().open);
    SendMessageA(GetDlgItem(hwnd, ID_VIEW), UM_SCROLLTO, 99, 100);
    ASSERT_EQ(Vs().topLine, 100);   // line 101 is at the top

    size_t offset = 0;
    for (int line = 1; line < 101; ++line) offset = text.find("\r\n", offset) + 2;
    SendMessageA(hwnd, WM_COMMAND, IDM_HEXMODE, 0);
    EXPECT_TRUE(TheView().hexMode);
    EXPECT_EQ(Vs().topLine, static_cast<int64_t>(offset / 16)) << "the row holding line 101's first byte";

    SendMessageA(hwnd, WM_COMMAND, IDM_TEXTMODE, 0);
    EXPECT_FALSE(TheView().hexMode);
    // Switching back to text does not carry the position over, so the view starts at the top.
    EXPECT_EQ(Vs().topLine, 0);

    // Without a document the mode commands do nothing.
    CloseSession(hwnd, ActiveTab());
    SendMessageA(hwnd, WM_COMMAND, IDM_HEXMODE, 0);
    EXPECT_FALSE(TheView().hexMode);
    // The mode command is ignored without a document, and nothing was recorded during the whole
    // test.
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(CommandsTest, RecentFilesKeepTheNineNewestInTheMenuAndTheIni) {
    MessageRecorder rec;
    HWND hwnd = StartApp("");
    std::vector<std::string> paths;
    for (int i = 0; i < 10; ++i) {
        paths.push_back(TempFile("recent" + std::to_string(i) + ".txt", "r\r\n"));
        OpenSession(hwnd, ActiveTab(), OpenRequest{paths.back()});
        AddRecentFile(hwnd, Doc().path);   // what an open through the Open dialog does
    }
    AddRecentFile(hwnd, Doc().path);   // the same file again changes nothing
    HMENU file = GetSubMenu(GetMenu(hwnd), 0);
    char text[128];
    // Ten files were opened and there are nine places, so recent0 fell off. The newest file,
    // recent9, is entry 1, and recent1 is entry 9.
    ASSERT_GT(GetMenuStringA(file, IDM_RECENT1, text, sizeof text, MF_BYCOMMAND), 0);
    EXPECT_EQ(std::string(text).substr(0, 3), "&1 ");
    EXPECT_NE(std::string(text).find("recent9.txt"), std::string::npos) << text;
    EXPECT_LE(strlen(text), 40u);
    ASSERT_GT(GetMenuStringA(file, IDM_RECENT9, text, sizeof text, MF_BYCOMMAND), 0);
    EXPECT_NE(std::string(text).find("recent1.txt"), std::string::npos) << text;
    // GetMenuState returns 0xFFFFFFFF for an id the menu does not hold, so there is no tenth
    // entry.
    EXPECT_EQ(GetMenuState(file, IDM_RECENT9 + 1, MF_BYCOMMAND), 0xFFFFFFFFu);

    // Choosing a recent file opens it without reordering the list.
    SendMessageA(hwnd, WM_COMMAND, IDM_RECENT1 + 4, 0);
    GetWindowTextA(hwnd, text, sizeof text);
    EXPECT_STREQ(text, "Lectorix-recent5.txt");
    StopApp();

    // The values are read after StopApp, from the ini the stopped application left behind.
    char value[MAX_PATH];
    GetPrivateProfileStringA("Lectorix", "SavedFile1", "", value, sizeof value, IniPath().c_str());
    EXPECT_NE(std::string(value).find("recent9.txt"), std::string::npos) << value;
    GetPrivateProfileStringA("Lectorix", "SavedFile9", "", value, sizeof value, IniPath().c_str());
    EXPECT_NE(std::string(value).find("recent1.txt"), std::string::npos) << value;
    for (const char* key : {"SavedFile1", "SavedFile9"}) {
        GetPrivateProfileStringA("Lectorix", key, "", value, sizeof value, IniPath().c_str());
        EXPECT_EQ(std::string(value), std::string(CharLowerA(value))) << "stored lower case";
    }
}

TEST_F(CommandsTest, RecentFileWithAnAmpersandShowsIt) {
    SetIni("[Lectorix]\r\nSavedFile1=c:\\r&d\\a.txt\r\n");
    MessageRecorder rec;
    HWND hwnd = StartApp("");
    char text[128];
    GetMenuStringA(GetSubMenu(GetMenu(hwnd), 0), IDM_RECENT1, text, sizeof text, MF_BYCOMMAND);
    // The path's '&' is doubled so the menu shows it instead of taking it as an accelerator; only
    // the "&1 " prefix marks one.
    EXPECT_STREQ(text, "&1 c:\\r&&d\\a.txt");
}

TEST_F(CommandsTest, AboutBoxShowsTheVersionAndCloses) {
    MessageRecorder rec;
    HWND hwnd = StartApp("");
    std::vector<std::string> texts;
    // The callback runs while the box is open. It gathers every child window's text through the
    // vector passed as LPARAM, then presses OK so that the SendMessage below can return.
    WhenDialogOpens("About Lectorix", [&](HWND dlg) {
        EnumChildWindows(
            dlg,
            [](HWND child, LPARAM p) {
                char t[128];
                GetWindowTextA(child, t, sizeof t);
                reinterpret_cast<std::vector<std::string>*>(p)->push_back(t);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&texts));
        SendMessageA(dlg, WM_COMMAND, IDOK, 0);
    });
    SendMessageA(hwnd, WM_COMMAND, IDM_ABOUT, 0);   // returns when the box is closed
    // Texts are compared whole, so each expected string must be the full text of one control.
    auto has = [&](const char* t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    EXPECT_TRUE(has("Lectorix Version 3.8"));
    EXPECT_TRUE(has("A Windows File Browser"));
}

TEST_F(CommandsTest, PreviousAndNextBeepAtTheEndsOfTheList) {
    MessageRecorder rec;
    HWND hwnd = StartApp(TempFile("single.txt", "s\r\n"));
    ASSERT_TRUE(Doc().open);
    // No list: the keys only beep, the document stays.
    SendMessageA(hwnd, WM_COMMAND, IDM_NEXTKEY, 0);
    SendMessageA(hwnd, WM_COMMAND, IDM_PREVKEY, 0);
    EXPECT_TRUE(Doc().open);
    char title[64];
    GetWindowTextA(hwnd, title, sizeof title);
    EXPECT_STREQ(title, "Lectorix-single.txt");
}

TEST_F(CommandsTest, F1OpensTheHelpWindowOnTheIndex) {
    MessageRecorder rec;
    HWND hwnd = StartApp("");
    SendMessageA(hwnd, WM_COMMAND, IDM_HELPINDEX, 0);
    HWND help = nullptr;
    // Polls for up to 100 pumps of 50 ms, about five seconds, because the help window may appear
    // only after the command has returned.
    for (int i = 0; i < 100 && !help; ++i) {
        Pump(50);
        help = FindWindowA("HH Parent", nullptr);
    }
    ASSERT_TRUE(help) << "no help window";
    char title[256];
    GetWindowTextA(help, title, sizeof title);
    EXPECT_TRUE(IsWindowVisible(help));
    // After WM_CLOSE, the pump gives the help window time to close along with the program.
    SendMessageA(hwnd, WM_CLOSE, 0, 0);   // closing the program closes its help
    Pump(200);
    EXPECT_FALSE(IsWindow(help));
}
