#include "app/modalloop_win.h"

#include "base/ids.h"
#include "app/appcontext_win.h"

namespace {

int depth = 0;

}   // namespace

ModalLoop::ModalLoop() { ++depth; }

ModalLoop::~ModalLoop() {
    // Whatever arrived meanwhile is applied from the main loop, after this one has unwound.
    if (--depth == 0 && App.mainWindow) PostMessageW(App.mainWindow, UM_APPLYINCOMING, 0, 0);
}

bool InModalLoop() { return depth > 0 || (App.mainWindow && !IsWindowEnabled(App.mainWindow)); }
