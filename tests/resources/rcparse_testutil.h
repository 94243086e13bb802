// A reader for our own resource scripts, just enough to check them as text: it
// follows #include, resolves the names of base/ids.h and splits the statements we use.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rctest {

std::string ReadFile(const std::string& path);

// Numeric #defines of a header (NAME value), with IDOK and IDCANCEL added.
std::map<std::string, long> LoadDefines(const std::string& headerText);

// A resource script with its #include "..." lines replaced by the files' text.
std::string ExpandIncludes(const std::string& path, const std::string& includeRoot);

// A script with every name #defined in headerText replaced by its definition, as the
// resource compiler's preprocessor would (used for the generated version header).
std::string ExpandMacros(const std::string& script, const std::string& headerText);

// A value as it stands in a script: a number, a defined name or "NAME + n".
std::optional<long> Resolve(const std::string& token, const std::map<std::string, long>& defs);

// The fields of one statement, split at commas outside quotes; quoted fields keep
// their quotes so a caller can tell "text" from NAME.
std::vector<std::string> SplitFields(const std::string& s);

// The text of a quoted field with the script's escapes undone ("" \n \t \\).
std::string Unquote(const std::string& field);
bool IsQuoted(const std::string& field);

struct StringEntry {
    std::string name;
    long id;
    std::string text;
};
struct MenuEntry {
    std::string popup;
    long id;
    std::string text;
    bool grayed, checked;
};   // id 0: separator
struct AccelEntry {
    std::string key;
    long id;
    bool ctrl, shift, alt, noinvert;
};
struct Control {
    std::string type;
    std::string text;
    long id;
    std::string rest;
};
struct Dialog {
    std::string name;
    std::string caption;
    std::string style;
    std::vector<Control> controls;
};

struct Script {
    std::vector<StringEntry> strings;
    std::map<std::string, std::vector<MenuEntry>> menus;   // by resource name
    std::map<std::string, std::vector<AccelEntry>> accels;
    std::map<std::string, Dialog> dialogs;              // by upper-case name
    std::map<std::string, std::string> versionValues;   // StringFileInfo values
    std::string versionBlock;                           // e.g. 080904E4
    std::string translation;                            // e.g. "0x0809, 1252"
    std::vector<std::string> unresolved;                // ids that named nothing
};

Script ParseScript(const std::string& text, const std::map<std::string, long>& defs);

}   // namespace rctest
