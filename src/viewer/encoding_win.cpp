#include "viewer/encoding_win.h"

#include "app/appcontext_win.h"
#include "base/ids.h"
#include "base/translate.h"
#include "viewer/palette_win.h"
#include "viewer/selection.h"
#include "viewer/selection_win.h"
#include "viewer/view_win.h"

EncodingChoice ChosenEncoding = EncodingChoice::Automatic;

static_assert(IDM_ENC_UTF16BE - IDM_ENC_AUTO == static_cast<int>(EncodingChoice::Utf16Be),
              "the menu items follow EncodingChoice");

namespace {

// A forced choice's encoding: EncodingChoice without Automatic.
TextEncoding ForcedEncoding(EncodingChoice c) {
    return static_cast<TextEncoding>(static_cast<int>(c) - static_cast<int>(EncodingChoice::Ansi));
}

void SetTranslations(EncodingChoice c) {
    switch (c) {
    case EncodingChoice::Ansi:
        EbcdicToAscii = false;
        Options.OemToAnsi = 0;
        break;
    case EncodingChoice::Oem:
        EbcdicToAscii = false;
        Options.OemToAnsi = 1;
        break;
    case EncodingChoice::Ebcdic:
        EbcdicToAscii = true;
        break;
    case EncodingChoice::Automatic:
        // Detected afresh, with no translation forced: an 8-bit file reads as ANSI.
        EbcdicToAscii = false;
        Options.OemToAnsi = 0;
        break;
    default:
        break;
    }
}

}  // namespace

void CheckEncodingMenu() {
    if (!Frame.mainMenu) return;
    CheckMenuRadioItem(Frame.mainMenu, IDM_ENC_AUTO, IDM_ENC_UTF16BE, IDM_ENC_AUTO + static_cast<UINT>(ChosenEncoding),
                       MF_BYCOMMAND);
}

void RunEncodingCommand(HWND main, UINT id) {
    if (id < IDM_ENC_AUTO || id > IDM_ENC_UTF16BE) return;
    const auto choice = static_cast<EncodingChoice>(id - IDM_ENC_AUTO);
    ChosenEncoding = choice;
    SetTranslations(choice);
    CheckEncodingMenu();
    if (!Session.open) {
        RefreshStatus();
        return;
    }
    Session.doc.Settings.Encoding = choice;
    if (choice == EncodingChoice::Automatic) {
        SendMessageW(main, WM_COMMAND, IDM_INTERNALREOPEN, 0);
        return;
    }
    SetDocumentEncoding(Session.doc, ForcedEncoding(choice));
    MatchViewFontToText(main);
    // Columns of the selection and of a match count characters of the old reading.
    if (Sel.startLine != 0) ClearSelection(Sel.startLine, Sel.endLine);
    SetSelectionMenuState(false);
    ClearHighlight();
    ForgetMeasuredLine();
    // The lines may have been counted anew: the scroll ranges follow.
    Relayout(main);
    if (Frame.view) InvalidateRect(Frame.view, nullptr, TRUE);
    RefreshStatus();
}

TextEncoding ShownEncoding() {
    const TextEncoding e = Session.doc.Encoding;
    if (IsUnicode(e)) return e;
    if (EbcdicToAscii) return TextEncoding::Ebcdic;
    // The user's choice alone: the font's character set says nothing about the file (the
    // system font of a Russian or Japanese Windows is no ANSI_CHARSET font).
    return Options.OemToAnsi ? TextEncoding::Oem : TextEncoding::Ansi;
}

UINT ShownCodePage() {
    return ShownEncoding() == TextEncoding::Oem ? CP_OEMCP : CP_ACP;
}
