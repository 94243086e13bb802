// Reads at an offset through the Windows file layer: every offset gives exactly the bytes
// there, past 4 GB too, and a read at or past the end gives what is left; and the two
// threads of the line count read through one handle at once.
#include <gtest/gtest.h>

#include <windows.h>
#include <winioctl.h>
#include "document/filesource.h"
#include "document/lineindex.h"
#include "wintest_support.h"

namespace {

constexpr int64_t FourGB = int64_t{1} << 32;

// A sparse file of 4 GB + 100000 bytes: "head" at 0, "low" at 70000, "high" just past 4 GB
// (its low 32 bits are 70000 too, so a cut offset reads "low"), "tail" at the end.
std::string MakeLargeFile() {
    const std::string path = wintest::TempRoot() + "\\large.bin";
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    DWORD ignored = 0;
    DeviceIoControl(h, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
    auto put = [h](int64_t at, const char* text) {
        LARGE_INTEGER pos;
        pos.QuadPart = at;
        DWORD wrote = 0;
        EXPECT_TRUE(SetFilePointerEx(h, pos, nullptr, FILE_BEGIN));
        EXPECT_TRUE(WriteFile(h, text, static_cast<DWORD>(strlen(text)), &wrote, nullptr));
    };
    put(0, "head");
    put(70000, "low!");
    put(FourGB + 70000, "high");
    put(FourGB + 100000 - 4, "tail");
    CloseHandle(h);
    return path;
}

}   // namespace

TEST(FileSourceOnWindows, ReadsAtAnyOffsetAndStopsAtTheEnd) {
    const std::string path = MakeLargeFile();
    auto source = MakeFileSource();
    ASSERT_TRUE(source->Open(path.c_str()));
    const int64_t size = FourGB + 100000;
    ASSERT_EQ(source->Size(), size);
    struct Case {
        int64_t offset;
        int64_t n;
        int64_t got;
        std::string bytes;   // the first bytes read
    } cases[] = {
        {0, 4, 4, "head"},
        {70000, 4, 4, "low!"},
        {FourGB + 70000, 4, 4, "high"},
        {FourGB + 69998, 6, 6, std::string("\0\0high", 6)},
        {size - 4, 4, 4, "tail"},
        {size - 4, 30000, 4, "tail"},   // cut short at the end
        {size, 10, 0, ""},
        {size + 100, 10, 0, ""},
    };
    for (const Case& c : cases) {
        std::string buf(static_cast<size_t>(c.n), 'x');
        EXPECT_EQ(source->ReadAt(c.offset, buf.data(), c.n), c.got) << c.offset;
        EXPECT_EQ(buf.substr(0, c.bytes.size()), c.bytes) << c.offset;
    }
    // Out of order, as a backward search and a jump to the end read: no read depends on
    // where the one before it left off.
    char four[4];
    for (int64_t at : {FourGB + 70000, int64_t{0}, size - 4, int64_t{70000}}) {
        ASSERT_EQ(source->ReadAt(at, four, 4), 4);
        EXPECT_NE(std::string(four, 4), std::string(4, '\0')) << at;
    }
    EXPECT_EQ(source->ReadAt(-1, four, 4), -1);
    source->Close();
    EXPECT_EQ(source->ReadAt(0, four, 4), -1);
    DeleteFileA(path.c_str());
}

// The count at open reads every other run of blocks on a second thread, both threads
// through the same handle at once, each at its own offsets: a file of many runs, lines of
// every length up to 300 with LF and CR LF ends, counts as a plain split counts it.
TEST(FileSourceOnWindows, TheTwoThreadsOfTheCountReadTheirOwnBytes) {
    std::string text;
    size_t lines = 0, longest = 0;
    for (size_t i = 0; text.size() < 3000000; ++i, ++lines) {
        const size_t n = i * 7919 % 301;
        text += std::string(n, static_cast<char>('a' + i % 26)) + (i % 3 ? "\n" : "\r\n");
        longest = std::max(longest, n);
    }
    const std::string path = wintest::TempRoot() + "\\count.txt";
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD wrote = 0;
    EXPECT_TRUE(WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &wrote, nullptr));
    CloseHandle(h);
    auto source = MakeFileSource();
    Document doc;
    doc.Cache.Source = source.get();
    ASSERT_TRUE(PrepareCache(doc));
    FileKindInfo info;
    ASSERT_EQ(OpenDocument(doc, path.c_str(), info), OpenResult::Opened);
    ASSERT_TRUE(doc.Index.IsText);
    EXPECT_EQ(doc.Index.LineCount, static_cast<int64_t>(lines));
    EXPECT_EQ(doc.Index.LongestLine, static_cast<int64_t>(longest));
    for (const int64_t l : {int64_t{1}, int64_t{4000}, int64_t{12345}, static_cast<int64_t>(lines)}) {
        int len = 0;
        const char* got = GetLine(doc, l, len);
        const size_t i = static_cast<size_t>(l - 1);
        EXPECT_EQ(std::string(got, static_cast<size_t>(len)),
                  std::string(i * 7919 % 301, static_cast<char>('a' + i % 26)))
            << l;
    }
    ReleaseCache(doc);
    DeleteFileA(path.c_str());
}
