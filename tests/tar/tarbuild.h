// Small tar archives for the Windows-side tests, which cannot run tar: ustar headers as
// tar writes them, and gzip through zlib. The native tests use the real tar instead.
#ifndef LECTORIX_TESTS_TAR_TARBUILD_H
#define LECTORIX_TESTS_TAR_TARBUILD_H

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace tarbuild {

// One tar entry. The header cuts both name and link to 100 bytes. Data is written only for type
// '0', and every other type records size 0.
struct Member {
    std::string name;
    std::string data;
    char type = '0';
    std::string link;
    long long time = 1700000000;   // 2023-11-14 22:13 UTC
};

inline void Octal(std::string& h, size_t at, size_t width, long long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*llo", static_cast<int>(width - 1), value);
    std::memcpy(h.data() + at, text, width - 1);
}

inline std::string Header(const Member& m) {
    std::string h(512, '\0');
    std::memcpy(h.data(), m.name.data(), std::min<size_t>(m.name.size(), 100));
    Octal(h, 100, 8, m.type == '5' ? 0755 : 0644);
    Octal(h, 108, 8, 1000);
    Octal(h, 116, 8, 1000);
    Octal(h, 124, 12, m.type == '0' ? static_cast<long long>(m.data.size()) : 0);
    Octal(h, 136, 12, m.time);
    h[156] = m.type;
    std::memcpy(h.data() + 157, m.link.data(), std::min<size_t>(m.link.size(), 100));
    std::memcpy(h.data() + 257,
                "ustar\0"
                "00",
                8);
    std::memcpy(h.data() + 265, "user", 4);
    std::memcpy(h.data() + 297, "group", 5);
    // The checksum is summed with its own field counted as eight spaces, as ustar defines it. It
    // is then stored as six octal digits, and the field's last two bytes stay spaces.
    std::memset(h.data() + 148, ' ', 8);
    unsigned sum = 0;
    for (unsigned char c : h) sum += c;
    Octal(h, 148, 7, sum);
    return h;
}

// Each file's data is padded with zeros to the next 512-byte boundary, so a 7-byte body gets 505
// bytes of padding. Two zero blocks close the archive.
inline std::string Tar(const std::vector<Member>& members) {
    std::string out;
    for (const Member& m : members) {
        out += Header(m);
        if (m.type != '0') continue;
        out += m.data;
        out.append((512 - m.data.size() % 512) % 512, '\0');
    }
    out.append(1024, '\0');
    return out;
}

inline std::string Gzip(const std::string& bytes) {
    z_stream z{};
    // windowBits 31 is 15 plus 16, which tells zlib to write a gzip wrapper instead of its own. A
    // buffer of deflateBound plus 64 bytes lets one Z_FINISH call hold the whole stream.
    deflateInit2(&z, 6, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

}   // namespace tarbuild

#endif
