// What the ZIP contents dialog shows: dates and times by the system's settings (the same
// clock as File Information), members told apart by their folders whichever separator
// the archive uses, the version needed, grouped totals, and archives with nothing to view.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>

#include "app/appcontext_win.h"
#include "base/ids.h"
#include "dialog_driver.h"
#include "shell/document_win.h"
#include "wintest_support.h"
#include "zip/zip_win.h"
#include "zip/zipbuild.h"
#include "zip/ziplist_driver.h"

using namespace wintest;
using zipbuild::M;

namespace {

// The system's [intl] values a test sets, put back as they were when it ends.
struct SystemIntl {
    std::vector<std::pair<std::wstring, std::optional<std::wstring>>> saved;
    void Set(const wchar_t* key, const wchar_t* value) {
        wchar_t old[64];
        // The default of a lone 0x01 cannot come from a real setting, so seeing it back means the
        // key was absent; that absence is saved as nullopt rather than as a value.
        GetProfileStringW(L"intl", key, L"\x01", old, 64);
        saved.emplace_back(key, old[0] == 1 ? std::nullopt : std::optional<std::wstring>(old));
        WriteProfileStringW(L"intl", key, value);
    }
    ~SystemIntl() {
        // Restores in reverse order, so a key Set twice ends at its first saved value. A null
        // value passed to WriteProfileStringW deletes a key that did not exist before.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it)
            WriteProfileStringW(L"intl", it->first.c_str(), it->second ? it->second->c_str() : nullptr);
    }
};

struct ZipListTest : ::testing::Test {
    std::string temp;
    void SetUp() override {
        // Each test starts from an empty ini.
        SetIni("");
        temp = TempRoot() + "\\ziplist";
        CreateDirectoryA(temp.c_str(), nullptr);
        // TEMP is pointed at temp\ziplist, so expanded members land where the tests read and check
        // them.
        SetEnvironmentVariableA("TEMP", temp.c_str());
        // ZipSelection and KeepZipSelection are not fixture members, so they are reset here to
        // keep one test's picks from reaching the next.
        ZipSelection = 0;
        KeepZipSelection = false;
    }
    // Stopping in TearDown closes the program even when an ASSERT ends a test early.
    void TearDown() override { StopApp(); }
    HWND Open(const char* name, const std::string& bytes) {
        // The path is quoted so a temp folder with spaces stays one argument.
        HWND main = StartApp("\"" + TempFile(name, bytes) + "\"");
        EXPECT_TRUE(Doc().open);
        return main;
    }
};

std::string Title(HWND hwnd) {
    char text[MAX_PATH + 16];
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

// For example, 2005-11-04 gives (25<<9)|(11<<5)|4 = 13156. 2107 gives 127, the largest year the
// 7-bit field holds.
uint16_t DosDate(int year, int month, int day) {
    return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}
// Seconds stay zero, so 13:45 is (13<<11)|(45<<5) = 28064.
uint16_t DosTime(int hour, int minute) { return static_cast<uint16_t>((hour << 11) | (minute << 5)); }

// The File Information dialog's time, for the same file in the same session.
std::string FileInfoTime(HWND main) {
    std::string time;
    // The handler is set before the command is sent so it is in place when the dialog appears.
    WhenDialogOpens("File Information", [&](HWND d) {
        time = ItemText(d, IDC_FI_TIME);
        Press(d, IDOK);
    });
    SendMessageA(main, WM_COMMAND, IDM_FILEINFO, 0);
    // Lets the dialog finish closing before the time is returned.
    Pump(200);
    return time;
}

}   // namespace

TEST_F(ZipListTest, DatesAndTimesFollowTheSystemsSettingsAsFileInformationDoes) {
    MessageRecorder rec;
    const std::string archive = zipbuild::Build({
                                                    M("early.txt", "a").When(DosDate(2005, 11, 4), DosTime(0, 7)),
                                                    M("noon.txt", "b").When(DosDate(2005, 11, 4), DosTime(12, 0)),
                                                    M("late.txt", "c").When(DosDate(2107, 1, 2), DosTime(13, 45)),
                                                })
                                    .bytes;
    struct Case {
        const wchar_t *iTime, *iDate, *sDate;
        std::vector<std::string> lines;
        // 1700000000 seconds after 1970, which is the file's modification time set below, not a
        // member's time.
        const char* fileInfoTime;   // the archive's own time, 22:13:20
    } cases[] = {
        {L"0",
         L"0",
         L"/",
         {"11/04/2005  12:07 AM  early.txt", "11/04/2005  12:00 PM  noon.txt", "01/02/2107  01:45 PM  late.txt"},
         "at 10:13:20 PM"},
        {L"1",
         L"2",
         L"-",
         {"2005-11-04  00:07  early.txt", "2005-11-04  12:00  noon.txt", "2107-01-02  13:45  late.txt"},
         "at 22:13:20"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so each case's settings are put back before the next case
        // starts.
        SystemIntl intl;
        intl.Set(L"iTime", c.iTime);
        intl.Set(L"iDate", c.iDate);
        intl.Set(L"sDate", c.sDate);
        // Separators and AM/PM markers are the same in both cases; only iTime, iDate and sDate
        // differ.
        intl.Set(L"sTime", L":");
        intl.Set(L"s1159", L"AM");
        intl.Set(L"s2359", L"PM");
        const std::string path = TempFile("clock.zip", archive);
        // 2023-11-14 22:13:20 UTC (the tests run in UTC).
        HANDLE h =
            CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ULARGE_INTEGER t;
        // Unix seconds become FILETIME ticks by adding the 11644473600 seconds from 1601 to 1970,
        // then multiplying by 10^7 hundred-nanosecond ticks per second.
        t.QuadPart = (1700000000ULL + 11644473600ULL) * 10000000ULL;
        const FILETIME ft{t.LowPart, t.HighPart};
        // Only the last-write time is set; creation and access times are passed as null.
        SetFileTime(h, nullptr, nullptr, &ft);
        CloseHandle(h);
        HWND main = StartApp("\"" + path + "\"");
        // Windows says its settings changed: the program reads them again.
        SendMessageW(main, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
        EXPECT_EQ(ShowContents(main).lines, c.lines) << "iTime " << Narrow(c.iTime);
        EXPECT_EQ(FileInfoTime(main), c.fileInfoTime);
        StopApp();
    }
    // The recorder spans both cases, so no message may appear in either run.
    EXPECT_TRUE(rec.messages.empty());
}

// Windows zippers (and .NET's) separate folders with "\": such members are listed apart
// and expanded, while a name that climbs or names a drive is refused with either separator.
TEST_F(ZipListTest, MembersInFoldersAreToldApartAndBackslashesSeparateFolders) {
    MessageRecorder rec;
    HWND main = Open("folders.zip", zipbuild::Build({M("dir1\\readme.txt", "first readme\r\n"),
                                                     M("dir2\\readme.txt", "second readme\r\n"),
                                                     M("dir3/readme.txt", "third readme\r\n"), M("../x", "climbs"),
                                                     M("..\\evil.txt", "climbs too"), M("C:\\drive.txt", "drive")})
                                        .bytes);
    const ListSeen seen = ShowContents(main);
    // Lines end in two spaces and the name. The drive member, stored as "C:\\drive.txt", is
    // expected with a lowercase letter.
    const std::vector<std::string> names = {"dir1\\readme.txt", "dir2\\readme.txt", "dir3/readme.txt", "../x",
                                            "..\\evil.txt",     "c:\\drive.txt"};
    ASSERT_EQ(seen.lines.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) EXPECT_TRUE(seen.lines[i].ends_with("  " + names[i])) << seen.lines[i];
    // The first member is selected when the dialog opens.
    EXPECT_EQ(seen.selected, 0) << "the first readme";

    struct Pick {
        int line;
        const char* data;   // null: refused as unsafe
    } picks[] = {{1, "second readme\r\n"},
                 {0, "first readme\r\n"},
                 {2, "third readme\r\n"},
                 {3, nullptr},
                 {4, nullptr},
                 {5, nullptr}};
    for (const Pick& p : picks) {
        SCOPED_TRACE(p.line);
        // Cleared on each pick, so the count checked below belongs to this pick alone.
        rec.messages.clear();
        ShowContents(main, p.line);
        if (p.data) {
            ASSERT_TRUE(Doc().viewingArchiveMember) << (rec.messages.empty() ? "" : rec.messages[0].text);
            // The title and the temp file use only the base name, so all three readmes look alike
            // here; the file's bytes tell them apart.
            EXPECT_EQ(Title(main), "Lectorix-readme.txt");
            EXPECT_EQ(ReadFile(temp + "\\readme.txt"), p.data);
            // Command 273 brings the contents back, so the next pick starts from the listing
            // again.
            Redisplay(main);
        } else {
            // Exactly one unsafe-name message per refused pick.
            EXPECT_EQ(rec.Count(IDS_ZIPUNSAFENAME), 1);
            EXPECT_FALSE(Doc().viewingArchiveMember);
        }
    }
    for (const char* outside : {"\\x", "\\evil.txt", "\\drive.txt"}) {
        // None of the refused names may have written a file, either beside the temp root or inside
        // temp.
        EXPECT_FALSE(GetFileAttributesA((TempRoot() + outside).c_str()) != INVALID_FILE_ATTRIBUTES) << outside;
        EXPECT_FALSE(GetFileAttributesA((temp + outside).c_str()) != INVALID_FILE_ATTRIBUTES) << outside;
    }
}

TEST_F(ZipListTest, VersionNeededTotalsAndCounts) {
    MessageRecorder rec;
    struct Case {
        std::vector<zipbuild::Member> members;
        // Sizes are shown in K. For the last case, compressed is 0xA0000000 + 0x300000 bytes =
        // 2,621,440 K + 3,072 K = 2,624,512; uncompressed is 2 × 2,621,440 = 5,242,880.
        const char *group, *compressed, *uncompressed, *version;
    } cases[] = {
        // Version needed counts tenths: 45 is 4.5, not 4.05.
        {{M("a", "x").Ver(45)},
         "ZIP File contents (1 File)",
         "0",
         "0",
         "Version 4.5 of PKUNZIP is needed to expand the files"},
        {{M("a", "x").Ver(46), M("b", "y").Ver(20)},
         "ZIP File contents (2 Files)",
         "0",
         "0",
         "Version 4.6 of PKUNZIP is needed to expand the files"},
        {{M("a", "x").Ver(51)},
         "ZIP File contents (1 File)",
         "0",
         "0",
         "Version 5.1 of PKUNZIP is needed to expand the files"},
        {{M("a", "x").Ver(63)},
         "ZIP File contents (1 File)",
         "0",
         "0",
         "Version 6.3 of PKUNZIP is needed to expand the files"},
        // Two members that claim 2.5 GiB each: 5,242,880 K, grouped as every size is.
        {{M("a", "x").Sizes(0xA0000000, 0xA0000000), M("b", "y").Sizes(0x300000, 0xA0000000)},
         "ZIP File contents (2 Files)",
         "2,624,512",
         "5,242,880",
         "Version 1.0 of PKUNZIP is needed to expand the files"},
    };
    for (const Case& c : cases) {
        // Each case reopens the same file name; StopApp at the end of the loop closes the program
        // first.
        HWND main = Open("counts.zip", zipbuild::Build(c.members).bytes);
        const ListSeen s = ShowContents(main);
        EXPECT_EQ(s.group, c.group);
        EXPECT_EQ(s.compressed, c.compressed);
        EXPECT_EQ(s.uncompressed, c.uncompressed);
        // With two members, the higher need (46 over 20) is shown. Members without Ver show 1.0.
        EXPECT_EQ(s.version, c.version);
        StopApp();
    }
    EXPECT_TRUE(rec.messages.empty());
}

// An archive with no member, or with folders only, says so; it needs no version.
TEST_F(ZipListTest, AnArchiveWithNothingToViewSaysSo) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* ini;
    } cases[] = {
        {"empty: the end record alone", zipbuild::Build({}).bytes, ""},
        {"folders only", ReadFile(std::string(LCX_SOURCE_DIR) + "/tests/data/zip/dirsonly.zip"), ""},
        {"one folder, AutoZip on", zipbuild::Build({M("docs/").Ext(0x10)}).bytes, "[Lectorix]\r\nAutoZip=1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A recorder per case keeps the message counts separate for each archive.
        MessageRecorder rec;
        // The ini is set before Open, so AutoZip is read as the program starts.
        SetIni(c.ini);
        HWND main = Open("nothing.zip", c.bytes);
        // The menu item stays enabled even when there is nothing to list.
        EXPECT_FALSE(MenuGrayed(GetMenu(main), IDM_VIEWZIP)) << "an archive, to be listed";
        const ListSeen s = ShowContents(main);
        EXPECT_TRUE(s.lines.empty());
        EXPECT_EQ(s.group, "ZIP File contents (0 Files)");
        // No members means no version line at all, rather than a zero version.
        EXPECT_EQ(s.version, "") << "no 0.00";
        // The archive is reported as empty once, never as badly formed.
        EXPECT_EQ(rec.Count(IDS_ZIPNOFILES), 1);
        EXPECT_EQ(rec.Count(IDS_ZIPBADFORMAT), 0);
        StopApp();
    }
}
