// Builds ZIP archives byte by byte for tests: stored members with their true CRC, or
// given compressed bytes, and any header field set to what a fault needs.
#ifndef LECTORIX_TESTS_ZIP_ZIPBUILD_H
#define LECTORIX_TESTS_ZIP_ZIPBUILD_H

#include <cstdint>
#include <string>
#include <vector>

#include <zlib.h>

namespace zipbuild {

// Raw deflate bytes of data (no zlib header), as a ZIP member of method 8 holds them.
inline std::string RawDeflate(const std::string& data) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

inline uint32_t Crc32(const std::string& data) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

struct Member {
    std::string name;
    std::string data;   // what the member expands to
    uint8_t version = 10;
    uint16_t method = 0;                              // 0 stored; 8 with deflated given
    std::string deflated;                             // raw deflate bytes when method is 8
    uint16_t dosTime = (14 << 11) | (25 << 5) | 18;   // 14:25:36
    uint16_t dosDate = (14 << 9) | (3 << 5) | 7;      // 1994-03-07
    uint32_t external = 0;                            // 0x10: a directory
    uint16_t flags = 0;
    bool wrongCrc = false;
    int64_t compressedOverride = -1;   // sizes as the central header claims them
    int64_t uncompressedOverride = -1;
    std::string extra;   // the central header's extra field

    // Chained changes of a copy, so a table row reads M("a", "x").Ver(20).
    Member Ver(uint8_t v) const {
        Member m = *this;
        m.version = v;
        return m;
    }
    Member Ext(uint32_t v) const {
        Member m = *this;
        m.external = v;
        return m;
    }
    Member Flags(uint16_t v) const {
        Member m = *this;
        m.flags = v;
        return m;
    }
    Member Method(uint16_t v) const {
        Member m = *this;
        m.method = v;
        return m;
    }
    Member Deflated(std::string raw) const {
        Member m = *this;
        m.method = 8;
        m.deflated = std::move(raw);
        return m;
    }
    Member Sizes(int64_t compressed, int64_t uncompressed) const {
        Member m = *this;
        m.compressedOverride = compressed;
        m.uncompressedOverride = uncompressed;
        return m;
    }
    Member WrongCrc() const {
        Member m = *this;
        m.wrongCrc = true;
        return m;
    }
    Member Extra(std::string e) const {
        Member m = *this;
        m.extra = std::move(e);
        return m;
    }
    Member When(uint16_t date, uint16_t time) const {
        Member m = *this;
        m.dosDate = date;
        m.dosTime = time;
        return m;
    }
};

inline Member M(std::string name, std::string data = {}) {
    Member m;
    m.name = std::move(name);
    m.data = std::move(data);
    return m;
}

inline void Put16(std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

struct Archive {
    std::string bytes;
    size_t directoryOffset = 0;
    size_t endOffset = 0;
    std::vector<size_t> headerOffsets;   // of each central header
};

// prefix goes before the first local header (a self-extracting program's code).
inline Archive Build(const std::vector<Member>& members, const std::string& prefix = {},
                     int totalEntriesOverride = -1) {
    Archive a;
    a.bytes = prefix;
    std::vector<size_t> localOffsets;
    for (const Member& m : members) {
        localOffsets.push_back(a.bytes.size());
        const std::string& body = m.method == 8 ? m.deflated : m.data;
        const uint32_t crc = Crc32(m.data) ^ (m.wrongCrc ? 1u : 0u);
        std::string& s = a.bytes;
        Put32(s, 0x04034b50);
        Put16(s, m.version);
        Put16(s, m.flags);
        Put16(s, m.method);
        Put16(s, m.dosTime);
        Put16(s, m.dosDate);
        Put32(s, crc);
        Put32(s, static_cast<uint32_t>(body.size()));
        Put32(s, static_cast<uint32_t>(m.data.size()));
        Put16(s, static_cast<uint32_t>(m.name.size()));
        Put16(s, 0);
        s += m.name;
        s += body;
    }
    a.directoryOffset = a.bytes.size();
    for (size_t i = 0; i < members.size(); ++i) {
        const Member& m = members[i];
        const std::string& body = m.method == 8 ? m.deflated : m.data;
        const uint32_t crc = Crc32(m.data) ^ (m.wrongCrc ? 1u : 0u);
        a.headerOffsets.push_back(a.bytes.size());
        std::string& s = a.bytes;
        Put32(s, 0x02014b50);
        Put16(s, 20);
        Put16(s, m.version);
        Put16(s, m.flags);
        Put16(s, m.method);
        Put16(s, m.dosTime);
        Put16(s, m.dosDate);
        Put32(s, crc);
        Put32(s, static_cast<uint32_t>(m.compressedOverride >= 0 ? m.compressedOverride : body.size()));
        Put32(s, static_cast<uint32_t>(m.uncompressedOverride >= 0 ? m.uncompressedOverride : m.data.size()));
        Put16(s, static_cast<uint32_t>(m.name.size()));
        Put16(s, static_cast<uint32_t>(m.extra.size()));
        Put16(s, 0);
        Put16(s, 0);
        Put16(s, 0);
        Put32(s, m.external);
        Put32(s, static_cast<uint32_t>(localOffsets[i]));
        s += m.name;
        s += m.extra;
    }
    const size_t directorySize = a.bytes.size() - a.directoryOffset;
    a.endOffset = a.bytes.size();
    const uint32_t total =
        totalEntriesOverride >= 0 ? static_cast<uint32_t>(totalEntriesOverride) : static_cast<uint32_t>(members.size());
    std::string& s = a.bytes;
    Put32(s, 0x06054b50);
    Put16(s, 0);
    Put16(s, 0);
    Put16(s, total);
    Put16(s, total);
    Put32(s, static_cast<uint32_t>(directorySize));
    Put32(s, static_cast<uint32_t>(a.directoryOffset));
    Put16(s, 0);
    return a;
}

inline void Patch16(std::string& s, size_t at, uint32_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
inline void Patch32(std::string& s, size_t at, uint32_t v) {
    Patch16(s, at, v & 0xFFFF);
    Patch16(s, at + 2, v >> 16);
}

inline void Put64(std::string& s, uint64_t v) {
    Put32(s, static_cast<uint32_t>(v));
    Put32(s, static_cast<uint32_t>(v >> 32));
}

// Turns a built archive's end into the ZIP64 form: the ZIP64 record and its locator go
// before the end record, whose counts, size and offset become all ones. The record says
// total entries, directory size and offset as given.
inline void MakeZip64End(Archive& a, uint64_t total, uint64_t directorySize, uint64_t directoryOffset,
                         uint64_t recordOffset) {
    std::string end = a.bytes.substr(a.endOffset);
    a.bytes.resize(a.endOffset);
    std::string& s = a.bytes;
    Put32(s, 0x06064b50);
    Put64(s, 44);
    Put16(s, 45);
    Put16(s, 45);
    Put32(s, 0);
    Put32(s, 0);
    Put64(s, total);
    Put64(s, total);
    Put64(s, directorySize);
    Put64(s, directoryOffset);
    Put32(s, 0x07064b50);
    Put32(s, 0);
    Put64(s, recordOffset);
    Put32(s, 1);
    a.endOffset = s.size();
    Patch16(end, 8, 0xFFFF);
    Patch16(end, 10, 0xFFFF);
    Patch32(end, 12, 0xFFFFFFFF);
    Patch32(end, 16, 0xFFFFFFFF);
    s += end;
}

}   // namespace zipbuild

#endif
