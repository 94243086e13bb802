#include "document/kindfixtures_testutil.h"

#include <cstring>

void Put16(Bytes& b, size_t at, uint16_t v) {
    if (b.size() < at + 2) b.resize(at + 2);
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(Bytes& b, size_t at, uint32_t v) {
    Put16(b, at, static_cast<uint16_t>(v));
    Put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

void AppendText(Bytes& b, const std::string& text) { b.insert(b.end(), text.begin(), text.end()); }

Bytes MakeMz(uint16_t relocOffset, uint16_t newHeader, size_t total) {
    Bytes b(total < 64 ? 64 : total, 0);
    b[0] = 'M';
    b[1] = 'Z';
    Put16(b, 0x18, relocOffset);
    Put16(b, 0x3C, newHeader);
    return b;
}

Bytes MakeNewExe(const char sig[2], uint8_t targetOs, uint16_t flags, size_t total) {
    Bytes b = MakeMz(0x40, 0x40, total);
    b[0x40] = static_cast<uint8_t>(sig[0]);
    b[0x41] = static_cast<uint8_t>(sig[1]);
    Put16(b, 0x40 + 0x0C, flags);
    b[0x40 + 0x36] = targetOs;
    return b;
}

Bytes MakeZipEnd(uint16_t thisDisk, uint16_t cdDisk, const std::string& comment) {
    Bytes b(22, 0);
    b[0] = 'P';
    b[1] = 'K';
    b[2] = 5;
    b[3] = 6;
    Put16(b, 4, thisDisk);
    Put16(b, 6, cdDisk);
    Put16(b, 20, static_cast<uint16_t>(comment.size()));
    AppendText(b, comment);
    return b;
}

namespace {
void Pad4(Bytes& b) {
    while (b.size() % 4) b.push_back(0);
}
}  // namespace

Bytes VersionNode(const std::string& key, const Bytes& value, const std::vector<Bytes>& children) {
    // Nodes start 4-aligned inside their parent, so aligning within the node gives the
    // same padding as aligning from the start of the resource.
    Bytes b(4, 0);
    AppendText(b, key);
    b.push_back(0);
    Pad4(b);
    Append(b, value);
    for (const Bytes& c : children) {
        Pad4(b);
        Append(b, c);
    }
    Put16(b, 0, static_cast<uint16_t>(b.size()));
    Put16(b, 2, static_cast<uint16_t>(value.size()));
    return b;
}

Bytes VersionString(const std::string& key, const std::string& text) {
    Bytes value(text.begin(), text.end());
    value.push_back(0);
    return VersionNode(key, value, {});
}
