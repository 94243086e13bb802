// A settings file of its own for each test: a fresh folder with LECTORIX.INI, the store
// over it, and the file's text to write or read whole.
#ifndef LECTORIX_TESTS_INIFILE_TESTUTIL_H
#define LECTORIX_TESTS_INIFILE_TESTUTIL_H

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "base/profile.h"

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "lcxiniXXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        store = std::make_unique<IniFileStore>((dir / "LECTORIX.INI").string(), (dir / "win.ini").string());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    void Write(const std::string& text) { std::ofstream(dir / "LECTORIX.INI", std::ios::binary) << text; }
    std::string Text() const {
        std::ifstream in(dir / "LECTORIX.INI", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    ProfileSection Section() const { return {store.get(), "Lectorix"}; }

    std::filesystem::path dir;
    std::unique_ptr<IniFileStore> store;
};

#endif
