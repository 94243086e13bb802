// Expanding a start-file wild-card against the file system.
#include <windows.h>

#include <string>

#include "document/filelist.h"
#include "shell/startup.h"

WildcardResult ExpandWildcard(std::string& wildcard)
{
    // Qualify first: "\*.txt" means the current drive's root and "c:*.bat" the current
    // directory of drive c:, which a plain split would both get wrong.
    char full[MAX_PATH];
    const DWORD n = GetFullPathNameA(wildcard.c_str(), MAX_PATH, full, nullptr);
    if (n == 0 || n >= MAX_PATH) {
        wildcard.clear();
        return {};
    }
    wildcard = full;

    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(wildcard.c_str(), &found);
    bool more = find != INVALID_HANDLE_VALUE;
    constexpr DWORD skip = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    WildcardResult result = ExpandWildcardMatches(wildcard, [&](std::string& name) {
        while (more) {
            const bool wanted = (found.dwFileAttributes & skip) == 0;
            if (wanted) name = found.cFileName;
            more = FindNextFileA(find, &found) != 0;
            if (wanted) return true;
        }
        return false;
    });
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
    return result;
}
