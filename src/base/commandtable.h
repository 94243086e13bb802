// The command table: one row for every command number the menus, the keys, the button
// bar and the program itself send. A row says where the command comes from, when it
// applies, its button, its help texts and its help topic. The shell binds every row to
// its handler (shell/dispatch_win.cpp) and evaluates the rules (shell/menustate.h); the
// button bar takes its buttons from here, the status line its menu help.
#ifndef LECTORIX_BASE_COMMANDTABLE_H
#define LECTORIX_BASE_COMMANDTABLE_H

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/ids.h"

// Where a command comes from: the menu state sets the main menu's items, and the tests
// check that each resource offers its commands.
enum class CommandSource : uint8_t {
    MainMenu,      // an item of the main menu (resources/lectorix.rc)
    SystemMenu,    // an item the frame adds to the system menu
    RecentFiles,   // the recent-file slots the File menu gains at run time
    Key,           // a key of the accelerator table, and nothing else
    Internal,      // sent by the program to itself
};

// A condition on the document state (DocumentMenuInputs), evaluated by RuleHolds
// (shell/menustate.h). The last three are the check marks the menu state keeps.
enum class CommandRule : uint8_t {
    None,   // no rule of its own (see CommandRow)
    Always,
    Document,     // a document is open
    Selection,    // text is selected
    Launchable,   // open, and a way to launch it was found
    Deletable,    // open, and not our own expanded copy of an archive member
    Editable,     // open, and an editor is named
    PreviousFile,
    NextFile,
    Match,           // the last search since the open or the mode switch found a match
    ListsLines,      // open in text mode: the match list lists lines
    Archive,         // an archive whose members can be listed
    ArchiveMember,   // an expanded archive member is shown
    Lockable,        // a text document open in text mode
    Compressed,      // open, and a compressed file
    TextMode,
    HexMode,
    StoredBytes,   // a compressed file's own bytes are shown
    Wrapped,       // the WrapLines option is on
};

constexpr int NoButton = -1;

struct CommandRow {
    int id;         // the command number; the first of a range
    int last = 0;   // the last number of a range sharing the row
    CommandSource source = CommandSource::MainMenu;
    CommandRule applies = CommandRule::None;   // when it runs; its button is enabled then
    CommandRule item = CommandRule::None;      // its menu item's rule, where that differs
    CommandRule checked = CommandRule::None;   // its check mark, where the menu state keeps one
    int button = NoButton;                     // its button: the picture's place in the strip
    bool shiftPostsNext = false;               // a Shift-click on the button posts id + 1
    int statusHelp = 0;                        // IDS_HELP_*: the status line's text for it
    int bubble = 0;                            // IDS_BUBBLE_*: its button's bubble and name
    int helpContext = 0;                       // HELPCTX_*: the topic of the command or its dialog
};

namespace command_rows {
using enum CommandSource;
using enum CommandRule;

// One row a line where it fits, as a table reads.
// clang-format off
inline constexpr CommandRow Rows[] = {
    {.id = IDM_TOGGLEMENU, .source = SystemMenu, .applies = Always, .statusHelp = IDS_HELP_HIDEMENU},
    {.id = IDM_ICONONTOP, .source = SystemMenu, .applies = Always, .statusHelp = IDS_HELP_ICONONTOP},

    // File
    {.id = IDM_OPEN, .applies = Always, .button = 0, .statusHelp = IDS_HELP_OPEN, .bubble = IDS_BUBBLE_OPEN},
    {.id = IDM_SAVEAS, .applies = Selection, .statusHelp = IDS_HELP_SAVEAS},
    // Esc and the button close and iconize with or without a document; the item grays.
    {.id = IDM_CLOSE, .applies = Always, .item = Document, .button = 16, .statusHelp = IDS_HELP_CLOSE,
     .bubble = IDS_BUBBLE_CLOSE},
    {.id = IDM_LAUNCH, .applies = Launchable, .button = 14, .statusHelp = IDS_HELP_LAUNCH, .bubble = IDS_BUBBLE_LAUNCH},
    {.id = IDM_DELETE, .applies = Deletable, .button = 20, .statusHelp = IDS_HELP_DELETE, .bubble = IDS_BUBBLE_DELETE},
    {.id = IDM_PREVIOUS, .applies = PreviousFile, .button = 1, .statusHelp = IDS_HELP_PREVIOUS,
     .bubble = IDS_BUBBLE_PREVIOUS},
    {.id = IDM_NEXT, .applies = NextFile, .button = 2, .statusHelp = IDS_HELP_NEXT, .bubble = IDS_BUBBLE_NEXT},
    // Their keys beep where Previous and Next do not apply.
    {.id = IDM_PREVKEY, .source = Key, .applies = Always},
    {.id = IDM_NEXTKEY, .source = Key, .applies = Always},
    {.id = IDM_PRINT, .applies = Document, .button = 3, .statusHelp = IDS_HELP_PRINT, .bubble = IDS_BUBBLE_PRINT,
     .helpContext = HELPCTX_PRINT},
    {.id = IDM_PAGESETUP, .applies = Always, .statusHelp = IDS_HELP_PAGESETUP, .helpContext = HELPCTX_PAGESETUP},
    {.id = IDM_PRINTERSETUP, .applies = Always, .statusHelp = IDS_HELP_PRINTERSETUP},
    {.id = IDM_FILEINFO, .applies = Document, .button = 4, .statusHelp = IDS_HELP_FILEINFO,
     .bubble = IDS_BUBBLE_FILEINFO},
    {.id = IDM_EXIT, .applies = Always, .button = 17, .statusHelp = IDS_HELP_EXIT, .bubble = IDS_BUBBLE_EXIT},
    {.id = IDM_OPENTAB, .applies = Always, .statusHelp = IDS_HELP_OPENTAB},
    // The tabs' keys: Ctrl+W and Ctrl+F4 close, Ctrl+Tab and Ctrl+Shift+Tab cycle (with one
    // tab they take the keyboard to the match list), Ctrl+1..9 pick.
    {.id = IDM_CLOSETAB, .source = Key, .applies = Always},
    {.id = IDM_NEXTTAB, .source = Key, .applies = Always},
    {.id = IDM_PREVTAB, .source = Key, .applies = Always},
    {.id = IDM_TAB1, .last = IDM_TAB9, .source = Key, .applies = Always},
    {.id = IDM_RECENT1, .last = IDM_RECENT9, .source = RecentFiles, .applies = Always, .statusHelp = IDS_HELP_RECENT},

    // Edit
    {.id = IDM_COPY, .applies = Selection, .button = 5, .statusHelp = IDS_HELP_COPY, .bubble = IDS_BUBBLE_COPY},
    {.id = IDM_SELECTALL, .applies = Document, .statusHelp = IDS_HELP_SELECTALL},
    {.id = IDM_EDITFILE, .applies = Editable, .button = 19, .statusHelp = IDS_HELP_EDITFILE,
     .bubble = IDS_BUBBLE_EDITFILE},

    // Search
    {.id = IDM_FIND, .applies = Document, .button = 6, .statusHelp = IDS_HELP_FIND, .bubble = IDS_BUBBLE_FIND},
    {.id = IDM_FINDNEXT, .applies = Match, .button = 7, .shiftPostsNext = true, .statusHelp = IDS_HELP_FINDNEXT,
     .bubble = IDS_BUBBLE_FINDNEXT},
    {.id = IDM_FINDPREV, .applies = Match, .statusHelp = IDS_HELP_FINDPREV},
    {.id = IDM_FINDALL, .applies = ListsLines, .button = 25, .statusHelp = IDS_HELP_FINDALL,
     .bubble = IDS_BUBBLE_FINDALL},
    // The match list's box and button, while it is shown: their mnemonics Alt+L and Alt+C,
    // taken as the menu bar's letters are (WM_SYSCHAR), so the release of Alt stays theirs.
    {.id = IDM_LISTEXCLUDE, .source = Internal, .applies = Always},
    {.id = IDM_LISTCLOSE, .source = Internal, .applies = Always},
    // Its Filters and Resume buttons: Alt+R and Alt+U, and F5 in the rows.
    {.id = IDM_LISTFILTERS, .source = Internal, .applies = Always},
    {.id = IDM_LISTRESUME, .source = Internal, .applies = Always},
    {.id = IDM_GOTO, .applies = Document, .button = 18, .statusHelp = IDS_HELP_GOTO, .bubble = IDS_BUBBLE_GOTO},
    // Times are read from lines: text mode.
    {.id = IDM_GOTOTIME, .applies = ListsLines, .statusHelp = IDS_HELP_GOTOTIME},
    // Lines are marked in the text view; the hex view goes to the rows that hold them.
    {.id = IDM_MARKLINE, .applies = ListsLines, .statusHelp = IDS_HELP_MARKLINE},
    {.id = IDM_NEXTMARK, .applies = Document, .statusHelp = IDS_HELP_NEXTMARK},
    {.id = IDM_PREVMARK, .applies = Document, .statusHelp = IDS_HELP_PREVMARK},
    {.id = IDM_CLEARMARKS, .applies = Document, .statusHelp = IDS_HELP_CLEARMARKS},
    {.id = IDM_LISTMARKS, .applies = ListsLines, .statusHelp = IDS_HELP_LISTMARKS},

    // View. Follow file's check and latched button follow FollowOn (shell/follow_win.cpp),
    // the encodings' radio check the encoding chosen (viewer/encoding_win.cpp).
    {.id = IDM_TEXTMODE, .applies = Always, .checked = TextMode, .button = 8, .statusHelp = IDS_HELP_TEXTMODE,
     .bubble = IDS_BUBBLE_TEXTMODE},
    {.id = IDM_HEXMODE, .applies = Always, .checked = HexMode, .button = 9, .statusHelp = IDS_HELP_HEXMODE,
     .bubble = IDS_BUBBLE_HEXMODE},
    {.id = IDM_VIEWZIP, .applies = Archive, .button = 10, .statusHelp = IDS_HELP_VIEWZIP,
     .bubble = IDS_BUBBLE_VIEWZIP},
    {.id = IDM_REDISPLAYZIP, .applies = ArchiveMember, .button = 15, .statusHelp = IDS_HELP_REDISPLAYZIP,
     .bubble = IDS_BUBBLE_REDISPLAYZIP},
    {.id = IDM_LOCK, .applies = Lockable, .button = 21, .statusHelp = IDS_HELP_LOCK, .bubble = IDS_BUBBLE_LOCK},
    {.id = IDM_FONTBIGGER, .applies = Document, .button = 22, .statusHelp = IDS_HELP_FONTBIGGER,
     .bubble = IDS_BUBBLE_FONTBIGGER},
    {.id = IDM_FONTSMALLER, .applies = Document, .button = 23, .statusHelp = IDS_HELP_FONTSMALLER,
     .bubble = IDS_BUBBLE_FONTSMALLER},
    {.id = IDM_WRAP, .applies = Always, .checked = Wrapped, .button = 26, .statusHelp = IDS_HELP_WRAP,
     .bubble = IDS_BUBBLE_WRAP},
    {.id = IDM_FOLLOW, .applies = Always, .button = 24, .statusHelp = IDS_HELP_FOLLOW, .bubble = IDS_BUBBLE_FOLLOW},
    {.id = IDM_COMPRESSEDBYTES, .applies = Compressed, .checked = StoredBytes, .statusHelp = IDS_HELP_COMPRESSEDBYTES},
    {.id = IDM_ENC_AUTO, .applies = Always, .statusHelp = IDS_HELP_ENC_AUTO},
    {.id = IDM_ENC_ANSI, .applies = Always, .statusHelp = IDS_HELP_ENC_ANSI},
    {.id = IDM_ENC_OEM, .applies = Always, .statusHelp = IDS_HELP_ENC_OEM},
    {.id = IDM_ENC_EBCDIC, .applies = Always, .statusHelp = IDS_HELP_ENC_EBCDIC},
    {.id = IDM_ENC_UTF8, .applies = Always, .statusHelp = IDS_HELP_ENC_UTF8},
    {.id = IDM_ENC_UTF16LE, .applies = Always, .statusHelp = IDS_HELP_ENC_UTF16LE},
    {.id = IDM_ENC_UTF16BE, .applies = Always, .statusHelp = IDS_HELP_ENC_UTF16BE},

    // Options
    {.id = IDM_SELECTFONT, .applies = Always, .button = 11, .statusHelp = IDS_HELP_SELECTFONT,
     .bubble = IDS_BUBBLE_SELECTFONT},
    {.id = IDM_PREFERENCES, .applies = Always, .statusHelp = IDS_HELP_PREFERENCES, .helpContext = HELPCTX_PREFERENCES},
    {.id = IDM_CUSTOMIZEBAR, .applies = Always, .statusHelp = IDS_HELP_CUSTOMIZEBAR,
     .helpContext = HELPCTX_CUSTOMIZEBAR},
    {.id = IDM_COLOURS, .applies = Always, .button = 12, .statusHelp = IDS_HELP_COLOURS, .bubble = IDS_BUBBLE_COLOURS},
    {.id = IDM_SETLINELEN, .applies = Always, .statusHelp = IDS_HELP_SETLINELEN},
    {.id = IDM_COLOURRULES, .applies = Always, .statusHelp = IDS_HELP_COLOURRULES},
    {.id = IDM_SAVESETTINGS, .applies = Always, .statusHelp = IDS_HELP_SAVESETTINGS},

    // Help
    {.id = IDM_HELPINDEX, .applies = Always, .button = 13, .statusHelp = IDS_HELP_HELPINDEX,
     .bubble = IDS_BUBBLE_HELPINDEX, .helpContext = HELPCTX_INDEX},
    {.id = IDM_HELPKEYBOARD, .applies = Always, .statusHelp = IDS_HELP_HELPKEYBOARD, .helpContext = HELPCTX_KEYBOARD},
    {.id = IDM_HELPONHELP, .applies = Always, .statusHelp = IDS_HELP_HELPONHELP, .helpContext = HELPCTX_HELPONHELP},
    {.id = IDM_ABOUT, .applies = Always, .statusHelp = IDS_HELP_ABOUT},

    // Sent round the unzip tool's run.
    {.id = IDM_INTERNALCLOSE, .source = Internal, .applies = Always},
    {.id = IDM_INTERNALREOPEN, .source = Internal, .applies = Always},
    // Posted by the view: a right double click over a walked list.
    {.id = IDM_SELECTFILE, .source = Internal, .applies = Always},
};
// clang-format on

}   // namespace command_rows

inline constexpr std::span<const CommandRow> CommandTable{command_rows::Rows};

constexpr int LastId(const CommandRow& row) { return row.last ? row.last : row.id; }

// The place of command id's row in the table; -1 for a number no command has. (The
// compile-time checks below compare places: the sanitised build cannot compare
// pointers in a constant expression.)
constexpr int CommandRowIndex(int id) {
    for (size_t i = 0; i < CommandTable.size(); ++i)
        if (id >= CommandTable[i].id && id <= LastId(CommandTable[i])) return static_cast<int>(i);
    return -1;
}

// The row of command id; null for a number no command has.
constexpr const CommandRow* FindCommandRow(int id) {
    const int i = CommandRowIndex(id);
    return i < 0 ? nullptr : &CommandTable[static_cast<size_t>(i)];
}

// How many buttons the bar offers: the rows that have one.
constexpr int CommandButtonCount = [] {
    int n = 0;
    for (const CommandRow& row : CommandTable) n += row.button != NoButton;
    return n;
}();

// True when ids holds the first number of every row exactly once and nothing else: a
// table keyed by command (the handlers) then covers the command table.
constexpr bool CoversEveryRowOnce(std::span<const int> ids) {
    for (int id : ids) {
        const int i = CommandRowIndex(id);
        if (i < 0 || CommandTable[static_cast<size_t>(i)].id != id) return false;
    }
    for (const CommandRow& row : CommandTable) {
        int seen = 0;
        for (int id : ids) seen += id == row.id;
        if (seen != 1) return false;
    }
    return true;
}

namespace command_rows {

// Every command runs under a rule, and every number belongs to one row.
constexpr bool EachNumberHasOneRowWithARule() {
    for (size_t i = 0; i < CommandTable.size(); ++i) {
        const CommandRow& row = CommandTable[i];
        if (row.applies == None || LastId(row) < row.id) return false;
        for (int id = row.id; id <= LastId(row); ++id)
            if (CommandRowIndex(id) != static_cast<int>(i)) return false;
    }
    return true;
}

// Buttons 0 .. CommandButtonCount - 1, each on one row: the strip's pictures and the
// Buttons setting number them so. A button has its texts; Shift on it needs a command.
constexpr bool ButtonsAreNumberedWithoutGaps() {
    for (int b = 0; b < CommandButtonCount; ++b) {
        int rows = 0;
        for (const CommandRow& row : CommandTable) rows += row.button == b;
        if (rows != 1) return false;
    }
    for (const CommandRow& row : CommandTable) {
        if (row.button != NoButton && (row.button < 0 || row.bubble == 0 || row.statusHelp == 0)) return false;
        if (row.shiftPostsNext && (row.button == NoButton || CommandRowIndex(row.id + 1) < 0)) return false;
    }
    return true;
}

// Each main-menu item is a row of its own, which the menu state sets by its number; only
// such a row has an item rule or a check mark.
constexpr bool MenuItemsStandAlone() {
    for (const CommandRow& row : CommandTable) {
        if (row.source == MainMenu && row.last != 0) return false;
        if (row.source != MainMenu && (row.item != None || row.checked != None)) return false;
    }
    return true;
}

static_assert(EachNumberHasOneRowWithARule(), "a command without a rule, or a number on two rows");
static_assert(ButtonsAreNumberedWithoutGaps(), "bar buttons must be numbered 0.. once each, with their texts");
static_assert(MenuItemsStandAlone(), "a menu item on a range, or an item rule where there is no item");

}   // namespace command_rows

#endif
