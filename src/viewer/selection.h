// The selected text: anchored where the left button went down, ending where the mouse
// was last. Lines (or hex rows) count from 1; both start and end 0 mean no selection.
#ifndef LECTORIX_VIEWER_SELECTION_H
#define LECTORIX_VIEWER_SELECTION_H

#include <cstdint>

struct Selection {
    int64_t anchorLine = 0;
    int32_t anchorColumn = 0;
    int64_t startLine = 0;
    int64_t endLine = 0;
    int32_t endColumn = 0;
    bool dragging = false;
    bool autoScrolling = false;
    int32_t lastMouseX = 0;
    int32_t prevMouseX = 0;
    int32_t prevEndColumn = 0;
    int64_t prevBottomLine = 0;
};

extern Selection Sel;

#endif
