// The three-dimensional dialog controls library of old is gone; dialogs take the
// system's look from the common-controls manifest. These keep the four calls the
// program makes, and they all succeed.
#ifndef LECTORIX_SHELL_CTL3D_WIN_H
#define LECTORIX_SHELL_CTL3D_WIN_H

#include <windows.h>

inline BOOL Ctl3dRegister(HINSTANCE) { return TRUE; }
inline BOOL Ctl3dAutoSubclass(HINSTANCE) { return TRUE; }
inline BOOL Ctl3dColorChange() { return TRUE; }
inline BOOL Ctl3dUnregister(HINSTANCE) { return TRUE; }

#endif
