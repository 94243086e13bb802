// The registry and WIN.INI behind the association tables.
#include <windows.h>

#include <vector>
#include "document/associations.h"

namespace {

struct RegistrySource final : AssociationSource {
    HKEY root = nullptr;
    DWORD subkeys = 0;

    bool OpenRoot() override {
        if (RegOpenKeyExA(HKEY_CLASSES_ROOT, nullptr, 0, KEY_READ, &root) != ERROR_SUCCESS) {
            root = nullptr;
            return false;
        }
        if (RegQueryInfoKeyA(root, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            subkeys = 0;
        return true;
    }

    void CloseRoot() override {
        if (root) RegCloseKey(root);
        root = nullptr;
    }

    Enum EnumKey(uint32_t index, std::string& name) override {
        char buffer[256];  // the longest key name the registry allows, and its terminator
        DWORD size = sizeof buffer;
        const LONG rc = RegEnumKeyExA(root, index, buffer, &size, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_SUCCESS) {
            name.assign(buffer, size);
            return Enum::Ok;
        }
        if (rc == ERROR_NO_MORE_ITEMS) return Enum::NoMore;
        // Any other failure passes over this key, but never beyond the keys there are.
        return index + 1 < subkeys ? Enum::Skip : Enum::NoMore;
    }

    bool QueryValue(const std::string& subkey, size_t bufferSize, std::string& value) override {
        std::vector<char> buffer(bufferSize);
        LONG size = static_cast<LONG>(bufferSize);
        if (RegQueryValueA(root, subkey.c_str(), buffer.data(), &size) != ERROR_SUCCESS)
            return false;
        buffer.back() = '\0';
        value = buffer.data();
        return true;
    }

    std::vector<std::string> ProfileKeys(const char* section) override {
        // Large enough that no key name arrives cut short.
        std::vector<char> buffer(32768);
        const DWORD n = GetProfileStringA(section, nullptr, "", buffer.data(),
                                          static_cast<DWORD>(buffer.size()));
        std::vector<std::string> keys;
        for (DWORD i = 0; i < n && buffer[i] != '\0';) {
            std::string key = buffer.data() + i;
            i += static_cast<DWORD>(key.size()) + 1;
            keys.push_back(std::move(key));
        }
        return keys;
    }
};

}  // namespace

void LoadAssociations() {
    RegistrySource source;
    LoadAssociations(source);
}
