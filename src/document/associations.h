// What Windows associates with file extensions: the extension and class tables built
// once at start-up from the registration database and WIN.INI [Extensions].
#ifndef LECTORIX_DOCUMENT_ASSOCIATIONS_H
#define LECTORIX_DOCUMENT_ASSOCIATIONS_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr size_t ExtensionTableMax = 199;
constexpr size_t ClassTableMax = 200;
constexpr size_t ClassNameMax = 39;

struct ExtensionEntry {
    std::string Extension;     // 1 to 3 characters, upper case, no dot
    uint16_t ClassIndex = 0;   // 1-based into ClassTable; 0 = no class
};

// The two tables. The Windows program builds one at start-up (associations_win.h) and
// only reads it afterwards.
struct Associations {
    std::vector<ExtensionEntry> ExtensionTable;
    std::vector<std::string> ClassTable;   // class names, then their descriptions
    bool ClassTableAllocated = false;      // false: every lookup fails
};

// Where the associations come from: the registry's class root and the profile. The
// Windows build reads HKEY_CLASSES_ROOT and WIN.INI; tests supply their own.
struct AssociationSource {
    enum class Enum { Ok, Skip, NoMore };
    virtual ~AssociationSource() = default;
    virtual bool OpenRoot() = 0;
    virtual void CloseRoot() = 0;
    // The name of subkey index of the root: Skip for one that cannot be read.
    virtual Enum EnumKey(uint32_t index, std::string& name) = 0;
    // The default value of the root's subkey; false when it is missing or does not fit
    // in bufferSize bytes with its terminator.
    virtual bool QueryValue(const std::string& subkey, size_t bufferSize, std::string& value) = 0;
    // The key names of a WIN.INI section.
    virtual std::vector<std::string> ProfileKeys(const char* section) = 0;
};

// Builds the tables from source; the Windows build calls this with the registry and
// WIN.INI.
Associations LoadAssociations(AssociationSource& source);

// Empties both tables and marks them allocated.
void ResetAssociations(Associations& tables);

// ext includes its dot. With source, the new entry's class is the registry's value for
// ext.
void AddExtension(Associations& tables, AssociationSource* source, std::string ext);

// 1-based index of name in ClassTable, appended when new; 0 when empty, too long or full.
uint16_t InternClass(Associations& tables, const std::string& name);

// ext without its dot is upper-cased in place; out receives the class description or
// "EXT File". False when the extension is not known.
bool DescribeExtension(const Associations& tables, std::string& ext, std::string& out);

#endif
