// Process-wide state of the running program and its start-up.
#ifndef LECTORIX_SHELL_APP_WIN_H
#define LECTORIX_SHELL_APP_WIN_H

#include <windows.h>
#include <string>
#include "app/appcontext_win.h"
#include "document/associations_win.h"
#include "shell/startup.h"

// What the command line asked for (StartFileSpec, SectionName, PrintAndExit, ...); set once
// by Initialise.
extern CommandLine Startup;

// Registers the seven window classes (once per process).
void RegisterClasses(HINSTANCE instance);
// Everything between the classes and the message loop; returns the main window.
HWND Initialise(HINSTANCE instance, const char* commandLine, int showCommand);
// The loop with the accelerator table; returns the WM_QUIT code.
// The frame's keys for a message of the loop: the accelerators, except for the match
// list's own Ctrl keys. True when it was taken.
bool TranslateFrameKeys(MSG& msg);
int RunMessageLoop();
// The whole program, as WinMain runs it.
int LectorixMain(HINSTANCE instance, const char* commandLine, int showCommand);

LRESULT CALLBACK MAINWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

#endif
