// Cutting the document into printed pages: the page layout, line wrapping, form feeds,
// and the text and hex page loops. The drawing itself goes through PrintSurface, so the
// same loops run on a printer DC and, in tests, on a recorder.
#ifndef LECTORIX_PRINT_PAGINATION_H
#define LECTORIX_PRINT_PAGINATION_H

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "document/lineindex.h"
#include "viewer/paintplan.h"

constexpr char FormFeed = 12;

struct PageLayout {
    int32_t y0 = 0;      // top of the first body line
    int32_t lines = 0;   // body lines per page (N); 0 or less when nothing fits
};

// Header and footer bands each take their own line height and one body line of space.
PageLayout ComputePageLayout(int32_t pageHeight, int32_t top, int32_t bottom, int32_t lineHeight,
                             int32_t headerLineHeight, bool printHF, bool hasHeader, bool hasFooter);

// Printed rows are characters: a Unicode document's decoded, an 8-bit one's translated
// bytes as their values, hex rows' bytes likewise.
using MeasureText = std::function<int32_t(std::u32string_view)>;

struct PrintPiece {
    size_t length = 0;   // characters printed on this row
    size_t rest = 0;     // where the rest of the line starts; the piece's size when used up
};

// The next printed row of piece within width: the whole piece when it fits or wrapping
// is off, else up to the last word end that fits, else as many characters as fit (at
// least one). The blanks at a break are skipped.
PrintPiece NextPrintLine(std::u32string_view piece, int32_t width, bool wrap, const MeasureText& measure);

// The device a job prints on: a printer DC, or a recorder in tests.
struct PrintSurface {
    virtual ~PrintSurface() = default;
    virtual int32_t TextWidth(std::u32string_view text) = 0;
    // Starts page, shows its number and draws the header.
    virtual void BeginPage(int page) = 0;
    // One body row at vertical position y, at the left margin.
    virtual void WriteRow(int32_t y, std::u32string_view text) = 0;
    // The same row with the colour rules' colours of its line; from: the line's column the
    // row's text begins at (a wrapped line's later rows, a skipped form feed). A surface
    // without colour writes the row as it is.
    virtual void WriteColouredRow(int32_t y, std::u32string_view text, const LineColouring& colours, size_t from) {
        (void)colours;
        (void)from;
        WriteRow(y, text);
    }
    // Draws the footer and ends the page; false when the device refused the page.
    virtual bool FinishPage(int page) = 0;
    virtual bool Cancelled() = 0;
    virtual void EndDocument() = 0;
};

struct PrintPass {
    int32_t width = 0;   // page width less the left and right margins
    int32_t y0 = 0;
    int32_t lineHeight = 1;
    int32_t linesPerPage = 1;   // at least 1
    bool wrap = false;
    bool processFormFeeds = false;
    bool ebcdic = false;   // translate EBCDIC to ASCII
    bool oemToAnsi = false;
    // A Unicode document in a fixed-pitch font: the units of one column. Each character
    // then takes its display width in columns (a combining mark none, a CJK character two),
    // as on the screen, and the surface draws it so; 0: the surface's own measure.
    int32_t cell = 0;
    // The colour rules' colours of the lines (null: none), as the view shows them.
    ColourSource* rules = nullptr;
};

struct PrintOutcome {
    int pages = 0;         // pages ended
    bool failed = false;   // a page was refused: the document was not ended
    bool cancelled = false;
};

// Lines first..last (from 1) as text pages; EndDocument unless a page failed.
PrintOutcome PrintTextPages(Document& doc, int64_t first, int64_t last, const PrintPass& pass, PrintSurface& surface);

// Hex rows: the whole file, or rows firstRow..lastRow (from 1) when firstRow > 0.
PrintOutcome PrintHexPages(Document& doc, int64_t firstRow, int64_t lastRow, const PrintPass& pass,
                           PrintSurface& surface);

#endif
