// What the literal and the pattern searches share inside the search engine: positions
// and columns of lines, and the literal scanner a pattern search filters lines with.
#ifndef LECTORIX_SEARCH_SEARCHDETAIL_H
#define LECTORIX_SEARCH_SEARCHDETAIL_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include "base/bytescan.h"
#include "document/lineindex.h"
#include "search/searchengine.h"

// Where the position of the document is, as an offset in the file.
int64_t Position(const Document& doc);
// The tab width GetLine expands with, 0 when it does not.
int TabSize(const Document& doc);
// The column of a Unicode line's byte offset as the view shows it.
int64_t ColumnOf(const Document& doc, std::string_view line, int64_t offset);
// The byte of a Unicode line where a search from column starts: forwards the first
// character at or right of it, backwards the last byte of the last character that ends
// at or before it (-1: none).
int64_t OffsetOf(const Document& doc, std::string_view line, int64_t column, bool backwards);

// A literal looked for as Find looks for text: through its two rarest bytes with the
// vector scans, folded with the 1252 upper-case table when caseless (a pattern's literals
// fold only in ASCII), and a zero byte standing for the blank a line shows for it when
// zeroAsBlank.
class LiteralScan {
public:
    LiteralScan(std::string_view bytes, bool caseless, bool zeroAsBlank);
    ~LiteralScan();
    LiteralScan(LiteralScan&&) noexcept;
    // The text of a request as SearchDocument looks for it in text mode: in the request's
    // encoding (a match of UTF-16 begins on an even byte of s), folded when case does not
    // matter, a zero of an 8-bit line standing for a blank. Size 0: nothing to look for.
    explicit LiteralScan(const SearchRequest& request);
    // Where the first (last) copy that lies wholly in s[0, length) begins, or NoMatch.
    int64_t First(const uint8_t* s, int64_t length) const;
    int64_t Last(const uint8_t* s, int64_t length) const;
    int64_t Size() const;
    // The first copy in s[0, length) that begins at or after start; the last one whose last
    // byte is at or before last.
    int64_t Next(const uint8_t* s, int64_t length, int64_t start) const;
    int64_t Prev(const uint8_t* s, int64_t length, int64_t last) const;
    // The scan as FindAnyPattern takes it, so that several literals go in one pass; false
    // when the pair scan alone does not decide a match (a Unicode folding, UTF-16 units,
    // a pattern without rare enough bytes, or one that can never match).
    bool Pair(PairPattern& out) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// SearchDocument for a text or byte string (a request without regex, or in hex).
bool SearchLiteral(Document& doc, const SearchRequest& request, SearchMatch& match, SearchOutcome* outcome);

// The line-by-line search: SearchDocument hands a request with regex set to these (text
// mode); ForEachMatch also a literal text in a text document, which it then scans for in
// one pass. skipped, when given, is told each line the engine gave up on.
bool SearchPattern(Document& doc, const SearchRequest& request, SearchMatch& match, SearchOutcome& outcome);
int64_t ForEachPatternMatch(Document& doc, const SearchRequest& request, const MatchSink& sink, SearchOutcome& outcome,
                            const std::function<void(int64_t line)>& skipped = {});

#endif
