// A command the menu grays does nothing, whoever sends it: a posted or sent WM_COMMAND, a
// key, a button. The program's state after it is the state before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "app/appcontext_win.h"
#include "base/commandtable.h"
#include "base/ids.h"
#include "shell/document_win.h"
#include "shell/menustate.h"
#include "viewer/selection.h"
#include "viewer/selection_win.h"
#include "viewer/view_win.h"
#include "wintest_support.h"

using namespace wintest;

namespace {

// What a user can see of the program, and the options a command could change.
struct Seen {
    std::string title, status, path;
    bool open = false, hex = false, iconic = false;
    int entry = 0, entries = 0;
    int64_t top = 0, selStart = 0, selEnd = 0, lockedRows = 0;
    int fontSize = 0;
    size_t messages = 0;

    // The defaulted comparison checks every field. A field that Look leaves unset stays at its
    // default on both sides, so it never makes two snapshots differ.
    bool operator==(const Seen&) const = default;
};

std::string WindowText(HWND hwnd) {
    // Text past 255 characters is cut off, so two titles that differ only beyond that point
    // compare equal.
    char text[256] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

// Takes one snapshot of the window texts, the document, the view, the file walk, the selection,
// the font option and the recorder's message count, all read at the moment of the call. Callers
// pump first, so that any command already queued has run before the snapshot is taken.
Seen Look(HWND main, const MessageRecorder& rec) {
    Seen s;
    s.title = WindowText(main);
    s.status = WindowText(Frame.status);
    s.path = Doc().path;
    s.open = Doc().open;
    s.hex = TheView().hexMode;
    s.iconic = IsIconic(main) != 0;
    s.entry = Walk().entry;
    s.entries = Walk().count;
    s.top = Vs().topLine;
    s.selStart = Sel().startLine;
    s.selEnd = Sel().endLine;
    s.lockedRows = Vs().lockedRows;
    s.fontSize = Options.FontSize;
    // Counting recorded messages means that a command which only shows a message box still counts
    // as a change.
    s.messages = rec.messages.size();
    return s;
}

// Lets gtest print both snapshots when EXPECT_EQ fails.
std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << "title '" << s.title << "' status '" << s.status << "' file " << s.entry << " of " << s.entries
               << " open " << s.open << " hex " << s.hex << " top " << s.top << " selection " << s.selStart << "-"
               << s.selEnd << " locked rows " << s.lockedRows << " font " << s.fontSize << " messages " << s.messages;
}

struct GrayedCommandsTest : ::testing::Test {
    // Turns on the status line so that its text is there to compare and to search for "[File n of
    // 3]".
    void SetUp() override { SetIni("[Lectorix]\r\nStatusLine=1\r\n"); }
    // Stops the program after each test, so every test starts its own.
    void TearDown() override { StopApp(); }
};

// Sends each command both ways (posted, as another program or a stale button would, and
// sent) and expects nothing to change.
void ExpectIgnored(HWND main, const MessageRecorder& rec, const std::vector<UINT>& commands, const char* state) {
    ASSERT_TRUE(main);
    // Lets startup messages settle before the first item's snapshot is taken.
    Pump();
    for (UINT id : commands) {
        // The check means something only if the menu itself grays the item. The ASSERT ends the
        // run at the first item that is not grayed.
        ASSERT_TRUE(GetMenuState(GetMenu(main), id, MF_BYCOMMAND) & MF_GRAYED) << "item " << id << " " << state;
        const Seen before = Look(main, rec);
        // wParam carries the id with a high word of 0, the form a menu choice takes. The posted
        // message waits in the queue until Pump dispatches it.
        PostMessageA(main, WM_COMMAND, id, 0);
        Pump();
        EXPECT_EQ(Look(main, rec), before) << "posted command " << id << " " << state;
        // SendMessage runs the handler before it returns. The Pump that follows handles anything
        // the handler posted.
        SendMessageA(main, WM_COMMAND, id, 0);
        Pump();
        EXPECT_EQ(Look(main, rec), before) << "sent command " << id << " " << state;
    }
}

std::string ThreeFiles(const char* ext) {
    // Each test passes its own extension, so the pattern matches only these three files. For
    // example, "g3a" gives TempRoot()\*.g3a, and Walk().count is 3.
    for (const char* name : {"a", "b", "c"}) TempFile(std::string(name) + "." + ext, "line one\r\nline two\r\n");
    return TempRoot() + "\\*." + ext;
}

}   // namespace

TEST_F(GrayedCommandsTest, NextAtTheLastFileAndPreviousAtTheFirstKeepTheFile) {
    MessageRecorder rec;
    HWND main = StartApp(ThreeFiles("g3a"));
    ASSERT_EQ(Walk().count, 3);
    ExpectIgnored(main, rec, {IDM_PREVIOUS}, "at the first file");
    EXPECT_NE(WindowText(Frame.status).find("[File 1 of 3]"), std::string::npos) << WindowText(Frame.status);

    // Two NEXT commands move the walk from entry 1 to entry 3. Entries count from 1, as the status
    // text "[File 1 of 3]" shows.
    SendMessageA(main, WM_COMMAND, IDM_NEXT, 0);
    SendMessageA(main, WM_COMMAND, IDM_NEXT, 0);
    ASSERT_EQ(Walk().entry, 3);
    ExpectIgnored(main, rec, {IDM_NEXT}, "at the last file");
    EXPECT_NE(WindowText(Frame.status).find("[File 3 of 3]"), std::string::npos) << WindowText(Frame.status);
}

// Every command of the menu whose rule in the command table needs more than the program
// has without a document: those below at least, and whatever a new row adds.
TEST_F(GrayedCommandsTest, CommandsThatNeedADocumentDoNothingWithoutOne) {
    // Default DocumentMenuInputs describe the program with no document open. Any main-menu row
    // whose rule fails for them is collected.
    std::vector<UINT> needing;
    for (const CommandRow& row : CommandTable)
        if (row.source == CommandSource::MainMenu && !RuleHolds(row.applies, DocumentMenuInputs{}))
            needing.push_back(static_cast<UINT>(row.id));
    // Checks that the table still marks at least these commands as needing a document.
    for (UINT id : {IDM_FONTBIGGER,   IDM_FONTSMALLER, IDM_SELECTALL,      IDM_DELETE,  IDM_LOCK,   IDM_NEXT,
                    IDM_PREVIOUS,     IDM_FINDNEXT,    IDM_FINDPREV,       IDM_COPY,    IDM_SAVEAS, IDM_VIEWZIP,
                    IDM_REDISPLAYZIP, IDM_PRINT,       IDM_FIND,           IDM_FINDALL, IDM_GOTO,   IDM_FILEINFO,
                    IDM_LAUNCH,       IDM_EDITFILE,    IDM_COMPRESSEDBYTES})
        EXPECT_NE(std::find(needing.begin(), needing.end(), id), needing.end()) << "command " << id;
    MessageRecorder rec;
    // An empty command line starts the program with no file.
    HWND main = StartApp("");
    ASSERT_FALSE(Doc().open);
    ExpectIgnored(main, rec, needing, "with no document");
}

TEST_F(GrayedCommandsTest, CommandsThatNeedASelectionAMatchOrAnArchiveDoNothingWithout) {
    MessageRecorder rec;
    // A plain text file with no selection made and no search run yet.
    HWND main = StartApp(TempFile("plain.txt", "alpha\r\nbeta\r\ngamma\r\n"));
    ASSERT_TRUE(Doc().open);
    ExpectIgnored(
        main, rec,
        {IDM_COPY, IDM_SAVEAS, IDM_FINDNEXT, IDM_FINDPREV, IDM_VIEWZIP, IDM_REDISPLAYZIP, IDM_NEXT, IDM_PREVIOUS},
        "with a text file, no selection and no search");

    // Hex mode is the state in which IDM_LOCK is expected to be grayed.
    SendMessageA(main, WM_COMMAND, IDM_HEXMODE, 0);
    ASSERT_TRUE(TheView().hexMode);
    ExpectIgnored(main, rec, {IDM_LOCK}, "in hex mode");
}
