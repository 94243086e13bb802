// The selected text as plain text with CR LF line ends: what Copy puts on the clipboard
// and Save As writes to a file. Text lines come as the view shows them (characters), hex
// rows formatted as the view shows them. Save As of a Unicode document writes the file's
// own bytes of the selected characters instead.
#ifndef LECTORIX_VIEWER_SELECTTEXT_H
#define LECTORIX_VIEWER_SELECTTEXT_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/textcodec.h"
#include "viewer/paintplan.h"

// The clipboard takes at most this many characters: a bound on the memory a Copy may
// ask for, far beyond any selection a person pastes.
constexpr size_t kClipboardLimit = 64000000;
constexpr size_t kSaveChunk = 32000;   // Save As writes in pieces of at most this size

// The characters of a text line n characters long that the selection covers (start and
// count always lie within the line).
struct LineSpan {
    int64_t start = 0;
    int64_t count = 0;
};
LineSpan SelectedSpan(const SelectionMarks& sel, int64_t line, int64_t n);

struct SelectedLine {
    int64_t line = 0;            // the line (or hex row) from 1
    int64_t length = 0;          // the whole line's (or row's) length
    LineSpan span;               // the selected columns of the line
    std::u32string_view piece;   // the selected characters, zero characters and line ends blanked
    bool whole = false;          // the piece is the whole line
    bool last = false;           // the selection's last line
};

// Visits the selected lines in order (rows in hex mode); stops when visit returns false.
void WalkSelection(const SelectionMarks& sel, bool hexMode, LineSource& lines, RowSource& rows,
                   const HexFormatter& format, const std::function<bool(const SelectedLine&)>& visit);

struct ClipboardText {
    std::u32string text;
    bool truncated = false;   // a line did not fit: it and every later line were left out
};

// Lines end with CR LF, except a last line the selection ends inside.
ClipboardText CollectClipboardText(const SelectionMarks& sel, bool hexMode, LineSource& lines, RowSource& rows,
                                   const HexFormatter& format, size_t limit = kClipboardLimit);

// A Unicode document's own bytes: a line's bytes as the file holds them (no line end) and
// how the view decodes them.
struct FileBytes {
    TextEncoding encoding = TextEncoding::Utf8;
    int tabSize = 0;   // tabs shown as blanks up to multiples of this; 0: kept
    std::function<std::string_view(int64_t line)> raw;
    // The bytes that end a line in the file (LF, CR or CR LF in its encoding); when not
    // given, CR LF.
    std::function<std::string(int64_t line)> lineEnd;
};

// The bytes of raw that the shown characters [start, start + count) come from: whole
// characters, a tab shown as several blanks is its one character of the file.
std::string_view BytesOfColumns(const FileBytes& file, std::string_view raw, int64_t start, int64_t count);

// CR LF between lines, none after the last. write gets pieces of at most chunk bytes and
// returns false on a short write; the result is false then. 8-bit text is written as
// shown; with file (a Unicode document) the file's own bytes of the selected characters
// and of the line ends between them.
bool WriteSelectionText(const SelectionMarks& sel, bool hexMode, LineSource& lines, RowSource& rows,
                        const HexFormatter& format, const std::function<bool(std::string_view)>& write,
                        size_t chunk = kSaveChunk, const FileBytes* file = nullptr);

#endif
