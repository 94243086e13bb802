// A stand-in editor or program for tests: writes the command line it was started with
// to the file named by LCX_ARGECHO_OUT, then ends. The wide command line goes, as UTF-16
// without a byte-order mark, to the same name with ".utf16" appended: the ANSI one cannot
// spell a name outside this code page, so only the wide one shows what was handed over.
#include <windows.h>

#include <string>

namespace {

// Written under another name first, so a reader never sees half a file.
bool WriteWhole(const std::wstring& path, const void* bytes, DWORD size) {
    const std::wstring temp = path + L".tmp";
    HANDLE f = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(f, bytes, size, &written, nullptr) && written == size;
    CloseHandle(f);
    return ok && MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

}   // namespace

int main() {
    wchar_t out[32768];
    const DWORD n = GetEnvironmentVariableW(L"LCX_ARGECHO_OUT", out, 32768);
    if (n == 0 || n >= 32768) return 2;
    const wchar_t* wide = GetCommandLineW();
    const char* line = GetCommandLineA();
    // The wide record first: a reader waits for the ANSI one and then finds both.
    if (!WriteWhole(std::wstring(out) + L".utf16", wide, static_cast<DWORD>(lstrlenW(wide) * sizeof(wchar_t))))
        return 1;
    return WriteWhole(out, line, static_cast<DWORD>(lstrlenA(line))) ? 0 : 1;
}
