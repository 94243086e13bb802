// Cutting paths apart and down to size.
#ifndef LECTORIX_BASE_PATHTEXT_H
#define LECTORIX_BASE_PATHTEXT_H

#include <string>
#include <string_view>

constexpr size_t MaxPathChars = 259;   // longest path we accept (MAX_PATH less the NUL)

// Splits at the last backslash or colon after the first character: a backslash is cut
// off, a colon stays with the directory. No separator: an empty directory.
void SplitPath(std::string_view path, std::string& directory, std::string& name);

// Fits text into about width characters by putting "..." after its first separator
// (slash or backslash) and keeping the tail from a separator on. Text no longer than
// width comes back unchanged.
std::string ShortenPath(std::string_view text, int width, bool useSlash);

// One argument as the C runtime's command-line parser reads it back unchanged: in
// quotes, with quotes escaped and the backslashes before them doubled.
std::string QuoteArgument(std::string_view argument);

#endif
