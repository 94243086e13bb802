// Larger and Smaller font: steps of 2 points between 6 and 32.
#ifndef LECTORIX_VIEWER_FONTSTEP_H
#define LECTORIX_VIEWER_FONTSTEP_H

#include "base/scale.h"

struct FontStep {
    bool changes = false;   // false: the size stays and the user hears a beep
    int fontSize = 0;       // the new FontSize (negative: a character height in pixels)
};

// fontSize is the FontSize option, logPixelsY the display's pixels per inch. While the
// stock fixed font stands in for the chosen one nothing changes.
FontStep NextFontSize(int fontSize, int logPixelsY, bool larger, bool hexFontSubstituted);

#endif
