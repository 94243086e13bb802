// The Windows program's texts come from its string table.
#include <windows.h>

#include "document/texts.h"

namespace {

HINSTANCE TextInstance = nullptr;

bool StringTableText(int id, std::string& out) {
    char buffer[256];
    const int n = LoadStringA(TextInstance, static_cast<UINT>(id), buffer, sizeof buffer);
    if (n <= 0) return DefaultText(id, out);
    out.assign(buffer, static_cast<size_t>(n));
    return true;
}

}  // namespace

void UseStringTableTexts(HINSTANCE instance) {
    TextInstance = instance;
    SetTextSource(StringTableText);
}
