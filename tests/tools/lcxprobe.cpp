// lcxprobe: drives a running LECTORIX.EXE from a script the way a user would see it.
// It finds windows by class or caption, reads their text, menus and the clipboard,
// posts commands and hands files over with WM_COPYDATA. Output goes to stdout; the
// exit code is 0 on success, 1 when the window was not found, 2 on a usage error.
// Arguments are read from the wide command line and texts through the wide calls; both
// are UTF-8 on the script's side, so any name can be checked exactly.
#include <windows.h>
#include <shellapi.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "base/handover.h"
#include "base/ids.h"
#include "base/wide_win.h"

// Polls every 100 ms until a window matches or the wait is used up. With waitMs 250, it tries at
// 0, 100, 200 and 300 ms, then returns at 300 because 300 >= 250. With 0, it tries once. An empty
// class or title becomes null, so FindWindowW ignores that criterion.
static HWND FindTop(const char* cls, const char* title, int waitMs) {
    for (int waited = 0;; waited += 100) {
        const std::wstring c = Wide(cls ? cls : ""), t = Wide(title ? title : "");
        HWND h = FindWindowW(c.empty() ? nullptr : c.c_str(), t.empty() ? nullptr : t.c_str());
        if (h || waited >= waitMs) return h;
        Sleep(100);
    }
}

// The main window is matched by class alone, whatever its caption.
static HWND MainWindow(int waitMs = 5000) { return FindTop("Lectorix", nullptr, waitMs); }

static std::string TextOf(HWND h) {
    // The extra unit leaves room for the terminator. WM_GETTEXT returns the count copied without
    // it, and a zero or negative result leaves an empty string.
    std::wstring buf(static_cast<size_t>(SendMessageW(h, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    const LRESULT n = SendMessageW(h, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()));
    buf.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return Narrow(buf);
}

// Prints the menu tree, indented two spaces per level. A separator prints as "-". Other items
// print as id, state and text separated by tabs, and an item that opens a submenu shows id 0.
static void DumpMenu(HMENU menu, int depth) {
    int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        wchar_t text[256] = L"";
        MENUITEMINFOW mi{};
        mi.cbSize = sizeof mi;
        mi.fMask = MIIM_ID | MIIM_STATE | MIIM_SUBMENU | MIIM_FTYPE | MIIM_STRING;
        mi.dwTypeData = text;
        mi.cch = 256;
        // The result is not checked. If the call fails, the zero-initialised fields print as id 0,
        // enabled, with empty text.
        GetMenuItemInfoW(menu, i, TRUE, &mi);
        if (mi.fType & MFT_SEPARATOR) {
            std::printf("%*s-\n", depth * 2, "");
            continue;
        }
        std::printf("%*s%u\t%s%s%s\t%s\n", depth * 2, "", mi.hSubMenu ? 0u : mi.wID,
                    (mi.fState & MFS_GRAYED) ? "grayed" : "enabled", (mi.fState & MFS_CHECKED) ? ",checked" : "", "",
                    Narrow(text).c_str());
        if (mi.hSubMenu) DumpMenu(mi.hSubMenu, depth + 1);
    }
}

struct ChildDump {
    int depth;
};
// Prints one line per window: control id, class, visibility, screen rectangle as
// left,top,width,height, and text. EnumChildWindows also visits grandchildren, and class names are
// cut at 63 characters.
static BOOL CALLBACK DumpChild(HWND h, LPARAM) {
    wchar_t wcls[64];
    GetClassNameW(h, wcls, 64);
    const std::string clsText = Narrow(wcls);
    const char* cls = clsText.c_str();
    RECT r;
    GetWindowRect(h, &r);
    std::printf("%d\t%s\t%s\t%ld,%ld,%ld,%ld\t%s\n", GetDlgCtrlID(h), cls, IsWindowVisible(h) ? "visible" : "hidden",
                r.left, r.top, r.right - r.left, r.bottom - r.top, TextOf(h).c_str());
    return TRUE;
}

// The lParam is a process id filter, and 0 lists every process. Hidden windows are skipped, and
// returning TRUE keeps the enumeration going.
static BOOL CALLBACK DumpTop(HWND h, LPARAM pid) {
    DWORD owner = 0;
    GetWindowThreadProcessId(h, &owner);
    if (pid && owner != static_cast<DWORD>(pid)) return TRUE;
    if (!IsWindowVisible(h)) return TRUE;
    wchar_t wcls[64];
    GetClassNameW(h, wcls, 64);
    const std::string clsText = Narrow(wcls);
    const char* cls = clsText.c_str();
    std::printf("%p\t%s\t%s\n", static_cast<void*>(h), cls, TextOf(h).c_str());
    return TRUE;
}

// Prints to stderr. Its return value 2 becomes the exit code for a usage error.
static int Usage() {
    std::fputs(
        "usage: lcxprobe COMMAND ...\n"
        "  wait [ms]                 wait for the main window\n"
        "  title                     main window caption\n"
        "  menu                      the main menu with ids and states (Windows: Wine keeps\n"
        "                            menus inside the owning process)\n"
        "  sysmenu                   the system menu\n"
        "  children                  child windows of the main window\n"
        "  command ID                post WM_COMMAND ID to the main window\n"
        "  send-command ID           send it (returns when done)\n"
        "  key VK                    post WM_KEYDOWN VK to the main window\n"
        "  text ID                   text of child ID of the main window\n"
        "  msgbox TITLE [ID]         controls of the message box TITLE; with ID, click it\n"
        "  clipboard                 CF_TEXT of the clipboard\n"
        "  unicode-clipboard FILE    CF_UNICODETEXT of the clipboard, written to FILE as UTF-8\n"
        "  addfiles PATH...          hand files over as the File Manager extension does (UTF-16)\n"
        "  addfilesansi PATH...      the same under the older ANSI tag\n"
        "  copydata BYTES            send a hand-over of BYTES bytes of junk; prints the answer\n"
        "  windows                   visible top-level windows\n"
        "  dialog CAPTION            controls of the top-level window with that caption\n"
        "  dlgtext CAPTION ID TEXT   set a control's text in that dialog\n"
        "  dlgclick CAPTION ID       press a button of that dialog\n"
        "  dlglist CAPTION ID [N]    the lines of a list box in that dialog; with N, select line N\n"
        "  close                     post WM_CLOSE to the main window\n"
        "  iconic | minimize | restore\n",
        stderr);
    return 2;
}

// What the script asked for, as UTF-8.
static std::vector<std::string> WideArguments() {
    std::vector<std::string> args;
    int argc = 0;
    // The list includes the program name at index 0. If splitting fails, the result is empty and
    // main shows usage.
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    for (int i = 0; argv && i < argc; ++i) args.push_back(Narrow(argv[i]));
    if (argv) LocalFree(argv);
    return args;
}

// A hand-over under the old tag carries the path in the ANSI code page.
static std::string AnsiHandOver(uint32_t k, const std::string& utf8) {
    const std::wstring w = Wide(utf8);
    const int n = WideCharToMultiByte(CP_ACP, 0, w.c_str(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string ansi(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_ACP, 0, w.c_str(), static_cast<int>(w.size()), ansi.data(), n, nullptr, nullptr);
    return MakeHandOver(k, ansi);
}

int main() {
    const std::vector<std::string> args = WideArguments();
    std::vector<char*> pointers;
    // The pointers refer into args, which must outlive every use of argv below.
    for (const std::string& a : args) pointers.push_back(const_cast<char*>(a.c_str()));
    const int argc = static_cast<int>(pointers.size());
    char** argv = pointers.data();
    if (argc < 2) return Usage();
    std::string cmd = argv[1];
    // The commands up to the dialog group work without the main window. All later ones need it.
    if (cmd == "wait") {
        // Defaults to 10 s. Text that is not a number gives 0, which means a single try.
        HWND h = MainWindow(argc > 2 ? std::atoi(argv[2]) : 10000);
        if (!h) return 1;
        std::printf("%p\n", static_cast<void*>(h));
        return 0;
    }
    if (cmd == "clipboard") {
        if (!OpenClipboard(nullptr)) return 1;
        HANDLE data = GetClipboardData(CF_TEXT);
        if (data) {
            const char* p = static_cast<const char*>(GlobalLock(data));
            // CF_TEXT is in the ANSI code page and is written as it stands, with no newline.
            if (p) std::fwrite(p, 1, std::strlen(p), stdout);
            GlobalUnlock(data);
        }
        CloseClipboard();
        return data ? 0 : 1;
    }
    if (cmd == "unicode-clipboard") {
        // Into a file, as UTF-8: the console would turn the text into its code page.
        if (argc < 3) return Usage();
        if (!OpenClipboard(nullptr)) return 1;
        HANDLE data = GetClipboardData(CF_UNICODETEXT);
        std::string utf8;
        // The lock is taken only when the format exists. The unit count leaves out the terminator,
        // so none reaches the file.
        if (const wchar_t* p = data ? static_cast<const wchar_t*>(GlobalLock(data)) : nullptr) {
            const int units = lstrlenW(p);
            const int n = WideCharToMultiByte(CP_UTF8, 0, p, units, nullptr, 0, nullptr, nullptr);
            utf8.resize(static_cast<size_t>(n > 0 ? n : 0));
            if (n > 0) WideCharToMultiByte(CP_UTF8, 0, p, units, utf8.data(), n, nullptr, nullptr);
            GlobalUnlock(data);
        }
        CloseClipboard();
        // Returns before fopen, so no output file is created when the clipboard lacks the format.
        if (!data) return 1;
        FILE* f = std::fopen(argv[2], "wb");
        if (!f) return 1;
        std::fwrite(utf8.data(), 1, utf8.size(), f);
        std::fclose(f);
        return 0;
    }
    if (cmd == "windows") {
        EnumWindows(DumpTop, 0);
        return 0;
    }
    if (cmd == "msgbox") {
        // A message box carries the program's name as its caption, as the main window
        // does without a document: look for the dialog class alone.
        if (argc < 3) return Usage();
        // #32770 is the system dialog class. Requiring it as well as the caption separates the box
        // from a main window with the same caption.
        HWND box = FindTop("#32770", argv[2], 5000);
        if (!box) return 1;
        EnumChildWindows(box, DumpChild, 0);
        if (argc > 3) {
            const int id = std::atoi(argv[3]);
            // Posted rather than sent, because the box runs a modal loop. The lParam carries the
            // button's handle, as a real click notification would.
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
        }
        return 0;
    }
    if (cmd == "dialog" || cmd == "dlgtext" || cmd == "dlgclick" || cmd == "dlglist") {
        if (argc < 3) return Usage();
        // Any class matches. The first top-level window with this exact caption is used.
        HWND dlg = FindTop(nullptr, argv[2], 5000);
        if (!dlg) return 1;
        if (cmd == "dialog") {
            EnumChildWindows(dlg, DumpChild, 0);
        } else if (cmd == "dlgtext" && argc >= 5) {
            // The temporary wide string lives until the end of the statement, so its pointer stays
            // valid for the whole call.
            SendMessageW(GetDlgItem(dlg, std::atoi(argv[3])), WM_SETTEXT, 0,
                         reinterpret_cast<LPARAM>(Wide(argv[4]).c_str()));
        } else if (cmd == "dlglist" && argc >= 4) {
            HWND list = GetDlgItem(dlg, std::atoi(argv[3]));
            // LB_SETCURSEL changes the selection without sending LBN_SELCHANGE to the dialog.
            if (argc >= 5) SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(std::atoi(argv[4])), 0);
            const int n = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
            for (int i = 0; i < n; ++i) {
                // Sized to length plus one for the terminator. Narrowing through c_str stops at
                // the terminator.
                std::wstring line(static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)) + 1, L'\0');
                SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line.data()));
                std::printf("%s\n", Narrow(line.c_str()).c_str());
            }
        } else if (cmd == "dlgclick" && argc >= 4) {
            int id = std::atoi(argv[3]);
            PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
        } else {
            return Usage();
        }
        return 0;
    }

    // Waits up to the default 5 s, then exits 1.
    HWND main = MainWindow();
    if (!main) {
        std::fputs("lcxprobe: no Lectorix window\n", stderr);
        return 1;
    }
    if (cmd == "title") {
        std::printf("%s\n", TextOf(main).c_str());
    } else if (cmd == "menu") {
        // A window without a menu bar still exits 0 after saying so.
        HMENU m = GetMenu(main);
        if (!m) {
            std::puts("(no menu bar)");
            return 0;
        }
        DumpMenu(m, 0);
    } else if (cmd == "sysmenu") {
        // FALSE returns the window's current system menu without resetting it.
        DumpMenu(GetSystemMenu(main, FALSE), 0);
    } else if (cmd == "children") {
        EnumChildWindows(main, DumpChild, 0);
    } else if ((cmd == "command" || cmd == "send-command") && argc > 2) {
        WPARAM id = static_cast<WPARAM>(std::atoi(argv[2]));
        // Both send a notification code of 0 and a null lParam, which marks the command as coming
        // from a menu. "command" returns at once, while "send-command" blocks until the handler
        // finishes.
        if (cmd == "command") PostMessageW(main, WM_COMMAND, id, 0);
        else SendMessageW(main, WM_COMMAND, id, 0);
    } else if (cmd == "key" && argc > 2) {
        // Base 0 accepts decimal or hex such as 0x41. An lParam of 1 is a repeat count of one.
        PostMessageW(main, WM_KEYDOWN, static_cast<WPARAM>(std::strtol(argv[2], nullptr, 0)), 1);
    } else if (cmd == "text" && argc > 2) {
        std::printf("%s\n", TextOf(GetDlgItem(main, std::atoi(argv[2]))).c_str());
    } else if ((cmd == "addfiles" || cmd == "addfilesansi") && argc > 2) {
        const bool ansi = cmd == "addfilesansi";
        for (int i = 2; i < argc; ++i) {
            // k is the file's zero-based position in this batch.
            const uint32_t k = static_cast<uint32_t>(i - 2);
            const std::u16string path = Utf8ToUtf16(argv[i]);
            std::string data = ansi ? AnsiHandOver(k, argv[i]) : MakeHandOverW(k, path);
            COPYDATASTRUCT cds{ansi ? LcxHandOverTag : LcxHandOverTagW, static_cast<DWORD>(data.size()), data.data()};
            // A nonzero reply means the receiver takes no more files. With three paths and the
            // second refused, it prints "stopped at 1" and still posts UM_ENDFILES for the file
            // already accepted.
            LRESULT stop = SendMessageW(main, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
            if (stop) {
                std::printf("stopped at %d\n", i - 2);
                if (i == 2) return 0;   // refused at once: no UM_ENDFILES
                break;
            }
        }
        PostMessageW(main, UM_ENDFILES, 0, 0);
    } else if (cmd == "copydata" && argc > 2) {
        // Far more than any path: a receiver must survive it and answer "stop".
        std::string junk(std::strtoul(argv[2], nullptr, 10), 'j');
        COPYDATASTRUCT cds{LcxHandOverTagW, static_cast<DWORD>(junk.size()), junk.data()};
        DWORD_PTR answer = 0;
        // SMTO_ABORTIFHUNG and the 10 s limit turn a hung receiver into exit code 3 instead of a
        // blocked probe.
        if (!SendMessageTimeoutW(main, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_ABORTIFHUNG, 10000,
                                 &answer)) {
            std::printf("no answer (error %lu)\n", GetLastError());
            return 3;
        }
        std::printf("%lu\n", static_cast<unsigned long>(answer));
    } else if (cmd == "close") {
        PostMessageW(main, WM_CLOSE, 0, 0);
    } else if (cmd == "iconic") {
        std::printf("%d\n", IsIconic(main) ? 1 : 0);
    } else if (cmd == "minimize") {
        // Sent as a system command, as the title-bar buttons do.
        PostMessageW(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (cmd == "restore") {
        PostMessageW(main, WM_SYSCOMMAND, SC_RESTORE, 0);
    } else {
        return Usage();
    }
    // Exit 0 only means the message was sent or posted, not that the window acted on it.
    return 0;
}
