// Dialogs still being built. Their commands stay grayed (see NotYetAvailable) until each
// one lands in its own subsystem and this file loses it.
#include "shell/dialogs_win.h"

void RunSearchCommand(HWND, UINT) {}
void ClearGotoText() {}
