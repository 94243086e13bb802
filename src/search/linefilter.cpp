#include "search/linefilter.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <utility>

#include "search/regex.h"

SearchRequest RowRequest(const FilterRow& row, const SearchRequest& base) {
    SearchRequest r = base;
    r.text = row.pattern;
    r.utf8Text = row.text;
    r.hex = row.hex;
    r.matchCase = row.matchCase;
    r.regex = row.regex && row.hex.empty();
    r.hexMode = false;
    r.backwards = false;
    r.invert = false;
    r.progress = nullptr;
    return r;
}

namespace {

// The include rows' matches on a line, merged: left to right, a match that overlaps one
// before it left out.
class IncludeMarks final : public LineMatcher {
public:
    std::vector<std::unique_ptr<LineMatcher>> parts;
    void Matches(Document& doc, int64_t line, std::vector<LineMatch>& out, int limit) override {
        Merge(out, limit, [&](LineMatcher& p) { p.Matches(doc, line, one_, limit); });
    }
    void MatchesIn(MatcherLine& line, std::vector<LineMatch>& out, int limit, bool) override {
        Merge(out, limit, [&](LineMatcher& p) { p.MatchesIn(line, one_, limit); });
    }
    // Every match holds one of some row's literals: the rows' literals together, when each
    // row has them.
    bool Gate(std::vector<PairPattern>& gate) const override {
        std::vector<PairPattern> all;
        for (const auto& p : parts)
            if (!p->Gate(all)) return false;
        gate.insert(gate.end(), all.begin(), all.end());
        return true;
    }

private:
    template <typename Find>
    void Merge(std::vector<LineMatch>& out, int limit, const Find& find) {
        out.clear();
        for (const auto& p : parts) {
            find(*p);
            out.insert(out.end(), one_.begin(), one_.end());
        }
        if (parts.size() < 2) return;
        std::stable_sort(out.begin(), out.end(), [](const LineMatch& a, const LineMatch& b) {
            return a.column < b.column || (a.column == b.column && a.length > b.length);
        });
        size_t kept = 0;
        int64_t end = -1;
        for (const LineMatch& m : out) {
            if (m.column < end) continue;
            out[kept++] = m;
            end = static_cast<int64_t>(m.column) + std::max(m.length, 1);
        }
        out.resize(std::min(kept, static_cast<size_t>(std::max(limit, 0))));
    }
    std::vector<LineMatch> one_;
};

// Whether a row can be one alternative of a pattern that joins several rows with '|' and
// still match exactly the lines it matches alone: ASCII text (no code-page or Unicode
// reading to share), and a regular expression that sets no options for what follows it,
// refers to no group by number or name, quotes nothing to its end and holds no verb. A
// literal joins when case matters (folded, its own search's tables decide).
bool Joinable(const FilterRow& row) {
    if (!row.hex.empty()) return false;
    for (unsigned char c : row.pattern)
        if (c >= 0x80 || c < 0x20) return false;
    if (!row.regex) return row.matchCase;
    const std::string_view p = row.pattern;
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        if (p[i] == '\\') {
            const char e = p[++i];
            if (std::strchr("QEgkpPXNxo123456789", e)) return false;
            continue;
        }
        if (p[i] != '(' || (p[i + 1] != '?' && p[i + 1] != '*')) continue;
        if (p[i + 1] == '*') return false;
        // (?x) and its like, recursion and references, comments, branch resets.
        size_t j = i + 2;
        while (j < p.size() && (std::isalpha(static_cast<unsigned char>(p[j])) || p[j] == '-' || p[j] == '^')) ++j;
        if (j < p.size() && j > i + 2 && (p[j] == ')' || p[j] == ':')) {
            if (p[j] == ')') return false;
            continue;
        }
        if (i + 2 < p.size() && std::strchr("R0123456789+-&#|P", p[i + 2])) return false;
    }
    return true;
}

// A row's text as one alternative of a joined pattern.
std::string Alternative(const FilterRow& row) {
    if (row.regex) return row.pattern;
    std::string out;
    for (char c : row.pattern) {
        if (!std::isalnum(static_cast<unsigned char>(c))) out += '\\';
        out += c;
    }
    return out;
}

}   // namespace

// The rows that are on, include or exclude, as the searches that find their lines: rows that
// join, one pattern for each case setting; every other row a search of its own.
std::vector<FilterRow> LineFilter::Passes(bool exclude) const {
    std::vector<FilterRow> passes;
    std::vector<FilterRow> joined[2];   // case: off, on
    for (const FilterRow& row : rows_) {
        if (!row.on || row.exclude != exclude || (row.pattern.empty() && row.hex.empty())) continue;
        if (Joinable(row)) joined[row.matchCase ? 1 : 0].push_back(row);
        else passes.push_back(row);
    }
    for (std::vector<FilterRow>& group : joined) {
        if (group.size() == 1) passes.push_back(group.front());
        if (group.size() < 2) continue;
        FilterRow all = group.front();
        all.regex = true;
        all.pattern.clear();
        for (const FilterRow& row : group) all.pattern += (all.pattern.empty() ? "" : "|") + Alternative(row);
        all.text = all.pattern;
        RegexError error;
        if (CheckRegex(RowRequest(all, base_), error)) passes.push_back(std::move(all));
        else passes.insert(passes.end(), group.begin(), group.end());
    }
    return passes;
}

LineFilter::LineFilter(std::vector<FilterRow> rows, const SearchRequest& base) : rows_(std::move(rows)), base_(base) {
    base_.progress = nullptr;
    auto marks = std::make_unique<IncludeMarks>();
    int on = 0, includes = 0;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const FilterRow& row = rows_[i];
        if (!row.on) continue;
        ++on;
        if (!row.exclude) ++includes;
        const SearchRequest r = RowRequest(row, base_);
        if (r.text.empty() && r.hex.empty()) continue;   // an empty row finds nothing
        if (r.regex) {
            RegexError error;
            if (!CheckRegex(r, error)) {
                if (badRow_ < 0) badRow_ = static_cast<int>(i);
                continue;
            }
        }
        if (!row.exclude)
            if (auto m = MakeLineMatcher(r)) marks->parts.push_back(std::move(m));
    }
    usable_ = on > 0 && badRow_ < 0;
    single_ = on == 1 && includes == 1;
    anyInclude_ = includes > 0;
    if (!marks->parts.empty()) marks_ = std::move(marks);
    if (usable_) {
        includes_ = Passes(false);
        excludes_ = Passes(true);
    }
}

LineFilter::~LineFilter() = default;

int64_t LineFilter::Search(Document& doc, int64_t from, int64_t through, bool invert,
                           const std::function<bool(int64_t, int64_t)>& progress,
                           const std::function<void(int64_t)>& report, SearchOutcome& out) const {
    out = SearchOutcome{};
    through = std::min(through, doc.Index.LineCount);
    if (!usable_ || from < 1 || from > through) return 0;
    // One row's lines in [a, b] (or, inverted, the others) to sink; false when stopped.
    auto run = [&](const FilterRow& row, int64_t a, int64_t b, bool inv, auto&& sink) {
        SearchRequest r = RowRequest(row, base_);
        if (r.text.empty() && r.hex.empty()) return true;
        r.startLine = a;
        r.endLine = b;
        r.invert = inv;
        r.linesOnly = true;
        r.progress = progress;
        SearchOutcome o;
        ForEachMatch(
            doc, r,
            [&](const SearchMatch& m) {
                if (m.line > b) return false;
                sink(m.line);
                return true;
            },
            &o);
        out.bytes += o.bytes;
        out.skippedLines += o.skippedLines;
        out.cancelled = out.cancelled || o.cancelled;
        out.badPattern = out.badPattern || o.badPattern;
        return !o.cancelled && !o.badPattern;
    };
    int64_t reported = 0;
    if (single_) {
        for (const FilterRow& row : rows_)
            if (row.on)
                run(row, from, through, invert, [&](int64_t line) {
                    report(line);
                    ++reported;
                });
        return reported;
    }

    // The lines any include row matches (every line when no include row is on)...
    bool all = !anyInclude_;
    std::vector<int64_t> in, one, both;
    auto unite = [&](std::vector<int64_t>& into) {
        both.clear();
        std::set_union(into.begin(), into.end(), one.begin(), one.end(), std::back_inserter(both));
        into.swap(both);
    };
    for (const FilterRow& row : includes_) {
        one.clear();
        if (!run(row, from, through, false, [&](int64_t line) { one.push_back(line); })) return 0;
        unite(in);
    }
    // ... less those an exclude row matches, looked for only where an included line lies.
    std::vector<int64_t> ex;
    for (const FilterRow& row : excludes_) {
        if (!all && in.empty()) break;
        one.clear();
        if (!run(row, all ? from : in.front(), all ? through : in.back(), false,
                 [&](int64_t line) { one.push_back(line); }))
            return 0;
        unite(ex);
    }
    size_t e = 0;
    auto excluded = [&](int64_t line) {
        while (e < ex.size() && ex[e] < line) ++e;
        return e < ex.size() && ex[e] == line;
    };
    if (!all && !invert) {
        for (int64_t line : in)
            if (!excluded(line)) {
                report(line);
                ++reported;
            }
        return reported;
    }
    size_t i = 0;
    for (int64_t line = from; line <= through; ++line) {
        bool listed = all;
        if (!all) {
            while (i < in.size() && in[i] < line) ++i;
            listed = i < in.size() && in[i] == line;
        }
        listed = listed && !excluded(line);
        if (listed != invert) {
            report(line);
            ++reported;
        }
    }
    return reported;
}
