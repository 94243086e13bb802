// The documents the frame shows, each in a tab of its own: the document, the view that
// shows it and the files it walks. The frame's commands act on the active tab.
#ifndef LECTORIX_SHELL_TABS_WIN_H
#define LECTORIX_SHELL_TABS_WIN_H

#include <windows.h>
#include <memory>

#include "app/appcontext_win.h"
#include "search/findsettings.h"
#include "search/matchlist_win.h"
#include "viewer/view_win.h"

struct Tab {
    // Never null: a tab that shows nothing holds a document that is not open. Opening
    // another file replaces it whole (SetTabDocument).
    std::unique_ptr<DocumentSession> doc = std::make_unique<DocumentSession>();
    FileWalk walk;
    HWND view = nullptr;
    // The Find dialog's texts and options as this tab left them, while another tab is in
    // front (the one in front uses the program's Find; the histories are the program's).
    FindSettings find;
    // The match list as this tab left it, while another tab is in front (the one in front
    // has the pane's); freed with the tab.
    KeptMatchListPtr list;

    ViewWindow& View() const { return *ViewOf(view); }
    DocumentSession& Doc() const { return *doc; }
};

// The first tab and its view, made by the frame's WM_CREATE; false when the view cannot
// be made.
bool CreateFirstTab(HWND frame);
// A tab behind the active one, its view hidden and showing nothing yet; null when the
// view cannot be made.
Tab* AddTab(HWND frame);
// The tab the frame shows; the menus, the keys and the buttons act on it.
Tab& ActiveTab();
// The tab whose view is view; null when none is.
Tab* TabOfView(HWND view);
// The tab takes d as its document, and its view shows it.
void SetTabDocument(Tab& t, std::unique_ptr<DocumentSession> d);
// Every tab, for what concerns them all (the file watch, closing the frame).
template <typename Fn>
void ForEachTab(Fn fn);
size_t TabCount();
Tab& TabAt(size_t i);
template <typename Fn>
void ForEachTab(Fn fn) {
    for (size_t i = 0; i < TabCount(); ++i) fn(TabAt(i));
}
// The frame's WM_DESTROY: the tabs go (their documents closed by then).
void DestroyTabs();

// The place of the active tab, and of t (TabCount() when t is no tab).
size_t ActiveTabIndex();
size_t IndexOfTab(const Tab& t);
// Tab i becomes the one the frame shows: its view takes the old one's place, and the
// title, menus, buttons, status line, Follow check and ruler show its state. The match
// list is the tab's own: the one that leaves keeps its list, the one that comes shows its.
void ActivateTab(HWND frame, size_t i);
// Tab i goes with its view, its document closed; another tab becomes active when it was.
// The last tab is never removed (the frame always shows one): false then.
bool CloseTab(HWND frame, size_t i);

// The strip of the tabs' names (a tab control, ID_TABSTRIP), made with the first tab.
// Its height at its font while ShowTabs and the count say it shows, else 0.
int TabStripHeight();
// The names on the strip follow the tabs' documents; the strip shows or hides as the
// count asks, and the frame lays itself out again when it did.
void RefreshTabStrip(HWND frame);
// The strip's own font follows the status line's (made for the display's scale).
void RescaleTabStrip();
// A middle click on the strip posts UM_CLOSETAB with the tab's place (wParam); a tab
// dragged along it with the left button moves there (the active tab stays the same tab).
// WM_NOTIFY from the strip: a click chooses a tab (the tooltip on each tab, its full
// path, is the strip's own business). True when the notification was the strip's.
bool OnTabStripNotify(HWND frame, NMHDR& hdr, LRESULT& result);

#endif
