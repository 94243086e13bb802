// The command dispatcher's state and the routines that keep menu items, buttons, the
// title and the recent files in step with the document.
#ifndef LECTORIX_SHELL_COMMANDS_WIN_H
#define LECTORIX_SHELL_COMMANDS_WIN_H

#include <windows.h>
#include <string>

extern bool HexMode;
extern bool LaunchAsProgram;
extern bool LaunchInEditor;
extern std::string DocumentTypeText;
extern bool PrevAvailable;
extern bool NextAvailable;
extern bool MatchExists;        // the last search since the open or mode switch found a match
extern bool OpenedFromDialog;   // the file being opened was chosen in the Open dialog

void SetFileMenuState(bool open, const char* path);
void SetListMenuState();
void SetSelectionMenuState(bool on);
// After a search: Find Next and Find Previous (and Repeat find) follow whether it matched.
void SetMatchMenuState(bool exists);
void SetWindowTitle(HWND window);
void BuildRecentFilesMenu(HWND window);
void AddRecentFile(HWND window);

// Enables or grays a main-menu item and the bar button that does the same.
void EnableCommand(UINT item, bool enabled);

// The help window: the index, a context topic, help on help; closed at exit.
void ShowHelp(HWND owner, UINT command, DWORD context);
void CloseHelp();

#endif
