// File lists are filled from wild-cards, drops and hand-overs. Whatever names arrive, the
// list keeps the ones it can hold in order, gives each back exactly as it was added,
// never holds more than its limits, and the path helpers split and shorten without
// losing the text they were given.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/pathtext.h"
#include "base/unicode.h"
#include "document/filelist.h"
#include "check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t removeEvery = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    FileList list;
    std::vector<std::string> added;   // what the list must give back
    while (!rest.empty()) {
        const size_t cut = rest.find('\n');
        const std::string_view path = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);

        std::string dir, name;
        SplitPath(path, dir, name);
        // The first character is never a split point, so only a name without a directory
        // may start with a backslash.
        Check(name.find('\\', dir.empty() ? 1 : 0) == std::string::npos);
        if (dir.empty()) {
            Check(name == path);
        } else {
            // A backslash after a drive's colon is cut like any other; a colon stays.
            Check(dir + "\\" + name == path || (dir.back() == ':' && dir + name == path));
        }
        const std::string shortened = ShortenPath(path, removeEvery % 64, false);
        if (Utf8Length(path) <= removeEvery % 64u) {
            Check(shortened == path);
        } else {
            // The head up to the first separator, "...", then a tail of the path.
            const size_t sep = path.find('\\');
            const size_t head = sep == std::string_view::npos ? 0 : sep + 1;
            Check(shortened.substr(0, head) == path.substr(0, head) && shortened.substr(head, 3) == "...");
            Check(path.ends_with(shortened.substr(head + 3)));
        }

        const int before = FileListCount(list);
        const bool wasFull = FileListFull(list);
        FileListAdd(list, path);
        const int after = FileListCount(list);
        Check(after == before || after == before + 1);
        Check(after <= FileListMaxEntries);
        if (wasFull) Check(after == before);
        const bool fits = !name.empty() && Utf8ToUtf16(name).size() <= MaxNameUnits && PathFits(dir + "\\" + name) &&
                          path.find('\0') == std::string_view::npos;
        if (!fits) Check(after == before);
        if (after == before + 1) {
            std::string back;
            Check(FileListGet(list, after, back));
            const std::string expected = dir.empty() ? name : dir + "\\" + name;
            Check(back == expected);
            added.push_back(back);
        }
    }
    Check(FileListCount(list) == static_cast<int>(added.size()));
    // Taking entries out keeps the others in order.
    for (size_t i = added.size(); removeEvery > 1 && i-- > 0;) {
        if (i % removeEvery == 0) {
            Check(FileListRemove(list, static_cast<int>(i) + 1));
            added.erase(added.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    std::string path;
    for (size_t i = 0; i < added.size(); ++i)
        Check(FileListGet(list, static_cast<int>(i) + 1, path) && path == added[i]);
    Check(!FileListGet(list, 0, path) && !FileListGet(list, static_cast<int>(added.size()) + 1, path));
    return 0;
}
