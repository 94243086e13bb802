// Makes LoadText read the program's string table (the core's defaults stand in for a
// missing string).
#ifndef LECTORIX_DOCUMENT_TEXTS_WIN_H
#define LECTORIX_DOCUMENT_TEXTS_WIN_H

#include <windows.h>

void UseStringTableTexts(HINSTANCE instance);

#endif
