// addprinter: gives the test prefix a default PostScript printer on LPT1:, which the
// prefix's registry maps to a file, so printing can be checked page by page.
#include <windows.h>
#include <winspool.h>
#include <cstdio>

// Installs the test printer in a fixed order: extract the PPD, register a driver that names it,
// add a printer using that driver, then make the printer the default. Each later step depends on
// the one before it, and the first failure prints a message to stderr and returns 1.
int main() {
    const char* driverName = "Lectorix Test PostScript";
    const char* printerName = "Lectorix Test Printer";

    // The generic PPD travels inside winspool.drv as resource 1 of type PPDFILE.
    HMODULE spool = LoadLibraryExA("winspool.drv", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    // The module is loaded as data only, so nothing in it runs. The chained conditionals let a
    // missing module or resource reach the single size check as null or zero.
    HRSRC res = spool ? FindResourceA(spool, MAKEINTRESOURCEA(1), "PPDFILE") : nullptr;
    HGLOBAL data = res ? LoadResource(spool, res) : nullptr;
    DWORD size = res ? SizeofResource(spool, res) : 0;
    if (!data || !size) {
        std::fprintf(stderr, "addprinter: no PPD in winspool.drv\n");
        return 1;
    }
    char dir[MAX_PATH];
    DWORD needed = 0;
    // Level 1 fills the buffer with the directory path. The call fails if the path does not fit in
    // MAX_PATH characters.
    if (!GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(dir), sizeof dir, &needed)) {
        std::fprintf(stderr, "addprinter: no driver directory (%lu)\n", GetLastError());
        return 1;
    }
    char ppd[MAX_PATH];
    std::snprintf(ppd, sizeof ppd, "%s\\lcxgeneric.ppd", dir);
    // CREATE_ALWAYS overwrites a copy left by an earlier run, so the PPD is rewritten every time.
    HANDLE f = CreateFileA(ppd, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    if (f == INVALID_HANDLE_VALUE || !WriteFile(f, LockResource(data), size, &written, nullptr) || written != size) {
        std::fprintf(stderr, "addprinter: cannot write %s\n", ppd);
        return 1;
    }
    CloseHandle(f);

    // Version 3 driver info. Driver and configuration file are both wineps.drv, the data file is
    // the PPD just written, and a null environment means the current one.
    DRIVER_INFO_3A di{};
    di.cVersion = 3;
    di.pName = const_cast<char*>(driverName);
    di.pEnvironment = nullptr;
    di.pDriverPath = const_cast<char*>("wineps.drv");
    di.pDataFile = ppd;
    di.pConfigFile = const_cast<char*>("wineps.drv");
    if (!AddPrinterDriverExA(nullptr, 3, reinterpret_cast<LPBYTE>(&di), APD_COPY_NEW_FILES)) {
        std::fprintf(stderr, "addprinter: AddPrinterDriverEx failed (%lu)\n", GetLastError());
        return 1;
    }
    PRINTER_INFO_2A pi{};
    pi.pPrinterName = const_cast<char*>(printerName);
    pi.pPortName = const_cast<char*>("LPT1:");
    pi.pDriverName = const_cast<char*>(driverName);
    pi.pPrintProcessor = const_cast<char*>("WinPrint");
    pi.pDatatype = const_cast<char*>("RAW");
    pi.Attributes = PRINTER_ATTRIBUTE_LOCAL;
    HANDLE printer = AddPrinterA(nullptr, 2, reinterpret_cast<LPBYTE>(&pi));
    // An existing printer with this name counts as success, so the tool can be run again on the
    // same prefix.
    if (!printer && GetLastError() != ERROR_PRINTER_ALREADY_EXISTS) {
        std::fprintf(stderr, "addprinter: AddPrinter failed (%lu)\n", GetLastError());
        return 1;
    }
    if (printer) ClosePrinter(printer);
    // Set by name, so programs that print to the default printer reach LPT1:.
    if (!SetDefaultPrinterA(printerName)) {
        std::fprintf(stderr, "addprinter: SetDefaultPrinter failed (%lu)\n", GetLastError());
        return 1;
    }
    std::printf("printer %s on LPT1:\n", printerName);
    return 0;
}
