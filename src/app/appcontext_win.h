// What the Win32 subsystems may use of the running program: its instance and frame
// windows, the options, the open document and the command state, and the few services
// the shell provides to them (relayout, status refresh, menu state, opening a file).
// Subsystems include this header, never shell/ internals; the shell wires them together.
//
// Each structure has one owner that changes it; everyone else reads it. The objects are
// defined in appcontext_win.cpp, beside these declarations.
#ifndef LECTORIX_APP_APPCONTEXT_WIN_H
#define LECTORIX_APP_APPCONTEXT_WIN_H

#include <windows.h>
#include <string>

#include "base/handles_win.h"
#include "base/ids.h"
#include "base/intl.h"
#include "base/profile.h"
#include "base/settings.h"
#include "document/compressed.h"
#include "document/filekind.h"
#include "document/filelist.h"
#include "document/filesource.h"
#include "document/lineindex.h"
#include "document/linemarks.h"
#include "document/rangesource.h"
#include "document/timestamps.h"
#include <memory>

// The process: instance, cursors, where the program lives. Owner: start-up (shell/app_win.cpp).
struct AppState {
    HINSTANCE instance = nullptr;
    HWND mainWindow = nullptr;   // set and cleared by the frame's WM_CREATE / WM_DESTROY
    HACCEL accelerators = nullptr;
    HCURSOR arrowCursor = nullptr;
    HCURSOR waitCursor = nullptr;
    HCURSOR ibeamCursor = nullptr;
    bool ctl3dRegistered = false;
    int showCommand = SW_SHOWNORMAL;   // how the frame is first shown
    bool printAndExit = false;         // -P: print the document opened at start, then end
    std::string ProgramDirectory;      // with its trailing backslash
    std::string HelpFilePath;
};
extern AppState App;

// The frame window and its children. Owner: the frame (shell/mainwnd_win.cpp).
struct MainWindowState {
    HWND view = nullptr, ruler = nullptr, status = nullptr, buttonBar = nullptr;
    HWND matchList = nullptr;   // the match list pane, hidden while closed
    HWND tabStrip = nullptr;    // the tabs' strip above the view, hidden as ShowTabs says
    HMENU mainMenu = nullptr;   // kept while the menu bar is hidden
    HMENU systemMenu = nullptr;
    int clientWidth = 0, clientHeight = 0;
    bool Busy = false;
    bool topmost = false;         // the minimised window was made topmost by IconOnTop
    bool ReopenPending = false;   // the file handle was given up; check the file on restore
    int HandOverState = 0;        // 0 idle, 1 receiving names, 2 complete, waiting to be applied
    // The layout's inch: FontSize and the saved lengths are in 96-dpi units whatever the
    // display, so settings mean the same on every monitor.
    int logPixelsX = 96, logPixelsY = 96;
    int dpi = 96;   // the display the window is on; lengths are scaled to it
    bool helpUsed = false;
};
extern MainWindowState Frame;

// The options. Read at start-up, changed by the option dialogs and commands.
extern Settings Options;
extern ProfileSection Section;   // the INI section every settings read and write uses
extern IntlSettings Intl;        // WIN.INI [intl]; re-read when Windows' settings change

// How the document can be launched, as the registry and the options say when it opens.
struct LaunchFacts {
    bool asProgram = false;
    bool inEditor = false;
    bool byType = false;    // the registry says how to open the extension
    std::string typeText;   // the registry's description of the document's extension
};

// The file watch of a document: the file as the document shows it, and how long its name
// has led to no file.
struct FileWatchState {
    bool active = false;
    FileIdentity shown;
    int missing = 0;         // ticks in a row on which the name led to no file
    bool checking = false;   // a check is under way (its message boxes run the timer too)
    // Signalled when something in the file's folder changed: a tab behind the front one
    // is looked at then, and otherwise only in its turn.
    ChangeNotice folderChanged;
    bool changeSeen = false;   // the notice fired since the last look
    DWORD lastLook = 0;        // GetTickCount() at the last look
};

// One document: a file opened and everything known of it. Made by opening
// (shell/document_win.cpp, OpenSession), owned by the window that shows it, and replaced
// whole when that window opens another file; nothing reaches it through a global. The
// document opening, closing and the watch (shell/) write it; the view and the other
// subsystems read it through the view window that shows it.
struct DocumentSession {
    Document doc;        // the block cache and line index
    FileKindInfo kind;   // what the document is
    bool open = false;
    std::string path;          // after an open its full path, as spelt
    std::string displayName;   // file-name part of the open document; empty when none
    std::string archivePath;   // the archive the shown member came from
    bool viewingArchiveMember = false;
    std::string memberCopy;   // the expanded copy of the member shown: ours, deleted with it
    // A member viewed in place: path is its archive's, and the document reads this stretch
    // of the archive's stream (what a compressed archive decompresses to).
    bool memberInPlace = false;
    MemberRange member;
    bool openedFromDialog = false;              // the file was chosen in the Open dialog
    CompressionFacts compression;               // a compressed file's sizes, as the open left them
    int64_t textTop = 0;                        // shown as its own bytes: the line its text showed
    std::unique_ptr<CompressedSource> source;   // every file is read through it
    LaunchFacts launch;
    TimeRecogniser times;   // the form of its lines' times, recognised at open (None: none)
    // The lines the user marked: changed by the marks' commands (shell/marks_win.cpp), kept
    // as the file grows and through a reload of the same file (ReloadDocument), gone with
    // the document.
    LineMarks marks;
    // Follow file: a view at the end of the document stays there as the file grows.
    bool followOn = false;
    // Following a file whose name leads to no file now (renamed away, or deleted): the text
    // stays on screen, the status line says so, and the watch opens the file when it comes back.
    bool followWaiting = false;
    FileWatchState watch;
    // Grown (or read again) while its tab was not the one shown: the strip marks the tab
    // until it is shown.
    bool unseenLines = false;
};

// The files Previous and Next walk, and where the walk stands: the window that walks owns
// it (the shell's opening, walking and deleting commands change it, through the file
// list's functions and WalkPosition's moves); the status line and the view read it.
struct FileWalk {
    FileList files;
    WalkPosition at;
};

// ---- Shared by the subsystems ----
// Defined in appcontext_win.cpp like the structures above, so that a reader links to
// app/ and never to its writer's layer; each is changed only by the owner named.

// The "EBCDIC to ASCII" preference: off at every start, never stored. Set by the
// Preferences dialog and the Encoding menu (viewer/encoding_win.cpp); the view, the
// clipboard, Find and printing pass it to the translations.
extern bool EbcdicToAscii;

// Set while a print job writes pages: the view paints nothing meanwhile. Set by the print
// job (print/), cleared by the print command after it.
extern bool PrintInProgress;
// The status line's font, which the ruler, the bubbles and the scroll-position indicator
// use too. Made and replaced by the status line (statusline/statusline_win.cpp).
extern HFONT StatusLineFont;
inline HFONT StatusFont() { return StatusLineFont; }

// ---- Services of the running program ----
// What a subsystem asks of the shell, or of a subsystem beside it, without linking to it:
// the shell fills the table in when it registers the window classes (InstallServices,
// shell/app_win.cpp), before any window exists, and the functions below call through it.
// Requests so go up through the table and state comes down, never a call up the layers.
struct ColourSource;   // viewer/paintplan.h
struct ProgramServices {
    void (*relayout)(HWND main) = nullptr;
    void (*setSelectionMenuState)(bool on) = nullptr;
    void (*setMatchMenuState)(bool exists) = nullptr;
    HDC (*currentPrinterDC)() = nullptr;
    void (*setStatusText)(const char* text) = nullptr;
    ColourSource* (*ruleColours)(Document& doc) = nullptr;
};
extern ProgramServices Services;

// The status line shows the document's state again (sent, so it is current on return).
inline void RefreshStatus() {
    if (Frame.status) SendMessageW(Frame.status, UM_STATUSREFRESH, 0, 0);
}
// Sends WM_SIZE with the recorded client size, so the children are laid out again.
inline void Relayout(HWND main) {
    if (Services.relayout) Services.relayout(main);
}
// Menu items and buttons that follow a selection, a search match.
inline void SetSelectionMenuState(bool on) {
    if (Services.setSelectionMenuState) Services.setSelectionMenuState(on);
}
inline void SetMatchMenuState(bool exists) {
    if (Services.setMatchMenuState) Services.setMatchMenuState(exists);
}
// A new DC of the current printer (the system's default until one is chosen), or 0 when
// there is no printer; the caller deletes it. Made by print/ (CurrentPrinterDC).
inline HDC PrinterDC() { return Services.currentPrinterDC ? Services.currentPrinterDC() : nullptr; }
// Text on the status line until it next shows the position (a long job's progress).
inline void SetStatusText(const char* text) {
    if (Services.setStatusText) Services.setStatusText(text);
}
// The colour rules' colours of doc's lines as the options hold them, for the painters of
// text (the view, the match list, printing); null when no rule is on. Valid until the next
// call. Made by search/ (RuleColoursOf).
inline ColourSource* RuleColoursFor(Document& doc) {
    return Services.ruleColours ? Services.ruleColours(doc) : nullptr;
}
// The help window: the index, a context topic, help on help (app/help_win.cpp).
void ShowHelp(HWND owner, UINT command, DWORD context);
// Closes the help window at exit.
void CloseHelp();

#endif
