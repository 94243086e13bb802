// A gzip log opened in the real main window: shown as the text it holds, with both sizes
// in the title and the status line, View > Compressed bytes to its own bytes and back, and
// a cut file shown up to the cut with the message that says where; a zstd log of one frame
// read at random lines from the checkpoints inside the frame. The gzip files are written
// by zlib's own gzip writer, the zstd file by zstd's compressor.
#include <gtest/gtest.h>
#include <zlib.h>
#include <zstd.h>
#include <random>
#include <vector>

#include "app/appcontext_win.h"
#include "base/ids.h"
#include "base/wide_win.h"
#include "shell/document_win.h"
#include "statusline/statusline_win.h"
#include "wintest_support.h"

using namespace wintest;

namespace {

struct CompressedWinTest : ::testing::Test {
    void SetUp() override { SetIni(""); }
    void TearDown() override { StopApp(); }
};

std::string LogLines(int first, int count) {
    std::string s;
    char line[120];
    for (int i = first; i < first + count; ++i) {
        const int n =
            std::snprintf(line, sizeof line, "2026-12-13 10:00:%02d worker-%d request %08x served in %d ms\r\n", i % 60,
                          i % 7, static_cast<unsigned>(i * 2654435761u), i % 500);
        s.append(line, static_cast<size_t>(n));
    }
    return s;
}

// Appends text to path as one more gzip member ("ab": members joined as cat joins them).
void AppendMember(const std::string& path, const std::string& text) {
    gzFile f = gzopen(path.c_str(), "ab6");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(gzwrite(f, text.data(), static_cast<unsigned>(text.size())), static_cast<int>(text.size()));
    ASSERT_EQ(gzclose(f), Z_OK);
}

std::string WindowText(HWND h) {
    wchar_t text[512] = L"";
    GetWindowTextW(h, text, 512);
    return Narrow(text);
}

std::string Line(int64_t n) {
    int len = 0;
    const char* l = GetLine(Doc().doc, n, len);
    return std::string(l, static_cast<size_t>(len));
}

}   // namespace

TEST_F(CompressedWinTest, GzipLogShowsItsTextAndTogglesToItsOwnBytes) {
    const std::string a = LogLines(1, 30000), b = LogLines(30001, 20000);
    const std::string path = TempRoot() + "\\app.log.1.gz";
    DeleteFileA(path.c_str());
    AppendMember(path, a);
    AppendMember(path, b);
    const std::string stored = ReadFile(path);

    HWND hwnd = StartApp("\"" + path + "\"");
    ASSERT_TRUE(Doc().open);
    EXPECT_EQ(Doc().compression.Kind, Compression::Gzip);
    EXPECT_FALSE(Doc().compression.Damaged);
    EXPECT_EQ(Doc().doc.Cache.FileSize, static_cast<int64_t>(a.size() + b.size()));
    EXPECT_TRUE(Doc().doc.Index.IsText);
    EXPECT_FALSE(TheView().hexMode);
    EXPECT_EQ(Doc().doc.Index.LineCount, 50000);
    EXPECT_EQ(Line(1), a.substr(0, a.find('\r')));
    EXPECT_EQ(Line(30001), b.substr(0, b.find('\r')));   // the first line of the second member
    const std::string body = b.substr(0, b.size() - 2);
    EXPECT_EQ(Line(50000), body.substr(body.rfind('\n') + 1));

    const std::string title = WindowText(hwnd);
    EXPECT_NE(title.find("app.log.1.gz (gzip, "), std::string::npos) << title;
    EXPECT_NE(title.find("-> " + ShortSize(Doc().doc.Cache.FileSize) + ")"), std::string::npos) << title;
    SendMessageW(Frame.status, UM_STATUSREFRESH, 0, 0);
    EXPECT_NE(WindowText(Frame.status).find("gzip, "), std::string::npos) << WindowText(Frame.status);
    EXPECT_FALSE(MenuGrayed(Frame.mainMenu, IDM_COMPRESSEDBYTES));
    EXPECT_FALSE(MenuChecked(Frame.mainMenu, IDM_COMPRESSEDBYTES));

    // The file's own bytes, in hex, and back to the text.
    SendMessageW(hwnd, WM_COMMAND, IDM_COMPRESSEDBYTES, 0);
    Pump();
    ASSERT_TRUE(Doc().open);
    EXPECT_TRUE(Doc().compression.Stored);
    EXPECT_TRUE(TheView().hexMode);
    EXPECT_EQ(Doc().doc.Cache.FileSize, static_cast<int64_t>(stored.size()));
    EXPECT_TRUE(MenuChecked(Frame.mainMenu, IDM_COMPRESSEDBYTES));
    EXPECT_NE(WindowText(hwnd).find("(gzip, compressed bytes)"), std::string::npos) << WindowText(hwnd);
    std::string head(4, '\0');
    EXPECT_EQ(ReadAt(Doc().doc, 0, head.data(), 4), 4);
    EXPECT_EQ(head, stored.substr(0, 4));

    SendMessageW(hwnd, WM_COMMAND, IDM_COMPRESSEDBYTES, 0);
    Pump();
    EXPECT_FALSE(Doc().compression.Stored);
    EXPECT_FALSE(TheView().hexMode);
    EXPECT_EQ(Doc().doc.Index.LineCount, 50000);
    EXPECT_FALSE(MenuChecked(Frame.mainMenu, IDM_COMPRESSEDBYTES));
}

TEST_F(CompressedWinTest, ZstdFrameIsReadAtRandomLinesFromItsCheckpoints) {
    const std::string text = LogLines(1, 150000);
    // One frame with a 128 KB window: a checkpoint inside it about every megabyte.
    std::string packed(ZSTD_compressBound(text.size()), '\0');
    ZSTD_CCtx* c = ZSTD_createCCtx();
    ASSERT_NE(c, nullptr);
    ZSTD_CCtx_setParameter(c, ZSTD_c_compressionLevel, 3);
    ZSTD_CCtx_setParameter(c, ZSTD_c_windowLog, 17);
    ZSTD_CCtx_setParameter(c, ZSTD_c_checksumFlag, 1);
    const size_t n = ZSTD_compress2(c, packed.data(), packed.size(), text.data(), text.size());
    ZSTD_freeCCtx(c);
    ASSERT_FALSE(ZSTD_isError(n));
    packed.resize(n);
    const std::string path = TempFile("one-frame.log.zst", packed);

    StartApp("\"" + path + "\"");
    ASSERT_TRUE(Doc().open);
    EXPECT_EQ(Doc().compression.Kind, Compression::Zstd);
    EXPECT_FALSE(Doc().compression.Damaged);
    ASSERT_EQ(Doc().doc.Cache.FileSize, static_cast<int64_t>(text.size()));
    ASSERT_EQ(Doc().doc.Index.LineCount, 150000);
    std::vector<size_t> starts{0};
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) starts.push_back(at + 1);
    // Far jumps back and forth, each started again from a checkpoint inside the frame.
    std::mt19937 rng(5);
    for (int k = 0; k < 300; ++k) {
        const int64_t i = 1 + static_cast<int64_t>(rng() % 150000);
        const size_t from = starts[static_cast<size_t>(i - 1)];
        ASSERT_EQ(Line(i), text.substr(from, text.find('\r', from) - from)) << "line " << i;
    }
}

TEST_F(CompressedWinTest, CutFileShowsWhatComesBeforeTheCutAndSaysWhere) {
    const std::string text = LogLines(1, 40000);
    const std::string whole = TempRoot() + "\\whole.gz";
    DeleteFileA(whole.c_str());
    AppendMember(whole, text);
    const std::string bytes = ReadFile(whole);
    const std::string path = TempFile("cut.log.gz", bytes.substr(0, bytes.size() / 2));

    MessageRecorder recorder;
    StartApp("\"" + path + "\"");
    ASSERT_TRUE(Doc().open);
    ASSERT_EQ(recorder.Count(IDS_COMPRESSEDDAMAGED), 1);
    EXPECT_TRUE(Doc().compression.Damaged);
    const int64_t shown = Doc().doc.Cache.FileSize;
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, static_cast<int64_t>(text.size()));
    // "damaged after 1,234,567 bytes": the count shown is the count of bytes there are.
    std::string digits;
    for (char c : recorder.messages[0].text)
        if (c >= '0' && c <= '9') digits += c;
    EXPECT_EQ(digits, std::to_string(shown));
    std::string got(static_cast<size_t>(shown), '\0');
    ASSERT_EQ(ReadAt(Doc().doc, 0, got.data(), shown), shown);
    EXPECT_TRUE(got == text.substr(0, got.size()));
}

TEST_F(CompressedWinTest, PlainFileHasNoCompressedBytes) {
    const std::string text = LogLines(1, 100);
    const std::string path = TempFile("plain.log", text);
    HWND hwnd = StartApp("\"" + path + "\"");
    ASSERT_TRUE(Doc().open);
    EXPECT_EQ(Doc().compression.Kind, Compression::None);
    EXPECT_TRUE(MenuGrayed(Frame.mainMenu, IDM_COMPRESSEDBYTES));
    EXPECT_EQ(WindowText(hwnd).find("gzip"), std::string::npos);
    // Dropped by the dispatcher like any command its menu does not allow.
    SendMessageW(hwnd, WM_COMMAND, IDM_COMPRESSEDBYTES, 0);
    Pump();
    EXPECT_EQ(Doc().doc.Cache.FileSize, static_cast<int64_t>(text.size()));
    EXPECT_EQ(Doc().doc.Index.LineCount, 100);
}
