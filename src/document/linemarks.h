// The lines a user has marked in a document (Mark Line, or a click in the view's margin),
// and the steps of Next Mark and Previous Mark among them. Lines count from 1 as the text
// view numbers them. The document owns its marks: they stay while the file grows, and go
// with the document, except through a reload of the same file.
#ifndef LECTORIX_DOCUMENT_LINEMARKS_H
#define LECTORIX_DOCUMENT_LINEMARKS_H

#include <cstdint>
#include <functional>
#include <vector>

struct Document;

struct LineMarks {
    std::vector<int64_t> lines;   // ascending, each line once
};

// Marks line, or takes its mark away; true when it is marked now.
bool ToggleMark(LineMarks& marks, int64_t line);
bool IsMarked(const LineMarks& marks, int64_t line);
// The marks of lines past lineCount go (the file read again is shorter than it was).
void KeepMarksWithin(LineMarks& marks, int64_t lineCount);

// The hashes (MarkHash) of the document's first and of its last MarkCheckBytes bytes up to
// size, as the file holds them now: a file that only grew since its marks were kept still
// has both. False when they cannot be read.
bool MarksFingerprint(Document& doc, int64_t size, uint32_t& head, uint32_t& tail);

// Where a mark stands in the view that steps to it: its line in the text view, the hex row
// of its first byte in the hex view. It never decreases as the line grows.
using MarkPlace = std::function<int64_t(int64_t line)>;

// The mark Next Mark (or, backwards, Previous Mark) goes to from place `from`: the first
// mark placed after it (before it), else round from the other end (wrapped). Marks past
// lineCount are passed over. line 0: no mark to go to.
struct MarkStep {
    int64_t line = 0;
    int64_t place = 0;
    bool wrapped = false;
};
MarkStep StepToMark(const LineMarks& marks, int64_t lineCount, int64_t from, bool backwards,
                    const MarkPlace& place = nullptr);

#endif
