// The locked-area chooser's cross of lines: where it may go, where it starts, where a
// mouse move puts it, and the lock it stands for when accepted.
#ifndef LECTORIX_VIEWER_LOCKAREA_H
#define LECTORIX_VIEWER_LOCKAREA_H

#include <cstdint>

struct LockChooser {
    int32_t width = 0, height = 0;   // client area of the view
    int32_t charWidth = 1, lineHeight = 1;
    bool fixedPitch = false;      // columns can be locked only with a fixed-pitch font
    int32_t maxX = 0, maxY = 0;   // at most 10 rows
    int32_t x = 0, y = 0;         // the vertical and the horizontal line
    bool verticalShown = false;
};

LockChooser StartLockChooser(int32_t width, int32_t height, int32_t charWidth, int32_t lineHeight, bool fixedPitch);
void MoveLockChooser(LockChooser& c, int32_t mouseX, int32_t mouseY);

struct LockArea {
    int32_t rows = 0;
    int32_t columns = 0;
};
// The rows above the horizontal line and the columns wholly left of the vertical one.
LockArea AcceptedLockArea(const LockChooser& c);

#endif
