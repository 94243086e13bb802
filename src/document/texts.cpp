#include "document/texts.h"

#include <iterator>

namespace {

struct Entry {
    int id;
    const char* text;
};

// Typos and trailing blanks are the program's own.
constexpr Entry Defaults[] = {
    {142, "Windows 16 bit Program"},
    {143, "Windows 16 bit DLL "},
    {144, "Windows VxD Driver"},
    {145, "Windows 32 bit DLL"},
    {146, "Windows 32 bit Executable"},
    {147, "OS/2 1.x Executable"},
    {148, "OS/2 2.x Executable"},
    {149, "DOS Executable"},
    {150, "Self Extracting ZIP"},
    {151, "Zip File"},
    {152, "Compressed File"},
    {153, "Windows 64 bit Executable"},
    {167, "N/A"},
    {178, "Read-only"},
    {179, "Archive"},
    {180, "System"},
    {181, "Hidden"},
};

TextSource Source = nullptr;

}  // namespace

bool DefaultText(int id, std::string& out) {
    for (const Entry& e : Defaults) {
        if (e.id == id) {
            out = e.text;
            return true;
        }
    }
    return false;
}

void SetTextSource(TextSource source) { Source = source; }

std::string LoadText(int id, size_t maxChars) {
    std::string text;
    if (!(Source ? Source(id, text) : DefaultText(id, text))) text.clear();
    if (text.size() > maxChars) text.resize(maxChars);
    return text;
}
