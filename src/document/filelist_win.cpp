// Expanding a start-file wild-card against the file system, and the file system's
// comparison of names for every file list.
#include <windows.h>

#include <string>

#include "base/findfile_win.h"
#include "base/pathtext_win.h"
#include "document/filelist.h"

namespace {

// Names in the list compare as the file system compares them.
[[maybe_unused]] const bool SystemNameCompare = (SetNameCompare(CompareNames), true);

}   // namespace

WildcardResult ExpandWildcard(FileList& list, std::string& wildcard, WalkPosition& walk) {
    // Qualify first: "\*.txt" means the current drive's root and "c:*.bat" the current
    // directory of drive c:, which a plain split would both get wrong.
    wildcard = FullPath(wildcard);
    if (wildcard.empty()) return {};

    FileFinder finder(Wide(wildcard));
    return ExpandWildcardMatches(list, wildcard, walk, [&](std::string& name) {
        const WIN32_FIND_DATAW* found = finder.NextPlainFile();
        if (found) name = Narrow(found->cFileName);
        return found != nullptr;
    });
}
