// The archive formats whose members the program lists and expands, one row each. The
// session and the commands speak of archives; a new format adds its folder and a row.
#ifndef LECTORIX_SHELL_ARCHIVES_WIN_H
#define LECTORIX_SHELL_ARCHIVES_WIN_H

#include <windows.h>
#include <string>

#include "app/appcontext_win.h"
#include "document/filekind.h"
#include "document/rangesource.h"

struct ArchiveHandler {
    ArchiveFormat format;
    // The list of the archive open now: UM_MEMBERREADY is posted for the member chosen.
    // A format expanded by a helper has the member written into a file of its own first
    // (the document is closed meanwhile and opened again when nothing comes of it).
    void (*chooseMember)(HWND owner, DocumentSession& archive);
    // UM_MEMBERREADY, for a format whose member is expanded: the copy's path, or empty
    // after saying why there is none.
    std::string (*takeMember)(HWND owner);
    // UM_MEMBERREADY, for a format whose member is viewed in place: where it lies in the
    // archive's stream. Null for a format that expands.
    bool (*takeRange)(HWND owner, MemberRange& member);
    // The archive was opened again after its member was shown: its list shows again,
    // with the member chosen before.
    void (*listAgain)(HWND owner);
};

// The row of a format; null for ArchiveFormat::None.
const ArchiveHandler* FindArchiveHandler(ArchiveFormat format);

#endif
