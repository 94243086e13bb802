// The View menu's encodings: the one the user chose, which the open document and every
// document opened after it are read in, and the name the status line shows.
#ifndef LECTORIX_VIEWER_ENCODING_WIN_H
#define LECTORIX_VIEWER_ENCODING_WIN_H

#include <windows.h>

#include "base/textcodec.h"
#include "base/translate.h"

// Automatic until the user chooses another; opening a document applies it.
extern EncodingChoice ChosenEncoding;

// An encoding command (IDM_ENC_AUTO..IDM_ENC_UTF16BE). ANSI, OEM and EBCDIC set the
// translation options the 8-bit views have always used; Automatic opens the document
// again so that it is detected anew.
struct ViewWindow;
void RunEncodingCommand(HWND main, ViewWindow& v, UINT id);

// The radio mark on the chosen item.
void CheckEncodingMenu();

// What a document's text is shown as: a Unicode encoding, or the 8-bit view the user
// chose (Automatic's choice for an 8-bit file is ANSI).
struct Document;
TextEncoding ShownEncoding(const Document& doc);
// The code page an 8-bit document's bytes are read in for the screen, the printer, the
// clipboard and Find: CP_OEMCP for the OEM view, CP_ACP otherwise.
UINT ShownCodePage();
// The letters and case of that code page, as Find ignores case in 8-bit text: the core's
// fixed tables for 1252, else what the system says of each byte's character.
const ByteCase& ShownByteCase();

#endif
