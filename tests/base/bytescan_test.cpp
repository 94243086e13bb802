// The byte scans at every instruction-set level the machine has, against plain loops, on
// runs whose lengths and offsets hit every position of a 64-byte step and its tail.
#include "base/bytescan.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Bytes in a heap block of exactly their size, so that the sanitizer sees any read past it.
struct Exact {
    std::unique_ptr<uint8_t[]> p;
    int64_t n;
    explicit Exact(const std::string& s)
            : p(new uint8_t[s.size() + (s.empty() ? 1 : 0)]), n(static_cast<int64_t>(s.size())) {
        std::copy(s.begin(), s.end(), p.get());
    }
};

struct Level {
    const char* name;
    ~Level() { SetByteScanLevel(nullptr); }
    explicit Level(const char* n) : name(n) { SetByteScanLevel(n); }
};

const char* const Levels[] = {"plain", "sse2", "avx2", "best"};

std::string RandomText(std::mt19937& rng, size_t n, const char* alphabet) {
    std::string s(n, ' ');
    const size_t k = std::char_traits<char>::length(alphabet);
    for (char& c : s) c = alphabet[rng() % k];
    return s;
}

// Lines of 0..most letters, each ended by LF, CR LF or CR, up to n bytes.
std::string RandomLines(std::mt19937& rng, size_t n, size_t most) {
    static const char* const ends[] = {"\n", "\r\n", "\r"};
    std::string s;
    while (s.size() < n) s += std::string(rng() % (most + 1), 'q') + ends[rng() % 3];
    s.resize(n);
    return s;
}

// What ScanLineEnds must give, from a plain walk over the run.
LineEndScan NaiveLineEnds(const std::string& d, LineEndScan s) {
    const auto n = static_cast<int64_t>(d.size());
    int64_t start = s.lineStart;
    for (int64_t i = 0; i < n; ++i) {
        const bool crlf = d[i] == '\r' && i + 1 < n && d[i + 1] == '\n';
        if ((d[i] != '\n' && d[i] != '\r') || crlf) continue;
        const int64_t len = i - start - (d[i] == '\n' && i > 0 && d[i - 1] == '\r' && i - 1 >= start ? 1 : 0);
        if (len > s.longest) {
            s.longest = len;
            if (len > s.limit) {
                s.tooLong = true;
                return s;
            }
        }
        ++s.ends;
        start = i + 1;
    }
    if (n - start > s.longest) {
        s.longest = n - start;
        s.tooLong = s.longest > s.limit;
    }
    s.lineStart = start;
    return s;
}

TEST(ByteScan, LineEndsCountAndLongestLineAgreeWithAPlainWalk) {
    std::mt19937 rng(3);
    for (const char* level : Levels) {
        Level use(level);
        for (int round = 0; round < 400; ++round) {
            // Mostly short lines of every ending, a CR or LF at the step seams, and runs
            // shorter and longer than a step.
            // Every fifth round: lines up to a few steps long and a longest already near
            // a step, where only the line reaching into a step can beat it; every tenth,
            // lines that run through whole steps without an end.
            const bool longLines = round % 5 == 0;
            const std::string d = longLines ? RandomLines(rng, rng() % 1200, 20 + rng() % (round % 10 ? 60 : 240))
                                            : RandomText(rng, rng() % 300, round % 3 ? "ab\r\n" : "abcdefgh\r\nxy");
            LineEndScan in;
            in.lineStart = -static_cast<int64_t>(rng() % 20);
            in.longest = longLines ? 30 + rng() % 40 : rng() % 8;
            in.limit = round % 4 ? INT64_MAX : longLines ? 100 + rng() % 40 : 6 + rng() % 10;
            const LineEndScan want = NaiveLineEnds(d, in);
            const Exact e(d);
            LineEndScan got = in;
            ScanLineEnds(e.p.get(), e.n, got);
            SCOPED_TRACE(std::string(level) + " round " + std::to_string(round));
            ASSERT_EQ(got.tooLong, want.tooLong);
            EXPECT_EQ(got.longest, want.longest);
            if (want.tooLong) continue;
            EXPECT_EQ(got.ends, want.ends);
            EXPECT_EQ(got.lineStart, want.lineStart);
        }
    }
}

TEST(ByteScan, LineStartsFollowEveryEndAndStopAtTheirRoom) {
    for (const char* level : Levels) {
        Level use(level);
        // 70 bytes: CR LF across the first 64-byte step, a lone CR, and a CR last.
        std::string d(70, 'x');
        d[10] = '\n';
        d[63] = '\r';
        d[64] = '\n';
        d[66] = '\r';
        d[69] = '\r';
        const Exact e(d);
        uint16_t starts[8] = {};
        ASSERT_EQ(LineStartsAfterEnds(e.p.get(), e.n, starts, 8), 4) << level;
        EXPECT_EQ(std::vector<uint16_t>(starts, starts + 4), (std::vector<uint16_t>{11, 65, 67, 70})) << level;
        EXPECT_EQ(LineStartsAfterEnds(e.p.get(), e.n, starts, 2), 2) << level;
    }
}

TEST(ByteScan, NthLineStartIsTheStartThatFollowsTheNthEnd) {
    std::mt19937 rng(9);
    for (const char* level : Levels) {
        Level use(level);
        for (int round = 0; round < 60; ++round) {
            // Runs past several groups of four steps, with ends of every kind on the seams.
            const std::string d =
                round % 2 ? RandomLines(rng, rng() % 2000, rng() % 90) : RandomText(rng, rng() % 700, "abc\r\n");
            const Exact e(d);
            std::vector<uint16_t> starts(d.size() + 1);
            const int64_t count = LineStartsAfterEnds(e.p.get(), e.n, starts.data(), e.n + 1);
            SCOPED_TRACE(std::string(level) + " round " + std::to_string(round));
            for (int64_t k = 1; k <= count; ++k) ASSERT_EQ(NthLineStart(e.p.get(), e.n, k), starts[k - 1]) << k;
            EXPECT_EQ(NthLineStart(e.p.get(), e.n, count + 1), -1);
            EXPECT_EQ(NthLineStart(e.p.get(), e.n, 0), -1);
        }
    }
}

TEST(ByteScan, PairsAreFoundFirstAndLastAsAPlainLoopFindsThem) {
    std::mt19937 rng(5);
    for (const char* level : Levels) {
        Level use(level);
        for (int round = 0; round < 400; ++round) {
            const std::string d = RandomText(rng, 1 + rng() % 260, "abcdefgh");
            const int k1 = static_cast<int>(rng() % 4), k2 = static_cast<int>(rng() % 4);
            const ByteSet s1{'a', 'b', 'b'}, s2{'c', 'c', 'c'};
            const int64_t span = std::max(k1, k2);
            const auto n = static_cast<int64_t>(d.size());
            if (n <= span) continue;
            const int64_t to = n - span - static_cast<int64_t>(rng() % 3);
            const int64_t from = static_cast<int64_t>(rng() % 70);
            int64_t first = -1, last = -1;
            for (int64_t p = from; p < to; ++p) {
                if (!s1.Has(static_cast<uint8_t>(d[p + k1])) || !s2.Has(static_cast<uint8_t>(d[p + k2]))) continue;
                if (first < 0) first = p;
                last = p;
            }
            const Exact e(d);
            SCOPED_TRACE(std::string(level) + " round " + std::to_string(round));
            EXPECT_EQ(FindPair(e.p.get(), from, to, k1, s1, k2, s2), first);
            EXPECT_EQ(FindPairBack(e.p.get(), from, to, k1, s1, k2, s2), last);
        }
    }
}

TEST(ByteScan, PatternsAreFoundWholeFirstAndLastFoldedOrNot) {
    // Upper-case folding of a..h, so "bAd" matches "BaD" and "bad".
    uint8_t upper[256];
    for (int x = 0; x < 256; ++x) upper[x] = static_cast<uint8_t>(x >= 'a' && x <= 'h' ? x - 32 : x);
    std::mt19937 rng(9);
    for (const char* level : Levels) {
        Level use(level);
        for (int round = 0; round < 400; ++round) {
            const bool fold = round % 2;
            const std::string d = RandomText(rng, 1 + rng() % 300, fold ? "abAB" : "ab");
            const std::string pat = RandomText(rng, 1 + rng() % 4, fold ? "AB" : "ab");
            const auto n = static_cast<int64_t>(pat.size()), len = static_cast<int64_t>(d.size());
            if (len < n) continue;
            PairPattern p;
            p.k1 = static_cast<int>(rng() % n);
            p.k2 = static_cast<int>(rng() % n);
            const auto stand = [&](int k) {
                const auto c = static_cast<uint8_t>(pat[static_cast<size_t>(k)]);
                return fold ? ByteSet{c, static_cast<uint8_t>(c + 32), c} : ByteSet{c, c, c};
            };
            p.s1 = stand(p.k1);
            p.s2 = stand(p.k2);
            p.bytes = reinterpret_cast<const uint8_t*>(pat.data());
            p.n = n;
            p.as = fold ? upper : nullptr;
            const int64_t from = static_cast<int64_t>(rng() % 70), to = len - n + 1 - static_cast<int64_t>(rng() % 2);
            int64_t first = -1, last = -1;
            for (int64_t q = from; q < to; ++q) {
                bool same = true;
                for (int64_t j = 0; j < n; ++j)
                    same = same && (fold ? upper[static_cast<uint8_t>(d[q + j])] : static_cast<uint8_t>(d[q + j])) ==
                                       static_cast<uint8_t>(pat[j]);
                if (!same) continue;
                if (first < 0) first = q;
                last = q;
            }
            const Exact e(d);
            SCOPED_TRACE(std::string(level) + " round " + std::to_string(round));
            EXPECT_EQ(FindPattern(e.p.get(), from, to, p), first);
            EXPECT_EQ(FindPatternBack(e.p.get(), from, to, p), last);
        }
    }
}

// FindAnyPattern's patterns, each looked for through a pair of places at random: the
// bytes x with as[x] equal to the pattern's byte there (as null: that byte alone).
std::vector<PairPattern> RandomPairs(std::mt19937& rng, const std::vector<std::string>& pats, const uint8_t* as) {
    const auto setOf = [&](uint8_t c) {
        uint8_t m[3] = {c, c, c};
        for (int x = 0, k = 0; as && x < 256 && k < 3; ++x)
            if (as[x] == c) m[k++] = static_cast<uint8_t>(x);
        return ByteSet{m[0], m[1], m[2]};
    };
    std::vector<PairPattern> ps(pats.size());
    for (size_t i = 0; i < pats.size(); ++i) {
        PairPattern& p = ps[i];
        const std::string& t = pats[i];
        p.n = static_cast<int64_t>(t.size());
        p.k1 = static_cast<int>(rng() % p.n);
        p.k2 = static_cast<int>(rng() % p.n);
        p.s1 = setOf(static_cast<uint8_t>(t[static_cast<size_t>(p.k1)]));
        p.s2 = setOf(static_cast<uint8_t>(t[static_cast<size_t>(p.k2)]));
        p.bytes = reinterpret_cast<const uint8_t*>(t.data());
        p.as = as;
    }
    return ps;
}

// FindAnyPattern against a plain loop over places and patterns comparing through as:
// the first place any pattern matches whole, and the first pattern of those there.
void ExpectFirstOfAny(const std::string& d, int64_t from, const std::vector<std::string>& pats,
                      const std::vector<PairPattern>& ps, const uint8_t* as) {
    const auto len = static_cast<int64_t>(d.size());
    const auto byte = [&](char c) { return as ? as[static_cast<uint8_t>(c)] : static_cast<uint8_t>(c); };
    int64_t want = -1;
    int wantWhich = -1;
    for (int64_t q = from; q < len && want < 0; ++q)
        for (size_t i = 0; i < pats.size() && want < 0; ++i) {
            const std::string& t = pats[i];
            bool same = q + static_cast<int64_t>(t.size()) <= len;
            for (size_t j = 0; same && j < t.size(); ++j)
                same = byte(d[static_cast<size_t>(q) + j]) == static_cast<uint8_t>(t[j]);
            if (same) want = q, wantWhich = static_cast<int>(i);
        }
    const Exact e(d);
    int which = -1;
    EXPECT_EQ(FindAnyPattern(e.p.get(), from, len, ps.data(), static_cast<int>(ps.size()), which), want);
    if (want >= 0) {
        EXPECT_EQ(which, wantWhich);
    }
}

// Several patterns in one pass: the first place any of them matches whole (the first
// pattern of those there), as a plain loop over places and patterns finds it.
TEST(ByteScan, AnyOfSeveralPatternsIsFoundAtTheFirstPlace) {
    std::mt19937 rng(11);
    for (const char* level : Levels) {
        Level use(level);
        for (int round = 0; round < 400; ++round) {
            const std::string d = RandomText(rng, 1 + rng() % 300, "abcd");
            const int count = 1 + static_cast<int>(rng() % MaxAnyPatterns);
            std::vector<std::string> pats;
            for (int i = 0; i < count; ++i) pats.push_back(RandomText(rng, 1 + rng() % 5, "abcd"));
            const auto ps = RandomPairs(rng, pats, nullptr);
            SCOPED_TRACE(std::string(level) + " round " + std::to_string(round));
            ExpectFirstOfAny(d, static_cast<int64_t>(rng() % 70), pats, ps, nullptr);
        }
    }
}

// The one pass with the sets a search gives it: an ASCII letter's two cases, a blank with
// the zero a line shows as one (pairs the vector form compares in its registers), and a
// set of three (the general form). Literals overlap, share a beginning, differ only in
// case, and stand at both ends of the text and across each 64-byte step.
TEST(ByteScan, AnyOfSeveralFoldedPatternsIsFoundAtTheFirstPlace) {
    // Case folded to upper; a zero stands for a blank; 0xE1 folds to 'A' as well.
    uint8_t as[256];
    for (int x = 0; x < 256; ++x) as[x] = static_cast<uint8_t>(x >= 'a' && x <= 'z' ? x - 32 : x);
    as[0] = ' ';
    as[0xE1] = 'A';
    const char* const groups[][4] = {
        {"ERROR", "FATAL", "PANIC", nullptr},   // folded: the text holds any case
        {"AB", "ABC", "ABCD", "B"},             // a shared beginning, one inside another
        {"XX", "XXX", "X X", nullptr},          // overlapping copies, a blank in one
        {"BA", "AB", "XA", nullptr},            // A has three bytes: the general form
        {"Q", "Z", nullptr, nullptr},
    };
    std::mt19937 rng(23);
    for (const char* level : Levels) {
        Level use(level);
        for (int round = 0; round < 600; ++round) {
            const auto& g = groups[round % 5];
            std::vector<std::string> pats;
            for (int i = 0; i < 4 && g[i]; ++i) pats.emplace_back(g[i]);
            if (round % 7 == 0) std::swap(pats.front(), pats.back());
            std::string d = RandomText(rng, 1 + rng() % 400, "abxqz ABXQZ");
            for (char& c : d)
                if (c == ' ' && rng() % 3 == 0) c = '\0';
                else if (c == 'a' && rng() % 4 == 0) c = static_cast<char>(0xE1);
            // Copies at the ends and next to a 64-byte step.
            const std::string& some = pats[rng() % pats.size()];
            const size_t at[] = {0, d.size() - std::min(d.size(), some.size()), 62, 63, 126, 190};
            for (const size_t a : at)
                if (rng() % 2 && a + some.size() <= d.size())
                    d.replace(a, some.size(), rng() % 2 ? some : std::string(some.size(), 'x'));
            const auto ps = RandomPairs(rng, pats, as);
            SCOPED_TRACE(std::string(level) + " round " + std::to_string(round));
            ExpectFirstOfAny(d, static_cast<int64_t>(rng() % 70), pats, ps, as);
        }
    }
}

}   // namespace
