// Showing and clearing a search match in the view (UM_SHOWMATCH, UM_CLEARMATCH).
#ifndef LECTORIX_SHELL_MATCH_WIN_H
#define LECTORIX_SHELL_MATCH_WIN_H

#include <cstdint>

void ShowMatch(int64_t column, int64_t line);
void ClearMatch(int64_t line);

#endif
