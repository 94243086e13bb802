// The archive formats whose members the program lists and expands, one row each. The
// session and the commands speak of archives; a new format adds its folder and a row.
#ifndef LECTORIX_SHELL_ARCHIVES_WIN_H
#define LECTORIX_SHELL_ARCHIVES_WIN_H

#include <windows.h>
#include <string>

#include "app/appcontext_win.h"
#include "document/filekind.h"

struct ArchiveHandler {
    ArchiveFormat format;
    // The list of the archive open now: the member chosen is expanded into a file of its
    // own, and UM_MEMBERREADY is posted when it is there (the document is closed meanwhile
    // and opened again when nothing comes of it).
    void (*chooseMember)(HWND owner, DocumentSession& archive);
    // UM_MEMBERREADY: the expanded copy's path, or empty after saying why there is none.
    std::string (*takeMember)(HWND owner);
    // The archive was opened again after its member was shown: its list shows again,
    // with the member chosen before.
    void (*listAgain)(HWND owner);
};

// The row of a format; null for ArchiveFormat::None.
const ArchiveHandler* FindArchiveHandler(ArchiveFormat format);

#endif
