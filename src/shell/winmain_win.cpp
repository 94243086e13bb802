#include "shell/app_win.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand) {
    return LectorixMain(instance, commandLine, showCommand);
}
