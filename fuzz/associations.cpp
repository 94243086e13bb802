// The associations come from the registry and WIN.INI, which any program may fill. Fed
// arbitrary keys and values, the tables stay within their limits, every extension is one
// to three upper-case characters, every class index points into the class table, and each
// extension listed is described.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "document/associations.h"
#include "check.h"

namespace {

// Lines "name=value" are registry subkeys with their default values ("!" first: a key
// that cannot be read); lines starting with "#" are WIN.INI [Extensions] keys.
struct FuzzSource final : AssociationSource {
    std::vector<std::string> keys;
    std::map<std::string, std::string> values;
    std::vector<std::string> profile;
    bool OpenRoot() override { return true; }
    void CloseRoot() override {}
    Enum EnumKey(uint32_t index, std::string& name) override {
        if (index >= keys.size()) return Enum::NoMore;
        if (!keys[index].empty() && keys[index][0] == '!') return Enum::Skip;
        name = keys[index];
        return Enum::Ok;
    }
    bool QueryValue(const std::string& subkey, size_t bufferSize, std::string& value) override {
        const auto it = values.find(subkey);
        if (it == values.end() || it->second.size() + 1 > bufferSize) return false;
        value = it->second;
        return true;
    }
    std::vector<std::string> ProfileKeys(const char*) override { return profile; }
};

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSource source;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        const size_t cut = rest.find('\n');
        const std::string_view line = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
        if (!line.empty() && line[0] == '#') {
            source.profile.emplace_back(line.substr(1));
            continue;
        }
        const size_t eq = line.find('=');
        source.keys.emplace_back(line.substr(0, eq));
        if (eq != std::string_view::npos)
            source.values[std::string(line.substr(0, eq))] = std::string(line.substr(eq + 1));
    }
    const Associations tables = LoadAssociations(source);
    const std::vector<std::string>& classes = tables.ClassTable;

    Check(tables.ExtensionTable.size() <= ExtensionTableMax && classes.size() <= ClassTableMax);
    for (const std::string& c : classes) Check(!c.empty() && c.size() <= ClassNameMax);
    for (const ExtensionEntry& e : tables.ExtensionTable) {
        Check(!e.Extension.empty() && e.Extension.size() <= 3);
        for (char c : e.Extension) Check(!(c >= 'a' && c <= 'z'));
        Check(e.ClassIndex <= classes.size());
        std::string ext = e.Extension, out;
        Check(DescribeExtension(tables, ext, out) && !out.empty());
        if (e.ClassIndex != 0) Check(out == classes[e.ClassIndex - 1] || ext != e.Extension);
    }
    std::string unknown = "WXYZ", out;   // longer than any extension kept
    Check(!DescribeExtension(tables, unknown, out));
    return 0;
}
