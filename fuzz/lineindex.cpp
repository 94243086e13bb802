// The line index over arbitrary bytes: settings from the first bytes, the rest laid over
// a block seam (or repeated over many blocks), read forwards, backwards and at random,
// then changed behind its back. Every line must match a plain splitter, the longest line
// its longest, and no read may leave its buffer.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>
#include "document/lineindex.h"
#include "memorysource.h"
#include "check.h"

namespace {

// The lines a plain splitter sees: CR, LF or CR LF end a line, zero bytes show as blanks
// (Visible below). Views into the file, so large inputs cost no copies.
std::vector<std::string_view> Split(const std::string& b) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = b.find_first_of("\r\n", start);
        if (end == std::string::npos) break;
        lines.emplace_back(b.data() + start, end - start);
        start = end + (b[end] == '\r' && end + 1 < b.size() && b[end + 1] == '\n' ? 2 : 1);
    }
    if (b.empty() || start < b.size()) lines.emplace_back(b.data() + start, b.size() - start);
    return lines;
}

bool SameLine(const char* got, int len, std::string_view want) {
    if (static_cast<size_t>(len) != want.size()) return false;
    for (size_t i = 0; i < want.size(); ++i)
        if (got[i] != (want[i] ? want[i] : ' ')) return false;
    return true;
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const int newFixedLen = data[2] ^ data[0];
    MemorySource src;
    Document doc;
    doc.Cache.Source = &src;
    doc.Settings.Buffers = data[0] % 7 - 1;
    doc.Settings.Encoding = EncodingChoice::Ansi;   // the 8-bit reading; unicodelines.cpp has the others
    doc.Settings.MaxLineLen = 80 + data[1] % 4 * 300;
    doc.Settings.FixedLineLen = data[2];
    doc.Settings.Ptabs = data[3] & 1;
    doc.Settings.TabSize = data[3] >> 4;
    doc.Settings.MaxTextSize = (data[3] & 2) ? -1 : 114;
    const bool stretch = data[3] & 4;
    data += 4;
    size -= 4;

    // The first half at the start; the second half across the seam of blocks 1 and 2.
    const size_t half = size / 2;
    std::string file(reinterpret_cast<const char*>(data), half);
    const size_t tail = size - half;
    if (tail > 0) {
        if (file.size() + tail / 2 < static_cast<size_t>(BlockSize)) {
            // Filler lines of 64 bytes up to the seam, appended whole rather than byte by byte.
            const size_t need = static_cast<size_t>(BlockSize) - tail / 2 - file.size();
            std::string filler(64, 'p');
            filler.back() = '\n';
            file.reserve(static_cast<size_t>(BlockSize) + tail);
            for (size_t k = 0; k < need / 64; ++k) file += filler;
            file.append(need % 64, 'p');
        }
        file.append(reinterpret_cast<const char*>(data + half), tail);
    }
    // Bit 2 of the fourth byte repeats the file past 70 blocks, so that its lines cross the
    // seams of the runs the two threads of the count take in turn; only every 97th line is
    // then read forwards.
    const bool stretched = stretch && !file.empty();
    if (stretched) {
        const std::string once = file;
        while (file.size() < static_cast<size_t>(70 * BlockSize)) file += once;
    }
    src.bytes = file;

    if (!PrepareCache(doc)) return 0;
    FileKindInfo info;
    if (OpenDocument(doc, "mem", info) != OpenResult::Opened) return 0;
    const int64_t n = doc.Index.LineCount;
    Check(n >= 1);
    const std::vector<std::string_view> ref = Split(file);
    const bool compare = doc.Index.IsText && !doc.Settings.Ptabs;
    if (doc.Index.IsText) Check(n == static_cast<int64_t>(ref.size()));
    if (compare) {
        size_t longest = 0;
        for (const std::string_view line : ref) longest = std::max(longest, line.size());
        Check(doc.Index.LongestLine == static_cast<int64_t>(longest));
    }

    int len = 0;
    for (int64_t l = 1; l <= n; l += stretched ? 97 : 1) {
        const char* t = GetLine(doc, l, len);
        Check(len >= 0 && len <= MaxLineChars && t[len] == 0);
        if (compare) Check(SameLine(t, len, ref[static_cast<size_t>(l - 1)]));
    }
    // Backwards over the last lines (each step back may cross a block) is where the
    // index's reverse reading lives; the whole file would only repeat it.
    for (int64_t l = n; l >= 1 && l > n - 200; --l) {
        const char* t = GetLine(doc, l, len);
        if (compare) Check(SameLine(t, len, ref[static_cast<size_t>(l - 1)]));
    }
    // Random reads, at most 64 of them, spread over the whole input.
    const size_t stride = std::max<size_t>(2, (size / 64) & ~size_t{1});
    for (size_t i = 0; i + 1 < size; i += stride) {
        const int64_t l = (static_cast<int64_t>(data[i]) << 8 | data[i + 1]) % (n + 2) - 1;
        GetLine(doc, l, len);
        Check(len <= MaxLineChars);
        SeekOffset(doc, l * 7);
        const char* raw = ReadBytes(doc, len, data[i]);
        const int64_t at = std::clamp<int64_t>(l * 7, 0, static_cast<int64_t>(file.size()));
        Check(len == std::min<int64_t>(std::min<int>(data[i], MaxLineChars), static_cast<int64_t>(file.size()) - at));
        Check(std::memcmp(raw, file.data() + at, static_cast<size_t>(len)) == 0);
        HexRowOfLine(doc, l);
    }
    // The file changes without a new time; lines fetched afterwards stay in bounds.
    std::string changed = file;
    for (char& c : changed) c = (c == '\n' || c == '\r') ? 'z' : c;
    src.bytes = changed + changed;
    ReleaseFileHandle(doc);
    CheckFileChanged(doc, "mem");
    for (int64_t l = n; l >= 1 && l > n - 50; --l) {
        const char* t = GetLine(doc, l, len);
        Check(len >= 0 && len <= MaxLineChars && t[len] == 0);
    }
    SetFixedLineLength(doc, newFixedLen);
    GetLine(doc, doc.Index.LineCount, len);
    ReleaseCache(doc);
    return 0;
}
