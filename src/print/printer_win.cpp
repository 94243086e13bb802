// The current printer: chosen lazily (the default printer) and changed only by the
// printer-setup dialog; every job and dialog makes its own DC from it.
#include <windows.h>
#include <commdlg.h>

#include "print/print_win.h"
#include "base/ids.h"
#include "app/message_win.h"
#include "base/wide_win.h"

HGLOBAL PrinterDevNames = nullptr;
HGLOBAL PrinterDevMode = nullptr;

namespace {

// The locked DEVNAMES block's three names.
struct DeviceNames {
    std::wstring driver, device, port;
};

// The block comes from the wide PrintDlgW: its offsets count UTF-16 units.
bool ReadDeviceNames(DeviceNames& out) {
    if (!PrinterDevNames) return false;
    const auto* names = static_cast<const DEVNAMES*>(GlobalLock(PrinterDevNames));
    if (!names) return false;
    const wchar_t* base = reinterpret_cast<const wchar_t*>(names);
    out.driver = base + names->wDriverOffset;
    out.device = base + names->wDeviceOffset;
    out.port = base + names->wOutputOffset;
    GlobalUnlock(PrinterDevNames);
    return true;
}

}   // namespace

HDC CurrentPrinterDC() {
    if (!PrinterDevNames) {
        PRINTDLGW pd{};
        pd.lStructSize = sizeof pd;
        pd.Flags = PD_RETURNDEFAULT | PD_PRINTSETUP | PD_NOWARNING;
        PrintDlgW(&pd);
        PrinterDevNames = pd.hDevNames;
        PrinterDevMode = pd.hDevMode;
        if (!PrinterDevNames) return nullptr;
    }
    DeviceNames names;
    if (!ReadDeviceNames(names)) return nullptr;
    const DEVMODEW* mode = PrinterDevMode ? static_cast<const DEVMODEW*>(GlobalLock(PrinterDevMode)) : nullptr;
    HDC dc = CreateDCW(names.driver.c_str(), names.device.c_str(), names.port.c_str(), mode);
    if (mode) GlobalUnlock(PrinterDevMode);
    return dc;
}

void ReleasePrinter() {
    if (PrinterDevNames) GlobalFree(PrinterDevNames);
    if (PrinterDevMode) GlobalFree(PrinterDevMode);
    PrinterDevNames = nullptr;
    PrinterDevMode = nullptr;
}

std::string CurrentPrinterText() {
    DeviceNames names;
    if (!ReadDeviceNames(names)) return {};
    return Narrow(names.device + L" on " + names.port);
}

int PrinterSetup(HWND owner) {
    HDC dc = CurrentPrinterDC();
    if (!dc) {
        ShowMessage(owner, IDS_NOPRINTER);
        return 0;
    }
    DeleteDC(dc);
    PRINTDLGW pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = owner;
    pd.hDevMode = PrinterDevMode;
    pd.hDevNames = PrinterDevNames;
    pd.Flags = PD_PRINTSETUP | PD_NOWARNING;
    const BOOL chosen = PrintDlgW(&pd);
    // The dialog hands back the blocks it was given (or new ones in their place) even
    // when cancelled; whatever it returns is the current printer from now on.
    PrinterDevMode = pd.hDevMode;
    PrinterDevNames = pd.hDevNames;
    return chosen ? 1 : 0;
}
