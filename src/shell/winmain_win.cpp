#include "shell/app_win.h"

#include "base/wide_win.h"

namespace {

// The arguments of the wide command line: the program's name skipped as the system
// reads it (in quotes up to the next quote, or up to the first blank), then the blanks.
std::wstring_view Arguments(std::wstring_view line) {
    size_t i = 0;
    if (!line.empty() && line[0] == L'"') {
        i = line.find(L'"', 1);
        i = i == std::wstring_view::npos ? line.size() : i + 1;
    } else {
        while (i < line.size() && line[i] != L' ' && line[i] != L'\t') ++i;
    }
    while (i < line.size() && (line[i] == L' ' || line[i] == L'\t')) ++i;
    return line.substr(i);
}

}   // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int showCommand) {
    const wchar_t* line = GetCommandLineW();
    const std::string arguments = Narrow(Arguments(line ? line : L""));
    return LectorixMain(instance, arguments.c_str(), showCommand);
}
