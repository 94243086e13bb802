// Showing and clearing a search match in the view (UM_SHOWMATCH, UM_CLEARMATCH, which
// the main window receives and hands on with the match's length and Find's options).
#ifndef LECTORIX_VIEWER_MATCH_WIN_H
#define LECTORIX_VIEWER_MATCH_WIN_H

#include <cstdint>

// length bytes or characters at column of line; scrollTo brings the line to the top of the
// view (to the middle with middle), otherwise the view moves only when the line is out of it.
void ShowMatch(int64_t column, int64_t line, int32_t length, bool scrollTo, bool middle);
void ClearMatch(int64_t line);

#endif
