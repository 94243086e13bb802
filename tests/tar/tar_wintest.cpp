// A .tar.gz in the running program: listed in the tar contents dialog, a member viewed in
// place (no copy written anywhere), Find and Go to inside it, links refused, and the list
// shown again from the member.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/appcontext_win.h"
#include "base/ids.h"
#include "dialog_driver.h"
#include "tar/tar_win.h"
#include "tar/tarbuild.h"
#include "wintest_support.h"

using namespace wintest;

namespace {

struct Seen {
    std::vector<std::string> lines;
    int selected = -2;
    std::string group, fault;
    bool opened = false;
};

// Command 272 with the tar's list: read it, then pick line pick with View (or cancel).
Seen ShowTarList(HWND main, int pick) {
    Seen s;
    WhenDialogOpens("Tar Archive Contents", [&](HWND d) {
        s.opened = true;
        HWND list = GetDlgItem(d, IDC_ZIP_LIST);
        const int n = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            wchar_t text[512] = L"";
            SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
            s.lines.push_back(Narrow(text));
        }
        s.selected = static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0));
        s.group = ItemText(d, IDC_ZIP_LISTGROUP);
        s.fault = ItemText(d, IDC_ZIP_VERSION);
        if (pick >= 0) {
            SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(pick), 0);
            SendMessageW(d, WM_COMMAND, IDC_ZIP_VIEW, 0);
            // A member that cannot be viewed leaves the dialog up: cancel it then.
            if (IsWindowVisible(d)) SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
        } else {
            SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
        }
    });
    SendMessageA(main, WM_COMMAND, IDM_VIEWZIP, 0);
    for (int i = 0; i < 40 && !s.opened; ++i) Pump(50);
    Pump(200);
    EXPECT_TRUE(s.opened) << "the tar contents dialog did not open";
    return s;
}

std::string Title(HWND hwnd) {
    wchar_t text[512];
    GetWindowTextW(hwnd, text, 512);
    return Narrow(text);
}

void RunFind(HWND main, const std::string& text) {
    static std::string what;
    what = text;
    WhenDialogOpens("Find", [](HWND dlg) {
        SetDlgItemTextA(dlg, IDC_FIND_TEXT, what.c_str());
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_FIND_TEXT, CBN_EDITCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDC_FIND_TEXT)));
        SendMessageA(dlg, WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
    });
    SendMessageA(main, WM_COMMAND, IDM_FIND, 0);
    Pump(50);
}

struct TarViewTest : ::testing::Test {
    void SetUp() override { SetIni(""); }
    void TearDown() override { StopApp(); }
};

std::string LogLines(int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) s += "entry " + std::to_string(i) + (i == 7321 ? " needle here" : "") + "\r\n";
    return s;
}

TEST_F(TarViewTest, ATarGzIsListedAndItsMemberViewedInPlaceWithFindInside) {
    MessageRecorder rec;
    const std::string log = LogLines(1, 9000);
    const std::string archive = tarbuild::Gzip(tarbuild::Tar({
        {"logs/", "", '5', "", 1700000000},
        {"logs/app.log", log, '0', "", 1700000000},
        {"logs/current", "", '2', "app.log", 1700000000},
        {"logs/small.txt", "one\r\ntwo\r\n", '0', "", 1700000000},
    }));
    const std::string path = TempFile("logs.tgz", archive);
    HWND main = StartApp("\"" + path + "\"");
    ASSERT_TRUE(Doc().open);
    EXPECT_EQ(Doc().kind.Archive, ArchiveFormat::Tar);
    EXPECT_FALSE(MenuGrayed(GetMenu(main), IDM_VIEWZIP));

    // A link is listed as one, and cannot be viewed.
    Seen s = ShowTarList(main, 2);
    ASSERT_EQ(s.lines.size(), 4u);
    EXPECT_NE(s.lines[0].find("logs/"), std::string::npos);
    EXPECT_NE(s.lines[1].find("\t" + std::to_string(log.size() / 1000) + ","), std::string::npos) << s.lines[1];
    EXPECT_NE(s.lines[1].find("logs/app.log"), std::string::npos);
    EXPECT_NE(s.lines[2].find("logs/current -> app.log"), std::string::npos) << s.lines[2];
    EXPECT_EQ(s.group, "Tar archive contents (4 members)");
    EXPECT_TRUE(s.fault.empty());
    EXPECT_TRUE(rec.Saw(IDS_TARNOTVIEWABLE));
    EXPECT_FALSE(Doc().viewingArchiveMember);

    // The log viewed in place: its own size and lines, the title naming both.
    s = ShowTarList(main, 1);
    Pump(300);
    ASSERT_TRUE(Doc().open);
    EXPECT_TRUE(Doc().memberInPlace);
    EXPECT_TRUE(Doc().memberCopy.empty()) << "no copy is written";
    EXPECT_EQ(Doc().doc.Cache.FileSize, static_cast<int64_t>(log.size()));
    EXPECT_EQ(Doc().doc.Index.LineCount, 9000);
    EXPECT_EQ(Title(main), "Lectorix-logs.tgz > logs/app.log");
    EXPECT_FALSE(MenuGrayed(GetMenu(main), IDM_REDISPLAYZIP));
    EXPECT_TRUE(MenuGrayed(GetMenu(main), IDM_DELETE)) << "the archive is not the member's to delete";

    RunFind(main, "needle");
    EXPECT_TRUE(LastMatch().exists);
    EXPECT_EQ(LastMatch().line, 7321);
    EXPECT_FALSE(rec.Saw(IDS_NOTFOUND));

    // Back to the list: the member chosen is selected again.
    bool relisted = false;
    WhenDialogOpens("Tar Archive Contents", [&](HWND d) {
        relisted = true;
        EXPECT_EQ(SendDlgItemMessageW(d, IDC_ZIP_LIST, LB_GETCURSEL, 0, 0), 1);
        SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
    });
    SendMessageA(main, WM_COMMAND, IDM_REDISPLAYZIP, 0);
    for (int i = 0; i < 40 && !relisted; ++i) Pump(50);
    Pump(100);
    EXPECT_TRUE(relisted);
    EXPECT_FALSE(Doc().viewingArchiveMember);
    EXPECT_EQ(Doc().kind.Archive, ArchiveFormat::Tar);
    EXPECT_EQ(Title(main).rfind("Lectorix-logs.tgz", 0), 0u);
}

// The archive rewritten under a member shown in place: the member's bytes may lie
// elsewhere now, so the archive itself is shown again rather than a stretch of other bytes.
TEST_F(TarViewTest, AnArchiveRewrittenUnderItsMemberIsShownAgain) {
    const auto archiveOf = [](const std::string& text) {
        return tarbuild::Gzip(
            tarbuild::Tar({{"first.txt", "padding\r\n", '0', "", 1700000000}, {"log.txt", text, '0', "", 1700000000}}));
    };
    const std::string path = TempFile("rewritten.tgz", archiveOf("old text\r\n"));
    HWND main = StartApp("\"" + path + "\"");
    ASSERT_TRUE(Doc().open);
    ShowTarList(main, 1);
    Pump(300);
    ASSERT_TRUE(Doc().memberInPlace);
    EXPECT_EQ(Doc().doc.Cache.FileSize, 10);
    Pump(1100);   // a new modification time
    WriteFile(path, archiveOf("a longer, new text\r\n"));
    for (int i = 0; i < 60 && Doc().memberInPlace; ++i) Pump(100);
    EXPECT_FALSE(Doc().memberInPlace);
    EXPECT_TRUE(Doc().open);
    EXPECT_EQ(Doc().kind.Archive, ArchiveFormat::Tar);
    EXPECT_EQ(Title(main).rfind("Lectorix-rewritten.tgz (gzip", 0), 0u) << Title(main);
}

TEST_F(TarViewTest, ADamagedArchiveListsWhatComesBeforeTheDamageAndSaysWhere) {
    std::string tar = tarbuild::Tar({{"a.txt", "alpha\r\n", '0', "", 1700000000},
                                     {"b.txt", "beta\r\n", '0', "", 1700000000},
                                     {"c.txt", "gamma\r\n", '0', "", 1700000000}});
    tar[1024 + 1] ^= 1;   // the second header's name: its checksum no longer matches
    HWND main = StartApp("\"" + TempFile("damaged.tar", tar) + "\"");
    ASSERT_TRUE(Doc().open);
    const Seen s = ShowTarList(main, -1);
    ASSERT_EQ(s.lines.size(), 1u);
    EXPECT_NE(s.lines[0].find("a.txt"), std::string::npos);
    EXPECT_NE(s.fault.find("byte 1,024"), std::string::npos) << s.fault;
}

}   // namespace
