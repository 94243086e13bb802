// String-table texts the portable code shows. The core carries the default texts; the
// Windows program installs a source that loads them from its string table instead.
#ifndef LECTORIX_DOCUMENT_TEXTS_H
#define LECTORIX_DOCUMENT_TEXTS_H

#include <string>

#include "base/ids.h"   // the string numbers

// Texts of the program that have no string number.
inline constexpr const char* TextUnknownType = "Unknown";
inline constexpr const char* TextDateAndTime = "%s  %s";

// Fills out with text id and returns true, or returns false for an unknown id.
using TextSource = bool (*)(int id, std::string& out);

// Installs the source LoadText uses (null: the defaults).
void SetTextSource(TextSource source);

// Text id, at most maxChars characters; empty when there is no such text.
std::string LoadText(int id, size_t maxChars = 255);

// The core's own copy of the texts, keyed by number.
bool DefaultText(int id, std::string& out);

#endif
