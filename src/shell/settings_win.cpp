// The profile on Windows: our own file through the private-profile API, WIN.INI through
// the plain profile API. Values are handed back as text; numbers are read by our own
// parser so that both builds agree.
#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "base/profile.h"

namespace {

// %APPDATA%\Lectorix, without the trailing backslash.
std::string ProfileFolder()
{
    char buf[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("APPDATA", buf, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) {
        if (SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buf) != S_OK) {
            return ".";   // no profile folder at all: beside the working directory
        }
    }
    return std::string(buf) + "\\Lectorix";
}

// Reads a profile string whatever its length: the API only says the buffer was too small
// by filling it.
template <typename Get>
std::string GetWhole(Get get)
{
    std::vector<char> buf(512);
    for (;;) {
        const DWORD n = get(buf.data(), static_cast<DWORD>(buf.size()));
        if (n + 1 < buf.size() || buf.size() >= 65536) return std::string(buf.data(), n);
        buf.resize(buf.size() * 2);
    }
}

struct WinProfileStore final : ProfileStore {
    std::string folder = ProfileFolder();
    std::string path = folder + "\\LECTORIX.INI";

    std::string GetString(std::string_view section, std::string_view key, std::string_view def) override
    {
        const std::string s(section), k(key), d(def);
        return GetWhole([&](char* buf, DWORD size) {
            return GetPrivateProfileStringA(s.c_str(), k.c_str(), d.c_str(), buf, size, path.c_str());
        });
    }
    void WriteString(std::string_view section, std::string_view key, std::string_view value) override
    {
        CreateDirectoryA(folder.c_str(), nullptr);   // fails harmlessly when it exists
        const std::string s(section), k(key), v(value);
        WritePrivateProfileStringA(s.c_str(), k.c_str(), v.c_str(), path.c_str());
    }
    void DeleteKey(std::string_view section, std::string_view key) override
    {
        const std::string s(section), k(key);
        WritePrivateProfileStringA(s.c_str(), k.c_str(), nullptr, path.c_str());
    }
    std::string GetWinIniString(std::string_view section, std::string_view key, std::string_view def) override
    {
        const std::string s(section), k(key), d(def);
        return GetWhole([&](char* buf, DWORD size) {
            return GetProfileStringA(s.c_str(), k.c_str(), d.c_str(), buf, size);
        });
    }
};

}  // namespace

ProfileStore& WindowsProfile()
{
    static WinProfileStore store;
    return store;
}
