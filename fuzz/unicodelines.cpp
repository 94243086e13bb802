// UTF-16 (either byte order) and UTF-8 documents over arbitrary bytes laid across the
// seam of blocks 1 and 2: every line, forwards and backwards, must be the bytes a plain
// unit-wise splitter finds, decode without leaving its buffer, survive growth from any
// cut, and switching the encoding back and forth must give the same index again.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>
#include "base/textcodec.h"
#include "document/lineindex.h"
#include "memorysource.h"
#include "check.h"

namespace {

// Lines of text from start: units of `unit` bytes; CR, LF or CR LF units end a line; an
// odd last byte belongs to the last line.
std::vector<std::string_view> Split(const std::string& b, size_t start, int unit, bool big) {
    auto at = [&](size_t i) -> unsigned {
        if (unit == 1) return static_cast<uint8_t>(b[i]);
        const unsigned lo = static_cast<uint8_t>(b[i + (big ? 1 : 0)]), hi = static_cast<uint8_t>(b[i + (big ? 0 : 1)]);
        return hi << 8 | lo;
    };
    std::vector<std::string_view> lines;
    size_t line = start, i = start;
    while (i + unit <= b.size()) {
        const unsigned u = at(i);
        if (u != '\r' && u != '\n') {
            i += unit;
            continue;
        }
        lines.emplace_back(b.data() + line, i - line);
        i += unit;
        if (u == '\r' && i + unit <= b.size() && at(i) == '\n') i += unit;
        line = i;
    }
    if (line < b.size() || lines.empty()) lines.emplace_back(b.data() + line, b.size() - line);
    return lines;
}

struct Opened {
    MemorySource src;
    Document doc;
    FileKindInfo info;
    bool ok = false;
    Opened(const std::string& bytes, EncodingChoice choice, int maxLineLen) {
        src.bytes = bytes;
        doc.Cache.Source = &src;
        doc.Settings.Encoding = choice;
        doc.Settings.MaxLineLen = maxLineLen;
        ok = PrepareCache(doc) && OpenDocument(doc, "mem", info) == OpenResult::Opened;
    }
    ~Opened() { ReleaseCache(doc); }
};

// The document's lines are the splitter's (when it is text), in either direction.
void CheckLines(Document& doc, const std::string& file) {
    if (!doc.Index.IsText) return;
    const int unit = IsUtf16(doc.Encoding) ? 2 : 1;
    const auto ref = Split(file, static_cast<size_t>(doc.Index.TextStart), unit, doc.Encoding == TextEncoding::Utf16Be);
    const int64_t n = doc.Index.LineCount;
    Check(n == static_cast<int64_t>(ref.size()));
    std::u32string chars;
    int len = 0;
    for (int64_t k = 0; k < 2 * n; ++k) {
        const int64_t l = k < n ? k + 1 : 2 * n - k;
        const char* t = GetLine(doc, l, len);
        const std::string_view want = ref[static_cast<size_t>(l - 1)];
        Check(len >= 0 && len <= MaxLineBytes && t[len] == 0);
        Check(std::string_view(t, static_cast<size_t>(len)) == want.substr(0, MaxLineBytes));
        chars.clear();
        DecodeLine(doc.Encoding, std::string_view(t, static_cast<size_t>(len)), 8, MaxLineChars, chars);
        Check(chars.size() <= MaxLineChars);
    }
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    static const EncodingChoice choices[] = {EncodingChoice::Automatic, EncodingChoice::Utf16Le,
                                             EncodingChoice::Utf16Be, EncodingChoice::Utf8};
    const EncodingChoice choice = choices[data[0] % 4];
    const int maxLineLen = 80 + data[1] % 4 * 300;
    const size_t cut = data[2];
    data += 3;
    size -= 3;
    // The first half at the start, the second across the seam of blocks 1 and 2.
    const size_t half = size / 2;
    std::string file(reinterpret_cast<const char*>(data), half);
    if (size > half) {
        std::string filler;   // 30 units of text and a CR LF: 64 bytes, a line in either byte order
        for (int k = 0; k < 30; ++k) filler += std::string("p\0", 2);
        filler += std::string("\r\0\n\0", 4);
        while (file.size() + (size - half) / 2 + filler.size() <= static_cast<size_t>(BlockSize)) file += filler;
        file.append(reinterpret_cast<const char*>(data + half), size - half);
    }

    Opened whole(file, choice, maxLineLen);
    if (!whole.ok) return 0;
    CheckLines(whole.doc, file);

    // Grown from a prefix cut anywhere: the same index as a count of the whole.
    const size_t prefix = std::min(file.size(), cut * 131 % (file.size() + 1));
    Opened grown(file.substr(0, prefix), choice, maxLineLen);
    if (grown.ok && grown.doc.Index.IsText && grown.doc.Encoding == whole.doc.Encoding &&
        grown.doc.Index.TextStart == whole.doc.Index.TextStart && whole.doc.Index.IsText) {
        grown.src.bytes = file;
        grown.src.Open("mem");
        if (ExtendLines(grown.doc, static_cast<int64_t>(file.size()))) {
            Check(grown.doc.Index.LineCount == whole.doc.Index.LineCount);
            Check(grown.doc.Index.LinesThrough == whole.doc.Index.LinesThrough);
            CheckLines(grown.doc, file);
        }
    }

    // Another reading and back.
    const TextEncoding first = whole.doc.Encoding;
    const int64_t count = whole.doc.Index.LineCount;
    SetDocumentEncoding(whole.doc, first == TextEncoding::Utf16Le ? TextEncoding::Utf16Be : TextEncoding::Utf16Le);
    CheckLines(whole.doc, file);
    SetDocumentEncoding(whole.doc, first);
    Check(whole.doc.Index.LineCount == count);
    CheckLines(whole.doc, file);
    return 0;
}
