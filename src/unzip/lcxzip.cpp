// LCXZIP.EXE: expands one member of a ZIP archive for Lectorix.
//
//   LCXZIP -o archive directory member
//
// The member stored under exactly that name is written, without its stored directory,
// into directory, replacing a file of that name. Stored and deflated members only; the
// CRC is checked before the file takes the member's name, so a damaged member never
// replaces anything. A console program with no window: Lectorix waits for it to exit and
// reads its exit code (UnzipExit, 0 on success).
#include <windows.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "zip/zipdirectory.h"
#include "base/numtext.h"

namespace {

struct Handle {
    HANDLE h = INVALID_HANDLE_VALUE;
    explicit Handle(HANDLE v) : h(v) {}
    ~Handle() {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool ok() const { return h != INVALID_HANDLE_VALUE; }
};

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

int Fail(int code, const char* what, const std::string& detail) {
    std::fprintf(stderr, "LCXZIP: %s: %s\n", what, detail.c_str());
    return code;
}

bool WriteAll(HANDLE out, const uint8_t* data, size_t n) {
    while (n > 0) {
        DWORD wrote = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(n, 1 << 20));
        if (!WriteFile(out, data, chunk, &wrote, nullptr) || wrote != chunk) return false;
        data += chunk;
        n -= chunk;
    }
    return true;
}

// Copies or inflates the member's bytes into out; checks the size and the CRC.
int Expand(FileReader& archive, const ZipMemberData& member, HANDLE out) {
    const ZipEntry& e = member.entry;
    std::vector<uint8_t> in(1 << 16), buffer(1 << 16);
    z_stream z{};
    const bool deflated = e.method == 8;
    // Raw deflate: a ZIP member has no zlib header.
    if (deflated && inflateInit2(&z, -MAX_WBITS) != Z_OK) return UnzipDataError;
    uLong crc = crc32(0, nullptr, 0);
    uint64_t produced = 0;
    uint64_t consumed = 0;
    int result = UnzipOk;
    bool ended = !deflated && e.compressedSize == 0;
    while (!ended && result == UnzipOk) {
        const uint64_t left = e.compressedSize - consumed;
        const DWORD want = static_cast<DWORD>(std::min<uint64_t>(left, in.size()));
        if (want == 0 && !deflated) break;
        if (want > 0 && archive.ReadAt(member.dataOffset + static_cast<int64_t>(consumed), in.data(), want) != want) {
            result = UnzipDataError;
            break;
        }
        consumed += want;
        if (!deflated) {
            crc = crc32(crc, in.data(), want);
            produced += want;
            if (!WriteAll(out, in.data(), want)) result = UnzipWriteError;
            ended = consumed == e.compressedSize;
            continue;
        }
        if (want == 0) {   // the compressed bytes ran out before the stream's end
            result = UnzipDataError;
            break;
        }
        z.next_in = in.data();
        z.avail_in = want;
        while (z.avail_in > 0 || z.avail_out == 0) {
            z.next_out = buffer.data();
            z.avail_out = static_cast<uInt>(buffer.size());
            const int r = inflate(&z, Z_NO_FLUSH);
            if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR) {
                result = UnzipDataError;
                break;
            }
            const size_t n = buffer.size() - z.avail_out;
            produced += n;
            // Never write more than the directory promised: a bomb stops here.
            if (produced > e.uncompressedSize) {
                result = UnzipDataError;
                break;
            }
            crc = crc32(crc, buffer.data(), static_cast<uInt>(n));
            if (!WriteAll(out, buffer.data(), n)) {
                result = UnzipWriteError;
                break;
            }
            if (r == Z_STREAM_END) {
                ended = true;
                break;
            }
            if (r == Z_BUF_ERROR && z.avail_in == 0) break;
        }
    }
    if (deflated) inflateEnd(&z);
    if (result != UnzipOk) return result;
    if (produced != e.uncompressedSize || crc != e.crc) return UnzipDataError;
    return UnzipOk;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 || (TrimBlanks(argv[1]) != "-o" && TrimBlanks(argv[1]) != "-O")) {
        std::fprintf(stderr, "usage: LCXZIP -o archive directory member\n");
        return UnzipUsage;
    }
    const char* archivePath = argv[2];
    const std::string directory = argv[3];
    const std::string member = argv[4];

    // Checked before the archive is even opened: the name decides where we write.
    if (!SafeMemberName(member)) return Fail(UnzipUnsafeName, "member name refused", member);
    const std::string target = ExtractedPathFor(directory, member);
    if (target.size() >= MAX_PATH) return Fail(UnzipWriteError, "path too long", target);
    const DWORD attributes = GetFileAttributesA(directory.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return Fail(UnzipWriteError, "no such directory", directory);

    Handle file(CreateFileA(archivePath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.ok()) return Fail(UnzipNoArchive, "cannot open", archivePath);
    FileReader archive(file.h);
    ZipMemberData found;
    const int located = LocateZipMember(archive, member, found);
    if (located != UnzipOk) return Fail(located, "cannot take the member", member);

    // Written under a temporary name in the same directory, and renamed only when whole.
    std::string dir = directory;
    if (dir.empty() || dir.back() != '\\') dir += '\\';
    char temporary[MAX_PATH];
    if (!GetTempFileNameA(dir.c_str(), "lcx", 0, temporary)) return Fail(UnzipWriteError, "cannot write in", directory);
    int result;
    {
        Handle out(CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!out.ok()) {
            DeleteFileA(temporary);
            return Fail(UnzipWriteError, "cannot create", temporary);
        }
        result = Expand(archive, found, out.h);
    }
    if (result == UnzipOk && !MoveFileExA(temporary, target.c_str(), MOVEFILE_REPLACE_EXISTING))
        result = UnzipWriteError;
    if (result != UnzipOk) {
        DeleteFileA(temporary);
        return Fail(result, result == UnzipDataError ? "damaged member (size or CRC)" : "cannot write", target);
    }
    return UnzipOk;
}
