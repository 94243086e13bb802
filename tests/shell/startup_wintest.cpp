// The real main window started in-process: command line, settings section, Save
// Settings and the saved placement.
#include <gtest/gtest.h>

#include "shell/document_win.h"
#include "app/appcontext_win.h"
#include "shell/mainwnd_win.h"
#include "base/ids.h"
#include "base/handles_win.h"
#include "base/wide_win.h"
#include "base/wintext_win.h"
#include "viewer/view_win.h"
#include "wintest_support.h"

using namespace wintest;

namespace {

struct StartupTest : ::testing::Test {
    void SetUp() override { SetIni(""); }
    void TearDown() override { StopApp(); }
};

std::vector<std::string> KeysInOrder(const std::string& ini, const std::string& section) {
    std::vector<std::string> keys;
    std::istringstream in(ini);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') {
            inside = _stricmp(line.c_str(), ("[" + section + "]").c_str()) == 0;
            continue;
        }
        if (inside && line.find('=') != std::string::npos) keys.push_back(line.substr(0, line.find('=')));
    }
    return keys;
}

}   // namespace

TEST_F(StartupTest, MalformedCommandLineReportsOnceAndUsesEveryDefault) {
    SetIni("[Lectorix]\r\nFcolour=3\r\nTabSize=4\r\nWindowSize=10 10 300 200\r\n");
    MessageRecorder rec;
    const std::string file = TempFile("cmdline.txt", "one\r\ntwo\r\n");
    HWND hwnd = StartApp("-L 1 2 " + file);   // fewer than four lock numbers
    ASSERT_TRUE(hwnd);
    EXPECT_EQ(rec.Count(IDS_BADCOMMANDLINE), 1);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].text, "Error in command line construction has been ignored");
    EXPECT_EQ(Options.Fcolour, 7);
    EXPECT_EQ(Options.TabSize, 8);
    EXPECT_FALSE(Doc().open) << "no file is opened after a command-line error";
    char title[64];
    GetWindowTextA(hwnd, title, sizeof title);
    EXPECT_STREQ(title, "Lectorix");
    // The default placement: the full screen width, not the stored 300 pixels.
    RECT r;
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXSCREEN));
}

TEST_F(StartupTest, SectionSwitchReadsAndWritesOnlyThatSection) {
    const std::string before = "[Lectorix]\r\nFcolour=3\r\n[work]\r\nFcolour=5\r\nTabSize=4\r\n";
    SetIni(before);
    MessageRecorder rec;
    HWND hwnd = StartApp("-Iwork");
    ASSERT_TRUE(hwnd);
    EXPECT_TRUE(rec.messages.empty());
    EXPECT_EQ(Options.Fcolour, 5);
    EXPECT_EQ(Options.TabSize, 4);
    SendMessageA(hwnd, WM_COMMAND, IDM_SAVESETTINGS, 0);
    StopApp();
    const std::string after = IniText();
    EXPECT_EQ(after.substr(0, after.find("[work]")), "[Lectorix]\r\nFcolour=3\r\n");
    char value[32];
    GetPrivateProfileStringA("work", "Fcolour", "", value, sizeof value, IniPath().c_str());
    EXPECT_STREQ(value, "5");
    GetPrivateProfileStringA("work", "FontSize", "", value, sizeof value, IniPath().c_str());
    EXPECT_STREQ(value, "13");
}

TEST_F(StartupTest, SaveSettingsWritesTheTableInOrderWithFontSizePositive) {
    SetIni("[Other]\r\nFontSize=16\r\n");
    MessageRecorder rec;
    HWND hwnd = StartApp("");
    ASSERT_TRUE(hwnd);
    Options.FontSize = -16;   // as a larger font would leave it
    SendMessageA(hwnd, WM_COMMAND, IDM_SAVESETTINGS, 0);
    StopApp();
    const std::vector<std::string> keys = KeysInOrder(IniText(), "Lectorix");
    std::vector<std::string> expected;
    for (const SettingRow& row : SettingsTable) expected.push_back(row.key);
    expected.push_back("FontName");
    expected.push_back("EditorName");
    expected.push_back("WindowSize");
    EXPECT_EQ(keys, expected);
    char value[32];
    GetPrivateProfileStringA("Lectorix", "FontSize", "", value, sizeof value, IniPath().c_str());
    EXPECT_STREQ(value, "16");
    GetPrivateProfileStringA("Lectorix", "HdFontSize", "", value, sizeof value, IniPath().c_str());
    EXPECT_STREQ(value, "-13") << "held negative, as read at start-up";
}

// Save Settings rewrites its own section at once, and leaves the file as writing its keys
// one by one through the profile API would: every other section as it was, and in its own
// section the comments and the keys it holds for others (the bar, the printing) with
// their values as written. An ANSI file stays ANSI.
// A settings file that refuses the write (here another program holds it open without
// sharing) is reported with the system's reason, and the file stays as it was; once it
// can be written again, saving says nothing.
TEST_F(StartupTest, SaveSettingsIntoAFileThatRefusesSaysWhy) {
    // A section with a comment is written key by key, one without in one write.
    for (const bool keyByKey : {false, true}) {
        SCOPED_TRACE(keyByKey ? "a section with a comment, written key by key" : "one section write");
        SetIni(keyByKey ? "[Lectorix]\r\nFcolour=3\r\n; kept\r\n" : "[Lectorix]\r\nFcolour=3\r\n");
        const std::string original = IniText();
        MessageRecorder rec;
        HWND hwnd = StartApp("");
        ASSERT_TRUE(hwnd);
        Options.Fcolour = 4;
        {
            const OwnedHandle held(
                CreateFileW(Wide(IniPath()).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
            ASSERT_TRUE(held.valid());
            SendMessageA(hwnd, WM_COMMAND, IDM_SAVESETTINGS, 0);
        }
        ASSERT_EQ(rec.Count(IDS_SETTINGSNOTSAVED), 1);
        const std::string& text = rec.messages.back().text;
        const std::string head = "The settings could not be saved in " + IniPath() + "\n\n";
        EXPECT_EQ(text.substr(0, head.size()), head) << text;
        EXPECT_EQ(text.substr(std::min(head.size(), text.size())), SystemErrorText(ERROR_SHARING_VIOLATION)) << text;
        EXPECT_EQ(IniText(), original);

        SendMessageA(hwnd, WM_COMMAND, IDM_SAVESETTINGS, 0);
        EXPECT_EQ(rec.Count(IDS_SETTINGSNOTSAVED), 1) << "a file that takes the write is saved without a word";
        StopApp();
        char value[32];
        GetPrivateProfileStringA("Lectorix", "Fcolour", "", value, sizeof value, IniPath().c_str());
        EXPECT_STREQ(value, "4");
    }
}

TEST_F(StartupTest, SaveSettingsLeavesTheFileAsKeyByKeyWrites) {
    const std::string head = "; my settings\r\n[Other]\r\nFontSize=16\r\n\r\n[Lectorix]\r\nButtons=0102\r\n";
    const std::string tail = "header=\"  padded  \"\r\ntabsize=4\r\n\r\n[Last]\r\nA=1\r\n";
    // Without a comment in the section, and with one (the API's section calls drop it).
    for (const std::string& before : {head + tail, head + "; keep this\r\n" + tail}) {
        SCOPED_TRACE(before);
        SetIni(before);
        MessageRecorder rec;
        HWND hwnd = StartApp("");
        ASSERT_TRUE(hwnd);
        Options.TabSize = 6;
        SendMessageA(hwnd, WM_COMMAND, IDM_SAVESETTINGS, 0);
        // What the same keys written one by one make of the same file.
        std::vector<std::pair<std::string, std::string>> keys;
        for (const SettingRow& row : SettingsTable)
            keys.emplace_back(row.key, std::to_string(row.value == &Settings::FontSize ? std::abs(Options.*row.value)
                                                                                       : Options.*row.value));
        keys.emplace_back("FontName", Options.FontName);
        keys.emplace_back("EditorName", Options.EditorName);
        StopApp();
        const std::string after = ReadFile(IniPath());
        char windowSize[64];
        GetPrivateProfileStringA("Lectorix", "WindowSize", "", windowSize, sizeof windowSize, IniPath().c_str());
        keys.emplace_back("WindowSize", windowSize);
        SetIni(before);
        for (const auto& [key, value] : keys)
            WritePrivateProfileStringA("Lectorix", key.c_str(), value.c_str(), IniPath().c_str());
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, IniPath().c_str());
        EXPECT_EQ(after, ReadFile(IniPath()));
        ASSERT_FALSE(after.empty());
        EXPECT_NE(static_cast<unsigned char>(after[0]), 0xFF) << "turned into UTF-16";
        EXPECT_NE(after.find("\r\ntabsize=6\r\n"), std::string::npos) << after;
        EXPECT_NE(after.find("\r\nheader=\"  padded  \"\r\n"), std::string::npos) << after;
        EXPECT_EQ(after.find("; keep this") != std::string::npos, before.find("; keep this") != std::string::npos);
    }
}

TEST_F(StartupTest, MaximisedWindowSavedStartsMaximised) {
    MessageRecorder rec;
    HWND hwnd = StartApp("");
    ASSERT_TRUE(hwnd);
    ShowWindow(hwnd, SW_MAXIMIZE);
    Pump();
    ASSERT_TRUE(IsZoomed(hwnd));
    SendMessageA(hwnd, WM_COMMAND, IDM_SAVESETTINGS, 0);
    StopApp();

    hwnd = StartApp("");
    ASSERT_TRUE(hwnd);
    EXPECT_TRUE(IsZoomed(hwnd));
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(StartupTest, NormalWindowComesBackWhereItWas) {
    MessageRecorder rec;
    HWND hwnd = StartApp("");
    ASSERT_TRUE(hwnd);
    ShowWindow(hwnd, SW_RESTORE);
    MoveWindow(hwnd, 40, 30, 600, 400, TRUE);
    Pump();
    SendMessageA(hwnd, WM_COMMAND, IDM_SAVESETTINGS, 0);
    StopApp();
    char value[32];
    GetPrivateProfileStringA("Lectorix", "WindowSize", "", value, sizeof value, IniPath().c_str());
    EXPECT_STREQ(value, "40 30 600 400");

    hwnd = StartApp("");
    RECT r;
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(r.right - r.left, 600);
    EXPECT_EQ(r.bottom - r.top, 400);
    EXPECT_FALSE(IsZoomed(hwnd));
}

// A stored placement that cannot be shown (off the screen, or too small for the menu and a
// line of the view) opens the window where it opens without one, its menu and view showing.
TEST_F(StartupTest, PlacementThatCannotBeShownFallsBackToTheDefault) {
    const char* sizes[] = {"-30000 -30000 99999 -5", "5000 5000 640 480", "40 30 300 20"};
    for (const char* size : sizes) {
        SCOPED_TRACE(size);
        SetIni(std::string("[Lectorix]\r\nWindowSize=") + size + "\r\n");
        MessageRecorder rec;
        HWND hwnd = StartApp("");
        ASSERT_TRUE(hwnd);
        RECT r;
        GetWindowRect(hwnd, &r);
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.top, 0);
        EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXSCREEN));
        EXPECT_EQ(r.bottom - r.top,
                  GetSystemMetrics(SM_CYSCREEN) - GetSystemMetrics(SM_CYICON) - 2 * GetSystemMetrics(SM_CYCAPTION));
        MENUBARINFO bar{};
        bar.cbSize = sizeof bar;
        ASSERT_TRUE(GetMenuBarInfo(hwnd, OBJID_MENU, 0, &bar));
        EXPECT_GT(bar.rcBar.bottom - bar.rcBar.top, 0) << "the menu bar shows";
        RECT view;
        GetClientRect(GetDlgItem(hwnd, ID_VIEW), &view);
        EXPECT_GT(Vs().lineHeight, 0);
        EXPECT_GE(view.bottom, Vs().lineHeight) << "a line of the view shows";
        EXPECT_TRUE(rec.messages.empty());
        StopApp();
    }
}

TEST_F(StartupTest, FrameHasItsMenuChildrenAndSystemItems) {
    MessageRecorder rec;
    HWND hwnd = StartApp("");
    ASSERT_TRUE(hwnd);
    char cls[32];
    GetClassNameA(hwnd, cls, sizeof cls);
    EXPECT_STREQ(cls, "Lectorix");
    HMENU menu = GetMenu(hwnd);
    ASSERT_TRUE(menu);
    const char* popups[] = {"&File", "&Edit", "&Search", "&View", "&Options", "&Help"};
    ASSERT_EQ(GetMenuItemCount(menu), 6);
    for (int i = 0; i < 6; ++i) {
        char text[32];
        GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
        EXPECT_STREQ(text, popups[i]);
    }
    char text[64];
    GetMenuStringA(menu, IDM_CLOSE, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "Close &File\tEsc");
    const struct {
        int id;
        const char* cls;
    } children[] = {{ID_VIEW, "LctxMn"}, {ID_RULER, "LctxRl"}, {ID_STATUS, "LctxSt"}, {ID_BUTTONBAR, "LctxBt"}};
    for (const auto& c : children) {
        HWND child = GetDlgItem(hwnd, c.id);
        ASSERT_TRUE(child) << c.cls;
        GetClassNameA(child, cls, sizeof cls);
        EXPECT_STREQ(cls, c.cls);
    }
    HMENU sys = GetSystemMenu(hwnd, FALSE);
    GetMenuStringA(sys, IDM_TOGGLEMENU, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&Hide menu bar");
    GetMenuStringA(sys, IDM_ICONONTOP, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "Keep icon on &Top");
}

TEST_F(StartupTest, CtrlMHidesAndShowsTheMenuBar) {
    MessageRecorder rec;
    HWND hwnd = StartApp("");
    ASSERT_TRUE(GetMenu(hwnd));
    SendMessageA(hwnd, WM_COMMAND, IDM_TOGGLEMENU, 0);
    EXPECT_EQ(GetMenu(hwnd), nullptr);
    EXPECT_TRUE(MenuChecked(GetSystemMenu(hwnd, FALSE), IDM_TOGGLEMENU));
    SendMessageA(hwnd, WM_COMMAND, IDM_TOGGLEMENU, 0);
    EXPECT_NE(GetMenu(hwnd), nullptr);
}

TEST_F(StartupTest, IconOnTopKeepsOnlyTheMinimisedWindowTopmost) {
    SetIni("[Lectorix]\r\nIconOnTop=1\r\n");
    MessageRecorder rec;
    HWND hwnd = StartApp("");
    auto topmost = [&] { return (GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
    EXPECT_TRUE(MenuChecked(GetSystemMenu(hwnd, FALSE), IDM_ICONONTOP));
    EXPECT_FALSE(topmost());
    SendMessageA(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Pump();
    EXPECT_TRUE(topmost());
    SendMessageA(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    Pump();
    EXPECT_FALSE(topmost());

    // The system-menu item turns it off and writes the key at once.
    SendMessageA(hwnd, WM_SYSCOMMAND, IDM_ICONONTOP, 0);
    EXPECT_FALSE(MenuChecked(GetSystemMenu(hwnd, FALSE), IDM_ICONONTOP));
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, IniPath().c_str());
    EXPECT_EQ(GetPrivateProfileIntA("Lectorix", "IconOnTop", -1, IniPath().c_str()), 0);
}

// A file name where the fourth lock number belongs is no 0: the line is malformed, says so,
// and opens nothing (the file was never meant as a number).
TEST_F(StartupTest, LockNumberThatIsNotANumberIsACommandLineError) {
    MessageRecorder rec;
    const std::string file = TempFile("locknum.txt", "one\r\ntwo\r\n");
    HWND hwnd = StartApp("-L 1 1 1 " + file);
    ASSERT_TRUE(hwnd);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].textId, static_cast<UINT>(IDS_BADCOMMANDLINE));
    EXPECT_FALSE(Doc().open);
}

// A hand-edited huge font size would make the system build glyphs of gigabytes: it is
// held at the largest size kept, and Save Settings writes that, not the huge one.
TEST_F(StartupTest, HugeFontSizeIsHeldInRangeAndNeverSavedBack) {
    SetIni("[Lectorix]\r\nFontName=DejaVu Sans Mono\r\nFontSize=32767\r\nHdFontSize=-32768\r\nFontWeight=9999\r\n");
    MessageRecorder rec;
    HWND hwnd = StartApp(TempFile("bigfont.txt", "some text\r\n"));
    ASSERT_TRUE(hwnd);
    EXPECT_EQ(Options.FontSize, -MaxFontHeight);
    EXPECT_EQ(Options.HdFontSize, -MaxFontHeight);
    EXPECT_EQ(Options.FontWeight, MaxFontWeight);
    SendMessageA(hwnd, WM_COMMAND, IDM_SAVESETTINGS, 0);
    StopApp();
    char value[32];
    GetPrivateProfileStringA("Lectorix", "FontSize", "", value, sizeof value, IniPath().c_str());
    EXPECT_EQ(std::string(value), std::to_string(MaxFontHeight));
    GetPrivateProfileStringA("Lectorix", "FontWeight", "", value, sizeof value, IniPath().c_str());
    EXPECT_EQ(std::string(value), std::to_string(MaxFontWeight));
    EXPECT_TRUE(rec.messages.empty());
}

// Without one of its child windows the program cannot work: start-up says so and ends
// instead of running with a missing view, ruler, status line or button bar.
TEST_F(StartupTest, MissingChildWindowEndsStartUpWithAMessage) {
    MessageRecorder rec;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    App.arrowCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClasses(instance);
    ASSERT_TRUE(UnregisterClassA("LctxBt", instance));
    HWND hwnd = Initialise(instance, "", SW_SHOWNORMAL);
    EXPECT_EQ(hwnd, nullptr);
    EXPECT_EQ(App.mainWindow, nullptr);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].textId, static_cast<UINT>(IDS_NOWINDOWS));
    EXPECT_TRUE(StartupFailed) << "WinMain ends instead of running a message loop";
    StartupFailed = false;
    // Registering again skips all when the frame's class is there: take it away first.
    UnregisterClassA("Lectorix", instance);
    RegisterClasses(instance);
    WNDCLASSA probe;
    EXPECT_TRUE(GetClassInfoA(instance, "LctxBt", &probe));
}
