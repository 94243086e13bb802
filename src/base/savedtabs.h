// The tabs of the last session, kept in the settings section at exit and opened again at
// the next start (RestoreTabs). One key a tab, "TabN=top,mode,path": the path comes last
// and runs to the end of the line, so that any character a name may hold (a comma, "|",
// "=") comes back as it was.
#ifndef LECTORIX_BASE_SAVEDTABS_H
#define LECTORIX_BASE_SAVEDTABS_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/profile.h"

// At most this many tabs are kept; reading stops there too.
constexpr size_t MaxSavedTabs = 100;

struct SavedTab {
    std::string path;      // the full path, as the document holds it
    int64_t topLine = 0;   // the line (text) or row (hex) at the top of the view
    bool hexMode = false;
};

struct SavedTabs {
    std::vector<SavedTab> tabs;
    size_t front = 0;   // the place in tabs of the one that was in front
};

// "120,hex,C:\logs\a,b.log". Empty when the tab cannot be written as one line (an empty
// path, a line break in it, a negative line).
std::string SavedTabText(const SavedTab& tab);
// The tab of one key's value; none when it is not one SavedTabText makes (a malformed
// value is passed over, never half read).
std::optional<SavedTab> ParseSavedTab(std::string_view text);

// Tab1.., up to the first missing key, skipping malformed ones, and FrontTab (the number
// of the key in front; a number that names no tab read leaves the first in front).
SavedTabs ReadSavedTabs(const ProfileSection& section);
// Replaces the saved tabs with these (at most MaxSavedTabs; those that cannot be written
// are left out) in one write, and removes the keys of an earlier, longer session.
void WriteSavedTabs(const ProfileSection& section, const SavedTabs& saved);

#endif
