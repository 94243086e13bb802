// The registry and WIN.INI behind the association tables.
#include <windows.h>

#include <vector>
#include "base/wide_win.h"
#include "document/associations_win.h"

namespace {

struct RegistrySource final : AssociationSource {
    HKEY root = nullptr;
    DWORD subkeys = 0;

    bool OpenRoot() override {
        if (RegOpenKeyExW(HKEY_CLASSES_ROOT, nullptr, 0, KEY_READ, &root) != ERROR_SUCCESS) {
            root = nullptr;
            return false;
        }
        if (RegQueryInfoKeyW(root, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr) != ERROR_SUCCESS)
            subkeys = 0;
        return true;
    }

    void CloseRoot() override {
        if (root) RegCloseKey(root);
        root = nullptr;
    }

    Enum EnumKey(uint32_t index, std::string& name) override {
        wchar_t buffer[256];   // the longest key name the registry allows, and its terminator
        DWORD size = 256;
        const LONG rc = RegEnumKeyExW(root, index, buffer, &size, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_SUCCESS) {
            name = Narrow(std::wstring_view(buffer, size));
            return Enum::Ok;
        }
        if (rc == ERROR_NO_MORE_ITEMS) return Enum::NoMore;
        // Any other failure passes over this key, but never beyond the keys there are.
        return index + 1 < subkeys ? Enum::Skip : Enum::NoMore;
    }

    bool QueryValue(const std::string& subkey, size_t bufferSize, std::string& value) override {
        // bufferSize counts characters, as the ANSI buffer it stands for did.
        std::vector<wchar_t> buffer(bufferSize > 0 ? bufferSize : 1);
        LONG size = static_cast<LONG>(buffer.size() * sizeof(wchar_t));
        if (RegQueryValueW(root, Wide(subkey).c_str(), buffer.data(), &size) != ERROR_SUCCESS) return false;
        buffer.back() = L'\0';
        value = Narrow(buffer.data());
        return true;
    }

    std::vector<std::string> ProfileKeys(const char* section) override {
        // Large enough that no key name arrives cut short.
        std::vector<wchar_t> buffer(32768);
        const DWORD n =
            GetProfileStringW(Wide(section).c_str(), nullptr, L"", buffer.data(), static_cast<DWORD>(buffer.size()));
        std::vector<std::string> keys;
        for (DWORD i = 0; i < n && buffer[i] != L'\0';) {
            const std::wstring key = buffer.data() + i;
            i += static_cast<DWORD>(key.size()) + 1;
            keys.push_back(Narrow(key));
        }
        return keys;
    }
};

}   // namespace

namespace {
Associations Loaded;   // built once at start-up, read-only afterwards
}   // namespace

void LoadAssociations() {
    RegistrySource source;
    Loaded = LoadAssociations(source);
}

const Associations& FileAssociations() { return Loaded; }
