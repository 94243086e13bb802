// The File Manager extension interface as LCXFMX.DLL speaks it. Every event number,
// message and record comes from the SDK's own <wfext.h>; only the entry points are
// declared here, because the header's prototypes do not fit a 64-bit host.
#ifndef LECTORIX_FMEXT_FMEXT_H
#define LECTORIX_FMEXT_FMEXT_H

#include <windows.h>

// <wfext.h> declares FMExtensionProcW and FMExtensionProc as (HWND, WORD, LONG). A
// 64-bit File Manager passes a pointer to its record in lParam, which a LONG would cut
// to its low 32 bits; the host calls them as (HWND, WPARAM, LPARAM). The header's two
// prototypes are set aside under other names so that ours below can be declared.
#define FMExtensionProcW WfextHeaderFMExtensionProcW
#define FMExtensionProc WfextHeaderFMExtensionProc
#include <wfext.h>
#undef FMExtensionProcW
#undef FMExtensionProc

// Looked up by File Manager by these exact names, the wide one first.
extern "C" __declspec(dllexport) LONG APIENTRY FMExtensionProcW(HWND hwnd, WPARAM message, LPARAM lParam);
extern "C" __declspec(dllexport) LONG APIENTRY FMExtensionProc(HWND hwnd, WPARAM message, LPARAM lParam);
extern "C" __declspec(dllexport) INT_PTR CALLBACK ABOUTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

#endif
