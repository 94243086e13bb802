// The Set Line Length dialog: what it refuses, what it takes, and what a new length
// does to a non-text document.
#include <gtest/gtest.h>

#include "dialog_driver.h"
#include "shell/commands_win.h"
#include "shell/document_win.h"
#include "app/appcontext_win.h"
#include "base/ids.h"
#include "viewer/view_win.h"
#include "wintest_support.h"

using namespace wintest;

namespace {

// Drives the Set Line Length dialog through the main window's WM_COMMAND messages, answering it
// from a WhenDialogOpens handler that runs while the command is being sent. SetUp gives each test
// an empty ini, so the length starts at its default of 75, and TearDown stops the app. A
// MessageRecorder catches the error boxes the dialog raises, so each refusal can be counted and
// checked.
struct SetLengthTest : ::testing::Test {
    void SetUp() override { SetIni(""); }
    void TearDown() override { StopApp(); }
};

TEST_F(SetLengthTest, RejectsOutOfRangeAndTakesLeadingDigits) {
    MessageRecorder rec;
    // Binary: a zero byte, and a line longer than 512.
    const std::string path = TempFile("cut.qqb", std::string(599, 'x') + '\0');
    HWND main = StartApp("\"" + path + "\"");
    ASSERT_TRUE(Doc().open);
    ASSERT_FALSE(Doc().doc.Index.IsText);
    ASSERT_EQ(Options.FixedLineLen, 75);
    SendMessageA(main, WM_COMMAND, IDM_TEXTMODE, 0);

    std::string initial;
    std::vector<bool> stayedOpen;
    struct Accept {
        const char* typed;
        int length;
    };
    // A leading space and trailing letters are both taken, so " 12" and "12a" each give 12.
    for (const Accept& a : {Accept{" 12", 12}, Accept{"12a", 12}, Accept{"7", 7}}) {
        rec.messages.clear();
        stayedOpen.clear();
        WhenDialogOpens("Set Line Length", [&, a](HWND d) {
            initial = ItemText(d, IDC_SETLEN_VALUE);
            // Each of the four refused values raises one IDS_BADLINELEN message and leaves the
            // dialog open, which is why exactly four messages are expected per pass.
            for (const char* bad : {"0", "256", "abc", ""}) {
                SetDlgItemTextA(d, IDC_SETLEN_VALUE, bad);
                Press(d, IDOK);
                stayedOpen.push_back(IsWindow(d) && IsWindowVisible(d));
            }
            SetDlgItemTextA(d, IDC_SETLEN_VALUE, a.typed);
            Press(d, IDOK);
        });
        // A nonzero top line lets the check below see it reset to 0.
        Vs().topLine = 3;
        SendMessageA(main, WM_COMMAND, IDM_SETLINELEN, 0);
        EXPECT_EQ(stayedOpen, (std::vector<bool>{true, true, true, true})) << a.typed;
        ASSERT_EQ(rec.messages.size(), 4u) << a.typed;
        for (const RecordedMessage& m : rec.messages) {
            EXPECT_EQ(m.textId, static_cast<UINT>(IDS_BADLINELEN));
            EXPECT_EQ(m.text, "Specified value is invalid\nPlease reenter");
        }
        EXPECT_EQ(Options.FixedLineLen, a.length) << a.typed;
        EXPECT_EQ(Doc().doc.Settings.FixedLineLen, a.length);
        EXPECT_EQ(Doc().doc.Index.LineCount, (600 + a.length - 1) / a.length) << a.typed;
        EXPECT_EQ(Doc().doc.Index.LongestLine, a.length);
        EXPECT_EQ(Vs().topLine, 0) << "the text view starts again at the first line";
    }
    // The handler from the last pass, "7", read the field when it opened, after "12a" had set 12.
    EXPECT_EQ(initial, "12") << "the dialog shows the length set last";
}

TEST_F(SetLengthTest, CancelKeepsTheLength) {
    MessageRecorder rec;
    StartApp("");
    HWND main = App.mainWindow;
    EXPECT_FALSE(MenuGrayed(GetMenu(main), IDM_SETLINELEN));
    WhenDialogOpens("Set Line Length", [](HWND d) {
        SetDlgItemTextA(d, IDC_SETLEN_VALUE, "40");
        Press(d, IDCANCEL);
    });
    SendMessageA(main, WM_COMMAND, IDM_SETLINELEN, 0);
    EXPECT_EQ(Options.FixedLineLen, 75);
    EXPECT_TRUE(rec.messages.empty());

    // Without a document the length is still taken, for the next non-text file.
    WhenDialogOpens("Set Line Length", [](HWND d) {
        SetDlgItemTextA(d, IDC_SETLEN_VALUE, "40");
        Press(d, IDOK);
    });
    SendMessageA(main, WM_COMMAND, IDM_SETLINELEN, 0);
    EXPECT_EQ(Options.FixedLineLen, 40);
    const std::string path = TempFile("later.qqb", std::string(599, 'y') + '\0');
    OpenSession(main, ActiveTab(), OpenRequest{path});
    ASSERT_TRUE(Doc().open);
    // 600 bytes at the length of 40 taken earlier give 15 lines.
    EXPECT_EQ(Doc().doc.Index.LineCount, 15);
}

}   // namespace
