/*
 * Builds the extension and class tables from an AssociationSource and answers lookups from them.
 * LoadAssociations walks the root's keys and adds each dot-named key as an extension whose class
 * is interned. It then replaces each class name with that class's description, closes the root,
 * and adds the WIN.INI extensions without a class. Duplicate extensions keep their first entry, so
 * registry entries win over WIN.INI.
 */
#include "document/associations.h"

#include <algorithm>
#include "base/translate.h"

namespace {
constexpr size_t ExtensionValueBuffer = 80;
constexpr size_t DescriptionBuffer = 512;
}   // namespace

void ResetAssociations(Associations& tables) {
    tables.ExtensionTable.clear();
    tables.ClassTable.clear();
    // Reserves room up to the maximums. Setting the flag lets lookups run even when nothing is
    // loaded.
    tables.ExtensionTable.reserve(ExtensionTableMax);
    tables.ClassTable.reserve(ClassTableMax);
    tables.ClassTableAllocated = true;
}

uint16_t InternClass(Associations& tables, const std::string& name) {
    if (name.empty() || name.size() > ClassNameMax) return 0;
    const auto it = std::find(tables.ClassTable.begin(), tables.ClassTable.end(), name);
    // The index is 1-based, so the first name gets 1 and 0 can keep meaning "no class".
    if (it != tables.ClassTable.end()) return static_cast<uint16_t>(it - tables.ClassTable.begin() + 1);
    if (tables.ClassTable.size() >= ClassTableMax) return 0;
    tables.ClassTable.push_back(name);
    return static_cast<uint16_t>(tables.ClassTable.size());
}

void AddExtension(Associations& tables, AssociationSource* source, std::string ext) {
    if (tables.ExtensionTable.size() >= ExtensionTableMax) return;
    // Sizes 2 to 4 count the dot: ".TXT" is stored as "TXT", while ".HTML" is dropped.
    if (ext.size() < 2 || ext.size() > 4) return;
    AnsiUpper(ext);
    const std::string bare = ext.substr(1);
    // The first entry for an extension wins: the registry is read before WIN.INI.
    for (const ExtensionEntry& e : tables.ExtensionTable)
        if (e.Extension == bare) return;
    // The entry is added before its class is queried, so an extension without a readable value
    // still counts, with class 0.
    tables.ExtensionTable.push_back({bare, 0});
    std::string value;
    if (source && source->QueryValue(ext, ExtensionValueBuffer, value) && !value.empty())
        tables.ExtensionTable.back().ClassIndex = InternClass(tables, value);
}

Associations LoadAssociations(AssociationSource& source) {
    Associations tables;
    ResetAssociations(tables);
    if (source.OpenRoot()) {
        std::string name;
        for (uint32_t index = 0;; ++index) {
            const AssociationSource::Enum r = source.EnumKey(index, name);
            if (r == AssociationSource::Enum::NoMore) break;
            // A key that cannot be read is passed over; the ones after it still count.
            if (r == AssociationSource::Enum::Skip) continue;
            if (!name.empty() && name[0] == '.') AddExtension(tables, &source, name);
        }
        // This pass runs only after every registry extension is in, because afterwards the entries
        // hold descriptions, which InternClass would no longer match against class names.
        for (std::string& entry : tables.ClassTable) {
            std::string description;
            // An empty description would blank the Type line; the class name stays then.
            if (source.QueryValue(entry, DescriptionBuffer, description) && !description.empty() &&
                description.size() <= ClassNameMax)
                entry = description;
        }
        source.CloseRoot();
    }
    // A dot is prepended so that WIN.INI keys pass the same length check. Without a source, their
    // class is 0, so they describe as "EXT File".
    for (const std::string& key : source.ProfileKeys("Extensions")) AddExtension(tables, nullptr, "." + key);
    return tables;
}

bool DescribeExtension(const Associations& tables, std::string& ext, std::string& out) {
    if (!tables.ClassTableAllocated) return false;
    AnsiUpper(ext);
    for (const ExtensionEntry& e : tables.ExtensionTable) {
        if (e.Extension != ext) continue;
        // An index of 0, or one past the table, falls back to the extension plus " File": "XYZ"
        // gives "XYZ File".
        if (e.ClassIndex != 0 && e.ClassIndex <= tables.ClassTable.size()) out = tables.ClassTable[e.ClassIndex - 1];
        else out = ext + " File";
        return true;
    }
    return false;
}
