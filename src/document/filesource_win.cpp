// Windows files for the document: CreateFileW sharing read, write and delete, so that
// other programs can still write, rename or delete a file being viewed.
#include "document/filesource.h"

#include <windows.h>
#include <sys/stat.h>

#include "base/handles_win.h"
#include "base/pathtext_win.h"

namespace {

// Why the last Open failed, as the system said (0: it did not fail, or for no reason
// the system gave, such as a device).
DWORD OpenError = 0;

struct WinFileSource final : FileSource {
    OwnedHandle file;
    // A read is a seek and a read on the one file position: counting reads ahead on a
    // thread of its own, and a paint meanwhile may read too. The lock keeps each pair whole.
    SRWLOCK readLock = SRWLOCK_INIT;

    ~WinFileSource() override { Close(); }

    bool Open(const char* path) override {
        Close();
        if (!path) return false;
        file.reset(CreateFileW(FileCallPath(path).c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
        OpenError = file.valid() ? 0 : GetLastError();
        // A device (CON, NUL, COM1, a pipe) is no file to view: reading one may never end.
        if (file.valid() && GetFileType(file.handle) != FILE_TYPE_DISK) Close();
        return file.valid();
    }

    void Close() override { file.reset(); }

    bool IsOpen() const override { return file.valid(); }

    bool Stat(const char* path, FileStat& out) override { return StatFile(path, out); }

    int64_t Size() const override {
        LARGE_INTEGER size;
        if (!file.valid() || !GetFileSizeEx(file.handle, &size)) return 0;
        return size.QuadPart;
    }

    int64_t ReadAt(int64_t offset, void* dst, int64_t n) override {
        if (!file.valid() || offset < 0 || n < 0) return -1;
        // A seek and a plain read, not a read with an OVERLAPPED offset: Wine answers the
        // latter with a round trip to its server for the completion port, five times the
        // cost of the pair for a block.
        AcquireSRWLockExclusive(&readLock);
        const int64_t done = SeekAndRead(offset, dst, n);
        ReleaseSRWLockExclusive(&readLock);
        return done;
    }

    int64_t SeekAndRead(int64_t offset, void* dst, int64_t n) {
        LARGE_INTEGER at;
        at.QuadPart = offset;
        if (!SetFilePointerEx(file.handle, at, nullptr, FILE_BEGIN)) return -1;
        int64_t done = 0;
        auto* p = static_cast<char*>(dst);
        while (done < n) {
            const DWORD want = static_cast<DWORD>(n - done > 0x40000000 ? 0x40000000 : n - done);
            DWORD got = 0;
            if (!ReadFile(file.handle, p + done, want, &got, nullptr)) return done > 0 ? done : -1;
            if (got == 0) break;
            done += got;
        }
        return done;
    }
};

// FILETIME counts 100 ns steps from 1601; the document keeps seconds from 1970.
int64_t UnixSeconds(const FILETIME& ft) {
    ULARGE_INTEGER t;
    t.LowPart = ft.dwLowDateTime;
    t.HighPart = ft.dwHighDateTime;
    const int64_t secs = static_cast<int64_t>(t.QuadPart / 10000000ULL) - 11644473600LL;
    return secs < 0 ? 0 : secs;
}

}   // namespace

std::unique_ptr<FileSource> MakeFileSource() { return std::make_unique<WinFileSource>(); }

bool StatFile(const char* path, FileStat& out) {
    if (!path) return false;
    WIN32_FILE_ATTRIBUTE_DATA data;
    const std::wstring wide = FileCallPath(path);
    if (GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) {
        out.size = (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        out.time = UnixSeconds(data.ftLastWriteTime);
        out.attributes = static_cast<uint16_t>(data.dwFileAttributes & 0x37);
        return true;
    }
    // The attribute query failed but the file may still be there: take size and time
    // from the run-time's stat, and every attribute bit set as DOS reports a failure.
    struct _stat64 st;
    if (_wstat64(wide.c_str(), &st) != 0) return false;
    out.size = st.st_size;
    out.time = st.st_mtime < 0 ? 0 : st.st_mtime;
    out.attributes = 0xFFFF;
    return true;
}

bool IdentifyPath(const char* path, FileIdentity& out) {
    if (!path) return false;
    // Asking for attributes alone, with every sharing mode, never stands in a writer's way.
    const OwnedHandle h(CreateFileW(FileCallPath(path).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valid()) return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool ok = GetFileInformationByHandle(h.handle, &info) != 0;
    if (!ok || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    out.volume = info.dwVolumeSerialNumber;
    out.index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    out.size = (static_cast<int64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    out.time = UnixSeconds(info.ftLastWriteTime);
    out.ticks = (static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
    return true;
}

uint32_t LastFileOpenError() { return OpenError; }
