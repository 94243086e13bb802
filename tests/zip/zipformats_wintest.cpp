// Members the program refuses before anything runs, names outside the ANSI code page,
// and the expansion of a big member: progress in the wait dialog, Cancel ending
// LCXZIP.EXE and removing what it wrote, and the member's stored time on the copy.
#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>
#include <zlib.h>

#include "dialog_driver.h"
#include "base/ids.h"
#include "document/filekind.h"
#include "shell/commands_win.h"
#include "shell/document_win.h"
#include "app/appcontext_win.h"
#include "wintest_support.h"
#include "zip/zip_win.h"
#include "zip/zipbuild.h"
#include "zip/zipdirectory.h"

using namespace wintest;
using zipbuild::M;

namespace {

std::string NewDir(const std::string& name) {
    const std::string dir = TempRoot() + "\\" + name;
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}

// The names of the files in dir.
std::vector<std::wstring> FilesIn(const std::string& dir) {
    std::vector<std::wstring> names;
    std::wstring pattern(dir.begin(), dir.end());
    pattern += L"\\*";
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW(pattern.c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(fd.cFileName);
    } while (FindNextFileW(find, &fd));
    FindClose(find);
    return names;
}

int LcxzipProcesses() {
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W p{};
    p.dwSize = sizeof p;
    int n = 0;
    for (BOOL ok = Process32FirstW(snap, &p); ok; ok = Process32NextW(snap, &p))
        n += lstrcmpiW(p.szExeFile, L"LCXZIP.EXE") == 0;
    CloseHandle(snap);
    return n;
}

// 1 GiB of zeros as raw deflate, made a piece at a time.
std::string DeflatedZeros(uint64_t size) {
    z_stream z{};
    deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    const std::string zeros(1 << 20, '\0');
    std::string out;
    char buffer[1 << 16];
    for (uint64_t left = size; left > 0 || z.avail_in > 0;) {
        if (z.avail_in == 0) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(left, zeros.size()));
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
            z.avail_in = static_cast<uInt>(n);
            left -= n;
        }
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        deflate(&z, left == 0 ? Z_FINISH : Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
    }
    for (int r = Z_OK; r != Z_STREAM_END;) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        r = deflate(&z, Z_FINISH);
        out.append(buffer, sizeof buffer - z.avail_out);
    }
    deflateEnd(&z);
    return out;
}

struct ZipFormatsTest : ::testing::Test {
    std::string temp;
    void SetUp() override {
        SetIni("");
        temp = NewDir("zftemp");
        for (const std::wstring& f : FilesIn(temp))
            DeleteFileW((std::wstring(temp.begin(), temp.end()) + L"\\" + f).c_str());
        SetEnvironmentVariableA("TEMP", temp.c_str());
        UnzipProgramPath.clear();
        ZipSelection = 0;
        KeepZipSelection = false;
    }
    void TearDown() override { StopApp(); }
    HWND Open(const std::string& name, const std::string& bytes) {
        HWND main = StartApp("\"" + TempFile(name, bytes) + "\"");
        EXPECT_TRUE(Doc().open);
        return main;
    }
    // Opens the contents dialog, reads its list through the wide call, picks member pick
    // with View, and runs then on the wait dialog once it opens, if given.
    std::vector<std::wstring> Pick(HWND main, int pick, std::function<void(HWND)> then = nullptr) {
        std::vector<std::wstring> lines;
        bool opened = false;
        WhenDialogOpens("ZIP File Contents", [&, then](HWND d) {
            opened = true;
            HWND list = GetDlgItem(d, IDC_ZIP_LIST);
            const int n = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
            for (int i = 0; i < n; ++i) {
                wchar_t text[300] = L"";
                SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
                lines.push_back(text);
            }
            SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(pick), 0);
            Press(d, IDC_ZIP_VIEW);
            if (then) WhenDialogOpens("Nosey !", then);
        });
        PostMessageA(main, WM_COMMAND, IDM_VIEWZIP, 0);
        for (int i = 0; i < 40 && !opened; ++i) Pump(50);
        Pump(300);
        EXPECT_TRUE(opened);
        return lines;
    }
};

}   // namespace

TEST_F(ZipFormatsTest, EachRefusalHasItsOwnMessageAndWritesNothing) {
    MessageRecorder rec;
    std::string huge;   // a ZIP64 extra field: 1 PiB expanded
    zipbuild::Put16(huge, 1);
    zipbuild::Put16(huge, 8);
    zipbuild::Put64(huge, uint64_t{1} << 50);
    HWND main = Open("refusals.zip", zipbuild::Build({M("x/../../evil.txt", "evil"), M("secret.txt", "x").Flags(1),
                                                      M("packed.txt", "x").Method(12),
                                                      M("huge.txt", "x").Sizes(-1, 0xFFFFFFFF).Extra(huge),
                                                      M(std::string("nul.txt\0../../evil2.txt", 23), "x")})
                                         .bytes);
    struct Case {
        int pick;
        UINT message;
        const char* text;
    } cases[] = {
        {0, IDS_ZIPUNSAFENAME, "This member's name is not safe to expand"},
        {1, IDS_ZIPENCRYPTED, "This member is encrypted and cannot be expanded"},
        {2, IDS_ZIPMETHOD, "This member is compressed with the BZIP2 method, which cannot be expanded"},
        {3, IDS_ZIPNOSPACE, nullptr},
        {4, IDS_ZIPUNSAFENAME, nullptr},
    };
    for (const Case& c : cases) {
        rec.messages.clear();
        Pick(main, c.pick);
        ASSERT_EQ(rec.messages.size(), 1u) << c.pick;
        EXPECT_EQ(rec.messages[0].textId, c.message) << c.pick;
        if (c.text) {
            EXPECT_EQ(rec.messages[0].text, c.text);
        }
        if (c.message == IDS_ZIPNOSPACE) {
            EXPECT_NE(rec.messages[0].text.find(temp), std::string::npos) << rec.messages[0].text;
        }
        EXPECT_TRUE(FilesIn(temp).empty()) << c.pick;
        EXPECT_FALSE(Doc().viewingArchiveMember);
        EXPECT_TRUE(Doc().open) << "the archive stays open";
    }
    EXPECT_EQ(GetFileAttributesA((TempRoot() + "\\evil.txt").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(ZipFormatsTest, Utf8NamesAreListedExpandedAndShownWithTheStoredTime) {
    MessageRecorder rec;
    const std::string name = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.txt";   // "Привет.txt"
    // 2001-02-03 04:05:06 as the archive stores it (local time; the tests run in UTC).
    HWND main = Open(
        "names.zip",
        zipbuild::Build({M("caf\xC3\xA9.txt", "coffee\r\n").Flags(0x800),
                         M(name, "hello\r\n").Flags(0x800).When((21 << 9) | (2 << 5) | 3, (4 << 11) | (5 << 5) | 3)})
            .bytes);
    const std::vector<std::wstring> lines = Pick(main, 1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(L"caf\u00e9.txt"), std::wstring::npos);
    EXPECT_NE(lines[1].find(L"\u043f\u0440\u0438\u0432\u0435\u0442.txt"), std::wstring::npos) << "lower case";
    for (int i = 0; i < 40 && !Doc().viewingArchiveMember; ++i) Pump(100);
    ASSERT_TRUE(Doc().viewingArchiveMember) << (rec.messages.empty() ? "" : rec.messages[0].text);
    const std::vector<std::wstring> files = FilesIn(temp);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], L"\u041f\u0440\u0438\u0432\u0435\u0442.txt");
    EXPECT_EQ(Doc().doc.Cache.FileSize, 7);
    // The copy carries the member's time, not the time of its expansion.
    const time_t t = static_cast<time_t>(Doc().doc.Index.FileTime);
    const struct tm* utc = gmtime(&t);
    ASSERT_NE(utc, nullptr);
    EXPECT_EQ(utc->tm_year + 1900, 2001);
    EXPECT_EQ(utc->tm_mon + 1, 2);
    EXPECT_EQ(utc->tm_mday, 3);
    EXPECT_EQ(utc->tm_hour, 4);
    EXPECT_EQ(utc->tm_min, 5);
}

TEST_F(ZipFormatsTest, BigMemberShowsProgressAndCancelLeavesNothingBehind) {
    MessageRecorder rec;
    const uint64_t size = uint64_t{1} << 30;
    const std::string raw = DeflatedZeros(size);
    // The CRC is never reached: the expansion is cancelled long before.
    HWND main = Open("big.zip",
                     zipbuild::Build({M("zeros.bin", "").Deflated(raw).Sizes(-1, static_cast<int64_t>(size))}).bytes);
    std::string progress;
    bool cancelled = false;
    std::function<void(HWND)> watch = [&](HWND d) {
        progress = ItemText(d, IDC_ZIPWAIT_PROGRESS);
        if (progress.empty()) {
            AfterDelay(100, [&, d] { watch(d); });
            return;
        }
        cancelled = true;
        Press(d, IDCANCEL);
    };
    Pick(main, 0, watch);
    for (int i = 0; i < 300 && !cancelled; ++i) Pump(100);
    Pump(300);
    ASSERT_TRUE(cancelled) << "no progress was shown";
    // Sizes are written as everywhere else in the program, a separator every three digits.
    EXPECT_NE(progress.find(" of 1,073,741,824 bytes"), std::string::npos) << progress;
    EXPECT_EQ(LcxzipProcesses(), 0);
    EXPECT_TRUE(FilesIn(temp).empty());
    EXPECT_FALSE(Doc().viewingArchiveMember);
    EXPECT_TRUE(Doc().open);
}
