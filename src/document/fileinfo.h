// The texts of the File Information dialog for the open document.
#ifndef LECTORIX_DOCUMENT_FILEINFO_H
#define LECTORIX_DOCUMENT_FILEINFO_H

#include <cstdint>
#include <string>

#include "base/intl.h"

struct ProgramDetails;

// What the dialog reports about the document, as gathered when it was opened.
struct FileInfoInputs {
    std::string Path;               // full path, shown as it is spelt
    uint16_t Kind = 0;              // FileKind
    std::string DocumentTypeText;   // the extension's description; empty when none
    bool IsText = true;
    bool ViewingZipMember = false;
    int64_t FileSize = 0;
    int64_t LineCount = 0;
    int64_t FileTime = 0;      // seconds since 1970
    uint16_t Attributes = 0;   // DOS attribute bits
    // A compressed file shown as what it holds: "gzip" and the file's own size.
    std::string Compression;
    int64_t StoredSize = 0;
    IntlSettings Intl;   // the system's time settings, for the clocks
    // Added to the type of any compressed file: "gzip", "gzip, compressed bytes", "looks
    // like gzip, method 7" (CompressionNote).
    std::string CompressionNote;
};

struct FileInfoText {
    std::string Path;           // 410
    std::string Type;           // 412
    std::string Size;           // 411
    std::string Lines;          // 413
    std::string Date;           // 414: empty when the time cannot be converted
    std::string Time;           // 415
    std::string Attributes;     // 416
    bool ProgramPart = false;   // the lower half (418 to 420) is shown
    // PE programs only (empty otherwise): "x64 GUI program, .NET, signed" and the link
    // time with the export count.
    std::string Build;
    std::string Linked;
};

// The dialog's texts. When the lower half is shown, the empty Description, Version and
// Company of details become "N/A" in details itself, as the dialog shows them.
FileInfoText DescribeFileInfo(const FileInfoInputs& in, ProgramDetails& details);

#endif
