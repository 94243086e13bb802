// Access to profile (INI) files: our own LECTORIX.INI and WIN.INI. The Windows build
// goes through the profile API; tests use IniFileStore over fixture files in the same
// text format.
#ifndef LECTORIX_BASE_PROFILE_H
#define LECTORIX_BASE_PROFILE_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One key line's key and value.
struct ProfileEntry {
    std::string key, value;
};

struct ProfileStore {
    virtual ~ProfileStore() = default;
    // The value of key in section of our own file, or def when the key is missing.
    // Sections and keys compare without regard to case.
    virtual std::string GetString(std::string_view section, std::string_view key, std::string_view def) = 0;
    virtual void WriteString(std::string_view section, std::string_view key, std::string_view value) = 0;
    // The keys of entries in order, as WriteString would write them one after another, but
    // with the file rewritten once: a settings file can be large, and each WriteString
    // rewrites all of it.
    virtual void WriteStrings(std::string_view section, const std::vector<ProfileEntry>& entries) = 0;
    virtual void DeleteKey(std::string_view section, std::string_view key) = 0;
    // The value of key in section of WIN.INI, or def when missing.
    virtual std::string GetWinIniString(std::string_view section, std::string_view key, std::string_view def) = 0;

    // A write the file refused (read-only, a full disk, a folder that cannot be made):
    // the first one since writeFailure was last cleared, with the system's reason where
    // it gave one. Whoever reports it clears it before the writes.
    struct WriteFailure {
        bool failed = false;
        uint32_t error = 0;   // GetLastError's number on Windows; 0 when none was given
        std::string file;     // the file that was being written
    } writeFailure;
};

// Profile files read and written as text, the way Windows does: "[section]" lines,
// "key=value" lines, blanks around keys and values ignored, the first matching section
// and key win, a value in matching quotes loses them. Missing files read as empty;
// writing creates the file. Lines are written with CR LF.
struct IniFileStore final : ProfileStore {
    std::string path;         // our own file
    std::string winIniPath;   // stands for WIN.INI

    IniFileStore(std::string ownFile, std::string winIni) : path(std::move(ownFile)), winIniPath(std::move(winIni)) {}
    std::string GetString(std::string_view section, std::string_view key, std::string_view def) override;
    void WriteString(std::string_view section, std::string_view key, std::string_view value) override;
    void WriteStrings(std::string_view section, const std::vector<ProfileEntry>& entries) override;
    void DeleteKey(std::string_view section, std::string_view key) override;
    std::string GetWinIniString(std::string_view section, std::string_view key, std::string_view def) override;
};

// One section of our file, the one every settings read and write uses. An empty name
// (after a command-line error) makes every read give its default and every write nothing.
struct ProfileSection {
    ProfileStore* store = nullptr;
    std::string name;
};

// Text of key, at most maxChars characters (longer values are cut, as Windows' fixed
// buffers did).
std::string ReadSettingText(const ProfileSection& s, std::string_view key, std::string_view def, size_t maxChars);
// Integer of key by ParseProfileInt: missing or empty gives def.
int32_t ReadSettingInt(const ProfileSection& s, std::string_view key, int32_t def);
void WriteSettingText(const ProfileSection& s, std::string_view key, std::string_view text);
// Several keys with one write of the file.
void WriteSettingTexts(const ProfileSection& s, const std::vector<ProfileEntry>& entries);
// Writes value as decimal text.
void WriteSetting(const ProfileSection& s, std::string_view key, int32_t value);
void DeleteSetting(const ProfileSection& s, std::string_view key);

// Sets each entry's key in lines, the lines of one section below its header: the key's
// first line takes the value and keeps the key's spelling; a key the section lacks goes
// after its last non-blank line. Both stores edit a section through it.
void SetSectionKeys(std::vector<std::string>& lines, const std::vector<ProfileEntry>& entries);
// The lines of section in text, a whole profile file (lines end in LF or CR LF): those
// below the header of its first section of that name, up to the next header. None when
// it has no such section.
void FindSectionLines(std::string_view text, std::string_view section, std::vector<std::string>& lines);

#ifdef _WIN32
// %APPDATA%\Lectorix\LECTORIX.INI through the profile API, and WIN.INI.
ProfileStore& WindowsProfile();
#endif

#endif
