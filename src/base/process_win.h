// Starting another program: the one CreateProcessW of the programs, so that every start
// names the program itself (never a search of the command line's first word), closes the
// thread's handle and keeps the system's reason when it fails.
#ifndef LECTORIX_BASE_PROCESS_WIN_H
#define LECTORIX_BASE_PROCESS_WIN_H

#include <windows.h>
#include <string>

#include "base/handles_win.h"

struct StartedProcess {
    OwnedHandle process;   // valid when the program started
    DWORD error = 0;       // GetLastError's number when it did not
    explicit operator bool() const { return process.valid(); }
};

// Starts program (a full path) with commandLine (the program's quoted name first, then its
// arguments, quoted as it reads them). show is the first window's show command, or -1 for
// the program's own choice; flags are CreateProcessW's creation flags.
inline StartedProcess StartProcess(const std::wstring& program, std::wstring commandLine, int show = -1,
                                   DWORD flags = 0) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    if (show >= 0) {
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = static_cast<WORD>(show);
    }
    PROCESS_INFORMATION pi{};
    StartedProcess started;
    // CreateProcessW may write into the command line: it is this function's own copy.
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr, &si,
                        &pi)) {
        started.error = GetLastError();
        return started;
    }
    const OwnedHandle thread(pi.hThread);   // not needed: closed on return
    started.process.reset(pi.hProcess);
    return started;
}

#endif
