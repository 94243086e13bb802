// The help window: LECTORIX.CHM through the HTML Help viewer, for every part of the
// program that offers help.
#include <windows.h>
#include <htmlhelp.h>

#include <string>

#include "app/appcontext_win.h"
#include "base/helpmap.h"
#include "base/wide_win.h"

namespace {

// The help viewer is loaded when first asked for, so a missing one costs nothing at start.
HWND CallHtmlHelp(HWND owner, const char* file, UINT command, DWORD_PTR data) {
    using HtmlHelpFn = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);
    static HtmlHelpFn fn = [] {
        HMODULE lib = LoadLibraryW(L"hhctrl.ocx");
        return lib ? reinterpret_cast<HtmlHelpFn>(reinterpret_cast<void*>(GetProcAddress(lib, "HtmlHelpW"))) : nullptr;
    }();
    if (!fn) return nullptr;
    return fn(owner, file ? Wide(file).c_str() : nullptr, command, data);
}

}   // namespace

void ShowHelp(HWND owner, UINT command, DWORD context) {
    Frame.helpUsed = true;
    // The index, a context topic and help on help are all topics of the one help file.
    (void)command;
    const std::string target = App.HelpFilePath + "::/" + HelpTopicFile(static_cast<int>(context));
    CallHtmlHelp(owner, target.c_str(), HH_DISPLAY_TOPIC, 0);
}

void CloseHelp() { CallHtmlHelp(nullptr, nullptr, HH_CLOSE_ALL, 0); }
