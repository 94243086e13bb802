// The File Information dialog on the real main window, for the kinds of document it
// describes differently.
#include <gtest/gtest.h>

#include "dialog_driver.h"
#include "document/kindfixtures_testutil.h"
#include "document/pefixtures_testutil.h"
#include "shell/dialogs_win.h"
#include "shell/document_win.h"
#include "app/appcontext_win.h"
#include "base/ids.h"
#include "wintest_support.h"

using namespace wintest;

namespace {

// Writes a Bytes buffer as a temporary file and returns its path, as TempFile does for strings.
std::string WriteBytes(const std::string& name, const Bytes& bytes) {
    return TempFile(name, std::string(bytes.begin(), bytes.end()));
}

// 2023-11-14 22:13:20 UTC, a Tuesday.
void SetKnownTime(const std::string& path) {
    // Only the last-write time is set; the creation and access times are passed as null and left
    // alone.
    HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    ULARGE_INTEGER t;
    // FILETIME counts 100-nanosecond steps since 1601: 11644473600 seconds lie between 1601 and
    // 1970, and 10000000 steps make one second.
    t.QuadPart = (1700000000ULL + 11644473600ULL) * 10000000ULL;
    FILETIME ft{t.LowPart, t.HighPart};
    SetFileTime(h, nullptr, nullptr, &ft);
    CloseHandle(h);
}

// What the dialog showed, captured before and after each press of More, so the toggling can be
// checked once the dialog has closed.
struct Seen {
    std::string path, type, size, lines, date, time, attributes, description, version, company, group;
    bool moreEnabled = false;
    bool cut = false;   // the dialog ends at the hidden line
    bool listShown = false;
    std::vector<std::string> imports;
    std::string groupAfterMore;
    bool listShownAfterMore = false;
    bool descriptionHiddenAfterMore = false;
    bool groupShownAfterMore = false;
    std::string groupAfterSecondMore;
    // Starts true, so a test expecting false passes only if the second press actually happened.
    bool listShownAfterSecondMore = true;
};

Seen LookAtFileInfo(HWND main) {
    Seen s;
    // The handler is registered before the command is sent because the dialog appears during
    // SendMessageA; s is filled inside it and is complete when that call returns.
    WhenDialogOpens("File Information", [&s](HWND d) {
        s.path = ItemText(d, IDC_FI_PATH);
        s.type = ItemText(d, IDC_FI_TYPE);
        s.size = ItemText(d, IDC_FI_SIZE);
        s.lines = ItemText(d, IDC_FI_LINES);
        s.date = ItemText(d, IDC_FI_DATE);
        s.time = ItemText(d, IDC_FI_TIME);
        s.attributes = ItemText(d, IDC_FI_ATTRIBUTES);
        s.description = ItemText(d, IDC_FI_DESCRIPTION);
        s.version = ItemText(d, IDC_FI_VERSION);
        s.company = ItemText(d, IDC_FI_COMPANY);
        s.group = ItemText(d, IDC_FI_GROUP);
        s.moreEnabled = IsWindowEnabled(GetDlgItem(d, IDC_FI_MORE)) != 0;
        RECT whole, line;
        GetWindowRect(d, &whole);
        GetWindowRect(GetDlgItem(d, IDC_FI_CUTLINE), &line);
        // The dialog's bottom edge meeting the cut line's top means the window was sized to end
        // there, hiding the program part.
        s.cut = whole.bottom == line.top;
        HWND list = GetDlgItem(d, IDC_FI_IMPORTS);
        s.listShown = IsWindowVisible(list) != 0;
        const int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
        // Items are read in list order, so imports shows the order the dialog sorted them into.
        for (int i = 0; i < n; ++i) {
            char name[64] = "";
            SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(name));
            s.imports.push_back(name);
        }
        // More is pressed only when it is enabled; a second press must bring the version view
        // back.
        if (s.moreEnabled) {
            Press(d, IDC_FI_MORE);
            s.groupAfterMore = ItemText(d, IDC_FI_GROUP);
            s.listShownAfterMore = IsWindowVisible(list) != 0;
            s.descriptionHiddenAfterMore = !IsWindowVisible(GetDlgItem(d, IDC_FI_DESCRIPTION));
            s.groupShownAfterMore = IsWindowVisible(GetDlgItem(d, IDC_FI_GROUP)) != 0;
            Press(d, IDC_FI_MORE);
            s.groupAfterSecondMore = ItemText(d, IDC_FI_GROUP);
            s.listShownAfterSecondMore = IsWindowVisible(list) != 0;
        }
        // OK closes the dialog so the SendMessageA below can return.
        Press(d, IDOK);
    });
    SendMessageA(main, WM_COMMAND, IDM_FILEINFO, 0);
    return s;
}

struct FileInfoTest : ::testing::Test {
    // Each test starts with an empty settings file and stops the app afterwards, so no state
    // carries between tests.
    void SetUp() override { SetIni(""); }
    void TearDown() override { StopApp(); }
    HWND Open(const std::string& path) {
        // The path is quoted so a name with spaces stays one argument.
        HWND main = StartApp("\"" + path + "\"");
        EXPECT_TRUE(Doc().open) << path;
        // The File Information command must be available once a document is open.
        EXPECT_FALSE(MenuGrayed(GetMenu(main), IDM_FILEINFO));
        return main;
    }
};

TEST_F(FileInfoTest, TextFileHasLinesDateAndNoLowerHalf) {
    MessageRecorder rec;
    std::string text;
    // 1500 lines of 16 bytes make 24,000 bytes; (24,000 + 513) / 1024 gives the 23K expected
    // below.
    for (int i = 0; i < 1500; ++i) text += "a line of text\r\n";   // 24,000 bytes
    const std::string path = TempFile("Notes.QQT", text);
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
    SetKnownTime(path);
    const Seen s = LookAtFileInfo(Open(path));
    // The read-only bit is cleared again once the dialog has been read, so the file is not left
    // read-only.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);

    // Spelt as the file system spells it, in the dialog and in the path kept.
    EXPECT_EQ(s.path.substr(s.path.size() - 10), "\\Notes.QQT");
    // Only the drive stays in front of the "..." because the temporary path is too long for the
    // field.
    EXPECT_EQ(s.path.substr(0, 6), path.substr(0, 2) + "\\...") << "shortened: " << s.path;
    EXPECT_EQ(Doc().path, path);
    EXPECT_EQ(s.type, "Text");
    EXPECT_EQ(s.size, "24,000 Bytes (23K)");
    EXPECT_EQ(s.lines, "1,500");
    EXPECT_EQ(s.date, "Tue 14 Nov, 2023");
    EXPECT_EQ(s.time, "at 10:13:20 PM");
    EXPECT_EQ(s.attributes, "Read-only Archive ");
    EXPECT_FALSE(s.moreEnabled);
    EXPECT_TRUE(s.cut);
    EXPECT_TRUE(rec.messages.empty());
}

// The path is shortened by what the field shows, whatever script the name is in, and the
// name's end, the extension, stays in sight and whole.
TEST_F(FileInfoTest, LongNamesInAnyScriptFitTheFieldWithTheirExtension) {
    for (const std::string& name : LongFileNames()) {
        const std::string path = TempFile(name, "text\r\n");
        HWND main = Open(path);
        std::wstring shown;
        bool fits = false;
        WhenDialogOpens("File Information", [&](HWND d) {
            wchar_t text[1024] = L"";
            GetDlgItemTextW(d, IDC_FI_PATH, text, 1024);
            shown = text;
            fits = ItemTextFits(d, IDC_FI_PATH);
            Press(d, IDOK);
        });
        SendMessageA(main, WM_COMMAND, IDM_FILEINFO, 0);
        EXPECT_TRUE(fits) << name;
        ASSERT_GE(shown.size(), 4u) << name;
        // The last four characters must be the extension, so shortening never cuts into the end of
        // the name.
        EXPECT_EQ(shown.substr(shown.size() - 4), L".txt") << name;
        EXPECT_NE(shown.find(L"..."), std::wstring::npos) << name;
        // Open starts a new app for every name, so the app is stopped before the next one.
        StopApp();
    }
}

TEST_F(FileInfoTest, NonTextFileHasNoLineCount) {
    MessageRecorder rec;
    // Binary: a zero byte, and a line longer than 512.
    const std::string path = TempFile("long.qqb", std::string(699, 'x') + '\0');
    const Seen s = LookAtFileInfo(Open(path));
    EXPECT_EQ(s.type, "Non-Text");
    EXPECT_EQ(s.lines, "N/A");
    EXPECT_EQ(s.size, "700 Bytes (1K)");
    EXPECT_FALSE(s.moreEnabled);
    EXPECT_TRUE(s.cut);
}

TEST_F(FileInfoTest, DosProgramIsNamedButHasNoVersionPart) {
    MessageRecorder rec;
    const std::string path = WriteBytes("tool.qqe", MakeMz(0x1E, 0, 600));
    const Seen s = LookAtFileInfo(Open(path));
    EXPECT_EQ(s.type, "DOS Executable");
    EXPECT_EQ(s.lines, "N/A");
    // A DOS program gets its kind name, but More stays disabled and the lower half stays cut.
    EXPECT_FALSE(s.moreEnabled);
    EXPECT_TRUE(s.cut);
}

TEST_F(FileInfoTest, WindowsProgramShowsVersionAndSortedImports) {
    MessageRecorder rec;
    NeProgram p;
    p.version = UsEnglishVersion();
    // Given in upper case and unsorted; the dialog lists them in lower case with .dll appended,
    // alphabetically.
    p.imports = {"USER", "KERNEL", "GDI", "COMMDLG"};
    const std::string path = WriteBytes("editor.qqw", BuildNeProgram(p));
    const Seen s = LookAtFileInfo(Open(path));
    EXPECT_EQ(s.type, "Windows 16 bit Program");
    EXPECT_EQ(s.description, "Sample Editor");
    EXPECT_EQ(s.version, "3.10.042");
    EXPECT_EQ(s.company, "Sample Company");
    EXPECT_FALSE(s.cut);
    EXPECT_EQ(s.group, "Program Version Information");
    EXPECT_FALSE(s.listShown);
    ASSERT_TRUE(s.moreEnabled);
    EXPECT_EQ(s.imports, (std::vector<std::string>{"commdlg.dll", "gdi.dll", "kernel.dll", "user.dll"}));
    EXPECT_TRUE(s.listShownAfterMore);
    // After More, the list replaces the version texts while the group box stays visible under a
    // new title.
    EXPECT_TRUE(s.descriptionHiddenAfterMore);
    EXPECT_TRUE(s.groupShownAfterMore) << "the group box frames the list";
    EXPECT_EQ(s.groupAfterMore, "Imported DLL Libraries");
    EXPECT_FALSE(s.listShownAfterSecondMore);
    EXPECT_EQ(s.groupAfterSecondMore, "Program Version Information");
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(FileInfoTest, VersionTextsShowEveryCharacter) {
    // A PE program's texts are UTF-16 in the file and reach the dialog whole; a 16-bit
    // program's are bytes of the ANSI code page (1252 here) and are shown through it.
    MessageRecorder rec;
    PeProgram pe;
    pe.version =
        WideVersionResource(u"040904b0", u"Caf\u00e9 Viewer \u00a9 \u00ae \u2122 \u0436\u0443\u0440\u043d\u0430\u043b",
                            u"2.5 \u03b2", u"Peers Caf\u00e9 Ltd", 0x0409, 1200);
    NeProgram ne;
    ne.version = VersionResource({VersionNode(
        "StringFileInfo", {}, {StringTable("040904E4", "Caf\xE9 Editor \xA9 \xAE \x99", "3.1", "Peers Caf\xE9 Ltd")})});
    struct Case {
        const char* name;
        Bytes bytes;
        std::string description, version, company;
    };
    const Case cases[] = {
        {"viewer.exe", BuildPeProgram(pe), "Caf\u00e9 Viewer \u00a9 \u00ae \u2122 \u0436\u0443\u0440\u043d\u0430\u043b",
         "2.5 \u03b2", "Peers Caf\u00e9 Ltd"},
        {"editor.qqw", BuildNeProgram(ne), "Caf\u00e9 Editor \u00a9 \u00ae \u2122", "3.1", "Peers Caf\u00e9 Ltd"},
    };
    // The 16-bit strings match the expected characters only under code page 1252, so any other
    // code page ends the test here.
    ASSERT_EQ(GetACP(), 1252u) << "the 16-bit case is written for code page 1252";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Seen s = LookAtFileInfo(Open(WriteBytes(c.name, c.bytes)));
        EXPECT_EQ(s.description, c.description);
        EXPECT_EQ(s.version, c.version);
        EXPECT_EQ(s.company, c.company);
        // Stopped per case so the next Open starts a fresh app with the next file.
        StopApp();
    }
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(FileInfoTest, ProgramWithImportsOnlyShowsNotAvailableThreeTimes) {
    MessageRecorder rec;
    NeProgram p;
    // An empty module description leaves no text for any of the three fields.
    p.moduleDescription = "";
    const std::string path = WriteBytes("bare.qqw", BuildNeProgram(p));
    const Seen s = LookAtFileInfo(Open(path));
    EXPECT_EQ(s.description, "N/A");
    EXPECT_EQ(s.version, "N/A");
    EXPECT_EQ(s.company, "N/A");
    EXPECT_TRUE(s.moreEnabled);
    // Imports alone still enable More and keep the lower half shown.
    EXPECT_FALSE(s.cut);
}

// Viewing a ZIP member is not built yet: the archive itself, and the "(Zipped)" mark set
// as showing a member would set it.
TEST_F(FileInfoTest, ZipArchiveAndZippedMember) {
    MessageRecorder rec;
    // 100 filler bytes followed by MakeZipEnd's bytes, enough for the file to be described as a
    // Zip File.
    Bytes zip(100, 'x');
    Append(zip, MakeZipEnd());
    const std::string archive = WriteBytes("pack.qqz", zip);
    Seen s = LookAtFileInfo(Open(archive));
    EXPECT_EQ(s.type, "Zip File");
    EXPECT_EQ(s.lines, "N/A");
    EXPECT_TRUE(s.cut);
    StopApp();

    const std::string member = TempFile("member.qqt", "expanded text\r\n");
    HWND main = Open(member);
    // Set by hand on a plain text document, so the type gains the (Zipped) mark without a real
    // archive.
    Doc().viewingArchiveMember = true;
    s = LookAtFileInfo(main);
    EXPECT_EQ(s.type, "Text (Zipped)");
    // A zipped text document still reports its line count.
    EXPECT_EQ(s.lines, "1");
}

}   // namespace
