#include "viewer/encoding_win.h"

#include <map>

#include "app/appcontext_win.h"
#include "base/ids.h"
#include "base/translate.h"
#include "base/wide_win.h"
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

}   // namespace

void CheckEncodingMenu() {
    if (!Frame.mainMenu) return;
    CheckMenuRadioItem(Frame.mainMenu, IDM_ENC_AUTO, IDM_ENC_UTF16BE, IDM_ENC_AUTO + static_cast<UINT>(ChosenEncoding),
                       MF_BYCOMMAND);
}

void RunEncodingCommand(HWND main, ViewWindow& v, UINT id) {
    if (id < IDM_ENC_AUTO || id > IDM_ENC_UTF16BE) return;
    const auto choice = static_cast<EncodingChoice>(id - IDM_ENC_AUTO);
    ChosenEncoding = choice;
    SetTranslations(choice);
    CheckEncodingMenu();
    if (!v.Open()) {
        RefreshStatus();
        return;
    }
    Document& doc = v.doc->doc;
    doc.Settings.Encoding = choice;
    if (choice == EncodingChoice::Automatic) {
        SendMessageW(main, WM_COMMAND, IDM_INTERNALREOPEN, 0);
        return;
    }
    SetDocumentEncoding(doc, ForcedEncoding(choice));
    MatchViewFontToText(main);
    // Columns of the selection and of a match count characters of the old reading.
    if (v.sel.startLine != 0) ClearSelection(v, v.sel.startLine, v.sel.endLine);
    AnnounceSelection(v, false);
    ClearHighlight(v);
    ForgetMeasuredLine(v);
    // The lines may have been counted anew: the scroll ranges follow.
    Relayout(main);
    InvalidateRect(v.hwnd, nullptr, TRUE);
    RefreshStatus();
}

TextEncoding ShownEncoding(const Document& doc) {
    const TextEncoding e = doc.Encoding;
    if (IsUnicode(e)) return e;
    if (EbcdicToAscii) return TextEncoding::Ebcdic;
    // The user's choice alone: the font's character set says nothing about the file (the
    // system font of a Russian or Japanese Windows is no ANSI_CHARSET font).
    return Options.OemToAnsi ? TextEncoding::Oem : TextEncoding::Ansi;
}

UINT ShownCodePage() { return !EbcdicToAscii && Options.OemToAnsi ? CP_OEMCP : CP_ACP; }

namespace {

// The characters of a two-byte code page's pairs, lead byte by lead byte.
void FillPairs(UINT codePage, ByteCase& c) {
    c.pairs.assign(0x10000, u'\xFFFD');
    for (int lead = 0; lead < 256; ++lead) {
        if (c.chars[static_cast<size_t>(lead)] != 0 || lead == 0) continue;
        for (int trail = 1; trail < 256; ++trail) {
            const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            wchar_t w[2] = {};
            if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, in, 2, w, 2) == 1)
                c.pairs[static_cast<size_t>(lead) * 256 + static_cast<size_t>(trail)] = static_cast<char16_t>(w[0]);
        }
    }
}

// Each byte's character in the code page, its upper and lower case (when those are one
// byte of the code page too), and whether it is a letter. A lead byte alone is nothing;
// the characters of its pairs are kept apart.
ByteCase ByteCaseOf(UINT codePage) {
    ByteCase c;
    CPINFO info{};
    const bool twoByte = GetCPInfo(codePage, &info) && info.MaxCharSize == 2;
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<uint8_t>(b);
        c.upper[byte] = c.lower[byte] = byte;
        wchar_t w = 0;
        const char in = static_cast<char>(b);
        if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, &in, 1, &w, 1) != 1) {
            c.chars[byte] = twoByte && IsDBCSLeadByteEx(codePage, byte) ? 0 : 0xFFFD;
            continue;
        }
        c.chars[byte] = static_cast<char32_t>(w);
        c.letter[byte] = IsCharAlphaW(w) != 0;
        auto inCodePage = [&](wchar_t cased) {
            BOOL usedDefault = FALSE;
            const std::string out =
                BytesInCodePage(std::wstring_view(&cased, 1), codePage, WC_NO_BEST_FIT_CHARS, &usedDefault);
            return out.size() == 1 && !usedDefault ? static_cast<uint8_t>(out[0]) : byte;
        };
        wchar_t up = w, low = w;
        CharUpperBuffW(&up, 1);
        CharLowerBuffW(&low, 1);
        c.upper[byte] = inCodePage(up);
        c.lower[byte] = inCodePage(low);
    }
    if (twoByte) FillPairs(codePage, c);
    IndexCodePage(c);
    return c;
}

}   // namespace

const ByteCase& ShownByteCase() {
    const UINT codePage = ShownCodePage() == CP_OEMCP ? GetOEMCP() : GetACP();
    if (codePage == 1252) return AnsiByteCase();
    // The system's code pages do not change while the program runs: two at most.
    static std::map<UINT, ByteCase> made;
    auto it = made.find(codePage);
    if (it == made.end()) it = made.emplace(codePage, ByteCaseOf(codePage)).first;
    return it->second;
}
