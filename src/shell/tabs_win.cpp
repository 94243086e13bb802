// The frame's tabs: each owns its document and the files it walks; its view is a child of
// the frame, which lays the active one out. The strip above the views names them.
#include "shell/tabs_win.h"

#include <commctrl.h>
#include <windowsx.h>
#include <string>
#include <vector>

#include "base/ids.h"
#include "base/wide_win.h"
#include "base/wintext_win.h"
#include "search/matchlist_win.h"
#include "shell/commands_win.h"
#include "shell/document_win.h"
#include "shell/follow_win.h"
#include "viewer/layout.h"
#include "viewer/palette_win.h"

namespace {

std::vector<std::unique_ptr<Tab>> Tabs;
size_t Active = 0;

WNDPROC StripProc = nullptr;   // the tab control's own procedure, under ours
HWND Tip = nullptr;            // the strip's tooltip: a tool on each tab, the tab's full path
int TipTools = 0;              // the tools on it now, numbered 0.. as the tabs
std::wstring TipText;          // what the tooltip shows, kept while it shows it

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

// A middle click on a tab closes it, as the wheel button does in other tabbed programs;
// the tooltip asks here for the tab's full path.
LRESULT CALLBACK TABSTRIPPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MBUTTONUP: {
        TCHITTESTINFO hit{};
        hit.pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const int i = TabCtrl_HitTest(hwnd, &hit);
        if (i >= 0) PostMessageW(GetParent(hwnd), UM_CLOSETAB, static_cast<WPARAM>(i), 0);
        return 0;
    }
    case WM_NOTIFY: {
        auto* tip = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        if (tip->hdr.code != TTN_GETDISPINFOW || tip->hdr.hwndFrom != Tip) break;
        const size_t i = static_cast<size_t>(tip->hdr.idFrom);
        TipText = i < Tabs.size() ? Wide(Tabs[i]->doc->path) : std::wstring();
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
    TipTools = 0;
    return strip;
}

// The tab's name on the strip: its file's, "&" doubled so that it is not taken for a
// mnemonic.
std::wstring TabName(const Tab& t) {
    const std::string name = t.doc->displayName.empty() ? LoadText(App.instance, IDS_TABNOFILE) : t.doc->displayName;
    std::wstring shown;
    for (wchar_t c : Wide(name)) {
        shown += c;
        if (c == L'&') shown += L'&';
    }
    return shown;
}

bool StripShown() { return TabStripShown(Options.ShowTabs, Tabs.size()); }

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
    CloseMatchList(frame);
    HWND old = Tabs[Active]->view;
    Active = i;
    Tab& t = ActiveTab();
    Frame.view = t.view;
    // One font serves every view: hex mode may need the fixed stand-in, Unicode text
    // the face made for it.
    FitViewFontToMode(frame, t.View().hexMode);
    MatchViewFontToText(frame);
    Relayout(frame);
    ShowWindow(t.view, SW_SHOW);
    ShowWindow(old, SW_HIDE);
    RefreshTabStrip(frame);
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
    if (Frame.tabStrip && StatusFont())
        SendMessageW(Frame.tabStrip, WM_SETFONT, reinterpret_cast<WPARAM>(StatusFont()), TRUE);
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
