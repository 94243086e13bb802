#include "document/associations.h"

#include <algorithm>
#include "base/translate.h"

std::vector<ExtensionEntry> ExtensionTable;
std::vector<std::string> ClassTable;
bool ClassTableAllocated = false;

namespace {
constexpr size_t ExtensionValueBuffer = 80;
constexpr size_t DescriptionBuffer = 512;
}  // namespace

void ResetAssociations() {
    ExtensionTable.clear();
    ClassTable.clear();
    ExtensionTable.reserve(ExtensionTableMax);
    ClassTable.reserve(ClassTableMax);
    ClassTableAllocated = true;
}

uint16_t InternClass(const std::string& name) {
    if (name.empty() || name.size() > ClassNameMax) return 0;
    const auto it = std::find(ClassTable.begin(), ClassTable.end(), name);
    if (it != ClassTable.end()) return static_cast<uint16_t>(it - ClassTable.begin() + 1);
    if (ClassTable.size() >= ClassTableMax) return 0;
    ClassTable.push_back(name);
    return static_cast<uint16_t>(ClassTable.size());
}

void AddExtension(AssociationSource* source, std::string ext) {
    if (ExtensionTable.size() >= ExtensionTableMax) return;
    if (ext.size() < 2 || ext.size() > 4) return;
    AnsiUpper(ext);
    const std::string bare = ext.substr(1);
    // The first entry for an extension wins: the registry is read before WIN.INI.
    for (const ExtensionEntry& e : ExtensionTable)
        if (e.Extension == bare) return;
    ExtensionTable.push_back({bare, 0});
    std::string value;
    if (source && source->QueryValue(ext, ExtensionValueBuffer, value) && !value.empty())
        ExtensionTable.back().ClassIndex = InternClass(value);
}

void LoadAssociations(AssociationSource& source) {
    ResetAssociations();
    if (source.OpenRoot()) {
        std::string name;
        for (uint32_t index = 0;; ++index) {
            const AssociationSource::Enum r = source.EnumKey(index, name);
            if (r == AssociationSource::Enum::NoMore) break;
            // A key that cannot be read is passed over; the ones after it still count.
            if (r == AssociationSource::Enum::Skip) continue;
            if (!name.empty() && name[0] == '.') AddExtension(&source, name);
        }
        for (std::string& entry : ClassTable) {
            std::string description;
            // An empty description would blank the Type line; the class name stays then.
            if (source.QueryValue(entry, DescriptionBuffer, description) &&
                !description.empty() && description.size() <= ClassNameMax)
                entry = description;
        }
        source.CloseRoot();
    }
    for (const std::string& key : source.ProfileKeys("Extensions")) AddExtension(nullptr, "." + key);
}

bool DescribeExtension(std::string& ext, std::string& out) {
    if (!ClassTableAllocated) return false;
    AnsiUpper(ext);
    for (const ExtensionEntry& e : ExtensionTable) {
        if (e.Extension != ext) continue;
        if (e.ClassIndex != 0 && e.ClassIndex <= ClassTable.size())
            out = ClassTable[e.ClassIndex - 1];
        else
            out = ext + " File";
        return true;
    }
    return false;
}
