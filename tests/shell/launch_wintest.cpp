// Launch, Edit File and Delete in the real main window. A test tool stands in for the
// editor and writes the command line it was given, so the quoting is checked exactly.
#include <gtest/gtest.h>

#include "dialog_driver.h"
#include "document/blockcache.h"
#include "shell/commands_win.h"
#include "shell/document_win.h"
#include "document/filelist.h"
#include "app/appcontext_win.h"
#include "base/ids.h"
#include "shell/mainwnd_win.h"
#include "statusline/statusline_win.h"
#include "wintest_support.h"
#include "base/wintext_win.h"

using namespace wintest;

namespace {

struct LaunchTest : ::testing::Test {
    void SetUp() override {
        SetIni("");
        DeleteFileA(EchoOut().c_str());
        SetEnvironmentVariableA("LCX_ARGECHO_OUT", EchoOut().c_str());
    }
    void TearDown() override { StopApp(); }

    static std::string EchoOut() { return TempRoot() + "\\argecho.out"; }
};

// argecho.exe is built beside this test program.
std::string EchoProgram() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path);
    dir.erase(dir.find_last_of('\\') + 1);
    return dir + "argecho.exe";
}

// The command line the stand-in was started with; empty when it did not run in time.
std::string EchoedLine(const std::string& out) {
    for (int i = 0; i < 200; ++i) {
        if (GetFileAttributesA(out.c_str()) != INVALID_FILE_ATTRIBUTES) return ReadFile(out);
        Pump(50);
    }
    return {};
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

std::string Dir(const std::string& name) {
    std::string d = TempRoot() + "\\" + name;
    CreateDirectoryA(d.c_str(), nullptr);
    return d;
}

// A 16-bit Windows program as far as identification goes.
std::string Win16ProgramBytes() {
    std::string bytes(70000, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    bytes[0x18] = 0x40;
    bytes[0x3C] = static_cast<char>(0x80);
    bytes[0x80] = 'N';
    bytes[0x81] = 'E';
    bytes[0x80 + 0x36] = 0x02;
    return bytes;
}

// Larger than one cache block, so the document keeps its file handle open.
std::string BigText() {
    std::string text;
    while (text.size() < 70000) text += "some text of a line\r\n";
    return text;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}   // namespace

TEST_F(LaunchTest, EditorGetsTheQuotedPathWithADotWhenThereIsNoExtension) {
    SetIni("[Lectorix]\r\nEditorName=" + EchoProgram() + "\r\n");
    MessageRecorder rec;
    const std::string dir = Dir("launch a&b");   // blanks and a shell sign in the path
    struct Case {
        const char* name;
        UINT command;
        const char* suffix;
    };
    const Case cases[] = {
        {"readme", IDM_LAUNCH, "."},   // a text file without an extension: the editor
        {"notes.qqx", IDM_EDITFILE, ""},
        {"odd name;x", IDM_EDITFILE, "."},
    };
    for (const Case& c : cases) {
        HWND main = StartApp(Quoted(TempFile(std::string("launch a&b\\") + c.name, "text\r\n")));
        ASSERT_TRUE(Doc().open) << c.name;
        DeleteFileA(EchoOut().c_str());
        SendMessageA(main, WM_COMMAND, c.command, 0);
        EXPECT_EQ(EchoedLine(EchoOut()), Quoted(EchoProgram()) + " " + Quoted(Doc().path + c.suffix)) << c.name;
        EXPECT_TRUE(Doc().open);
        EXPECT_FALSE(IsIconic(main)) << "MinOnLaunch is off";
        StopApp();
    }
    EXPECT_TRUE(rec.messages.empty());
    (void)dir;
}

// Settings files give the editor its own switches: they pass unchanged, the path comes
// last, and a program path may hold blanks (quoted, or as the whole value).
TEST_F(LaunchTest, EditorArgumentsPassUnchangedBeforeThePath) {
    MessageRecorder rec;
    const std::string spaced = Dir("ed dir") + "\\argecho.exe";
    ASSERT_TRUE(CopyFileA(EchoProgram().c_str(), spaced.c_str(), FALSE));
    struct Case {
        std::string editorName;
        std::string program;     // as the command line names it
        std::string arguments;   // as they must arrive
    };
    const Case cases[] = {
        {EchoProgram() + " /p", EchoProgram(), "/p"},
        {Quoted(spaced) + "  -n \"two words\" /x ", spaced, "-n \"two words\" /x"},
        {Quoted(spaced), spaced, ""},
        {spaced, spaced, ""},   // a whole value that names a program keeps its blanks
    };
    for (const Case& c : cases) {
        SetIni("[Lectorix]\r\nEditorName=" + c.editorName + "\r\n");
        HWND main = StartApp(Quoted(TempFile("args.txt", "text\r\n")));
        ASSERT_TRUE(Doc().open) << c.editorName;
        DeleteFileA(EchoOut().c_str());
        SendMessageA(main, WM_COMMAND, IDM_EDITFILE, 0);
        const std::string args = c.arguments.empty() ? " " : " " + c.arguments + " ";
        EXPECT_EQ(EchoedLine(EchoOut()), Quoted(c.program) + args + Quoted(Doc().path)) << c.editorName;
        StopApp();
    }
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(LaunchTest, MinimiseOnLaunchGivesUpTheFile) {
    SetIni("[Lectorix]\r\nEditorName=" + EchoProgram() + "\r\nMinOnLaunch=1\r\n");
    MessageRecorder rec;
    HWND main = StartApp(Quoted(TempFile("minimise", BigText())));
    ASSERT_TRUE(FileHandleOpen(Doc().doc));
    SendMessageA(main, WM_COMMAND, IDM_LAUNCH, 0);
    EXPECT_FALSE(EchoedLine(EchoOut()).empty());
    EXPECT_TRUE(IsIconic(main));
    EXPECT_TRUE(Frame.ReopenPending);
    EXPECT_FALSE(FileHandleOpen(Doc().doc));
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(LaunchTest, FailuresNameWhatWasStarted) {
    MessageRecorder rec;
    struct Case {
        const char* ini;
        const char* name;
        std::string contents;
        UINT command;
        UINT message;
    };
    const Case cases[] = {
        {"EditorName=c:\\no\\such\\editor.exe\r\nMinOnLaunch=1\r\n", "prog.exe", Win16ProgramBytes(), IDM_EDITFILE,
         IDS_EDITORFAILED},
        {"EditorName=c:\\no\\such\\editor.exe\r\nMinOnLaunch=1\r\n", "plain", BigText(), IDM_LAUNCH, IDS_EDITORFAILED},
        {"MinOnLaunch=1\r\n", "prog.exe", Win16ProgramBytes(), IDM_LAUNCH, IDS_PROGLAUNCHFAILED},
        // Only the program decides: arguments after a missing one change nothing.
        {"EditorName=\"c:\\no such\\editor.exe\" /p\r\nMinOnLaunch=1\r\n", "plain2", BigText(), IDM_EDITFILE,
         IDS_EDITORFAILED},
    };
    for (const Case& c : cases) {
        SetIni(std::string("[Lectorix]\r\n") + c.ini);
        rec.messages.clear();
        HWND main = StartApp(Quoted(TempFile(c.name, c.contents)));
        ASSERT_TRUE(Doc().open) << c.name;
        EXPECT_EQ(Doc().launch.asProgram, c.contents != BigText()) << c.name;
        ASSERT_TRUE(FileHandleOpen(Doc().doc)) << c.name;
        SendMessageA(main, WM_COMMAND, c.command, 0);
        ASSERT_EQ(rec.messages.size(), 1u) << c.name;
        EXPECT_EQ(rec.messages[0].textId, c.message) << c.name;
        // The viewer stays as it was, its file handle taken up again.
        EXPECT_TRUE(Doc().open);
        EXPECT_TRUE(FileHandleOpen(Doc().doc)) << c.name;
        EXPECT_FALSE(Frame.ReopenPending);
        EXPECT_FALSE(IsIconic(main));
        StopApp();
    }
    // The texts as the user reads them.
    SetIni("");
    rec.messages.clear();
    StartApp("");
    ShowMessage(App.mainWindow, IDS_EDITORFAILED);
    ShowMessage(App.mainWindow, IDS_PROGLAUNCHFAILED);
    ShowMessage(App.mainWindow, IDS_ASSOCLAUNCHFAILED);
    ASSERT_EQ(rec.messages.size(), 3u);
    EXPECT_EQ(rec.messages[0].text, "The launch of the editor failed. Please ensure that the Editor name is valid");
    EXPECT_EQ(rec.messages[1].text, "Launch of Windows program failed. Ensure all associated DLL's are available.");
    EXPECT_EQ(rec.messages[2].text,
              "The associated application could not be launched. Check the association using  File Manager");
}

TEST_F(LaunchTest, DeleteWalksTheList) {
    struct Case {
        int loadOnDelete;
        int deleteEntry;   // of three
        int shownAfter;    // entry of the original list shown after; 0: none
        int nextShows;     // with nothing shown, the entry Next then opens; 0: Next is grayed
    };
    const Case cases[] = {
        {1, 2, 3, 0},
        {0, 2, 0, 3},
        {1, 3, 2, 0},
        {0, 1, 0, 2},
    };
    for (const Case& c : cases) {
        SetIni("[Lectorix]\r\nLoadOnDelete=" + std::to_string(c.loadOnDelete) + "\r\n");
        MessageRecorder rec;
        const std::string dir = Dir("del" + std::to_string(c.loadOnDelete) + std::to_string(c.deleteEntry));
        for (int k = 1; k <= 3; ++k)
            TempFile(dir.substr(TempRoot().size() + 1) + "\\f" + std::to_string(k) + ".txt", "x\r\n");
        HWND main = StartApp(Quoted(dir + "\\f?.txt"));
        ASSERT_EQ(Walk().count, 3);
        std::string names[4];
        for (int k = 1; k <= 3; ++k) FileListGet(Files(), k, names[k]);
        for (int k = 1; k < c.deleteEntry; ++k) SendMessageA(main, WM_COMMAND, IDM_NEXT, 0);
        const std::string victim = Doc().path;

        std::string shownInDialog;
        bool fits = false;
        WhenDialogOpens("Confirm File Delete", [&](HWND d) {
            shownInDialog = ItemText(d, IDC_DEL_PATH);
            fits = ItemTextFits(d, IDC_DEL_PATH);
            Press(d, IDOK);
        });
        SendMessageA(main, WM_COMMAND, IDM_DELETE, 0);
        EXPECT_FALSE(Exists(victim));
        EXPECT_FALSE(shownInDialog.empty());
        EXPECT_TRUE(fits) << shownInDialog;
        EXPECT_EQ(shownInDialog.substr(shownInDialog.size() - 7), "\\f" + std::to_string(c.deleteEntry) + ".txt");
        EXPECT_EQ(StatusLineText(), "File has been deleted ");
        EXPECT_EQ(Walk().count, 2);
        Pump();
        if (c.shownAfter) {
            ASSERT_TRUE(Doc().open);
            EXPECT_EQ(Doc().path, names[c.shownAfter]) << c.deleteEntry;
        } else {
            EXPECT_FALSE(Doc().open);
            SendMessageA(main, WM_COMMAND, IDM_NEXT, 0);
            EXPECT_EQ(Doc().path, names[c.nextShows]);
        }
        EXPECT_TRUE(rec.messages.empty());
        StopApp();
    }
}

// Confirm File Delete shortens a long path as File Information does: by what its field
// shows, in any script, with the name's end whole; No keeps the file.
TEST_F(LaunchTest, DeleteShowsALongPathInAnyScriptWithItsExtension) {
    const std::string dir = Dir("a folder with a rather long name of its own");
    for (const std::string& name : LongFileNames()) {
        SCOPED_TRACE(name);
        MessageRecorder rec;
        const std::string path = TempFile(dir.substr(TempRoot().size() + 1) + "\\" + name, "text\r\n");
        HWND main = StartApp(Quoted(path));
        ASSERT_TRUE(Doc().open);
        std::wstring shown;
        bool fits = false;
        WhenDialogOpens("Confirm File Delete", [&](HWND d) {
            shown = Wide(ItemText(d, IDC_DEL_PATH));
            fits = ItemTextFits(d, IDC_DEL_PATH);
            Press(d, IDCANCEL);
        });
        SendMessageA(main, WM_COMMAND, IDM_DELETE, 0);
        EXPECT_TRUE(fits) << Narrow(shown);
        ASSERT_GE(shown.size(), 4u);
        EXPECT_EQ(shown.substr(shown.size() - 4), L".txt") << Narrow(shown);
        EXPECT_NE(shown.find(L"..."), std::wstring::npos) << Narrow(shown);
        EXPECT_NE(GetFileAttributesW(Wide(path).c_str()), INVALID_FILE_ATTRIBUTES) << "No keeps the file";
        EXPECT_TRUE(rec.messages.empty());
        StopApp();
    }
}

TEST_F(LaunchTest, DeleteTheOnlyFileNoAndReadOnly) {
    SetIni("[Lectorix]\r\nLoadOnDelete=1\r\n");
    MessageRecorder rec;
    const std::string only = TempFile("only.txt", BigText());
    HWND main = StartApp(Quoted(only));
    ASSERT_EQ(Walk().count, 0);

    // No (and Enter, which is No) keeps everything.
    for (int button : {IDCANCEL, IDCANCEL}) {
        WhenDialogOpens("Confirm File Delete", [&](HWND d) {
            EXPECT_EQ(static_cast<int>(SendMessageA(d, DM_GETDEFID, 0, 0) & 0xFFFF), IDCANCEL);
            Press(d, button);
        });
        SendMessageA(main, WM_COMMAND, IDM_DELETE, 0);
        EXPECT_TRUE(Exists(only));
        EXPECT_TRUE(Doc().open);
        EXPECT_TRUE(FileHandleOpen(Doc().doc));
    }

    // A read-only file stays, and stays shown.
    SetFileAttributesA(only.c_str(), FILE_ATTRIBUTE_READONLY);
    WhenDialogOpens("Confirm File Delete", [&](HWND d) { Press(d, IDOK); });
    SendMessageA(main, WM_COMMAND, IDM_DELETE, 0);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].textId, static_cast<UINT>(IDS_DELETEFAILED));
    EXPECT_EQ(rec.messages[0].text,
              "Deletion request failed. The file may be write protected or on a read-only device.\n\n" +
                  SystemErrorText(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(Exists(only));
    EXPECT_TRUE(Doc().open);
    EXPECT_TRUE(FileHandleOpen(Doc().doc));
    SetFileAttributesA(only.c_str(), FILE_ATTRIBUTE_NORMAL);

    // The only file: gone, nothing shown, no list.
    rec.messages.clear();
    WhenDialogOpens("Confirm File Delete", [&](HWND d) { Press(d, IDOK); });
    SendMessageA(main, WM_COMMAND, IDM_DELETE, 0);
    Pump();
    EXPECT_FALSE(Exists(only));
    EXPECT_FALSE(Doc().open);
    EXPECT_EQ(Walk().count, 0);
    EXPECT_TRUE(MenuGrayed(GetMenu(main), IDM_DELETE));
    EXPECT_TRUE(MenuGrayed(GetMenu(main), IDM_NEXT));
    EXPECT_TRUE(rec.messages.empty());
}
