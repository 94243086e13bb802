// The program's services table, filled in with the shell's functions and those of the
// subsystems that others ask for (the printer's DC, the status line's text).
#include "shell/services_win.h"

#include "app/appcontext_win.h"
#include "print/print_win.h"
#include "search/colourrules_win.h"
#include "statusline/statusline_win.h"

void InstallServices() {
    Services.relayout = shell::Relayout;
    Services.setSelectionMenuState = shell::SetSelectionMenuState;
    Services.setMatchMenuState = shell::SetMatchMenuState;
    Services.currentPrinterDC = CurrentPrinterDC;
    Services.setStatusText = [](const char* text) { SetStatusLineText(Frame.status, text); };
    Services.ruleColours = RuleColoursOf;
}
