// A stand-in editor or program for tests: writes the command line it was started with
// to the file named by LCX_ARGECHO_OUT, then ends.
#include <windows.h>

int main() {
    char out[MAX_PATH];
    const DWORD n = GetEnvironmentVariableA("LCX_ARGECHO_OUT", out, sizeof out);
    if (n == 0 || n >= sizeof out) return 2;
    const char* line = GetCommandLineA();
    // Written under another name first, so a reader never sees half a line.
    char temp[MAX_PATH + 8];
    wsprintfA(temp, "%s.tmp", out);
    HANDLE f = CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    WriteFile(f, line, static_cast<DWORD>(lstrlenA(line)), &written, nullptr);
    CloseHandle(f);
    return MoveFileExA(temp, out, MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
