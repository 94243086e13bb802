/*
 * Implements an in-memory file source and a document wrapper for tests. FakeSource serves bytes
 * from its files map for whichever path Open last accepted. FakeDoc ties a Document to that
 * source, records status notices and reads lines back as strings. Lines and ReferenceLines build
 * inputs and the expected line lists that tests compare with AllLines.
 */
#include "document/docfake_testutil.h"

#include <algorithm>
#include <cstring>

bool FakeSource::Open(const char* path) {
    // Cleared before the checks so a failed open leaves the source closed; opens counts every
    // attempt, failed ones included.
    open = false;
    ++opens;
    if (failOpen || !path || !files.count(path)) return false;
    openPath = path;
    open = true;
    return true;
}

bool FakeSource::Stat(const char* path, FileStat& out) {
    auto it = files.find(path ? path : "");
    if (failStat || it == files.end()) return false;
    const FakeFile& f = it->second;
    // A statSize of zero or more lets stat disagree with the bytes that Size and ReadAt actually
    // serve.
    out.size = f.statSize >= 0 ? f.statSize : static_cast<int64_t>(f.bytes.size());
    out.time = f.time;
    out.attributes = 0x20;
    return true;
}

int64_t FakeSource::Size() const {
    auto it = files.find(openPath);
    return open && it != files.end() ? static_cast<int64_t>(it->second.bytes.size()) : 0;
}

int64_t FakeSource::ReadAt(int64_t offset, void* dst, int64_t n) {
    // Bad arguments fail before reads is counted, while failReads fails only after counting.
    if (!open || offset < 0 || n < 0) return -1;
    ++reads;
    if (failReads) return -1;
    auto it = files.find(openPath);
    if (it == files.end()) return -1;
    const std::string& b = it->second.bytes;
    // At or past the end, 0 bytes are read; otherwise n is cut to what remains. For example, 10
    // bytes at offset 8 with n 5 copies 2.
    if (offset >= static_cast<int64_t>(b.size())) return 0;
    n = std::min<int64_t>(n, static_cast<int64_t>(b.size()) - offset);
    std::memcpy(dst, b.data() + offset, static_cast<size_t>(n));
    return n;
}

FakeDoc::FakeDoc(DocumentSettings s) {
    doc.Settings = s;
    doc.Cache.Source = &src;
    // Source points at the member src and the lambda captures this, so both tie the document to
    // this exact object.
    doc.Cache.StatusText = [this](int id) { notices.push_back(id); };
}

int FakeDoc::Open(const std::string& bytes) {
    src.files["doc.txt"].bytes = bytes;
    if (!PrepareCache(doc)) return -1;
    return static_cast<int>(OpenDocument(doc, "doc.txt", info));
}

int FakeDoc::Readings() const { return static_cast<int>(std::count(notices.begin(), notices.end(), StringReading)); }

std::string FakeDoc::Line(int64_t line) {
    int len = -1;
    const char* text = GetLine(doc, line, len);
    return std::string(text, static_cast<size_t>(len));
}

std::vector<std::string> FakeDoc::AllLines() {
    std::vector<std::string> lines;
    for (int64_t l = 1; l <= doc.Index.LineCount; ++l) lines.push_back(Line(l));
    return lines;
}

std::string Lines(int64_t size, int lineLength, char fill) {
    // Appends whole lines until the size is reached, so it may overshoot: size 11 with lineLength
    // 4 gives 15 bytes.
    std::string s;
    while (static_cast<int64_t>(s.size()) < size) s += std::string(static_cast<size_t>(lineLength), fill) + "\n";
    return s;
}

std::vector<std::string> ReferenceLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::string cur;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(cur);
            cur.clear();
            // A CR followed by LF ends one line, not two: "a\r\nb" gives "a","b", while "a\r\rb"
            // gives "a","","b".
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            cur += c ? c : ' ';
        }
    }
    // A trailing terminator adds no empty last line ("a\n" is one line), but empty input still
    // yields one empty line.
    if (bytes.empty() || (bytes.back() != '\r' && bytes.back() != '\n')) lines.push_back(cur);
    return lines;
}
