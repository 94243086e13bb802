#include "search/linefilter.h"

#include <algorithm>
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
        out.clear();
        for (const auto& p : parts) {
            p->Matches(doc, line, one_, limit);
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

private:
    std::vector<LineMatch> one_;
};

}   // namespace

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
    if (!marks->parts.empty()) marks_ = std::move(marks);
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
    bool all = true;
    std::vector<int64_t> in, one, both;
    auto unite = [&](std::vector<int64_t>& into) {
        both.clear();
        std::set_union(into.begin(), into.end(), one.begin(), one.end(), std::back_inserter(both));
        into.swap(both);
    };
    for (const FilterRow& row : rows_) {
        if (!row.on || row.exclude) continue;
        all = false;
        one.clear();
        if (!run(row, from, through, false, [&](int64_t line) { one.push_back(line); })) return 0;
        unite(in);
    }
    // ... less those an exclude row matches, looked for only where an included line lies.
    std::vector<int64_t> ex;
    for (const FilterRow& row : rows_) {
        if (!row.on || !row.exclude) continue;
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
