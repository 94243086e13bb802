/*
 * Decides which arriving names can be opened and holds one hand-over as a state (0 idle, 1
 * receiving, 2 complete). AddIncomingName collects names from k = 0, EndIncoming or DropIncoming
 * completes the set, and TakeIncoming hands it out once and returns to idle.
 */
#include "shell/incoming.h"

#include "document/filelist.h"
#include "shell/startup.h"

namespace {

constexpr std::string_view LongPathPrefix = "\\\\?\\";
constexpr std::string_view DevicePrefix = "\\\\.\\";

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::string_view WithoutLongPrefix(std::string_view path) {
    return StartsWith(path, LongPathPrefix) ? path.substr(LongPathPrefix.size()) : path;
}

}   // namespace

bool IsWildcardPath(std::string_view path) {
    // The long-path prefix itself holds a '?', so it is cut before the search: "\\?\C:\a.txt" is
    // no wild-card, "C:\*.txt" is.
    return WithoutLongPrefix(path).find_first_of("?*") != std::string_view::npos;
}

bool UsableFileName(std::string_view path) {
    if (path.empty() || !PathFits(path) || StartsWith(path, DevicePrefix)) return false;
    if (path.find('\0') != std::string_view::npos || IsWildcardPath(path)) return false;
    const std::string_view rest = WithoutLongPrefix(path);
    const size_t cut = rest.find_last_of("\\/:");
    // The last separator must not be the final character, so "C:\dir\" and "C:" are refused while
    // "a.txt" passes.
    return !rest.empty() && (cut == std::string_view::npos || cut + 1 < rest.size());
}

IncomingNames SortIncoming(const std::vector<std::string>& names) {
    IncomingNames out;
    for (const std::string& name : names) {
        if (UsableFileName(name)) {
            out.usable.push_back(name);
        } else if (out.unusableCount++ == 0) {
            out.firstUnusable = name;
        }
    }
    return out;
}

int AddIncomingName(IncomingFiles& in, uint32_t k, std::string_view path) {
    if (k == 0) {
        if (in.state != 0) return 1;
        in.state = 1;
        in.names.clear();
    } else if (in.state != 1) {
        return 1;
    }
    in.names.emplace_back(path);
    // The name that fills the list is still stored; the non-zero answer only stops further sends.
    return in.names.size() >= static_cast<size_t>(FileListMaxEntries) ? 1 : 0;
}

bool EndIncoming(IncomingFiles& in) {
    if (in.state != 1) return false;
    in.state = 2;
    return true;
}

void DropIncoming(IncomingFiles& in, std::vector<std::string> names) {
    in.names = std::move(names);
    in.state = 2;
}

std::vector<std::string> TakeIncoming(IncomingFiles& in) {
    if (in.state != 2) return {};
    in.state = 0;
    std::vector<std::string> names;
    names.swap(in.names);
    return names;
}
