// A version resource is a tree of nodes: 16-bit length, 16-bit value length, a
// zero-terminated key, the value, then the children, each start aligned to 4 bytes from
// the start of the resource. Lengths come from the file, so every one is checked
// against the enclosing node before it is followed.
#include "document/versionres.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>
#include "base/unicode.h"
#include "document/littleendian.h"
#include "document/programdetails.h"

namespace {

struct Node {
    size_t keyBegin, keyEnd;   // the key, without its terminator
    size_t valueBegin, valueEnd;
    size_t childrenBegin, end;
};

size_t Align4(size_t n) { return (n + 3) & ~size_t{3}; }

// The two layouts: a 16-bit resource has ANSI keys after a 4-byte head; a 32-bit one
// (PE programs) has a 6-byte head with a type word and UTF-16 keys, and the value length
// of a text counts characters, not bytes.
struct Layout {
    bool wide;
    size_t head() const { return wide ? 6 : 4; }
    size_t unit() const { return wide ? 2 : 1; }
};

// Parses the node at pos, which must lie inside [pos, limit). A length of 0, a length
// that leaves the parent, an unterminated key or a value that leaves its node all fail.
bool ParseNode(std::span<const uint8_t> res, Layout layout, size_t pos, size_t limit, Node& node) {
    if (limit > res.size() || pos > limit || limit - pos < layout.head()) return false;
    const size_t length = Le16(res.data() + pos);
    size_t valueLength = Le16(res.data() + pos + 2);
    if (length < layout.head() + 1 || length > limit - pos) return false;
    node.end = pos + length;
    node.keyBegin = pos + layout.head();
    size_t k = node.keyBegin;
    while (k + layout.unit() <= node.end && (res[k] != 0 || (layout.wide && res[k + 1] != 0))) k += layout.unit();
    if (k + layout.unit() > node.end) return false;
    node.keyEnd = k;
    node.valueBegin = std::min(Align4(node.keyEnd + layout.unit()), node.end);
    if (layout.wide && Le16(res.data() + pos + 4) == 1) {
        // Some linkers count a text's bytes, not its characters: keep what the node holds.
        valueLength = std::min(valueLength * 2, node.end - node.valueBegin);
    }
    if (valueLength > node.end - node.valueBegin) return false;
    node.valueEnd = node.valueBegin + valueLength;
    node.childrenBegin = std::min(Align4(node.valueEnd), node.end);
    return true;
}

bool KeyEquals(std::span<const uint8_t> res, Layout layout, const Node& node, std::string_view name) {
    if (node.keyEnd - node.keyBegin != name.size() * layout.unit()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const size_t at = node.keyBegin + i * layout.unit();
        if (layout.wide && res[at + 1] != 0) return false;
        uint8_t a = res[at];
        uint8_t b = static_cast<uint8_t>(name[i]);
        if (a >= 'a' && a <= 'z') a = static_cast<uint8_t>(a - 32);
        if (b >= 'a' && b <= 'z') b = static_cast<uint8_t>(b - 32);
        if (a != b) return false;
    }
    return true;
}

bool FindChild(std::span<const uint8_t> res, Layout layout, const Node& parent, std::string_view name, Node& child) {
    size_t pos = parent.childrenBegin;
    while (pos < parent.end) {
        if (!ParseNode(res, layout, pos, parent.end, child)) return false;
        if (KeyEquals(res, layout, child, name)) return true;
        pos = Align4(child.end);
    }
    return false;
}

// lstrcpyn with a limit of min(length, field size + 1): at most limit - 1 characters,
// ending early at a zero byte.
void CopyValue(std::span<const uint8_t> value, size_t fieldMax, std::string& out) {
    const size_t limit = std::min(value.size(), fieldMax + 1);
    if (limit == 0) return;
    size_t n = 0;
    while (n < limit - 1 && value[n] != 0) ++n;
    out.assign(reinterpret_cast<const char*>(value.data()), n);
}

// A UTF-16 text as it is, in the program's UTF-8, up to its terminator and at most
// fieldMax characters (a surrogate pair is one, and is never split).
void CopyWideValue(std::span<const uint8_t> value, size_t fieldMax, std::string& out) {
    std::u16string units;
    for (size_t i = 0; i + 1 < value.size(); i += 2) {
        const char16_t c = static_cast<char16_t>(Le16(value.data() + i));
        if (c == 0) break;
        units += c;
    }
    out.clear();
    size_t chars = 0;
    for (size_t pos = 0; pos < units.size() && chars < fieldMax; ++chars) AppendUtf8(out, NextUtf16(units, pos));
}

constexpr int64_t ResourceTableMax = 65536;
constexpr int64_t VersionResourceMax = 65536;
constexpr uint16_t VersionResourceType = 0x8010;   // integer type 16
constexpr unsigned AlignShiftMax = 24;

}   // namespace

namespace {

bool QueryValue(std::span<const uint8_t> resource, Layout layout, std::string_view path,
                std::span<const uint8_t>& value) {
    Node node;
    if (!ParseNode(resource, layout, 0, resource.size(), node)) return false;
    while (!path.empty()) {
        if (path.front() == '\\') {
            path.remove_prefix(1);
            continue;
        }
        const size_t cut = std::min(path.find('\\'), path.size());
        Node child;
        if (!FindChild(resource, layout, node, path.substr(0, cut), child)) return false;
        node = child;
        path.remove_prefix(cut);
    }
    value = resource.subspan(node.valueBegin, node.valueEnd - node.valueBegin);
    return true;
}

void ReadStrings(std::span<const uint8_t> resource, Layout layout, ProgramDetails& details) {
    char prefix[40] = "\\StringFileInfo\\040904E4\\";
    std::span<const uint8_t> translation;
    if (QueryValue(resource, layout, "\\VarFileInfo\\Translation", translation)) {
        // An entry needs both words; a shorter value is as good as none.
        if (translation.size() < 4) return;
        const unsigned long langCodePage =
            (static_cast<unsigned long>(Le16(translation.data())) << 16) | Le16(translation.data() + 2);
        std::snprintf(prefix, sizeof prefix, "\\StringFileInfo\\%08lx\\", langCodePage);
    }
    struct Field {
        const char* name;
        std::string* out;
        size_t max;
    };
    const Field fields[] = {
        {"FileDescription", &details.Description, DescriptionMax},
        {"FileVersion", &details.Version, VersionMax},
        {"CompanyName", &details.Company, CompanyMax},
    };
    for (const Field& f : fields) {
        std::span<const uint8_t> value;
        const std::string path = std::string(prefix) + f.name;
        if (!QueryValue(resource, layout, path, value) || value.empty()) continue;
        if (layout.wide) CopyWideValue(value, f.max, *f.out);
        else CopyValue(value, f.max, *f.out);
    }
}

// A program that keeps no FileVersion text still has the fixed file version in the root's
// value (VS_FIXEDFILEINFO): "3.1.4.15" from its two double words, unless both are zero.
void ReadFixedVersion(std::span<const uint8_t> resource, Layout layout, ProgramDetails& details) {
    constexpr uint32_t FixedSignature = 0xFEEF04BD;
    constexpr size_t FixedSize = 52;
    std::span<const uint8_t> fixed;
    if (!QueryValue(resource, layout, "", fixed) || fixed.size() < FixedSize || Le32(fixed.data()) != FixedSignature)
        return;
    const uint32_t ms = Le32(fixed.data() + 8), ls = Le32(fixed.data() + 12);
    if (ms == 0 && ls == 0) return;   // 0.0.0.0 says no more than N/A
    char text[48];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF);
    details.Version = text;
}

void ReadVersion(std::span<const uint8_t> resource, Layout layout, ProgramDetails& details) {
    ReadStrings(resource, layout, details);
    if (details.Version.empty()) ReadFixedVersion(resource, layout, details);
}

}   // namespace

bool QueryVersionValue(std::span<const uint8_t> resource, std::string_view path, std::span<const uint8_t>& value) {
    return QueryValue(resource, Layout{false}, path, value);
}

void ReadVersionStringsFrom(std::span<const uint8_t> resource, ProgramDetails& details) {
    ReadVersion(resource, Layout{false}, details);
}

void ReadWideVersionStringsFrom(std::span<const uint8_t> resource, ProgramDetails& details) {
    ReadVersion(resource, Layout{true}, details);
}

void ReadVersionStrings(ByteReader& file, int64_t fileSize, std::span<const uint8_t> header, int64_t headerOffset,
                        ProgramDetails& details) {
    if (header.size() < 0x40) return;
    const int64_t tableOffset = headerOffset + Le16(header.data() + 0x24);
    if (tableOffset >= fileSize) return;
    std::vector<uint8_t> table(static_cast<size_t>(std::min(ResourceTableMax, fileSize - tableOffset)));
    const int64_t got = file.ReadAt(tableOffset, table.data(), static_cast<int64_t>(table.size()));
    if (got < 2) return;
    table.resize(static_cast<size_t>(got));

    const unsigned shift = Le16(table.data());
    if (shift > AlignShiftMax) return;
    size_t pos = 2;
    int64_t offset = -1, length = 0;
    while (pos + 2 <= table.size()) {
        const uint16_t type = Le16(table.data() + pos);
        if (type == 0 || pos + 8 > table.size()) return;
        const size_t count = Le16(table.data() + pos + 2);
        pos += 8;
        if (type == VersionResourceType) {
            if (count == 0 || pos + 12 > table.size()) return;
            offset = static_cast<int64_t>(Le16(table.data() + pos)) << shift;
            length = static_cast<int64_t>(Le16(table.data() + pos + 2)) << shift;
            break;
        }
        if (count * 12 > table.size() - pos) return;
        pos += count * 12;
    }
    if (offset < 0 || length <= 0 || offset >= fileSize || length > fileSize - offset) return;

    std::vector<uint8_t> resource(static_cast<size_t>(std::min(length, VersionResourceMax)));
    const int64_t read = file.ReadAt(offset, resource.data(), static_cast<int64_t>(resource.size()));
    if (read <= 0) return;
    resource.resize(static_cast<size_t>(read));
    ReadVersionStringsFrom(resource, details);
}
