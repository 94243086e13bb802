#include "search/findsettings.h"

#include <algorithm>

// Find Next and Find Previous, and the histories of the Find dialog.
#include "search/searchengine.h"

SearchStart RepeatStart(const SearchMatch& match, int n, bool backwards, bool regex) {
    SearchStart at;
    at.line = match.line;
    if (regex) {
        // Past the match (one column on after an empty one), or left of its beginning.
        at.column = backwards ? int64_t{match.column} - 1 : int64_t{match.column} + std::max<int32_t>(match.length, 1);
        return at;
    }
    // The match's own length is in the view's units (characters of a Unicode line), which
    // the pattern's bytes are not.
    if (match.length > 0) n = match.length;
    at.column = backwards ? int64_t{match.column} + n - 2 : int64_t{match.column} + 1;
    return at;
}

int RepeatPatternLength(const FindSettings& find) {
    const int hex = static_cast<int>(find.hexText.size() / 2);
    return hex ? hex : static_cast<int>(find.lastSearch.size());
}

void AddToHistory(FindHistory& history, const std::string& text) {
    for (int i = 0; i < history.count; ++i)
        if (history.entries[static_cast<size_t>(i)] == text) return;
    if (history.count < HistoryMax) ++history.count;
    for (int i = history.count - 1; i > 0; --i)
        history.entries[static_cast<size_t>(i)] = history.entries[static_cast<size_t>(i - 1)];
    history.entries[0] = text;
}
