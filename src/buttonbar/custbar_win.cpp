// CUSTBUTDLGPROC: which buttons the bar shows, in which order, and the bubbles option.
#include "buttonbar/buttonbar_win.h"

#include "app/appcontext_win.h"
#include "base/dpi_win.h"
#include "base/handles_win.h"
#include "base/ids.h"
#include "base/wintext_win.h"

namespace {

// In 96-dpi pixels; the lists are drawn for the dialog's display.
constexpr int ItemHeight = 25;
// Both constants are in 96-dpi pixels and are scaled for the list's display before use.
constexpr int PictureWidth = 28;   // the item's left part; the text and its highlight follow
// The label is cut to this many wide characters before drawing.
constexpr int ItemTextMax = 29;

// A single value for the whole module, set on WM_INITDIALOG and WM_SETFONT. Both lists use it to
// centre their text vertically.
int fontHeight = 0;

LRESULT ListSend(HWND dialog, int list, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendDlgItemMessageW(dialog, list, message, wParam, lParam);
}

// LB_GETCURSEL returns LB_ERR (-1) when nothing is selected, and callers test for that with sel <
// 0.
int Selected(HWND dialog, int list) { return static_cast<int>(ListSend(dialog, list, LB_GETCURSEL)); }
int Count(HWND dialog, int list) { return static_cast<int>(ListSend(dialog, list, LB_GETCOUNT)); }
// Each item's data is the button number passed as lParam when the item was added.
LPARAM ItemButton(HWND dialog, int list, int index) { return ListSend(dialog, list, LB_GETITEMDATA, index); }

// Moves the selected bar item by one place, deleting it and inserting it again at the new index.
// Nothing happens when nothing is selected or the item is already at that end.
void MoveSelected(HWND dialog, int by) {
    const int sel = Selected(dialog, IDC_BB_ONBAR);
    const int to = sel + by;
    if (sel < 0 || to < 0 || to >= Count(dialog, IDC_BB_ONBAR)) return;
    const LPARAM button = ItemButton(dialog, IDC_BB_ONBAR, sel);
    ListSend(dialog, IDC_BB_ONBAR, LB_DELETESTRING, sel);
    // Deleting first shifts the later indexes: with A B C D and B selected, moving down deletes
    // index 1 to get A C D, then inserts at 2 to get A C B D.
    ListSend(dialog, IDC_BB_ONBAR, LB_INSERTSTRING, to, button);
    ListSend(dialog, IDC_BB_ONBAR, LB_SETCURSEL, to);
}

void OnInit(HWND dialog) {
    // The bar list follows slot order, and the available list holds every button whose slot is 0,
    // in number order. This relies on SetButtonLayout keeping the slot fields and the slot list in
    // agreement.
    for (int s = 0; s < Buttons.slots.count; ++s)
        ListSend(dialog, IDC_BB_ONBAR, LB_ADDSTRING, 0, Buttons.slots.button[s]);
    for (int b = 0; b < ButtonCount; ++b)
        if (Buttons.table[b].slot == 0) ListSend(dialog, IDC_BB_AVAILABLE, LB_ADDSTRING, 0, b);
    CheckDlgButton(dialog, IDC_BB_BUBBLES, Buttons.showBubbles ? BST_CHECKED : BST_UNCHECKED);
}

// The bar list's order becomes the layout and is saved at once. The dialog then ends with 1, which
// makes RunCustomizeBarDialog return true even when nothing was moved.
void OnOK(HWND dialog) {
    std::vector<int> order;
    const int n = Count(dialog, IDC_BB_ONBAR);
    for (int i = 0; i < n; ++i) order.push_back(static_cast<int>(ItemButton(dialog, IDC_BB_ONBAR, i)));
    SetButtonLayout(Buttons, order);
    Buttons.showBubbles = IsDlgButtonChecked(dialog, IDC_BB_BUBBLES) == BST_CHECKED ? 1 : 0;
    SaveButtonSettings(Buttons, Section);
    EndDialog(dialog, 1);
}

void DrawItem(const DRAWITEMSTRUCT& d) {
    // An itemID of -1 comes with an empty list; nothing is drawn for it.
    if (d.itemID == static_cast<UINT>(-1)) return;
    const int button = static_cast<int>(d.itemData);
    // Checks the item data before it indexes the table.
    if (button < 0 || button >= ButtonCount) return;
    const int dpi = WindowDpi(d.hwndItem);
    RECT text = d.rcItem;
    text.left += ScaleForDpi(PictureWidth, dpi);
    // A focus-only change toggles just the focus rectangle over the text part.
    if (d.itemAction == ODA_FOCUS) {
        DrawFocusRect(d.hDC, &text);
        return;
    }
    // The picture is drawn only on a full redraw; a selection change repaints only the text part,
    // which is the only part that is highlighted.
    if (d.itemAction & ODA_DRAWENTIRE) {
        if (HBITMAP strip = ButtonStrip()) {
            OwnedDC mem(CreateCompatibleDC(d.hDC));
            SelectedObject sel(mem.dc, strip);
            // Each pixel repeated on a larger display, as on the bar itself.
            SetStretchBltMode(d.hDC, COLORONCOLOR);
            // The source x of 26 times the button number picks that button's picture from the
            // strip. The picture is drawn 2 pixels in from the item's corner and scaled to the
            // list's dpi.
            StretchBlt(d.hDC, d.rcItem.left + ScaleForDpi(2, dpi), d.rcItem.top + ScaleForDpi(2, dpi),
                       ScaleForDpi(ButtonImageWidth, dpi), ScaleForDpi(ButtonImageHeight, dpi), mem.dc,
                       ButtonImageWidth * button, 0, ButtonImageWidth, ButtonImageHeight, SRCCOPY);
        }
    }
    const std::wstring label = Wide(LoadText(App.instance, Buttons.table[button].bubbleText)).substr(0, ItemTextMax);
    const bool selected = (d.itemState & ODS_SELECTED) != 0;
    SetTextColor(d.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    SetBkColor(d.hDC, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // Centres the text: a 25-pixel item with a 16-pixel font puts the text at top + 12 - 8 = top +
    // 4.
    const int y = d.rcItem.top + (d.rcItem.bottom - d.rcItem.top) / 2 - fontHeight / 2;
    // ETO_OPAQUE fills the whole text rectangle with the background colour set above, and that
    // fill is what draws the highlight.
    ExtTextOutW(d.hDC, text.left + ScaleForDpi(2, dpi), y, ETO_OPAQUE | ETO_CLIPPED, &text, label.c_str(),
                static_cast<UINT>(label.size()), nullptr);
    // The opaque fill erased any focus rectangle, so a full redraw of the focused item draws it
    // again.
    if ((d.itemAction & ODA_DRAWENTIRE) && (d.itemState & ODS_FOCUS)) DrawFocusRect(d.hDC, &text);
}

void MeasureFont(HWND dialog, HFONT font) {
    HWND list = GetDlgItem(dialog, IDC_BB_ONBAR);
    WindowDC dc(list ? list : dialog);
    // When the dialog has no font, the system font is measured instead.
    SelectedObject sel(dc.dc, font ? font : GetStockObject(SYSTEM_FONT));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc.dc, &tm);
    fontHeight = tm.tmHeight;
}

}   // namespace

INT_PTR CALLBACK CUSTBUTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        MeasureFont(dialog, reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
        OnInit(dialog);
        return TRUE;
    case WM_SETFONT:
        MeasureFont(dialog, reinterpret_cast<HFONT>(wParam));
        // Returning FALSE lets the dialog go on handling the font after fontHeight is updated.
        return FALSE;
    case WM_MEASUREITEM:
        // Every item gets the same height, scaled for the dialog's dpi.
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight =
            static_cast<UINT>(ScaleForDpi(ItemHeight, WindowDpi(dialog)));
        return TRUE;
    case WM_DRAWITEM:
        DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_COMMAND:
        // Only notification code 0 (a button click) is handled; list notifications fall through
        // and return FALSE.
        if (HIWORD(wParam) != 0) break;
        switch (LOWORD(wParam)) {
        case IDC_BB_ADD: {
            const int sel = Selected(dialog, IDC_BB_AVAILABLE);
            if (sel < 0) return TRUE;
            const LPARAM button = ItemButton(dialog, IDC_BB_AVAILABLE, sel);
            ListSend(dialog, IDC_BB_AVAILABLE, LB_DELETESTRING, sel);
            // Before the bar list's selection, or at its end when nothing is selected there.
            ListSend(dialog, IDC_BB_ONBAR, LB_INSERTSTRING, Selected(dialog, IDC_BB_ONBAR), button);
            return TRUE;
        }
        case IDC_BB_REMOVE: {
            const int sel = Selected(dialog, IDC_BB_ONBAR);
            if (sel < 0) return TRUE;
            const LPARAM button = ItemButton(dialog, IDC_BB_ONBAR, sel);
            ListSend(dialog, IDC_BB_ONBAR, LB_DELETESTRING, sel);
            // The removed button goes back into the available list with LB_ADDSTRING.
            ListSend(dialog, IDC_BB_AVAILABLE, LB_ADDSTRING, 0, button);
            return TRUE;
        }
        case IDC_BB_UP:
            MoveSelected(dialog, -1);
            return TRUE;
        case IDC_BB_DOWN:
            MoveSelected(dialog, 1);
            return TRUE;
        case IDOK:
            OnOK(dialog);
            return TRUE;
        case IDCANCEL:
            // Returns 0, so nothing is saved and the changes made in the lists are dropped.
            EndDialog(dialog, 0);
            return TRUE;
        case IDC_HELPBUTTON:
            ShowHelp(App.mainWindow, HELP_CONTEXT, HELPCTX_CUSTOMIZEBAR);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

bool RunCustomizeBarDialog(HWND owner) {
    // DialogBoxParamW returns -1 on failure and 0 on Cancel, so only OK's 1 counts as a change.
    return DialogBoxParamW(App.instance, LCX_WIDE(LCX_DLG_BTNBAR), owner, CUSTBUTDLGPROC, 0) > 0;
}
