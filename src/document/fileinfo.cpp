#include "document/fileinfo.h"

#include <cstdio>
#include <ctime>

#include "document/format.h"
#include "document/pedetails.h"
#include "document/programdetails.h"
#include "document/texts.h"
#include "base/pathtext.h"
#include "base/translate.h"

namespace {

constexpr size_t KindNameMax = 39;
constexpr size_t NotAvailableMax = 29;
constexpr int PathWidth = 32;
constexpr size_t DateFieldMax = 20;

// The dialog's own words, which have no string number.
constexpr const char* TypeText = "Text";
constexpr const char* TypeNonText = "Non-Text";
constexpr const char* ZippedSuffix = " (Zipped)";

// strftime into a field of at most DateFieldMax characters; empty when it does not fit.
std::string FormatTm(const char* format, const std::tm& parts) {
    char text[DateFieldMax + 1];
    const size_t n = std::strftime(text, sizeof text, format, &parts);
    return n == 0 ? std::string() : std::string(text, n);
}

// The dialog's date ("Thu 03 Mar, 1994") and its clock, which follows the system's time
// settings as every clock of the program does ("at 01:05:00 PM", "at 13:05:00"). Both
// empty when t cannot be converted.
struct When {
    std::string date, time;
};
When DescribeWhen(int64_t seconds, const IntlSettings& intl) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    const std::tm* local = static_cast<int64_t>(t) == seconds ? std::localtime(&t) : nullptr;
    if (!local) return {};
    const std::tm parts = *local;
    // English names whatever the [intl] settings: the C library's own locale.
    return {FormatTm("%a %d %b, %Y", parts), "at " + FormatTimeParts(parts.tm_hour, parts.tm_min, intl, parts.tm_sec)};
}

void DescribePe(const PeFacts& pe, const IntlSettings& intl, FileInfoText& out) {
    out.Build = PeMachineName(pe.Machine) + " " + PeSubsystemName(pe.Subsystem) + (pe.IsDll ? " DLL" : " program");
    if (pe.DotNet) out.Build += ", .NET";
    if (pe.Signed) out.Build += ", signed";
    const When linked = DescribeWhen(pe.TimeStamp, intl);
    if (!linked.date.empty()) out.Linked = linked.date + " " + linked.time + ", ";
    out.Linked += FormatCount(pe.ExportCount, "export", "exports");
}

}   // namespace

FileInfoText DescribeFileInfo(const FileInfoInputs& in, ProgramDetails& details) {
    FileInfoText out;
    const std::string notAvailable = LoadText(IDS_NOTAVAILABLE, NotAvailableMax);

    // Shown as the file system spells it: folding the case of a name in another script
    // would show a name the file does not have.
    out.Path = ShortenPath(in.Path, PathWidth, false);

    if (in.Kind != 0) out.Type = LoadText(IDS_KIND_BASE + in.Kind, KindNameMax);
    else if (!in.DocumentTypeText.empty()) out.Type = in.DocumentTypeText;
    else out.Type = in.IsText ? TypeText : TypeNonText;
    if (!in.CompressionNote.empty()) out.Type += " (" + in.CompressionNote + ")";
    if (in.ViewingZipMember) out.Type += ZippedSuffix;

    // 513, not 512: 511 bytes already count as 1K.
    out.Size = FormatCount(in.FileSize, "Byte", "Bytes") + " (" + FormatThousands((in.FileSize + 513) / 1024) + "K)";
    if (!in.Compression.empty()) {
        // Both sizes and how much the one holds of the other, on the one line.
        char ratio[32] = "";
        if (in.StoredSize > 0)
            std::snprintf(ratio, sizeof ratio, " (%.1f:1)",
                          static_cast<double>(in.FileSize) / static_cast<double>(in.StoredSize));
        out.Size = FormatCount(in.FileSize, "Byte", "Bytes") + "; " + in.Compression + " " +
                   FormatThousands(in.StoredSize) + ratio;
    }
    out.Lines = in.IsText ? FormatThousands(in.LineCount) : notAvailable;

    const When changed = DescribeWhen(in.FileTime, in.Intl);
    out.Date = changed.date;
    out.Time = changed.time;

    out.Attributes = FormatAttributes(in.Attributes);

    out.ProgramPart =
        !details.Description.empty() || !details.Version.empty() || details.ImportCount != 0 || details.Pe.Present;
    if (details.Pe.Present) DescribePe(details.Pe, in.Intl, out);
    if (out.ProgramPart) {
        for (std::string* field : {&details.Description, &details.Version, &details.Company})
            if (field->empty()) *field = notAvailable;
    }
    return out;
}
