#include "rcparse_testutil.h"

#include <cctype>
#include <fstream>
// GCC 12 warns inside <regex> itself when built with the sanitisers (a known false
// "may be used uninitialized" in std::function); the warning is not about this file.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#include <sstream>

namespace rctest {

// A file that cannot be opened yields an empty string rather than an error.
std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::map<std::string, long> LoadDefines(const std::string& headerText) {
    // Seeded so buttons named IDOK and IDCANCEL resolve; a header that defines either name
    // replaces the seeded value.
    std::map<std::string, long> defs{{"IDOK", 1}, {"IDCANCEL", 2}};
    // Only a plain decimal or 0x hex literal, optionally negative, is taken; a define whose value
    // is an expression or another name is skipped. stol with base 0 reads the 0x form, and a later
    // define of the same name replaces the earlier one.
    static const std::regex def(R"(^\s*#define\s+(\w+)\s+(-?(?:0[xX][0-9a-fA-F]+|\d+))\b)");
    std::istringstream in(headerText);
    std::string line;
    while (std::getline(in, line)) {
        std::smatch m;
        if (std::regex_search(line, m, def)) defs[m[1]] = std::stol(m[2], nullptr, 0);
    }
    return defs;
}

std::string ExpandIncludes(const std::string& path, const std::string& includeRoot) {
    static const std::regex inc(R"(^\s*#include\s+"(resources/[^"]+\.rc)\")");
    std::istringstream in(ReadFile(path));
    std::string line, out;
    while (std::getline(in, line)) {
        std::smatch m;
        // Included files are expanded recursively, each path taken relative to includeRoot, and
        // every copied line ends with "\n".
        if (std::regex_search(line, m, inc)) out += ExpandIncludes(includeRoot + "/" + m[1].str(), includeRoot);
        else out += line + "\n";
    }
    return out;
}

std::string ExpandMacros(const std::string& script, const std::string& headerText) {
    // Takes every define with a value, numeric or not; a function-like macro does not match
    // because its name is followed by "(" rather than a blank, and trailing blanks are left out of
    // the value.
    static const std::regex def(R"(^\s*#define\s+(\w+)\s+(.+?)\s*$)");
    std::istringstream in(headerText);
    std::string line, out = script;
    while (std::getline(in, line)) {
        std::smatch m;
        if (!std::regex_search(line, m, def)) continue;
        // \b limits the replacement to whole words, so a name does not change inside a longer
        // identifier.
        const std::regex name("\\b" + m[1].str() + "\\b");
        // "$" is special in a replacement; "$$" stands for itself.
        const std::string value = std::regex_replace(m[2].str(), std::regex(R"(\$)"), "$$$$");
        // Defines are applied one at a time in header order, each to the whole text; a value
        // inserted here is not scanned again for names that were already replaced.
        out = std::regex_replace(out, name, value);
    }
    return out;
}

static std::string Trim(const std::string& s) {
    // Carriage returns count as blanks so lines of CRLF files read with getline trim cleanly; an
    // all-blank string gives "".
    size_t b = s.find_first_not_of(" \t\r");
    size_t e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

std::optional<long> Resolve(const std::string& token, const std::map<std::string, long>& defs) {
    std::string t = Trim(token);
    // Splits at the first '+' and resolves both sides recursively, so "NAME + 2 + 1" with NAME
    // defined as 10 gives 13; if either side fails, the whole token fails.
    size_t plus = t.find('+');
    if (plus != std::string::npos) {
        auto a = Resolve(t.substr(0, plus), defs), b = Resolve(t.substr(plus + 1), defs);
        if (!a || !b) return std::nullopt;
        return *a + *b;
    }
    // A token starting with a digit or '-' is read as a number, decimal or 0x hex; anything else
    // must be a key of defs.
    if (!t.empty() && (std::isdigit(static_cast<unsigned char>(t[0])) || t[0] == '-')) return std::stol(t, nullptr, 0);
    auto it = defs.find(t);
    if (it == defs.end()) return std::nullopt;
    return it->second;
}

// Example: "\"&Open...\", IDM_X, GRAYED" gives three fields: "\"&Open...\"" with its quotes,
// "IDM_X" and "GRAYED".
std::vector<std::string> SplitFields(const std::string& s) {
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            // A doubled quote inside a quoted field is copied as both characters and does not end
            // the field, so Unquote can reduce it to one.
            if (quoted && i + 1 < s.size() && s[i + 1] == '"') {
                cur += "\"\"";
                ++i;
                continue;
            }
            quoted = !quoted;
        }
        // The quote character itself falls through and is kept, so the field still shows that it
        // was quoted.
        if (c == ',' && !quoted) {
            out.push_back(Trim(cur));
            cur.clear();
            continue;
        }
        cur += c;
    }
    // The last field is always pushed, so an empty string gives one empty field.
    out.push_back(Trim(cur));
    return out;
}

// A lone quote character is not counted as a quoted field; at least two characters are needed.
bool IsQuoted(const std::string& f) { return f.size() >= 2 && f.front() == '"' && f.back() == '"'; }

std::string Unquote(const std::string& field) {
    // Drops the first and last characters without checking them, so callers pass a field that
    // IsQuoted accepts or a POPUP title in quotes.
    std::string in = field.substr(1, field.size() - 2), out;
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '"' && i + 1 < in.size() && in[i + 1] == '"') {
            out += '"';
            ++i;
        } else if (in[i] == '\\' && i + 1 < in.size()) {
            char n = in[++i];
            out += n == 'n' ? '\n' : n == 't' ? '\t' : n;
        } else out += in[i];
    }
    return out;
}

// Splits "KEYWORD rest" after leading blanks.
static std::pair<std::string, std::string> Head(const std::string& line) {
    // A line with no blank yields the whole trimmed line as the keyword and "" as the rest.
    std::string t = Trim(line);
    size_t sp = t.find_first_of(" \t");
    if (sp == std::string::npos) return {t, ""};
    return {t.substr(0, sp), Trim(t.substr(sp))};
}

// Dialog names are stored upper-cased, so lookups by name must use the upper-case form.
static std::string Upper(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

Script ParseScript(const std::string& text, const std::map<std::string, long>& defs) {
    Script sc;
    std::istringstream in(text);
    std::string line;
    // None waits for a resource header; each other mode reads the statements of one resource until
    // its END returns the machine to None.
    enum { None, Strings, Menu, Accel, DialogHead, DialogBody, Version } mode = None;
    std::string resName, popup;
    Dialog dlg;
    // Any token that fails to resolve is recorded in sc.unresolved and gets -1, so parsing
    // continues and a test can report every bad name.
    auto id = [&](const std::string& tok) {
        auto v = Resolve(tok, defs);
        if (!v) {
            sc.unresolved.push_back(tok);
            return -1L;
        }
        return *v;
    };
    // A string line is a name followed by one quoted text in which a quote is written as "".
    static const std::regex stringLine(R"re(^\s*(\w+)\s+("(?:[^"]|"")*")\s*$)re");
    static const std::regex valueLine(R"re(^\s*VALUE\s+"(\w+)",\s*(.*)$)re");
    static const std::regex blockLine(R"re(^\s*BLOCK\s+"(\w+)")re");
    while (std::getline(in, line)) {
        std::string t = Trim(line);
        // Blank lines, // comments and preprocessor lines are skipped in every mode.
        if (t.empty() || t.rfind("//", 0) == 0 || t[0] == '#') continue;
        auto [kw, rest] = Head(t);
        switch (mode) {
        // A resource's type is the second word of its header line ("NAME MENU"), except for
        // STRINGTABLE, which stands alone.
        case None:
            if (kw == "STRINGTABLE") mode = Strings;
            else if (rest.rfind("MENU", 0) == 0) {
                resName = kw;
                mode = Menu;
            } else if (rest.rfind("ACCELERATORS", 0) == 0) {
                resName = kw;
                mode = Accel;
            } else if (rest.rfind("DIALOGEX", 0) == 0 || rest.rfind("DIALOG ", 0) == 0) {
                dlg = Dialog{Upper(kw), "", "", {}};
                mode = DialogHead;
            } else if (rest.rfind("VERSIONINFO", 0) == 0) mode = Version;
            break;
        case Strings: {
            if (kw == "BEGIN") break;
            if (kw == "END") {
                mode = None;
                break;
            }
            std::smatch m;
            // The raw line is matched, not the trimmed one; a string line that does not fit the
            // pattern is skipped without a record.
            if (std::regex_match(line, m, stringLine)) sc.strings.push_back({m[1], id(m[1]), Unquote(m[2])});
            break;
        }
        case Menu: {
            if (kw == "BEGIN") break;
            // Popups nest one level deep: END inside a popup closes that popup, and END with no
            // popup open ends the menu.
            if (kw == "END") {
                if (popup.empty()) mode = None;
                popup.clear();
                break;
            }
            if (kw == "POPUP") {
                // Items after this line carry this title until the popup's END clears it; items
                // outside any popup get "".
                popup = Unquote(rest);
                break;
            }
            if (kw == "MENUITEM") {
                if (rest == "SEPARATOR") {
                    // A separator is stored with id 0 and empty text.
                    sc.menus[resName].push_back({popup, 0, "", false, false});
                    break;
                }
                auto f = SplitFields(rest);
                MenuEntry e{popup, id(f.at(1)), Unquote(f.at(0)), false, false};
                // Only GRAYED and CHECKED are tracked; any other option field is ignored.
                for (size_t i = 2; i < f.size(); ++i) {
                    e.grayed |= f[i] == "GRAYED";
                    e.checked |= f[i] == "CHECKED";
                }
                sc.menus[resName].push_back(e);
            }
            break;
        }
        case Accel: {
            if (kw == "BEGIN") break;
            if (kw == "END") {
                mode = None;
                break;
            }
            // The whole line is split because an accelerator statement has no keyword; its first
            // field is the key.
            auto f = SplitFields(t);
            // A quoted key such as "O" is unquoted; a virtual-key name such as VK_F3 is kept as
            // written.
            AccelEntry a{IsQuoted(f.at(0)) ? Unquote(f[0]) : f[0], id(f.at(1)), false, false, false, false};
            for (size_t i = 2; i < f.size(); ++i) {
                a.ctrl |= f[i] == "CONTROL";
                a.shift |= f[i] == "SHIFT";
                a.alt |= f[i] == "ALT";
                a.noinvert |= f[i] == "NOINVERT";
            }
            sc.accels[resName].push_back(a);
            break;
        }
        case DialogHead:
            if (kw == "CAPTION") dlg.caption = Unquote(rest);
            else if (kw == "STYLE") dlg.style = rest;
            else if (kw == "BEGIN") mode = DialogBody;
            break;
        case DialogBody: {
            if (kw == "END") {
                // The dialog is stored under its upper-case name; a later template with the same
                // name replaces it.
                sc.dialogs[dlg.name] = dlg;
                mode = None;
                break;
            }
            auto f = SplitFields(rest);
            // The statement's keyword is the control type; id starts at -1 and text at "" until
            // the fields fill them in.
            Control c{kw, "", -1, ""};
            size_t idField = 0;
            // Controls with a caption carry it first; EDITTEXT, COMBOBOX and LISTBOX do not.
            if (IsQuoted(f.at(0)) || kw == "ICON") {
                c.text = IsQuoted(f[0]) ? Unquote(f[0]) : f[0];
                idField = 1;
            }
            c.id = id(f.at(idField));
            // Each remaining field is appended with a trailing comma, so tests can search rest for
            // style names such as "NOT WS_VISIBLE".
            for (size_t i = idField + 1; i < f.size(); ++i) c.rest += f[i] + ",";
            dlg.controls.push_back(c);
            break;
        }
        case Version: {
            std::smatch m;
            // Any BLOCK other than the two fixed container blocks names the language block; if
            // there are several, the last one wins.
            if (std::regex_search(line, m, blockLine) && m[1] != "StringFileInfo" && m[1] != "VarFileInfo")
                sc.versionBlock = m[1];
            else if (std::regex_search(line, m, valueLine)) {
                // Translation is kept as raw text because its value is a pair of numbers, not a
                // quoted string.
                if (m[1] == "Translation") sc.translation = Trim(m[2]);
                else sc.versionValues[m[1]] = Unquote(Trim(m[2]));
            }
            // The untrimmed line is tested, so only an END in the first column ends the version
            // resource; indented inner ENDs do not.
            if (line.rfind("END", 0) == 0) mode = None;   // only the outermost END starts the line
            break;
        }
        }
    }
    return sc;
}

}   // namespace rctest
