// 8-bit code pages as glibc's iconv and Unicode tables read them, for the search tests
// that run Find in 8-bit text of another system's code page.
#ifndef LECTORIX_TESTS_SEARCH_CODEPAGE_TESTUTIL_H
#define LECTORIX_TESTS_SEARCH_CODEPAGE_TESTUTIL_H

#include <string>
#include "base/translate.h"

// Text in code page cp as UTF-8, or the other way (empty where iconv refuses).
std::string Iconv(const std::string& in, const char* to, const char* from);
// UTF-8 text in code page cp as the Find dialog hands it over: a character the code page
// has no bytes for becomes '?', as Windows writes it.
std::string InCodePage(const std::string& utf8, const char* cp);
// A code page's letters, case and characters (a two-byte code page's pairs too), as glibc
// gives them.
ByteCase GlibcCase(const char* cp);

#endif
