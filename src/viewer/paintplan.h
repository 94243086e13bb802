// What the view paints for a band of rows, as a list of text runs in region colours.
// The window's painter fetches nothing itself: it issues one opaque text output per run.
#ifndef LECTORIX_VIEWER_PAINTPLAN_H
#define LECTORIX_VIEWER_PAINTPLAN_H

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/colourrules.h"
#include "document/linemarks.h"
#include "viewer/viewstate.h"
#include "viewer/wrap.h"

// The colour pair a run is drawn in: Fcolour/Bcolour, MkFcolour/MkBcolour, LkFcolour/LkBcolour,
// FdFcolour/FdBcolour (every match marked while the match list is open), MlFcolour/MlBcolour
// (the lines the user marked); Rule: a colour rule's own colours, held by the run.
enum class PaintRegion : uint8_t { Normal, Marked, Locked, Found, MarkedLine, Rule };

// A colour rule's colours: palette indexes, RuleDefaultColour for the output window's own.
struct RuleColours {
    int8_t fore = RuleDefaultColour;
    int8_t back = RuleDefaultColour;
    bool operator==(const RuleColours&) const = default;
};

// Run positions that depend on the font's text extents, resolved by ResolveRun.
constexpr int64_t kMeasured = INT64_MIN;             // x: origin + extent of the text before start;
                                                     // left: x; right: origin + extent of the text
                                                     // through the run
constexpr int64_t kMeasuredOrZero = INT64_MIN + 1;   // left: x, or 0 when x is the left margin

struct PaintRun {
    size_t planRow = 0;         // index into PaintPlan::rows
    int64_t start = 0;          // first character of the row's text drawn
    int64_t count = 0;          // characters drawn; start + count never exceeds the text
    int64_t origin = 0;         // pixel of the text's character 0
    int64_t x = kMeasured;      // where the first character is drawn
    int64_t left = kMeasured;   // the opaque rectangle's horizontal edges
    int64_t right = kMeasured;
    PaintRegion region = PaintRegion::Normal;
    RuleColours colours;   // the colours of a Rule run
};

struct PlanRow {
    int64_t row = 0;          // window row, counted from 0; drawn at y = row * lineHeight
    int64_t line = 0;         // line (text) or hex row (from 1) shown; 0 for a blank row
    std::u32string text;      // the characters the row shows: decoded, translated or formatted
    bool marked = false;      // a line the user marked: its sign goes in the left margin
    int64_t column = 0;       // the line's character the text begins with (a wrapped row)
    bool continued = false;   // a wrapped line's row after its first: the margin shows a mark
};

struct PaintPlan {
    std::vector<PlanRow> rows;
    std::vector<PaintRun> runs;   // in drawing order
};

// The parts of the selection the painters need; both lines 0 when nothing is selected.
struct SelectionMarks {
    int64_t startLine = 0;
    int64_t endLine = 0;
    int64_t anchorLine = 0;
    int32_t anchorColumn = 0;
    int32_t endColumn = 0;
};

// The characters of line n (from 1) as the view shows them, valid until the next call:
// a Unicode document's decoded characters, an 8-bit document's translated bytes as their
// values. Columns everywhere count these characters.
struct LineSource {
    virtual ~LineSource() = default;
    virtual std::u32string_view Line(int64_t n) = 0;
};

// An 8-bit text's bytes as characters of the same values, and back (each character's low
// byte): the 8-bit painters draw bytes in the font's own character set.
void BytesToChars(std::string_view bytes, std::u32string& out);
void CharsToBytes(std::u32string_view chars, std::string& out);

// Raw bytes for hex rows: one positioning, then sequential reads (fewer bytes only at
// the end of the file).
struct RowSource {
    virtual ~RowSource() = default;
    virtual void Seek(int64_t offset) = 0;
    virtual int64_t Read(uint8_t* dst, int64_t n) = 0;
};

// Formats the bytes of hex row `row` (counted from 0) into out.
using HexFormatter = std::function<void(std::span<const uint8_t> bytes, int64_t row, std::string& out)>;

// A span of columns of a line: a match to mark.
struct ColumnSpan {
    int64_t start = 0;
    int64_t count = 0;
};

// The matches to mark in line n (from 1), left to right; a zero-length match is marked
// one column wide.
struct MarkSource {
    virtual ~MarkSource() = default;
    virtual void Marks(int64_t n, std::vector<ColumnSpan>& spans) = 0;
};

// What the colour rules make of line n (from 1): the colours of the first whole-line rule
// that matched, and the matches of the rules that colour only their matches, left to
// right and not overlapping (where two overlap, the earlier rule's colours stand).
struct RuleSpan {
    int64_t start = 0;
    int64_t count = 0;
    RuleColours colours;
};
struct LineColouring {
    bool whole = false;   // line holds the whole-line rule's colours
    RuleColours line;
    std::vector<RuleSpan> spans;
};
struct ColourSource {
    virtual ~ColourSource() = default;
    // out is cleared first.
    virtual void Colours(int64_t n, LineColouring& out) = 0;
};

// The spans of a plan row's text in Found colours, over what the plan draws before them:
// each at least one column wide, cut to the text, drawn from origin; left is the pieces'
// left edge (kMeasured, or kMeasuredOrZero to cover the margin from column 0).
void AddFoundMarks(PaintPlan& plan, size_t planRow, int64_t origin, const std::vector<ColumnSpan>& spans,
                   int64_t left = kMeasured);

// The colour rules' match-only spans of a plan row over what the plan draws before them,
// cut to the text, drawn from origin; left as AddFoundMarks takes it.
void AddRuleSpans(PaintPlan& plan, size_t planRow, int64_t origin, const std::vector<RuleSpan>& spans,
                  int64_t left = kMeasured);

// Text mode: the rows touching the pixel band top..bottom. lineCount is LineCount. marks,
// when given, adds every match in Found colours under the selection and the highlight.
// cells: the characters are laid out in the columns of their display width (Unicode text
// in a fixed-pitch font), which locked columns then count; else one column a character.
// marked: the lines the user marked, drawn across the row in MarkedLine colours where
// neither the selection nor a locked heading covers them.
// rules: the colour rules, asked only for the lines drawn in their own colours (not the
// selection's middle lines nor the heading rows). A whole-line rule's colours take the
// row as a marked line's do, below the user's marks; the matches of the others go over
// the row's text, under found matches, the selection and the highlight.
void BuildTextPlan(PaintPlan& plan, const ViewState& vs, const SelectionMarks& sel, int64_t lineCount, int32_t top,
                   int32_t bottom, LineSource& lines, MarkSource* marks = nullptr, bool cells = false,
                   const LineMarks* marked = nullptr, ColourSource* rules = nullptr);

// Text mode with wrapped lines: the rows touching the band, each a row of its line as
// breaks gives them (LayScreenRows), the heading rows their lines whole. The selection,
// the highlight and the marks fall in the rows that hold their columns.
void BuildWrappedPlan(PaintPlan& plan, const ViewState& vs, const SelectionMarks& sel, int64_t lineCount, int32_t top,
                      int32_t bottom, LineSource& lines, const LineBreaks& breaks, MarkSource* marks = nullptr,
                      const LineMarks* marked = nullptr, ColourSource* rules = nullptr);

// Hex mode: the rows touching the band, then blank rows down to bottom. source may be
// null (no document): the band is blanked.
void BuildHexPlan(PaintPlan& plan, const ViewState& vs, const SelectionMarks& sel, int64_t fileSize, int32_t top,
                  int32_t bottom, RowSource* source, const HexFormatter& format);

// Pixel width of the first characters of a row, as the row is laid out in the view font:
// prefix is always the start of the row's text. Every x of a row comes from these, so its
// marked pieces stand where the row's own characters are drawn.
using TextExtent = std::function<int64_t(std::u32string_view prefix)>;

struct PixelRun {
    int64_t x = 0, y = 0;
    int64_t left = 0, top = 0, right = 0, bottom = 0;
};

PixelRun ResolveRun(const ViewState& vs, const PaintPlan& plan, const PaintRun& run, const TextExtent& extent);

#endif
