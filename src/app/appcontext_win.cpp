// The running program's shared state; see appcontext_win.h for who changes what.
#include "app/appcontext_win.h"

AppState App;
MainWindowState Frame;
Settings Options;
ProfileSection Section;
IntlSettings Intl;
DocumentSession Session;
CommandState Commands;
bool PrintInProgress = false;
FileList Files;
WalkPosition Walk;
bool EbcdicToAscii = false;
bool FollowOn = false;
bool FollowWaiting = false;
HFONT StatusLineFont = nullptr;
ProgramServices Services;
