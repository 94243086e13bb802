// LCXFMX.DLL loaded by a small stand-in for File Manager: its events and records, About,
// and Browse handing the selection to a real LECTORIX.EXE in its own process.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "dialog_driver.h"
#include "fmext/fmext.h"
#include "fmext/fmext_ids.h"
#include "base/ids.h"
#include "wintest_support.h"

using namespace wintest;

namespace {

using ExtensionProc = LONG(APIENTRY*)(HWND, WPARAM, LPARAM);

std::string ProgramDir() {
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string dir(exe);
    return dir.substr(0, dir.find_last_of('\\') + 1);
}

// What the stand-in File Manager has selected (names in UTF-8), and what the extension
// asked of it.
struct Selected {
    std::string path;
    BYTE attributes;
};
std::vector<Selected> Chosen;
int ChosenQueries = 0;
std::vector<UINT> ItemRequests;   // the message of each request for a selected item

// Selected item i as File Manager hands it over: the full path, long or 8.3, and the
// file's size and time.
template <typename Record>
void FillRecord(Record& rec, size_t i, bool longName) {
    const std::wstring path = Wide(Chosen[i].path);
    std::wstring name = path;
    if (!longName) {
        wchar_t cut[MAX_PATH] = L"";
        name = GetShortPathNameW(path.c_str(), cut, MAX_PATH) ? cut : path;
    }
    rec.bAttr = Chosen[i].attributes;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        rec.ftTime = data.ftLastWriteTime;
        rec.dwSize = data.nFileSizeLow;
    }
    if constexpr (sizeof rec.szName[0] == sizeof(WCHAR)) {
        lstrcpynW(rec.szName, name.c_str(), static_cast<int>(std::size(rec.szName)));
    } else {
        // In the code page: a character it lacks comes out as '?'.
        const int n = WideCharToMultiByte(CP_ACP, 0, name.c_str(), -1, rec.szName, sizeof rec.szName, nullptr, nullptr);
        if (n == 0) rec.szName[0] = '\0';
    }
}

// The stand-in answers as File Manager does (seen from an extension that asked it every
// way): each request's number names the record it fills, whichever entry point the host
// called. The "LFN" requests give long names, the others 8.3 names; the A requests fill
// FMS_GETFILESELA in the ANSI code page, the W requests FMS_GETFILESELW. The answer is
// the item's index.
LRESULT CALLBACK FakeFileManagerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case FM_GETSELCOUNT:
    case FM_GETSELCOUNTLFN:
        ++ChosenQueries;
        return static_cast<LRESULT>(Chosen.size());
    case FM_GETFILESELA:
    case FM_GETFILESELLFNA:
    case FM_GETFILESELW:
    case FM_GETFILESELLFNW:
        ItemRequests.push_back(message);
        if (wParam >= Chosen.size()) return 0;
        if (message == FM_GETFILESELA || message == FM_GETFILESELLFNA)
            FillRecord(*reinterpret_cast<FMS_GETFILESELA*>(lParam), wParam, message == FM_GETFILESELLFNA);
        else FillRecord(*reinterpret_cast<FMS_GETFILESELW*>(lParam), wParam, message == FM_GETFILESELLFNW);
        return static_cast<LRESULT>(wParam);
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

HWND FakeFileManager() {
    static HWND window = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = FakeFileManagerProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "LcxFakeFileManager";
        RegisterClassA(&wc);
        return CreateWindowA("LcxFakeFileManager", "File Manager", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                             nullptr, GetModuleHandleA(nullptr), nullptr);
    }();
    return window;
}

struct Extension {
    HMODULE module = nullptr;
    ExtensionProc proc = nullptr;
    explicit Extension(const std::string& path, const char* entry = "FMExtensionProc") {
        module = LoadLibraryW(Wide(path).c_str());
        if (module) proc = reinterpret_cast<ExtensionProc>(reinterpret_cast<void*>(GetProcAddress(module, entry)));
    }
    ~Extension() {
        if (module) FreeLibrary(module);
    }
};

std::string TextOf(HWND w) {
    wchar_t text[512] = L"";
    GetWindowTextW(w, text, 512);
    return Narrow(text);
}

// Polls until the running Lectorix's title is want (or 15 s pass); returns the last title.
std::string AwaitTitle(const std::string& want) {
    std::string title;
    for (int i = 0; i < 150; ++i) {
        HWND main = FindWindowA("Lectorix", nullptr);
        title = main ? TextOf(main) : "";
        if (title == want) break;
        Pump(100);
    }
    return title;
}

void CloseLectorix() {
    for (int i = 0; i < 100; ++i) {
        HWND main = FindWindowA("Lectorix", nullptr);
        if (!main) return;
        PostMessageA(main, WM_CLOSE, 0, 0);
        Pump(100);
    }
}

// The static text of the message box or dialog d (every child's text, joined).
std::string DialogTexts(HWND d) {
    std::string all;
    EnumChildWindows(
        d,
        [](HWND c, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<std::string*>(p);
            *s += TextOf(c) + "|";
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    return all;
}

struct FmExtTest : ::testing::Test {
    void SetUp() override {
        TempRoot();
        SetIni("");
        Chosen.clear();
        ChosenQueries = 0;
        ItemRequests.clear();
        CloseLectorix();
    }
    void TearDown() override { CloseLectorix(); }
};

}   // namespace

TEST_F(FmExtTest, LoadToolbarAndHelpRecords) {
    Extension ext(ProgramDir() + "LCXFMX.DLL");
    ASSERT_TRUE(ext.proc) << "FMExtensionProc is exported under that exact name";
    HWND fm = FakeFileManager();

    FMS_LOADA load{};
    load.wMenuDelta = 700;
    EXPECT_EQ(ext.proc(fm, FMEVENT_LOAD, reinterpret_cast<LPARAM>(&load)), 1);
    EXPECT_EQ(load.dwSize, sizeof(FMS_LOADA));
    EXPECT_STREQ(load.szMenuName, "&Browse");
    EXPECT_EQ(load.wMenuDelta, 700u) << "File Manager's own";
    ASSERT_TRUE(load.hMenu);
    char text[64];
    ASSERT_EQ(GetMenuItemCount(load.hMenu), 3);
    GetMenuStringA(load.hMenu, IDM_FMX_BROWSE, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&Browse Selected File(s)");
    EXPECT_TRUE(GetMenuState(load.hMenu, 1, MF_BYPOSITION) & MF_SEPARATOR);
    GetMenuStringA(load.hMenu, IDM_FMX_ABOUT, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&About Extension...");
    DestroyMenu(load.hMenu);

    FMS_TOOLBARLOAD bar{};
    EXPECT_EQ(ext.proc(fm, FMEVENT_TOOLBARLOAD, reinterpret_cast<LPARAM>(&bar)), 1);
    EXPECT_EQ(bar.dwSize, sizeof(FMS_TOOLBARLOAD));
    ASSERT_TRUE(bar.lpButtons);
    EXPECT_EQ(bar.cButtons, 1);
    EXPECT_EQ(bar.cBitmaps, 1);
    EXPECT_EQ(bar.idBitmap, 1);
    EXPECT_EQ(bar.lpButtons[0].idCommand, 1);
    EXPECT_EQ(bar.lpButtons[0].idsHelp, 1);
    EXPECT_EQ(bar.lpButtons[0].fsStyle, 0);

    const struct {
        int id;
        const char* help;
    } helps[] = {{-1, "Commands for Lectorix Extension"},
                 {1, "Browse the Selected file(s) with Lectorix"},
                 {2, "Display Lectorix Extension version information"},
                 {77, ""}};
    for (const auto& h : helps) {
        FMS_HELPSTRINGA rec{};
        rec.idCommand = h.id;
        lstrcpyA(rec.szHelp, "stale");
        EXPECT_EQ(ext.proc(fm, FMEVENT_HELPSTRING, reinterpret_cast<LPARAM>(&rec)), 0);
        EXPECT_STREQ(rec.szHelp, h.help) << h.id;
    }
    for (WPARAM event : {FMEVENT_UNLOAD, FMEVENT_INITMENU, FMEVENT_USER_REFRESH, FMEVENT_SELCHANGE})
        EXPECT_EQ(ext.proc(fm, event, 0), 0);
}

TEST_F(FmExtTest, AboutDialog) {
    Extension ext(ProgramDir() + "LCXFMX.DLL");
    ASSERT_TRUE(ext.proc);
    std::string texts;
    WhenDialogOpens("About Browse Extension", [&](HWND d) {
        texts = DialogTexts(d);
        Press(d, IDOK);
    });
    EXPECT_EQ(ext.proc(FakeFileManager(), IDM_FMX_ABOUT, 0), 0);
    EXPECT_NE(texts.find("Lectorix File Manager Extension"), std::string::npos) << texts;
    EXPECT_NE(texts.find("Version 3.8"), std::string::npos) << texts;
}

TEST_F(FmExtTest, BrowseStartsLectorixAndHandsOverTheFiles) {
    Extension ext(ProgramDir() + "LCXFMX.DLL");
    ASSERT_TRUE(ext.proc);
    HWND fm = FakeFileManager();
    const std::string dir = TempRoot() + "\\fmsel";
    CreateDirectoryA(dir.c_str(), nullptr);
    for (const char* n : {"a.txt", "b.txt", "c.txt", "d.txt"})
        WriteFile(dir + "\\" + n, std::string("file ") + n + "\r\n");
    ASSERT_FALSE(FindWindowA("Lectorix", nullptr));

    // Three files; Lectorix is not running, so the extension starts it first.
    Chosen = {{dir + "\\a.txt", 0x20}, {dir + "\\b.txt", 0x20}, {dir + "\\c.txt", 0x01}};
    EXPECT_EQ(ext.proc(fm, IDM_FMX_BROWSE, 0), 0);
    EXPECT_EQ(AwaitTitle("Lectorix-a.txt"), "Lectorix-a.txt");
    EXPECT_EQ(ItemRequests, std::vector<UINT>(3, FM_GETFILESELLFNA)) << "the ANSI entry point asks for ANSI records";
    HWND main = FindWindowA("Lectorix", nullptr);
    ASSERT_TRUE(main);
    std::string status;
    for (int i = 0; i < 30 && status.find("File 1 of 3") == std::string::npos; ++i) {
        status = TextOf(GetDlgItem(main, ID_STATUS));
        Pump(100);
    }
    EXPECT_NE(status.find("[File 1 of 3]"), std::string::npos) << status;
    PostMessageA(main, WM_COMMAND, IDM_NEXT, 0);
    EXPECT_EQ(AwaitTitle("Lectorix-b.txt"), "Lectorix-b.txt");

    // A directory and a file: only the file, as the first and only one.
    Chosen = {{dir, FILE_ATTRIBUTE_DIRECTORY}, {dir + "\\d.txt", 0x20}};
    EXPECT_EQ(ext.proc(fm, IDM_FMX_BROWSE, 0), 0);
    EXPECT_EQ(AwaitTitle("Lectorix-d.txt"), "Lectorix-d.txt");
    Pump(300);
    EXPECT_EQ(TextOf(GetDlgItem(main, ID_STATUS)).find("[File"), std::string::npos) << "a single file needs no list";

    // Only directories, or nothing selected: nothing is sent.
    Chosen = {{dir, FILE_ATTRIBUTE_DIRECTORY}};
    ext.proc(fm, IDM_FMX_BROWSE, 0);
    Chosen.clear();
    ext.proc(fm, IDM_FMX_BROWSE, 0);
    Pump(500);
    EXPECT_EQ(TextOf(main), "Lectorix-d.txt");
    EXPECT_EQ(FindWindowA("Lectorix", nullptr), main) << "no second copy was started";
}

TEST_F(FmExtTest, MissingProgramAndAProgramWithoutAWindowAreReported) {
    // The extension alone in a folder: no LECTORIX.EXE to start.
    const std::string lone = TempRoot() + "\\fmlone";
    CreateDirectoryA(lone.c_str(), nullptr);
    ASSERT_TRUE(CopyFileA((ProgramDir() + "LCXFMX.DLL").c_str(), (lone + "\\LCXFMX2.DLL").c_str(), FALSE));
    {
        Extension ext(lone + "\\LCXFMX2.DLL");
        ASSERT_TRUE(ext.proc);
        Chosen = {{lone + "\\LCXFMX2.DLL", 0x20}};
        std::string texts;
        WhenDialogOpens("Lectorix File Manager Extention", [&](HWND d) {
            texts = DialogTexts(d);
            Press(d, IDOK);
        });
        ext.proc(FakeFileManager(), IDM_FMX_BROWSE, 0);
        EXPECT_NE(texts.find("Unable to start a copy of Lectorix"), std::string::npos) << texts;
        EXPECT_EQ(ChosenQueries, 0);
    }
    // A LECTORIX.EXE that ends without showing a window: the user is asked to try again.
    const std::string odd = TempRoot() + "\\fmodd";
    CreateDirectoryA(odd.c_str(), nullptr);
    ASSERT_TRUE(CopyFileA((ProgramDir() + "LCXFMX.DLL").c_str(), (odd + "\\LCXFMX3.DLL").c_str(), FALSE));
    ASSERT_TRUE(CopyFileA((ProgramDir() + "slowunzip.exe").c_str(), (odd + "\\LECTORIX.EXE").c_str(), FALSE));
    {
        Extension ext(odd + "\\LCXFMX3.DLL");
        ASSERT_TRUE(ext.proc);
        std::string texts;
        WhenDialogOpens("Lectorix File Manager Extention", [&](HWND d) {
            texts = DialogTexts(d);
            Press(d, IDOK);
        });
        ext.proc(FakeFileManager(), IDM_FMX_BROWSE, 0);
        EXPECT_NE(texts.find("Lectorix is being started.Repeat the browse operation once the startup has completed"),
                  std::string::npos)
            << texts;
        EXPECT_EQ(ChosenQueries, 0);
    }
}

// A host that knows the wide entry point: the extension asks for wide records, starts
// LECTORIX.EXE from a folder named in Cyrillic, and names in any script, and plain ones,
// open whole.
TEST_F(FmExtTest, WideHostHandsOverAnyNameAndTheProgramStartsFromAnyFolder) {
    const std::string home = TempRoot() + "\\Программа 程序";
    CreateDirectoryW(Wide(home).c_str(), nullptr);
    for (const char* f : {"LCXFMX.DLL", "LECTORIX.EXE"})
        ASSERT_TRUE(CopyFileW(Wide(ProgramDir() + f).c_str(), Wide(home + "\\" + f).c_str(), FALSE)) << f;
    Extension ext(home + "\\LCXFMX.DLL", "FMExtensionProcW");
    ASSERT_TRUE(ext.proc) << "FMExtensionProcW is exported under that exact name";
    HWND fm = FakeFileManager();

    FMS_LOADW load{};
    EXPECT_EQ(ext.proc(fm, FMEVENT_LOAD, reinterpret_cast<LPARAM>(&load)), 1);
    EXPECT_EQ(load.dwSize, sizeof(FMS_LOADW));
    EXPECT_STREQ(load.szMenuName, L"&Browse");
    if (load.hMenu) DestroyMenu(load.hMenu);
    FMS_HELPSTRINGW help{};
    help.idCommand = 1;
    EXPECT_EQ(ext.proc(fm, FMEVENT_HELPSTRING, reinterpret_cast<LPARAM>(&help)), 0);
    EXPECT_STREQ(help.szHelp, L"Browse the Selected file(s) with Lectorix");

    const std::string dir = TempRoot() + "\\Документы";
    CreateDirectoryW(Wide(dir).c_str(), nullptr);
    const std::string names[] = {"Привет мир.txt", "😀 日本語.txt", "readme.txt"};
    for (const std::string& n : names) WriteFile(dir + "\\" + n, n + "\r\n");
    ASSERT_FALSE(FindWindowW(L"Lectorix", nullptr));
    for (const std::string& n : names) Chosen.push_back({dir + "\\" + n, 0x20});
    EXPECT_EQ(ext.proc(fm, IDM_FMX_BROWSE, 0), 0);
    EXPECT_EQ(ItemRequests, std::vector<UINT>(3, FM_GETFILESELLFNW)) << "the wide entry point asks for wide records";
    EXPECT_EQ(AwaitTitle("Lectorix-" + names[0]), "Lectorix-" + names[0]);
    HWND main = FindWindowW(L"Lectorix", nullptr);
    ASSERT_TRUE(main);
    for (const std::string& n : {names[1], names[2]}) {
        PostMessageW(main, WM_COMMAND, IDM_NEXT, 0);
        EXPECT_EQ(AwaitTitle("Lectorix-" + n), "Lectorix-" + n);
    }
}
