// The match list's model: the numbers of the lines that match (or, excluding, that do
// not), filled a slice at a time, and the arithmetic of the pane that shows them. The
// lines' text is never kept: the pane reads it through the document as it scrolls.
#ifndef LECTORIX_SEARCH_MATCHLIST_H
#define LECTORIX_SEARCH_MATCHLIST_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "search/searchengine.h"

struct Document;

// Ascending line numbers, 8 bytes each, in blocks: growing never copies what is held, so
// ten million lines cost 80 MB and no more.
class LineNumbers {
public:
    void Clear();
    void Append(int64_t line);
    int64_t Size() const { return size_; }
    int64_t operator[](int64_t i) const { return blocks_[static_cast<size_t>(i / kBlock)][i % kBlock]; }
    int64_t Back() const { return (*this)[size_ - 1]; }
    void PopBack() { --size_; }
    // The index of the first entry not below line (Size() when none).
    int64_t LowerBound(int64_t line) const;
    // Bytes held, for the memory benchmark.
    int64_t Capacity() const { return static_cast<int64_t>(blocks_.size()) * kBlock; }

private:
    // A block and the allocator's 16 bytes before it fill 128 pages exactly.
    static constexpr int64_t kBlock = 65534;
    std::vector<std::unique_ptr<int64_t[]>> blocks_;
    int64_t size_ = 0;
};

// Takes the lines a search reports, slice after slice, into the list: each line once, in
// ascending order, and knows where the next slice starts.
class ListFiller {
public:
    explicit ListFiller(LineNumbers& lines) : lines_(lines) {}
    // A line the search reported (a slice that began inside it may report it again).
    void Reported(int64_t line);
    // Every line through `line` has been searched (a slice ended there, or the file did).
    void SearchedThrough(int64_t line);
    // The next line not yet searched.
    int64_t Next() const { return next_; }
    void Restart(int64_t from = 1) { next_ = from; }

private:
    LineNumbers& lines_;
    int64_t next_ = 1;
};

// Where the list pane is scrolled and which of its rows is chosen. Rows count from 0.
struct ListCursor {
    int64_t top = 0;        // the first row shown
    int64_t current = -1;   // the chosen row (-1: none)
    int64_t anchor = -1;    // the other end of a chosen range (Shift)
};

// The cursor after a move to row `to` (clamped to the rows), with `extend` keeping the
// anchor; the top moves just enough to show the row. visible is the rows the pane shows.
ListCursor MoveCursor(ListCursor c, int64_t to, bool extend, int64_t rows, int64_t visible);
// The top clamped to the rows (the last page stays full when it can).
int64_t ClampTop(int64_t top, int64_t rows, int64_t visible);

// Whether the last of rows is in view with the list scrolled to c.top (an empty list is
// at its end).
bool LastRowInView(const ListCursor& c, int64_t rows, int64_t visible);
// The cursor once the rows grew from before to now (a followed file's new lines): a list
// whose last row was in view scrolls so that the new last row is; a list scrolled up
// stays where it is. The chosen row stays chosen.
ListCursor FollowListEnd(ListCursor c, int64_t before, int64_t now, int64_t visible);

// Whether a listed line holds a find's pattern in its text as the list shows it: text and
// regular expressions through the engine's line matcher (the view's columns, encoding,
// case and EBCDIC reading), a byte string in the line's own bytes.
class RowMatcher {
public:
    // The request's text or hex, case, regex, encoding, byte case and EBCDIC; its start,
    // direction and progress are not used.
    explicit RowMatcher(const SearchRequest& request);
    // False for nothing to look for, or a pattern that does not compile.
    bool Usable() const { return matcher_ != nullptr || !bytes_.empty(); }
    bool Holds(Document& doc, int64_t line);

private:
    std::unique_ptr<LineMatcher> matcher_;
    std::string bytes_;
    std::vector<LineMatch> found_;
    MatcherLine fetched_;
};

// Where a search of the rows starts: on from the chosen row (current; -1: none), or,
// with none or fromChosen false, at the first row (the last backwards).
int64_t ListFindStart(int64_t current, int64_t rows, bool backwards, bool fromChosen);
// The first row from row `from` on (backwards: from `from` down) whose line holds says
// holds the pattern; row is -1 when none does. progress is told every few thousand rows
// how many of those to search have been; false stops the search (cancelled).
struct RowFound {
    int64_t row = -1;
    bool cancelled = false;
};
RowFound FindListRow(const LineNumbers& lines, int64_t from, bool backwards,
                     const std::function<bool(int64_t line)>& holds,
                     const std::function<bool(int64_t done, int64_t total)>& progress = {});

// Writes lines first..last (indexes into lines) as the file holds them, line ends
// included, through write (false: stop). False when a write failed or a line could not be
// read.
bool WriteListedLines(Document& doc, const LineNumbers& lines, int64_t first, int64_t last,
                      const std::function<bool(std::string_view)>& write);

// The line number as the list's left column shows it, right-aligned to the width of the
// highest line number the file has ("   42").
std::string NumberColumn(int64_t line, int64_t highest);

#endif
