// The shell's side of the program's services (ProgramServices, app/appcontext_win.h):
// the functions the table points at. The subsystems call them through the table; the
// shell's own files may too.
#ifndef LECTORIX_SHELL_SERVICES_WIN_H
#define LECTORIX_SHELL_SERVICES_WIN_H

#include <windows.h>

namespace shell {
void Relayout(HWND main);              // mainwnd_win.cpp
void SetSelectionMenuState(bool on);   // commands_win.cpp
void SetMatchMenuState(bool exists);
}   // namespace shell

// Fills in the table; RegisterClasses does it, before any window exists.
void InstallServices();

#endif
