#include "base/pathtext.h"

#include <algorithm>
#include <cstdint>

#include "base/unicode.h"

namespace {

// Byte offset of character number chars (counted as Utf8Length counts them) in text.
size_t CharOffset(std::string_view text, int64_t chars) {
    size_t pos = 0;
    while (chars-- > 0 && pos < text.size()) NextUtf8(text, pos, true);
    return pos;
}

}   // namespace

bool PathFits(std::string_view path) {
    // Every UTF-16 unit needs at least one byte, and at most three stand for one unit.
    if (path.size() <= MaxPathChars) return true;
    return path.size() <= 3 * MaxPathChars && Utf8ToUtf16(path).size() <= MaxPathChars;
}

void SplitPath(std::string_view path, std::string& directory, std::string& name) {
    for (size_t i = path.size(); i-- > 1;) {
        if (path[i] == '\\' || path[i] == ':') {
            directory = path.substr(0, path[i] == ':' ? i + 1 : i);
            name = path.substr(i + 1);
            return;
        }
    }
    directory.clear();
    name = path;
}

bool LosesTrailingDotOrBlank(std::string_view path) {
    if (path.starts_with("\\\\?\\")) return false;
    const size_t cut = path.find_last_of("\\/:");
    const std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
    if (name.empty() || name == "." || name == "..") return false;
    return name.back() == '.' || name.back() == ' ';
}

std::string ShortenPath(std::string_view text, int width, bool useSlash) {
    const char sep = useSlash ? '/' : '\\';
    // Counted in characters, so a name is never cut inside one.
    const int64_t length = static_cast<int64_t>(Utf8Length(text));
    if (length <= width) return std::string(text);
    // Without a separator there is no head to keep: only the tail is shown.
    const size_t first = text.find(sep);
    const size_t headBytes = first == std::string_view::npos ? 0 : first + 1;
    const int64_t head = static_cast<int64_t>(Utf8Length(text.substr(0, headBytes)));
    std::string result(text.substr(0, headBytes));
    result += "...";
    // From the position excess characters after the head (never past the end, which a
    // width below 3 would ask for) on to the next separator.
    const int64_t excess = length - width + 3 - head;
    const size_t from = CharOffset(text, std::min(head + excess, length));
    const size_t next = text.find(sep, from);
    result += text.substr(next == std::string_view::npos ? from : next);
    return result;
}

std::string QuoteArgument(std::string_view argument) {
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are literal unless a quote follows them.
        out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, '\\');   // the closing quote follows them
    out += '"';
    return out;
}
