// Walking the entries of a folder or a wild-card: the one FindFirstFileW loop of the
// program, with the search handle closed however the walk ends.
#ifndef LECTORIX_BASE_FINDFILE_WIN_H
#define LECTORIX_BASE_FINDFILE_WIN_H

#include <windows.h>
#include <string>

class FileFinder {
public:
    // pattern: a folder followed by "\*", or a wild-card such as "c:\logs\*.txt".
    explicit FileFinder(const std::wstring& pattern)
            : find_(FindFirstFileW(pattern.c_str(), &data_)), pending_(find_ != INVALID_HANDLE_VALUE) {}
    ~FileFinder() {
        if (find_ != INVALID_HANDLE_VALUE) FindClose(find_);
    }
    FileFinder(const FileFinder&) = delete;
    FileFinder& operator=(const FileFinder&) = delete;

    // The next entry, "." and ".." included; null after the last.
    const WIN32_FIND_DATAW* Next() {
        if (!pending_) {
            if (find_ == INVALID_HANDLE_VALUE || !FindNextFileW(find_, &data_)) return nullptr;
        }
        pending_ = false;
        return &data_;
    }
    // The next file that is neither a folder nor hidden nor a system file: the files a
    // user's listing and wild-cards take.
    const WIN32_FIND_DATAW* NextPlainFile() {
        constexpr DWORD skip = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
        const WIN32_FIND_DATAW* found;
        while ((found = Next()) && (found->dwFileAttributes & skip) != 0) {}
        return found;
    }

private:
    WIN32_FIND_DATAW data_{};
    HANDLE find_;
    bool pending_;
};

#endif
