// Files that arrive from outside while the program runs, by a drop or a hand-over from
// the File Manager extension. They are gathered first and applied whole, so the list being
// walked is replaced only by one that holds a usable name, and nothing is applied in the
// middle of a modal loop (a print, the wait for the unzip tool, the lock chooser).
#ifndef LECTORIX_SHELL_INCOMING_H
#define LECTORIX_SHELL_INCOMING_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A name a list entry can hold and OpenSession can open as one file: not empty, at most
// MaxPathChars, with a file name after its last separator, not a device (\\.\), and no
// wild-card character outside the \\?\ prefix of a long path.
bool UsableFileName(std::string_view path);

// Whether path asks for a wild-card expansion: a ? or * outside the \\?\ prefix.
bool IsWildcardPath(std::string_view path);

// The names of one drop or hand-over, split: the usable ones in order, and the first
// unusable one (reported once, by name) with the count of those dropped.
struct IncomingNames {
    std::vector<std::string> usable;
    std::string firstUnusable;
    int unusableCount = 0;
};
IncomingNames SortIncoming(const std::vector<std::string>& names);

// A hand-over in progress: 0 idle, 1 receiving names, 2 complete and waiting to be
// applied (its end came during a modal loop, or it is a drop).
struct IncomingFiles {
    int state = 0;
    std::vector<std::string> names;
};

// One add-file message (k from 0). Returns the add-file answer: non-zero tells the
// sender to stop. k = 0 starts a hand-over unless one is under way or waiting; later
// numbers are taken only while receiving. No more names than a list holds are taken.
int AddIncomingName(IncomingFiles& in, uint32_t k, std::string_view path);

// The end message, or the time limit passing: true when a hand-over was receiving and is
// now complete.
bool EndIncoming(IncomingFiles& in);

// A drop replaces whatever was arriving: complete at once.
void DropIncoming(IncomingFiles& in, std::vector<std::string> names);

// Takes a complete set of names out for applying; empty (and nothing changed) otherwise.
std::vector<std::string> TakeIncoming(IncomingFiles& in);

#endif
