// shellrun: starts programs the way the Windows shell does, for the installer's test.
//   shellrun verb VERB FILE  runs the command of HKCR\*\shell\VERB for FILE as Explorer's
//                            context menu would: %1 becomes the file's full path and the
//                            command line goes to CreateProcess as it stands.
//   shellrun link LNK        prints the shortcut's target and opens the shortcut as the
//                            Start menu does (ShellExecuteEx), without waiting.
// Both print the command line or target they used (UTF-8) and exit 0, 1 on failure.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <cstdio>
#include <string>

static void PrintUtf8(const std::wstring& text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
    std::printf("%s\n", out.c_str());
    std::fflush(stdout);
}

// HKCR is the merged view of the user's and the machine's classes: the user's win.
static bool VerbCommand(const std::wstring& verb, std::wstring& command) {
    const std::wstring key = L"Software\\Classes\\*\\shell\\" + verb + L"\\command";
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        wchar_t value[2048];
        DWORD size = sizeof value;
        if (RegGetValueW(root, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &size) == ERROR_SUCCESS) {
            command = value;
            return true;
        }
    }
    return false;
}

static int RunVerb(const std::wstring& verb, const std::wstring& file) {
    std::wstring command;
    if (!VerbCommand(verb, command)) return 1;
    wchar_t full[MAX_PATH * 4];
    if (!GetFullPathNameW(file.c_str(), MAX_PATH * 4, full, nullptr)) return 1;
    const size_t at = command.find(L"%1");
    if (at == std::wstring::npos) return 1;
    command.replace(at, 2, full);
    PrintUtf8(command);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 1;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return 0;
}

static int RunLink(const std::wstring& link) {
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
    IShellLinkW* shell = nullptr;
    IPersistFile* file = nullptr;
    wchar_t target[MAX_PATH * 4] = L"";
    bool ok = SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                         reinterpret_cast<void**>(&shell))) &&
              SUCCEEDED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
              SUCCEEDED(file->Load(link.c_str(), STGM_READ)) &&
              SUCCEEDED(shell->GetPath(target, MAX_PATH * 4, nullptr, 0));
    if (file) file->Release();
    if (shell) shell->Release();
    if (ok) {
        PrintUtf8(target);
        SHELLEXECUTEINFOW sei{};
        sei.cbSize = sizeof sei;
        sei.lpVerb = L"open";
        sei.lpFile = link.c_str();
        sei.nShow = SW_SHOWNORMAL;
        ok = ShellExecuteExW(&sei) != FALSE;
    }
    CoUninitialize();
    return ok ? 0 : 1;
}

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv) return 2;
    const std::wstring cmd = argc > 1 ? argv[1] : L"";
    int rc = 2;
    if (cmd == L"verb" && argc == 4) rc = RunVerb(argv[2], argv[3]);
    else if (cmd == L"link" && argc == 3) rc = RunLink(argv[2]);
    else std::fprintf(stderr, "usage: shellrun verb VERB FILE | shellrun link LNK\n");
    LocalFree(argv);
    return rc;
}
