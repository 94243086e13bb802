// Printing on Win32: the current printer, the print command and its dialogs, Page Setup
// and Printer Setup.
#ifndef LECTORIX_PRINT_PRINT_WIN_H
#define LECTORIX_PRINT_PRINT_WIN_H

#include <windows.h>
#include <cstdint>
#include <string>

#include "app/appcontext_win.h"
#include "print/printsettings.h"

// The print options of the running program: read when Page Setup or a job first needs
// them, changed by Page Setup and the print dialog (defined in pagesetup_win.cpp).
extern PrintSettings PrintOptions;

// The printer chosen last (DEVNAMES and DEVMODE from PrintDlg); both 0 until one is needed.
extern HGLOBAL PrinterDevNames;
extern HGLOBAL PrinterDevMode;

// A new DC of the current printer (the system's default until one is chosen), or 0 when
// there is no printer; the caller deletes it. Other layers ask through PrinterDC().
HDC CurrentPrinterDC();
// Forgets the chosen printer, so the next job takes the default again.
void ReleasePrinter();
// "<device> on <port>" of the current printer; empty when none is chosen.
std::string CurrentPrinterText();

// The printer-setup dialog; non-zero when the user pressed OK.
int PrinterSetup(HWND owner);
// The Page Setup dialog; dc 0 makes (and deletes) a DC of the current printer.
void PageSetup(HWND owner, HDC dc);

// The print command: doc or its selection (lines or hex rows selStart..selEnd, either
// order; 0 when there is none).
struct Document;
void PrintDocument(HWND main, Document& doc, const std::string& displayName, HFONT viewFont, bool hexMode,
                   int64_t selStart, int64_t selEnd);

INT_PTR CALLBACK PRINTOPTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PRINTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The abort procedure (ABORTPROC itself is the SDK's name for its type).
BOOL CALLBACK PRINTABORTPROC(HDC dc, int code);
INT_PTR CALLBACK PAGESETUPDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
UINT_PTR CALLBACK FONTHOOK(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

#endif
