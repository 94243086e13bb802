// Cutting paths apart and down to size.
#ifndef LECTORIX_BASE_PATHTEXT_H
#define LECTORIX_BASE_PATHTEXT_H

#include <string>
#include <string_view>

// Longest path the wide calls accept, in UTF-16 units (the \\?\ form's limit). A UTF-8
// text has at least as many bytes as units, so it also bounds what is read for a path.
constexpr size_t MaxPathChars = 32767;

// Whether path (UTF-8) is short enough for the system: at most MaxPathChars units.
bool PathFits(std::string_view path);

// Splits at the last backslash or colon after the first character: a backslash is cut
// off, a colon stays with the directory. No separator: an empty directory.
void SplitPath(std::string_view path, std::string& directory, std::string& name);

// Whether the system would open another file than path names: Win32 drops the dots and
// blanks that end a file name ("a.txt." opens "a.txt"), unless the path has the \\?\ form.
bool LosesTrailingDotOrBlank(std::string_view path);

// Fits text into about width characters by putting "..." after its first separator
// (slash or backslash) and keeping the tail from a separator on. Text no longer than
// width comes back unchanged.
std::string ShortenPath(std::string_view text, int width, bool useSlash);

// One argument as the C runtime's command-line parser reads it back unchanged: in
// quotes, with quotes escaped and the backslashes before them doubled.
std::string QuoteArgument(std::string_view argument);

#endif
