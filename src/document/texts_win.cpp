// The Windows program's texts come from its string table.
#include <windows.h>

#include "base/wintext_win.h"
#include "document/texts.h"

namespace {

HINSTANCE TextInstance = nullptr;

bool StringTableText(int id, std::string& out) {
    out = LoadText(TextInstance, static_cast<UINT>(id));
    return !out.empty() || DefaultText(id, out);
}

}   // namespace

void UseStringTableTexts(HINSTANCE instance) {
    TextInstance = instance;
    SetTextSource(StringTableText);
}
