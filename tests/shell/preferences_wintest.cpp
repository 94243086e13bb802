// The Preferences dialog in the real main window: the tab size check, options applied at
// once on OK and not at all on Cancel, the selection dropped only when tabs change.
#include <gtest/gtest.h>

#include "dialog_driver.h"
#include "shell/commands_win.h"
#include "shell/document_win.h"
#include "app/appcontext_win.h"
#include "base/ids.h"
#include "shell/mainwnd_win.h"
#include "viewer/selection_win.h"
#include "viewer/selection.h"
#include "base/translate.h"
#include "wintest_support.h"

using namespace wintest;

namespace {

// Each test starts the app itself and stops it in TearDown, so every test gets a fresh main window
// and its own option values.
struct PreferencesTest : ::testing::Test {
    void SetUp() override { SetIni(""); }
    void TearDown() override {
        // Several tests switch EBCDIC translation on, and it is never saved to the settings file,
        // so it is reset here by hand; otherwise a later test's EXPECT_FALSE(EbcdicToAscii) would
        // see the value left over from an earlier one.
        EbcdicToAscii = false;
        StopApp();
    }
};

// Gives the height in pixels from the window rectangle; the tests expect 0 for a bar that has been
// hidden.
int ChildHeight(HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    return r.bottom - r.top;
}

// Converts the top-left corner to the parent's client coordinates, so the position can be compared
// after the frame lays out its bars again.
int ChildTop(HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    POINT p{r.left, r.top};
    ScreenToClient(GetParent(w), &p);
    return p.y;
}

// Sets the check state directly instead of simulating a click, so only the state at the moment OK
// is pressed matters.
void Toggle(HWND d, int id) {
    CheckDlgButton(d, id, IsDlgButtonChecked(d, id) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
}

// The handler is registered before the command is sent because the dialog opens during the
// SendMessageA call; fn must close the dialog itself.
void WithPreferences(HWND main, std::function<void(HWND)> fn) {
    WhenDialogOpens("Preferences", fn);
    SendMessageA(main, WM_COMMAND, IDM_PREFERENCES, 0);
}

// Builds 40 lines such as "a\tb\tc 1\r\n"; the tabs make a change in tab settings matter to the
// open document.
std::string Text() {
    std::string s;
    for (int i = 1; i <= 40; ++i) s += "a\tb\tc " + std::to_string(i) + "\r\n";
    return s;
}

}   // namespace

TEST_F(PreferencesTest, TabSizeMustBeTwoToSixteen) {
    MessageRecorder rec;
    HWND main = StartApp("\"" + TempFile("tabs.txt", Text()) + "\"");
    struct Case {
        const char* typed;
        // A nonzero value is the tab size expected after OK.
        int accepted;   // 0: refused, the dialog stays open
    };
    // The cases run in order and share the option values: after "16" is accepted, the next case
    // expects the field to open showing "16", and after "100" it expects "10".
    const Case cases[] = {{"17", 0},  {"1", 0},    {"abc", 0}, {"", 0}, {"-4", 0},
                          {"16", 16}, {"100", 10}, {" 5", 5},  {"2", 2}};
    for (const Case& c : cases) {
        rec.messages.clear();
        // The value is read again before every case, because an accepted case changes what the
        // field shows the next time.
        const int before = Options.TabSize;
        bool open = false;
        std::string initial;
        WithPreferences(main, [&](HWND d) {
            initial = ItemText(d, IDC_PREF_TABSIZE);
            SetDlgItemTextA(d, IDC_PREF_TABSIZE, c.typed);
            Press(d, IDOK);
            open = IsWindow(d) && IsWindowVisible(d);
            // A refused value leaves the dialog open, so Cancel closes it; this lets
            // WithPreferences return and the next case open the dialog again.
            if (open) Press(d, IDCANCEL);
        });
        // The dialog is still open exactly when the value was refused.
        EXPECT_EQ(open, c.accepted == 0) << c.typed;
        if (c.accepted) {
            EXPECT_TRUE(rec.messages.empty()) << c.typed;
            EXPECT_EQ(Options.TabSize, c.accepted) << c.typed;
            // An accepted size reaches both the global options and the open document's settings.
            EXPECT_EQ(Doc().doc.Settings.TabSize, c.accepted) << c.typed;
        } else {
            // A refusal shows exactly one message, the tab size error.
            ASSERT_EQ(rec.messages.size(), 1u) << c.typed;
            EXPECT_EQ(rec.messages[0].textId, static_cast<UINT>(IDS_BADTABSIZE));
            EXPECT_EQ(rec.messages[0].text, "Tab size invalid. The value must be between 2 and 16.");
        }
        EXPECT_EQ(initial, std::to_string(before)) << "the field shows the tab size in force";
    }
}

// "Treat files larger than __ MB as binary": no limit (0) unless set; a number of
// megabytes up to 32767 is kept, anything else refused.
TEST_F(PreferencesTest, SizeLimitForTextIsNoneByDefaultAndTakesMegabytes) {
    MessageRecorder rec;
    HWND main = StartApp("\"" + TempFile("limit.txt", Text()) + "\"");
    EXPECT_EQ(Options.MaxTextSize, 0);
    struct Case {
        const char* typed;
        // -1 marks a refusal because 0 is a valid value that means no limit.
        int accepted;   // -1: refused, the dialog stays open
    };
    const Case cases[] = {{"50", 50}, {"0", 0}, {"40000", -1}, {"", -1}, {"32767", 32767}};
    for (const Case& c : cases) {
        rec.messages.clear();
        const int before = Options.MaxTextSize;
        bool open = false;
        std::string initial;
        WithPreferences(main, [&](HWND d) {
            initial = ItemText(d, IDC_PREF_MAXTEXTSIZE);
            SetDlgItemTextA(d, IDC_PREF_MAXTEXTSIZE, c.typed);
            Press(d, IDOK);
            open = IsWindow(d) && IsWindowVisible(d);
            if (open) Press(d, IDCANCEL);
        });
        EXPECT_EQ(initial, std::to_string(before)) << c.typed;
        EXPECT_EQ(open, c.accepted < 0) << c.typed;
        // A refusal keeps the previous value; for example, after "0" is accepted, "40000" is
        // refused and the limit stays 0.
        EXPECT_EQ(Options.MaxTextSize, c.accepted < 0 ? before : c.accepted) << c.typed;
        EXPECT_EQ(rec.messages.size(), c.accepted < 0 ? 1u : 0u) << c.typed;
    }
}

TEST_F(PreferencesTest, OkAppliesAtOnceAndCancelChangesNothing) {
    MessageRecorder rec;
    HWND main = StartApp("\"" + TempFile("layout.txt", Text()) + "\"");
    ASSERT_EQ(Options.StatusLine, 1);
    ASSERT_EQ(Options.ButtonBar, 1);
    ASSERT_EQ(Options.Ruler, 0);
    // These sizes are recorded first so that Cancel can be shown to leave the layout unchanged.
    const int statusHeight = ChildHeight(Frame.status);
    ASSERT_GT(statusHeight, 0);
    ASSERT_EQ(ChildHeight(Frame.buttonBar), 34);
    const int viewTop = ChildTop(Frame.view);

    // Cancel after changing everything: nothing moves.
    WithPreferences(main, [](HWND d) {
        for (int id : {IDC_PREF_STATUSLINE, IDC_PREF_BUTTONBAR, IDC_PREF_RULER, IDC_PREF_EBCDIC, IDC_PREF_AUTOZIP})
            Toggle(d, id);
        SetDlgItemTextA(d, IDC_PREF_EDITOR, "c:\\other\\ed.exe");
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(ChildHeight(Frame.status), statusHeight);
    EXPECT_EQ(ChildHeight(Frame.buttonBar), 34);
    EXPECT_FALSE(EbcdicToAscii);
    EXPECT_NE(Options.EditorName, "c:\\other\\ed.exe");

    std::string editorShown;
    const std::string editorBefore = Options.EditorName;
    // A copy of all options, so each checkbox toggled below can be compared with its old value.
    const Settings before = Options;
    WithPreferences(main, [&](HWND d) {
        editorShown = ItemText(d, IDC_PREF_EDITOR);
        EXPECT_EQ(IsDlgButtonChecked(d, IDC_PREF_STATUSLINE), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(d, IDC_PREF_RULER), BST_UNCHECKED);
        for (int id :
             {IDC_PREF_STATUSLINE, IDC_PREF_BUTTONBAR, IDC_PREF_RULER, IDC_PREF_MINONLAUNCH, IDC_PREF_LOADONDELETE,
              IDC_PREF_MAXLAUNCH, IDC_PREF_AUTOZIP, IDC_PREF_OEMTOANSI, IDC_PREF_RESTORETABS, IDC_PREF_SINGLEINSTANCE})
            Toggle(d, id);
        SetDlgItemTextA(d, IDC_PREF_EDITOR, "c:\\other\\ed.exe");
        Press(d, IDOK);
    });
    EXPECT_EQ(editorShown, editorBefore);
    // Hidden bars have zero height.
    EXPECT_EQ(ChildHeight(Frame.status), 0);
    EXPECT_EQ(ChildHeight(Frame.buttonBar), 0);
    EXPECT_GT(ChildHeight(Frame.ruler), 0);
    // The ruler now takes space and the two bars give it up, so the view's top must not move down
    // by the full ruler height.
    EXPECT_LT(ChildTop(Frame.view), viewTop + ChildHeight(Frame.ruler));
    EXPECT_EQ(Options.EditorName, "c:\\other\\ed.exe");
    EXPECT_EQ(Options.MinOnLaunch, !before.MinOnLaunch);
    EXPECT_EQ(Options.LoadOnDelete, !before.LoadOnDelete);
    EXPECT_EQ(Options.MaxLaunchApp, !before.MaxLaunchApp);
    EXPECT_EQ(Options.AutoZip, !before.AutoZip);
    EXPECT_EQ(Options.OemToAnsi, !before.OemToAnsi);
    EXPECT_EQ(Options.RestoreTabs, !before.RestoreTabs);
    EXPECT_EQ(Options.SingleInstance, !before.SingleInstance);

    // Save Settings stores them; EBCDIC translation is never stored.
    WithPreferences(main, [](HWND d) {
        Toggle(d, IDC_PREF_EBCDIC);
        SetDlgItemTextA(d, IDC_PREF_TABSIZE, "12");
        Press(d, IDOK);
    });
    EXPECT_TRUE(EbcdicToAscii);
    SendMessageA(main, WM_COMMAND, IDM_SAVESETTINGS, 0);
    // A call with all null arguments makes Windows flush its cached profile writes, so IniText
    // reads what Save Settings wrote.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, IniPath().c_str());
    const std::string ini = IniText();
    for (const char* line : {"StatusLine=0", "ButtonBar=0", "Ruler=1", "TabSize=12", "RestoreTabs=1",
                             "SingleInstance=1", "EditorName=c:\\other\\ed.exe"})
        EXPECT_NE(ini.find(line), std::string::npos) << line;
    // No key containing "Ebcdic" is written at all, even though the option is on.
    EXPECT_EQ(ini.find("Ebcdic"), std::string::npos);
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(PreferencesTest, OnlyTabChangesDropTheSelection) {
    MessageRecorder rec;
    HWND main = StartApp("\"" + TempFile("select.txt", Text()) + "\"");
    auto select = [] {
        // Sets a two-line selection directly and enables the menu items that depend on it.
        Sel().anchorLine = Sel().startLine = 2;
        Sel().endLine = 3;
        SetSelectionMenuState(true);
    };
    select();
    WithPreferences(main, [](HWND d) {
        Toggle(d, IDC_PREF_EBCDIC);
        Press(d, IDOK);
    });
    // Switching EBCDIC translation does not change tabs, so the selection survives.
    EXPECT_EQ(Sel().startLine, 2);
    EXPECT_TRUE(EbcdicToAscii);

    WithPreferences(main, [](HWND d) {
        Toggle(d, IDC_PREF_EXPANDTABS);
        Press(d, IDOK);
    });
    // Changing tab expansion clears the selection, which puts startLine back to 0.
    EXPECT_EQ(Sel().startLine, 0);
    EXPECT_EQ(Doc().doc.Settings.Ptabs, Options.Ptabs != 0);

    // Selecting again so that a change to the tab size alone can be shown to clear it too.
    select();
    WithPreferences(main, [](HWND d) {
        SetDlgItemTextA(d, IDC_PREF_TABSIZE, "3");
        Press(d, IDOK);
    });
    EXPECT_EQ(Sel().startLine, 0);
    EXPECT_EQ(Options.TabSize, 3);
}
