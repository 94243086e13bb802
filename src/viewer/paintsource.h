// The open document as the painters read it: lines through GetLine, translated for
// display, and hex rows through SeekOffset and ReadBytes.
#ifndef LECTORIX_VIEWER_PAINTSOURCE_H
#define LECTORIX_VIEWER_PAINTSOURCE_H

#include <cstdint>
#include <string>
#include <string_view>

#include "viewer/paintplan.h"

struct Document;

struct TextTranslation {
    bool ebcdic = false;   // EbcdicToAscii
};

// Line n as characters: a Unicode document's line decoded (tabs expanded when Ptabs is
// set), an 8-bit one translated in place in the document's buffer (EBCDIC) and widened byte
// by byte; OEM bytes stay as they are and are read through the OEM code page where shown.
struct DocumentLines final : LineSource {
    Document& doc;
    TextTranslation translation;
    std::u32string chars;
    DocumentLines(Document& d, TextTranslation t) : doc(d), translation(t) {}
    std::u32string_view Line(int64_t n) override;
    // The line's bytes as the file holds them (no line end), valid until the next call.
    std::string_view Raw(int64_t n);
};

struct DocumentRows final : RowSource {
    Document& doc;
    explicit DocumentRows(Document& d) : doc(d) {}
    void Seek(int64_t offset) override;
    int64_t Read(uint8_t* dst, int64_t n) override;
};

// Formats hex rows as the view shows them (characters EBCDIC-translated when asked).
HexFormatter HexRowFormatter(bool ebcdic);

// The line ColumnFromX measured last, kept so that a drag over one line fetches it once.
// Emptied at every left button press.
struct ColumnCache {
    int64_t line = 0;   // 0: none
    std::u32string text;
};

std::u32string_view CachedLine(ColumnCache& cache, LineSource& lines, int64_t line);

// The column of `line` whose left boundary is nearest to pixel x: 0 in hex mode and for a
// line beyond the document; the line's text comes through the cache and is measured with
// the view font's extents.
int32_t ColumnAtX(const ViewState& vs, bool hexMode, int64_t lineCount, int64_t line, int32_t x, ColumnCache& cache,
                  LineSource& lines, const TextExtent& extent);

#endif
