// LCXFMX.DLL: adds "&Browse" to File Manager. Its command hands File Manager's selected
// files to Lectorix, starting Lectorix from this library's own directory when none runs.
#include "fmext/fmext.h"

#include <cstring>
#include <iterator>
#include <string>

#include "fmext/fmext_ids.h"
#include "base/handover.h"
#include "base/process_win.h"
#include "base/wintext_win.h"

namespace {

HINSTANCE Instance = nullptr;

// The toolbar button: command 1, help string 1, a plain button.
EXT_BUTTON BrowseButton = {IDM_FMX_BROWSE, IDS_FMX_HELPBROWSE, 0};

constexpr DWORD StartWaitMs = 10000;   // for the started program's main window
constexpr UINT HandOverTimeoutMs = 30000;

// With an error number, what the system says of it follows the text.
void Tell(HWND owner, UINT textId, UINT icon, DWORD error = 0) {
    std::string text = LoadText(Instance, textId);
    const std::string reason = error ? SystemErrorText(error) : std::string();
    if (!reason.empty()) text += "\n\n" + reason;
    MessageBoxW(owner, Wide(text).c_str(), Wide(LoadText(Instance, IDS_FMX_CAPTION)).c_str(), MB_OK | icon);
}

HWND FindLectorix() { return FindWindowW(L"Lectorix", nullptr); }

// This library's directory, with its trailing backslash, whatever its name and length.
std::wstring OwnDirectory() {
    const std::wstring path = Wide(ModulePath(Instance));
    const size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

// Starts LECTORIX.EXE from this library's directory and waits a while for its window.
// False when it could not be started, with the system's reason in error where it gave one.
bool StartLectorix(HWND& main, DWORD& error) {
    error = 0;
    const std::wstring dir = OwnDirectory();
    if (dir.empty()) return false;
    const std::wstring path = dir + L"LECTORIX.EXE";
    // A folder's name holds no quote.
    const StartedProcess started = StartProcess(path, L"\"" + path + L"\"", SW_SHOW);
    if (!started) {
        error = started.error;
        return false;
    }
    HANDLE process = started.process.handle;
    WaitForInputIdle(process, StartWaitMs);
    // Input-idle can come before the main window exists: look for it a little longer.
    const DWORD start = GetTickCount();
    while (!(main = FindLectorix()) && GetTickCount() - start < StartWaitMs &&
           WaitForSingleObject(process, 100) == WAIT_TIMEOUT) {}
    return true;
}

// Selected item i as UTF-16 and whether it is a folder. File Manager answers each
// request with the record its number names, whichever entry point it called: the wide
// request brings the wide record, the ANSI one the ANSI record in the host's code page.
bool SelectedItem(HWND fileManager, LRESULT i, bool wideHost, std::u16string& name) {
    if (wideHost) {
        FMS_GETFILESELW item{};
        SendMessageW(fileManager, FM_GETFILESELLFNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        name.assign(reinterpret_cast<const char16_t*>(item.szName), wcsnlen(item.szName, std::size(item.szName)));
        return (item.bAttr & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }
    FMS_GETFILESELA item{};
    SendMessageW(fileManager, FM_GETFILESELLFNA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    const std::wstring wide =
        UnitsFromCodePage(std::string_view(item.szName, strnlen(item.szName, sizeof item.szName)), CP_ACP);
    name.assign(reinterpret_cast<const char16_t*>(wide.data()), wide.size());
    return (item.bAttr & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void Browse(HWND fileManager, bool wideHost) {
    HWND main = FindLectorix();
    if (!main) {
        DWORD error = 0;
        if (!StartLectorix(main, error)) {
            Tell(fileManager, IDS_FMX_CANTSTART, MB_ICONSTOP, error);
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
        std::u16string name;
        if (SelectedItem(fileManager, i, wideHost, name)) continue;   // a folder
        // Every name goes over in UTF-16, so none depends on a code page.
        const std::string data = MakeHandOverW(k, name);
        if (data.empty()) continue;   // no name
        COPYDATASTRUCT cds{LcxHandOverTagW, static_cast<DWORD>(data.size()), const_cast<char*>(data.data())};
        DWORD_PTR stop = 1;
        // A main window that does not answer stops the hand-over like a refusal.
        if (!SendMessageTimeoutW(main, WM_COPYDATA, reinterpret_cast<WPARAM>(fileManager),
                                 reinterpret_cast<LPARAM>(&cds), SMTO_ABORTIFHUNG, HandOverTimeoutMs, &stop) ||
            stop != 0)
            break;
        ++k;
    }
    if (k > 0) PostMessageW(main, UM_ENDFILES, 0, 0);
}

LONG Extension(HWND hwnd, WPARAM message, LPARAM lParam, bool wideHost) {
    switch (message) {
    case FMEVENT_LOAD:
        if (wideHost) {
            auto* load = reinterpret_cast<FMS_LOADW*>(lParam);
            load->dwSize = sizeof(FMS_LOADW);
            lstrcpynW(load->szMenuName, L"&Browse", MENU_TEXT_LEN);
            load->hMenu = LoadMenuW(Instance, LCX_WIDE(LCXFMX_MENU));
        } else {
            auto* load = reinterpret_cast<FMS_LOADA*>(lParam);
            load->dwSize = sizeof(FMS_LOADA);
            std::memcpy(load->szMenuName, "&Browse", sizeof "&Browse");
            load->hMenu = LoadMenuW(Instance, LCX_WIDE(LCXFMX_MENU));
        }
        return 1;
    case FMEVENT_TOOLBARLOAD: {
        auto* bar = reinterpret_cast<FMS_TOOLBARLOAD*>(lParam);
        bar->dwSize = sizeof(FMS_TOOLBARLOAD);
        bar->lpButtons = &BrowseButton;
        bar->cButtons = 1;
        bar->cBitmaps = 1;
        bar->idBitmap = IDB_FMX_BUTTON;
        return 1;
    }
    case FMEVENT_HELPSTRING:
        if (wideHost) {
            auto* help = reinterpret_cast<FMS_HELPSTRINGW*>(lParam);
            const UINT id = help->idCommand == -1 ? IDS_FMX_HELPMENU : static_cast<UINT>(help->idCommand);
            // The host's record holds 128 characters; a longer text is cut, as LoadString cut it.
            lstrcpynW(help->szHelp, Wide(LoadText(Instance, id)).c_str(), static_cast<int>(std::size(help->szHelp)));
        } else {
            auto* help = reinterpret_cast<FMS_HELPSTRINGA*>(lParam);
            const UINT id = help->idCommand == -1 ? IDS_FMX_HELPMENU : static_cast<UINT>(help->idCommand);
            // The ANSI host's own record, in its code page.
            const std::string text = BytesInCodePage(Wide(LoadText(Instance, id)), CP_ACP);
            lstrcpynA(help->szHelp, text.c_str(), static_cast<int>(sizeof help->szHelp));
        }
        return 0;
    case IDM_FMX_BROWSE:
        Browse(hwnd, wideHost);
        return 0;
    case IDM_FMX_ABOUT:
        DialogBoxParamW(Instance, LCX_WIDE(LCXFMX_DLG_ABOUT), hwnd, ABOUTDLGPROC, 0);
        return 0;
    default:   // unload, menu init, refresh, selection change: nothing to do
        return 0;
    }
}

}   // namespace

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

extern "C" LONG APIENTRY FMExtensionProcW(HWND hwnd, WPARAM message, LPARAM lParam) {
    return Extension(hwnd, message, lParam, true);
}

extern "C" LONG APIENTRY FMExtensionProc(HWND hwnd, WPARAM message, LPARAM lParam) {
    return Extension(hwnd, message, lParam, false);
}
