/*
 * Maps each archive format to its row of member handlers; FindArchiveHandler scans the fixed table
 * and returns that row, or null when no row matches.
 */
#include "shell/archives_win.h"

#include "tar/tar_win.h"
#include "zip/zip_win.h"

namespace {

// Zip members are expanded into a file of their own (takeMember), while tar members are viewed in
// place (takeRange).
const ArchiveHandler Handlers[] = {
    {ArchiveFormat::Zip, ExtractZipMember, TakeExpandedMember, nullptr, ListArchiveAgain},
    {ArchiveFormat::Tar, ChooseTarMember, nullptr, TakeTarMember, ListTarAgain},
};

}   // namespace

const ArchiveHandler* FindArchiveHandler(ArchiveFormat format) {
    for (const ArchiveHandler& h : Handlers)
        if (h.format == format) return &h;
    return nullptr;
}
