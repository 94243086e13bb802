// Files named in any script reach the program by every way in and open as the file they
// name: the command line (wild-cards too), a drop, a hand-over under either tag, the
// recent-files menu across a restart, and the settings file that keeps them. Run once
// under each ANSI code page the test script sets, so nothing may depend on it.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <dlgs.h>

#include <algorithm>
#include <set>

#include "app/appcontext_win.h"
#include "base/handover.h"
#include "base/ids.h"
#include "base/pathtext_win.h"
#include "base/profile.h"
#include "base/wintext_win.h"
#include "document/filelist.h"
#include "shell/commands_win.h"
#include "shell/document_win.h"
#include "statusline/statusline_win.h"
#include "dialog_driver.h"
#include "wintest_support.h"

using namespace wintest;

namespace {

struct Named {
    const char* what;
    std::string name;
};

// Each file holds a different number of bytes, so the size shows which file was opened.
const Named Names[] = {
    {"Cyrillic", "Привет мир.txt"},           {"Greek", "Ελληνικά.txt"},
    {"CJK", "日本語 ファイル.txt"},           {"emoji (outside the BMP)", "😀 smile.txt"},
    {"combining accent", "Cafe\xCC\x81.txt"}, {"right-to-left", "שלום.txt"},
    {"cp1252 é, C3 A9 in UTF-8", "café.txt"}, {"cp1251 џ, which a folded list made я", "џ.txt"},
};

std::string Contents(size_t i) { return std::string(10 + i, 'a' + static_cast<char>(i)); }

std::string MakeDir(const std::string& name) {
    const std::string dir = TempRoot() + "\\" + name;
    CreateDirectoryW(Wide(dir).c_str(), nullptr);
    return dir;
}

// The folder filled with every name; the paths in table order.
std::vector<std::string> FillFolder(const std::string& dir) {
    std::vector<std::string> paths;
    for (size_t i = 0; i < std::size(Names); ++i) {
        paths.push_back(dir + "\\" + Names[i].name);
        WriteFile(paths.back(), Contents(i));
    }
    return paths;
}

// Which table entry the open document is, by its size; -1 for none.
int OpenIndex() {
    if (!Doc().open) return -1;
    for (size_t i = 0; i < std::size(Names); ++i)
        if (Doc().doc.Cache.FileSize == static_cast<int64_t>(Contents(i).size())) return static_cast<int>(i);
    return -1;
}

std::string Title(HWND hwnd) { return GetText(hwnd); }

// An HDROP as a wide shell makes it.
HDROP MakeWideDrop(const std::vector<std::string>& paths) {
    std::wstring names;
    for (const auto& p : paths) names += Wide(p) + L'\0';
    names += L'\0';
    HGLOBAL mem = GlobalAlloc(GHND, sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
    auto* df = static_cast<DROPFILES*>(GlobalLock(mem));
    df->pFiles = sizeof(DROPFILES);
    df->fWide = TRUE;
    memcpy(reinterpret_cast<char*>(df) + sizeof(DROPFILES), names.data(), names.size() * sizeof(wchar_t));
    GlobalUnlock(mem);
    return static_cast<HDROP>(mem);
}

LRESULT SendHandOver(HWND hwnd, uint32_t tag, const std::string& data) {
    COPYDATASTRUCT cds{tag, static_cast<DWORD>(data.size()), const_cast<char*>(data.data())};
    return SendMessageW(hwnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
}

// The ANSI form of a name, when this code page can spell it.
bool AnsiForm(const std::string& utf8, std::string& ansi) {
    const std::wstring w = Wide(utf8);
    BOOL lost = FALSE;
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, w.c_str(), static_cast<int>(w.size()), nullptr, 0,
                                      nullptr, &lost);
    if (n <= 0 || lost) return false;
    ansi.assign(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, w.c_str(), static_cast<int>(w.size()), ansi.data(), n, nullptr,
                        &lost);
    return !lost;
}

struct UnicodeNamesTest : ::testing::Test {
    void SetUp() override { SetIni(""); }
    void TearDown() override { StopApp(); }
};

}   // namespace

// The run is under the code page it was meant for: 65001 when the manifest asks for it,
// LCX_EXPECT_ACP when the test command runs it again under another locale.
TEST(UnicodeNamesCodePage, IsTheOneThisRunAskedFor) {
#ifdef LCX_EXPECT_UTF8_ACP
    EXPECT_EQ(GetACP(), static_cast<UINT>(CP_UTF8));
#else
    EXPECT_NE(GetACP(), static_cast<UINT>(CP_UTF8));
    if (const char* want = std::getenv("LCX_EXPECT_ACP")) {
        EXPECT_EQ(GetACP(), static_cast<UINT>(std::atoi(want)));
    }
#endif
}

TEST_F(UnicodeNamesTest, CommandLineOpensEveryNameAndTheTitleShowsItExactly) {
    const std::vector<std::string> paths = FillFolder(MakeDir("Папка 目录"));
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(Names[i].what);
        MessageRecorder rec;
        HWND hwnd = StartApp("\"" + paths[i] + "\"");
        ASSERT_TRUE(hwnd);
        EXPECT_TRUE(rec.messages.empty()) << rec.messages.front().text;
        EXPECT_EQ(OpenIndex(), static_cast<int>(i));
        EXPECT_EQ(Doc().path, paths[i]);
        EXPECT_EQ(Title(hwnd), "Lectorix-" + Names[i].name);
        StopApp();
    }
}

TEST_F(UnicodeNamesTest, WildcardWalksEveryNameWithNextAndPrevious) {
    const std::string dir = MakeDir("wild Ünï");
    const std::vector<std::string> paths = FillFolder(dir);
    HWND hwnd = StartApp("\"" + dir + "\\*.txt\"");
    ASSERT_EQ(Walk().count, static_cast<int>(paths.size()));
    std::vector<std::string> titles, seen;
    for (int k = 1; k <= Walk().count; ++k) {
        if (k > 1) SendMessageW(hwnd, WM_COMMAND, IDM_NEXT, 0);
        Pump();
        ASSERT_EQ(Walk().entry, k);
        std::string path;
        ASSERT_TRUE(FileListGet(Files(), k, path));
        EXPECT_EQ(Doc().path, path);   // stored exactly as the folder gave it
        ASSERT_GE(OpenIndex(), 0) << path;
        EXPECT_EQ(paths[static_cast<size_t>(OpenIndex())], path);
        titles.push_back(Title(hwnd));
        seen.push_back(path);
    }
    std::vector<std::string> expected;
    for (const Named& n : Names) expected.push_back("Lectorix-" + n.name);
    std::sort(titles.begin(), titles.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(titles, expected);
    for (int k = Walk().count - 1; k >= 1; --k) {
        SendMessageW(hwnd, WM_COMMAND, IDM_PREVIOUS, 0);
        Pump();
        EXPECT_EQ(Doc().path, seen[static_cast<size_t>(k - 1)]);
    }
}

TEST_F(UnicodeNamesTest, WildcardWithAPatternInAnotherScriptFindsItsFile) {
    const std::string dir = MakeDir("pattern");
    const std::vector<std::string> paths = FillFolder(dir);
    const struct {
        const char* pattern;
        int index;
    } cases[] = {{"Прив*", 0}, {"日本語*", 2}, {"😀*", 3}, {"???.txt", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        MessageRecorder rec;
        StartApp("\"" + dir + "\\" + c.pattern + "\"");
        if (c.index >= 0) {
            EXPECT_EQ(OpenIndex(), c.index);
            EXPECT_EQ(Doc().path, paths[static_cast<size_t>(c.index)]);
        } else {
            EXPECT_TRUE(rec.Saw(IDS_NOMATCHINGFILES));   // no three-character name here
        }
        StopApp();
    }
}

TEST_F(UnicodeNamesTest, DropOfUnicodeNamesMakesTheListInItsOrder) {
    const std::vector<std::string> paths = FillFolder(MakeDir("drop"));
    HWND hwnd = StartApp("");
    OnDropFiles(hwnd, MakeWideDrop({paths[3], paths[0], paths[7]}));
    Pump();
    EXPECT_EQ(Walk().count, 3);
    EXPECT_EQ(OpenIndex(), 3);
    std::string second;
    ASSERT_TRUE(FileListGet(Files(), 2, second));
    EXPECT_EQ(second, paths[0]);
    SendMessageW(hwnd, WM_COMMAND, IDM_NEXT, 0);
    SendMessageW(hwnd, WM_COMMAND, IDM_NEXT, 0);
    Pump();
    EXPECT_EQ(OpenIndex(), 7);
    EXPECT_EQ(Title(hwnd), "Lectorix-" + Names[7].name);
}

TEST_F(UnicodeNamesTest, HandOverInUtf16AndUnderTheOlderAnsiTag) {
    const std::vector<std::string> paths = FillFolder(MakeDir("handover"));
    HWND hwnd = StartApp("");
    ASSERT_EQ(SendHandOver(hwnd, LcxHandOverTagW, MakeHandOverW(0, Utf8ToUtf16(paths[0]))), 0);
    ASSERT_EQ(SendHandOver(hwnd, LcxHandOverTagW, MakeHandOverW(1, Utf8ToUtf16(paths[3]))), 0);
    SendMessageW(hwnd, UM_ENDFILES, 0, 0);
    Pump();
    EXPECT_EQ(Walk().count, 2);
    EXPECT_EQ(OpenIndex(), 0);
    EXPECT_EQ(Doc().path, paths[0]);

    // An older sender's path is in the ANSI code page: the first name this one can spell.
    size_t pick = std::size(Names);
    std::string ansi;
    for (size_t i = 0; i < std::size(Names) && pick == std::size(Names); ++i)
        if (AnsiForm(paths[i], ansi)) pick = i;
    ASSERT_LT(pick, std::size(Names)) << "no name of the table in this code page";
    ASSERT_EQ(SendHandOver(hwnd, LcxHandOverTag, MakeHandOver(0, ansi)), 0);
    SendMessageW(hwnd, UM_ENDFILES, 0, 0);
    Pump();
    EXPECT_EQ(OpenIndex(), static_cast<int>(pick));
    EXPECT_EQ(Doc().path, paths[pick]);

    // A wide message that is not whole is refused and changes nothing.
    std::string cut = MakeHandOverW(0, Utf8ToUtf16(paths[5]));
    cut.resize(cut.size() - 1);
    EXPECT_EQ(SendHandOver(hwnd, LcxHandOverTagW, cut), 1);
    EXPECT_EQ(Doc().path, paths[pick]);
}

TEST_F(UnicodeNamesTest, RecentFilesSurviveARestartInAUnicodeSettingsFile) {
    const std::vector<std::string> paths = FillFolder(MakeDir("recent"));
    HWND hwnd = StartApp("\"" + paths[3] + "\"");
    AddRecentFile(hwnd, Doc().path);
    SendMessageW(hwnd, WM_COMMAND, IDM_SAVESETTINGS, 0);
    StopApp();
    const std::string bytes = ReadFile(IniPath());
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE") << "a new settings file stores Unicode";

    hwnd = StartApp("");
    ASSERT_EQ(Options.Recent.count, 1);
    EXPECT_EQ(Options.Recent.path[0], paths[3]);
    wchar_t item[512] = L"";
    GetMenuStringW(GetMenu(hwnd), IDM_RECENT1, item, 512, MF_BYCOMMAND);
    EXPECT_NE(Narrow(item).find(Names[3].name), std::string::npos) << Narrow(item);
    SendMessageW(hwnd, WM_COMMAND, IDM_RECENT1, 0);
    Pump();
    EXPECT_EQ(OpenIndex(), 3);
    EXPECT_EQ(Title(hwnd), "Lectorix-" + Names[3].name);
}

TEST_F(UnicodeNamesTest, AnAnsiSettingsFileStaysSoUntilAValueItCannotHold) {
    SetIni("[Lectorix]\r\nFcolour=3\r\n");
    ProfileStore& store = WindowsProfile();
    store.WriteString("Lectorix", "TabSize", "4");
    EXPECT_EQ(ReadFile(IniPath()).substr(0, 10), "[Lectorix]") << "still ANSI";
    const std::string emoji = "C:\\😀\\x.txt";   // no ANSI code page but UTF-8 spells it
    store.WriteString("Lectorix", "SavedFile1", emoji);
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, Wide(IniPath()).c_str());
    // Under the UTF-8 code page the ANSI file spells it already and stays as it is.
    EXPECT_EQ(ReadFile(IniPath()).substr(0, 2) == "\xFF\xFE", GetACP() != CP_UTF8);
    EXPECT_EQ(store.GetString("Lectorix", "SavedFile1", ""), emoji);
    EXPECT_EQ(store.GetString("Lectorix", "Fcolour", ""), "3");
    EXPECT_EQ(store.GetString("Lectorix", "TabSize", ""), "4");
}

TEST_F(UnicodeNamesTest, DevicesAndMissingFilesGiveAMessageAndOpenNothing) {
    const std::string dir = MakeDir("missing");
    const std::string missing = dir + "\\Нет такого.txt";
    // The system would open "Имя.txt" for these two: another file than the one named.
    WriteFile(dir + "\\Имя.txt", "not this one\r\n");
    for (const std::string& name : {std::string("CON"), std::string("NUL"), std::string("COM1"), missing,
                                    dir + "\\Имя.txt.", dir + "\\Имя.txt "}) {
        SCOPED_TRACE(name);
        MessageRecorder rec;
        StartApp("\"" + name + "\"");
        EXPECT_FALSE(Doc().open);
        EXPECT_TRUE(rec.Saw(IDS_CANTOPEN) || rec.Saw(IDS_CANTSTAT));
        StopApp();
    }
}

TEST_F(UnicodeNamesTest, PathLongerThanMaxPathOpens) {
    std::string dir = TempRoot();
    while (dir.size() < 300) {
        dir += "\\Длинная папка";
        CreateDirectoryW(FileCallPath(dir).c_str(), nullptr);
    }
    const std::string path = dir + "\\" + Names[2].name;
    HANDLE h = CreateFileW(FileCallPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD put = 0;
    WriteFile(h, Contents(2).data(), static_cast<DWORD>(Contents(2).size()), &put, nullptr);
    CloseHandle(h);
    MessageRecorder rec;
    HWND hwnd = StartApp("\"" + path + "\"");
    EXPECT_TRUE(rec.messages.empty());
    EXPECT_EQ(OpenIndex(), 2);
    EXPECT_EQ(Title(hwnd), "Lectorix-" + Names[2].name);
}

namespace {

// The system's file dialog, whatever its caption says in this locale.
void WhenFileDialogOpens(std::function<void(HWND)> fn, int tries = 400) {
    AfterDelay(50, [fn, tries] {
        HWND found = nullptr;
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND w, LPARAM p) -> BOOL {
                if (!IsWindowVisible(w) || !(GetDlgItem(w, cmb13) || GetDlgItem(w, edt1))) return TRUE;
                *reinterpret_cast<HWND*>(p) = w;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&found));
        if (found) fn(found);
        else if (tries > 0) WhenFileDialogOpens(fn, tries - 1);
    });
}

}   // namespace

// Save As of a selection into a file named in other scripts, then Delete of the viewed
// file whose name is Cyrillic: each acts on exactly the file it names.
TEST_F(UnicodeNamesTest, SaveAsAndDeleteActOnTheNamedFile) {
    const std::string dir = MakeDir("Сохранить 保存");
    const std::string viewed = dir + "\\Удалить меня.txt";
    WriteFile(viewed, "первая строка\r\nsecond line\r\n");
    MessageRecorder rec;
    HWND main = StartApp("\"" + viewed + "\"");
    ASSERT_TRUE(main);
    ASSERT_TRUE(Doc().open);

    const std::string target = dir + "\\Копия 副本 😀.txt";
    SendMessageW(main, WM_COMMAND, IDM_SELECTALL, 0);
    WhenFileDialogOpens([&](HWND dialog) {
        HWND field = GetDlgItem(dialog, edt1);
        if (!field) {
            HWND combo = GetDlgItem(dialog, cmb13);
            field = combo ? FindWindowExW(combo, nullptr, L"Edit", nullptr) : nullptr;
            if (!field && combo)
                if (HWND inner = FindWindowExW(combo, nullptr, L"ComboBox", nullptr))
                    field = FindWindowExW(inner, nullptr, L"Edit", nullptr);
        }
        ASSERT_TRUE(field);
        SetWindowTextW(field, Wide(target).c_str());
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    SendMessageW(main, WM_COMMAND, IDM_SAVEAS, 0);
    Pump();
    EXPECT_EQ(ReadFile(target), "первая строка\r\nsecond line") << "the file's own bytes, under its exact name";

    std::string shown;
    WhenDialogOpens("Confirm File Delete", [&](HWND d) {
        shown = ItemText(d, IDC_DEL_PATH);
        Press(d, IDOK);
    });
    SendMessageW(main, WM_COMMAND, IDM_DELETE, 0);
    EXPECT_NE(shown.find("Удалить меня.txt"), std::string::npos) << shown;
    EXPECT_EQ(GetFileAttributesW(Wide(viewed).c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesW(Wide(target).c_str()), INVALID_FILE_ATTRIBUTES) << "only the viewed file goes";
    EXPECT_TRUE(rec.messages.empty());
}
