// Random files of CR, LF, TAB, NUL and letters, with line ends planted on the block
// seams, read line by line against the reference splitter: forwards, backwards and in
// random order, with and without spare buffers and tab expansion.
#include <gtest/gtest.h>
#include <algorithm>
#include <random>
#include <string>
#include <vector>
#include "document/docfake_testutil.h"
#include "document/lineindex.h"

namespace {

std::string RandomFile(std::mt19937& rng, int64_t size) {
    static const char alphabet[] = {'\r', '\n', '\t', '\0', 'a', 'b', 'c', 'X', ' ', '~'};
    std::uniform_int_distribution<int> pick(0, 9), lineLen(0, 300), seam(0, 5);
    std::string s;
    while (static_cast<int64_t>(s.size()) < size) {
        const int n = lineLen(rng);
        for (int i = 0; i < n && static_cast<int64_t>(s.size()) < size; ++i) {
            char c = alphabet[pick(rng)];
            if (c == '\r' || c == '\n') c = 'a' + static_cast<char>(i % 26);   // mostly in runs
            s += c;
        }
        s += alphabet[pick(rng) % 2];   // CR or LF
        if (pick(rng) < 2) s += '\n';   // sometimes CR LF, sometimes LF LF
    }
    s.resize(static_cast<size_t>(size));
    // Plant the awkward cases on every seam: CR | LF, x | LF, CR | x, LF | CR.
    const char* seams[] = {"\r\n", "x\n", "\rx", "\n\r", "\r\r", "ab"};
    for (int64_t at = BlockSize - 1; at + 1 < size; at += BlockSize) {
        const char* p = seams[seam(rng)];
        s[static_cast<size_t>(at)] = p[0];
        s[static_cast<size_t>(at + 1)] = p[1];
    }
    return s;
}

std::string Expand(const std::string& line, int tab) {
    std::string out;
    for (char c : line) {
        if (c == '\t') out.append(static_cast<size_t>(tab - static_cast<int>(out.size()) % tab), ' ');
        else out += c;
        if (out.size() > 1024) break;
    }
    if (out.size() > 1024) out.resize(1024);
    return out;
}

TEST(LineIndexDifferential, RandomFilesMatchTheReferenceInEveryOrder) {
    std::mt19937 rng(20261212);
    std::uniform_int_distribution<int64_t> sizes(1, 4 * BlockSize + 100);
    for (int round = 0; round < 24; ++round) {
        int64_t size = sizes(rng);
        if (round < 4) size = BlockSize * (round + 1) + (round % 2);   // exact multiples and one over
        const std::string bytes = RandomFile(rng, size);
        const std::vector<std::string> ref = ReferenceLines(bytes);
        const int64_t n = static_cast<int64_t>(ref.size());

        DocumentSettings s;
        s.MaxLineLen = 1024;
        s.Buffers = round % 3 == 0 ? 0 : 5;
        s.Ptabs = round % 2 == 1;
        s.TabSize = 2 + round % 15;
        FakeDoc f(s);
        ASSERT_EQ(f.Open(bytes), 0);
        ASSERT_TRUE(f.doc.Index.IsText) << "round " << round;
        ASSERT_EQ(f.doc.Index.LineCount, n) << "round " << round;

        auto expect = [&](int64_t l) {
            const std::string& r = ref[static_cast<size_t>(l - 1)];
            return s.Ptabs ? Expand(r, s.TabSize) : r;
        };
        int64_t longest = 0;
        for (const std::string& r : ref) longest = std::max<int64_t>(longest, static_cast<int64_t>(r.size()));
        EXPECT_EQ(f.doc.Index.LongestLine, longest) << "round " << round;

        for (int64_t l = 1; l <= n; ++l) ASSERT_EQ(f.Line(l), expect(l)) << "forward, round " << round << " line " << l;
        for (int64_t l = n; l >= 1; --l)
            ASSERT_EQ(f.Line(l), expect(l)) << "backward, round " << round << " line " << l;
        std::uniform_int_distribution<int64_t> anyLine(1, n);
        for (int i = 0; i < 300; ++i) {
            const int64_t l = anyLine(rng);
            ASSERT_EQ(f.Line(l), expect(l)) << "random, round " << round << " line " << l;
        }
        // Raw bytes at random offsets, and line starts as hex rows.
        std::uniform_int_distribution<int64_t> anyOffset(0, size);
        for (int i = 0; i < 100; ++i) {
            const int64_t at = anyOffset(rng);
            SeekOffset(f.doc, at);
            int len = 0;
            const char* raw = ReadBytes(f.doc, len, 40);
            ASSERT_EQ(std::string(raw, static_cast<size_t>(len)), bytes.substr(static_cast<size_t>(at), 40)) << at;
        }
        int64_t start = 0;
        for (int64_t l = 1; l <= n; ++l) {
            if (l % 97 == 1) {
                ASSERT_EQ(HexRowOfLine(f.doc, l), start / 16) << "line " << l;
            }
            start += static_cast<int64_t>(ref[static_cast<size_t>(l - 1)].size());
            const bool crlf = start + 1 < size && bytes[static_cast<size_t>(start)] == '\r' &&
                              bytes[static_cast<size_t>(start + 1)] == '\n';
            start += crlf ? 2 : 1;
        }
    }
}

TEST(LineIndexDifferential, ThreeByteLinesBackwards) {
    // "x" CR LF only: ten thousand lines a block, far past the first two thousand.
    std::string bytes;
    for (int i = 0; i < 35000; ++i) bytes += "x\r\n";
    DocumentSettings s;
    s.MaxTextSize = 114;
    FakeDoc f(s);
    ASSERT_EQ(f.Open(bytes), 0);
    ASSERT_EQ(f.doc.Index.LineCount, 35000);
    const int before = f.Readings();
    for (int64_t l = 35000; l >= 1; --l) ASSERT_EQ(f.Line(l), "x") << l;
    // Each of the four blocks is in a spare or read once on the way back.
    EXPECT_LE(f.Readings() - before, 4);
}

}   // namespace
