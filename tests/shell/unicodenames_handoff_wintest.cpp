// Names in other scripts handed to another program: the editor (Edit File, and Launch of
// a text file without an association), the program of an association (Launch), and
// LCXZIP.EXE expanding a member into a temporary folder under a Cyrillic user name. The
// stand-in program records its wide command line, so a character any ANSI code page lost
// on the way would show. The test script runs these under code pages 1251 and 932 too.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include "app/appcontext_win.h"
#include "base/ids.h"
#include "base/unicode.h"
#include "base/wintext_win.h"
#include "shell/commands_win.h"
#include "shell/document_win.h"
#include "zip/zip_win.h"
#include "zip/zipbuild.h"
#include "dialog_driver.h"
#include "wintest_support.h"

using namespace wintest;
using zipbuild::M;
using zipbuild::RawDeflate;

namespace {

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

std::string ProgramDir() {
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    const std::string path = Narrow(exe);
    return path.substr(0, path.find_last_of('\\') + 1);
}

std::string MakeDir(const std::string& name) {
    const std::string dir = TempRoot() + "\\" + name;
    CreateDirectoryW(Wide(dir).c_str(), nullptr);
    return dir;
}

bool Exists(const std::string& path) { return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

void Remove(const std::string& path) { DeleteFileW(Wide(path).c_str()); }

// The settings file in UTF-16, as the program writes a new one: any name fits.
void SetWideIni(const std::string& text) {
    const std::u16string units = Utf8ToUtf16(text);
    std::string bytes = "\xFF\xFE";
    for (char16_t u : units) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    SetIni(bytes);
}

// argecho.exe, built beside this test program, copied to where a test wants it.
std::string EchoCopy(const std::string& path) {
    CopyFileW(Wide(ProgramDir() + "argecho.exe").c_str(), Wide(path).c_str(), FALSE);
    return path;
}

std::string EchoOut() { return TempRoot() + "\\argecho.out"; }

void ForgetEcho() {
    Remove(EchoOut());
    Remove(EchoOut() + ".utf16");
}

// The wide command line the stand-in was started with, as UTF-8; empty when it did not
// run in time.
std::string ReceivedLine() {
    for (int i = 0; i < 300 && !Exists(EchoOut()); ++i) Pump(50);
    const std::string bytes = ReadFile(EchoOut() + ".utf16");
    std::u16string units;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                       (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return Utf16ToUtf8(units);
}

// The arguments as the started program's own parse of its command line gives them.
std::vector<std::string> Arguments(const std::string& line) {
    std::vector<std::string> args;
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(Wide(line).c_str(), &argc);
    if (!argv) return args;
    for (int i = 0; i < argc; ++i) args.push_back(Narrow(argv[i]));
    LocalFree(argv);
    return args;
}

struct UnicodeNamesHandOff : ::testing::Test {
    void SetUp() override {
        SetIni("");
        SetEnvironmentVariableW(L"LCX_ARGECHO_OUT", Wide(EchoOut()).c_str());
        ForgetEcho();
    }
    void TearDown() override { StopApp(); }
};

}   // namespace

// The editor lives in a folder named in two scripts, and the shown file's name is in a
// third: both arrive whole, quoted, the path last.
TEST_F(UnicodeNamesHandOff, EditorReceivesTheShownFilesNameWhole) {
    const std::string editor = EchoCopy(MakeDir("Редактор 編集") + "\\argecho.exe");
    const std::string dir = MakeDir("Папка 目录");
    struct Case {
        std::string editorName;   // the settings value
        std::string arguments;    // the editor's own, as they arrive
        const char* name;
        UINT command;
        const char* suffix;   // the dot the editor gets for a name without an extension
    };
    const Case cases[] = {
        {editor, "", "Отчёт 2026.txt", IDM_EDITFILE, ""},
        {Quoted(editor) + " /n", "/n", "報告書.txt", IDM_EDITFILE, ""},
        {editor, "", "Ελληνικά 😀 notes", IDM_LAUNCH, "."},   // text, no extension: the editor
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetWideIni("[Lectorix]\r\nEditorName=" + c.editorName + "\r\n");
        const std::string path = dir + "\\" + c.name;
        WriteFile(path, "text\r\n");
        MessageRecorder rec;
        HWND main = StartApp(Quoted(path));
        ASSERT_TRUE(Doc().open);
        ASSERT_EQ(Doc().path, path);
        ForgetEcho();
        SendMessageW(main, WM_COMMAND, c.command, 0);
        const std::string line = ReceivedLine();
        ASSERT_FALSE(line.empty()) << "the editor was not started";
        const std::string args = c.arguments.empty() ? " " : " " + c.arguments + " ";
        EXPECT_EQ(line, Quoted(editor) + args + Quoted(path + c.suffix));
        const std::vector<std::string> argv = Arguments(line);
        ASSERT_FALSE(argv.empty());
        EXPECT_EQ(argv.front(), editor);
        EXPECT_EQ(argv.back(), path + c.suffix);
        EXPECT_TRUE(rec.messages.empty()) << rec.messages.front().text;
        StopApp();
    }
}

namespace {

// A file type of the test's own whose open command is the stand-in, registered while it
// lives (the program reads associations when it starts, and knows only extensions of up
// to three characters). Among the machine's classes: Wine's HKEY_CLASSES_ROOT does not
// list the user's.
struct TestFileType {
    static constexpr const wchar_t* Extension = L"Software\\Classes\\.lxu";
    static constexpr const wchar_t* Class = L"Software\\Classes\\LectorixTest.Unicode";
    bool made = false;
    explicit TestFileType(const std::string& program) {
        const std::wstring command = Wide(Quoted(program) + " \"%1\"");
        made = Set(Extension, L"LectorixTest.Unicode") && Set(Class, L"Lectorix test file") &&
               Set(std::wstring(Class) + L"\\shell\\open\\command", command);
    }
    ~TestFileType() {
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, Extension);
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, Class);
    }
    static bool Set(const std::wstring& key, const std::wstring& value) {
        return RegSetKeyValueW(HKEY_LOCAL_MACHINE, key.c_str(), nullptr, REG_SZ, value.c_str(),
                               static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    }
};

}   // namespace

// Launch hands the file to the shell, which starts the program its type names with the
// name in place of %1.
TEST_F(UnicodeNamesHandOff, LaunchStartsTheAssociatedProgramWithTheName) {
    const std::string handler = EchoCopy(MakeDir("Обработчик 処理") + "\\argecho.exe");
    TestFileType type(handler);
    ASSERT_TRUE(type.made);
    const std::string dir = MakeDir("Документы 文書");
    for (const char* name : {"Отчёт 2026.lxu", "報告書 Ελλάδα.lxu"}) {
        SCOPED_TRACE(name);
        const std::string path = dir + "\\" + name;
        WriteFile(path, "a file of the test's own type\r\n");
        MessageRecorder rec;
        HWND main = StartApp(Quoted(path));
        ASSERT_TRUE(Doc().open);
        ASSERT_FALSE(MenuGrayed(GetMenu(main), IDM_LAUNCH)) << "the type is not known";
        ForgetEcho();
        SendMessageW(main, WM_COMMAND, IDM_LAUNCH, 0);
        const std::string line = ReceivedLine();
        ASSERT_FALSE(line.empty()) << "nothing was started";
        EXPECT_EQ(Arguments(line), (std::vector<std::string>{handler, path})) << line;
        EXPECT_TRUE(rec.messages.empty()) << rec.messages.front().text;
        StopApp();
    }
}

namespace {

// The Unicode Path extra block: the UTF-8 name for the stored one, tied to it by its CRC.
std::string UnicodePathExtra(const std::string& stored, const std::string& utf8) {
    std::string block;
    zipbuild::Put16(block, 0x7075);
    zipbuild::Put16(block, static_cast<uint32_t>(5 + utf8.size()));
    block += '\x01';
    zipbuild::Put32(block, zipbuild::Crc32(stored));
    return block + utf8;
}

// The contents dialog's lines, then member pick (0-based) viewed.
std::vector<std::string> ViewMember(HWND main, int pick) {
    std::vector<std::string> lines;
    bool opened = false;
    WhenDialogOpens("ZIP File Contents", [&](HWND d) {
        opened = true;
        HWND list = GetDlgItem(d, IDC_ZIP_LIST);
        const int n = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            wchar_t text[512] = L"";
            if (SendMessageW(list, LB_GETTEXTLEN, i, 0) < 512)
                SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
            lines.push_back(Narrow(text));
        }
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(pick), 0);
        Press(d, IDC_ZIP_VIEW);
    });
    SendMessageW(main, WM_COMMAND, IDM_VIEWZIP, 0);
    for (int i = 0; i < 40 && !opened; ++i) Pump(50);
    Pump(200);
    EXPECT_TRUE(opened) << "the ZIP contents dialog did not open";
    return lines;
}

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

struct UnicodeNamesZip : UnicodeNamesHandOff {
    std::wstring savedTemp;
    void SetUp() override {
        UnicodeNamesHandOff::SetUp();
        wchar_t temp[32768] = L"";
        GetEnvironmentVariableW(L"TEMP", temp, 32768);
        savedTemp = temp;
        UnzipProgramPath.clear();
        ZipSelection = 0;
        KeepZipSelection = false;
    }
    void TearDown() override {
        UnicodeNamesHandOff::TearDown();
        SetEnvironmentVariableW(L"TEMP", savedTemp.c_str());
    }
};

}   // namespace

// The members named in the system's OEM code page (no flag): how Windows' own tools read
// the bytes on a Western, a Russian and a Japanese system. A program whose OEM code page
// is UTF-8 reads bytes that are not UTF-8 as 437, DOS archivers' code page.
std::vector<zipbuild::Member> OemNamedMembers(std::vector<std::pair<std::string, std::string>>& shown) {
    switch (GetOEMCP()) {
    case 866:
        shown = {{"Отчет.txt", "отчет.txt"}};
        return {M("\x8E\xE2\xE7\xA5\xE2.txt", "code page 866\r\n")};
    case 932:
        // The second byte of "so" is a backslash, and the name is no folder for it.
        shown = {{"ソフト.txt", "ソフト.txt"}, {"ソ", "ソ"}};
        return {M("\x83\x5C\x83\x74\x83\x67.txt", "code page 932\r\n"), M("\x83\x5C", "so\r\n")};
    default:
        shown = {{"Café ¢.txt", "café ¢.txt"}};
        return {M("Caf\x82 \x9B.txt", "code page 437\r\n")};
    }
}

// An archive named in Cyrillic, its members named in UTF-8 (flag bit 11), in UTF-8 with no
// flag, through the Unicode Path field, and in the OEM code page, expanded by LCXZIP.EXE
// into a temporary folder under a Cyrillic and Chinese user name: each is written under
// the name the contents dialog lists, with its own bytes, shown, and removed again when
// the archive comes back.
TEST_F(UnicodeNamesZip, MembersExpandUnderTheirNamesIntoAUnicodeTemporaryFolder) {
    const std::string temp = MakeDir("Пользователь 用户") + "\\Temp";
    CreateDirectoryW(Wide(temp).c_str(), nullptr);
    // With the closing backslash GetTempPath gives: quoted, it must not swallow the quote.
    SetEnvironmentVariableW(L"TEMP", Wide(temp + "\\").c_str());
    struct Case {
        zipbuild::Member member;
        std::string file;     // the expanded file's name
        std::string listed;   // how the contents dialog lists it
    };
    const std::string japanese = "報告書の本文です。\r\n";
    const Case cases[] = {
        {M("報告書.txt", japanese).Deflated(RawDeflate(japanese)).Flags(0x0800), "報告書.txt", "報告書.txt"},
        // Its folder is listed: not every member lies in it.
        {M("Папка/Отчёт 2026.txt", "отчёт за год\r\n").Flags(0x0800), "Отчёт 2026.txt", "папка/отчёт 2026.txt"},
        {M("greek.txt", "Ελληνικά\r\n").Extra(UnicodePathExtra("greek.txt", "Ελληνικά Ω.txt")), "Ελληνικά Ω.txt",
         "ελληνικά ω.txt"},
        {M("世界.txt", "written as UTF-8 without the flag\r\n"), "世界.txt", "世界.txt"},
    };
    std::vector<std::pair<std::string, std::string>> oemShown;
    std::vector<Case> all(std::begin(cases), std::end(cases));
    const std::vector<zipbuild::Member> oem = OemNamedMembers(oemShown);
    for (size_t i = 0; i < oem.size(); ++i) all.push_back({oem[i], oemShown[i].first, oemShown[i].second});
    std::vector<zipbuild::Member> members;
    for (const Case& c : all) members.push_back(c.member);
    const std::string archive = MakeDir("Архивы") + "\\Архив 2026.zip";
    WriteFile(archive, zipbuild::Build(members).bytes);

    MessageRecorder rec;
    HWND main = StartApp(Quoted(archive));
    ASSERT_TRUE(Doc().open);
    for (size_t i = 0; i < all.size(); ++i) {
        const Case& c = all[i];
        SCOPED_TRACE(c.file);
        const std::vector<std::string> lines = ViewMember(main, static_cast<int>(i));
        ASSERT_EQ(lines.size(), all.size());
        EXPECT_TRUE(EndsWith(lines[i], "  " + c.listed)) << lines[i];
        const std::string expanded = temp + "\\" + c.file;
        EXPECT_EQ(ReadFile(expanded), c.member.data) << "LCXZIP.EXE wrote the member under its name";
        EXPECT_FALSE(Exists(expanded + ".lcxpart"));
        ASSERT_TRUE(Doc().viewingArchiveMember);
        EXPECT_EQ(Doc().path, expanded);
        EXPECT_EQ(GetText(main), "Lectorix-" + c.file);
        EXPECT_TRUE(rec.messages.empty()) << rec.messages.front().text;

        // Redisplay brings the archive back (its contents dialog, cancelled) and removes
        // the expanded copy.
        bool opened = false;
        WhenDialogOpens("ZIP File Contents", [&](HWND d) {
            opened = true;
            Press(d, IDCANCEL);
        });
        SendMessageW(main, WM_COMMAND, IDM_REDISPLAYZIP, 0);
        for (int k = 0; k < 40 && !opened; ++k) Pump(50);
        Pump(100);
        EXPECT_TRUE(opened);
        EXPECT_FALSE(Exists(expanded));
        EXPECT_EQ(Doc().path, archive);
    }
}
