// Pieces of the literal search shared by its two files: the pattern, prepared and found in
// a run of bytes (literalsearch_pattern.cpp), and the walk through a document's blocks,
// lines and hex rows (literalsearch.cpp).
#ifndef LECTORIX_SEARCH_LITERALSEARCH_PARTS_H
#define LECTORIX_SEARCH_LITERALSEARCH_PARTS_H

#include <array>
#include <cstdint>
#include <string>
#include "base/bytescan.h"
#include "base/textcodec.h"
#include "search/searchengine.h"

namespace literalsearch {

// The pattern as a search compares it: a byte of the document compares as as[byte] (folded
// to upper case when case does not matter, a zero as the blank a line shows for it) with
// the pattern's bytes, folded the same way. Its two rarest places and the bytes that can
// stand there find the candidates without folding the text.
struct Pattern {
    std::string bytes;
    uint8_t as[256] = {};
    bool plain = true;       // as is the identity: compare with memcmp
    bool possible = true;    // false: some byte of the pattern can never match
    bool filtered = false;   // scan holds (else every byte has more than 3 stand-ins)
    PairPattern scan;
    // A Unicode document: a match begins on a unit (2 bytes in UTF-16) and, with case
    // ignored (folded), compares character by character with the folded pattern.
    TextEncoding encoding = TextEncoding::Ansi;
    int unit = 1;
    std::u32string folded;
    // Folded 8-bit text of a two-byte code page: read in its characters.
    const ByteCase* cases = nullptr;

    const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(bytes.data()); }
    int64_t size() const { return static_cast<int64_t>(bytes.size()); }

    Pattern() = default;
    Pattern(const Pattern&) = delete;   // scan points into it
    Pattern& operator=(const Pattern&) = delete;
};

// fold: the upper case of each byte when case does not matter, else nullptr.
void Prepare(Pattern& p, const std::array<uint8_t, 256>* fold, bool zeroAsBlank);
// The pattern of a request as Find looks for it: the hex bytes, or the text (in the
// document's encoding, folded when case does not matter). False when there is none.
bool PrepareRequest(Pattern& pat, const SearchRequest& r);

// The first match beginning at or after start; origin is the offset in the file of s[0].
int64_t Forward(const uint8_t* s, int64_t length, const Pattern& pat, int64_t start, int64_t origin = 0);
// The rightmost match whose last byte is at or before start. A start past the text's
// end is taken as its last byte: nothing beyond the length is ever read.
int64_t Backward(const uint8_t* s, int64_t length, const Pattern& pat, int64_t start, int64_t origin = 0);

}   // namespace literalsearch

#endif
