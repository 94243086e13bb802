// Little-endian fields of file headers. Callers check that the field lies inside the
// bytes they read before asking for it.
#ifndef LECTORIX_DOCUMENT_LITTLEENDIAN_H
#define LECTORIX_DOCUMENT_LITTLEENDIAN_H

#include <cstdint>

inline uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

inline uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

#endif
