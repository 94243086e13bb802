// What the ruler and the scroll-position indicator show: the character ruler's text, the
// inch scale's ticks, and the indicator's target and label.
#ifndef LECTORIX_VIEWER_RULER_H
#define LECTORIX_VIEWER_RULER_H

#include <cstdint>
#include <string>

#include "viewer/viewstate.h"

// The character ruler for a view scrolled leftColumn columns: its character k stands for
// column leftColumn + k counted from 1 (full stops, "*" at 5, 15, 25..., the column
// number ending at every tenth column). Unscrolled it begins " ....*....1".
std::string CharacterRulerText(int32_t leftColumn);

// Length in pixels of tick n of the inch scale (tick 0 marks the inch).
int InchTickLength(int64_t n);

// The top line a vertical thumb at position p would scroll to when released.
int64_t IndicatorTarget(const ViewState& vs, int64_t p);

// "Line: 1,234" (the line after target, counted from 1) or "Offset: 4D20" (row target's
// first byte, upper-case hex).
std::string IndicatorText(bool hexMode, int64_t target, const std::string& lineLabel, const std::string& offsetLabel);

// The widest text the indicator will show for this document.
std::string WidestIndicatorText(bool hexMode, int64_t lineCount, int64_t fileSize, const std::string& lineLabel,
                                const std::string& offsetLabel);

#endif
