// PREFDLGPROC: the display, translation, tab, launch, delete, ZIP and session options in one
// dialog. OK applies them at once; Save Settings stores them.
#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "shell/app_win.h"
#include "shell/commands_win.h"
#include "shell/dialogs_win.h"
#include "shell/instance_win.h"
#include "shell/tabs_win.h"
#include "app/appcontext_win.h"
#include "base/ids.h"
#include "base/wintext_win.h"
#include "shell/mainwnd_win.h"
#include "viewer/view_win.h"
#include "app/message_win.h"
#include "base/numtext.h"
#include "base/translate.h"

namespace {

struct CheckOption {
    int id;
    int16_t Settings::*value;
};

const CheckOption CheckOptions[] = {
    {IDC_PREF_OEMTOANSI, &Settings::OemToAnsi},       {IDC_PREF_RULER, &Settings::Ruler},
    {IDC_PREF_SCROLLBARS, &Settings::ScrollBars},     {IDC_PREF_STATUSLINE, &Settings::StatusLine},
    {IDC_PREF_BUTTONBAR, &Settings::ButtonBar},       {IDC_PREF_EXPANDTABS, &Settings::Ptabs},
    {IDC_PREF_MINONLAUNCH, &Settings::MinOnLaunch},   {IDC_PREF_MAXLAUNCH, &Settings::MaxLaunchApp},
    {IDC_PREF_LOADONDELETE, &Settings::LoadOnDelete}, {IDC_PREF_AUTOZIP, &Settings::AutoZip},
    {IDC_PREF_RESTORETABS, &Settings::RestoreTabs},   {IDC_PREF_SINGLEINSTANCE, &Settings::SingleInstance},
    {IDC_PREF_KEEPMARKS, &Settings::KeepMarks},
};

constexpr int TabSizeChars = 2;   // "100" reads as 10

// What the dialog started with: a change of either drops the selection.
int16_t startTabSize = 0, startPtabs = 0;

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

void OnInit(HWND dialog) {
    CheckDlgButton(dialog, IDC_PREF_EBCDIC, EbcdicToAscii ? BST_CHECKED : BST_UNCHECKED);
    for (const CheckOption& c : CheckOptions)
        CheckDlgButton(dialog, c.id, Options.*c.value ? BST_CHECKED : BST_UNCHECKED);
    // The editor is a path: as long as a path may be, never cut short.
    SendDlgItemMessageW(dialog, IDC_PREF_EDITOR, EM_LIMITTEXT, MaxPathChars, 0);
    SetItemText(dialog, IDC_PREF_EDITOR, Options.EditorName);
    SetDlgItemInt(dialog, IDC_PREF_TABSIZE, static_cast<UINT>(Options.TabSize), TRUE);
    SetDlgItemInt(dialog, IDC_PREF_MAXTEXTSIZE, static_cast<UINT>(std::max<int16_t>(Options.MaxTextSize, 0)), FALSE);
    startTabSize = Options.TabSize;
    startPtabs = Options.Ptabs;
}

bool OnOK(HWND dialog) {
    // As the field's old buffer did: only its first characters are read.
    const std::string tab = GetItemText(dialog, IDC_PREF_TABSIZE).substr(0, TabSizeChars);
    const int32_t tabSize = ParseProfileInt(tab, 0);
    if (tabSize < 2 || tabSize > 16) {
        ShowMessage(dialog, IDS_BADTABSIZE);
        return false;
    }
    // Megabytes, 0 for no limit; it applies to the files opened from now on.
    BOOL read = FALSE;
    const UINT maxText = GetDlgItemInt(dialog, IDC_PREF_MAXTEXTSIZE, &read, FALSE);
    if (!read || maxText > INT16_MAX) {
        ShowMessage(dialog, IDS_BADLINELEN);
        return false;
    }
    Options.TabSize = static_cast<int16_t>(tabSize);
    Options.MaxTextSize = static_cast<int16_t>(maxText);
    EbcdicToAscii = Checked(dialog, IDC_PREF_EBCDIC);
    for (const CheckOption& c : CheckOptions) Options.*c.value = Checked(dialog, c.id) ? 1 : 0;
    Options.EditorName = GetItemText(dialog, IDC_PREF_EDITOR);
    // Each open document expands tabs by its own copy of the options.
    ForEachTab([](Tab& t) {
        t.doc->doc.Settings.Ptabs = Options.Ptabs != 0;
        t.doc->doc.Settings.TabSize = Options.TabSize;
    });

    HWND main = App.mainWindow;
    // Later starts hand their files to this program from now on, or no longer.
    ListenForInstances(Options.SingleInstance != 0);
    Relayout(main);
    const bool tabsChanged = Options.TabSize != startTabSize || Options.Ptabs != startPtabs;
    ForEachView([tabsChanged](ViewWindow& v) {
        InvalidateRect(v.hwnd, nullptr, TRUE);
        // Columns counted with the old tabs select other characters now.
        if (tabsChanged) DropSelection(v);
    });
    return true;
}

}   // namespace

INT_PTR CALLBACK PREFDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        OnInit(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            if (OnOK(dialog)) EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        case IDC_HELPBUTTON:
            ShowHelp(App.mainWindow, HELP_CONTEXT, HELPCTX_PREFERENCES);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

bool RunPreferencesDialog(HWND owner) {
    return DialogBoxParamW(App.instance, LCX_WIDE(LCX_DLG_PREFER), owner, PREFDLGPROC, 0) > 0;
}
