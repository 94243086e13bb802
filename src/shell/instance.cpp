/*
 * Writes and reads the little-endian payload one start sends to another, judges the paths it
 * carries, and builds the name of the mutex and window it goes to. MakeInstanceHandOver and
 * ParseInstanceHandOver mirror each other field for field through PutU32, PutI64 and Reader.
 * HandedOverPathUsable relies on RootLength and DeviceName to accept only full paths to plain
 * files.
 */
#include "shell/instance.h"

#include <algorithm>
#include <cstring>

#include "base/pathtext.h"
#include "base/unicode.h"

namespace {

void PutU32(std::string& out, uint32_t v) {
    // Low byte first whatever the machine, so 0x01020304 goes out as the bytes 04 03 02 01.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutI64(std::string& out, int64_t v) {
    const auto u = static_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

// Reads from the data in order; every read first checks that what it needs is left.
struct Reader {
    const unsigned char* at;
    size_t left;

    bool U32(uint32_t& v) {
        if (left < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(at[i]) << (8 * i);
        at += 4;
        left -= 4;
        return true;
    }
    bool I64(int64_t& v) {
        if (left < 8) return false;
        uint64_t u = 0;
        for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(at[i]) << (8 * i);
        at += 8;
        left -= 8;
        v = static_cast<int64_t>(u);
        return true;
    }
    // units UTF-16 units and the zero unit after them.
    bool Units(size_t units, std::u16string& text) {
        // With an odd count of bytes left the half rounds down, so a lone trailing byte never
        // counts; 3 units need 8 bytes, the terminator included.
        if (left / 2 < units + 1) return false;
        text.resize(units);
        for (size_t i = 0; i < units; ++i) text[i] = static_cast<char16_t>(at[2 * i] | (at[2 * i + 1] << 8));
        // Text and terminator are consumed even when this check fails; a zero unit inside the text
        // fails too.
        const bool ended = at[2 * units] == 0 && at[2 * units + 1] == 0;
        at += 2 * (units + 1);
        left -= 2 * (units + 1);
        return ended && text.find(u'\0') == std::u16string::npos;
    }
};

constexpr uint32_t FollowFlag = 1;

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The length of a root: "C:\", or "\\server\share\" (both parts named); 0 for none.
size_t RootLength(std::string_view p) {
    // Only a drive letter followed by a backslash: "C:" and the drive-relative "C:a.txt" give 0.
    if (p.size() >= 3 && IsLetter(p[0]) && p[1] == ':' && p[2] == '\\') return 3;
    if (!StartsWith(p, "\\\\")) return 0;
    const size_t server = p.find('\\', 2);
    // An empty server or share name gives no root; "\\srv\sh\a.txt" finds server at 5, share at 8,
    // and returns 9.
    if (server == std::string_view::npos || server == 2) return 0;
    const size_t share = p.find('\\', server + 1);
    if (share == std::string_view::npos || share == server + 1) return 0;
    return share + 1;
}

// A name Windows takes for a device in any folder: CON, NUL, COM1 ... with any extension.
bool DeviceName(std::string_view step) {
    // Only the part before the first dot counts, trailing blanks dropped and ASCII upper-cased, so
    // "nul .txt" and "Com1.log" match.
    std::string base(step.substr(0, step.find('.')));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    for (char& c : base) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    static const char* const devices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"};
    for (const char* d : devices)
        if (base == d) return true;
    // COM and LPT take exactly one digit, so "LPT0" matches and "COM10" does not.
    return base.size() == 4 && (StartsWith(base, "COM") || StartsWith(base, "LPT")) && base[3] >= '0' && base[3] <= '9';
}

}   // namespace

std::string MakeInstanceHandOver(const InstanceFiles& files) {
    if (files.paths.size() > InstanceMaxPaths) return {};
    // The header takes 36 bytes; each path adds 4 + 2 * units + 2, so "C:\a.txt" (8 units) adds
    // 22.
    std::string out;
    PutU32(out, InstanceHandOverVersion);
    PutU32(out, files.follow ? FollowFlag : 0);
    PutI64(out, files.lock.firstColumn);
    PutI64(out, files.lock.firstLine);
    PutU32(out, static_cast<uint32_t>(files.lock.columns));
    PutU32(out, static_cast<uint32_t>(files.lock.rows));
    PutU32(out, static_cast<uint32_t>(files.paths.size()));
    for (const std::string& path : files.paths) {
        const std::u16string units = Utf8ToUtf16(path);
        // A path that the parser would refuse (no units, over MaxPathChars, a zero unit) fails the
        // whole message instead of being skipped.
        if (units.empty() || units.size() > MaxPathChars || units.find(u'\0') != std::u16string::npos) return {};
        PutU32(out, static_cast<uint32_t>(units.size()));
        for (char16_t c : units) {
            out.push_back(static_cast<char>(c & 0xFF));
            out.push_back(static_cast<char>(c >> 8));
        }
        out.append(2, '\0');
        // Checked after each path, so building stops as soon as InstanceMaxBytes is passed.
        if (out.size() > InstanceMaxBytes) return {};
    }
    return out;
}

bool ParseInstanceHandOver(const void* data, size_t size, InstanceFiles& out) {
    if (!data || size > InstanceMaxBytes) return false;
    Reader r{static_cast<const unsigned char*>(data), size};
    uint32_t version = 0, flags = 0, columns = 0, rows = 0, count = 0;
    InstanceFiles got;
    if (!r.U32(version) || version != InstanceHandOverVersion) return false;
    // Any bit other than FollowFlag makes the message unreadable rather than ignored.
    if (!r.U32(flags) || (flags & ~FollowFlag) != 0) return false;
    if (!r.I64(got.lock.firstColumn) || !r.I64(got.lock.firstLine) || !r.U32(columns) || !r.U32(rows)) return false;
    // The columns and rows are read unsigned, so only the upper limit needs a test.
    if (got.lock.firstColumn < 0 || got.lock.firstLine < 0 || columns > 32767 || rows > 32767) return false;
    if (!r.U32(count) || count > InstanceMaxPaths) return false;
    got.follow = (flags & FollowFlag) != 0;
    got.lock.columns = static_cast<int32_t>(columns);
    got.lock.rows = static_cast<int32_t>(rows);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t units = 0;
        std::u16string text;
        if (!r.U32(units) || units == 0 || units > MaxPathChars || !r.Units(units, text)) return false;
        got.paths.push_back(Utf16ToUtf8(text));
    }
    if (r.left != 0) return false;
    out = std::move(got);
    return true;
}

bool HandedOverPathUsable(std::string_view path) {
    if (path.empty() || !PathFits(path) || path.find('\0') != std::string_view::npos) return false;
    std::string_view p = path;
    std::string unc;
    // The rebuilt text lives in unc, which p then views; unc must stay alive as long as p is used.
    if (StartsWith(p, "\\\\?\\UNC\\")) {
        // \\?\UNC\server\share\... is read as \\server\share\... is.
        unc = "\\\\" + std::string(p.substr(8));
        p = unc;
    } else if (StartsWith(p, "\\\\?\\")) {
        p.remove_prefix(4);
        if (StartsWith(p, "\\\\")) return false;   // \\?\ of anything but a drive is a device
    } else if (StartsWith(p, "\\\\.\\")) {
        return false;
    }
    const size_t root = RootLength(p);
    // Relative names such as "dir\a.txt" and drive-relative ones end here.
    if (root == 0) return false;
    const std::string_view rest = p.substr(root);
    // No "." or ".." steps, no empty ones, a file name at the end; wild-cards only there.
    if (rest.empty() || rest.back() == '\\') return false;
    const size_t last = rest.find_last_of('\\');
    const std::string_view folders = last == std::string_view::npos ? std::string_view() : rest.substr(0, last);
    // Wild-cards are refused only in the folders, so "C:\dir\*.txt" passes.
    if (folders.find_first_of("*?") != std::string_view::npos) return false;
    // With forward slashes refused, the steps below split on backslashes alone.
    if (rest.find('/') != std::string_view::npos) return false;
    // end is the next backslash or the end of rest; after the last step at becomes rest.size() + 1
    // and the loop ends.
    for (size_t at = 0; at <= rest.size();) {
        const size_t end = std::min(rest.find('\\', at), rest.size());
        const std::string_view step = rest.substr(at, end - at);
        if (step.empty() || step == "." || step == ".." || DeviceName(step)) return false;
        at = end + 1;
    }
    // A colon only as the drive's: no alternate streams, no device names such as "CON:".
    return rest.find(':') == std::string_view::npos;
}

std::string InstanceKey(std::string_view userSid, std::string_view section) {
    std::string key = "Lectorix.Instance.";
    for (char c : userSid)
        key.push_back((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ? c : '_');
    key.push_back('.');
    // The section as hexadecimal of its bytes, ASCII letters upper-cased: any character,
    // a backslash too, stays apart from every other.
    static const char digits[] = "0123456789ABCDEF";
    for (char c : section) {
        // Only ASCII letters are folded, so "Main" and "MAIN" give the same key; 'A' then yields
        // "41".
        const auto b = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        key.push_back(digits[b >> 4]);
        key.push_back(digits[b & 15]);
    }
    return key;
}
