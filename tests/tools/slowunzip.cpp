// slowunzip: stands in for LCXZIP.EXE when a test needs the unzip tool to take its time.
// Same arguments (-o archive directory member [index]). It waits until directory\release.flag
// exists (at most 30 s), then writes the member's base name with a fixed text and exits 0.
#include <windows.h>
#include <string>

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) return 1;
    std::string dir = argv[3];
    if (!dir.empty() && dir.back() == '\\') dir.pop_back();
    const std::string flag = dir + "\\release.flag";
    for (int i = 0; i < 300 && GetFileAttributesA(flag.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);
    std::string member = argv[4];
    const size_t slash = member.find_last_of('/');
    if (slash != std::string::npos) member = member.substr(slash + 1);
    HANDLE out = CreateFileA((dir + "\\" + member).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return 7;
    const char text[] = "expanded slowly\r\n";
    DWORD wrote = 0;
    WriteFile(out, text, sizeof text - 1, &wrote, nullptr);
    CloseHandle(out);
    return 0;
}
