// lcxpeinfo FILE...: what File Information learns of each file, one JSON object a line,
// for the comparison with another reader of PE files (pefile_compare.py). The facts are
// printed as numbers, the texts as the dialog shows them.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/bytereader.h"
#include "document/fileinfo.h"
#include "document/filekind.h"
#include "document/programdetails.h"

namespace {

std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (const char ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else {
            out += ch;   // UTF-8 (WTF-8) as it is
        }
    }
    return out + "\"";
}

const char* Bool(bool b) { return b ? "true" : "false"; }

void Describe(const char* path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file; a path that cannot be opened gives an empty vector, which is still
    // identified and printed.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    MemoryReader reader(bytes);
    FileStat st{static_cast<int64_t>(bytes.size()), 0, 0};
    FileKindInfo info;
    // Without WantDetails, IdentifyFile leaves the details record untouched, as the tests next to
    // this tool show.
    info.WantDetails = 1;
    ProgramDetails d;
    IdentifyFile(reader, &st, info, &d);
    // The import names are read back from the file through the offsets IdentifyFile stored in d.
    const std::vector<std::string> imports = ImportedModuleNames(reader, d);
    const PeFacts& pe = d.Pe;
    std::string line = "{\"path\":" + Quoted(path) + ",\"kind\":" + std::to_string(info.Kind) +
                       ",\"pe\":" + Bool(pe.Present) + ",\"machine\":" + std::to_string(pe.Machine) +
                       ",\"plus\":" + Bool(pe.Plus) + ",\"subsystem\":" + std::to_string(pe.Subsystem) +
                       ",\"dll\":" + Bool(pe.IsDll) + ",\"time\":" + std::to_string(pe.TimeStamp) +
                       ",\"dotnet\":" + Bool(pe.DotNet) + ",\"signed\":" + Bool(pe.Signed) +
                       ",\"exports\":" + std::to_string(pe.ExportCount) + ",\"imports\":[";
    // A comma goes before every name but the first.
    for (size_t i = 0; i < imports.size(); ++i) line += (i ? "," : "") + Quoted(imports[i]);
    line += "],\"description\":" + Quoted(d.Description) + ",\"version\":" + Quoted(d.Version) +
            ",\"company\":" + Quoted(d.Company);
    // Only kind and size feed the dialog texts here. IsText is set to false because the files
    // described are programs.
    FileInfoInputs fi;
    fi.Kind = info.Kind;
    fi.FileSize = st.size;
    fi.IsText = false;
    const FileInfoText text = DescribeFileInfo(fi, d);
    line += ",\"type\":" + Quoted(text.Type) + ",\"build\":" + Quoted(text.Build) +
            ",\"linked\":" + Quoted(text.Linked) + "}";
    std::puts(line.c_str());
}

}   // namespace

// Prints one line per argument, in the order given, and exits with 0 whatever the files hold.
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) Describe(argv[i]);
    return 0;
}
