// Compressed files as the tools make them beyond the plain cases, checked against the tools:
// pzstd's skippable frames, zstd windows up to 2 GB, a part whose check fails, an xz index
// that lists a false size, damage that turns the rest into one long line, a gzip header
// with a method that cannot be read, and a long decode that shows progress and stops.
#include <gtest/gtest.h>

#include <zlib.h>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include "base/ids.h"
#include "document/compressed.h"
#include "document/compressed_testutil.h"
#include "document/lineindex.h"

namespace {

namespace fs = std::filesystem;
using namespace compressedtest;

CompressionSniff Sniff(const std::string& bytes) {
    MemoryReader r({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    return SniffCompression(r);
}

std::string Skippable(uint32_t magicLow, const std::string& content) {
    std::string s("\x50\x2a\x4d\x18", 4);
    s[0] = static_cast<char>(0x50 | (magicLow & 0xF));
    const uint32_t n = static_cast<uint32_t>(content.size());
    for (int i = 0; i < 4; ++i) s += static_cast<char>(n >> (8 * i));
    return s + content;
}

TEST(CompressionSniff, FramesAfterSkippableFramesAndLookalikes) {
    const std::string zstdFrame("\x28\xb5\x2f\xfd\x20\x00\x01\x00\x00", 9);
    struct Case {
        const char* name;
        std::string bytes;
        Compression kind;
        Compression resembles;
        int method;
    } cases[] = {
        {"zstd behind a skippable frame, as pzstd writes", Skippable(0, "\x10\0\0\0") + zstdFrame, Compression::Zstd,
         Compression::None, 0},
        {"two skippable frames", Skippable(0xE, std::string(300, 'x')) + Skippable(3, "") + zstdFrame,
         Compression::Zstd, Compression::None, 0},
        {"nothing but a skippable frame", Skippable(0, "abcd"), Compression::Zstd, Compression::None, 0},
        {"a skippable frame cut short", Skippable(0, "abcd").substr(0, 10), Compression::None, Compression::None, 0},
        {"gzip with method 7", std::string("\x1f\x8b\x07\x00", 4) + std::string(20, '\0'), Compression::None,
         Compression::Gzip, 7},
        {"gzip", std::string("\x1f\x8b\x08\x00", 4), Compression::Gzip, Compression::None, 0},
        {"text", "GET /index.html", Compression::None, Compression::None, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CompressionSniff s = Sniff(c.bytes);
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.resembles, c.resembles);
        EXPECT_EQ(s.method, c.method);
    }
}

TEST(CompressionTexts, SummaryNoteAndMessageNameTheFormatAndTheFault) {
    CompressionFacts f;
    f.Kind = Compression::Zstd;
    f.StoredSize = 1 << 20;
    f.Size = 10 << 20;
    EXPECT_EQ(CompressionSummary(f), "zstd, 1.0 MB -> 10.0 MB");
    EXPECT_EQ(CompressionNote(f), "zstd");
    f.Window = uint64_t{1} << 31;
    EXPECT_EQ(CompressionSummary(f), "zstd, 1.0 MB -> 10.0 MB, window 2.0 GB");
    std::string args[3];
    EXPECT_EQ(CompressionFaultMessage(f, args), 0);

    f.Fault = CompressionFault::NeedsMemory;
    f.Window = uint64_t{1} << 30;
    f.WindowAllowed = 256 << 20;
    f.Size = 0;
    EXPECT_EQ(CompressionSummary(f), "zstd, 1.0 MB -> 0 bytes, window too large");
    EXPECT_EQ(CompressionFaultMessage(f, args), IDS_COMPRESSEDWINDOW);
    EXPECT_EQ(args[0], "1,024");
    EXPECT_EQ(args[1], "256");

    f = CompressionFacts{};
    f.Kind = Compression::Gzip;
    f.Damaged = true;
    f.Fault = CompressionFault::CheckFailed;
    f.FaultPart = 3;
    f.FaultPartStart = 1234567;
    f.Size = 2345678;
    EXPECT_EQ(CompressionFaultMessage(f, args), IDS_COMPRESSEDCHECK);
    EXPECT_EQ(args[0], "member");
    EXPECT_EQ(args[1], "3");
    EXPECT_EQ(args[2], "1,234,567");
    f.TextCut = true;
    EXPECT_EQ(CompressionFaultMessage(f, args), IDS_COMPRESSEDCHECKCUT);
    EXPECT_EQ(args[2], "2,345,678");
    f.Stored = true;
    EXPECT_EQ(CompressionNote(f), "gzip, compressed bytes");
    EXPECT_EQ(CompressionFaultMessage(f, args), 0);

    f = CompressionFacts{};
    f.Resembles = Compression::Gzip;
    f.Method = 7;
    EXPECT_EQ(CompressionSummary(f), "looks like gzip, method 7");
    EXPECT_EQ(CompressionNote(f), "looks like gzip, method 7");
}

TEST_F(Compressed, PzstdFilesReadAsZstdReadsThem) {
    const std::string text = LogText(5 << 20, 41);
    const std::string file = Make("p.log", text, "pzstd -q -p 2 --rm", ".zst");
    const std::string bytes = ReadWhole(file);
    ASSERT_EQ(bytes.substr(1, 3), "\x2a\x4d\x18");   // a skippable frame first
    ASSERT_TRUE(Output("zstdcat '" + file + "'") == text);
    auto s = Source(256 << 10, 64);
    ASSERT_TRUE(s->Open(file.c_str()));
    ASSERT_TRUE(s->Compressed());
    EXPECT_TRUE(ReadAll(*s) == text);
    const CompressionFacts f = s->Facts();
    EXPECT_EQ(f.Kind, Compression::Zstd);
    EXPECT_FALSE(f.Damaged);
    std::mt19937 rng(3);
    std::vector<int64_t> offsets;
    for (int i = 0; i < 100; ++i) offsets.push_back(static_cast<int64_t>(rng() % text.size()));
    ExpectReads(*s, text, offsets, 20000);
}

// Written from a pipe, so that the frame states the whole window (a file's own size would
// make zstd write a smaller one).
TEST_F(Compressed, LongZstdWindowsReadAsZstdLong31ReadsThem) {
    const std::string text = LogText(3 << 20, 42);
    WriteWhole(dir / "w.log", text);
    for (int log : {28, 31}) {
        SCOPED_TRACE(log);
        const std::string file = Path("w.zst");
        ASSERT_EQ(
            std::system(("zstd -q -f --long=" + std::to_string(log) + " -c < '" + Path("w.log") + "' > '" + file + "'")
                            .c_str()),
            0);
        ASSERT_TRUE(Output("zstd -dc --long=31 '" + file + "'") == text);
        auto s = Source();
        ASSERT_TRUE(s->Open(file.c_str()));
        EXPECT_TRUE(ReadAll(*s) == text);
        CompressionFacts f = s->Facts();
        EXPECT_FALSE(f.Damaged);
        EXPECT_EQ(f.Fault, CompressionFault::None);
        EXPECT_EQ(f.Window, uint64_t{1} << log);
        EXPECT_NE(CompressionSummary(f).find(log == 31 ? ", window 2.0 GB" : ", window 256 MB"), std::string::npos)
            << CompressionSummary(f);

        // Allowed less memory: the window is too large, and that is no damage.
        s = Source();
        s->SetWindowLimit(64 << 20);
        ASSERT_TRUE(s->Open(file.c_str()));
        EXPECT_TRUE(ReadAll(*s).empty());
        f = s->Facts();
        EXPECT_FALSE(f.Damaged);
        EXPECT_EQ(f.Fault, CompressionFault::NeedsMemory);
        EXPECT_EQ(f.Window, uint64_t{1} << log);
        std::string args[3];
        EXPECT_EQ(CompressionFaultMessage(f, args), IDS_COMPRESSEDWINDOW);
        EXPECT_EQ(args[0], log == 31 ? "2,048" : "256");
        EXPECT_EQ(args[1], "64");
    }
}

// The offset of the last byte of xz block n (from 1): its check's last byte, from
// `xz --list --robot`.
int64_t XzBlockEnd(const std::string& file, int n) {
    std::istringstream list(Output("xz --list --robot -vv '" + file + "'"));
    for (std::string line; std::getline(list, line);) {
        std::istringstream f(line);
        std::string kind, stream, inStream, inFile, offset, outOffset, total;
        f >> kind >> stream >> inStream >> inFile >> offset >> outOffset >> total;
        if (kind == "block" && std::stoi(inFile) == n) return std::stoll(offset) + std::stoll(total) - 1;
    }
    return -1;
}

// A part whose check fails is named, with where its output begins; the tool stops there
// too. Each case breaks the stored check of the second part.
TEST_F(Compressed, ChecksThatFailNameTheirPart) {
    const std::string a = LogText(1200000, 43), b = LogText(900000, 44), c = LogText(500000, 45);
    struct Case {
        const Tool& tool;
        std::string bytes;
        int64_t partStart;
        std::string shown;   // the parts before the check and the part itself, as it came out
    };
    std::vector<Case> cases;
    for (const Tool* t : {&Gzip, &Zstd}) {
        const std::string fa = Make("a.log", a, t->compress, t->suffix), fb = Make("b.log", b, t->compress, t->suffix);
        const std::string fc = Make("c.log", c, t->compress, t->suffix);
        std::string second = ReadWhole(fb);
        // gzip: the CRC before the size; zstd: the checksum, the frame's last four bytes.
        second[second.size() - (t == &Gzip ? 8 : 1)] ^= 0x20;
        cases.push_back({*t, ReadWhole(fa) + second + ReadWhole(fc), static_cast<int64_t>(a.size()), a + b});
    }
    const std::string xz = Make("x.log", a + b + c, "xz -q -T1 --block-size=1000000", ".xz");
    std::string xzBytes = ReadWhole(xz);
    const int64_t end2 = XzBlockEnd(xz, 2);
    ASSERT_GT(end2, 0);
    xzBytes[static_cast<size_t>(end2)] ^= 0x20;
    cases.push_back({Xz, xzBytes, 1000000, (a + b + c).substr(0, 2000000)});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.tool.cat);
        const std::string path = Path("bad") + k.tool.suffix;
        WriteWhole(path, k.bytes);
        // The tool writes what it made before it checks (all of it, or what its last write
        // had gathered), then stops.
        const std::string ref = Output(std::string(k.tool.cat) + " '" + path + "'");
        EXPECT_GT(ref.size(), static_cast<size_t>(k.partStart));
        EXPECT_TRUE(k.shown.compare(0, ref.size(), ref) == 0);
        auto s = Source(128 << 10, 64);
        ASSERT_TRUE(s->Open(path.c_str()));
        EXPECT_TRUE(ReadAll(*s) == k.shown);
        const CompressionFacts f = s->Facts();
        EXPECT_TRUE(f.Damaged);
        EXPECT_EQ(f.Fault, CompressionFault::CheckFailed);
        EXPECT_EQ(f.FaultPart, 2);
        EXPECT_EQ(f.FaultPartStart, k.partStart);
        std::string args[3];
        EXPECT_EQ(CompressionFaultMessage(f, args), IDS_COMPRESSEDCHECK);
        EXPECT_EQ(args[0], CompressionPartName(k.tool.kind));
        EXPECT_EQ(args[1], "2");
    }
}

// The index of an xz stream, rewritten to state another size for its first block, with its
// CRC made again: every block decodes, and only the index tells of the damage.
TEST_F(Compressed, XzIndexStatingAFalseSizeIsDamage) {
    const std::string text = LogText(2500000, 46);
    const std::string file = Make("i.log", text, "xz -q -T1 --block-size=1000000", ".xz");
    std::string bytes = ReadWhole(file);
    const auto u8 = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    const size_t footer = bytes.size() - 12;
    const uint32_t backward =
        u8(footer + 4) | u8(footer + 5) << 8 | u8(footer + 6) << 16 | uint32_t{u8(footer + 7)} << 24;
    const size_t index = footer - (backward + 1) * 4;
    ASSERT_EQ(u8(index), 0);
    // The indicator, the record count, then the first record: its unpadded size and its
    // uncompressed size (1,000,000), each a run of 7-bit groups.
    size_t at = index + 1;
    const auto skipVli = [&] {
        while (u8(at) & 0x80) ++at;
        ++at;
    };
    skipVli();
    skipVli();
    ASSERT_EQ(u8(at) & 0x7F, 1000000 & 0x7F);
    bytes[at] = static_cast<char>(u8(at) ^ 0x01);
    const size_t crcAt = index + (backward + 1) * 4 - 4;
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + index), static_cast<uInt>(crcAt - index)));
    for (int i = 0; i < 4; ++i) bytes[crcAt + static_cast<size_t>(i)] = static_cast<char>(crc >> (8 * i));
    const std::string bad = Path("bad.xz");
    WriteWhole(bad, bytes);
    ASSERT_NE(std::system(("xz -t '" + bad + "' 2>/dev/null").c_str()), 0);
    ASSERT_TRUE(Output("xzcat '" + bad + "'") == text);   // it writes everything before it checks

    auto s = Source(128 << 10, 64);
    ASSERT_TRUE(s->Open(bad.c_str()));
    EXPECT_TRUE(ReadAll(*s) == text);
    const CompressionFacts f = s->Facts();
    EXPECT_TRUE(f.Damaged);
    EXPECT_EQ(f.Fault, CompressionFault::Damaged);
    EXPECT_EQ(f.Size, static_cast<int64_t>(text.size()));
    // The file as it was is whole.
    s = Source(128 << 10, 64);
    ASSERT_TRUE(s->Open(file.c_str()));
    EXPECT_TRUE(ReadAll(*s) == text);
    EXPECT_FALSE(s->Facts().Damaged);
}

// A far read in one xz block decodes from the block's start: its progress is told, it can
// be stopped, and what was read before stays at hand.
TEST_F(Compressed, LongDecodeShowsProgressAndStops) {
    const std::string text = LogText(24 << 20, 47);
    const std::string file = Make("one.log", text, "xz -q -0 -T1", ".xz");
    auto s = Source();
    ASSERT_TRUE(s->Open(file.c_str()));
    ASSERT_TRUE(ReadAll(*s) == text);
    ASSERT_EQ(s->CheckpointOffsets().size(), 1u);   // one block: nowhere else to start

    std::vector<std::pair<int64_t, int64_t>> told;
    int stopAfter = 1 << 30;
    s->SetLongDecodeProgress([&](int64_t done, int64_t total) {
        told.emplace_back(done, total);
        return static_cast<int>(told.size()) < stopAfter;
    });
    const int64_t far = 20 << 20, near = 3 << 20;
    ExpectReads(*s, text, {near}, 1000);   // from the block's start, 3 MB: no progress
    EXPECT_TRUE(told.empty());
    ASSERT_TRUE(s->MakeReady(far));
    ASSERT_GT(told.size(), 10u);
    EXPECT_EQ(told.back().first, told.back().second);   // ended
    for (size_t i = 1; i < told.size(); ++i) EXPECT_GE(told[i].first, told[i - 1].first);
    ExpectReads(*s, text, {far, near}, 5000);

    // Elsewhere far from the cursor (which stands after `near`), stopped.
    const int64_t other = 15 << 20;
    told.clear();
    stopAfter = 4;
    EXPECT_FALSE(s->MakeReady(other));
    ASSERT_EQ(told.size(), 4u);
    EXPECT_LT(told.back().first, told.back().second);
    // The runs read last are still there: reading there again needs no decoding.
    told.clear();
    stopAfter = 1;
    ExpectReads(*s, text, {near}, 5000);
    EXPECT_TRUE(told.empty());
    // Stopped, the read gives what it has; let go on, every byte is right.
    std::string buf(1000, '\0');
    EXPECT_EQ(s->ReadAt(other, buf.data(), 1000), 0);
    s->SetLongDecodeProgress(nullptr);
    ExpectReads(*s, text, {other + 12345, 0}, 5000);
}

// One byte changed in a gzip member can change a line end that LZ77 then copies on and on:
// the rest of the text becomes lines of megabytes, until the CRC at the end tells of the
// damage. The document shows the text before the first line too long, as text, and says
// where it breaks off.
TEST_F(Compressed, DamageThatLooksLikeNoTextLeavesTheTextBeforeIt) {
    const std::string text = LogText(4 << 20, 48);
    const std::string file = Make("d.log", text, "gzip -6", ".gz");
    const std::string whole = ReadWhole(file);
    const std::string path = Path("d2.gz");
    std::string ref;
    size_t longStart = std::string::npos;
    // The first of a row of changes that has that effect, as zcat shows it.
    for (size_t k = 0; k < 64 && longStart == std::string::npos; ++k) {
        std::string bytes = whole;
        bytes[bytes.size() / 3 + k * 7919] ^= static_cast<char>(0x11 + k);
        WriteWhole(path, bytes);
        ref = Output("zcat '" + path + "'");
        for (size_t at = 0; at < ref.size();) {
            const size_t end = std::min(ref.find('\n', at), ref.size());
            if (end - at > 512) {
                longStart = at;
                break;
            }
            at = end + 1;
        }
    }
    ASSERT_NE(longStart, std::string::npos) << "no change made a line too long";
    ASSERT_LT(longStart, text.size());

    auto src = Source(128 << 10, 64);
    Document doc;
    doc.Settings.MaxLineLen = 512;   // lines of any length would be text
    doc.Cache.Source = src.get();
    ASSERT_TRUE(PrepareCache(doc));
    FileKindInfo info;
    ASSERT_EQ(OpenDocument(doc, path.c_str(), info), OpenResult::Opened);
    EXPECT_TRUE(doc.Index.IsText);
    EXPECT_EQ(doc.Cache.FileSize, static_cast<int64_t>(longStart));
    const CompressionFacts f = src->Facts();
    EXPECT_TRUE(f.Damaged);
    EXPECT_TRUE(f.TextCut);
    EXPECT_EQ(f.Fault, CompressionFault::CheckFailed);
    EXPECT_EQ(f.FaultPart, 1);
    EXPECT_EQ(f.Size, static_cast<int64_t>(longStart));
    std::string args[3];
    EXPECT_EQ(CompressionFaultMessage(f, args), IDS_COMPRESSEDCHECKCUT);
    // Every line shown is zcat's line.
    int64_t line = 1;
    for (size_t at = 0; at < longStart; ++line) {
        const size_t end = ref.find('\n', at);
        int len = 0;
        const char* l = GetLine(doc, line, len);
        ASSERT_EQ(std::string(l, static_cast<size_t>(len)), ref.substr(at, end - at)) << "line " << line;
        at = end + 1;
    }
    EXPECT_EQ(doc.Index.LineCount, line - 1);
    std::string tail(100, '\0');
    EXPECT_EQ(ReadAt(doc, doc.Cache.FileSize - 100, tail.data(), 100), 100);
    EXPECT_TRUE(tail == ref.substr(longStart - 100, 100));
    ReleaseCache(doc);
}

}   // namespace
