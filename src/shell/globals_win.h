// Program-wide state of the running copy, shared by the window procedures. Each item has
// one owner that changes it; the others read it.
#ifndef LECTORIX_SHELL_GLOBALS_WIN_H
#define LECTORIX_SHELL_GLOBALS_WIN_H

#include <windows.h>
#include "document/associations.h"
#include "document/filekind.h"
#include "document/lineindex.h"
#include "base/intl.h"
#include "base/profile.h"
#include "shell/settings.h"

extern Settings Options;          // read at start-up, changed by dialogs
extern ProfileSection Section;    // the INI section every settings read and write uses
extern IntlSettings Intl;         // WIN.INI [intl]
extern Document Doc;              // the open document's cache and line index
extern FileKindInfo DocumentKind; // what the open document is

// The document settings as the options hold them now.
DocumentSettings CurrentDocumentSettings();

#endif
