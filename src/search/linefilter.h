// The match list's rows of patterns: any number of include and exclude rows, each a text,
// a regular expression or a byte string as Find takes them, combined as "any include and
// no exclude". Each row is searched by the search engine as Find All searches one pattern;
// this file only unites and subtracts the lines they report.
#ifndef LECTORIX_SEARCH_LINEFILTER_H
#define LECTORIX_SEARCH_LINEFILTER_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "search/searchengine.h"

// One row as the user keeps it.
struct FilterRow {
    std::string text;      // as typed (UTF-8)
    std::string pattern;   // text in the document's encoding (filled in for each document)
    std::string hex;       // hex digits: a byte string instead of text
    bool matchCase = false;
    bool regex = false;
    bool exclude = false;   // lines it matches are left out
    bool on = true;         // a row turned off counts for nothing
};

// The request that searches for one row: base gives the document's side (encoding, byte
// case, EBCDIC); the row its pattern and options. It points into row.
SearchRequest RowRequest(const FilterRow& row, const SearchRequest& base);

// The rows compiled for one document. With no include row on, every line is included (the
// excludes alone take lines away); with no row on at all, nothing is listed.
class LineFilter {
public:
    LineFilter(std::vector<FilterRow> rows, const SearchRequest& base);
    ~LineFilter();
    // Something to list: a row is on, and every pattern that is on compiles.
    bool Usable() const { return usable_; }
    // The first row that is on and whose regular expression does not compile (-1: none).
    int BadRow() const { return badRow_; }
    // One include row and nothing else: the engine's own search does it all, line by line
    // as it finds them, and a stop keeps what it found.
    bool Single() const { return single_; }
    const std::vector<FilterRow>& Rows() const { return rows_; }

    // Reports, ascending, every line from..through (from 1) the rows list, or with invert
    // every other line of the range. progress as the request's (false stops). Several rows
    // report their lines only once the whole range is searched, so a stopped search reports
    // nothing and is to be searched again. Returns how many lines were reported; out tells
    // whether it was stopped, and the lines a pattern gave up on (left out).
    int64_t Search(Document& doc, int64_t from, int64_t through, bool invert,
                   const std::function<bool(int64_t done, int64_t total)>& progress,
                   const std::function<void(int64_t line)>& report, SearchOutcome& out) const;

    // The matches of the include rows on a line, left to right, not overlapping, as the
    // view marks them (nullptr when no include row can be marked, say a byte string).
    LineMatcher* Marks() const { return marks_.get(); }

private:
    std::vector<FilterRow> Passes(bool exclude) const;
    std::vector<FilterRow> rows_, includes_, excludes_;
    SearchRequest base_;
    bool usable_ = false, single_ = false, anyInclude_ = false;
    int badRow_ = -1;
    std::unique_ptr<LineMatcher> marks_;
};

#endif
