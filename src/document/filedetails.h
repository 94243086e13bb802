// The five texts of the Select-a-file dialog's details panel for one file.
#ifndef LECTORIX_DOCUMENT_FILEDETAILS_H
#define LECTORIX_DOCUMENT_FILEDETAILS_H

#include <string>
#include <string_view>
#include "document/associations.h"
#include "document/bytereader.h"
#include "base/intl.h"

struct FileDetailsText {
    std::string Path;         // control 601: the directory ("C:" shown as "C:\")
    std::string Type;         // 602
    std::string LastChange;   // 603
    std::string Size;         // 604
    std::string Attributes;   // 605
};

// path is the entry's full path; file is null when it could not be opened (602 to 605
// then stay empty) and st null when its stat failed. A file of no known kind is typed
// by its extension in associations.
FileDetailsText DescribeFileDetails(std::string_view path, ByteReader* file, const FileStat* st,
                                    const IntlSettings& intl, const Associations& associations);

#endif
