// Opening and closing documents, and the files that reach the main window from outside:
// dropped, handed over by the File Manager extension, or changed while the window was an
// icon.
#ifndef LECTORIX_SHELL_DOCUMENT_WIN_H
#define LECTORIX_SHELL_DOCUMENT_WIN_H

#include <windows.h>
#include <shellapi.h>
#include <optional>
#include <string>

#include "app/appcontext_win.h"
#include "shell/tabs_win.h"
#include "viewer/viewstate.h"

// Where a request to open comes from.
enum class OpenOrigin {
    Name,            // a name or a wild-card: the command line, a drop, the lists, a reopen
    Dialog,          // the Open dialog chose the file (OpenFromDialog): a recent file from now on
    Reload,          // the file changed under the document
    ArchiveMember,   // an archive member: an expanded copy (deleted again when it is closed) or in place
};

// One request to show a file. Whatever asks, the same steps run: the old document
// closes, the new one opens, and everything that shows it follows (DocumentChanged).
struct OpenRequest {
    std::string path;
    OpenOrigin origin = OpenOrigin::Name;
    std::optional<HeadingLock> lock{};   // none asked: unlocked (after -L, the first document)
    int64_t topLine = 0;                 // the line or hex row to show at the top, where it can
    bool hexMode = false;                // hex whatever the file holds
    bool storedBytes = false;            // a compressed file's own bytes, not what it holds
    bool reportFailure = true;           // a file that cannot be opened is reported by name
    std::string archivePath{};           // an archive member's archive
    std::string chosenName{};            // the name the Open dialog showed for the file
    // A member viewed in place: path is its archive, and this the stretch of it shown.
    std::optional<MemberRange> member{};
};

enum class OpenOutcome { Opened, NothingToOpen, NoBuffers, CannotOpen, CannotStat };

// The document session: the only way a document is opened. A new document is made for
// the file and shown in tab t, whose document closes; a failure has been shown to the user
// when this returns (unless the request says not to), and a file that cannot be opened
// leaves the tab as it was.
OpenOutcome OpenSession(HWND owner, Tab& t, const OpenRequest& request);
// The file opens in a tab of its own, which comes to the front, walking walk; a file that
// cannot be opened leaves no tab behind.
OpenOutcome OpenInNewTab(HWND owner, const OpenRequest& request, FileWalk walk = {});
// File > Open (and Open in New Tab, alwaysNewTab): the Open dialog asks for a file, which
// opens in t with its folder as t's walk, or in a tab of its own when the dialog's box says
// so. Nothing chosen changes nothing.
OpenOutcome OpenFromDialog(HWND owner, Tab& t, bool alwaysNewTab);
// The file changed under the tab's document: it is read again at the same place, in the
// same mode, with the same headings locked. False (and nothing shown) when it cannot be.
// A member shown in place gives way to its archive, which changed under it.
bool ReloadDocument(HWND owner, Tab& t);
// Closes the tab's document (its watch, its cache, an archive member's expanded copy).
void CloseSession(HWND owner, Tab& t);
// The view, the menus and buttons, the title, the status line and the match list show the
// tab as it is now (the frame's parts only for the active tab).
void DocumentChanged(HWND owner, Tab& t);
// Text or hex mode for the tab's view (Text Mode, Hex Mode, and every open): the headings
// and the selection go, and the view starts again at the place that holds its top line.
void SetDocumentMode(HWND owner, Tab& t, bool toHex, bool opening = false);
// The headings -L asks for, taken by the first document opened.
void SetFirstDocumentLock(const HeadingLock& lock);

// The archive's list (View > Zip contents): the member chosen is expanded and shown.
void ListArchive(HWND owner, Tab& t);
// The expanded archive member is ready (UM_MEMBERREADY): it is shown, and the walk waits.
void OnArchiveMemberReady(HWND owner, Tab& t);
// The document's file opened again from its start (IDM_INTERNALREOPEN: after an expansion
// that showed nothing, or Automatic encoding).
void ReopenDocument(HWND owner, Tab& t);
// Redisplay: the member closes (and its copy goes), the archive opens and is listed again.
void RedisplayArchive(HWND owner, Tab& t);

// The document settings as the options hold them now.
DocumentSettings CurrentDocumentSettings();
// After a close that opens nothing else: the view, its scroll bars and the status line
// show no document.
void ShowNoDocument(Tab& t);

// View > Compressed bytes: opens the compressed file again showing its own bytes, or
// what they hold when they are shown.
void ToggleCompressedBytes(HWND owner, Tab& t);
// The file check after a restore from an icon (posted from WM_QUERYOPEN).
void CheckReopen(HWND owner, Tab& t);
// The file went away under the document: it is closed, the view, scroll bars, status
// line and title are cleared, and message 140 says so, with the system's reason (error)
// when there is one.
void CloseVanishedDocument(HWND owner, Tab& t, DWORD error = 0);
// Shows the first entry of the list the tab walks, from `from` on in steps of step (1 or
// -1), that can be opened, and moves the walk there; the first that cannot is reported
// by name. With none, the walk and the document stay as they were.
bool ShowOpenableEntry(HWND owner, Tab& t, int from, int step);

// The file-name part of a path (its full form's, where it has one).
std::string FileNamePart(const std::string& path);
// Whether path can be opened now; error gets the system's reason when it cannot.
bool FileOpens(const std::string& path, DWORD& error);

// Drops and hand-overs gather their names first; the list is replaced when they are
// complete, and not before a modal loop of ours has ended (UM_APPLYINCOMING).
void OnDropFiles(HWND owner, HDROP drop);
// WM_COPYDATA: one UM_ADDFILE of a hand-over; non-zero tells the sender to stop.
LRESULT OnCopyData(HWND owner, const COPYDATASTRUCT* data);
// UM_ADDFILE itself: k is the name's number in the hand-over (0 for the first).
LRESULT AddHandedOverFile(HWND owner, int k, const char* path);
// UM_ENDFILES, or TIMER_HANDOVER when the end never came.
void OnEndFiles(HWND owner);
// UM_APPLYINCOMING: replaces the list and opens its first name, when at least one name
// is usable; the first unusable one is reported with message 108.
void ApplyIncomingFiles(HWND owner);
// Forgets a hand-over under way.
void HandOverReset();
// How long a hand-over may wait for its next name or its end (tests shorten it).
extern UINT HandOverTimeLimitMs;

#endif
