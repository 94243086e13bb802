// A gzip log opened in the real main window: shown as the text it holds, with both sizes
// in the title and the status line, View > Compressed bytes to its own bytes and back to
// the same place, and a cut file shown up to the cut with the message that says where; a
// zstd log of one frame read at random lines from the checkpoints inside the frame; a far
// Goto in one xz block stopped by Esc, which leaves the file open where it was; File
// Information naming the format, bzip2 and lz4 too. The gzip files are written by zlib's
// own gzip writer, the others by their libraries' compressors.
#include <bzlib.h>
#include <gtest/gtest.h>
#include <lz4frame.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>
#include <random>
#include <vector>

#include "app/appcontext_win.h"
#include "dialog_driver.h"
#include "base/ids.h"
#include "base/wide_win.h"
#include "shell/document_win.h"
#include "statusline/statusline_win.h"
#include "viewer/view_win.h"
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

std::string GzipFile(const std::string& name, const std::string& text) {
    const std::string path = TempRoot() + "\\" + name;
    DeleteFileA(path.c_str());
    AppendMember(path, text);
    return path;
}

std::string ZstdFile(const std::string& name, const std::string& text) {
    std::string packed(ZSTD_compressBound(text.size()), '\0');
    packed.resize(ZSTD_compress(packed.data(), packed.size(), text.data(), text.size(), 3));
    return TempFile(name, packed);
}

// One block, as plain `xz` writes it: a far line is decoded from the block's start.
std::string XzFile(const std::string& name, const std::string& text) {
    std::string packed(lzma_stream_buffer_bound(text.size()), '\0');
    size_t n = 0;
    EXPECT_EQ(lzma_easy_buffer_encode(0, LZMA_CHECK_CRC64, nullptr, reinterpret_cast<const uint8_t*>(text.data()),
                                      text.size(), reinterpret_cast<uint8_t*>(packed.data()), &n, packed.size()),
              LZMA_OK);
    packed.resize(n);
    return TempFile(name, packed);
}

// Blocks of 100 KB, as `bzip2 -1` writes them.
std::string Bzip2File(const std::string& name, const std::string& text) {
    std::string packed(text.size() + text.size() / 100 + 600, '\0');
    unsigned n = static_cast<unsigned>(packed.size());
    EXPECT_EQ(BZ2_bzBuffToBuffCompress(packed.data(), &n, const_cast<char*>(text.data()),
                                       static_cast<unsigned>(text.size()), 1, 0, 0),
              BZ_OK);
    packed.resize(n);
    return TempFile(name, packed);
}

// Independent 64 KB blocks with the frame's checksum, as `lz4 -B4` writes them.
std::string Lz4File(const std::string& name, const std::string& text) {
    LZ4F_preferences_t prefs{};
    prefs.frameInfo.blockSizeID = LZ4F_max64KB;
    prefs.frameInfo.blockMode = LZ4F_blockIndependent;
    prefs.frameInfo.contentChecksumFlag = LZ4F_contentChecksumEnabled;
    std::string packed(LZ4F_compressFrameBound(text.size(), &prefs), '\0');
    const size_t n = LZ4F_compressFrame(packed.data(), packed.size(), text.data(), text.size(), &prefs);
    EXPECT_FALSE(LZ4F_isError(n));
    packed.resize(n);
    return TempFile(name, packed);
}

// The type File Information shows for the open document.
std::string FileInfoType(HWND main) {
    std::string type;
    WhenDialogOpens("File Information", [&type](HWND d) {
        type = ItemText(d, IDC_FI_TYPE);
        Press(d, IDOK);
    });
    SendMessageA(main, WM_COMMAND, IDM_FILEINFO, 0);
    return type;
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

TEST_F(CompressedWinTest, LeavingCompressedBytesKeepsThePlace) {
    const std::string path = GzipFile("place.log.gz", LogLines(1, 60000));
    HWND hwnd = StartApp("\"" + path + "\"");
    ASSERT_TRUE(Doc().open);
    SendMessageW(TheView().hwnd, UM_SCROLLTO, ScrollAbsolute, 41234);
    ASSERT_EQ(Vs().topLine, 41234);
    SendMessageW(hwnd, WM_COMMAND, IDM_COMPRESSEDBYTES, 0);
    Pump();
    ASSERT_TRUE(Doc().compression.Stored);
    SendMessageW(hwnd, WM_COMMAND, IDM_COMPRESSEDBYTES, 0);
    Pump();
    ASSERT_FALSE(Doc().compression.Stored);
    EXPECT_EQ(Vs().topLine, 41234);
}

TEST_F(CompressedWinTest, EscStopsAFarGotoInOneXzBlockAndTheFileStaysWhereItWas) {
    const std::string text = LogLines(1, 500000);
    const std::string path = XzFile("one-block.log.xz", text);
    HWND hwnd = StartApp("\"" + path + "\"");
    ASSERT_TRUE(Doc().open);
    ASSERT_EQ(Doc().compression.Kind, Compression::Xz);
    ASSERT_EQ(Doc().doc.Index.LineCount, 500000);
    SendMessageW(TheView().hwnd, UM_SCROLLTO, ScrollAbsolute, 100);
    ASSERT_EQ(Vs().topLine, 100);
    // Esc pressed as a Goto to the middle begins (the open left the end at hand): the
    // decoding from the block's start stops, and that Esc does not close the file.
    PostMessageW(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    SendMessageW(TheView().hwnd, UM_SCROLLTO, ScrollAbsolute, 250000);
    Pump(300);
    ASSERT_TRUE(Doc().open);
    EXPECT_EQ(Vs().topLine, 100);
    const std::string there = LogLines(101, 1);
    EXPECT_EQ(Line(101), there.substr(0, there.size() - 2));
    // Let go on, the Goto arrives at the log's own line.
    SendMessageW(TheView().hwnd, UM_SCROLLTO, ScrollAbsolute, 250000);
    EXPECT_EQ(Vs().topLine, 250000);
    const std::string want = LogLines(250001, 1);
    EXPECT_EQ(Line(250001), want.substr(0, want.size() - 2));
}

TEST_F(CompressedWinTest, FileInformationNamesTheFormat) {
    const std::string text = LogLines(1, 2000);
    struct Case {
        std::string path;
        const char* type;
    } cases[] = {
        {GzipFile("noext", text), "(gzip)"},   // no extension
        {ZstdFile("app.log.zst", text), "(zstd)"}, {XzFile("app.log.xz", text), "(xz)"},
        {Bzip2File("rotated.1", text), "(bzip2)"},   // an extension that is not its own
        {Lz4File("app.log.lz4", text), "(lz4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        HWND hwnd = StartApp("\"" + c.path + "\"");
        ASSERT_TRUE(Doc().open);
        // Read as its text, whatever it is called, by the MinGW builds of the libraries.
        EXPECT_EQ(Doc().doc.Index.LineCount, 2000);
        EXPECT_FALSE(Doc().compression.Damaged);
        const std::string type = FileInfoType(hwnd);
        EXPECT_NE(type.find(c.type), std::string::npos) << type;
        StopApp();
    }
    HWND hwnd = StartApp("\"" + cases[0].path + "\"");
    SendMessageW(hwnd, WM_COMMAND, IDM_COMPRESSEDBYTES, 0);
    Pump();
    EXPECT_NE(FileInfoType(hwnd).find("(gzip, compressed bytes)"), std::string::npos);
    // A gzip header with a method that cannot be read: shown as its bytes, said to look
    // like gzip.
    std::string odd = ReadFile(cases[0].path);
    odd[2] = 7;
    hwnd = StartApp("\"" + TempFile("odd.gz", odd) + "\"");
    EXPECT_EQ(Doc().compression.Kind, Compression::None);
    EXPECT_NE(FileInfoType(hwnd).find("looks like gzip, method 7"), std::string::npos);
    EXPECT_NE(WindowText(hwnd).find("looks like gzip, method 7"), std::string::npos) << WindowText(hwnd);
}
