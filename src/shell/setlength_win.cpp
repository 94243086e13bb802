// The Set Line Length dialog (SETLEN): the length non-text documents are cut into.
#include <windows.h>

#include "document/lineindex.h"
#include "app/appcontext_win.h"
#include "shell/docdialogs_win.h"
#include "base/ids.h"
#include "base/wintext_win.h"
#include "app/message_win.h"

namespace {

// The document whose length the dialog sets.
Document* LengthDoc = nullptr;

}   // namespace

INT_PTR CALLBACK SETLENDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemInt(dialog, IDC_SETLEN_VALUE, static_cast<UINT>(Options.FixedLineLen), TRUE);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: {
            // At most 4 characters are taken.
            const std::string field = GetItemText(dialog, IDC_SETLEN_VALUE).substr(0, 4);
            int value = 0;
            if (!ParseLineLength(field, value)) {
                ShowMessage(dialog, IDS_BADLINELEN);
                return TRUE;
            }
            SetFixedLineLength(*LengthDoc, value);
            Options.FixedLineLen = static_cast<int16_t>(value);   // kept by Save Settings
            EndDialog(dialog, 1);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

bool RunSetLineLengthDialog(HWND owner, Document& doc) {
    LengthDoc = &doc;
    return DialogBoxParamW(App.instance, LCX_WIDE(LCX_DLG_SETLEN), owner, SETLENDLGPROC, 0) == 1;
}
