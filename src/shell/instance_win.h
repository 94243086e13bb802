// The SingleInstance option: one program per user and settings section takes the files
// of every later start (from Explorer or a command line) in tabs, and comes to the front.
#ifndef LECTORIX_SHELL_INSTANCE_WIN_H
#define LECTORIX_SHELL_INSTANCE_WIN_H

#include <windows.h>
#include <string>

#include "shell/startup.h"

// At the start of LECTORIX.EXE, before any window: with the option on in the section the
// command line names, hands the command line's files (with -F and -L) to the program that
// runs, which comes to the front; true when it took them, and this start then ends. False
// (this start opens its files itself) when the option is off, the command line is wrong or
// prints, nothing runs, or what runs does not answer within InstanceAnswerMs.
bool HandToRunningInstance(const CommandLine& cl);
extern DWORD InstanceAnswerMs;

// The running program listens for later starts (on), or no longer (off): at start-up, when
// Preferences changes the option, and at exit. A program started while another listens
// does not listen itself.
void ListenForInstances(bool on);
// UM_INSTANCEFILES: the files handed over open, each in a tab (the first in the tab in
// front when it shows no file), unless a dialog of ours is up: then once it has closed.
void OpenInstanceFiles(HWND frame);
bool InstanceFilesWaiting();
// The name of the mutex (after "Local\\") and of the listening window for a section.
std::wstring InstanceName(const std::string& section);

#endif
