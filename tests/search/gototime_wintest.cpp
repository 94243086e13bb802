// Go to Time on the real main window: a log in time order (bisected), one out of order
// (scanned), a time typed alone, what cannot be read or found, the status line's time of
// the top line and File Information's first and last time.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/appcontext_win.h"
#include "base/ids.h"
#include "dialog_driver.h"
#include "search/search_win.h"
#include "shell/app_win.h"
#include "shell/mainwnd_win.h"
#include "viewer/view_win.h"
#include "wintest_support.h"

using namespace wintest;

namespace {

struct GoToTimeTest : ::testing::Test {
    void SetUp() override { SetIni(""); }
    void TearDown() override { StopApp(); }
};

// 2026-12-14 05:00:00 plus seconds, as a log writes it.
std::string Stamp(int seconds) {
    char text[40];
    std::snprintf(text, sizeof text, "2026-12-14 %02d:%02d:%02d.000", 5 + seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

// A log with a line every two seconds (second 0, 2, 4, ...), each tenth followed by a
// stack frame; shuffled, the lines' seconds are drawn at random instead. seconds[i]:
// the second line i + 1 belongs to.
std::string MakeLog(int lines, bool shuffled, std::vector<int>& seconds) {
    std::mt19937 rng(7);
    std::string text;
    for (int i = 0; i < lines; ++i) {
        const int s = shuffled ? static_cast<int>(rng() % 20000) * 2 : 2 * i;
        text += Stamp(s) + " INFO request " + std::to_string(i) + "\r\n";
        seconds.push_back(s);
        if (i % 10 == 0) {
            text += "    at frame\r\n";
            seconds.push_back(s);
        }
    }
    return text;
}

void RunGoToTime(HWND main, const std::string& text, std::string* offered = nullptr) {
    static std::string target, initial;
    target = text;
    WhenDialogOpens("Go to Time", [](HWND dlg) {
        initial = GetItemText(dlg, IDC_GOTOTIME_TARGET);
        SetDlgItemTextA(dlg, IDC_GOTOTIME_TARGET, target.c_str());
        SendMessageA(dlg, WM_COMMAND, IDOK, 0);
    });
    SendMessageA(main, WM_COMMAND, IDM_GOTOTIME, 0);
    Pump(30);
    if (offered) *offered = initial;
}

std::string StatusText() {
    char text[256] = {};
    GetWindowTextA(Frame.status, text, sizeof text);
    return text;
}

// The 0-based top line Go to Time must give for second s: in order, the first line at or
// after it; out of order, the first line of the least second at or after it.
int64_t Expected(const std::vector<int>& seconds, int s, bool ordered) {
    int64_t best = -1;
    for (size_t i = 0; i < seconds.size(); ++i) {
        if (seconds[i] < s) continue;
        if (ordered) return static_cast<int64_t>(i);
        if (best < 0 || seconds[i] < seconds[static_cast<size_t>(best)]) best = static_cast<int64_t>(i);
    }
    return best;
}

}   // namespace

TEST_F(GoToTimeTest, InTimeOrderByDateAndTimeOrByTimeAlone) {
    MessageRecorder rec;
    std::vector<int> seconds;
    HWND hwnd = StartApp(TempFile("ordered.log", MakeLog(3000, false, seconds)));
    ASSERT_TRUE(hwnd);
    ASSERT_EQ(Doc().times.Form, TimeForm::Iso);
    EXPECT_NE(StatusText().find("2026-12-14 05:00:00"), std::string::npos) << StatusText();

    std::string offered;
    RunGoToTime(hwnd, "2026-12-14 05:40:01", &offered);
    EXPECT_EQ(offered, "2026-12-14 05:00:00") << "the top line's time is offered";
    EXPECT_EQ(Vs().topLine, Expected(seconds, 40 * 60 + 1, true));
    EXPECT_NE(StatusText().find("2026-12-14 05:40:02"), std::string::npos) << StatusText();
    // A time alone is on the top line's day; an ISO time with a zone is taken in it.
    RunGoToTime(hwnd, "05:20");
    EXPECT_EQ(Vs().topLine, Expected(seconds, 20 * 60, true));
    RunGoToTime(hwnd, "2026-12-14T06:30:00+01:00");
    EXPECT_EQ(Vs().topLine, Expected(seconds, 30 * 60, true));
    // Before the first line: the first line.
    RunGoToTime(hwnd, "2026-12-13 23:00");
    EXPECT_EQ(Vs().topLine, 0);
    EXPECT_TRUE(rec.messages.empty());

    // After the last line, and what is no time: told, and the view stays.
    RunGoToTime(hwnd, "2026-12-14 07:00");
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].textId, static_cast<UINT>(IDS_TIMENOTFOUND));
    EXPECT_NE(rec.messages[0].text.find("2026-12-14 07:00:00"), std::string::npos) << rec.messages[0].text;
    RunGoToTime(hwnd, "half past five");
    ASSERT_EQ(rec.messages.size(), 2u);
    EXPECT_EQ(rec.messages[1].textId, static_cast<UINT>(IDS_BADGOTOTIME));
    EXPECT_EQ(Vs().topLine, 0);

    // File Information: the first and last time and the span.
    static std::string first, last, span;
    WhenDialogOpens("File Information", [](HWND dlg) {
        first = GetItemText(dlg, IDC_FI_FIRSTTIME);
        last = GetItemText(dlg, IDC_FI_LASTTIME);
        span = GetItemText(dlg, IDC_FI_TIMESPAN);
        SendMessageA(dlg, WM_COMMAND, IDOK, 0);
    });
    SendMessageA(hwnd, WM_COMMAND, IDM_FILEINFO, 0);
    Pump(30);
    EXPECT_EQ(first, "2026-12-14 05:00:00");
    EXPECT_EQ(last, Stamp(2 * 2999).substr(0, 19));
    EXPECT_EQ(span, "01:39:58");
}

TEST_F(GoToTimeTest, OutOfOrderScansForTheNearestTimeAfter) {
    MessageRecorder rec;
    std::vector<int> seconds;
    HWND hwnd = StartApp(TempFile("shuffled.log", MakeLog(3000, true, seconds)));
    ASSERT_TRUE(hwnd);
    ASSERT_EQ(Doc().times.Form, TimeForm::Iso);
    for (int s : {1001, 20000, 33333}) {
        RunGoToTime(hwnd, Stamp(s));
        const int64_t want = Expected(seconds, s, false);
        ASSERT_GE(want, 0);
        EXPECT_EQ(Vs().topLine, std::min<int64_t>(want, Vs().maxTopLine)) << Stamp(s);
        EXPECT_NE(StatusText().find(Stamp(seconds[static_cast<size_t>(want)]).substr(0, 19)), std::string::npos)
            << StatusText();
    }
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(GoToTimeTest, AFileWithoutTimesSaysSo) {
    MessageRecorder rec;
    HWND hwnd = StartApp(TempFile("plain.txt", "It was the best of times,\r\nit was the worst of times\r\n"));
    ASSERT_TRUE(hwnd);
    EXPECT_EQ(Doc().times.Form, TimeForm::None);
    SendMessageA(hwnd, WM_COMMAND, IDM_GOTOTIME, 0);
    Pump(30);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].textId, static_cast<UINT>(IDS_NOLINETIMES));
    EXPECT_EQ(StatusText().find("2026"), std::string::npos);
}
