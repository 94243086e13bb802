// POSIX files for the native build; the Windows build has its own in filesource_win.cpp.
#ifndef _WIN32

#include "document/filesource.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keeps one descriptor, -1 while closed, and checks it in every method; Size and ReadAt ask fstat
// and pread each time, so a file that grows or shrinks while viewed is read as it is now.
struct PosixFileSource final : FileSource {
    int fd = -1;

    ~PosixFileSource() override { Close(); }

    bool Open(const char* path) override {
        Close();
        if (!path) return false;
        fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        struct stat st;
        // A directory opens read-only on POSIX but cannot be viewed.
        if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
            Close();
            return false;
        }
        return true;
    }

    void Close() override {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }

    bool IsOpen() const override { return fd >= 0; }

    bool Stat(const char* path, FileStat& out) override { return StatFile(path, out); }

    int64_t Size() const override {
        struct stat st;
        if (fd < 0 || ::fstat(fd, &st) != 0) return 0;
        return static_cast<int64_t>(st.st_size);
    }

    // pread carries its own offset, so reads need no lock. Short reads are continued and EINTR
    // retried; end of file returns fewer than n bytes; an error returns what was read so far, or
    // -1 when nothing was.
    int64_t ReadAt(int64_t offset, void* dst, int64_t n) override {
        if (fd < 0 || offset < 0 || n < 0) return -1;
        int64_t done = 0;
        auto* p = static_cast<char*>(dst);
        while (done < n) {
            ssize_t r = ::pread(fd, p + done, static_cast<size_t>(n - done), offset + done);
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) return done > 0 ? done : -1;
            if (r == 0) break;
            done += r;
        }
        return done;
    }
};

}   // namespace

std::unique_ptr<FileSource> MakeFileSource() { return std::make_unique<PosixFileSource>(); }

bool StatFile(const char* path, FileStat& out) {
    struct stat st;
    if (!path || ::stat(path, &st) != 0) return false;
    out.size = static_cast<int64_t>(st.st_size);
    // A time before 1970 is kept as 0.
    out.time = st.st_mtime < 0 ? 0 : static_cast<int64_t>(st.st_mtime);
    // The DOS bits as near as POSIX has them: no write permission is read-only, a
    // leading dot hides, every regular file is due for archiving.
    uint16_t attr = 0;
    if (!(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))) attr |= 0x01;
    const char* name = std::strrchr(path, '/');
    name = name ? name + 1 : path;
    // "/a/.profile" is hidden; "." is not (name[1] is zero) and neither is ".." (the strcmp).
    if (name[0] == '.' && name[1] != '\0' && std::strcmp(name, "..") != 0) attr |= 0x02;
    if (S_ISDIR(st.st_mode)) attr |= 0x10;
    else attr |= 0x20;
    out.attributes = attr;
    return true;
}

bool IdentifyPath(const char* path, FileIdentity& out) {
    struct stat st;
    // A directory has no identity here, so it returns false like a missing path.
    if (!path || ::stat(path, &st) != 0 || S_ISDIR(st.st_mode)) return false;
    out.volume = static_cast<uint64_t>(st.st_dev);
    out.index = static_cast<uint64_t>(st.st_ino);
    out.size = static_cast<int64_t>(st.st_size);
    out.time = st.st_mtime < 0 ? 0 : static_cast<int64_t>(st.st_mtime);
    // ticks counts nanoseconds: tv_sec 2 and tv_nsec 5 give 2000000005.
    out.ticks = static_cast<uint64_t>(st.st_mtim.tv_sec) * 1000000000ULL + static_cast<uint64_t>(st.st_mtim.tv_nsec);
    return true;
}

#endif
