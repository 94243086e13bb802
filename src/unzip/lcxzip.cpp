// LCXZIP.EXE: expands one member of a ZIP archive for Lectorix.
//
//   LCXZIP -o archive directory member [index]
//
// The member stored under exactly that name is written, without its stored directory,
// into directory, replacing a file of that name, with the member's stored time. With an
// index, the member is the one at that place in the central directory (0 the first
// header), which must be stored under that name: of two members of one name, the one
// meant is taken. Names stored without the UTF-8 flag are read in the system's OEM code
// page, as Lectorix lists them. A name ending in blanks or full stops is written without
// them, as Windows would name the file anyway. Stored
// and deflated members only; the bytes go to "<name>.lcxpart" first (Lectorix watches
// its size, and removes it when the expansion is cancelled), and the CRC is checked
// before the file takes the member's name, so a damaged member never replaces anything.
// Arguments are taken from the wide command line and handled as UTF-8; what it says goes
// to the console through the wide call, or as UTF-8 when the error output is redirected.
// A console program with no window: Lectorix waits for it to exit and reads its exit code
// (UnzipExit, 0 on success).
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "zip/zipdirectory.h"
#include "zip/zipexpand.h"
#include "zip/zipnames.h"
#include "zip/zipnames_win.h"
#include "base/handles_win.h"
#include "base/numtext.h"
#include "base/pathtext_win.h"
#include "base/wide_win.h"

namespace {

// The archive, read through the same interface the program's directory walk uses.
struct FileReader final : ByteReader {
    HANDLE file;
    int64_t size = 0;
    explicit FileReader(HANDLE f) : file(f) {
        LARGE_INTEGER s;
        if (GetFileSizeEx(f, &s)) size = s.QuadPart;
    }
    int64_t Size() const override { return size; }
    int64_t ReadAt(int64_t offset, void* dst, int64_t n) override {
        if (offset < 0 || n < 0) return -1;
        if (offset >= size) return 0;
        if (n > size - offset) n = size - offset;
        int64_t done = 0;
        while (done < n) {
            OVERLAPPED at{};
            const int64_t pos = offset + done;
            at.Offset = static_cast<DWORD>(pos & 0xFFFFFFFF);
            at.OffsetHigh = static_cast<DWORD>(pos >> 32);
            const DWORD want = static_cast<DWORD>(std::min<int64_t>(n - done, 1 << 20));
            DWORD got = 0;
            if (!ReadFile(file, static_cast<char*>(dst) + done, want, &got, &at)) return -1;
            if (got == 0) break;
            done += got;
        }
        return done;
    }
};

// A line on the error output: a console shows every character through the wide call; a
// file or pipe gets the UTF-8 bytes, which name every character too.
void Say(const std::string& text) {
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (!err || err == INVALID_HANDLE_VALUE) return;
    DWORD mode = 0, done = 0;
    if (GetConsoleMode(err, &mode)) {
        const std::wstring wide = Wide(text);
        WriteConsoleW(err, wide.c_str(), static_cast<DWORD>(wide.size()), &done, nullptr);
    } else {
        WriteFile(err, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
    }
}

int Fail(int code, const char* what, const std::string& detail) {
    Say(std::string("LCXZIP: ") + what + ": " + detail + "\r\n");
    return code;
}

// The path as the wide file calls take it, however long.
std::wstring FilePath(const std::string& utf8) {
    const std::string full = FullPath(utf8);
    return FileCallPath(full.empty() ? utf8 : full);
}

// The output file; its growing size is what Lectorix shows as progress.
struct FileSink final : ZipSink {
    HANDLE out;
    explicit FileSink(HANDLE h) : out(h) {}
    bool Write(const uint8_t* data, size_t n) override {
        while (n > 0) {
            DWORD wrote = 0;
            const DWORD chunk = static_cast<DWORD>(std::min<size_t>(n, 1 << 20));
            if (!WriteFile(out, data, chunk, &wrote, nullptr) || wrote != chunk) return false;
            data += chunk;
            n -= chunk;
        }
        return true;
    }
};

// The member's time as the archive stores it: DOS local time.
void SetMemberTime(HANDLE out, const ZipEntry& e) {
    FILETIME local, utc;
    if (DosDateTimeToFileTime(e.dosDate, e.dosTime, &local) && LocalFileTimeToFileTime(&local, &utc))
        SetFileTime(out, nullptr, nullptr, &utc);
}

// The arguments as UTF-8: names of members and paths may hold any character.
std::vector<std::string> Arguments() {
    std::vector<std::string> args;
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv) return args;
    for (int i = 0; i < argc; ++i) args.push_back(Narrow(argv[i]));
    LocalFree(argv);
    return args;
}

}   // namespace

int main() {
    const std::vector<std::string> args = Arguments();
    uint64_t index = 0;
    if ((args.size() != 5 && args.size() != 6) || (TrimBlanks(args[1]) != "-o" && TrimBlanks(args[1]) != "-O") ||
        (args.size() == 6 && !ParseUnzipIndex(args[5], index))) {
        Say("usage: LCXZIP -o archive directory member [index]\r\n");
        return UnzipUsage;
    }
    const std::string& archivePath = args[2];
    const std::string& directory = args[3];
    const std::string& member = args[4];
    const bool byIndex = args.size() == 6;

    // Checked before the archive is even opened: the name decides where we write.
    if (!SafeMemberName(member)) return Fail(UnzipUnsafeName, "member name refused", member);
    const std::string target = ExtractedPathFor(directory, member);
    const std::string partial = UnzipPartialPath(target);
    const DWORD attributes = GetFileAttributesW(FilePath(directory).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return Fail(UnzipWriteError, "no such directory", directory);

    OwnedHandle file(CreateFileW(FilePath(archivePath).c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return Fail(UnzipNoArchive, "cannot open", archivePath);
    FileReader archive(file.handle);
    ZipMemberData found;
    const int located = byIndex ? LocateZipMemberAt(archive, index, member, found, OemZipName)
                                : LocateZipMember(archive, member, found, OemZipName);
    if (located != UnzipOk) return Fail(located, "cannot take the member", member);

    // Written under the partial name in the same directory, and renamed only when whole.
    int result;
    {
        OwnedHandle out(CreateFileW(FilePath(partial).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!out.valid()) return Fail(UnzipWriteError, "cannot create", partial);
        FileSink sink(out.handle);
        result = ExpandZipMember(archive, found, sink);
        if (result == UnzipOk) SetMemberTime(out.handle, found.entry);
    }
    if (result == UnzipOk &&
        !MoveFileExW(FilePath(partial).c_str(), FilePath(target).c_str(), MOVEFILE_REPLACE_EXISTING))
        result = UnzipWriteError;
    if (result != UnzipOk) {
        DeleteFileW(FilePath(partial).c_str());
        return Fail(result, result == UnzipDataError ? "damaged member (size or CRC)" : "cannot write", target);
    }
    return UnzipOk;
}
