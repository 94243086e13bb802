// The profile on Windows: our own file through the private-profile API, WIN.INI through
// the plain profile API. Values are handed back as text; numbers are read by our own
// parser so that both builds agree.
//
// The profile API keeps a file in the form it finds it: a file that starts with a UTF-16
// byte-order mark holds any name, an ANSI one only what its code page can spell. A new
// file is therefore made as UTF-16; an existing ANSI file is read and written as before
// and turned into UTF-16 once, the first time a value it cannot hold is written.
#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/handles_win.h"
#include "base/profile.h"
#include "base/wide_win.h"

namespace {

// %APPDATA%\Lectorix, without the trailing backslash.
std::wstring ProfileFolder() {
    std::wstring buf(MAX_PATH, L'\0');
    DWORD n = GetEnvironmentVariableW(L"APPDATA", buf.data(), static_cast<DWORD>(buf.size()));
    if (n >= buf.size()) {
        buf.resize(n);
        n = GetEnvironmentVariableW(L"APPDATA", buf.data(), static_cast<DWORD>(buf.size()));
    }
    if (n == 0 || n >= buf.size()) {
        buf.assign(MAX_PATH, L'\0');
        if (SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buf.data()) != S_OK) {
            return L".";   // no profile folder at all: beside the working directory
        }
        n = static_cast<DWORD>(wcslen(buf.c_str()));
    }
    buf.resize(n);
    return buf + L"\\Lectorix";
}

// Reads a profile string whatever its length: the API only says the buffer was too small
// by filling it.
template <typename Get>
std::string GetWhole(Get get) {
    std::vector<wchar_t> buf(512);
    for (;;) {
        const DWORD n = get(buf.data(), static_cast<DWORD>(buf.size()));
        if (n + 1 < buf.size() || buf.size() >= 65536) return Narrow(std::wstring_view(buf.data(), n));
        buf.resize(buf.size() * 2);
    }
}

std::string ReadWholeFile(const std::wstring& path) {
    std::string bytes;
    OwnedHandle f(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (f.handle == INVALID_HANDLE_VALUE) return bytes;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(f.handle, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
    return bytes;
}

// The file's bytes; false when it cannot be read (a missing file reads as none).
bool ReadFileBytes(const std::wstring& path, std::string& bytes) {
    bytes.clear();
    OwnedHandle f(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                              nullptr));
    if (f.handle == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(f.handle, &size) || size.QuadPart > (int64_t{1} << 30)) return false;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    return bytes.empty() ||
           (ReadFile(f.handle, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) && got == bytes.size());
}

bool WriteWholeFile(const std::wstring& path, const std::string& bytes) {
    OwnedHandle f(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD put = 0;
    return f.handle != INVALID_HANDLE_VALUE &&
           WriteFile(f.handle, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) && put == bytes.size();
}

bool IsUtf16File(const std::string& bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xFE;
}

// Whether the ANSI code page spells text exactly.
bool AnsiHolds(const std::wstring& text) {
    if (text.empty()) return true;
    BOOL lost = FALSE;
    return !BytesInCodePage(text, CP_ACP, WC_NO_BEST_FIT_CHARS, &lost).empty() && !lost;
}

// The UTF-16 form of the file: a new file is made with only the byte-order mark; an ANSI
// file is carried over line for line in the code page it was written in. False when the
// file could not be written.
bool MakeUtf16(const std::wstring& path, bool exists) {
    std::string out = "\xFF\xFE";
    if (exists) {
        const std::string ansi = ReadWholeFile(path);
        if (IsUtf16File(ansi)) return true;
        const std::wstring wide = UnitsFromCodePage(ansi, CP_ACP);
        out.append(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
    }
    // The API keeps the file it read last in memory: flush it before the file changes.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, path.c_str());
    return WriteWholeFile(path, out);
}

struct WinProfileStore final : ProfileStore {
    std::wstring folder = ProfileFolder();
    std::wstring path = folder + L"\\LECTORIX.INI";

    // Keeps the first refusal and the system's reason for it; ok is the call's result.
    void Note(bool ok) {
        if (ok || writeFailure.failed) return;
        writeFailure.failed = true;
        writeFailure.error = GetLastError();
        writeFailure.file = Narrow(path);
    }

    // The section's lines as the file holds them, comments included (the API's
    // GetPrivateProfileSection leaves them out, so writing back what it gives would lose
    // them); false when the file cannot be read.
    bool ReadSection(std::string_view section, std::vector<std::string>& lines) {
        std::string text;
        {
            std::string bytes;
            if (!ReadFileBytes(path, bytes)) return false;
            std::wstring wide;
            if (IsUtf16File(bytes)) {
                wide.resize((bytes.size() - 2) / sizeof(wchar_t));
                std::memcpy(wide.data(), bytes.data() + 2, wide.size() * sizeof(wchar_t));
            } else if (!bytes.empty()) {
                wide = UnitsFromCodePage(bytes, CP_ACP);
                if (wide.empty()) return false;
            }
            text = Narrow(wide);
        }
        FindSectionLines(text, section, lines);
        return true;
    }

    std::string GetString(std::string_view section, std::string_view key, std::string_view def) override {
        const std::wstring s = Wide(section), k = Wide(key), d = Wide(def);
        return GetWhole([&](wchar_t* buf, DWORD size) {
            return GetPrivateProfileStringW(s.c_str(), k.c_str(), d.c_str(), buf, size, path.c_str());
        });
    }
    void WriteString(std::string_view section, std::string_view key, std::string_view value) override {
        CreateDirectoryW(folder.c_str(), nullptr);   // fails harmlessly when it exists
        const std::wstring s = Wide(section), k = Wide(key), v = Wide(value);
        const bool exists = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
        if (!exists || !(AnsiHolds(s) && AnsiHolds(k) && AnsiHolds(v))) {
            if (!exists || !IsUtf16File(ReadWholeFile(path))) Note(MakeUtf16(path, exists));
        }
        Note(WritePrivateProfileStringW(s.c_str(), k.c_str(), v.c_str(), path.c_str()));
    }
    // The section is read, changed and written back whole: the API rewrites the file
    // with every write, which a large file makes slow.
    void WriteStrings(std::string_view section, const std::vector<ProfileEntry>& entries) override {
        if (entries.empty()) return;
        CreateDirectoryW(folder.c_str(), nullptr);
        const std::wstring s = Wide(section);
        const bool exists = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
        bool ansi = AnsiHolds(s);
        for (const ProfileEntry& e : entries) ansi = ansi && AnsiHolds(Wide(e.key)) && AnsiHolds(Wide(e.value));
        if (!exists || !ansi) {
            if (!exists || !IsUtf16File(ReadWholeFile(path))) Note(MakeUtf16(path, exists));
        }
        std::vector<std::string> lines;
        // The API writes back only key lines: a section holding anything else (a comment)
        // is written key by key, as before, so that nothing of it is lost.
        bool keysOnly = ReadSection(section, lines);
        for (const std::string& line : lines) {
            const size_t first = line.find_first_not_of(" \t");
            keysOnly =
                keysOnly && (first == std::string::npos || (line[first] != ';' && line.find('=') != std::string::npos));
        }
        if (!keysOnly) {
            for (const ProfileEntry& e : entries) WriteString(section, e.key, e.value);
            return;
        }
        SetSectionKeys(lines, entries);
        // The API takes the section as NUL-separated lines ending in an empty one.
        std::wstring block;
        for (const std::string& line : lines) {
            if (line.empty()) continue;   // an empty line would end the block
            block += Wide(line);
            block += L'\0';
        }
        block += L'\0';
        Note(WritePrivateProfileSectionW(s.c_str(), block.c_str(), path.c_str()));
    }
    void DeleteKey(std::string_view section, std::string_view key) override {
        const std::wstring s = Wide(section), k = Wide(key);
        Note(WritePrivateProfileStringW(s.c_str(), k.c_str(), nullptr, path.c_str()));
    }
    std::string GetWinIniString(std::string_view section, std::string_view key, std::string_view def) override {
        const std::wstring s = Wide(section), k = Wide(key), d = Wide(def);
        return GetWhole(
            [&](wchar_t* buf, DWORD size) { return GetProfileStringW(s.c_str(), k.c_str(), d.c_str(), buf, size); });
    }
};

}   // namespace

ProfileStore& WindowsProfile() {
    static WinProfileStore store;
    return store;
}
