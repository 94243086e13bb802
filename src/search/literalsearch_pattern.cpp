// The literal pattern: text and byte strings prepared so that their rarest bytes find
// them with the vector scans, and found in a run of bytes forwards or backwards.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>
#include "base/bytescan.h"
#include "base/textcodec.h"
#include "base/translate.h"
#include "base/unicode.h"
#include "search/literalsearch_parts.h"
#include "search/searchdetail.h"

using namespace literalsearch;

namespace {

// How often bytes turn up in ordinary files (prose, program text, logs, and the zeros and
// 0xFF of binary ones), most frequent first. A search scans for the pattern's rarest
// bytes, so that few places need a closer look.
constexpr char FrequencyOrder[] =
    " etaoinsrhldcumfpgwyb.01,v2k\n=-/\"_:\rTESAI354986"
    "\x00"
    "CRONPDLMx)(\tBFHWUG';><jqzVYK{}[]*#+!?&%@|$\\~^`"
    "XJQZ"
    "\xff";

struct Frequencies {
    uint8_t rank[256] = {};   // higher: more frequent
    constexpr Frequencies() {
        for (int i = 0; i < static_cast<int>(sizeof FrequencyOrder) - 1; ++i)
            rank[static_cast<uint8_t>(FrequencyOrder[i])] = static_cast<uint8_t>(255 - i);
    }
};
constexpr Frequencies ByteFrequency;

// The scan's set for a byte place matched by k document bytes m (up to three; fewer
// repeat the first).
ByteSet SetOf(const uint8_t* m, int k) { return ByteSet{m[0], m[k > 1 ? 1 : 0], m[k > 2 ? 2 : 0]}; }

// The scan looks for the pattern's two rarest byte places first, then compares the rest.
void AimScan(Pattern& p, int best, ByteSet bestSet, int second, ByteSet secondSet) {
    p.scan.k1 = best;
    p.scan.k2 = second;
    p.scan.s1 = bestSet;
    p.scan.s2 = secondSet;
    p.scan.bytes = p.data();
    p.scan.n = p.size();
}

// The n bytes at t, decoded, fold to the folded pattern.
bool FoldedEqual(const uint8_t* t, const Pattern& pat) {
    const std::string_view text(reinterpret_cast<const char*>(t), pat.bytes.size());
    size_t pos = 0;
    for (const char32_t f : pat.folded) {
        if (pos >= text.size()) return false;
        const char32_t c = pat.cases ? NextCodePageChar(*pat.cases, text, pos) : NextChar(pat.encoding, text, pos);
        if (FoldCase(c) != f) return false;
    }
    return pos == text.size();
}

// The bytes of the pattern's characters as they may stand in the text with case ignored:
// each byte place gets the bytes of the case forms there (those of the character's own
// length: a two-byte code page may write a letter's other case in one byte, or not at all).
void PrepareFolded(Pattern& p, const std::u32string& chars) {
    std::vector<std::array<uint8_t, 3>> sets;
    std::vector<int> counts;
    p.bytes.clear();
    p.folded.clear();
    for (const char32_t c : chars) {
        const char32_t f = FoldCase(c);
        p.folded += f;
        char32_t forms[3];
        int k = CaseVariants(f, forms);
        std::string enc[3], own;
        if (p.cases) AppendInCodePage(*p.cases, c, own);
        else AppendEncoded(p.encoding, c, own);
        int kept = 0;
        for (int v = 0; v < k; ++v) {
            std::string e;
            const bool held =
                p.cases ? AppendInCodePage(*p.cases, forms[v], e) : (AppendEncoded(p.encoding, forms[v], e), true);
            if (held && e.size() == own.size()) enc[kept++] = e;
        }
        k = kept;
        for (size_t j = 0; j < own.size(); ++j) {
            std::array<uint8_t, 3> set{};
            int n = 0;
            for (int v = 0; v < k; ++v) {
                const auto b = static_cast<uint8_t>(enc[v][j]);
                if (std::find(set.begin(), set.begin() + n, b) == set.begin() + n) set[static_cast<size_t>(n++)] = b;
            }
            sets.push_back(set);
            counts.push_back(n);
        }
        p.bytes += own;
    }
    int best = -1, second = -1, bestScore = 1 << 30, secondScore = 1 << 30;
    for (size_t j = 0; j < sets.size(); ++j) {
        int score = 0;
        for (int m = 0; m < counts[j]; ++m) score += ByteFrequency.rank[sets[j][static_cast<size_t>(m)]];
        if (score < bestScore) second = best, secondScore = bestScore, best = static_cast<int>(j), bestScore = score;
        else if (score < secondScore) second = static_cast<int>(j), secondScore = score;
    }
    p.plain = false;
    p.filtered = best >= 0;
    if (!p.filtered) return;
    if (second < 0) second = best;
    const auto bi = static_cast<size_t>(best), si = static_cast<size_t>(second);
    AimScan(p, best, SetOf(sets[bi].data(), counts[bi]), second, SetOf(sets[si].data(), counts[si]));
}

inline bool Equal(const uint8_t* t, const Pattern& pat) {
    const int64_t n = pat.size();
    const uint8_t* b = pat.data();
    if (!pat.folded.empty()) return FoldedEqual(t, pat);
    if (pat.plain) return std::memcmp(t, b, static_cast<size_t>(n)) == 0;
    for (int64_t j = 0; j < n; ++j)
        if (pat.as[t[j]] != b[j]) return false;
    return true;
}

// A candidate found by the scan that really is a match: on a unit, and equal when folded.
inline bool Accept(const uint8_t* s, int64_t p, const Pattern& pat, int64_t origin) {
    if ((origin + p) % pat.unit != 0) return false;
    return pat.folded.empty() || FoldedEqual(s + p, pat);
}

// Whether a two-byte code page's text holds characters of two bytes, each one the code page
// has: then its case is compared character by character.
bool FoldsInPairs(const ByteCase& cases, std::string_view bytes) {
    bool pairs = false;
    std::string back;
    for (size_t i = 0; i < bytes.size();) {
        const size_t at = i;
        const char32_t c = NextCodePageChar(cases, bytes, i);
        back.clear();
        if (c == 0xFFFD || !AppendInCodePage(cases, c, back) || back != bytes.substr(at, i - at)) return false;
        pairs = pairs || i - at == 2;
    }
    return pairs;
}

}   // namespace

void literalsearch::Prepare(Pattern& p, const std::array<uint8_t, 256>* fold, bool zeroAsBlank) {
    p.plain = true;
    for (int x = 0; x < 256; ++x) {
        uint8_t y = zeroAsBlank && x == 0 ? ' ' : static_cast<uint8_t>(x);
        if (fold) y = (*fold)[y];
        p.as[x] = y;
        p.plain = p.plain && y == x;
    }
    if (fold)
        for (char& c : p.bytes) c = static_cast<char>((*fold)[static_cast<uint8_t>(c)]);
    // For each value a pattern byte can have: the document bytes that compare equal to it.
    uint8_t members[256][4];
    int count[256] = {};
    for (int x = 0; x < 256; ++x) {
        int& k = count[p.as[x]];
        if (k < 4) members[p.as[x]][k] = static_cast<uint8_t>(x);
        ++k;
    }
    int best = -1, second = -1, bestScore = 1 << 30, secondScore = 1 << 30;
    const uint8_t* b = p.data();
    for (int64_t j = 0; j < p.size(); ++j) {
        const int k = count[b[j]];
        if (k == 0) p.possible = false;
        if (k == 0 || k > 3) continue;
        int score = 0;
        for (int m = 0; m < k; ++m) score += ByteFrequency.rank[members[b[j]][m]];
        if (score < bestScore) {
            if (best >= 0 && b[best] != b[j]) second = best, secondScore = bestScore;
            best = static_cast<int>(j), bestScore = score;
        } else if (score < secondScore && b[j] != b[best]) {
            second = static_cast<int>(j), secondScore = score;
        }
    }
    p.filtered = best >= 0 && p.size() <= (int64_t{1} << 30);
    if (!p.filtered) return;
    if (second < 0) second = p.size() > 1 && best == 0 ? 1 : 0;
    if (count[b[second]] > 3) second = best;
    AimScan(p, best, SetOf(members[b[best]], count[b[best]]), second, SetOf(members[b[second]], count[b[second]]));
    p.scan.as = p.plain ? nullptr : p.as;
}

int64_t literalsearch::Forward(const uint8_t* s, int64_t length, const Pattern& pat, int64_t start, int64_t origin) {
    const int64_t n = pat.size();
    if (n < 1 || !pat.possible) return NoMatch;
    start = std::max<int64_t>(start, 0);
    if (length - n < start) return NoMatch;
    const int64_t to = length - n + 1;   // one past the last candidate
    const PairPattern& k = pat.scan;
    for (int64_t from = start; from < to; ++from) {
        int64_t p = from;
        if (!pat.filtered) {
            while (p < to && !Equal(s + p, pat)) ++p;
            if (p == to) return NoMatch;
        } else {
            p = pat.folded.empty() ? FindPattern(s, from, to, k) : FindPair(s, from, to, k.k1, k.s1, k.k2, k.s2);
            if (p < 0) return NoMatch;
        }
        if (Accept(s, p, pat, origin)) return p;
        from = p;
    }
    return NoMatch;
}

int64_t literalsearch::Backward(const uint8_t* s, int64_t length, const Pattern& pat, int64_t start, int64_t origin) {
    const int64_t n = pat.size();
    if (n < 1 || !pat.possible) return NoMatch;
    start = std::min(start, length - 1);
    if (start < n - 1) return NoMatch;
    const PairPattern& k = pat.scan;
    for (int64_t to = start - (n - 1) + 1; to > 0; --to) {   // one past the last candidate
        int64_t p = to - 1;
        if (!pat.filtered) {
            while (p >= 0 && !Equal(s + p, pat)) --p;
            if (p < 0) return NoMatch;
        } else {
            p = pat.folded.empty() ? FindPatternBack(s, 0, to, k) : FindPairBack(s, 0, to, k.k1, k.s1, k.k2, k.s2);
            if (p < 0) return NoMatch;
        }
        if (Accept(s, p, pat, origin)) return p;
        to = p + 1;
    }
    return NoMatch;
}

bool literalsearch::PrepareRequest(Pattern& pat, const SearchRequest& r) {
    const bool hexPattern = !r.hex.empty();
    if (hexPattern) {
        if (!ParseHexPattern(r.hex, pat.bytes)) return false;
    } else {
        pat.bytes.assign(r.text);
    }
    if (pat.bytes.empty()) return false;
    const bool unicode = IsUnicode(r.encoding) && !hexPattern;
    if (!unicode) {
        const ByteCase& cases = r.byteCase ? *r.byteCase : AnsiByteCase();
        // A character the code page has no bytes for is nowhere in the text.
        if (!hexPattern && !HeldInCodePage(cases, r.utf8Text)) {
            pat.bytes.clear();
            return false;
        }
        if (!r.matchCase && !hexPattern && !cases.pairs.empty() && FoldsInPairs(cases, pat.bytes)) {
            // A two-byte code page: its letters' cases are pairs of bytes, compared as characters.
            pat.cases = &cases;
            std::u32string chars;
            for (size_t i = 0; i < pat.bytes.size();) chars += NextCodePageChar(cases, pat.bytes, i);
            PrepareFolded(pat, chars);
            return true;
        }
        Prepare(pat, r.matchCase ? nullptr : &cases.upper, !r.hexMode);
    } else {
        // The UTF-8 pattern in the document's encoding; zero bytes are part of characters.
        pat.encoding = r.encoding;
        pat.unit = IsUtf16(r.encoding) ? 2 : 1;
        if (r.matchCase) {
            pat.bytes.clear();
            for (size_t i = 0; i < r.text.size();) AppendEncoded(r.encoding, NextUtf8(r.text, i), pat.bytes);
            Prepare(pat, nullptr, false);
        } else {
            std::u32string chars;
            for (size_t i = 0; i < r.text.size();) chars += NextUtf8(r.text, i);
            PrepareFolded(pat, chars);
        }
    }
    return true;
}

struct LiteralScan::Impl {
    Pattern pat;
};

LiteralScan::LiteralScan(std::string_view bytes, bool caseless, bool zeroAsBlank) : impl_(std::make_unique<Impl>()) {
    impl_->pat.bytes.assign(bytes);
    Prepare(impl_->pat, caseless ? &AnsiUpperTable : nullptr, zeroAsBlank);
}

LiteralScan::~LiteralScan() = default;
LiteralScan::LiteralScan(LiteralScan&&) noexcept = default;

int64_t LiteralScan::First(const uint8_t* s, int64_t length) const { return Forward(s, length, impl_->pat, 0); }

int64_t LiteralScan::Last(const uint8_t* s, int64_t length) const {
    return length > 0 ? Backward(s, length, impl_->pat, length - 1) : NoMatch;
}

int64_t LiteralScan::Size() const { return impl_->pat.size(); }

LiteralScan::LiteralScan(const SearchRequest& r) : impl_(std::make_unique<Impl>()) {
    SearchRequest text = r;
    text.hex = {};
    text.hexMode = false;
    PrepareRequest(impl_->pat, text);
}

int64_t LiteralScan::Next(const uint8_t* s, int64_t length, int64_t start) const {
    return Forward(s, length, impl_->pat, start);
}

bool LiteralScan::Pair(PairPattern& out) const {
    const Pattern& p = impl_->pat;
    if (!p.filtered || !p.possible || !p.folded.empty() || p.unit != 1 || p.size() < 1) return false;
    out = p.scan;
    return true;
}

int64_t LiteralScan::Prev(const uint8_t* s, int64_t length, int64_t last) const {
    return length > 0 ? Backward(s, length, impl_->pat, last) : NoMatch;
}

int64_t ScanText(std::string_view text, std::string_view pattern, int64_t start, bool backwards) {
    Pattern p;
    p.bytes.assign(pattern);
    Prepare(p, nullptr, false);
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto len = static_cast<int64_t>(text.size());
    return backwards ? Backward(s, len, p, start) : Forward(s, len, p, start);
}

int64_t ScanBytes(const uint8_t* bytes, int64_t length, const uint8_t* pattern, int n, int64_t start, bool backwards) {
    if (n < 1 || length < 1) return NoMatch;
    Pattern p;
    p.bytes.assign(reinterpret_cast<const char*>(pattern), static_cast<size_t>(n));
    Prepare(p, nullptr, false);
    return backwards ? Backward(bytes, length, p, start) : Forward(bytes, length, p, start);
}

bool ParseHexPattern(std::string_view hex, std::string& bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    bytes.clear();
    if (hex.empty() || hex.size() % 2 != 0) return false;
    for (size_t i = 0; i < hex.size(); i += 2) {
        const char* hi = std::strchr(digits, hex[i]);
        const char* lo = std::strchr(digits, hex[i + 1]);
        if (!hex[i] || !hex[i + 1] || !hi || !lo) {
            bytes.clear();
            return false;
        }
        bytes += static_cast<char>((hi - digits) * 16 + (lo - digits));
    }
    return true;
}
