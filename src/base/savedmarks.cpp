/*
 * Converts one file's kept marks to a single settings value and back, and keeps a newest-first
 * list of these entries for at most MaxMarkedFiles files. SavedMarksText writes values that
 * ParseSavedMarks accepts. ReadSavedMarks and WriteSavedMarks move the list through the profile,
 * and RememberMarks updates the list in memory between them.
 */
#include "base/savedmarks.h"

#include <algorithm>

#include "base/numtext.h"
#include "base/pathtext.h"

namespace {

std::string MarksKey(size_t number) { return "Marks" + std::to_string(number); }

// The numbers of MaxKeptMarks lines, the four before them and the longest path.
constexpr size_t MaxValueChars = MaxPathChars + 21 * (MaxKeptMarks + 4);

// Only ASCII A–Z are folded to lower case, so "README.TXT" matches "readme.txt", but all other
// bytes must be equal.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

}   // namespace

uint32_t MarkHash(std::string_view bytes) {
    uint32_t h = 2166136261u;
    for (const char c : bytes) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

std::string SavedMarksText(const SavedMarks& m) {
    if (m.path.empty() || m.lines.empty() || m.size < 0 || !PathFits(m.path)) return {};
    if (m.path.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) return {};
    if (m.path.back() == ' ' || m.path.back() == '\t') return {};
    std::string text = std::to_string(m.size) + "," + std::to_string(m.time) + "," + std::to_string(m.head) + "," +
                       std::to_string(m.tail) + ",";
    // Only the first MaxKeptMarks lines are written, and their order is not checked here; size
    // 5000, time 7, head 1, tail 2, lines {3, 10} and path C:\a.txt give "5000,7,1,2,3
    // 10,C:\a.txt".
    const size_t n = std::min(m.lines.size(), MaxKeptMarks);
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) text += ' ';
        text += std::to_string(m.lines[i]);
    }
    return text + "," + m.path;
}

std::optional<SavedMarks> ParseSavedMarks(std::string_view text) {
    std::string_view size, time, head, tail, lines;
    if (!NextField(text, size) || !NextField(text, time) || !NextField(text, head) || !NextField(text, tail) ||
        !NextField(text, lines))
        return std::nullopt;
    SavedMarks m;
    if (!WholeNumber(size, m.size) || m.size < 0 || !WholeNumber(time, m.time) || !WholeNumber(head, m.head) ||
        !WholeNumber(tail, m.tail))
        return std::nullopt;
    while (!lines.empty()) {
        const size_t blank = lines.find(' ');
        int64_t line = 0;
        if (!WholeNumber(lines.substr(0, blank), line) || line < 1) return std::nullopt;
        // Ascending, each once: anything else was not written by us.
        if (!m.lines.empty() && line <= m.lines.back()) return std::nullopt;
        // The count is checked before the push, so a value holding more marks than SavedMarksText
        // writes is refused whole.
        if (m.lines.size() == MaxKeptMarks) return std::nullopt;
        m.lines.push_back(line);
        lines.remove_prefix(blank == std::string_view::npos ? lines.size() : blank + 1);
    }
    // Whatever is left after the five fields is the path, taken whole; an empty lines field leaves
    // no marks, so the value is refused.
    if (m.lines.empty() || text.empty() || !PathFits(text)) return std::nullopt;
    m.path = std::string(text);
    return m;
}

std::vector<SavedMarks> ReadSavedMarks(const ProfileSection& section) {
    std::vector<SavedMarks> all;
    for (size_t number = 1; number <= MaxMarkedFiles; ++number) {
        const std::string value = ReadSettingText(section, MarksKey(number), "", MaxValueChars);
        // An empty value ends the scan, while a malformed one is only skipped, so the keys after
        // it still load.
        if (value.empty()) break;
        if (std::optional<SavedMarks> m = ParseSavedMarks(value)) all.push_back(std::move(*m));
    }
    return all;
}

void WriteSavedMarks(const ProfileSection& section, const std::vector<SavedMarks>& all) {
    std::vector<ProfileEntry> entries;
    for (size_t i = 0; i < all.size() && entries.size() < MaxMarkedFiles; ++i) {
        std::string text = SavedMarksText(all[i]);
        // Keys are numbered by the entries actually written, not by index, so a skipped entry
        // leaves no gap that would stop ReadSavedMarks.
        if (!text.empty()) entries.push_back({MarksKey(entries.size() + 1), std::move(text)});
    }
    const size_t written = entries.size();
    if (written > 0) WriteSettingTexts(section, entries);
    // Stale keys from a longer list are deleted up to the first missing one; the one-character
    // read only tests whether the key is there.
    for (size_t number = written + 1; number <= MaxMarkedFiles; ++number) {
        if (ReadSettingText(section, MarksKey(number), "", 1).empty()) break;
        DeleteSetting(section, MarksKey(number));
    }
}

const SavedMarks* FindSavedMarks(const std::vector<SavedMarks>& all, std::string_view path) {
    for (const SavedMarks& m : all)
        if (SameName(m.path, path)) return &m;
    return nullptr;
}

void RememberMarks(std::vector<SavedMarks>& all, SavedMarks m) {
    std::erase_if(all, [&m](const SavedMarks& old) { return SameName(old.path, m.path); });
    // An entry with no lines only removes the old one; the list is then cut from the end, where
    // the oldest entries sit.
    if (!m.lines.empty()) all.insert(all.begin(), std::move(m));
    if (all.size() > MaxMarkedFiles) all.resize(MaxMarkedFiles);
}
