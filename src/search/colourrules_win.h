// Options > Colour Rules, and the rules' colours of a document's lines for the painters.
#ifndef LECTORIX_SEARCH_COLOURRULES_WIN_H
#define LECTORIX_SEARCH_COLOURRULES_WIN_H

#include <windows.h>

#include "app/appcontext_win.h"
#include "viewer/paintplan.h"

// The dialog over Options.ColourRuleList; after OK the rules are kept in the settings
// file, and every view and the match list are painted again.
void RunColourRulesDialog(HWND mainWindow);
INT_PTR CALLBACK COLOURRULESPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The rules turned on, compiled for doc's encoding and the code page its text is shown in
// (kept until the rules change), as a source of line colours; null when no rule is on or
// doc is not open. Rules whose patterns do not compile are skipped, with one note on the
// status line for the whole list.
ColourSource* RuleColoursOf(Document& doc);
// Options.ColourRuleList changed: compiled anew at the next paint, and noted anew.
void ColourRulesChanged();

#endif
