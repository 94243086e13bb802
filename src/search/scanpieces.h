// The document's bytes as a long scan takes them: in pieces of many blocks, each read in
// one call, and the few bytes a pattern may share with the piece before or after.
#ifndef LECTORIX_SEARCH_SCANPIECES_H
#define LECTORIX_SEARCH_SCANPIECES_H

#include <cstdint>
#include <string>
#include <vector>
#include "document/lineindex.h"

// A long scan reads up to this many blocks at once: under Wine a read costs as much as
// scanning a block, so one read per block would double the time of a long search.
constexpr int64_t SpanBytes = 35 * BlockSize;

// The piece after one of count bytes: twice as long, up to SpanBytes. A search that ends
// soon after its start (a Find Next that skips a match it cannot show) reads little more
// than it looks at.
inline int64_t NextPiece(int64_t count) { return count >= SpanBytes / 2 ? SpanBytes : 2 * count; }

// count bytes of the file from base (on a block boundary), at d; returns how many there
// are, fewer at the end of the file or where a read fails. A single block comes through
// the cache, so a search that ends near the view reads nothing; a longer piece is read
// in one call into span, or else block by block as the cache has them (a closed handle).
// d stays good until the document's cache is next used.
int64_t ReadPiece(Document& doc, int64_t base, int64_t count, std::vector<uint8_t>& span, const uint8_t*& d);

// The last max bytes of keep followed by d[0, n).
void KeepTail(std::string& keep, const uint8_t* d, int64_t n, int64_t max);
// The first max bytes of d[0, n) followed by keep.
void KeepHead(std::string& keep, const uint8_t* d, int64_t n, int64_t max);

#endif
