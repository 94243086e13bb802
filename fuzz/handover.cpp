// Hand-over messages come from another process. The parser may read only what was sent,
// must accept exactly what the sender's builder makes and give back the same number and
// path; the names of a hand-over, once gathered, split into usable and unusable ones
// without losing or inventing any.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/handover.h"
#include "base/pathtext.h"
#include "shell/incoming.h"
#include "check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The raw message, as another process could send it.
    uint32_t k = 0;
    std::string_view path;
    if (ParseHandOver(LcxHandOverTag, data, size, k, path)) {
        Check(!path.empty() && path.size() == size - 5 && path.find('\0') == std::string_view::npos);
        Check(k <= 0x7FFFFFFF);
        Check(MakeHandOver(k, path) == std::string(reinterpret_cast<const char*>(data), size));
    }
    Check(!ParseHandOver(LcxHandOverTag ^ 1, data, size, k, path));
    // The wide form: what parses is rebuilt byte for byte.
    std::u16string wide;
    if (ParseHandOverW(LcxHandOverTagW, data, size, k, wide)) {
        Check(!wide.empty() && 2 * wide.size() + 6 == size && wide.find(u'\0') == std::u16string::npos);
        Check(k <= 0x7FFFFFFF);
        Check(MakeHandOverW(k, wide) == std::string(reinterpret_cast<const char*>(data), size));
    }

    // Built from a number and a path, it parses back to them.
    if (size >= 4) {
        const uint32_t number = (static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
                                 static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24) &
                                0x7FFFFFFF;
        const std::string_view name(reinterpret_cast<const char*>(data + 4), size - 4);
        const std::string message = MakeHandOver(number, name);
        if (!message.empty()) {
            const std::vector<char> exact(message.begin(), message.end());   // no slack to read past
            Check(ParseHandOver(LcxHandOverTag, exact.data(), exact.size(), k, path));
            Check(k == number && path == name);
        } else {
            Check(name.empty() || name.size() > LcxHandOverMaxPath || name.find('\0') != std::string_view::npos);
        }
    }

    // The input's lines as one hand-over: every name sent is kept in order and sorted.
    std::vector<std::string> names;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        const size_t cut = rest.find('\n');
        names.emplace_back(rest.substr(0, cut));
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    }
    IncomingFiles in;
    size_t taken = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        ++taken;
        if (AddIncomingName(in, static_cast<uint32_t>(i), names[i]) != 0) break;
    }
    Check(EndIncoming(in) == (taken > 0));
    const std::vector<std::string> got = TakeIncoming(in);
    Check(got.size() == taken && in.state == 0);
    for (size_t i = 0; i < got.size(); ++i) Check(got[i] == names[i]);
    const IncomingNames sorted = SortIncoming(got);
    Check(sorted.usable.size() + static_cast<size_t>(sorted.unusableCount) == got.size());
    size_t u = 0;
    bool firstSeen = false;
    for (const std::string& name : got) {
        if (UsableFileName(name)) {
            Check(u < sorted.usable.size() && sorted.usable[u++] == name);
            Check(!name.empty() && PathFits(name) && !IsWildcardPath(name));
        } else if (!firstSeen) {
            Check(sorted.firstUnusable == name);
            firstSeen = true;
        }
    }
    return 0;
}
