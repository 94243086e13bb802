// The File Manager extension interface as LCXFMX.DLL speaks it: event numbers, messages
// and records of the Win32 File Manager, declared here with pointer-sized fields (the
// toolchain's own header passes lParam as LONG, which would cut 64-bit pointers).
#ifndef LECTORIX_FMEXT_FMEXT_H
#define LECTORIX_FMEXT_FMEXT_H

#include <windows.h>

constexpr UINT FMEVENT_LOAD = 100;
constexpr UINT FMEVENT_UNLOAD = 101;
constexpr UINT FMEVENT_INITMENU = 102;
constexpr UINT FMEVENT_USER_REFRESH = 103;
constexpr UINT FMEVENT_SELCHANGE = 104;
constexpr UINT FMEVENT_TOOLBARLOAD = 105;
constexpr UINT FMEVENT_HELPSTRING = 106;

// Sent to File Manager's window. The long-file-name variants hand over long names whole.
constexpr UINT FM_GETSELCOUNTLFN = WM_USER + 0x203;
constexpr UINT FM_GETFILESELLFN = WM_USER + 0x205;

constexpr int FmMenuTextLength = 40;

struct FMS_GETFILESEL {
    FILETIME ftTime;
    DWORD dwSize;
    BYTE bAttr;
    CHAR szName[260];
};

// A host that calls FMExtensionProcW fills and reads the wide records.
struct FMS_GETFILESELW {
    FILETIME ftTime;
    DWORD dwSize;
    BYTE bAttr;
    WCHAR szName[260];
};

struct FMS_LOAD {
    DWORD dwSize;
    CHAR szMenuName[FmMenuTextLength];
    HMENU hMenu;
    UINT wMenuDelta;
};

struct FMS_LOADW {
    DWORD dwSize;
    WCHAR szMenuName[FmMenuTextLength];
    HMENU hMenu;
    UINT wMenuDelta;
};

struct EXT_BUTTON {
    WORD idCommand;
    WORD idsHelp;
    WORD fsStyle;
};

struct FMS_TOOLBARLOAD {
    DWORD dwSize;
    EXT_BUTTON* lpButtons;
    WORD cButtons;
    WORD cBitmaps;
    WORD idBitmap;
    HBITMAP hBitmap;
};

struct FMS_HELPSTRING {
    INT idCommand;
    HMENU hMenu;
    CHAR szHelp[128];
};

struct FMS_HELPSTRINGW {
    INT idCommand;
    HMENU hMenu;
    WCHAR szHelp[128];
};

// Looked up by File Manager by these exact names, the wide one first.
extern "C" __declspec(dllexport) LONG APIENTRY FMExtensionProcW(HWND hwnd, WPARAM message, LPARAM lParam);
extern "C" __declspec(dllexport) LONG APIENTRY FMExtensionProc(HWND hwnd, WPARAM message, LPARAM lParam);
extern "C" __declspec(dllexport) INT_PTR CALLBACK ABOUTDLGPROC(HWND dialog, UINT message, WPARAM wParam,
                                                               LPARAM lParam);

#endif
