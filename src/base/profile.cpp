/*
 * Keeps profile files as lines of text. Each IniFileStore call reads the whole file and finds the
 * first matching section and key without regard to ASCII case. For a write it edits the lines in
 * memory and rewrites the file with CR LF. SetSectionKeys does the key edits inside one section,
 * and FindSectionLines cuts one section out of a file's text; both stores share these two pieces.
 * The ReadSetting and WriteSetting helpers go through a ProfileSection's store and skip it when
 * the section name is empty.
 */
#include "base/profile.h"

#include <fstream>
#include <vector>

#include "base/numtext.h"
#include "base/unicode.h"

namespace {

// Profile lines may carry spaces and tabs around names and values.
std::string_view Trim(std::string_view s) { return TrimBlanks(s, " \t"); }

// Folds only ASCII A to Z, so other letters must match case exactly.
bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// A missing or unreadable file gives no lines; dropping the CR before each LF makes LF and CR LF
// files read alike.
std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& l : lines) out << l << "\r\n";
}

// The section a header line names, or false for any other line.
bool SectionOf(std::string_view line, std::string_view& name) {
    line = Trim(line);
    if (line.empty() || line.front() != '[') return false;
    line.remove_prefix(1);
    // The last ']' closes the name, and a header without one still counts, its name running to the
    // line's end.
    const size_t close = line.rfind(']');
    name = Trim(close == std::string_view::npos ? line : line.substr(0, close));
    return true;
}

// The key and value of a key line; comments and blank lines are none.
bool KeyOf(std::string_view line, std::string_view& key, std::string_view& value) {
    line = Trim(line);
    if (line.empty() || line.front() == ';') return false;
    const size_t eq = line.find('=');
    key = Trim(line.substr(0, eq));
    // A line without '=' is a key with an empty value.
    value = eq == std::string_view::npos ? std::string_view() : Trim(line.substr(eq + 1));
    return true;
}

struct Location {
    size_t header = std::string::npos;    // line of the section header
    size_t end = 0;                       // first line after the section
    size_t keyLine = std::string::npos;   // line of the key within it
};

// Only the first section of that name is searched. The scan runs past the key to the next header,
// so that end marks where the section stops, which WriteStrings needs.
Location Find(const std::vector<std::string>& lines, std::string_view section, std::string_view key) {
    Location loc;
    std::string_view name, k, v;
    size_t i = 0;
    for (; i < lines.size(); ++i) {
        if (SectionOf(lines[i], name) && SameText(name, section)) break;
    }
    if (i == lines.size()) return loc;
    loc.header = i;
    for (++i; i < lines.size() && !SectionOf(lines[i], name); ++i) {
        if (loc.keyLine == std::string::npos && KeyOf(lines[i], k, v) && SameText(k, key)) loc.keyLine = i;
    }
    loc.end = i;
    return loc;
}

std::string GetFrom(const std::string& path, std::string_view section, std::string_view key, std::string_view def) {
    const std::vector<std::string> lines = ReadLines(path);
    const Location loc = Find(lines, section, key);
    if (loc.keyLine == std::string::npos) return std::string(def);
    std::string_view k, v;
    KeyOf(lines[loc.keyLine], k, v);
    // Quotes come off only in matching pairs: 'a' gives a, while "a' is kept as written.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v = v.substr(1, v.size() - 2);
    }
    return std::string(v);
}

}   // namespace

std::string IniFileStore::GetString(std::string_view section, std::string_view key, std::string_view def) {
    return GetFrom(path, section, key, def);
}

std::string IniFileStore::GetWinIniString(std::string_view section, std::string_view key, std::string_view def) {
    return GetFrom(winIniPath, section, key, def);
}

void IniFileStore::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    WriteStrings(section, {{std::string(key), std::string(value)}});
}

void IniFileStore::WriteStrings(std::string_view section, const std::vector<ProfileEntry>& entries) {
    std::vector<std::string> lines = ReadLines(path);
    const Location loc = Find(lines, section, {});
    // A missing section is appended at the end, after an empty line unless the file already ends
    // in a blank one.
    if (loc.header == std::string::npos) {
        if (!lines.empty() && !Trim(lines.back()).empty()) lines.emplace_back();
        lines.push_back("[" + std::string(section) + "]");
        std::vector<std::string> keys;
        SetSectionKeys(keys, entries);
        lines.insert(lines.end(), std::make_move_iterator(keys.begin()), std::make_move_iterator(keys.end()));
    } else {
        const auto first = lines.begin() + static_cast<std::ptrdiff_t>(loc.header + 1);
        const auto last = lines.begin() + static_cast<std::ptrdiff_t>(loc.end);
        // The section's body is moved out, edited and spliced back in place, so its comments and
        // blank lines survive.
        std::vector<std::string> keys(std::make_move_iterator(first), std::make_move_iterator(last));
        SetSectionKeys(keys, entries);
        const auto at = lines.erase(first, last);
        lines.insert(at, std::make_move_iterator(keys.begin()), std::make_move_iterator(keys.end()));
    }
    WriteLines(path, lines);
}

void IniFileStore::DeleteKey(std::string_view section, std::string_view key) {
    std::vector<std::string> lines = ReadLines(path);
    const Location loc = Find(lines, section, key);
    // A missing key leaves the file unwritten. Only the first matching line goes, so a repeated
    // key is still found afterwards.
    if (loc.keyLine == std::string::npos) return;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(loc.keyLine));
    WriteLines(path, lines);
}

void FindSectionLines(std::string_view text, std::string_view section, std::vector<std::string>& lines) {
    lines.clear();
    bool inside = false, found = false;
    std::string_view name;
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // pos may pass the text's size, which ends the loop; a final LF adds no empty line.
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (SectionOf(line, name)) {
            // Any header after the matching section ends the search. A later section of the same
            // name is skipped because found stays set, so only the first body is collected.
            if (inside) return;
            inside = !found && SameText(name, section);
            found = found || inside;
        } else if (inside) {
            lines.emplace_back(line);
        }
    }
}

void SetSectionKeys(std::vector<std::string>& lines, const std::vector<ProfileEntry>& entries) {
    // One pass finds the first line of each key, so that a long section costs its length
    // once, not once a key.
    constexpr size_t none = std::string::npos;
    std::vector<size_t> line(entries.size(), none);
    std::string_view k, v;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!KeyOf(lines[i], k, v)) continue;
        for (size_t j = 0; j < entries.size(); ++j)
            if (line[j] == none && SameText(k, entries[j].key)) line[j] = i;
    }
    // New keys go before trailing blank lines, which thus keep separating this section from the
    // next.
    size_t end = lines.size();   // after the last non-blank line
    while (end > 0 && Trim(lines[end - 1]).empty()) --end;
    for (size_t j = 0; j < entries.size(); ++j) {
        // A key given twice is written twice, the second time where the first put it.
        for (size_t e = 0; e < j && line[j] == none; ++e)
            if (SameText(entries[e].key, entries[j].key)) line[j] = line[e];
        if (line[j] == none) {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(end), entries[j].key + "=" + entries[j].value);
            line[j] = end++;
            continue;
        }
        KeyOf(lines[line[j]], k, v);
        // The value is written as given, with no quotes added.
        lines[line[j]] = std::string(k) + "=" + entries[j].value;   // keeps the key's spelling
    }
}

std::string ReadSettingText(const ProfileSection& s, std::string_view key, std::string_view def, size_t maxChars) {
    // An empty name returns def without calling the store.
    std::string v = s.name.empty() ? std::string(def) : s.store->GetString(s.name, key, def);
    // size counts bytes, and a text has no more characters than bytes, so a value of at most
    // maxChars bytes needs no walk.
    if (v.size() <= maxChars) return v;
    // Cut by characters, never inside one.
    size_t pos = 0;
    for (size_t n = 0; n < maxChars && pos < v.size(); ++n) NextUtf8(v, pos, true);
    v.resize(pos);
    return v;
}

int32_t ReadSettingInt(const ProfileSection& s, std::string_view key, int32_t def) {
    if (s.name.empty()) return def;
    // Passing an empty default makes a missing key and an empty value both reach ParseProfileInt
    // as empty text, which gives def.
    return ParseProfileInt(s.store->GetString(s.name, key, ""), def);
}

void WriteSettingText(const ProfileSection& s, std::string_view key, std::string_view text) {
    if (s.name.empty()) return;   // never write a nameless "[]" section
    s.store->WriteString(s.name, key, text);
}

void WriteSettingTexts(const ProfileSection& s, const std::vector<ProfileEntry>& entries) {
    // With nothing to write, the file is not rewritten.
    if (s.name.empty() || entries.empty()) return;
    s.store->WriteStrings(s.name, entries);
}

void WriteSetting(const ProfileSection& s, std::string_view key, int32_t value) {
    // to_string writes a leading '-' for negatives, which ReadNumber reads back.
    WriteSettingText(s, key, std::to_string(value));
}

void DeleteSetting(const ProfileSection& s, std::string_view key) {
    if (s.name.empty()) return;
    s.store->DeleteKey(s.name, key);
}
