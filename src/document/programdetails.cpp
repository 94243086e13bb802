// Details of a 16-bit (NE) program: version strings from its version resource, the place
// of its import tables and its module description. Every header field is checked
// against the bytes read and the file's size before it is used.
#include "document/programdetails.h"

#include <algorithm>
#include "document/littleendian.h"
#include "document/versionres.h"
#include "base/translate.h"

namespace {

constexpr int64_t NonResidentMax = 256;
constexpr int64_t ImportNameWindow = 100;
constexpr size_t ImportNameMax = 19;

void ReadModuleDescription(ByteReader& file, int64_t fileSize, std::span<const uint8_t> ne, ProgramDetails& details) {
    int64_t n = Le16(ne.data() + 0x20);
    if (n == 0) return;
    if (n > NonResidentMax) n = NonResidentMax;
    const int64_t offset = Le32(ne.data() + 0x2C);
    if (offset >= fileSize - n) return;
    uint8_t table[NonResidentMax];
    const int64_t got = file.ReadAt(offset, table, n);
    if (got < 1) return;
    size_t length = table[0];
    length = std::min<size_t>(length, DescriptionMax);
    length = std::min<size_t>(length, static_cast<size_t>(got - 1));
    std::string text(reinterpret_cast<const char*>(table + 1), length);
    // A description without a blank is a bare module name, not worth showing.
    if (text.find(' ') == std::string::npos) return;
    details.Description = std::move(text);
}

}   // namespace

void ClearProgramDetails(ProgramDetails& details) { details = ProgramDetails{}; }

void GatherProgramDetails(ByteReader& file, int64_t fileSize, std::span<const uint8_t> header, int64_t headerOffset,
                          ProgramDetails& details) {
    if (header.size() < 0x40) return;
    const uint8_t* ne = header.data();
    details.AnsiTexts = true;
    if (ne[0x36] & 0x02) ReadVersionStrings(file, fileSize, header, headerOffset, details);

    details.ImportCount = Le16(ne + 0x1E);
    if (details.ImportCount > 0) {
        details.ModuleRefOffset = headerOffset + Le16(ne + 0x28);
        details.ImportedNamesOffset = headerOffset + Le16(ne + 0x2A);
    }
    if (details.Description.empty()) ReadModuleDescription(file, fileSize, header, details);
}

std::vector<std::string> ImportedModuleNames(ByteReader& file, ProgramDetails& details) {
    if (details.Pe.Present) return details.Pe.Imports;
    std::vector<std::string> names;
    if (details.ImportCount <= 0) return names;
    if (details.ImportCount > ImportCountMax) details.ImportCount = ImportCountMax;

    uint8_t refs[ImportCountMax * 2];
    const int64_t got = file.ReadAt(details.ModuleRefOffset, refs, details.ImportCount * 2);
    const int64_t count = got < 0 ? 0 : got / 2;   // only the entries that arrived whole
    for (int64_t i = 0; i < count; ++i) {
        const int64_t at = details.ImportedNamesOffset + Le16(refs + 2 * i);
        uint8_t window[ImportNameWindow];
        const int64_t n = file.ReadAt(at, window, ImportNameWindow);
        if (n < 1) continue;
        size_t length = window[0] >= 0x80 ? 0 : std::min<size_t>(window[0], ImportNameMax);
        // A name cut off by the end of the file is skipped, as a read past it would be.
        if (static_cast<int64_t>(length) > n - 1) continue;
        std::string name(reinterpret_cast<const char*>(window + 1), length);
        AnsiLower(name);
        name += ".dll";
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    return names;
}
