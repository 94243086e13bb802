// The running program's shared state; see appcontext_win.h for who changes what.
#include "app/appcontext_win.h"

AppState App;
MainWindowState Frame;
Settings Options;
ProfileSection Section;
IntlSettings Intl;
bool PrintInProgress = false;
bool EbcdicToAscii = false;
HFONT StatusLineFont = nullptr;
ProgramServices Services;
