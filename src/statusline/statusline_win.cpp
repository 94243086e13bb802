// STATUSWNDPROC: position, file counter, prompts and menu help, in one sunken pane.
#include "statusline/statusline_win.h"

#include <string>

#include "app/appcontext_win.h"
#include "app/progress_win.h"
#include "base/dpi_win.h"
#include "document/filelist.h"
#include "base/ids.h"
#include "document/texts.h"
#include "document/timelines.h"
#include "statusline/statustext.h"
#include "base/handles_win.h"
#include "base/wide_win.h"
#include "viewer/encoding_win.h"
#include "viewer/palette_win.h"
#include "viewer/view_win.h"
#include "base/wintext_win.h"

// The portable menu help reads WM_MENUSELECT's numbers as Windows sends them.
static_assert(SysSize == SC_SIZE && SysMove == SC_MOVE && SysMinimize == SC_MINIMIZE && SysMaximize == SC_MAXIMIZE &&
              SysClose == SC_CLOSE && SysRestore == SC_RESTORE && SysTaskList == SC_TASKLIST);
static_assert(kMenuFlagPopup == MF_POPUP);

namespace {

int borderUnit = 1;
int statusAveWidth = 0;
int statusHeight = 0;
int width = 0, height = 0;
std::string statusText;
std::string positionFormat;
std::string counterFormat;
std::string followLinesFormat;
std::string waitingFormat;
std::string followBytesFormat;
// The system menu, then File, Edit, Search, View, Options and Help.
HMENU menus[7] = {};

void Show(HWND hwnd, HDC dc);

// A format from the string table, cut to the buffer it has always been read into.
std::string LoadFormat(UINT id, int capacity) { return LoadText(App.instance, id, static_cast<size_t>(capacity - 1)); }

int BackgroundIndex() { return PaletteIndexOr(Options.StBcolour, ColourRegions()[RegionStatusLine].backgroundDefault); }

// The pane's text changes here only; the window text carries it too, so tools that read
// windows (WM_GETTEXT) see what the pane says.
void SetPaneText(HWND hwnd, std::string text) {
    if (text.size() > kStatusTextMax) text.resize(kStatusTextMax);
    statusText = std::move(text);
    SetWindowTextW(hwnd, Wide(statusText).c_str());
    Show(hwnd, nullptr);
}

// ShowStatusText: clipped and opaque inside the pane, so a new text wipes the old one.
void Show(HWND hwnd, HDC dc) {
    WindowDC own(dc ? nullptr : hwnd);
    if (!dc) dc = own.dc;
    if (!dc) return;
    const StatusPane pane = LayoutStatusPane(width, height, borderUnit, statusAveWidth, BackgroundIndex());
    SelectedObject font(dc, StatusLineFont);
    SetTextColor(dc, RegionForeground(RegionStatusLine));
    SetBkColor(dc, RegionBackground(RegionStatusLine));
    RECT clip{pane.clipLeft, pane.clipTop, pane.clipRight, pane.clipBottom};
    if (clip.right < clip.left) clip.right = clip.left;
    if (clip.bottom < clip.top) clip.bottom = clip.top;
    const std::wstring text = Wide(statusText);
    ExtTextOutW(dc, pane.textX, pane.textY, ETO_CLIPPED | ETO_OPAQUE, &clip, text.data(),
                static_cast<UINT>(text.size()), nullptr);
}

// The frame's view: what the status line describes.
const ViewWindow* ShownView() { return ViewOf(Frame.view); }

// The time the view's top line belongs to, as the document's lines write it; empty when
// they carry none (or in hex mode, whose rows are bytes).
std::string TopLineTime(const ViewWindow& v) {
    DocumentSession& d = *v.doc;
    // Not while a long read is under way: a compressed source is in the middle of it.
    if (v.hexMode || d.times.Form == TimeForm::None || JobRunning()) return {};
    const MutedNotices muted(d.doc.Cache);
    return FormatTime(LineTimeAt(d.doc, d.times, v.state.topLine + 1), d.times.LocalOffset);
}

void ShowPosition(HWND hwnd) {
    const ViewWindow* v = ShownView();
    StatusPosition p;
    std::string compression, time;
    if (v) {
        p.hexMode = v->hexMode;
        p.topLine = v->state.topLine;
        p.visibleRows = VisibleRows(v->state);
        p.leftColumn = v->state.leftColumn;
        if (v->walk) {
            p.currentEntry = v->walk->at.entry;
            p.entryCount = v->walk->at.count;
        }
    }
    if (v && v->Open()) {
        const DocumentSession& d = *v->doc;
        p.documentOpen = true;
        p.lineCount = d.doc.Index.LineCount;
        p.fileSize = d.doc.Cache.FileSize;
        compression = CompressionSummary(d.compression);
        p.compression = compression;
        time = TopLineTime(*v);
        p.time = time;
        // A compressed file is not followed; the note said so when following was turned on.
        p.following = d.followOn && (d.compression.Kind == Compression::None || d.compression.Stored);
        // Hex rows show bytes: the encoding is the text view's.
        if (!v->hexMode) p.encoding = EncodingName(ShownEncoding(d.doc));
        if (d.followWaiting) {
            SetPaneText(hwnd, WaitingText(d.displayName, waitingFormat));
            return;
        }
    }
    SetPaneText(hwnd, StatusPositionText(p, positionFormat, counterFormat, followLinesFormat, followBytesFormat));
}

void Line(HDC dc, StatusPoint a, StatusPoint b) {
    MoveToEx(dc, a.x, a.y, nullptr);
    LineTo(dc, b.x, b.y);
}

void Paint(HWND hwnd) {
    PaintDC paint(hwnd);
    const StatusPane pane = LayoutStatusPane(width, height, borderUnit, statusAveWidth, BackgroundIndex());
    if (pane.frame) {
        {
            OwnedObject pen(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT)));
            SelectedObject use(paint.dc, pen.object);
            Line(paint.dc, pane.topEdge[0], pane.topEdge[1]);
            Line(paint.dc, pane.light[0], pane.light[1]);
            LineTo(paint.dc, pane.light[2].x, pane.light[2].y);
        }
        OwnedObject pen(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
        SelectedObject use(paint.dc, pen.object);
        Line(paint.dc, pane.shadow[0], pane.shadow[1]);
        LineTo(paint.dc, pane.shadow[2].x, pane.shadow[2].y);
    }
    Show(hwnd, paint.dc);
}

// Which of the menus taken at creation a WM_MENUSELECT pop-up is: the pop-up at
// position item of the menu in lParam.
MenuPopup PopupOf(HMENU parent, UINT item, UINT flags) {
    HMENU popup = parent ? GetSubMenu(parent, static_cast<int>(item)) : nullptr;
    static const MenuPopup order[7] = {MenuPopup::System, MenuPopup::File,    MenuPopup::Edit, MenuPopup::Search,
                                       MenuPopup::View,   MenuPopup::Options, MenuPopup::Help};
    for (int i = 0; i < 7; ++i)
        if (popup && popup == menus[i]) return order[i];
    if (parent && parent == menus[0]) return MenuPopup::System;
    // The system menu's own pop-up belongs to a menu of the system's.
    if (flags & MF_SYSMENU) return MenuPopup::System;
    return MenuPopup::Unknown;
}

LRESULT OnMenuSelect(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    const UINT item = LOWORD(wParam);
    const UINT flags = HIWORD(wParam);
    HMENU menu = reinterpret_cast<HMENU>(lParam);
    const bool closing = flags == kMenuClosing;
    const MenuPopup popup = !closing && (flags & MF_POPUP) ? PopupOf(menu, item, flags) : MenuPopup::Unknown;
    const ViewWindow* v = ShownView();
    const LaunchFacts launch = v && v->Open() ? v->doc->launch : LaunchFacts{};
    const MenuHelp help = ChooseMenuHelp(flags, item, popup, launch.asProgram, launch.inEditor);
    if (help.showPosition) ShowPosition(hwnd);
    else SetPaneText(hwnd, help.stringId > 0 ? LoadText(help.stringId, kStatusTextMax) : std::string());
    return DefWindowProcW(hwnd, WM_MENUSELECT, wParam, lParam);
}

}   // namespace

namespace {

// A 10-point sans-serif for the display the main window is on.
void CreateStatusFont(int dpi) {
    borderUnit = GetSystemMetrics(SM_CYBORDER);
    if (borderUnit < 1) borderUnit = 1;
    {
        WindowDC screen(nullptr);
        LOGFONTW lf{};
        lf.lfHeight = MulDiv(-10, dpi, 72);
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = ANSI_CHARSET;
        lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        lstrcpynW(lf.lfFaceName, L"MS Sans Serif", LF_FACESIZE);
        if (StatusLineFont) DeleteObject(StatusLineFont);
        StatusLineFont = CreateFontForDpi(lf, dpi);
        SelectedObject font(screen.dc, StatusLineFont);
        TEXTMETRICW tm{};
        GetTextMetricsW(screen.dc, &tm);
        statusAveWidth = tm.tmAveCharWidth;
        statusHeight = StatusLineHeight(borderUnit, tm.tmHeight, tm.tmExternalLeading);
    }
}

}   // namespace

HWND CreateStatusLine(HWND mainWindow) {
    CreateStatusFont(WindowDpi(mainWindow));
    return CreateWindowW(L"LctxSt", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, mainWindow,
                         reinterpret_cast<HMENU>(ID_STATUS), App.instance, nullptr);
}

void RescaleStatusLine(int dpi) {
    CreateStatusFont(dpi);
    if (Frame.status) InvalidateRect(Frame.status, nullptr, TRUE);
}

int StatusHeight() { return statusHeight; }

const std::string& StatusLineText() { return statusText; }

void SetStatusLineText(HWND status, const char* text) {
    if (status) SetPaneText(status, text ? text : "");
}

LRESULT CALLBACK STATUSWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        positionFormat = LoadFormat(IDS_STATUSPOSITION, 30);
        counterFormat = LoadFormat(IDS_STATUSFILECOUNT, 30);
        followLinesFormat = LoadFormat(IDS_STATUSFOLLOWLINES, 40);
        followBytesFormat = LoadFormat(IDS_STATUSFOLLOWBYTES, 40);
        waitingFormat = LoadFormat(IDS_FOLLOWWAITING, 40);
        HWND main = GetParent(hwnd);
        menus[0] = GetSystemMenu(main, FALSE);
        HMENU bar = GetMenu(main);
        for (int i = 0; i < 6; ++i) menus[i + 1] = bar ? GetSubMenu(bar, i) : nullptr;
        statusText.clear();
        break;
    }
    case WM_DESTROY:
        if (StatusLineFont) DeleteObject(StatusLineFont);
        StatusLineFont = nullptr;
        return 0;
    case WM_SIZE:
        width = LOWORD(lParam);
        height = HIWORD(lParam);
        break;
    case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, RegionBrush[RegionStatusLine]);
        return 1;
    }
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_MENUSELECT:
        return OnMenuSelect(hwnd, wParam, lParam);
    case UM_STATUSREFRESH:
        ShowPosition(hwnd);
        return 0;
    case UM_STATUSTEXT:
        SetPaneText(hwnd,
                    static_cast<int>(wParam) > 0 ? LoadText(static_cast<int>(wParam), kStatusTextMax) : std::string());
        // The position replaces "Reading..." once the reading is done.
        if (wParam == IDS_READING) PostMessageW(hwnd, UM_STATUSREFRESH, 0, 0);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (ShownView() && ShownView()->Open()) SendMessageW(GetParent(hwnd), WM_COMMAND, IDM_GOTO, 0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
