// LCXFMX.DLL: adds "&Browse" to File Manager. Its command hands File Manager's selected
// files to Lectorix, starting Lectorix from this library's own directory when none runs.
#include "fmext/fmext.h"

#include <cstring>
#include <string>

#include "fmext/fmext_ids.h"
#include "base/handover.h"

namespace {

HINSTANCE Instance = nullptr;

// The toolbar button: command 1, help string 1, a plain button.
EXT_BUTTON BrowseButton = {IDM_FMX_BROWSE, IDS_FMX_HELPBROWSE, 0};

constexpr DWORD StartWaitMs = 10000;   // for the started program's main window
constexpr UINT HandOverTimeoutMs = 30000;

std::string LoadText(UINT id) {
    char text[256];
    const int n = LoadStringA(Instance, id, text, sizeof text);
    return std::string(text, n > 0 ? static_cast<size_t>(n) : 0);
}

void Tell(HWND owner, UINT textId, UINT icon) {
    MessageBoxA(owner, LoadText(textId).c_str(), LoadText(IDS_FMX_CAPTION).c_str(), MB_OK | icon);
}

HWND FindLectorix() { return FindWindowA("Lectorix", nullptr); }

// Starts LECTORIX.EXE from this library's directory and waits a while for its window.
// False when it could not be started.
bool StartLectorix(HWND& main) {
    char module[MAX_PATH];
    const DWORD n = GetModuleFileNameA(Instance, module, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return false;
    std::string path(module, n);
    path.erase(path.find_last_of('\\') + 1);
    path += "LECTORIX.EXE";
    std::string commandLine = "\"" + path + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    WaitForInputIdle(pi.hProcess, StartWaitMs);
    // Input-idle can come before the main window exists: look for it a little longer.
    const DWORD start = GetTickCount();
    while (!(main = FindLectorix()) && GetTickCount() - start < StartWaitMs &&
           WaitForSingleObject(pi.hProcess, 100) == WAIT_TIMEOUT) {
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

void Browse(HWND fileManager) {
    HWND main = FindLectorix();
    if (!main) {
        if (!StartLectorix(main)) {
            Tell(fileManager, IDS_FMX_CANTSTART, MB_ICONSTOP);
            return;
        }
        if (!main) {
            Tell(fileManager, IDS_FMX_STARTING, MB_ICONEXCLAMATION);
            return;
        }
    }
    const LRESULT count = SendMessageW(fileManager, FM_GETSELCOUNTLFN, 0, 0);
    if (count <= 0) return;
    uint32_t k = 0;
    for (LRESULT i = 0; i < count; ++i) {
        FMS_GETFILESEL item{};
        SendMessageW(fileManager, FM_GETFILESELLFN, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        if (item.bAttr & FILE_ATTRIBUTE_DIRECTORY) continue;
        const std::string data = MakeHandOver(k, std::string_view(item.szName, strnlen(item.szName, sizeof item.szName)));
        if (data.empty()) continue;   // no name, or too long to hand over whole
        COPYDATASTRUCT cds{LcxHandOverTag, static_cast<DWORD>(data.size()), const_cast<char*>(data.data())};
        DWORD_PTR stop = 1;
        // A main window that does not answer stops the hand-over like a refusal.
        if (!SendMessageTimeoutA(main, WM_COPYDATA, reinterpret_cast<WPARAM>(fileManager), reinterpret_cast<LPARAM>(&cds),
                                 SMTO_ABORTIFHUNG, HandOverTimeoutMs, &stop) ||
            stop != 0)
            break;
        ++k;
    }
    if (k > 0) PostMessageW(main, UM_ENDFILES, 0, 0);
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        Instance = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

extern "C" INT_PTR CALLBACK ABOUTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 1);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

extern "C" LONG APIENTRY FMExtensionProc(HWND hwnd, WPARAM message, LPARAM lParam) {
    switch (message) {
    case FMEVENT_LOAD: {
        auto* load = reinterpret_cast<FMS_LOAD*>(lParam);
        load->dwSize = sizeof(FMS_LOAD);
        lstrcpynA(load->szMenuName, "&Browse", FmMenuTextLength);
        load->hMenu = LoadMenuA(Instance, LCXFMX_MENU);
        return 1;
    }
    case FMEVENT_TOOLBARLOAD: {
        auto* bar = reinterpret_cast<FMS_TOOLBARLOAD*>(lParam);
        bar->dwSize = sizeof(FMS_TOOLBARLOAD);
        bar->lpButtons = &BrowseButton;
        bar->cButtons = 1;
        bar->cBitmaps = 1;
        bar->idBitmap = IDB_FMX_BUTTON;
        return 1;
    }
    case FMEVENT_HELPSTRING: {
        auto* help = reinterpret_cast<FMS_HELPSTRING*>(lParam);
        const UINT id = help->idCommand == -1 ? IDS_FMX_HELPMENU : static_cast<UINT>(help->idCommand);
        help->szHelp[0] = '\0';
        LoadStringA(Instance, id, help->szHelp, sizeof help->szHelp);
        return 0;
    }
    case IDM_FMX_BROWSE:
        Browse(hwnd);
        return 0;
    case IDM_FMX_ABOUT:
        DialogBoxParamA(Instance, LCXFMX_DLG_ABOUT, hwnd, ABOUTDLGPROC, 0);
        return 0;
    default:   // unload, menu init, refresh, selection change: nothing to do
        return 0;
    }
}
