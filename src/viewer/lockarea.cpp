/*
 * Keeps the lock chooser's cross on whole character and row boundaries inside the view, at most
 * ten rows down, and turns its final place into counts of locked rows and columns.
 */
#include "viewer/lockarea.h"

#include <algorithm>

LockChooser StartLockChooser(int32_t width, int32_t height, int32_t charWidth, int32_t lineHeight, bool fixedPitch) {
    LockChooser c;
    c.width = width;
    c.height = height;
    c.charWidth = std::max(charWidth, 1);
    c.lineHeight = std::max(lineHeight, 1);
    c.fixedPitch = fixedPitch;
    // Two pixels are kept for the line's width. For example, width 803 and charWidth 8 give 800.
    c.maxX = std::max(0, (width - 2) / c.charWidth * c.charWidth);
    c.maxY = std::max(0, std::min(10 * c.lineHeight, height - 2) / c.lineHeight * c.lineHeight);
    c.y = std::min(4 * c.lineHeight, c.maxY);
    c.x = std::min(20 * c.charWidth, c.maxX);
    c.verticalShown = fixedPitch;
    return c;
}

void MoveLockChooser(LockChooser& c, int32_t mouseX, int32_t mouseY) {
    c.x = std::min(std::max(mouseX, 0), c.maxX) / c.charWidth * c.charWidth;
    c.y = std::min(std::max(mouseY, 0), c.maxY) / c.lineHeight * c.lineHeight;
    // The vertical line needs fixed pitch and at least twenty columns to its right.
    c.verticalShown = c.fixedPitch && c.x <= c.width - 20 * c.charWidth;
}

LockArea AcceptedLockArea(const LockChooser& c) {
    LockArea a;
    a.rows = c.y / c.lineHeight;
    // For example, x 160 with charWidth 8 gives 19 columns.
    if (c.verticalShown) a.columns = std::max(c.x / c.charWidth - 1, 0);
    return a;
}
