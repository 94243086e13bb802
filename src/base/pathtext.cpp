#include "base/pathtext.h"

#include <algorithm>
#include <cstdint>

void SplitPath(std::string_view path, std::string& directory, std::string& name)
{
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

std::string ShortenPath(std::string_view text, int width, bool useSlash)
{
    const char sep = useSlash ? '/' : '\\';
    const int64_t length = static_cast<int64_t>(text.size());
    if (length <= width) return std::string(text);
    // Without a separator there is no head to keep: only the tail is shown.
    const size_t first = text.find(sep);
    const int64_t head = first == std::string_view::npos ? 0 : static_cast<int64_t>(first) + 1;
    std::string result(text.substr(0, static_cast<size_t>(head)));
    result += "...";
    // From the position excess characters after the head (never past the end, which a
    // width below 3 would ask for) on to the next separator.
    const int64_t excess = length - width + 3 - head;
    const size_t from = static_cast<size_t>(std::min(head + excess, length));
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
