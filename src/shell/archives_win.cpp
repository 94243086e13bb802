#include "shell/archives_win.h"

#include "zip/zip_win.h"

namespace {

const ArchiveHandler Handlers[] = {
    {ArchiveFormat::Zip, ExtractZipMember, TakeExpandedMember, ListArchiveAgain},
};

}   // namespace

const ArchiveHandler* FindArchiveHandler(ArchiveFormat format) {
    for (const ArchiveHandler& h : Handlers)
        if (h.format == format) return &h;
    return nullptr;
}
