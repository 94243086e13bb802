#include "document/filelist.h"

#include <cstdint>
#include <new>
#include <vector>

#include "base/pathtext.h"
#include "base/unicode.h"

namespace {

// Records are: directory number (1 byte), name length (2 bytes, little-endian), the name
// exactly as the file system spelt it (UTF-8), a zero byte. The blocks are sized for 2000
// of the longest records and 255 of the longest directories; the entry and directory
// counts are what normally ends the filling.
constexpr size_t MaxNameBytes = MaxNameUnits * 3;   // 255 UTF-16 units at most 3 bytes each
constexpr size_t MaxRecordBytes = 1 + 2 + MaxNameBytes + 1;
constexpr size_t NamesCapacity = FileListMaxEntries * MaxRecordBytes;
constexpr size_t NamesFillLimit = NamesCapacity - MaxRecordBytes;   // room for one last record
constexpr size_t DirsCapacity = FileListMaxDirectories * (MaxPathChars + 1) + 1;

struct FileListStore {
    std::vector<uint8_t> names;
    std::string dirs;                    // texts, each followed by a zero byte
    std::vector<uint32_t> dirOffsets;    // directory number -> offset in dirs
    std::vector<uint32_t> index;         // entry k -> offset of its record in names
    bool full = false;
};

FileListStore List;

// Letters A-Z and a-z alike; every other character compared as it is.
int CompareAsciiFolded(std::string_view a, std::string_view b)
{
    const auto fold = [](char c) {
        return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    };
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (fold(a[i]) != fold(b[i])) return fold(a[i]) < fold(b[i]) ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

NameCompare Compare = CompareAsciiFolded;

std::string_view DirectoryText(size_t number)
{
    return std::string_view(List.dirs.c_str() + List.dirOffsets[number]);
}

// Directory number of dir, stored now if new; -1 when no room is left for it. Only the
// same spelling is the same directory: on a folder that tells case apart, another
// spelling may be another folder.
int DirectoryNumber(const std::string& dir)
{
    for (size_t i = 0; i < List.dirOffsets.size(); ++i) {
        if (DirectoryText(i) == dir) return static_cast<int>(i);
    }
    if (List.dirOffsets.size() >= FileListMaxDirectories ||
        dir.size() + 1 + List.dirs.size() >= DirsCapacity) {
        return -1;
    }
    List.dirOffsets.push_back(static_cast<uint32_t>(List.dirs.size()));
    List.dirs.append(dir);
    List.dirs.push_back('\0');
    return static_cast<int>(List.dirOffsets.size() - 1);
}

}  // namespace

void SetNameCompare(NameCompare compare)
{
    Compare = compare ? compare : CompareAsciiFolded;
}

int CompareFileNames(std::string_view a, std::string_view b)
{
    return Compare(a, b);
}

bool FileListAdd(std::string_view dirOrPath, std::string_view name)
{
    if (List.full) return true;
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
        !PathFits(dir + "\\" + file) || dir.find('\0') != std::string::npos ||
        file.find('\0') != std::string::npos) {
        return List.full;
    }
    try {
        const int number = DirectoryNumber(dir);
        const size_t record = file.size() + 4;
        // The record must fit before it is appended.
        if (number < 0 || List.names.size() + record > NamesCapacity) {
            List.full = true;
            return true;
        }
        const uint32_t offset = static_cast<uint32_t>(List.names.size());
        List.index.push_back(offset);
        List.names.push_back(static_cast<uint8_t>(number));
        List.names.push_back(static_cast<uint8_t>(file.size() & 0xFF));
        List.names.push_back(static_cast<uint8_t>(file.size() >> 8));
        List.names.insert(List.names.end(), file.begin(), file.end());
        List.names.push_back(0);
    } catch (const std::bad_alloc&) {
        List.full = true;   // what was added so far stays
        return true;
    }
    if (List.names.size() > NamesFillLimit || List.index.size() >= FileListMaxEntries) List.full = true;
    return List.full;
}

void FileListClear()
{
    List = FileListStore{};
}

int FileListCount()
{
    return static_cast<int>(List.index.size());
}

bool FileListGet(int k, std::string& directory, std::string& name)
{
    if (k < 1 || k > FileListCount()) return false;
    const uint32_t offset = List.index[static_cast<size_t>(k - 1)];
    directory = DirectoryText(List.names[offset]);
    const size_t length = List.names[offset + 1] | (static_cast<size_t>(List.names[offset + 2]) << 8);
    name.assign(reinterpret_cast<const char*>(&List.names[offset + 3]), length);
    return true;
}

bool FileListGet(int k, std::string& path)
{
    std::string dir, name;
    if (!FileListGet(k, dir, name)) return false;
    // A directory that ends in a colon ("c:") is the drive's root in a qualified wild-card.
    path = dir.empty() ? name : dir + "\\" + name;
    return true;
}

bool FileListRemove(int k)
{
    if (k < 1 || k > FileListCount()) return false;
    List.index.erase(List.index.begin() + (k - 1));
    return true;
}

void FileListShrink()
{
    List.names.shrink_to_fit();
    List.dirs.shrink_to_fit();
}

bool FileListFull()
{
    return List.full;
}

WildcardResult ExpandWildcardMatches(std::string& wildcard, WalkPosition& walk,
                                     const std::function<bool(std::string& name)>& nextMatch)
{
    WildcardResult result;
    std::string dir, pattern;
    SplitPath(wildcard, dir, pattern);
    const int before = FileListCount();
    std::string name;
    while (!result.listFull && nextMatch(name)) {
        result.listFull = FileListAdd(dir, name);
    }
    FileListShrink();
    result.matched = FileListCount() - before;
    if (result.matched > 0) {
        FileListGet(1, wildcard);
        if (result.matched == 1) FileListClear();   // a single file needs no list
        walk.entry = 1;
        walk.count = FileListCount();
    } else {
        wildcard.clear();
    }
    return result;
}
