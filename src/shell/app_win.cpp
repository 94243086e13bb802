// Start-up: window classes, the command line, the settings, the main window and the
// message loop.
#include "shell/app_win.h"
#include "shell/mainwnd_win.h"

#include <shellapi.h>
#include <ctime>

#include "base/trace_win.h"
#include "buttonbar/buttonbar_win.h"
#include "shell/ctl3d_win.h"
#include "document/texts_win.h"
#include "base/ids.h"
#include "base/wintext_win.h"
#include "search/colourrules_win.h"
#include "search/matchlist_win.h"
#include "shell/instance_win.h"
#include "shell/services_win.h"
#include "viewer/layout.h"

// The portable placement reads and returns ShowWindow's own commands.
static_assert(ShowNormal == SW_SHOWNORMAL && ShowMinimized == SW_SHOWMINIMIZED && ShowMaximized == SW_SHOWMAXIMIZED);

CommandLine Startup;

// Window procedures of the children; each lives with its subsystem.
LRESULT CALLBACK CHILDWNDPROC(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK RULERWNDPROC(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK STATUSWNDPROC(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK BUTTONWNDPROC(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK BUBBLEWNDPROC(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK SCROLLWNDPROC(HWND, UINT, WPARAM, LPARAM);

void RegisterClasses(HINSTANCE instance) {
    InstallServices();
    struct ClassRow {
        const wchar_t* name;
        WNDPROC proc;
        UINT style;
    };
    static const ClassRow rows[] = {
        {L"Lectorix", MAINWNDPROC, CS_HREDRAW | CS_VREDRAW},
        {L"LctxMn", CHILDWNDPROC, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS},
        {L"LctxRl", RULERWNDPROC, CS_HREDRAW | CS_VREDRAW},
        {L"LctxSt", STATUSWNDPROC, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS},
        {L"LctxBt", BUTTONWNDPROC, CS_HREDRAW | CS_VREDRAW},
        {L"LctxBb", BUBBLEWNDPROC, 0},
        {L"LctxSb", SCROLLWNDPROC, 0},
        {L"LctxLs", MATCHLISTPROC, 0},
        {L"LctxLr", MATCHROWSPROC, CS_DBLCLKS},
    };
    WNDCLASSW probe;
    if (GetClassInfoW(instance, L"Lectorix", &probe)) return;   // a test registered them already
    for (const ClassRow& row : rows) {
        WNDCLASSW wc{};
        wc.style = row.style;
        wc.lpfnWndProc = row.proc;
        wc.hInstance = instance;
        wc.hCursor = App.arrowCursor;
        if (row.proc == MAINWNDPROC) {
            wc.hIcon = LoadIconW(instance, LCX_WIDE(LCX_ICON));
            wc.lpszMenuName = LCX_WIDE(LCX_MENU);
        }
        if (row.proc == BUTTONWNDPROC) wc.hbrBackground = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
        wc.lpszClassName = row.name;
        RegisterClassW(&wc);
    }
}

namespace {

// The screen as the first placement sees it: its size, the monitors, and the least window
// that shows the menu and a line of the view with the bars the settings ask for. The fonts
// are not made yet: a line, and the status line, are taken as high as the menu bar.
PlacementInput ScreenForPlacement() {
    PlacementInput in;
    in.screenWidth = GetSystemMetrics(SM_CXSCREEN);
    in.screenHeight = GetSystemMetrics(SM_CYSCREEN);
    in.iconHeight = GetSystemMetrics(SM_CYICON);
    in.captionHeight = GetSystemMetrics(SM_CYCAPTION);
    const int line = GetSystemMetrics(SM_CYMENU);
    RECT least{0, 0, 0,
               line + (Options.StatusLine ? line : 0) + (Options.ButtonBar ? kButtonBarHeight : 0) +
                   (Options.Ruler ? kInchRulerHeight : 0)};
    AdjustWindowRectEx(&least, WS_OVERLAPPEDWINDOW, !Options.SuppressMenu, 0);
    in.leastWidth = GetSystemMetrics(SM_CXMINTRACK);
    in.leastHeight = least.bottom - least.top;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR, HDC, LPRECT r, LPARAM list) -> BOOL {
            reinterpret_cast<std::vector<ScreenRect>*>(list)->push_back({r->left, r->top, r->right, r->bottom});
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&in.monitors));
    return in;
}

}   // namespace

HWND Initialise(HINSTANCE instance, const char* commandLine, int showCommand) {
    App.instance = instance;
    UseStringTableTexts(instance);
    _tzset();

    std::string dir = ModulePath(instance);
    dir.erase(dir.find_last_of('\\') + 1);
    App.ProgramDirectory = dir;
    App.HelpFilePath = dir + "LECTORIX.CHM";

    Startup = ParseCommandLine(commandLine ? commandLine : "");
    Section.store = &WindowsProfile();
    Section.name = Startup.SectionName;   // empty after an error: defaults, no writes
    App.printAndExit = Startup.PrintAndExit;

    ReadSettings(Section, Options);
    ColourRulesChanged();   // the rules read: compiled afresh at the first paint
    ResetButtonTable(Buttons);
    LoadButtonSettings(Buttons, Section);
    PlacementInput in = ScreenForPlacement();
    in.placementText = Startup.PlacementText;
    in.windowSize = Options.WindowSize;
    in.showCommand = showCommand;
    const WindowPlacement place = ComputePlacement(in);
    LoadAssociations();

    App.waitCursor = LoadCursor(nullptr, IDC_WAIT);
    App.ibeamCursor = LoadCursor(nullptr, IDC_IBEAM);
    App.ctl3dRegistered = Ctl3dRegister(instance);
    if (App.ctl3dRegistered) Ctl3dAutoSubclass(instance);

    App.showCommand = place.showCommand;
    DWORD style = WS_OVERLAPPEDWINDOW;
    if (place.maximise) style |= WS_MAXIMIZE;
    if (place.minimise) style |= WS_MINIMIZE;
    HWND hwnd = CreateWindowW(L"Lectorix", L"Lectorix", style, place.x, place.y, place.width, place.height, nullptr,
                              nullptr, instance, nullptr);
    if (!hwnd) return nullptr;
    if (Options.SuppressMenu) SetMenu(hwnd, nullptr);
    DragAcceptFiles(hwnd, TRUE);
    if (IsWindow(hwnd)) {   // a failed -P start has closed it already
        ShowWindow(hwnd, App.showCommand);
        UpdateWindow(hwnd);
    }
    return IsWindow(hwnd) ? hwnd : nullptr;
}

bool TranslateFrameKeys(MSG& msg) {
    return App.mainWindow && !MatchListKey(msg) && TranslateAcceleratorW(App.mainWindow, App.accelerators, &msg);
}

int RunMessageLoop() {
    MSG msg;
    for (;;) {
        if (TraceOn() && !PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) TraceIdle();
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) break;   // WM_QUIT
        // -1 is a message that could not be received (Wine fails so on a WM_COPYDATA of
        // a few megabytes), never a quit: ending here would skip the clean-up at exit.
        if (got == -1) continue;
        TraceMessage(msg);
        if (!TranslateFrameKeys(msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return static_cast<int>(msg.wParam);
}

int LectorixMain(HINSTANCE instance, const char* commandLine, int showCommand) {
    // With SingleInstance on, the program already running takes the files, and this start ends.
    if (HandToRunningInstance(ParseCommandLine(commandLine ? commandLine : ""))) return 0;
    App.arrowCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClasses(instance);
    if (!Initialise(instance, commandLine, showCommand) && StartupFailed) return 1;
    int code = RunMessageLoop();
    if (App.ctl3dRegistered) Ctl3dUnregister(instance);
    return code;
}
