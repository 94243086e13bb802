// Expanding a start-file wild-card against the file system, and the file system's
// comparison of names for every file list.
#include <windows.h>

#include <string>

#include "base/pathtext_win.h"
#include "document/filelist.h"

namespace {

// Names in the list compare as the file system compares them.
[[maybe_unused]] const bool SystemNameCompare = (SetNameCompare(CompareNames), true);

}  // namespace

WildcardResult ExpandWildcard(FileList& list, std::string& wildcard, WalkPosition& walk)
{
    // Qualify first: "\*.txt" means the current drive's root and "c:*.bat" the current
    // directory of drive c:, which a plain split would both get wrong.
    wildcard = FullPath(wildcard);
    if (wildcard.empty()) return {};

    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(Wide(wildcard).c_str(), &found);
    bool more = find != INVALID_HANDLE_VALUE;
    constexpr DWORD skip = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    WildcardResult result = ExpandWildcardMatches(list, wildcard, walk, [&](std::string& name) {
        while (more) {
            const bool wanted = (found.dwFileAttributes & skip) == 0;
            if (wanted) name = Narrow(found.cFileName);
            more = FindNextFileW(find, &found) != 0;
            if (wanted) return true;
        }
        return false;
    });
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
    return result;
}
