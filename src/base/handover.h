// The "add file" hand-over from the File Manager extension to the main window, one
// WM_COPYDATA per file: dwData is the tag, the data the 32-bit number k of the file in this
// hand-over (little-endian, from 0) followed by its NUL-terminated full path. Under
// LcxHandOverTagW the path is UTF-16 (little-endian, a two-byte NUL); under the older
// LcxHandOverTag it is in the sender's ANSI code page, still accepted from older senders.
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

constexpr uint32_t LcxHandOverTag = LCX_COPYDATA_ADDFILE;     // 'LCXA'
constexpr size_t LcxHandOverMaxPath = 259;                    // characters, without the NUL
constexpr uint32_t LcxHandOverTagW = LCX_COPYDATA_ADDFILEW;   // 'LCXW'
constexpr size_t LcxHandOverMaxPathW = 32767;                 // UTF-16 units, without the NUL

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

// The wide message's data for file k; empty when the path is empty, holds a NUL or is
// longer than any path.
inline std::string MakeHandOverW(uint32_t k, std::u16string_view path) {
    if (path.empty() || path.size() > LcxHandOverMaxPathW || path.find(u'\0') != std::u16string_view::npos) return {};
    std::string data(4, '\0');
    for (int i = 0; i < 4; ++i) data[static_cast<size_t>(i)] = static_cast<char>((k >> (8 * i)) & 0xFF);
    for (char16_t c : path) {
        data.push_back(static_cast<char>(c & 0xFF));
        data.push_back(static_cast<char>(c >> 8));
    }
    data.append(2, '\0');
    return data;
}

// The same checks for the wide message: an even size, one terminating NUL unit and none
// before it. The units are copied out, so the data need not be aligned.
inline bool ParseHandOverW(uint32_t tag, const void* data, size_t size, uint32_t& k, std::u16string& path) {
    if (tag != LcxHandOverTagW || !data || size < 8 || size % 2 != 0 || size > 4 + 2 * (LcxHandOverMaxPathW + 1))
        return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    const size_t units = (size - 4) / 2;
    std::u16string text(units, u'\0');
    for (size_t i = 0; i < units; ++i) text[i] = static_cast<char16_t>(bytes[4 + 2 * i] | (bytes[5 + 2 * i] << 8));
    if (text.back() != u'\0' || text.find(u'\0') != units - 1) return false;
    k = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
        (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    if (k > 0x7FFFFFFF) return false;
    text.pop_back();
    path = std::move(text);
    return true;
}

#endif
