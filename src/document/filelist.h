// The list of files Previous and Next walk: up to 2000 entries from at most 255
// directories, each directory stored once.
#ifndef LECTORIX_DOCUMENT_FILELIST_H
#define LECTORIX_DOCUMENT_FILELIST_H

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

constexpr int FileListMaxEntries = 2000;
constexpr int FileListMaxDirectories = 255;
constexpr size_t MaxNameUnits = 255;   // longest file name, in UTF-16 units

// How two names compare: negative, zero or positive, case ignored. The Windows program
// sets the system's own rules; the default folds the letters A-Z only. Sorting and
// finding a name use it; nothing in the list is ever re-cased.
using NameCompare = int (*)(std::string_view a, std::string_view b);
void SetNameCompare(NameCompare compare);   // nullptr: the default again
int CompareFileNames(std::string_view a, std::string_view b);

// The list's storage: each directory once, the names as records. Records are: directory
// number (1 byte), name length (2 bytes, little-endian), the name exactly as the file
// system spelt it (UTF-8), a zero byte. The Windows program keeps one, `Files` (defined
// in app/appcontext_win.cpp); the functions below take the list they work on.
struct FileList {
    std::vector<uint8_t> names;
    std::string dirs;                   // texts, each followed by a zero byte
    std::vector<uint32_t> dirOffsets;   // directory number -> offset in dirs
    std::vector<uint32_t> index;        // entry k -> offset of its record in names
    bool full = false;
};

// Adds one file. With a name, dirOrPath is its directory (a trailing backslash is
// dropped); with an empty name, dirOrPath is a full path split here at its last
// backslash or colon. Directory and name are kept exactly as given. A path that cannot be
// a file name (longer than the system allows, or an empty name) is not added.
// Returns FileListFull() after the call: a caller with a window then shows message 118.
bool FileListAdd(FileList& list, std::string_view dirOrPath, std::string_view name = {});
void FileListClear(FileList& list);
int FileListCount(const FileList& list);
// Entry k (1-based) as "directory\name", or as directory and name apart; false and
// nothing written when k is not 1..FileListCount().
bool FileListGet(const FileList& list, int k, std::string& path);
bool FileListGet(const FileList& list, int k, std::string& directory, std::string& name);
// Takes entry k out; the later entries move up one place. False when k is out of range.
bool FileListRemove(FileList& list, int k);
// Gives back the memory the filling did not use.
void FileListShrink(FileList& list);
// A limit was reached (or memory ran out): every addition is refused until FileListClear.
bool FileListFull(const FileList& list);

// Where Previous and Next stand in the list. The Windows program keeps one, `Walk`,
// owned by the shell (defined in app/appcontext_win.cpp).
// It changes only through its moves.
struct WalkPosition {
    int entry = 0;          // 1-based entry shown
    int count = 0;          // entries Previous and Next walk; 0 when no list is walked
    bool deleted = false;   // the shown entry was deleted; entry is the one before

    // No list is walked (a single file, a recent file, a closed list).
    void Stop() {
        count = 0;
        deleted = false;
    }
    // A list of n entries is walked from entry `at` (n below 2 is no walk).
    void Start(int n, int at = 1) {
        count = n;
        entry = at;
        deleted = false;
    }
    // Shows entry `at` of the list walked now.
    void MoveTo(int at) {
        entry = at;
        deleted = false;
    }
    // The shown entry went from the list (Delete): Next goes to the entry that took its
    // place, Previous to the one before it.
    void RemoveShown() {
        --count;
        --entry;
        deleted = count != 0;
    }
    // Previous and Next: the entry to show; the caller opens it.
    void StepBack() {
        entry = std::min(entry + (deleted ? 1 : 0) - 1, count);
        deleted = false;
    }
    void StepForward() {
        entry = entry + 1;
        deleted = false;
    }
    // An archive member shows: Previous and Next wait until the archive is back.
    void Suspend() { count = 0; }
    void Resume(int n) { count = n; }
    bool CanStepBack() const { return count != 0 && entry + (deleted ? 1 : 0) > 1; }
    bool CanStepForward() const { return count != 0 && entry < count; }
};

// The portable half of expanding a start-file wild-card. wildcard is the fully qualified
// wildcard (the Windows layer qualifies it first, so "\*.txt" and "c:*.bat" name the right
// directory); nextMatch yields the matching file names one by one, false at the end.
// Adds them to the list until it is full, then: with matches, wildcard becomes the path of
// entry 1 and a single match leaves no list, and walk starts at entry 1; without,
// wildcard becomes empty and walk stays as it was.
struct WildcardResult {
    int matched = 0;         // names added
    bool listFull = false;   // show message 118 (once)
};
WildcardResult ExpandWildcardMatches(FileList& list, std::string& wildcard, WalkPosition& walk,
                                     const std::function<bool(std::string& name)>& nextMatch);

#ifdef _WIN32
// Finds the files (no directories, hidden or system files) with FindFirstFileW. The
// caller shows message 118 when listFull is set and message 106 when nothing matched.
WildcardResult ExpandWildcard(FileList& list, std::string& wildcard, WalkPosition& walk);
#endif

#endif
