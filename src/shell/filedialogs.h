// The portable half of the Open dialog: its filter text, matching names against the
// chosen filter, and turning the listing of the chosen file's directory into the file
// list that Previous and Next walk.
#ifndef LECTORIX_SHELL_FILEDIALOGS_H
#define LECTORIX_SHELL_FILEDIALOGS_H

#include <string>
#include <string_view>
#include <vector>

#include "document/filelist.h"

// The filter as the common dialog wants it: every occurrence of the text's last
// character (its separator) becomes a zero byte, and a second zero ends the list. An
// empty text gives an empty list.
std::string PrepareFilterText(std::string_view text);

// The pattern part of filter pair index (1-based) of a prepared filter text; empty when
// there is no such pair.
std::string FilterPattern(std::string_view prepared, int index);

// Whether name matches one of the ';'-separated wild-card patterns, without regard to
// case. "*" and "?" work as in the file dialog; "*.*" matches names with no dot too.
bool MatchesFilter(std::string_view name, std::string_view patterns);

// The listing the Open dialog shows for a directory, in its order: names compared
// without regard to case.
void SortListing(std::vector<std::string>& names);

// What filling the list from a directory listing gave.
struct DirectoryListResult {
    int entry = 0;           // the walk's entry of the chosen file; 0 when no list was made
    bool listFull = false;   // the list was cut short (show message 118)
};

// Fills list (cleared first) with every name of the listing in the directory of
// chosenPath, which is chosenPath up to its last backslash. No list is made when the
// chosen file is not in the listing, when the listing holds only one file, or when the
// chosen file did not fit in a list that filled up.
DirectoryListResult FillListFromDirectory(FileList& list, std::string_view chosenPath,
                                          const std::vector<std::string>& listing);

#endif
