#include "shell/filedialogs.h"

#include <algorithm>

#include "document/filelist.h"
#include "base/unicode.h"
#include "base/numtext.h"

namespace {

// A text cut into its characters, each as its own UTF-8 bytes.
std::vector<std::string_view> Characters(std::string_view text) {
    std::vector<std::string_view> out;
    for (size_t pos = 0; pos < text.size();) {
        const size_t start = pos;
        NextUtf8(text, pos, true);
        out.push_back(text.substr(start, pos - start));
    }
    return out;
}

bool SameCharacter(std::string_view a, std::string_view b) { return a == b || CompareFileNames(a, b) == 0; }

// One wild-card pattern against a name, character by character with case ignored;
// iterative with one back-track point, so a long name cannot make it slow.
bool MatchOne(std::string_view nameText, std::string_view patternText) {
    const std::vector<std::string_view> name = Characters(nameText), pattern = Characters(patternText);
    size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == "?" || SameCharacter(pattern[p], name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == "*") {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == "*") ++p;
    return p == pattern.size();
}

}   // namespace

std::string PrepareFilterText(std::string_view text) {
    if (text.empty()) return std::string(2, '\0');
    const char separator = text.back();
    std::string out(text);
    std::replace(out.begin(), out.end(), separator, '\0');
    out.push_back('\0');
    return out;
}

std::string FilterPattern(std::string_view prepared, int index) {
    // Pairs of zero-terminated texts: description, pattern; an empty text ends the list.
    size_t at = 0;
    for (int pair = 1;; ++pair) {
        const size_t descEnd = prepared.find('\0', at);
        if (descEnd == std::string_view::npos || descEnd == at) return {};
        const size_t patStart = descEnd + 1;
        const size_t patEnd = prepared.find('\0', patStart);
        if (patEnd == std::string_view::npos) return {};
        if (pair == index) return std::string(prepared.substr(patStart, patEnd - patStart));
        at = patEnd + 1;
    }
}

bool MatchesFilter(std::string_view name, std::string_view patterns) {
    while (true) {
        const size_t semi = patterns.find(';');
        const std::string_view one = TrimBlanks(patterns.substr(0, semi));
        if (!one.empty()) {
            // "*.*" means every file, also one whose name has no dot.
            if (one == "*.*" || one == "*" || MatchOne(name, one)) return true;
        }
        if (semi == std::string_view::npos) return false;
        patterns.remove_prefix(semi + 1);
    }
}

void SortListing(std::vector<std::string>& names) {
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return CompareFileNames(a, b) < 0; });
}

DirectoryListResult FillListFromDirectory(FileList& list, std::string_view chosenPath,
                                          const std::vector<std::string>& listing) {
    DirectoryListResult result;
    FileListClear(list);
    const size_t slash = chosenPath.find_last_of('\\');
    if (slash == std::string_view::npos) return result;
    const std::string_view directory = chosenPath.substr(0, slash);
    const std::string_view chosen = chosenPath.substr(slash + 1);

    // The chosen file by its own spelling when the listing has it (a folder that tells case
    // apart may hold both spellings), otherwise as the system compares names.
    const bool exact = std::find(listing.begin(), listing.end(), chosen) != listing.end();
    const auto same = [&](const std::string& name) {
        return exact ? name == chosen : CompareFileNames(name, chosen) == 0;
    };
    if (std::find_if(listing.begin(), listing.end(), same) == listing.end()) return result;
    if (listing.size() <= 1) return result;

    for (const std::string& name : listing) {
        const int before = FileListCount(list);
        const bool full = FileListAdd(list, directory, name);
        // The entry number counts what was really added: a name too long to hold is left
        // out and must not shift the files after it.
        if (same(name) && FileListCount(list) > before) result.entry = FileListCount(list);
        if (full) {
            result.listFull = true;
            break;
        }
    }
    FileListShrink(list);
    if (result.entry == 0) FileListClear(list);   // cut off before the chosen file
    return result;
}
