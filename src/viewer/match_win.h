// Showing a search match in a view: the highlight, brought into sight as the search asks,
// and taken away again. Find and the match list both show their matches this way.
#ifndef LECTORIX_VIEWER_MATCH_WIN_H
#define LECTORIX_VIEWER_MATCH_WIN_H

#include <cstdint>

#include "viewer/view_win.h"

// Where a match's line goes: only into sight when it is out of it, or to the top (below
// the headings) or the middle of the view whatever.
enum class MatchPlacement { IntoSight, Top, Middle };

// The view shows match m (length bytes or characters at column of line): the old highlight
// goes, a selection goes, the new highlight is drawn and placed as asked, and m becomes the
// view's last match, which Find Next and Find Previous go on from.
void ShowFoundMatch(ViewWindow& v, const ViewMatch& m, MatchPlacement placement);
// The highlight goes (the last match stays for Find Next).
void ClearFoundMatch(ViewWindow& v);

#endif
