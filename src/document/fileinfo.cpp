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

// Date and time as the dialog shows the last change; empty when t cannot be converted.
std::string FormatWhen(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    const std::tm* local = static_cast<int64_t>(t) == seconds ? std::localtime(&t) : nullptr;
    if (!local) return std::string();
    const std::tm parts = *local;
    return FormatTm("%a %d %b, %Y", parts) + " " + FormatTm("at %I:%M:%S %p", parts);
}

void DescribePe(const PeFacts& pe, FileInfoText& out) {
    out.Build = PeMachineName(pe.Machine) + " " + PeSubsystemName(pe.Subsystem) + (pe.IsDll ? " DLL" : " program");
    if (pe.DotNet) out.Build += ", .NET";
    if (pe.Signed) out.Build += ", signed";
    out.Linked = FormatWhen(pe.TimeStamp);
    if (!out.Linked.empty()) out.Linked += ", ";
    out.Linked += FormatThousands(pe.ExportCount) + (pe.ExportCount == 1 ? " export" : " exports");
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
    if (in.ViewingZipMember) out.Type += ZippedSuffix;

    // 513, not 512: 511 bytes already count as 1K.
    out.Size = FormatThousands(in.FileSize) + " Bytes (" + FormatThousands((in.FileSize + 513) / 1024) + "K)";
    if (!in.Compression.empty()) {
        // Both sizes and how much the one holds of the other, on the one line.
        char ratio[32] = "";
        if (in.StoredSize > 0)
            std::snprintf(ratio, sizeof ratio, " (%.1f:1)",
                          static_cast<double>(in.FileSize) / static_cast<double>(in.StoredSize));
        out.Size =
            FormatThousands(in.FileSize) + " Bytes; " + in.Compression + " " + FormatThousands(in.StoredSize) + ratio;
    }
    out.Lines = in.IsText ? FormatThousands(in.LineCount) : notAvailable;

    // English names whatever the [intl] settings: the C library's own locale.
    const std::time_t t = static_cast<std::time_t>(in.FileTime);
    const std::tm* local = static_cast<int64_t>(t) == in.FileTime ? std::localtime(&t) : nullptr;
    if (local) {
        const std::tm parts = *local;
        out.Date = FormatTm("%a %d %b, %Y", parts);
        out.Time = FormatTm("at %I:%M:%S %p", parts);
    }

    out.Attributes = FormatAttributes(in.Attributes);

    out.ProgramPart =
        !details.Description.empty() || !details.Version.empty() || details.ImportCount != 0 || details.Pe.Present;
    if (details.Pe.Present) DescribePe(details.Pe, out);
    if (out.ProgramPart) {
        for (std::string* field : {&details.Description, &details.Version, &details.Company})
            if (field->empty()) *field = notAvailable;
    }
    return out;
}
