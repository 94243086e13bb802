#include "document/linemarks.h"

#include <algorithm>
#include <string>

#include "base/savedmarks.h"
#include "document/blockcache.h"
#include "document/lineindex.h"

bool ToggleMark(LineMarks& marks, int64_t line) {
    if (line < 1) return false;
    auto& v = marks.lines;
    const auto at = std::lower_bound(v.begin(), v.end(), line);
    if (at != v.end() && *at == line) {
        v.erase(at);
        return false;
    }
    v.insert(at, line);
    return true;
}

bool IsMarked(const LineMarks& marks, int64_t line) {
    return std::binary_search(marks.lines.begin(), marks.lines.end(), line);
}

void KeepMarksWithin(LineMarks& marks, int64_t lineCount) {
    auto& v = marks.lines;
    v.erase(std::upper_bound(v.begin(), v.end(), lineCount), v.end());
}

MarkStep StepToMark(const LineMarks& marks, int64_t lineCount, int64_t from, bool backwards, const MarkPlace& place) {
    const auto& v = marks.lines;
    // Only the marks of lines the document holds, and never a line 0 or below.
    const auto first = std::upper_bound(v.begin(), v.end(), int64_t{0});
    const auto last = std::upper_bound(first, v.end(), lineCount);
    if (first == last) return {};
    auto at = [&place](int64_t line) { return place ? place(line) : line; };
    // Places grow with the lines, so the marks split where they pass `from`: a binary
    // search asks for a few places only (each may read the file in the hex view).
    auto it = backwards ? std::partition_point(first, last, [&](int64_t line) { return at(line) < from; })
                        : std::partition_point(first, last, [&](int64_t line) { return at(line) <= from; });
    MarkStep step;
    if (backwards) {
        step.wrapped = it == first;
        it = step.wrapped ? last - 1 : it - 1;
    } else {
        step.wrapped = it == last;
        if (step.wrapped) it = first;
    }
    step.line = *it;
    step.place = at(step.line);
    return step;
}

bool MarksFingerprint(Document& doc, int64_t size, uint32_t& head, uint32_t& tail) {
    if (size < 0 || size > doc.Cache.FileSize) return false;
    const int64_t n = std::min(size, MarkCheckBytes);
    std::string bytes(static_cast<size_t>(n), '\0');
    if (ReadAt(doc, 0, bytes.data(), n) != n) return false;
    head = MarkHash(bytes);
    if (ReadAt(doc, size - n, bytes.data(), n) != n) return false;
    tail = MarkHash(bytes);
    return true;
}
