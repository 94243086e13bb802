// The frame's tabs: each owns its document and the files it walks; its view is a child of
// the frame, which lays the active one out. The strip above the views names them.
#include "shell/tabs_win.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "base/ids.h"
#include "base/scale.h"
#include "base/wide_win.h"
#include "base/wintext_win.h"
#include "document/compressed.h"
#include "search/matchlist_win.h"
#include "search/search_win.h"
#include "shell/commands_win.h"
#include "shell/document_win.h"
#include "shell/follow_win.h"
#include "viewer/layout.h"
#include "viewer/palette_win.h"
#include "viewer/selection_win.h"

namespace {

std::vector<std::unique_ptr<Tab>> Tabs;
size_t Active = 0;

WNDPROC StripProc = nullptr;   // the tab control's own procedure, under ours
HWND Tip = nullptr;            // the strip's tooltip: a tool on each tab, its full path and size
int TipTools = 0;              // the tools on it now, numbered 0.. as the tabs
std::wstring TipText;          // what the tooltip shows, kept while it shows it

// A tab held with the left button: it moves along the strip once the pointer has gone
// further than the system's drag distance; a plain click only chooses it.
struct StripDrag {
    bool held = false;     // the button went down on a tab and the strip has the capture
    bool moving = false;   // gone beyond the drag distance
    POINT from{};          // where the button went down
    size_t tab = 0;        // the held tab's place now
};
StripDrag Drag;

}   // namespace

namespace {

// A tab and its view, which shows nothing yet; null when the view cannot be made. A view
// made beside the active one takes its size, so that it is laid out before it shows.
std::unique_ptr<Tab> MakeTab(HWND frame, DWORD shown) {
    auto t = std::make_unique<Tab>();
    RECT r{};
    if (Frame.view) {
        GetWindowRect(Frame.view, &r);
        MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&r), 2);
    }
    t->view =
        CreateWindowW(L"LctxMn", nullptr, WS_CHILD | WS_VSCROLL | WS_HSCROLL | shown, r.left, r.top, r.right - r.left,
                      r.bottom - r.top, frame, reinterpret_cast<HMENU>(ID_VIEW), App.instance, nullptr);
    if (!t->view) return nullptr;
    ViewWindow& v = t->View();
    v.doc = t->doc.get();
    v.walk = &t->walk;
    return t;
}

// One tool a tab, where the strip draws it. Ours rather than the control's own
// (TCS_TOOLTIPS), which not every system's tab control provides.
void PlaceTips(HWND strip) {
    if (!Tip) return;
    TOOLINFOW ti{};
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    ti.hwnd = strip;
    for (; TipTools > 0; --TipTools) {
        ti.uId = static_cast<UINT_PTR>(TipTools - 1);
        SendMessageW(Tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    }
    for (int i = 0; i < TabCtrl_GetItemCount(strip); ++i, ++TipTools) {
        ti.uFlags = TTF_SUBCLASS;
        ti.uId = static_cast<UINT_PTR>(i);
        ti.lpszText = LPSTR_TEXTCALLBACKW;
        TabCtrl_GetItemRect(strip, i, &ti.rect);
        SendMessageW(Tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    }
}

// The file a tab shows, as the user would look for it: the archive of a member shown.
std::string TabPath(const Tab& t) {
    const DocumentSession& d = *t.doc;
    if (!d.open) return {};
    return d.viewingArchiveMember ? d.archivePath : d.path;
}

// The tooltip of a tab: its full path, and under it its size, or what a compressed file
// is and makes ("gzip, 14.7 MB -> 102 MB").
std::wstring TabTip(const Tab& t) {
    const std::string path = TabPath(t);
    if (path.empty()) return {};
    const std::string packed = CompressionSummary(t.doc->compression);
    return Wide(path + "\n" + (packed.empty() ? ShortSize(t.doc->doc.Cache.FileSize) : packed));
}

// Every tab but keep goes, from the last: the places of those before it do not move.
void CloseOtherTabs(HWND frame, const Tab& keep) {
    for (size_t i = Tabs.size(); i-- > 0;)
        if (Tabs[i].get() != &keep) CloseTab(frame, i);
    RefreshStatus();
}

// Explorer opens the folder with the file chosen in it. The path is quoted: a comma in a
// name would otherwise end the argument.
void OpenContainingFolder(HWND frame, const std::string& path) {
    const std::wstring args = L"/select,\"" + Wide(path) + L"\"";
    ShellExecuteW(frame, nullptr, L"explorer.exe", args.c_str(), nullptr, SW_SHOWNORMAL);
}

// The tab under a point of the strip's client area: its place among the tabs, or -1.
int TabUnder(HWND strip, POINT at) {
    TCHITTESTINFO hit{};
    hit.pt = at;
    const int i = TabCtrl_HitTest(strip, &hit);
    return i >= 0 && static_cast<size_t>(i) < Tabs.size() ? i : -1;
}

// A right click on a tab: Close, Close Others, Copy Full Path, Open Containing Folder.
void ShowTabMenu(HWND strip, POINT at) {
    const int i = TabUnder(strip, at);
    if (i < 0) return;
    HWND frame = GetParent(strip);
    const Tab& t = *Tabs[static_cast<size_t>(i)];
    const std::string path = TabPath(t);
    HMENU menu = CreatePopupMenu();
    if (!menu) return;
    const auto item = [&](UINT id, bool on) {
        AppendMenuW(menu, MF_STRING | (on ? 0u : MF_GRAYED), id, Wide(LoadText(App.instance, id)).c_str());
    };
    item(IDS_TABMENUCLOSE, true);
    item(IDS_TABMENUCLOSEOTHERS, Tabs.size() > 1);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    item(IDS_TABMENUCOPYPATH, !path.empty());
    item(IDS_TABMENUOPENFOLDER, !path.empty());
    ClientToScreen(strip, &at);
    // Chosen here, not sent: the frame's menu help has no text for these.
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, 0, frame, nullptr));
    DestroyMenu(menu);
    switch (chosen) {
    case IDS_TABMENUCLOSE:
        PostMessageW(frame, UM_CLOSETAB, static_cast<WPARAM>(i), 0);
        break;
    case IDS_TABMENUCLOSEOTHERS:
        CloseOtherTabs(frame, t);
        break;
    case IDS_TABMENUCOPYPATH:
        PutClipboardText(frame, Wide(path));
        break;
    case IDS_TABMENUOPENFOLDER:
        OpenContainingFolder(frame, path);
        break;
    }
}

// The tab at from goes to the place to, the others closing up; the active tab stays the
// same tab wherever it now is, and the strip and its tooltips follow.
void MoveTab(HWND frame, size_t from, size_t to) {
    if (from >= Tabs.size() || to >= Tabs.size() || from == to) return;
    const Tab* active = Tabs[Active].get();
    std::unique_ptr<Tab> moved = std::move(Tabs[from]);
    Tabs.erase(Tabs.begin() + static_cast<std::ptrdiff_t>(from));
    Tabs.insert(Tabs.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
    Active = IndexOfTab(*active);
    RefreshTabStrip(frame);
}

// The place the held tab should take with the pointer at x: the tab under it, or the
// first or last past either end of the row; none while the pointer would not be over the
// held tab once it moved there (tabs of different widths would otherwise swap back and
// forth under a pointer that stands still).
std::optional<size_t> DragTarget(HWND strip, int x) {
    const int count = TabCtrl_GetItemCount(strip);
    RECT first{}, last{}, held{};
    if (count < 2 || !TabCtrl_GetItemRect(strip, 0, &first) || !TabCtrl_GetItemRect(strip, count - 1, &last) ||
        !TabCtrl_GetItemRect(strip, static_cast<int>(Drag.tab), &held))
        return std::nullopt;
    int i = TabUnder(strip, {x, (first.top + first.bottom) / 2});   // anywhere above or below the row
    if (i < 0) i = x >= last.right ? count - 1 : x < first.left ? 0 : -1;
    if (i < 0 || static_cast<size_t>(i) == Drag.tab) return std::nullopt;
    RECT over{};
    TabCtrl_GetItemRect(strip, i, &over);
    const int width = held.right - held.left;
    const bool fits = static_cast<size_t>(i) > Drag.tab ? x >= over.right - width : x < over.left + width;
    if (!fits) return std::nullopt;
    return static_cast<size_t>(i);
}

void OnStripMouseMove(HWND strip, POINT at) {
    if (!Drag.held || GetCapture() != strip) return;
    if (!Drag.moving) {
        const bool beyond = std::abs(at.x - Drag.from.x) >= GetSystemMetrics(SM_CXDRAG) ||
                            std::abs(at.y - Drag.from.y) >= GetSystemMetrics(SM_CYDRAG);
        if (!beyond) return;
        Drag.moving = true;
    }
    if (const std::optional<size_t> to = DragTarget(strip, at.x)) {
        MoveTab(GetParent(strip), Drag.tab, *to);
        Drag.tab = *to;
    }
}

// A middle click on a tab closes it, as the wheel button does in other tabbed programs; a
// right click shows its menu; the tooltip asks here for a tab's path and size; the left
// button chooses a tab, and drags it to another place.
LRESULT CALLBACK TABSTRIPPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MBUTTONUP: {
        const int i = TabUnder(hwnd, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (i >= 0) PostMessageW(GetParent(hwnd), UM_CLOSETAB, static_cast<WPARAM>(i), 0);
        return 0;
    }
    case WM_RBUTTONUP:
        ShowTabMenu(hwnd, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_LBUTTONDOWN: {
        // The control chooses the tab first (it comes to the front), then the drag holds it.
        const LRESULT done = CallWindowProcW(StripProc, hwnd, message, wParam, lParam);
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const int i = TabUnder(hwnd, at);
        if (i >= 0) {
            Drag = StripDrag{true, false, at, static_cast<size_t>(i)};
            SetCapture(hwnd);
        }
        return done;
    }
    case WM_MOUSEMOVE:
        OnStripMouseMove(hwnd, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        break;
    case WM_LBUTTONUP:
        if (Drag.held && GetCapture() == hwnd) ReleaseCapture();
        Drag = StripDrag{};
        break;
    case WM_CAPTURECHANGED:
        // Taken away (Alt+Tab): the drag ends where it is, as a release would end it.
        Drag = StripDrag{};
        break;
    case WM_NOTIFY: {
        auto* tip = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        if (tip->hdr.code != TTN_GETDISPINFOW || tip->hdr.hwndFrom != Tip) break;
        const size_t i = static_cast<size_t>(tip->hdr.idFrom);
        TipText = i < Tabs.size() ? TabTip(*Tabs[i]) : std::wstring();
        tip->lpszText = TipText.data();
        return 0;
    }
    case WM_SIZE: {
        const LRESULT done = CallWindowProcW(StripProc, hwnd, message, wParam, lParam);
        PlaceTips(hwnd);
        return done;
    }
    }
    return CallWindowProcW(StripProc, hwnd, message, wParam, lParam);
}

// The strip never takes the keyboard: the frame keeps it, for the view's keys.
HWND CreateTabStrip(HWND frame) {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    HWND strip =
        CreateWindowExW(0, WC_TABCONTROLW, nullptr, WS_CHILD | WS_CLIPSIBLINGS | TCS_FOCUSNEVER | TCS_SINGLELINE, 0, 0,
                        0, 0, frame, reinterpret_cast<HMENU>(ID_TABSTRIP), App.instance, nullptr);
    if (!strip) return nullptr;
    StripProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(strip, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TABSTRIPPROC)));
    // Owned by no window: under Wine a topmost window owned by the frame kept the frame
    // from being made topmost as an icon (IconOnTop). DestroyTabs destroys it.
    Tip =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, App.instance, nullptr);
    // Wide enough that only the line break between the path and the size breaks the text.
    if (Tip) SendMessageW(Tip, TTM_SETMAXTIPWIDTH, 0, 4000);
    TipTools = 0;
    return strip;
}

// The tab's name on the strip: its file's, "&" doubled so that it is not taken for a
// mnemonic, after a bullet while it has lines not yet seen.
std::wstring TabName(const Tab& t) {
    const std::string name = t.doc->displayName.empty() ? LoadText(App.instance, IDS_TABNOFILE) : t.doc->displayName;
    std::wstring shown = t.doc->unseenLines ? L"\x2022 " : L"";
    for (wchar_t c : Wide(name)) {
        shown += c;
        if (c == L'&') shown += L'&';
    }
    return shown;
}

bool StripShown() { return TabStripShown(Options.ShowTabs, Tabs.size()); }

// The strip shows the active tab t chosen; renamed: its name lost the unseen mark. Only
// what changed is drawn again (the strip holds many tabs), and the tips move only when
// the choice scrolled the row.
void SelectInStrip(const Tab& t, bool renamed) {
    HWND strip = Frame.tabStrip;
    if (!strip) return;
    if (renamed) {
        std::wstring name = TabName(t);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = name.data();
        SendMessageW(strip, TCM_SETITEMW, Active, reinterpret_cast<LPARAM>(&item));
    }
    RECT before{}, after{};
    TabCtrl_GetItemRect(strip, 0, &before);
    TabCtrl_SetCurSel(strip, static_cast<int>(Active));
    TabCtrl_GetItemRect(strip, 0, &after);
    if (!EqualRect(&before, &after)) PlaceTips(strip);
}

}   // namespace

bool CreateFirstTab(HWND frame) {
    Tabs.clear();
    std::unique_ptr<Tab> t = MakeTab(frame, WS_VISIBLE);
    if (!t) return false;
    Frame.view = t->view;
    Frame.tabStrip = CreateTabStrip(frame);
    if (!Frame.tabStrip) return false;
    RescaleTabStrip();
    Tabs.push_back(std::move(t));
    Active = 0;
    RefreshTabStrip(frame);
    return true;
}

Tab* AddTab(HWND frame) {
    std::unique_ptr<Tab> t = MakeTab(frame, 0);
    if (!t) return nullptr;
    // A new tab starts from the Find of the tab in front; from then on each has its own.
    t->find = Find;
    Tabs.push_back(std::move(t));
    // Named on the strip once its document is shown (DocumentChanged).
    return Tabs.back().get();
}

Tab& ActiveTab() { return *Tabs.at(Active); }

Tab* TabOfView(HWND view) {
    for (const auto& t : Tabs)
        if (t->view == view) return t.get();
    return nullptr;
}

void SetTabDocument(Tab& t, std::unique_ptr<DocumentSession> d) {
    t.doc = std::move(d);
    if (ViewWindow* v = ViewOf(t.view)) v->doc = t.doc.get();
}

size_t TabCount() { return Tabs.size(); }

Tab& TabAt(size_t i) { return *Tabs.at(i); }

void DestroyTabs() {
    Tabs.clear();
    Active = 0;
    if (Tip) DestroyWindow(Tip);
    Tip = nullptr;
    TipTools = 0;
}

size_t ActiveTabIndex() { return Active; }

size_t IndexOfTab(const Tab& t) {
    for (size_t i = 0; i < Tabs.size(); ++i)
        if (Tabs[i].get() == &t) return i;
    return Tabs.size();
}

void ActivateTab(HWND frame, size_t i) {
    if (i >= Tabs.size() || i == Active) return;
    KeepMatchList(frame, Tabs[Active]->list);
    HWND old = Tabs[Active]->view;
    SwapFind(Tabs[Active]->find, Tabs[i]->find);
    Active = i;
    Tab& t = ActiveTab();
    const bool renamed = t.doc->unseenLines;
    t.doc->unseenLines = false;
    Frame.view = t.view;
    // One font serves every view: hex mode may need the fixed stand-in, Unicode text
    // the face made for it.
    FitViewFontToMode(frame, t.View().hexMode);
    MatchViewFontToText(frame);
    RestoreMatchList(frame, t.list);
    Relayout(frame);
    // The old view goes without a repaint of what it uncovers: the new one covers it.
    SetWindowPos(old, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_HIDEWINDOW);
    SetWindowPos(t.view, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    SelectInStrip(t, renamed);
    SetWindowTitle(frame);
    SetListMenuState();
    ShowFollowState(t.doc->followOn);
    if (Frame.ruler) InvalidateRect(Frame.ruler, nullptr, TRUE);
    InvalidateRect(t.view, nullptr, TRUE);
    RefreshStatus();
}

bool CloseTab(HWND frame, size_t i) {
    if (i >= Tabs.size() || Tabs.size() < 2) return false;
    if (i == Active) ActivateTab(frame, i + 1 < Tabs.size() ? i + 1 : i - 1);
    Tab& t = *Tabs[i];
    CloseSession(frame, t);
    HWND view = t.view;
    Tabs.erase(Tabs.begin() + static_cast<std::ptrdiff_t>(i));
    if (Active > i) --Active;
    DestroyWindow(view);
    if (Frame.tabStrip) TabCtrl_DeleteItem(Frame.tabStrip, static_cast<int>(i));
    RefreshTabStrip(frame);
    return true;
}

int TabStripHeight() {
    if (!Frame.tabStrip || !StripShown()) return 0;
    // The height of the row of tabs the control draws at its font, without a page under it.
    RECT r{0, 0, 400, 0};
    TabCtrl_AdjustRect(Frame.tabStrip, TRUE, &r);
    return static_cast<int>(-r.top + 1);
}

void RefreshTabStrip(HWND frame) {
    HWND strip = Frame.tabStrip;
    if (!strip) return;
    const bool wasShown = IsWindowVisible(strip) != 0;
    while (TabCtrl_GetItemCount(strip) > static_cast<int>(Tabs.size()))
        TabCtrl_DeleteItem(strip, TabCtrl_GetItemCount(strip) - 1);
    for (size_t i = 0; i < Tabs.size(); ++i) {
        std::wstring name = TabName(*Tabs[i]);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = name.data();
        const bool made = static_cast<int>(i) < TabCtrl_GetItemCount(strip);
        SendMessageW(strip, made ? TCM_SETITEMW : TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
    }
    TabCtrl_SetCurSel(strip, static_cast<int>(Active));
    PlaceTips(strip);
    const bool shown = StripShown();
    ShowWindow(strip, shown ? SW_SHOWNA : SW_HIDE);
    if (shown != wasShown) Relayout(frame);
    else if (shown) InvalidateRect(strip, nullptr, TRUE);
}

void RescaleTabStrip() {
    if (!Frame.tabStrip) return;
    // The control's own space around a name is a fixed 6 by 3 pixels whatever the scale: at
    // 200 % a long name touched both edges of its tab, and the dot its tab's left edge.
    TabCtrl_SetPadding(Frame.tabStrip, ScaleForDpi(6, Frame.dpi), ScaleForDpi(3, Frame.dpi));
    if (StatusFont()) SendMessageW(Frame.tabStrip, WM_SETFONT, reinterpret_cast<WPARAM>(StatusFont()), TRUE);
}

bool OnTabStripNotify(HWND frame, NMHDR& hdr, LRESULT& result) {
    HWND strip = Frame.tabStrip;
    if (!strip) return false;
    if (hdr.hwndFrom == strip && hdr.code == TCN_SELCHANGE) {
        const int i = TabCtrl_GetCurSel(strip);
        if (i >= 0) ActivateTab(frame, static_cast<size_t>(i));
        result = 0;
        return true;
    }
    return false;
}
