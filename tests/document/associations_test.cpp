/*
 * Builds association tables from an in-memory registry and WIN.INI, then checks what extension
 * lookups, table limits, file-detail texts and built-in texts give. Each case fills an
 * Associations through LoadAssociations or AddExtension and reads it back through
 * DescribeExtension, wrapped by the fixture's Describe. Registry keys are read first and WIN.INI's
 * Extensions section second, so an extension in both keeps its registry entry. The text cases at
 * the end swap the text source and set it back to nullptr before they finish.
 */
#include "document/associations.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>
#include "document/filedetails.h"
#include "document/kindfixtures_testutil.h"

namespace {

// A registry and WIN.INI in memory. Keys listed in unreadable cannot be enumerated.
struct FakeSource final : AssociationSource {
    // When false, OpenRoot fails; the test then expects CloseRoot never to be called.
    bool rootOpens = true;
    std::vector<std::string> keys;
    // Indices into keys for which EnumKey answers Skip, so enumeration goes on past them rather
    // than ending there.
    std::vector<size_t> unreadable;
    // Keyed by the upper-cased subkey name the loader asks for, e.g. ".TXT" for the key ".txt".
    std::map<std::string, std::string> values;
    std::vector<std::string> profile;
    int opened = 0, closed = 0;

    bool OpenRoot() override {
        opened++;
        return rootOpens;
    }
    void CloseRoot() override { closed++; }
    // NoMore only once index passes the end of keys; unreadable indices are checked before the
    // name is handed out.
    Enum EnumKey(uint32_t index, std::string& name) override {
        if (index >= keys.size()) return Enum::NoMore;
        for (size_t u : unreadable)
            if (u == index) return Enum::Skip;
        name = keys[index];
        return Enum::Ok;
    }
    // Fails when the value and its terminator exceed bufferSize, so a 40-character value needs 41
    // bytes; the cases use this to make a name too long.
    bool QueryValue(const std::string& subkey, size_t bufferSize, std::string& value) override {
        auto it = values.find(subkey);
        if (it == values.end() || it->second.size() + 1 > bufferSize) return false;
        value = it->second;
        return true;
    }
    // Only the Extensions section has keys; any other section reads as empty.
    std::vector<std::string> ProfileKeys(const char* section) override {
        return std::string(section) == "Extensions" ? profile : std::vector<std::string>{};
    }
};

// Each case builds its own tables; nothing is shared between them.
class AssociationTables : public ::testing::Test {
protected:
    Associations tables;
    // Takes ext by value, so the caller's string escapes the in-place upper-casing checked at the
    // end of RegistryThenWinIni.
    std::string Describe(std::string ext) const {
        std::string out;
        return DescribeExtension(tables, ext, out) ? out : "<none>";
    }
};

TEST_F(AssociationTables, RegistryThenWinIni) {
    FakeSource s;
    // Only keys of a dot and one to three characters give entries: "*", "txtfile", "CLSID",
    // ".html" and "." are all dropped.
    s.keys = {"*", ".txt", "txtfile", ".DOC", ".html", ".c", "CLSID", ".bmp", ".x", "."};
    s.values = {{".TXT", "txtfile"},
                {"txtfile", "Text Document"},
                {".DOC", "wordfile"},
                {".C", "cfile"},
                {"cfile", std::string(40, 'c')},   // description too long: name stays
                {".BMP", ""},                      // no class
                {".X", std::string(40, 'x')}};     // class name too long: no class
    // "doc" is already in the table from the registry and "long" has four characters, so only WRI
    // and HTM are appended.
    s.profile = {"doc", "wri", "HTM", "long"};
    tables = LoadAssociations(s);
    EXPECT_EQ(s.opened, 1);
    EXPECT_EQ(s.closed, 1);

    std::vector<std::string> exts;
    for (const ExtensionEntry& e : tables.ExtensionTable) exts.push_back(e.Extension);
    EXPECT_EQ(exts, (std::vector<std::string>{"TXT", "DOC", "C", "BMP", "X", "WRI", "HTM"}));
    // A class's description is stored when it can be read, else the class name itself; BMP and X
    // have no class and describe as "<extension> File".
    EXPECT_EQ(tables.ClassTable, (std::vector<std::string>{"Text Document", "wordfile", "cfile"}));

    EXPECT_EQ(Describe("txt"), "Text Document");
    EXPECT_EQ(Describe("Doc"), "wordfile");   // the registry's entry wins over WIN.INI
    EXPECT_EQ(Describe("c"), "cfile");
    EXPECT_EQ(Describe("bmp"), "BMP File");
    EXPECT_EQ(Describe("x"), "X File");
    EXPECT_EQ(Describe("wri"), "WRI File");
    EXPECT_EQ(Describe("html"), "<none>");   // four characters never make an entry
    EXPECT_EQ(Describe("long"), "<none>");
    EXPECT_EQ(Describe("zzz"), "<none>");
    EXPECT_EQ(Describe(""), "<none>");

    std::string ext = "txt";
    std::string out;
    DescribeExtension(tables, ext, out);
    EXPECT_EQ(ext, "TXT");   // upper-cased in place
}

TEST_F(AssociationTables, UnreadableKeyIsSkippedNotTheEnd) {
    FakeSource s;
    s.keys = {".aaa", ".bbb", ".ccc"};
    s.unreadable = {1};
    tables = LoadAssociations(s);
    EXPECT_EQ(Describe("aaa"), "AAA File");
    EXPECT_EQ(Describe("bbb"), "<none>");
    EXPECT_EQ(Describe("ccc"), "CCC File");
}

TEST_F(AssociationTables, FailedRegistryStillReadsWinIni) {
    FakeSource s;
    s.rootOpens = false;
    s.keys = {".txt"};
    s.profile = {"txt"};
    tables = LoadAssociations(s);
    EXPECT_EQ(s.closed, 0);
    EXPECT_EQ(Describe("txt"), "TXT File");
}

// An entry pushed by hand, without loading, still gives no description.
TEST_F(AssociationTables, LookupsFailBeforeLoading) {
    tables.ExtensionTable.push_back({"TXT", 0});
    EXPECT_EQ(Describe("txt"), "<none>");
    ResetAssociations(tables);
    EXPECT_TRUE(tables.ExtensionTable.empty());
    EXPECT_EQ(Describe("txt"), "<none>");
}

// Of .000 to .249 only .000 to .198 fit; later additions are ignored.
TEST_F(AssociationTables, TablesStopWhenFull) {
    ResetAssociations(tables);
    FakeSource s;
    for (int i = 0; i < 250; ++i) {
        char ext[8];
        std::snprintf(ext, sizeof ext, ".%03d", i);
        s.values[ext] = "class" + std::to_string(i);
        AddExtension(tables, &s, ext);
    }
    EXPECT_EQ(tables.ExtensionTable.size(), ExtensionTableMax);
    EXPECT_EQ(tables.ClassTable.size(), ExtensionTableMax);
    EXPECT_EQ(Describe("198"), "class198");
    EXPECT_EQ(Describe("199"), "<none>");

    // Interning: equal names share an entry (case matters), the 201st is refused.
    EXPECT_EQ(InternClass(tables, "class5"), 6);
    // A name differing only in case gets its own index, 200, which fills the table, so "another"
    // is refused.
    EXPECT_EQ(InternClass(tables, "CLASS5"), 200);
    EXPECT_EQ(InternClass(tables, "another"), 0);
    EXPECT_EQ(InternClass(tables, ""), 0);
    EXPECT_EQ(InternClass(tables, std::string(40, 'n')), 0);
}

TEST_F(AssociationTables, FileDetailsTexts) {
    FakeSource s;
    s.keys = {".txt"};
    s.values = {{".TXT", "txtfile"}, {"txtfile", "Text Document"}};
    tables = LoadAssociations(s);
    // UTC makes the formatted change time the same on every machine.
    setenv("TZ", "UTC", 1);
    tzset();

    IntlSettings intl;
    Bytes text(1048576, 'a');
    MemoryReader reader(text);
    // Attributes 0x06 are the hidden and system bits, shown as "System Hidden ".
    FileStat st{1048576, 762699900, 0x06};
    FileDetailsText d = DescribeFileDetails("C:\\NOTES\\README.TXT", &reader, &st, intl, tables);
    EXPECT_EQ(d.Path, "C:\\NOTES");
    EXPECT_EQ(d.Type, "Text Document");
    EXPECT_EQ(d.LastChange, "03/03/1994  01:05 PM");
    EXPECT_EQ(d.Size, "1,048,576 bytes");
    EXPECT_EQ(d.Attributes, "System Hidden ");
    const FileStat oneByte{1, 762699900, 0};
    // A size of 1 takes the singular "byte".
    EXPECT_EQ(DescribeFileDetails("C:\\ONE.TXT", &reader, &oneByte, intl, tables).Size, "1 byte");

    struct Case {
        const char* path;
        const char* dir;
        const char* type;
    };
    // The directory is the text before the last backslash, keeping the backslash for a root; no
    // extension, an empty one, a four-character one or an unlisted one all give "Unknown".
    const std::vector<Case> cases = {
        {"C:\\README.TXT", "C:\\", "Text Document"}, {"C:\\DIR.X\\MAKEFILE", "C:\\DIR.X", "Unknown"},
        {"C:\\A\\B.", "C:\\A", "Unknown"},           {"C:\\A\\PAGE.HTML", "C:\\A", "Unknown"},
        {"C:\\A\\B.ZZZ", "C:\\A", "Unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FileDetailsText e = DescribeFileDetails(c.path, &reader, &st, intl, tables);
        EXPECT_EQ(e.Path, c.dir);
        EXPECT_EQ(e.Type, c.type);
    }

    // An identified kind names itself, whatever the extension.
    Bytes zip(100, 'z');
    // The zip end record identifies the content, which wins over the .TXT extension.
    Append(zip, MakeZipEnd());
    MemoryReader zipReader(zip);
    FileStat zipSt{static_cast<int64_t>(zip.size()), 0, 0x20};
    EXPECT_EQ(DescribeFileDetails("D:\\X.TXT", &zipReader, &zipSt, intl, tables).Type, "Zip File");
    Bytes dll = MakeNewExe("NE", 0x02, 0x8000);
    MemoryReader dllReader(dll);
    FileStat dllSt{static_cast<int64_t>(dll.size()), 0, 0};
    EXPECT_EQ(DescribeFileDetails("D:\\X.DLL", &dllReader, &dllSt, intl, tables).Type, "Windows 16 bit DLL ");

    // A file that cannot be opened: only the directory.
    FileDetailsText none = DescribeFileDetails("C:\\GONE.TXT", nullptr, nullptr, intl, tables);
    EXPECT_EQ(none.Path, "C:\\");
    EXPECT_EQ(none.Type + none.LastChange + none.Size + none.Attributes, "");
}

}   // namespace

#include "document/texts.h"

namespace {

// Replacement text source answering only id 151; every other id reports the text as absent.
bool FakeStringTable(int id, std::string& out) {
    if (id == 151) {
        out = "Archive from the string table, longer than forty characters";
        return true;
    }
    return false;
}

TEST(Texts, DefaultsAndAReplacementSource) {
    EXPECT_EQ(LoadText(IDS_KIND_BASE + 2), "Windows 16 bit DLL ");   // trailing blank kept
    EXPECT_EQ(LoadText(IDS_KIND_BASE + 11), "Compressed File");
    EXPECT_EQ(LoadText(IDS_NOTAVAILABLE), "N/A");
    EXPECT_EQ(LoadText(IDS_KIND_BASE + 0), "");   // kind 0 has no name
    EXPECT_EQ(LoadText(IDS_KIND_BASE + 12), "Windows 64 bit Executable");
    EXPECT_EQ(LoadText(IDS_KIND_BASE + 13), "COFF Object File");
    EXPECT_EQ(LoadText(IDS_KIND_BASE + 14), "Tar Archive");
    EXPECT_EQ(LoadText(IDS_KIND_BASE + 15), "");

    SetTextSource(FakeStringTable);
    // The second argument caps the length: 39 characters are kept.
    EXPECT_EQ(LoadText(151, 39), "Archive from the string table, longer t");
    EXPECT_EQ(LoadText(152), "");   // the source decides, also about what it lacks
    SetTextSource(nullptr);
    // With the source reset to nullptr, id 151 gives its built-in text again.
    EXPECT_EQ(LoadText(151), "Zip File");
}

}   // namespace
