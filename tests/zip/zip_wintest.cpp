// LCXZIP.EXE run on real and damaged archives, and the program's side: the ZIP contents
// dialog, a member expanded and shown, Redisplay, AutoZip, the questions and failures.
#include <gtest/gtest.h>

#include "dialog_driver.h"
#include "shell/commands_win.h"
#include "shell/document_win.h"
#include "document/filelist.h"
#include "app/appcontext_win.h"
#include "base/ids.h"
#include "shell/mainwnd_win.h"
#include "wintest_support.h"
#include "zip/zip_win.h"
#include "zip/zipbuild.h"
#include "zip/ziplist_driver.h"
#include "shell/launch.h"
#include "zip/zipdirectory.h"

using namespace wintest;
using zipbuild::M;
using zipbuild::RawDeflate;

namespace {

// Returns the folder of the running test program with its trailing backslash, so
// "C:\bin\zip_wintest.exe" gives "C:\bin\". With no backslash, npos + 1 wraps to 0 and the result
// is empty.
std::string ProgramDir() {
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string dir(exe);
    return dir.substr(0, dir.find_last_of('\\') + 1);
}

// Fixture archives are read from the source tree, not from the build folder. LCX_SOURCE_DIR must
// be defined by the build.
std::string SourceFixture(const char* name) {
    return ReadFile(std::string(LCX_SOURCE_DIR) + "/tests/data/zip/" + name);
}

// An empty directory under the test's folder.
std::string MakeDir(const std::string& name) {
    // CreateDirectoryA fails harmlessly when the folder already exists. It does not create missing
    // parents, so MakeDir("lcxzip") must run before MakeDir("lcxzip\\out").
    std::string dir = TempRoot() + "\\" + name;
    CreateDirectoryA(dir.c_str(), nullptr);
    // Only plain files are deleted and subfolders are kept, so clearing "lcxzip" leaves
    // "lcxzip\out" in place for the next call.
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA((dir + "\\*").c_str(), &fd);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileA((dir + "\\" + fd.cFileName).c_str());
        } while (FindNextFileA(find, &fd));
        FindClose(find);
    }
    return dir;
}

// True for folders as well as files, since any attributes at all count.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Runs LCXZIP.EXE with the four arguments (five with an index) and returns its exit code.
DWORD RunLcxzip(const std::string& archive, const std::string& dir, const std::string& member,
                const std::string& option = "-o", int64_t index = -1) {
    const std::string program = ProgramDir() + "LCXZIP.EXE";
    // The normal line holds the archive, the output folder, the member and, when index is not -1,
    // the index.
    std::string line = UnzipCommandLine(program, archive, dir, member, index);
    // Any option other than "-o" replaces the whole line with just the program and that option;
    // the "-x" case relies on this to draw UnzipUsage.
    if (option != "-o") line = QuoteArgument(program) + " " + QuoteArgument(option);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // 999 means the process never started and 998 means its exit code could not be read, so a
    // failed assertion prints which of the two happened.
    if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si,
                        &pi))
        return 999;
    // After 30 s the wait gives up without ending the tool, and GetExitCodeProcess then reports
    // STILL_ACTIVE (259).
    WaitForSingleObject(pi.hProcess, 30000);
    DWORD code = 998;
    GetExitCodeProcess(pi.hProcess, &code);
    // CreateProcess returns two handles, and both are closed on every path after a start.
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

}   // namespace

// One built archive holds good members next to damaged, oversized and escaping ones, and each is
// expanded on its own in a separate run of the tool.
TEST(Lcxzip, ExpandsStoredAndDeflatedMembersAndRefusesWhatItMustNot) {
    const std::string dir = MakeDir("lcxzip");
    const std::string out = MakeDir("lcxzip\\out");
    const std::string text = [] {
        std::string t;
        // 5000 numbered lines make a deflate stream far longer than 200 bytes, so cut.txt's stream
        // really is truncated.
        for (int i = 0; i < 5000; ++i) t += "line " + std::to_string(i) + " of the deflated member\r\n";
        return t;
    }();
    const std::string archive = TempFile(
        "lcxzip\\built.zip",
        zipbuild::Build({M("Docs/Stored.TXT", "stored bytes\r\n"),
                         M("deep/er/deflated.txt", text).Deflated(RawDeflate(text)),
                         M("bad.txt", "crc will not match").WrongCrc(),
                         M("cut.txt", text).Deflated(RawDeflate(text).substr(0, 200)),
                         M("bomb.txt", text).Deflated(RawDeflate(text)).Sizes(-1, 100), M("../evil.txt", "escape"),
                         M("empty.txt", ""), M("win\\sub\\member.txt", "windows\r\n"), M("..\\climb.txt", "escape"),
                         M("C:\\drive.txt", "drive")})
            .bytes);
    // Only the last part of a member's path is written, so "deep/er/deflated.txt" lands as
    // out\deflated.txt. Lookup is by exact case, which makes "docs/stored.txt" a missing member.
    struct Case {
        const char* member;
        DWORD code;
        const char* written;   // file expected in out, or null
    } cases[] = {
        {"Docs/Stored.TXT", UnzipOk, "Stored.TXT"},
        {"deep/er/deflated.txt", UnzipOk, "deflated.txt"},
        {"empty.txt", UnzipOk, "empty.txt"},
        {"bad.txt", UnzipDataError, nullptr},
        {"cut.txt", UnzipDataError, nullptr},
        {"bomb.txt", UnzipDataError, nullptr},
        {"../evil.txt", UnzipUnsafeName, nullptr},
        {"docs/stored.txt", UnzipNoMember, nullptr},
        {"C:\\evil.txt", UnzipUnsafeName, nullptr},
        // "\\" separates folders as "/" does, in safe names and in unsafe ones.
        {"win\\sub\\member.txt", UnzipOk, "member.txt"},
        {"..\\climb.txt", UnzipUnsafeName, nullptr},
        {"C:\\drive.txt", UnzipUnsafeName, nullptr},
    };
    // The first pass gives the output folder with a trailing backslash; the later calls give it
    // without one, so both forms are exercised.
    for (const Case& c : cases) {
        EXPECT_EQ(RunLcxzip(archive, out + "\\", c.member), c.code) << c.member;
        if (c.written) {
            EXPECT_TRUE(Exists(out + "\\" + c.written)) << c.member;
        }
    }
    // The contents are checked after the whole loop, so no later run may have overwritten an
    // earlier good file.
    EXPECT_EQ(ReadFile(out + "\\Stored.TXT"), "stored bytes\r\n");
    EXPECT_EQ(ReadFile(out + "\\deflated.txt"), text);
    EXPECT_EQ(ReadFile(out + "\\empty.txt"), "");
    EXPECT_EQ(ReadFile(out + "\\member.txt"), "windows\r\n");
    // The escaping names are looked for in the parent folder "lcxzip", where "..\" from out would
    // have landed.
    for (const char* outside : {"\\evil.txt", "\\climb.txt", "\\drive.txt"})
        EXPECT_FALSE(Exists(dir + outside)) << "nothing is written outside the directory: " << outside;
    for (const char* n : {"bad.txt", "cut.txt", "bomb.txt"}) EXPECT_FALSE(Exists(out + "\\" + n)) << n;

    // A damaged member never replaces a file of its name; a whole one does.
    WriteFile(out + "\\bad.txt", "keep me");
    // The pre-existing "keep me" file must survive a data error, so the tool may not write
    // straight onto the target name.
    EXPECT_EQ(RunLcxzip(archive, out, "bad.txt"), static_cast<DWORD>(UnzipDataError));
    EXPECT_EQ(ReadFile(out + "\\bad.txt"), "keep me");
    WriteFile(out + "\\Stored.TXT", "older");
    // A good member replaces an existing file of its name without asking, since the tool is run
    // with "-o".
    EXPECT_EQ(RunLcxzip(archive, out, "Docs/Stored.TXT"), static_cast<DWORD>(UnzipOk));
    EXPECT_EQ(ReadFile(out + "\\Stored.TXT"), "stored bytes\r\n");
    // No temporary file is left behind by any of the runs.
    for (const char* pattern : {"\\lcx*.tmp", "\\*.lcxpart"}) {
        WIN32_FIND_DATAA fd;
        HANDLE find = FindFirstFileA((out + pattern).c_str(), &fd);
        EXPECT_EQ(find, INVALID_HANDLE_VALUE) << fd.cFileName;
        if (find != INVALID_HANDLE_VALUE) FindClose(find);
    }

    // By place in the directory: of two members of one name, the one at that place; a
    // place that holds another name, a folder, or nothing is refused.
    const std::string twice = TempFile(
        "lcxzip\\twice.zip",
        zipbuild::Build({M("same.txt", "first"), M("d/"), M("same.txt", "second"), M("end. ", "blank")}).bytes);
    // The index counts every central-directory entry from 0, the folder "d/" included, so the
    // second "same.txt" is at 2. Index 1 is the folder and is refused.
    struct IndexCase {
        const char* member;
        int64_t index;
        DWORD code;
        const char* file;
        const char* data;
    } indexed[] = {
        {"same.txt", 2, UnzipOk, "same.txt", "second"},
        {"same.txt", 0, UnzipOk, "same.txt", "first"},
        {"end. ", 3, UnzipOk, "end", "blank"},
        {"same.txt", 1, UnzipNoMember, nullptr, nullptr},
        {"other.txt", 2, UnzipNoMember, nullptr, nullptr},
        {"same.txt", 9, UnzipNoMember, nullptr, nullptr},
    };
    for (const IndexCase& c : indexed) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(RunLcxzip(twice, out, c.member, "-o", c.index), c.code);
        if (c.file) {
            EXPECT_EQ(ReadFile(out + "\\" + c.file), c.data);
        }
    }
    // Negative, non-numeric, two numbers in one argument, and empty: each index must end in
    // UnzipUsage. The line is built by hand so the raw text reaches the tool unchanged.
    for (const char* bad : {"-1", "x", "1 2", ""}) {
        const std::string program = ProgramDir() + "LCXZIP.EXE";
        std::string line = UnzipCommandLine(program, twice, out, "same.txt") + " " + QuoteArgument(bad);
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        // ASSERT inside the loop ends the whole test if the tool cannot be started at all.
        ASSERT_TRUE(CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                                   nullptr, &si, &pi));
        WaitForSingleObject(pi.hProcess, 30000);
        DWORD code = 998;
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        EXPECT_EQ(code, static_cast<DWORD>(UnzipUsage)) << "index " << bad;
    }

    // Archives made by zip, a file that is no archive, and a wrong call.
    const std::string mixed = TempFile("lcxzip\\mixed.zip", SourceFixture("mixed.zip"));
    EXPECT_EQ(RunLcxzip(mixed, out, "big.txt"), static_cast<DWORD>(UnzipOk));
    // big.txt holds 300077 bytes, so a file written only in part shows up as a size mismatch.
    EXPECT_EQ(ReadFile(out + "\\big.txt").size(), 300077u);
    EXPECT_EQ(RunLcxzip(mixed, out, "sub/inner.txt"), static_cast<DWORD>(UnzipOk));
    EXPECT_EQ(ReadFile(out + "\\inner.txt"), "in a sub directory\r\n");
    EXPECT_EQ(RunLcxzip(TempFile("lcxzip\\plain.txt", "no archive"), out, "a"), static_cast<DWORD>(UnzipNoArchive));
    // The output folder does not exist, which must be a write error rather than a missing member.
    EXPECT_EQ(RunLcxzip(mixed, out + "\\missing", "big.txt"), static_cast<DWORD>(UnzipWriteError));
    EXPECT_EQ(RunLcxzip(mixed, out, "big.txt", "-x"), static_cast<DWORD>(UnzipUsage));
}

namespace {

// One test's archive, temporary directory and answers.
struct ZipTest : ::testing::Test {
    // The fresh folder that TEMP points at while the test runs, where expanded members are
    // expected.
    std::string temp;
    void SetUp() override {
        // Each test starts from an empty settings file; Open may replace it before the program
        // starts.
        SetIni("");
        TempRoot();
        temp = MakeDir("ztemp");
        // The program is expected to expand members into TEMP, so the test checks temp + name for
        // each copy.
        SetEnvironmentVariableA("TEMP", temp.c_str());
        // These globals outlive a test, so a path override or a kept selection from the last test
        // would otherwise change this one.
        UnzipProgramPath.clear();
        ZipSelection = 0;
        KeepZipSelection = false;
    }
    void TearDown() override {
        // The program is stopped before the tick source is restored, so no running wait still
        // calls FastClock afterwards.
        StopApp();
        UnzipProgramPath.clear();
        UnzipTickCount = GetTickCount;
    }
    std::string Archive(const char* name, const std::string& bytes) { return TempFile(name, bytes); }
    HWND Open(const std::string& path, const std::string& ini = "") {
        // Settings must be in place before StartApp, since the program reads them at start.
        if (!ini.empty()) SetIni(ini);
        HWND main = StartApp("\"" + path + "\"");
        EXPECT_TRUE(Doc().open);
        return main;
    }
};

// The title is "Lectorix-" plus a file name; MAX_PATH + 16 leaves room for that prefix, and
// anything longer is cut short.
std::string Title(HWND hwnd) {
    char text[MAX_PATH + 16];
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

}   // namespace

TEST_F(ZipTest, ContentsDialogListsMembersTotalsAndVersion) {
    MessageRecorder rec;
    HWND main = Open(Archive("fifth.zip", SourceFixture("fifth.zip")));
    // Redisplay is grayed until a member has been shown.
    EXPECT_FALSE(MenuGrayed(GetMenu(main), IDM_VIEWZIP));
    EXPECT_TRUE(MenuGrayed(GetMenu(main), IDM_REDISPLAYZIP));
    const ListSeen s = ShowContents(main);
    ASSERT_EQ(s.lines.size(), 6u);
    EXPECT_EQ(s.lines[0], "03/07/1994  02:25 PM  f1.txt");
    EXPECT_EQ(s.lines[4], "12/31/1993  12:05 AM  readme.txt");
    // The readme member is preselected even though it is the fifth line.
    EXPECT_EQ(s.selected, 4) << "the readme member is preselected";
    EXPECT_EQ(s.group, "ZIP File contents (6 Files)");
    // Totals are shown in kilobytes, as the mixed archive shows: 300125 bytes / 1024 = 293.09,
    // shown as "293".
    EXPECT_EQ(s.compressed, "0");
    EXPECT_EQ(s.uncompressed, "0");
    EXPECT_EQ(s.version, "Version 1.0 of PKUNZIP is needed to expand the files");
    EXPECT_TRUE(s.viewEnabled);
    EXPECT_TRUE(rec.messages.empty());
    EXPECT_TRUE(Doc().open) << "Cancel leaves the archive open";

    // In a list longer than the box, the preselected line is scrolled to the top.
    StopApp();
    std::vector<zipbuild::Member> many;
    // 40 one-byte members with "docs/ReadMe" at 9. The list shows it in lower case as
    // "docs/readme", and top == 9 proves it was scrolled to the top.
    for (int i = 0; i < 40; ++i) many.push_back(M(i == 9 ? "docs/ReadMe" : "m" + std::to_string(i) + ".c", "x"));
    main = Open(Archive("many.zip", zipbuild::Build(many).bytes));
    const ListSeen l = ShowContents(main);
    EXPECT_EQ(l.lines.size(), 40u);
    EXPECT_EQ(l.lines[9], "03/07/1994  02:25 PM  docs/readme");
    EXPECT_EQ(l.selected, 9);
    EXPECT_EQ(l.top, 9);

    StopApp();
    main = Open(Archive("mixed.zip", SourceFixture("mixed.zip")));
    const ListSeen m = ShowContents(main);
    EXPECT_EQ(m.lines.size(), 3u);
    // mixed.zip has no readme, so the first line is selected.
    EXPECT_EQ(m.selected, 0);
    EXPECT_EQ(m.uncompressed, "293") << "300125 bytes";
    EXPECT_EQ(m.version, "Version 2.0 of PKUNZIP is needed to expand the files");
}

TEST_F(ZipTest, BrokenDirectoryShowsTheMembersBeforeTheFaultAndMessage123) {
    MessageRecorder rec;
    // Ver(11) on the first member produces the "Version 1.1" text, read as 11 → 1.1. The 2048
    // stored bytes give the compressed total "2".
    zipbuild::Archive a =
        zipbuild::Build({M("one.txt", std::string(2048, 'a')).Ver(11), M("two.txt", "b"), M("three.txt", "c").Ver(20)});
    // Overwriting one byte inside the second member's header stops the directory read there, so
    // only one.txt is listed and message IDS_ZIPBADFORMAT appears once.
    a.bytes[a.headerOffsets[1] + 2] = 'X';
    HWND main = Open(Archive("broken.zip", a.bytes));
    const ListSeen s = ShowContents(main);
    EXPECT_EQ(rec.Count(IDS_ZIPBADFORMAT), 1);
    ASSERT_EQ(s.lines.size(), 1u);
    EXPECT_EQ(s.group, "ZIP File contents (1 File)");
    EXPECT_EQ(s.compressed, "2");
    EXPECT_EQ(s.version, "Version 1.1 of PKUNZIP is needed to expand the files");

    // View of a member that lies past the fault cannot be: the list has nothing else.
    rec.messages.clear();
    // The hook forces the allocation failure path and is cleared at once, so later steps and tests
    // allocate normally.
    ZipAllocationFails = [] { return true; };
    const ListSeen none = ShowContents(main);
    ZipAllocationFails = nullptr;
    EXPECT_EQ(rec.Count(IDS_ZIPNOMEMORY), 1);
    EXPECT_TRUE(none.lines.empty());
}

TEST_F(ZipTest, MemberIsExpandedShownDeletedAndTheArchiveRedisplayed) {
    MessageRecorder rec;
    const std::string archive = Archive("fifth.zip", SourceFixture("fifth.zip"));
    HWND main = Open(archive);
    ShowContents(main, 2);   // f3.txt
    const std::string expanded = temp + "\\f3.txt";
    ASSERT_TRUE(Exists(expanded)) << "LCXZIP.EXE wrote the member into TEMP";
    EXPECT_TRUE(rec.messages.empty()) << (rec.messages.empty() ? "" : rec.messages[0].text);
    EXPECT_TRUE(Doc().open);
    EXPECT_TRUE(Doc().viewingArchiveMember);
    EXPECT_EQ(Title(main), "Lectorix-f3.txt");
    EXPECT_EQ(ReadFile(expanded), "third member\r\n");
    EXPECT_FALSE(MenuGrayed(GetMenu(main), IDM_REDISPLAYZIP));
    EXPECT_TRUE(MenuGrayed(GetMenu(main), IDM_DELETE)) << "our own copy cannot be deleted through the menu";
    EXPECT_EQ(ZipSelection, 3);

    // Redisplay: the copy goes, the archive returns and lists the third member again,
    // though a readme exists.
    bool opened = false;
    ListSeen again;
    // The handler is registered before the command, because the dialog may open while SendMessageA
    // is still inside the command.
    WhenDialogOpens("ZIP File Contents", [&](HWND d) {
        opened = true;
        again = ReadList(d);
        Press(d, IDCANCEL);
    });
    SendMessageA(main, WM_COMMAND, IDM_REDISPLAYZIP, 0);
    // Up to 40 × 50 ms = 2 s for the dialog to appear.
    for (int i = 0; i < 40 && !opened; ++i) Pump(50);
    EXPECT_TRUE(opened);
    EXPECT_EQ(again.selected, 2);
    EXPECT_FALSE(Exists(expanded)) << "the expanded copy is deleted when closed";
    EXPECT_FALSE(Doc().viewingArchiveMember);
    EXPECT_EQ(Title(main), "Lectorix-fifth.zip");
    EXPECT_TRUE(MenuGrayed(GetMenu(main), IDM_REDISPLAYZIP));

    // An ordinary later showing starts afresh with the readme.
    EXPECT_EQ(ShowContents(main).selected, 4);

    // Opening another file deletes the copy too.
    ShowContents(main, 0);
    ASSERT_TRUE(Doc().viewingArchiveMember);
    ASSERT_TRUE(Exists(temp + "\\f1.txt"));
    // Reopening the archive through a session must delete the expanded copy just as Redisplay
    // does.
    OpenSession(main, ActiveTab(), OpenRequest{archive});
    EXPECT_FALSE(Exists(temp + "\\f1.txt"));
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(ZipTest, AutoZipShowsTheOnlyMemberAtOnceAndRedisplayShowsTheArchive) {
    MessageRecorder rec;
    HWND main = Open(Archive("single.zip", SourceFixture("single.zip")), "[Lectorix]\r\nAutoZip=1\r\n");
    // AutoZip must have been read from the settings passed to Open, or the rest tests nothing.
    ASSERT_EQ(Options.AutoZip, 1);
    SendMessageA(main, WM_COMMAND, IDM_VIEWZIP, 0);   // no dialog to drive
    Pump(300);
    EXPECT_TRUE(Doc().viewingArchiveMember);
    EXPECT_EQ(Title(main), "Lectorix-f3.txt");
    SendMessageA(main, WM_COMMAND, IDM_REDISPLAYZIP, 0);
    Pump(300);
    EXPECT_FALSE(Doc().viewingArchiveMember);
    // Redisplay must show the archive itself; with AutoZip on it must not expand the single member
    // again.
    EXPECT_EQ(Title(main), "Lectorix-single.zip") << "the archive itself, not expanded again";
    EXPECT_FALSE(KeepZipSelection);
    EXPECT_FALSE(Exists(temp + "\\f3.txt"));

    // One directory and one file: two entries, so the dialog is shown.
    StopApp();
    // Ext(0x10) gives "d/" the MS-DOS directory attribute. The folder is still not among the
    // listed lines, yet AutoZip opens the dialog because there are two entries.
    main = Open(Archive("dirfile.zip", zipbuild::Build({M("d/").Ext(0x10), M("d/x.txt", "x")}).bytes),
                "[Lectorix]\r\nAutoZip=1\r\n");
    const ListSeen s = ShowContents(main);
    EXPECT_EQ(s.lines.size(), 1u);
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(ZipTest, OverwriteQuestionFailuresAndUnsafeNames) {
    MessageRecorder rec;
    const std::string archive = Archive(
        "faults.zip",
        zipbuild::Build({M("a.txt", "new a\r\n"), M("bad.txt", "x").WrongCrc(), M("x/../../evil.txt", "evil")}).bytes);
    HWND main = Open(archive);

    // An existing file of the member's name: No leaves everything as it was.
    WriteFile(temp + "\\a.txt", "old a");
    // The recorder answers every yes/no question with this value until it is changed.
    rec.yesNoAnswer = IDNO;
    ShowContents(main, 0);
    ASSERT_EQ(rec.Count(IDS_ZIPOVERWRITE), 1);
    // The overwrite question names the full path of the file in TEMP.
    EXPECT_NE(rec.messages[0].text.find(temp + "\\a.txt"), std::string::npos) << rec.messages[0].text;
    EXPECT_EQ(ReadFile(temp + "\\a.txt"), "old a");
    EXPECT_TRUE(Doc().open);
    EXPECT_FALSE(Doc().viewingArchiveMember);
    // Yes: it is replaced and shown.
    rec.yesNoAnswer = IDYES;
    ShowContents(main, 0);
    EXPECT_EQ(ReadFile(temp + "\\a.txt"), "new a\r\n");
    EXPECT_TRUE(Doc().viewingArchiveMember);
    // Returns to the archive before the next case, so each case starts from the archive.
    Redisplay(main);

    // A damaged member: the tool fails, a message says the member is damaged, and the
    // archive comes back. An older file of its name (the user agreed to replace it) is not
    // taken for the member.
    rec.messages.clear();
    // yesNoAnswer is still IDYES, so the overwrite question is answered Yes. The failed run must
    // still leave "stale" and must not show it as the member.
    WriteFile(temp + "\\bad.txt", "stale");
    ShowContents(main, 1);
    EXPECT_EQ(rec.Count(IDS_ZIPOVERWRITE), 1);
    EXPECT_EQ(rec.Count(IDS_UNZIPNOFILE), 0);
    ASSERT_EQ(rec.Count(IDS_ZIPDAMAGED), 1);
    EXPECT_EQ(rec.messages.back().text,
              "The member bad.txt is damaged: its size or CRC is not the one the archive records");
    EXPECT_EQ(ReadFile(temp + "\\bad.txt"), "stale");
    EXPECT_EQ(Title(main), "Lectorix-faults.zip");
    EXPECT_FALSE(Doc().viewingArchiveMember);

    // A name that climbs out of the directory is refused before anything runs, with a
    // message of its own: the archive is not damaged.
    rec.messages.clear();
    // x/../../evil.txt climbs out of TEMP; nothing may be written into the test root above it.
    ShowContents(main, 2);
    EXPECT_EQ(rec.Count(IDS_ZIPUNSAFENAME), 1);
    EXPECT_EQ(rec.Count(IDS_ZIPBADFORMAT), 0);
    EXPECT_TRUE(Doc().open);
    EXPECT_FALSE(Exists(TempRoot() + "\\evil.txt"));

    // The tool cannot be started: message 127 with its path, the archive reopened.
    rec.messages.clear();
    // A path that cannot exist, so starting the tool fails and message IDS_UNZIPNOSTART must quote
    // it.
    UnzipProgramPath = TempRoot() + "\\nowhere\\LCXZIP.EXE";
    rec.yesNoAnswer = IDYES;
    ShowContents(main, 0);
    ASSERT_EQ(rec.Count(IDS_UNZIPNOSTART), 1);
    EXPECT_NE(rec.messages.back().text.find("nowhere\\LCXZIP.EXE"), std::string::npos);
    EXPECT_TRUE(Doc().open);
    EXPECT_EQ(Title(main), "Lectorix-faults.zip");
}

// Two members of one name: the one chosen is the one shown, whichever it is.
TEST_F(ZipTest, DuplicateNamesShowTheMemberChosen) {
    MessageRecorder rec;
    // Three files share a last name, so every pick is expanded to the same temp\a.txt and the
    // contents show which member was taken.
    HWND main = Open(Archive("twice.zip", zipbuild::Build({M("a.txt", "first a\r\n"), M("docs/"),
                                                           M("docs/a.txt", "second a\r\n"), M("a.txt", "third a\r\n")})
                                              .bytes));
    const ListSeen seen = ShowContents(main);
    ASSERT_EQ(seen.lines.size(), 3u) << "the folder without its attribute is not listed";
    EXPECT_EQ(seen.group, "ZIP File contents (3 Files)");
    // The order 2, 0, 1 makes each pick differ from the one before, so a leftover copy would show.
    for (int pick : {2, 0, 1}) {
        SCOPED_TRACE(pick);
        ShowContents(main, pick);
        ASSERT_TRUE(Doc().viewingArchiveMember);
        const char* want[] = {"first a\r\n", "second a\r\n", "third a\r\n"};
        EXPECT_EQ(ReadFile(temp + "\\a.txt"), want[pick]);
        Redisplay(main);
        EXPECT_FALSE(Exists(temp + "\\a.txt"));
    }
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front().text;
}

// A name ending in blanks or full stops: Windows makes the file without them, and the
// copy is opened, shown and deleted under that name.
TEST_F(ZipTest, NamesEndingInBlanksOrFullStopsAreShown) {
    MessageRecorder rec;
    // Windows drops the trailing blank and full stops, so the files are "trail.txt" and "dots".
    // The title, the read and the deletion must all use those names.
    HWND main = Open(
        Archive("trail.zip",
                zipbuild::Build({M("trail.txt ", "blank at the end\r\n"), M("d/dots...", "full stops\r\n")}).bytes));
    struct Case {
        int pick;
        const char* file;
        const char* data;
    } cases[] = {{0, "trail.txt", "blank at the end\r\n"}, {1, "dots", "full stops\r\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ShowContents(main, c.pick);
        ASSERT_TRUE(Doc().viewingArchiveMember) << (rec.messages.empty() ? "" : rec.messages[0].text);
        EXPECT_EQ(Title(main), std::string("Lectorix-") + c.file);
        EXPECT_EQ(ReadFile(temp + "\\" + c.file), c.data);
        Redisplay(main);
        EXPECT_FALSE(Exists(temp + "\\" + c.file));
    }
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front().text;
}

// LCXZIP.EXE carries its version, as the other two programs do.
TEST(Lcxzip, CarriesAVersionResource) {
    const std::wstring program = Wide(ProgramDir() + "LCXZIP.EXE");
    DWORD handle = 0;
    // A size of 0 means the program has no version resource at all.
    const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &handle);
    ASSERT_GT(size, 0u) << "no version resource";
    std::vector<char> data(size);
    ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, size, data.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // The fixed part must carry the signature value Windows defines for VS_FIXEDFILEINFO.
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    const std::string version = ReadFile(std::string(LCX_SOURCE_DIR) + "/VERSION");
    // Only the first line of the VERSION file counts; anything after a line break is ignored.
    const std::string wanted = version.substr(0, version.find_first_of("\r\n"));
    for (const auto& [key, want] : {std::pair<const wchar_t*, std::string>{L"FileVersion", wanted},
                                    {L"ProductVersion", wanted},
                                    {L"OriginalFilename", "LCXZIP.EXE"},
                                    {L"ProductName", "Lectorix"}}) {
        wchar_t* value = nullptr;
        const std::wstring path = std::wstring(L"\\StringFileInfo\\080904E4\\") + key;
        ASSERT_TRUE(VerQueryValueW(data.data(), path.c_str(), reinterpret_cast<void**>(&value), &length))
            << Narrow(key);
        EXPECT_EQ(Narrow(value), want);
    }
}

TEST_F(ZipTest, ExpandedCopyThatCannotBeDeletedIsReported) {
    MessageRecorder rec;
    HWND main = Open(Archive("fifth.zip", SourceFixture("fifth.zip")));
    ShowContents(main, 1);
    ASSERT_TRUE(Doc().viewingArchiveMember);
    // The copy is removed first, so the program's own deletion fails during Redisplay and must be
    // reported once.
    ASSERT_TRUE(DeleteFileA((temp + "\\f2.txt").c_str()));   // gone behind our back
    Redisplay(main);
    EXPECT_EQ(rec.Count(IDS_ZIPDELETEFAILED), 1);
}

namespace {

// From its first reading on, a minute passes every real second.
DWORD FastClockStart = 0;
// The first call fixes the start. After that, each real millisecond counts as 60, so 1500 ms real
// reads as 90000 ms, a minute and a half. Unsigned arithmetic keeps this right across a tick wrap.
DWORD FastClock() {
    if (!FastClockStart) FastClockStart = GetTickCount();
    return FastClockStart + (GetTickCount() - FastClockStart) * 60;
}

}   // namespace

TEST_F(ZipTest, SlowToolAsksEachWholeMinuteAndNoGivesUp) {
    MessageRecorder rec;
    HWND main = Open(Archive("fifth.zip", SourceFixture("fifth.zip")));
    UnzipProgramPath = ProgramDir() + "slowunzip.exe";
    // The clock is restarted so the minutes count from this wait's first reading.
    FastClockStart = 0;
    UnzipTickCount = FastClock;
    rec.yesNoAnswer = IDYES;
    // The tool is released when the wait has lasted 2.5 fast minutes.
    const std::string flag = temp + "\\release.flag";
    DeleteFileA(flag.c_str());
    // The callback cannot capture anything because it must convert to a TIMERPROC, so it finds the
    // flag through TEMP. It runs only while messages are dispatched, and after 2500 real ms (150
    // fast seconds) it releases the tool.
    SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
        if (!FastClockStart || GetTickCount() - FastClockStart < 2500) return;
        KillTimer(nullptr, id);
        char dir[MAX_PATH];
        GetEnvironmentVariableA("TEMP", dir, MAX_PATH);
        WriteFile(std::string(dir) + "\\release.flag", "go");
    });
    ShowContents(main, 1);
    // Up to 40 × 100 ms = 4 s for the member to be shown after the release.
    for (int i = 0; i < 40 && !Doc().viewingArchiveMember; ++i) Pump(100);
    std::vector<std::string> asked;
    for (const auto& m : rec.messages)
        if (m.textId == IDS_UNZIPSLOW) asked.push_back(m.text);
    // The questions come at 60000 and 120000 fast ms, which is 1 and 2 real seconds. The release
    // at 2.5 fast minutes comes before a third.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], "PKUNZIP not complete after 1 minute(s). Continue waiting ?");
    EXPECT_EQ(asked[1], "PKUNZIP not complete after 2 minute(s). Continue waiting ?");
    EXPECT_TRUE(Doc().viewingArchiveMember);
    EXPECT_EQ(ReadFile(temp + "\\f2.txt"), "expanded slowly\r\n");
    Redisplay(main);

    // No to the question: the wait ends and the archive is shown again.
    rec.messages.clear();
    rec.yesNoAnswer = IDNO;
    DeleteFileA(flag.c_str());
    // Both the flag and the clock are reset, so this wait starts fresh and its first question
    // comes at one fast minute.
    FastClockStart = 0;
    ShowContents(main, 3);
    EXPECT_EQ(rec.Count(IDS_UNZIPSLOW), 1);
    EXPECT_FALSE(Doc().viewingArchiveMember);
    EXPECT_TRUE(Doc().open);
    EXPECT_EQ(Title(main), "Lectorix-fifth.zip");
    // The tool was ended with the wait: released now, it writes nothing.
    WriteFile(flag, "go");
    // A second is given to a tool that might still be running; f4.txt is deleted afterwards either
    // way, so it cannot affect other tests.
    Sleep(1000);
    EXPECT_FALSE(Exists(temp + "\\f4.txt"));
    DeleteFileA((temp + "\\f4.txt").c_str());
}

TEST_F(ZipTest, ArchiveInsideAnExpandedMemberIsListedButNotExpanded) {
    MessageRecorder rec;
    const std::string inner = zipbuild::Build({M("deeper.txt", "inside\r\n")}).bytes;
    HWND main =
        Open(Archive("outer.zip", zipbuild::Build({M("box/inner.zip", inner)}).bytes), "[Lectorix]\r\nAutoZip=1\r\n");
    // One member: AutoZip takes it without the dialog.
    SendMessageA(main, WM_COMMAND, IDM_VIEWZIP, 0);
    Pump(300);
    ASSERT_TRUE(Doc().viewingArchiveMember);
    // The single member, box/inner.zip, is shown under its last name.
    ASSERT_EQ(Title(main), "Lectorix-inner.zip");
    EXPECT_FALSE(MenuGrayed(GetMenu(main), IDM_VIEWZIP)) << "the member is an archive too";

    // Its contents are listed even with AutoZip on, and View is off; a double click beeps,
    // and a View command sent to the dialog all the same is refused: the dialog stays.
    bool viewEnabled = true;
    bool stayed = false;
    std::vector<std::string> lines;
    WhenDialogOpens("ZIP File Contents", [&](HWND d) {
        viewEnabled = IsWindowEnabled(GetDlgItem(d, IDC_ZIP_VIEW)) != 0;
        lines = ReadList(d).lines;
        // The double click is sent directly. The posted View is handled during Pump while the
        // dialog runs, and the final sent View is handled at once, before the visibility check.
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_ZIP_LIST, LBN_DBLCLK),
                     reinterpret_cast<LPARAM>(GetDlgItem(d, IDC_ZIP_LIST)));
        PostMessageA(d, WM_COMMAND, IDC_ZIP_VIEW, 0);
        Pump(100);
        SendMessageA(d, WM_COMMAND, IDC_ZIP_VIEW, 0);
        stayed = IsWindowVisible(d) != 0;
        // Cancelled only if it stayed: a Cancel after a View taken would hide the fault.
        if (stayed) Press(d, IDCANCEL);
    });
    SendMessageA(main, WM_COMMAND, IDM_VIEWZIP, 0);
    Pump(300);
    EXPECT_FALSE(viewEnabled);
    EXPECT_TRUE(stayed);
    // The inner archive's one member is listed, yet AutoZip does not expand it.
    EXPECT_EQ(lines, std::vector<std::string>{"03/07/1994  02:25 PM  deeper.txt"});
    EXPECT_EQ(Title(main), "Lectorix-inner.zip");
    EXPECT_FALSE(Exists(temp + "\\deeper.txt"));
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(ZipTest, RedisplayReturnsToTheArchivesPlaceInTheFileList) {
    MessageRecorder rec;
    const std::string dir = MakeDir("ziplist");
    WriteFile(dir + "\\a.zip", SourceFixture("fifth.zip"));
    WriteFile(dir + "\\b.zip", SourceFixture("mixed.zip"));
    // A wildcard argument opens a list of both archives, starting with a.zip.
    HWND main = StartApp("\"" + dir + "\\*.zip\"");
    ASSERT_EQ(Title(main), "Lectorix-a.zip");
    ASSERT_EQ(Walk().count, 2);
    EXPECT_FALSE(MenuGrayed(GetMenu(main), IDM_NEXT));

    ShowContents(main, 0);
    ASSERT_TRUE(Doc().viewingArchiveMember) << (rec.messages.empty() ? "no message" : rec.messages[0].text);
    // While a member is shown the list has no entries, so Next is grayed.
    EXPECT_EQ(Walk().count, 0) << "the member is no entry of the list";
    EXPECT_TRUE(MenuGrayed(GetMenu(main), IDM_NEXT));

    Redisplay(main);
    EXPECT_EQ(Title(main), "Lectorix-a.zip");
    EXPECT_EQ(Walk().count, 2);
    // Redisplay must bring back the whole list and the archive's own place in it.
    EXPECT_EQ(Walk().entry, 1);
    EXPECT_FALSE(MenuGrayed(GetMenu(main), IDM_NEXT));
    EXPECT_TRUE(rec.messages.empty());
}

// A hand-over that arrives while the unzip tool runs waits for the member to be shown:
// the member stays paired with its own archive, and the hand-over follows.
TEST_F(ZipTest, HandOverDuringTheUnzipWaitIsAppliedAfterTheMember) {
    MessageRecorder rec;
    const std::string archive = Archive("handzip.zip", SourceFixture("fifth.zip"));
    HWND main = Open(archive);
    UnzipProgramPath = ProgramDir() + "slowunzip.exe";
    struct Sender {
        HWND main;
        std::string other, flag;
        bool memberShownFirst = false;
    } sender{main, TempFile("handed.txt", "handed over\r\n"), temp + "\\release.flag"};
    DeleteFileA(sender.flag.c_str());
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            // 400 ms in, the tool is still waiting for its flag. The hand-over is sent then, so it
            // arrives during the unzip wait.
            auto* t = static_cast<Sender*>(p);
            Sleep(400);
            // The payload is four zero bytes, then the path and its terminating NUL.
            std::string data(4, '\0');
            data += t->other + '\0';
            COPYDATASTRUCT cds{LCX_COPYDATA_ADDFILE, static_cast<DWORD>(data.size()), data.data()};
            // A SendMessageA from another thread blocks until the main thread handles the message
            // while it retrieves messages, here during its wait for the tool.
            SendMessageA(t->main, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
            PostMessageA(t->main, UM_ENDFILES, 0, 0);
            Sleep(300);
            // The tool is released only after the hand-over has been delivered, so the member is
            // shown before the hand-over file.
            WriteFile(t->flag, "go");
            return 0;
        },
        &sender, 0, nullptr);
    ShowContents(main, 1);
    // Up to 10 s for the thread. ShowContents has already returned by then, because the flag
    // written by the thread ended the tool's wait.
    WaitForSingleObject(thread, 10000);
    CloseHandle(thread);
    // The hand-over is applied after the member, so up to 20 × 50 ms is pumped for the title to
    // change.
    for (int i = 0; i < 20 && Title(main) != "Lectorix-handed.txt"; ++i) Pump(50);
    EXPECT_EQ(Title(main), "Lectorix-handed.txt");
    EXPECT_FALSE(Doc().viewingArchiveMember);
    EXPECT_FALSE(Exists(temp + "\\f2.txt")) << "the member shown first was closed, and its copy deleted";
    EXPECT_TRUE(rec.messages.empty()) << (rec.messages.empty() ? "" : rec.messages[0].text);
}
