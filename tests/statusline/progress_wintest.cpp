// A long job's progress in the real main window: the percentage in the status line, Esc
// in the queue stops the job, other input meant for the program is dropped, and the
// position comes back at the end.
#include <gtest/gtest.h>

#include <string>

#include "app/appcontext_win.h"
#include "base/ids.h"
#include "app/progress_win.h"
#include "statusline/statusline_win.h"
#include "wintest_support.h"

using namespace wintest;

namespace {

struct ProgressTest : ::testing::Test {
    MessageRecorder rec;
    void SetUp() override {
        SetIni("[Lectorix]\r\nWindowSize=0 0 800 600\r\n");
        std::string text;
        for (int i = 1; i <= 500; ++i) text += "row " + std::to_string(i) + "\r\n";
        ASSERT_TRUE(StartApp(TempFile("progress.txt", text)) && Doc().open);
        Pump();
    }
    void TearDown() override { StopApp(); }
};

// Lets the job's next step look at the queue (every 30 ms) and show a new percentage
// (every 50 ms, the first 50 ms after the start).
void LetTheJobLook() { Sleep(80); }

bool InQueue(UINT first, UINT last) {
    MSG msg;
    return PeekMessageW(&msg, nullptr, first, last, PM_NOREMOVE) != 0;
}

}   // namespace

TEST_F(ProgressTest, PercentageOfTheJobShowsAndThePositionComesBack) {
    const std::string position = StatusLineText();
    ASSERT_FALSE(position.empty());
    JobProgress job;
    BeginJob(job, IDS_SEARCHING);
    // A job over within its first moment shows nothing.
    EXPECT_TRUE(JobStep(job, 10, 400));
    EXPECT_EQ(StatusLineText(), position);
    struct Step {
        int64_t done, total;
        const char* shown;
    } steps[] = {
        {0, 400, "Searching... 0%   Esc stops"},
        {100, 400, "Searching... 25%   Esc stops"},
        {399, 400, "Searching... 99%   Esc stops"},
        {500, 400, "Searching... 100%   Esc stops"},   // more than promised: never past 100
        {5, 0, "Searching... 0%   Esc stops"},         // nothing to do: no division by zero
    };
    for (const Step& s : steps) {
        LetTheJobLook();
        EXPECT_TRUE(JobStep(job, s.done, s.total));
        EXPECT_EQ(StatusLineText(), s.shown) << s.done << " of " << s.total;
    }
    // Changes that come faster than the eye follows wait for the next step.
    EXPECT_TRUE(JobStep(job, 200, 400));
    EXPECT_EQ(StatusLineText(), "Searching... 0%   Esc stops");
    EndJob(job);
    EXPECT_FALSE(job.cancelled);
    EXPECT_EQ(StatusLineText(), position);
}

TEST_F(ProgressTest, EscStopsTheJobAndOtherKeysAndClicksAreDropped) {
    const std::string position = StatusLineText();
    JobProgress job;
    BeginJob(job, IDS_COUNTING);
    LetTheJobLook();
    EXPECT_TRUE(JobStep(job, 10, 100));
    // Input that would start commands inside the job: none of it may run afterwards.
    PostMessageW(Frame.view, WM_KEYDOWN, VK_NEXT, 0);
    PostMessageW(Frame.view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    LetTheJobLook();
    EXPECT_TRUE(JobStep(job, 20, 100));
    EXPECT_FALSE(InQueue(WM_KEYFIRST, WM_KEYLAST));
    EXPECT_FALSE(InQueue(WM_MOUSEFIRST, WM_MOUSELAST));
    EXPECT_EQ(StatusLineText(), "Counting lines... 20%   Esc shows the file in hex");

    PostMessageW(Frame.view, WM_KEYDOWN, VK_ESCAPE, 0);
    LetTheJobLook();
    EXPECT_FALSE(JobStep(job, 30, 100));
    EXPECT_TRUE(job.cancelled);
    EXPECT_FALSE(InQueue(WM_KEYFIRST, WM_KEYLAST));   // the Esc is the job's, not the view's
    EXPECT_FALSE(JobStep(job, 40, 100));              // stays stopped
    EndJob(job);
    EXPECT_EQ(StatusLineText(), position);
}

TEST_F(ProgressTest, TheWindowsPaintWhileTheJobRuns) {
    JobProgress job;
    BeginJob(job, IDS_SEARCHING);
    InvalidateRect(Frame.view, nullptr, TRUE);
    ASSERT_TRUE(GetUpdateRect(Frame.view, nullptr, FALSE));
    LetTheJobLook();
    EXPECT_TRUE(JobStep(job, 1, 2));
    EXPECT_FALSE(GetUpdateRect(Frame.view, nullptr, FALSE));
    EndJob(job);
}
