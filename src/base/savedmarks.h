// The marks of files closed while KeepMarks is on, kept in the settings section so that a
// file opened again gets them back. One key a file, "MarksN=size,time,head,tail,lines,path":
// the file's size and time when its marks were kept, a hash of its first and of its last
// bytes then, the marked lines (blank-separated), and the path last, so that any character
// a name may hold comes back as it was. The most recently kept file is Marks1.
#ifndef LECTORIX_BASE_SAVEDMARKS_H
#define LECTORIX_BASE_SAVEDMARKS_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/profile.h"

constexpr size_t MaxMarkedFiles = 50;      // files kept; the oldest goes
constexpr size_t MaxKeptMarks = 1000;      // marks kept of one file: the first ones
constexpr int64_t MarkCheckBytes = 4096;   // bytes each hash covers at most

struct SavedMarks {
    std::string path;
    int64_t size = 0;
    int64_t time = 0;
    uint32_t head = 0;            // hash of the first MarkCheckBytes bytes (fewer in a small file)
    uint32_t tail = 0;            // hash of the last MarkCheckBytes bytes up to size
    std::vector<int64_t> lines;   // ascending, each from 1
};

// The hash the fingerprints use (FNV-1a).
uint32_t MarkHash(std::string_view bytes);

// Empty when the entry cannot be written as one line (no path, a line break in it, no
// marks). At most MaxKeptMarks lines are written.
std::string SavedMarksText(const SavedMarks& m);
// None for a value SavedMarksText does not make (never half read).
std::optional<SavedMarks> ParseSavedMarks(std::string_view text);

// Marks1.. up to the first missing key, skipping malformed ones.
std::vector<SavedMarks> ReadSavedMarks(const ProfileSection& section);
// Replaces the kept files with these (at most MaxMarkedFiles) in one write, and removes
// the keys past them.
void WriteSavedMarks(const ProfileSection& section, const std::vector<SavedMarks>& all);
// The entry of path (paths compare as Windows compares names: without case in ASCII);
// nullptr when none.
const SavedMarks* FindSavedMarks(const std::vector<SavedMarks>& all, std::string_view path);
// m becomes the first entry, in place of the one of the same path; with no lines, that
// entry only goes. The oldest past MaxMarkedFiles go.
void RememberMarks(std::vector<SavedMarks>& all, SavedMarks m);

#endif
