// The search engine: finds a text or hex pattern in the open document, in the lines
// GetLine gives (text mode) or in its raw bytes (hex mode); or, in text mode, a regular
// expression, line by line.
#ifndef LECTORIX_SEARCH_SEARCHENGINE_H
#define LECTORIX_SEARCH_SEARCHENGINE_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include "base/bytescan.h"
#include "document/lineindex.h"
#include "search/findsettings.h"

struct ByteCase;

constexpr int64_t NoMatch = -1;

// Index in text of the pattern, searched from start: forwards, the first match that
// begins at or after start; backwards, the rightmost match that ends at or before start.
// Both are exact comparisons; text stops at its length.
int64_t ScanText(std::string_view text, std::string_view pattern, int64_t start, bool backwards);
int64_t ScanBytes(const uint8_t* bytes, int64_t length, const uint8_t* pattern, int n, int64_t start, bool backwards);

// Hex digits (upper case, an even number) to bytes. False for an empty text, an odd
// count or any character outside 0-9A-F; bytes is then empty.
bool ParseHexPattern(std::string_view hex, std::string& bytes);

struct SearchRequest {
    // The text pattern; used when hex is empty. For an 8-bit document its bytes as the
    // document has them; for a Unicode one UTF-8, encoded into the document's encoding.
    std::string_view text;
    std::string_view hex;   // hex digits; a hex pattern when not empty
    bool matchCase = false;
    // An 8-bit document's letters and their case, in the code page its text is read in,
    // for matchCase off (nullptr: code page 1252).
    const ByteCase* byteCase = nullptr;
    // text is a regular expression (PCRE2 syntax; text mode only): UTF-8 for a Unicode
    // document, the document's 8-bit code page for the others.
    bool regex = false;
    // An 8-bit document's text as typed (UTF-8), beside text: a character that byteCase's
    // code page has no bytes for is never found, and a regular expression that holds one,
    // asks for Unicode's properties (\p{..}, \x{100} and above) or holds letters of a
    // two-byte code page is matched in the characters the document's bytes stand for.
    // Empty: text alone counts.
    std::string_view utf8Text;
    bool backwards = false;
    bool hexMode = false;                         // the view mode: rows of HexRowBytes bytes, else lines
    bool ebcdic = false;                          // EBCDIC translation of text-mode lines
    TextEncoding encoding = TextEncoding::Ansi;   // the document's
    int64_t startLine = 1;                        // line or hex row, from 1
    // ForEachMatch forwards: the last line (row) searched and reported, so that a long
    // search can go in slices; 0 searches to the end. A hex search or hex mode may still
    // read on to the next match after it.
    int64_t endLine = 0;
    int64_t startColumn = 0;   // forwards the first column a match may begin at,
                               // backwards the last column a match may occupy (a regular
                               // expression's: may begin at), in the characters of a
                               // decoded line for a Unicode document
    // ForEachMatch only, text mode only (hex mode ignores it): report every line without
    // a match instead, whole lines (startColumn is not looked at), in either direction.
    bool invert = false;
    // ForEachMatch only: the sink reads a match's line alone, so its column and length are
    // not worked out (0); which matches count is the same.
    bool linesOnly = false;
    // Told about every half megabyte how many of the bytes to search have been; false stops
    // the search.
    std::function<bool(int64_t done, int64_t total)> progress;
};

// How a search went: stopped by its progress function, and about how many bytes it read.
struct SearchOutcome {
    bool cancelled = false;
    int64_t bytes = 0;
    int64_t skippedLines = 0;   // lines a regular expression gave up on (its match limits)
    bool badPattern = false;    // the regular expression does not compile
};

// Searches the document; on a match fills match (line or row, column, length) and
// returns true. Nothing to search, a bad pattern, a start outside the file or a search
// stopped by its progress function: false.
bool SearchDocument(Document& doc, const SearchRequest& request, SearchMatch& match, SearchOutcome* outcome = nullptr);

// A line that holds a match, as ForEachMatch reports it: the line (or hex row) from 1,
// and its match's column and length in the view's units (as SearchMatch has them).
using MatchSink = std::function<bool(const SearchMatch& match)>;

// Every line (hex row) from the request's start on, in its direction, that holds a
// match; each goes to sink once, with its first match (its last one backwards). sink
// returning false stops the search. Returns how many lines were reported.
// With request.invert (text mode): every line from startLine on, in the direction, that
// holds no match, as column 0 and length 0. A line a regular expression gave up on (its
// match limits; counted in skippedLines) is reported neither way. A search stopped by its
// progress function reports no line past the last matching line it reached, since whether
// those match is not known.
int64_t ForEachMatch(Document& doc, const SearchRequest& request, const MatchSink& sink,
                     SearchOutcome* outcome = nullptr);

// A match within one line, in view columns (as SearchMatch has them).
struct LineMatch {
    int32_t column;
    int32_t length;
};

// One line as the line matchers read it, fetched once so that several matchers run over
// the same copy: GetLine's bytes (EBCDIC-translated when asked), and the line decoded to
// UTF-8 for the engine, made by the first matcher that needs it and kept for the others.
struct MatcherLine {
    Document* doc = nullptr;
    int64_t line = 0;
    bool hasText = false;   // false: no such line, or a document without text
    bool ebcdic = false;    // raw was translated
    std::string_view raw;   // valid until the document is read again
    // The decoded line: its UTF-8, and where each character starts in it and in raw (one
    // more entry than characters: the ends).
    bool decoded = false;
    const ByteCase* decodedAs = nullptr;   // the code page an 8-bit line was read in
    std::string utf8;
    std::vector<size_t> at8, atRaw;
};
// Line n of doc (from 1) for the matchers, translated from EBCDIC when ebcdic and the
// document is 8-bit (as the matchers' requests say). The document's position moves.
void FetchMatcherLine(Document& doc, int64_t line, bool ebcdic, MatcherLine& out);

// A request compiled once and run on single lines, for highlighting every match of the
// lines in view, for the match list and for colour rules: the same matches, at the same
// columns, as SearchDocument finds.
class LineMatcher {
public:
    virtual ~LineMatcher() = default;
    // Every non-overlapping match in the document's line (from 1), left to right, in the
    // view's columns (characters for Unicode documents, tab-expanded when the document
    // expands tabs, EBCDIC-translated when the request says so); out is cleared first.
    // A zero-length match (regex ^ or \b) is reported with length 0 (the view shows 1
    // column); at most limit matches.
    virtual void Matches(Document& doc, int64_t line, std::vector<LineMatch>& out, int limit = 1000) = 0;
    // The same in a line already fetched with the request's ebcdic; a line that holds none
    // of the literals every match must hold is passed over without running the engine.
    // gateHeld: the caller found Gate's literals in the line, so they are not looked for again.
    virtual void MatchesIn(MatcherLine& line, std::vector<LineMatch>& out, int limit = 1000, bool gateHeld = false) = 0;
    // The literals one of which every match holds, as the vector scans look for them in a
    // line's raw bytes (MatcherLine::raw), added to gate; false, adding none, when a line
    // without them may still match (no such literals, or the engine reads the line decoded).
    // They point into the matcher: valid while it lives.
    virtual bool Gate(std::vector<PairPattern>& gate) const = 0;
};
// nullptr for an empty pattern, a hex pattern or hex mode, or a pattern that does not
// compile. The request's text is copied; its start, direction, progress and invert are
// not used. It is compiled for the request's encoding: make a new one when the document's
// changes. Matches reads the line with GetLine (the document's position moves).
std::unique_ptr<LineMatcher> MakeLineMatcher(const SearchRequest& request);

// A regular expression as a search of a document in encoding would compile it; false
// with error filled when it does not.
struct RegexError;
bool CheckRegex(std::string_view pattern, bool matchCase, TextEncoding encoding, RegexError& error);
// The same for a request's text, read as the search reads it (utf8Text included).
bool CheckRegex(const SearchRequest& request, RegexError& error);

// Where a search starts. Lines and rows from 1.
struct SearchStart {
    int64_t line = 1;
    int64_t column = 0;
};

// The Find command's start: from the top of the file (below the locked lines) or from
// the lines in view, forwards or backwards. top: lines above the view; visible: lines in
// it; locked: lines above the locked heading.
SearchStart FindCommandStart(Document& doc, bool hexMode, bool fromCurrent, bool backwards, int64_t top,
                             int64_t visible, int64_t locked);
// Find Next and Find Previous: after the current match, n the pattern's length (the
// match's length in columns when it has one). A
// backward search must end one column left of where the match ends, so the previous
// match begins at least one column further left.
// A regular expression goes on from the end of the match (one column on after an empty
// match), as regular-expression tools step through their matches, and back to the last
// of those matches that begins left of the current one.
SearchStart RepeatStart(const SearchMatch& match, int n, bool backwards, bool regex = false);
// The pattern length Find Next works with: half the hex text, else the search string's.
int RepeatPatternLength(const FindSettings& find);

// Adds text at the front of a history (9 shown, newest first); text equal to a shown
// entry leaves the history as it is.
void AddToHistory(FindHistory& history, const std::string& text);

#endif
