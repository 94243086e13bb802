// The find options and strings (never written to the INI file), and where a search
// matched.
#ifndef LECTORIX_SEARCH_FINDSETTINGS_H
#define LECTORIX_SEARCH_FINDSETTINGS_H

#include <array>
#include <cstdint>
#include <string>

// The characters the Find dialog's fields take: room for a long pattern or text.
constexpr size_t FindTextMax = 4096;
constexpr int HistoryMax = 9;

struct FindHistory {
    std::array<std::string, HistoryMax> entries;   // most recent first
    int count = 0;
};

struct FindSettings {
    std::string findText;
    std::string hexText;      // upper-cased hex digits
    std::string lastSearch;   // the text pattern of the last accepted Find
    bool matchCase = false;
    bool regex = false;                 // the text is a regular expression
    bool fromCurrentPosition = false;   // origin: Entire Scope (false) or Current Position
    bool backwards = false;             // direction
    bool scrollTo = false;
    bool middle = false;   // placement: Top (false) or Middle
    FindHistory textHistory;
    FindHistory hexHistory;
};

// Where the last search matched: line (text) or hex row, both from 1, the column or the
// byte's place in its row, and the match's length: in the view's units, bytes of an 8-bit
// line or a hex row, characters of a decoded Unicode line.
struct SearchMatch {
    bool exists = false;
    int64_t line = 0;
    int32_t column = 0;
    int32_t length = 0;
};

#endif
