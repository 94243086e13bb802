/*
 * Adapts the open document to the painters' sources. DocumentLines turns each line into shown
 * characters, DocumentRows feeds hex rows from one seek and then reads, and CachedLine keeps one
 * line so that ColumnAtX can re-measure it during a drag.
 */
#include "viewer/paintsource.h"

#include <algorithm>
#include <cstring>

#include "document/lineindex.h"
#include "base/textcodec.h"
#include "base/translate.h"

std::string_view DocumentLines::Raw(int64_t n) {
    int len = 0;
    const char* text = GetLine(doc, n, len);
    // A non-positive length from GetLine gives an empty view rather than a negative size.
    return {text, len > 0 ? static_cast<size_t>(len) : 0};
}

std::u32string_view DocumentLines::Line(int64_t n) {
    int len = 0;
    char* text = GetLine(doc, n, len);
    const size_t count = len > 0 ? static_cast<size_t>(len) : 0;
    if (IsUnicode(doc.Encoding)) {
        chars.clear();
        // Tabs expand only when Ptabs is set (a tab size of 0 otherwise); chars is reused, so the
        // view lasts until the next call.
        DecodeLine(doc.Encoding, {text, count}, doc.Settings.Ptabs ? doc.Settings.TabSize : 0, MaxLineChars, chars);
        // A fixed-length row of a file too big for lines holds line ends, and the first
        // one the byte-order mark: blanks, not glyphs of control characters.
        if (!doc.Index.IsText)
            for (char32_t& c : chars)
                if (c == U'\r' || c == U'\n' || c == 0xFEFF) c = U' ';
        return chars;
    }
    auto* bytes = reinterpret_cast<uint8_t*>(text);
    // The bytes are translated in the document's buffer before widening, so each character holds
    // its translated byte value.
    if (translation.ebcdic) TranslateEbcdicBytes(bytes, count);
    BytesToChars({text, count}, chars);
    return chars;
}

void DocumentRows::Seek(int64_t offset) { SeekOffset(doc, offset); }

int64_t DocumentRows::Read(uint8_t* dst, int64_t n) {
    int len = 0;
    // The request is clamped to 1..MaxLineChars, so a larger n still returns at most MaxLineChars
    // bytes.
    const char* bytes = ReadBytes(doc, len, static_cast<int>(std::clamp<int64_t>(n, 1, MaxLineChars)));
    if (len <= 0) return 0;
    std::memcpy(dst, bytes, static_cast<size_t>(len));
    return len;
}

HexFormatter HexRowFormatter(bool ebcdic) {
    return [ebcdic](std::span<const uint8_t> bytes, int64_t row, std::string& out) {
        // FormatHexLine translates its input in place for the character column.
        uint8_t scratch[HexRowBytes] = {};
        // Bytes past HexRowBytes are dropped; only count bytes of scratch are formatted, so a
        // short last row is not padded.
        const size_t count = std::min<size_t>(bytes.size(), HexRowBytes);
        std::copy_n(bytes.begin(), count, scratch);
        out.resize(HexLineCapacity);
        // out is grown to HexLineCapacity for FormatHexLine to write into, then trimmed to the
        // length it returns.
        out.resize(FormatHexLine(scratch, count, row, ebcdic, std::span<char>(out.data(), out.size())));
    };
}

std::u32string_view CachedLine(ColumnCache& cache, LineSource& lines, int64_t line) {
    if (cache.line != line) {
        // Copied because a LineSource view is valid only until its next call.
        cache.text.assign(lines.Line(line));
        cache.line = line;
    }
    return cache.text;
}

int32_t ColumnAtX(const ViewState& vs, bool hexMode, int64_t lineCount, int64_t line, int32_t x, ColumnCache& cache,
                  LineSource& lines, const TextExtent& extent) {
    if (hexMode || line < 1 || line > lineCount) return 0;
    const std::u32string_view text = CachedLine(cache, lines, line);
    return ColumnFromX(vs, static_cast<int64_t>(text.size()), x,
                       [&](int64_t m) { return extent(text.substr(0, static_cast<size_t>(m))); });
}
