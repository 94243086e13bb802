// The PE program builder of the native tests, for the Windows-side tests too.
#include "document/pefixtures_testutil.cpp"
