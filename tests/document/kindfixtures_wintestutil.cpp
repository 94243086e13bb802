// The program and archive header builders of the native tests, for the Windows-side
// tests too.
#include "document/kindfixtures_testutil.cpp"
