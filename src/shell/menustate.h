// Which menu items and bar buttons are enabled, and which items checked: the rules of the
// command table (base/commandtable.h) as functions of the document state.
#ifndef LECTORIX_SHELL_MENUSTATE_H
#define LECTORIX_SHELL_MENUSTATE_H

#include "base/commandtable.h"

struct DocumentMenuInputs {
    bool documentOpen = false;
    bool isText = false;   // IsText of the open document
    bool hexMode = false;
    bool isArchive = false;            // the document is an archive of a format listed
    bool archiveMemberShown = false;   // an expanded archive member is shown
    bool editorNameEmpty = false;
    bool launchable = false;   // a way to launch the document was found
    bool prevAvailable = false;
    bool nextAvailable = false;
    bool selectionExists = false;
    bool matchExists = false;   // the last search since the open or mode switch found a match
    bool compressed = false;    // the file is compressed (what it holds or its own bytes shown)
    bool storedBytesShown = false;
    bool wrapLines = false;   // the WrapLines option
};

// Whether rule holds in the state in; None never does.
bool RuleHolds(CommandRule rule, const DocumentMenuInputs& in);

// The menu item of row: its own rule where it has one, else the command's.
bool ItemEnabled(const CommandRow& row, const DocumentMenuInputs& in);

#endif
