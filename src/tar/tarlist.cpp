#include "tar/tarlist.h"

#include <algorithm>
#include <cstring>

#include "base/ids.h"
#include "document/format.h"

namespace {

constexpr size_t NameField = 100, LinkField = 100, PrefixField = 155;
// An L, K or x entry larger than this is no name nor header we will hold.
constexpr int64_t MetaLimit = 1 << 20;
// Headers are read through a window of this size, so that a run of small members costs
// one read of the document per window rather than one per header.
constexpr int64_t WindowSize = 256 * 1024;

std::span<const uint8_t> Field(std::span<const uint8_t> block, size_t at, size_t n) { return block.subspan(at, n); }

std::string FieldText(std::span<const uint8_t> f) {
    size_t n = 0;
    while (n < f.size() && f[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(f.data()), n);
}

// POSIX ustar ("ustar\0" "00") keeps a prefix of the name at 345; GNU's "ustar  \0"
// keeps times there instead.
bool PosixMagic(std::span<const uint8_t> block) { return std::memcmp(block.data() + 257, "ustar\0", 6) == 0; }

bool AllZero(std::span<const uint8_t> block) {
    return std::all_of(block.begin(), block.end(), [](uint8_t b) { return b == 0; });
}

// The stream read forward through a window; a member's data is stepped over.
class Window {
public:
    explicit Window(ByteReader& file) : file_(file) {}
    // The n bytes at offset (n at most WindowSize); fewer when the stream ends first.
    std::span<const uint8_t> At(int64_t offset, int64_t n) {
        if (offset < base_ || offset + n > base_ + static_cast<int64_t>(bytes_.size())) {
            bytes_.resize(static_cast<size_t>(WindowSize));
            const int64_t got = file_.ReadAt(offset, bytes_.data(), WindowSize);
            bytes_.resize(got > 0 ? static_cast<size_t>(got) : 0);
            base_ = offset;
        }
        const int64_t from = offset - base_;
        const int64_t have = std::min<int64_t>(n, static_cast<int64_t>(bytes_.size()) - from);
        return std::span<const uint8_t>(bytes_.data() + from, static_cast<size_t>(std::max<int64_t>(have, 0)));
    }
    // Whether the stream holds the byte before end (a member's data is all there).
    bool Reaches(int64_t end) {
        if (end <= base_ + static_cast<int64_t>(bytes_.size())) return true;
        uint8_t b;
        return file_.ReadAt(end - 1, &b, 1) == 1;
    }
    // n bytes at offset, however many windows they span; false when the stream ends first.
    bool Read(int64_t offset, int64_t n, std::string& out) {
        out.resize(static_cast<size_t>(n));
        int64_t done = 0;
        while (done < n) {
            const std::span<const uint8_t> part = At(offset + done, std::min(n - done, WindowSize));
            if (part.empty()) return false;
            std::memcpy(out.data() + done, part.data(), part.size());
            done += static_cast<int64_t>(part.size());
        }
        return true;
    }

private:
    ByteReader& file_;
    std::vector<uint8_t> bytes_;
    int64_t base_ = 0;
};

// What an extended header (x) says of the entry after it.
struct PaxFields {
    bool hasPath = false, hasLink = false, hasSize = false, hasTime = false, hasUser = false, hasGroup = false;
    std::string path, link, user, group;
    int64_t size = 0, time = 0;
};

bool DecimalNumber(std::string_view text, int64_t& value, bool allowFraction) {
    bool negative = false;
    size_t i = 0;
    if (allowFraction && i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    if (i == text.size()) return false;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && allowFraction) break;
        if (c < '0' || c > '9' || v > (INT64_MAX - 9) / 10) return false;
        v = v * 10 + (c - '0');
    }
    value = negative ? -v : v;
    return true;
}

// "length key=value\n" records; false on a record that does not hold together.
bool ParsePax(std::string_view data, PaxFields& pax) {
    while (!data.empty()) {
        // Some writers pad the data with NULs after the last record.
        if (data.front() == '\0') break;
        const size_t blank = data.find(' ');
        int64_t length = 0;
        if (blank == std::string_view::npos || !DecimalNumber(data.substr(0, blank), length, false) ||
            length <= static_cast<int64_t>(blank) + 1 || length > static_cast<int64_t>(data.size()) ||
            data[static_cast<size_t>(length) - 1] != '\n')
            return false;
        const std::string_view record = data.substr(blank + 1, static_cast<size_t>(length) - blank - 2);
        data.remove_prefix(static_cast<size_t>(length));
        const size_t eq = record.find('=');
        if (eq == std::string_view::npos) return false;
        const std::string_view key = record.substr(0, eq), value = record.substr(eq + 1);
        if (key == "path") {
            pax.hasPath = true;
            pax.path = value;
        } else if (key == "linkpath") {
            pax.hasLink = true;
            pax.link = value;
        } else if (key == "size") {
            if (!DecimalNumber(value, pax.size, false)) return false;
            pax.hasSize = true;
        } else if (key == "mtime") {
            pax.hasTime = DecimalNumber(value, pax.time, true);
        } else if (key == "uname") {
            pax.hasUser = true;
            pax.user = value;
        } else if (key == "gname") {
            pax.hasGroup = true;
            pax.group = value;
        }
    }
    return true;
}

TarEntryKind KindOf(char type) {
    switch (type) {
    case '0':
    case '\0':
    case '7':
        return TarEntryKind::File;
    case '5':
    case 'D':
        return TarEntryKind::Directory;
    case '1':
        return TarEntryKind::HardLink;
    case '2':
        return TarEntryKind::SymLink;
    default:
        return TarEntryKind::Other;
    }
}

// A name or link held in an L or K entry: up to its first NUL.
std::string LongName(const std::string& data) { return data.substr(0, std::min(data.find('\0'), data.size())); }

}   // namespace

TarDirectory ReadTarDirectory(ByteReader& file) {
    TarDirectory dir;
    Window window(file);
    PaxFields pax;
    std::string longName, longLink;
    bool hasLongName = false, hasLongLink = false, pending = false;
    std::string data;
    const auto fail = [&dir](TarFault fault, int64_t at) {
        dir.fault = fault;
        dir.faultOffset = at;
        return dir;
    };
    for (int64_t offset = 0;;) {
        const std::span<const uint8_t> block = window.At(offset, TarBlock);
        // A stream that ends between members ends the archive, as tar reads it; one that
        // ends after an L, K or x has lost the member they were for.
        if (block.empty()) return pending ? fail(TarFault::Cut, offset) : dir;
        if (static_cast<int64_t>(block.size()) < TarBlock) return fail(TarFault::Cut, offset);
        if (AllZero(block)) return pending ? fail(TarFault::BadHeader, offset) : dir;
        if (!TarChecksumMatches(block)) return fail(TarFault::BadChecksum, offset);
        const char type = static_cast<char>(block[156]);
        int64_t size = 0;
        if (!TarNumber(Field(block, 124, 12), size)) return fail(TarFault::BadHeader, offset);
        if (pax.hasSize && type != 'x' && type != 'g' && type != 'L' && type != 'K') size = pax.size;
        const int64_t dataOffset = offset + TarBlock;
        if (size > INT64_MAX - dataOffset - TarBlock) return fail(TarFault::BadHeader, offset);
        const int64_t next = dataOffset + (size + TarBlock - 1) / TarBlock * TarBlock;

        if (type == 'L' || type == 'K' || type == 'x' || type == 'g') {
            if (size > MetaLimit) return fail(TarFault::BadHeader, offset);
            if (!window.Read(dataOffset, size, data)) return fail(TarFault::Cut, offset);
            if (type == 'L') {
                longName = LongName(data);
                hasLongName = pending = true;
            } else if (type == 'K') {
                longLink = LongName(data);
                hasLongLink = pending = true;
            } else if (type == 'x') {
                if (!ParsePax(data, pax)) return fail(TarFault::BadHeader, offset);
                pending = true;
            }
            // A global header's fields (g) are not needed to list or view a member.
            offset = next;
            continue;
        }

        if (dir.entries.size() >= TarEntriesMax) return fail(TarFault::TooMany, offset);
        TarEntry e;
        e.type = type;
        e.kind = KindOf(type);
        // Only the low bits: the type bits some writers add are the type flag's business.
        int64_t mode = 0;
        if (TarNumber(Field(block, 100, 8), mode)) e.mode = static_cast<uint32_t>(mode & 07777);
        if (pax.hasPath) e.name = pax.path;
        else if (hasLongName) e.name = longName;
        else {
            e.name = FieldText(Field(block, 0, NameField));
            const std::string prefix = PosixMagic(block) ? FieldText(Field(block, 345, PrefixField)) : std::string();
            if (!prefix.empty()) e.name = prefix + "/" + e.name;
        }
        if (pax.hasLink) e.link = pax.link;
        else if (hasLongLink) e.link = longLink;
        else e.link = FieldText(Field(block, 157, LinkField));
        int64_t time = 0;
        if (pax.hasTime) e.time = pax.time;
        else if (TarNumber(Field(block, 136, 12), time)) e.time = time;
        const bool magic = TarUstarMagic(block);
        if (pax.hasUser) e.user = pax.user;
        else if (magic) e.user = FieldText(Field(block, 265, 32));
        if (pax.hasGroup) e.group = pax.group;
        else if (magic) e.group = FieldText(Field(block, 297, 32));
        int64_t id = 0;
        if (e.user.empty() && TarNumber(Field(block, 108, 8), id)) e.user = std::to_string(id);
        if (e.group.empty() && TarNumber(Field(block, 116, 8), id)) e.group = std::to_string(id);
        // A link's header may carry a size, but no data follows it.
        if (e.kind == TarEntryKind::HardLink || e.kind == TarEntryKind::SymLink) {
            e.size = 0;
        } else {
            e.size = size;
        }
        e.headerOffset = offset;
        e.dataOffset = dataOffset;
        const int64_t dataEnd = e.kind == TarEntryKind::HardLink || e.kind == TarEntryKind::SymLink ? dataOffset : next;
        pax = PaxFields{};
        hasLongName = hasLongLink = pending = false;
        const int64_t skip = e.kind == TarEntryKind::HardLink || e.kind == TarEntryKind::SymLink ? 0 : size;
        if (skip > 0 && !window.Reaches(dataOffset + skip)) {
            e.cut = true;
            dir.entries.push_back(std::move(e));
            return fail(TarFault::Cut, offset);
        }
        dir.entries.push_back(std::move(e));
        offset = dataEnd;
    }
}

std::string TarListLine(const TarEntry& entry, const IntlSettings& intl) {
    std::string date, clock;
    FormatFileDate(entry.time, intl, date, clock);
    std::string name = entry.name;
    switch (entry.kind) {
    case TarEntryKind::Directory:
        if (name.empty() || name.back() != '/') name += '/';
        break;
    case TarEntryKind::SymLink:
        name += " -> " + entry.link;
        break;
    case TarEntryKind::HardLink:
        name += " link to " + entry.link;
        break;
    default:
        break;
    }
    return date + "\t" + clock + "\t" + FormatThousands(entry.size) + "\t" + name;
}

bool TarViewable(const TarEntry& entry) { return entry.kind == TarEntryKind::File && !entry.cut; }

int TarFaultMessage(const TarDirectory& dir, std::string (&args)[2]) {
    args[0] = FormatThousands(dir.faultOffset);
    args[1] = FormatThousands(static_cast<int64_t>(dir.entries.size()));
    switch (dir.fault) {
    case TarFault::None:
        return 0;
    case TarFault::Cut:
        return IDS_TARCUT;
    case TarFault::BadChecksum:
        return IDS_TARCHECKSUM;
    case TarFault::BadHeader:
        return IDS_TARBADHEADER;
    case TarFault::TooMany:
        return IDS_TARTOOMANY;
    }
    return 0;
}
