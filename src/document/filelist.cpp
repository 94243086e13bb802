#include "document/filelist.h"

#include <cstdint>
#include <new>
#include <vector>

#include "base/pathtext.h"
#include "base/unicode.h"

namespace {

// The blocks are sized for 2000 of the longest records and 255 of the longest
// directories; the entry and directory counts are what normally ends the filling.
constexpr size_t MaxNameBytes = MaxNameUnits * 3;   // 255 UTF-16 units at most 3 bytes each
constexpr size_t MaxRecordBytes = 1 + 2 + MaxNameBytes + 1;
constexpr size_t NamesCapacity = FileListMaxEntries * MaxRecordBytes;
constexpr size_t NamesFillLimit = NamesCapacity - MaxRecordBytes;   // room for one last record
constexpr size_t DirsCapacity = FileListMaxDirectories * (MaxPathChars + 1) + 1;

// Letters A-Z and a-z alike; every other character compared as it is.
int CompareAsciiFolded(std::string_view a, std::string_view b) {
    const auto fold = [](char c) { return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); };
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (fold(a[i]) != fold(b[i])) return fold(a[i]) < fold(b[i]) ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

NameCompare Compare = CompareAsciiFolded;

std::string_view DirectoryText(const FileList& list, size_t number) {
    return std::string_view(list.dirs.c_str() + list.dirOffsets[number]);
}

// Directory number of dir, stored now if new; -1 when no room is left for it. Only the
// same spelling is the same directory: on a folder that tells case apart, another
// spelling may be another folder.
int DirectoryNumber(FileList& list, const std::string& dir) {
    for (size_t i = 0; i < list.dirOffsets.size(); ++i) {
        if (DirectoryText(list, i) == dir) return static_cast<int>(i);
    }
    if (list.dirOffsets.size() >= FileListMaxDirectories || dir.size() + 1 + list.dirs.size() >= DirsCapacity) {
        return -1;
    }
    list.dirOffsets.push_back(static_cast<uint32_t>(list.dirs.size()));
    list.dirs.append(dir);
    list.dirs.push_back('\0');
    return static_cast<int>(list.dirOffsets.size() - 1);
}

}   // namespace

void SetNameCompare(NameCompare compare) { Compare = compare ? compare : CompareAsciiFolded; }

int CompareFileNames(std::string_view a, std::string_view b) { return Compare(a, b); }

bool FileListAdd(FileList& list, std::string_view dirOrPath, std::string_view name) {
    if (list.full) return true;
    std::string dir, file;
    if (name.empty()) {
        SplitPath(dirOrPath, dir, file);
    } else {
        dir = dirOrPath;
        file = name;
        if (!dir.empty() && dir.back() == '\\') dir.pop_back();
    }
    // A name that cannot be opened is no entry: never stored cut short. A zero byte ends
    // a directory as it is stored, so a path holding one would come back as another.
    if (file.empty() || file.size() > MaxNameBytes || Utf8ToUtf16(file).size() > MaxNameUnits ||
        !PathFits(dir + "\\" + file) || dir.find('\0') != std::string::npos || file.find('\0') != std::string::npos) {
        return list.full;
    }
    try {
        const int number = DirectoryNumber(list, dir);
        const size_t record = file.size() + 4;
        // The record must fit before it is appended.
        if (number < 0 || list.names.size() + record > NamesCapacity) {
            list.full = true;
            return true;
        }
        const uint32_t offset = static_cast<uint32_t>(list.names.size());
        list.index.push_back(offset);
        list.names.push_back(static_cast<uint8_t>(number));
        list.names.push_back(static_cast<uint8_t>(file.size() & 0xFF));
        list.names.push_back(static_cast<uint8_t>(file.size() >> 8));
        list.names.insert(list.names.end(), file.begin(), file.end());
        list.names.push_back(0);
    } catch (const std::bad_alloc&) {
        list.full = true;   // what was added so far stays
        return true;
    }
    if (list.names.size() > NamesFillLimit || list.index.size() >= FileListMaxEntries) list.full = true;
    return list.full;
}

void FileListClear(FileList& list) { list = FileList{}; }

int FileListCount(const FileList& list) { return static_cast<int>(list.index.size()); }

bool FileListGet(const FileList& list, int k, std::string& directory, std::string& name) {
    if (k < 1 || k > FileListCount(list)) return false;
    const uint32_t offset = list.index[static_cast<size_t>(k - 1)];
    directory = DirectoryText(list, list.names[offset]);
    const size_t length = list.names[offset + 1] | (static_cast<size_t>(list.names[offset + 2]) << 8);
    name.assign(reinterpret_cast<const char*>(&list.names[offset + 3]), length);
    return true;
}

bool FileListGet(const FileList& list, int k, std::string& path) {
    std::string dir, name;
    if (!FileListGet(list, k, dir, name)) return false;
    // A directory that ends in a colon ("c:") is the drive's root in a qualified wild-card.
    path = dir.empty() ? name : dir + "\\" + name;
    return true;
}

bool FileListRemove(FileList& list, int k) {
    if (k < 1 || k > FileListCount(list)) return false;
    list.index.erase(list.index.begin() + (k - 1));
    return true;
}

void FileListShrink(FileList& list) {
    list.names.shrink_to_fit();
    list.dirs.shrink_to_fit();
}

bool FileListFull(const FileList& list) { return list.full; }

WildcardResult ExpandWildcardMatches(FileList& list, std::string& wildcard, WalkPosition& walk,
                                     const std::function<bool(std::string& name)>& nextMatch) {
    WildcardResult result;
    std::string dir, pattern;
    SplitPath(wildcard, dir, pattern);
    const int before = FileListCount(list);
    std::string name;
    while (!result.listFull && nextMatch(name)) {
        result.listFull = FileListAdd(list, dir, name);
    }
    FileListShrink(list);
    result.matched = FileListCount(list) - before;
    if (result.matched > 0) {
        FileListGet(list, 1, wildcard);
        if (result.matched == 1) FileListClear(list);   // a single file needs no list
        walk.Start(FileListCount(list));
    } else {
        wildcard.clear();
    }
    return result;
}
