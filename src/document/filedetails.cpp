/*
 * Fills the details panel's texts for one file. The directory comes from the path alone, so it is
 * set even when the file could not be opened. The type comes from IdentifyFile, or else from the
 * description the associations give the extension. The date, size and attributes come from the
 * FileKindInfo that identification filled from st.
 */
#include "document/filedetails.h"

#include <initializer_list>
#include "document/associations.h"
#include "document/filekind.h"
#include "document/format.h"
#include "document/texts.h"

namespace {

constexpr size_t KindNameMax = 39;

size_t LastSeparator(std::string_view path) { return path.find_last_of("\\/"); }

// The "%s" fields of a text, filled in order in one pass, so an argument's own text is
// never taken for a field.
std::string Substitute(std::string_view format, std::initializer_list<std::string_view> args) {
    std::string out;
    auto arg = args.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        // A "%s" left over once the arguments run out is copied as it stands.
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && arg != args.end()) {
            out += *arg++;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

}   // namespace

FileDetailsText DescribeFileDetails(std::string_view path, ByteReader* file, const FileStat* st,
                                    const IntlSettings& intl, const Associations& associations) {
    FileDetailsText out;
    const size_t sep = LastSeparator(path);
    // With no separator the directory is empty; "C:\name" leaves "C:", which gets its backslash
    // back.
    out.Path = sep == std::string_view::npos ? std::string() : std::string(path.substr(0, sep));
    if (!out.Path.empty() && out.Path.back() == ':') out.Path += '\\';
    if (!file) return out;

    FileKindInfo info;   // WantDetails 0: no program details for the panel
    IdentifyFile(*file, st, info);

    if (info.Kind != NotIdentified) {
        out.Type = LoadText(IDS_KIND_BASE + info.Kind, KindNameMax);
    } else {
        // The extension follows the last dot of the name alone, so "a.b\c" has none; a trailing
        // dot gives an empty one and the unknown type.
        const std::string_view name = sep == std::string_view::npos ? path : path.substr(sep + 1);
        const size_t dot = name.find_last_of('.');
        std::string ext = dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
        if (ext.empty() || !DescribeExtension(associations, ext, out.Type)) out.Type = TextUnknownType;
    }

    std::string date, clock;
    FormatFileDate(info.Time, intl, date, clock);
    out.LastChange = Substitute(TextDateAndTime, {date, clock});
    out.Size = FormatCount(info.Size, "byte", "bytes");
    out.Attributes = FormatAttributes(info);
    return out;
}
