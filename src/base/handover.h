// The "add file" hand-over from the File Manager extension to the main window, one
// WM_COPYDATA per file: dwData is LcxHandOverTag, the data the 32-bit number k of the file
// in this hand-over (little-endian, from 0) followed by its NUL-terminated full path.
// The extension builds it and the main window parses it with these two functions; the
// answer is UM_ADDFILE's (non-zero: stop sending). UM_ENDFILES follows, posted.
#ifndef LECTORIX_BASE_HANDOVER_H
#define LECTORIX_BASE_HANDOVER_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/ids.h"

constexpr uint32_t LcxHandOverTag = LCX_COPYDATA_ADDFILE;   // 'LCXA'
constexpr size_t LcxHandOverMaxPath = 259;          // characters, without the NUL

// The message's data for file k; empty when the path is empty or too long to send whole.
inline std::string MakeHandOver(uint32_t k, std::string_view path) {
    if (path.empty() || path.size() > LcxHandOverMaxPath || path.find('\0') != std::string_view::npos) return {};
    std::string data(4, '\0');
    for (int i = 0; i < 4; ++i) data[static_cast<size_t>(i)] = static_cast<char>((k >> (8 * i)) & 0xFF);
    data.append(path);
    data.push_back('\0');
    return data;
}

// Checks size and terminator before anything is read; false for anything malformed.
inline bool ParseHandOver(uint32_t tag, const void* data, size_t size, uint32_t& k, std::string_view& path) {
    if (tag != LcxHandOverTag || !data || size < 6 || size > 4 + LcxHandOverMaxPath + 1) return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (bytes[size - 1] != '\0') return false;
    k = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
        (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    const char* text = reinterpret_cast<const char*>(bytes + 4);
    const size_t length = strnlen(text, size - 4);
    // One path exactly: no NUL inside it.
    if (length == 0 || length != size - 5 || k > 0x7FFFFFFF) return false;
    path = std::string_view(text, length);
    return true;
}

#endif
