/*
 * Looks up display texts by number: LoadText asks the installed source, or the built-in table when
 * none is installed, and cuts the result to a length limit; SetTextSource swaps the source for
 * every later call.
 */
#include "document/texts.h"

#include <iterator>

#include "base/ids.h"
#include "document/filekind.h"

namespace {

struct Entry {
    int id;
    const char* text;
};

// Typos and trailing blanks are the program's own.
constexpr Entry Defaults[] = {
    {IDS_KIND_BASE + Win16Program, "Windows 16 bit Program"},
    {IDS_KIND_BASE + Win16Dll, "Windows 16 bit DLL "},
    {IDS_KIND_BASE + VxdDriver, "Windows VxD Driver"},
    {IDS_KIND_BASE + Win32Dll, "Windows 32 bit DLL"},
    {IDS_KIND_BASE + Win32Program, "Windows 32 bit Executable"},
    {IDS_KIND_BASE + Os2Program1x, "OS/2 1.x Executable"},
    {IDS_KIND_BASE + Os2Program2x, "OS/2 2.x Executable"},
    {IDS_KIND_BASE + DosProgram, "DOS Executable"},
    {IDS_KIND_BASE + SelfExtractingZip, "Self Extracting ZIP"},
    {IDS_KIND_BASE + ZipArchive, "Zip File"},
    {IDS_KIND_BASE + CompressedFile, "Compressed File"},
    {IDS_KIND_BASE + Win64Program, "Windows 64 bit Executable"},
    {IDS_KIND_BASE + CoffObject, "COFF Object File"},
    {IDS_KIND_BASE + TarArchive, "Tar Archive"},
    {IDS_NOTAVAILABLE, "N/A"},
    {IDS_ATTR_READONLY, "Read-only"},
    {IDS_ATTR_ARCHIVE, "Archive"},
    {IDS_ATTR_SYSTEM, "System"},
    {IDS_ATTR_HIDDEN, "Hidden"},
};

// Null until SetTextSource installs one; shared by every LoadText call.
TextSource Source = nullptr;

}   // namespace

bool DefaultText(int id, std::string& out) {
    // A linear search where the first entry with the id wins; an unknown id leaves out untouched.
    for (const Entry& e : Defaults) {
        if (e.id == id) {
            out = e.text;
            return true;
        }
    }
    return false;
}

void SetTextSource(TextSource source) { Source = source; }

std::string LoadText(int id, size_t maxChars) {
    std::string text;
    // A failed lookup always yields an empty text, even if the source wrote into it before
    // failing.
    if (!(Source ? Source(id, text) : DefaultText(id, text))) text.clear();
    // The limit counts bytes: with maxChars 5, "Read-only" becomes "Read-".
    if (text.size() > maxChars) text.resize(maxChars);
    return text;
}
