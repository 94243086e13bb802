// Checks the resource scripts as text: the numbers the code asks for must name the
// texts, menu items, keys and controls it expects, and texts must fit the buffers
// they are loaded into.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "base/commandtable.h"
#include "base/helpmap.h"
#include "buttonbar/buttontable.h"
#include "resources/rcparse_testutil.h"
#include "shell/menustate.h"

using namespace rctest;

namespace {

// Root of the program's sources, built from the LCX_SOURCE_DIR macro; every script, header and
// help file is read relative to it.
const std::string kSrc = std::string(LCX_SOURCE_DIR) + "/src";

// The scripts take the version from the header the build generates from VERSION.
std::string WithVersion(const std::string& script) {
    // The version macros come from lcx_version.h in LCX_GENERATED_DIR and are pasted in before
    // parsing, so version texts compare as plain strings.
    return ExpandMacros(script, ReadFile(std::string(LCX_GENERATED_DIR) + "/lcx_version.h"));
}

struct Resources {
    std::map<std::string, long> defs;
    Script script;
    Resources() {
        // Both id headers are read as one text so names from either file resolve; a name defined
        // in both takes the value from controlids.h, which is read second.
        defs = LoadDefines(ReadFile(kSrc + "/base/ids.h") + ReadFile(kSrc + "/base/controlids.h"));
        // Includes are resolved from the src root, so "resources/x.rc" maps to src/resources/x.rc.
        script = ParseScript(WithVersion(ExpandIncludes(kSrc + "/resources/lectorix.rc", kSrc)), defs);
    }
    // A linear search that returns the first string entry with this number, or nullptr when the
    // table has none.
    const StringEntry* Str(long id) const {
        for (auto& s : script.strings)
            if (s.id == id) return &s;
        return nullptr;
    }
};

const Resources& R() {
    // Built once, on the first call, and shared by every test in this file, so the scripts are
    // read and parsed once per run.
    static Resources r;
    return r;
}

TEST(ResourceScript, EveryNameResolvesThroughIds) {
    // gtest only evaluates the streamed message when the check fails, so front() is called only
    // when the list is non-empty.
    EXPECT_TRUE(R().script.unresolved.empty()) << "first unresolved: " << R().script.unresolved.front();
    EXPECT_FALSE(R().script.strings.empty());
}

TEST(StringTable, NumbersAreUniqueAndEveryStringNameIsDefinedOnce) {
    std::set<long> ids;
    // insert returns false in .second when the number is already present, flagging the name that
    // reuses it.
    for (auto& s : R().script.strings) EXPECT_TRUE(ids.insert(s.id).second) << s.name << " reuses number " << s.id;
    // Two IDS_ names may share a number only where one is a documented base.
    const std::set<std::string> bases = {"IDS_KIND_BASE", "IDS_BUBBLE_BASE", "IDS_BUBBLE_LAST", "IDS_HELP_CMDBASE"};
    std::map<long, std::string> owner;
    for (auto& [name, value] : R().defs) {
        // Only IDS_ names count; the base names are skipped because their value equals the number
        // of a real string.
        if (name.rfind("IDS_", 0) != 0 || bases.count(name)) continue;
        // The first name seen keeps the number; emplace fails for any later name with the same
        // value and reports both names.
        auto [it, fresh] = owner.emplace(value, name);
        EXPECT_TRUE(fresh) << name << " and " << it->second << " share " << value;
    }
}

// The texts the program shows by number, exactly as the user sees them.
TEST(StringTable, MessagesHaveTheirExactTexts) {
    const struct {
        long id;
        const char* text;
    } cases[] = {
        {100,
         "All Files (*.*)|*.*|Text Files (*.TXT)|*.TXT|INI Files (*.INI)|*.INI|ZIP Files (*.ZIP)|*.ZIP|Logs and "
         "compressed logs (*.log;*.txt;*.gz;*.zst;*.xz;*.bz2;*.lz4)|*.log;*.txt;*.gz;*.zst;*.xz;*.bz2;*.lz4|"},
        {101, "Specified value is invalid\nPlease reenter"},
        {230, "The compressed data is damaged after %s bytes.\n\nWhat comes before the damage is shown."},
        {231, "A compressed file is not followed as it grows"},
        {232,
         "The check of %s %s failed: what it holds, from byte %s on, is not what was compressed.\n\nIt is shown as it "
         "came out."},
        {233,
         "The check of %s %s failed, and its text breaks off into damaged bytes after %s bytes.\n\nWhat comes before "
         "the damage is shown."},
        {234,
         "This zstd data needs %s MB of memory for its window, more than the %s MB Lectorix allows itself.\n\nThe %s "
         "bytes before it are shown."},
        {235, "Decompressing... %d%%   Esc stops"},
        {102, "Unable to acquire clipboard storage"},
        {103, "Too much data for clipboard\nText was truncated"},
        {104, "Goto target invalid or not within file"},
        {105, "Error in command line construction has been ignored"},
        {106, "No files were found that matched the command line file spec"},
        {107, "Unable to acquire buffer storage"},
        {108, "Unable to open the file\n\n%s"},
        {109, "Unable to obtain stats for file %s"},
        {110, "The current file has changed and will be reopened"},
        {111,
         "The margin values are incorrect. Either they are not valid numeric values, or they do not fit the selected "
         "page size."},
        {112,
         "A printer is not currently available for this operation. Use the Windows Control Panel to define your "
         "printer to Windows "},
        {113, "The print operation failed"},
        {116, "Select the area to lock. Enter or Click to select, Esc to cancel"},
        {117, "Search string not found"},
        {118, "Too many files/directories or insufficient storage\nList has been truncated"},
        {119, "Selecting: Use mouse or scroll keys to select text"},
        {120, "Reading..."},
        {122, "The associated application could not be launched. Check the association using  File Manager"},
        {123, "Error in ZIP file construction"},
        {124, "Unable to obtain storage for ZIP processing"},
        {125, "Save of selected text failed or was incomplete"},
        {126, "Version %i.%i of PKUNZIP is needed to expand the files"},
        {127, "Unable to start %s to unzip the requested file."},
        {128, "The file %s already exists. Do you want to overwrite it."},
        {129, "The delete of the expanded ZIP file (%s) was unsuccessful"},
        {130, "PKUNZIP failed to create the file %s"},
        {131, "PKUNZIP in progress. Please wait..."},
        {132, "PKUNZIP not complete after %i minute(s). Continue waiting ?"},
        {133, "Launch of Windows program failed. Ensure all associated DLL's are available."},
        {134, "Launch the current Windows program"},
        {137, "Deletion request failed. The file may be write protected or on a read-only device."},
        {138, "The launch of the editor failed. Please ensure that the Editor name is valid"},
        {139, "Tab size invalid. The value must be between 2 and 16."},
        {140, "File being browsed could not be re-opened"},
        {141, "File has been deleted "},
        {162, "Output Window"},
        {163, "Text Ruler"},
        {164, "Marked Text"},
        {165, "Status Line"},
        {166, "Locked Text"},
        {167, "N/A"},
        {168, "Program Version Information"},
        {169, "Imported DLL Libraries"},
        {170, "Enter new offset:"},
        {171, "Enter new line No.:"},
        {172, "&Hide menu bar"},
        {173, "Keep icon on &Top"},
        {174, "Line %s Col %i  %i%%"},
        {175, "  [File %i of %i]"},
        {176, "&Details >>"},
        {177, "<< &Details"},
        {178, "Read-only"},
        {179, "Archive"},
        {180, "System"},
        {181, "Hidden"},
        {182, "Header and Footer Font"},
        {183, "Line:"},
        {184, "Offset:"},
        {185, "Body Font"},
        {5, "Select viewing options"},
        {10, "Restore Lectorix to it's previous size"},
        {15, "Exit Lectorix !"},
        {18, "Keep the Lectorix ICON at the top"},
        {20, "Open a new file"},
        {23, "Launch the current file with it's associated application "},
        {24, "Delete the curent file"},
        {40, "Reopen a closed file"},
        {52, "Edit the current file"},
        {63, "Goto to a specified file position"},
        {90, "Display the Lectorix help index"},
    };
    // ASSERT stops at the first number missing from the table, while EXPECT keeps going so every
    // wrong text is reported.
    for (auto& c : cases) {
        auto* s = R().Str(c.id);
        ASSERT_NE(s, nullptr) << "no string " << c.id;
        EXPECT_EQ(s->text, c.text) << "string " << c.id << " (" << s->name << ")";
    }
}

// Kind k is shown as string 141 + k.
TEST(StringTable, FileKindNamesFollowTheKindNumber) {
    // Compared exactly, including the trailing blank in the 16-bit DLL name.
    const char* names[] = {"Windows 16 bit Program",    "Windows 16 bit DLL ",
                           "Windows VxD Driver",        "Windows 32 bit DLL",
                           "Windows 32 bit Executable", "OS/2 1.x Executable",
                           "OS/2 2.x Executable",       "DOS Executable",
                           "Self Extracting ZIP",       "Zip File",
                           "Compressed File",           "Windows 64 bit Executable",
                           "COFF Object File",          "Tar Archive"};
    for (int kind = 1; kind <= 14; ++kind) {
        // Kind k reads string IDS_KIND_BASE + k and names[k - 1]; defs.at throws if the base name
        // is missing from the headers.
        auto* s = R().Str(R().defs.at("IDS_KIND_BASE") + kind);
        ASSERT_NE(s, nullptr) << "kind " << kind;
        EXPECT_EQ(s->text, names[kind - 1]) << "kind " << kind;
    }
}

// Button n: bubble 500 + n, in button order; every button has one (the Customize Button
// Bar lists name the buttons by it too).
TEST(StringTable, BubbleTextsFollowTheButtonOrder) {
    const char* bubbles[] = {"Open file",
                             "View previous file",
                             "View next file",
                             "Print file",
                             "Show file info",
                             "Copy to Clipboard",
                             "Find",
                             "Repeat find",
                             "Select text view",
                             "Select hex view",
                             "View Zip contents",
                             "Select font",
                             "Select colours",
                             "Help Index",
                             "Launch file",
                             "View previous Zip",
                             "Close & Iconize",
                             "Exit Lectorix!",
                             "Goto",
                             "Edit file",
                             "Delete file",
                             "Lock/Unlock text",
                             "Increase font size",
                             "Decrease font size",
                             "Follow file",
                             "Find all",
                             "Wrap long lines"};
    // Ties the table's length to ButtonCount at compile time, so adding a button without a bubble
    // text fails the build.
    static_assert(std::size(bubbles) == ButtonCount);
    for (int n = 0; n < ButtonCount; ++n) {
        auto* s = R().Str(500 + n);
        ASSERT_NE(s, nullptr) << "button " << n;
        EXPECT_EQ(s->text, bubbles[n]) << "button " << n;
    }
    // No string may follow the last bubble, so a leftover bubble for a removed button fails the
    // test.
    EXPECT_EQ(R().Str(500 + ButtonCount), nullptr);
}

// The status line finds a command's help in its row of the command table, numbered
// command - 200, and a pop-up's by its position (0..5 -> 2..6, 8); a missing one leaves
// the pane empty.
TEST(StringTable, EveryMenuCommandAndPopupHasStatusLineHelp) {
    // Separators have id 0 and no command. For a command, the row's help number is id - 200: the
    // Open item 220 uses string 20, "Open a new file".
    for (auto& e : R().script.menus.at("LECTORIX")) {
        if (e.id == 0) continue;
        const CommandRow* row = FindCommandRow(e.id);
        ASSERT_NE(row, nullptr) << e.text;
        EXPECT_EQ(row->statusHelp, e.id - 200) << e.text;
        auto* s = R().Str(row->statusHelp);
        ASSERT_NE(s, nullptr) << "no help for " << e.text;
        EXPECT_FALSE(s->text.empty());
    }
    // Numbers used by pop-ups and other parts of the status line rather than by menu items; each
    // must exist.
    for (long id : {1, 2, 3, 4, 5, 6, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 40})
        EXPECT_NE(R().Str(id), nullptr) << "help text " << id;
}

// Texts are loaded into fixed buffers; a longer text would be cut short on screen.
TEST(StringTable, TextsFitTheBuffersTheyAreLoadedInto) {
    // Numbers with no string are skipped, so a range may have gaps; length is counted in bytes of
    // the stored text.
    auto fits = [](long from, long to, size_t maxChars) {
        for (long id = from; id <= to; ++id)
            if (auto* s = R().Str(id)) {
                EXPECT_LE(s->text.size(), maxChars) << "string " << id << " '" << s->text << "'";
            }
    };
    // Some numbers fall in more than one range (119, 120, 131 and 116 are also checked at 199);
    // the stricter limit decides.
    fits(1, 99, 80);       // status line
    fits(101, 140, 199);   // message boxes (100, the Open dialog's filters, is read whole)
    fits(142, 152, 39);    // kind names
    fits(167, 169, 29);
    fits(170, 171, 19);
    fits(174, 175, 29);
    fits(178, 181, 9);
    fits(183, 184, 9);
    fits(500, 523, 39);   // bubbles
    fits(119, 120, 80);   // prompts on the status line
    fits(131, 131, 80);
    fits(141, 141, 80);
    fits(116, 116, 80);
    fits(230, 230, 199);   // a message box
    fits(231, 231, 80);    // the status line
    fits(232, 234, 199);   // message boxes
    fits(235, 235, 79);    // the status line, as a job's progress
}

// Separators are compared too, so moving, adding or removing one fails the test.
TEST(Menu, MatchesTheCommandTableInOrder) {
    struct Item {
        const char* popup;
        long id;
        const char* text;
        bool grayed, checked;
    };
    const Item expected[] = {
        {"&File", 220, "&Open...\tCtrl+O", false, false},
        {"&File", 234, "Open in New Ta&b...\tCtrl+Shift+O", false, false},
        {"&File", 221, "Save &As...", true, false},
        {"&File", 222, "Close &File", true, false},
        {"&File", 223, "&Launch", true, false},
        {"&File", 224, "&Delete...", true, false},
        {"&File", 0, "", false, false},
        {"&File", 225, "P&revious\tCtrl+PGUP", true, false},
        {"&File", 226, "&Next\tCtrl+PGDN", true, false},
        {"&File", 0, "", false, false},
        {"&File", 229, "&Print...\tCtrl+P", true, false},
        {"&File", 231, "Page Se&tup...", false, false},
        {"&File", 230, "Printer &Setup...", false, false},
        {"&File", 0, "", false, false},
        {"&File", 232, "Show &Information...", true, false},
        {"&File", 0, "", false, false},
        {"&File", 233, "E&xit", false, false},
        {"&File", 0, "", false, false},   // the recent files follow this one
        {"&Edit", 250, "&Copy\tCtrl+C", true, false},
        {"&Edit", 0, "", false, false},
        {"&Edit", 251, "&Select All", true, false},
        {"&Edit", 0, "", false, false},
        {"&Edit", 252, "&Edit File", true, false},
        {"&Search", 260, "&Find...\tCtrl+F", true, false},
        {"&Search", 261, "Find &Next\tF3", true, false},
        {"&Search", 262, "Find &Previous\tShift+F3", true, false},
        {"&Search", 264, "Find &All\tCtrl+Shift+F", true, false},
        {"&Search", 0, "", false, false},
        {"&Search", 263, "&Goto...", true, false},
        {"&Search", 265, "Go to &Time...\tCtrl+Shift+G", true, false},
        {"&Search", 0, "", false, false},
        {"&Search", 294, "&Mark Line\tCtrl+F2", true, false},
        {"&Search", 295, "N&ext Mark\tF2", true, false},
        {"&Search", 296, "Pre&vious Mark\tShift+F2", true, false},
        {"&Search", 297, "&Clear Marks", true, false},
        {"&Search", 298, "&List Marked Lines\tCtrl+Shift+F2", true, false},
        {"&View", 270, "&Text Mode\tCtrl+T", false, true},
        {"&View", 271, "&Hex Mode\tCtrl+H", false, false},
        {"&View", 0, "", false, false},
        {"&View", 272, "View &Zip File contents...", true, false},
        {"&View", 273, "&Redisplay Zip file", true, false},
        {"&View", 0, "", false, false},
        {"&View", 274, "&Lock/Unlock text", true, false},
        {"&View", 0, "", false, false},
        {"&View", 275, "&Increase font size\tNum+", true, false},
        {"&View", 276, "&Decrease font size\tNum-", true, false},
        {"&View", 0, "", false, false},
        {"&View", 279, "&Wrap long lines", false, false},
        {"&View", 277, "&Follow file", false, false},
        {"&View", 278, "&Compressed bytes", true, false},
        {"&View", 0, "", false, false},
        {"&View", 253, "A&utomatic encoding", false, true},
        {"&View", 254, "A&NSI text", false, false},
        {"&View", 255, "&OEM text", false, false},
        {"&View", 256, "E&BCDIC text", false, false},
        {"&View", 257, "UTF-&8 text", false, false},
        {"&View", 258, "UTF-1&6 LE text", false, false},
        {"&View", 259, "UTF-16 B&E text", false, false},
        {"&Options", 280, "Select &Font...", false, false},
        {"&Options", 0, "", false, false},
        {"&Options", 281, "&Preferences...", false, false},
        {"&Options", 282, "Customize &Button Bar...", false, false},
        {"&Options", 0, "", false, false},
        {"&Options", 283, "&Colours...", false, false},
        {"&Options", 286, "Colour &Rules...", false, false},
        {"&Options", 0, "", false, false},
        {"&Options", 284, "Set Line &Length...", false, false},
        {"&Options", 0, "", false, false},
        {"&Options", 285, "&Save Settings\tCtrl+S", false, false},
        {"&Help", 290, "&Index\tF1", false, false},
        {"&Help", 291, "&Keyboard", false, false},
        {"&Help", 292, "&Using Help", false, false},
        {"&Help", 0, "", false, false},
        {"&Help", 293, "&About Lectorix...", false, false},
    };
    auto& menu = R().script.menus.at("LECTORIX");
    // Checked with ASSERT so the index loop below stays inside both arrays.
    ASSERT_EQ(menu.size(), std::size(expected));
    for (size_t i = 0; i < menu.size(); ++i) {
        // Each failure message carries the item's index and expected text.
        SCOPED_TRACE("item " + std::to_string(i) + " " + expected[i].text);
        EXPECT_EQ(menu[i].popup, expected[i].popup);
        EXPECT_EQ(menu[i].id, expected[i].id);
        EXPECT_EQ(menu[i].text, expected[i].text);
        EXPECT_EQ(menu[i].grayed, expected[i].grayed);
        EXPECT_EQ(menu[i].checked, expected[i].checked);
    }
}

TEST(Accelerators, EveryKeyReachesItsCommand) {
    struct Key {
        const char* key;
        long id;
        bool ctrl, shift, noinvert;
    };
    // The tabs' keys follow Ctrl+M: Ctrl+T stays Text Mode, so a new tab opens by Ctrl+Shift+O.
    const Key expected[] = {
        {"O", 220, true, false, false},
        {"P", 229, true, false, false},
        {"VK_PRIOR", 227, true, false, true},
        {"VK_NEXT", 228, true, false, true},
        {"C", 250, true, false, false},
        {"VK_INSERT", 250, true, false, false},
        {"F", 260, true, false, false},
        {"F", 264, true, true, false},
        {"G", 265, true, true, false},
        {"VK_F3", 261, false, false, true},
        {"VK_F3", 262, false, true, true},
        {"VK_F2", 294, true, false, true},   // the marks: Ctrl+F2 marks, F2 and Shift+F2 go
        {"VK_F2", 295, false, false, true},
        {"VK_F2", 296, false, true, true},
        {"VK_F2", 298, true, true, true},
        {"T", 270, true, false, false},
        {"H", 271, true, false, false},
        {"VK_ADD", 275, false, false, true},
        {"VK_SUBTRACT", 276, false, false, true},
        {"S", 285, true, false, false},
        {"VK_F1", 290, false, false, false},
        {"M", 100, true, false, true},
        {"O", 234, true, true, false},
        {"W", 235, true, false, true},
        {"VK_F4", 235, true, false, true},
        {"VK_TAB", 236, true, false, true},
        {"VK_TAB", 237, true, true, true},
        {"1", 310, true, false, true},
        {"5", 314, true, false, true},
        {"9", 318, true, false, true},
    };
    // The 30 listed keys plus 6 unlisted digit keys make 36 entries.
    auto& acc = R().script.accels.at("LECTORIX");
    // Not listed: Ctrl+2..4 and 6..8.
    ASSERT_EQ(acc.size(), std::size(expected) + 6);
    for (auto& k : expected) {
        // Entries are matched by key and modifiers, not by command, because one key may send
        // different commands with Ctrl or Shift; the first match is used.
        auto it = std::find_if(acc.begin(), acc.end(), [&](const AccelEntry& a) {
            return a.key == k.key && a.ctrl == k.ctrl && a.shift == k.shift;
        });
        ASSERT_NE(it, acc.end()) << k.key << (k.ctrl ? " with Ctrl" : "") << (k.shift ? " with Shift" : "");
        EXPECT_EQ(it->id, k.id) << k.key;
        EXPECT_EQ(it->noinvert, k.noinvert) << k.key;
        // None of the listed keys uses Alt.
        EXPECT_FALSE(it->alt) << k.key;
    }
}

// The menu template and the command table agree: every item is a command of the main
// menu, every such command is one item, and the template grays and checks what the
// rules do before any document is open. The recent files are added at run time.
TEST(CommandTable, EveryMenuItemHasItsRowAndEveryMenuCommandItsItem) {
    // A multiset so that a command appearing twice is counted twice and caught by the count check
    // below.
    std::multiset<long> items;
    for (auto& e : R().script.menus.at("LECTORIX")) {
        if (e.id == 0) continue;
        items.insert(e.id);
        const CommandRow* row = FindCommandRow(e.id);
        ASSERT_NE(row, nullptr) << "menu item " << e.text << " (" << e.id << ") has no row";
        EXPECT_EQ(row->source, CommandSource::MainMenu) << e.text;
        // With a default DocumentMenuInputs, meaning no document open, the template must gray
        // exactly the items the rules disable.
        EXPECT_EQ(e.grayed, !ItemEnabled(*row, DocumentMenuInputs{})) << e.text;
        // The checked state is compared only for rows that have a checking rule.
        if (row->checked != CommandRule::None) {
            EXPECT_EQ(e.checked, RuleHolds(row->checked, DocumentMenuInputs{})) << e.text;
        }
    }
    for (const CommandRow& row : CommandTable)
        if (row.source == CommandSource::MainMenu) {
            // Every main-menu row must appear exactly once among the menu's items.
            EXPECT_EQ(items.count(row.id), 1u) << "command " << row.id << " is not one item of the menu";
        }
    // No recent-file command may appear in the template.
    for (long id = IDM_RECENT1; id <= IDM_RECENT9; ++id) EXPECT_EQ(items.count(id), 0u) << id;
}

// A key reaches a command of the table; a command that only a key sends has its key.
TEST(CommandTable, EveryKeyHasItsRowAndEveryKeyCommandItsKey) {
    std::set<long> keyed;
    for (auto& a : R().script.accels.at("LECTORIX")) {
        keyed.insert(a.id);
        const CommandRow* row = FindCommandRow(a.id);
        ASSERT_NE(row, nullptr) << "key " << a.key << " sends " << a.id;
        // A key may send a command from any source except Internal and RecentFiles.
        EXPECT_NE(row->source, CommandSource::Internal) << a.key;
        EXPECT_NE(row->source, CommandSource::RecentFiles) << a.key;
    }
    for (const CommandRow& row : CommandTable)
        if (row.source == CommandSource::Key) {
            // Each row whose only source is a key needs at least one accelerator.
            EXPECT_TRUE(keyed.count(row.id)) << "command " << row.id << " has no key";
        }
}

// Every text and picture a row names exists: the status line's text, the button's bubble
// (button n's is 500 + n, in the strip's order) and picture, the help topic.
TEST(CommandTable, EveryRowsTextsPictureAndTopicExist) {
    for (const CommandRow& row : CommandTable) {
        SCOPED_TRACE("command " + std::to_string(row.id));
        // A row with no status-line help is allowed only if it comes from a key or is Internal.
        if (row.statusHelp) {
            auto* s = R().Str(row.statusHelp);
            ASSERT_NE(s, nullptr);
            EXPECT_FALSE(s->text.empty());
            // 80 is the status line's limit, as in the buffer check above.
            EXPECT_LE(s->text.size(), 80u);
        } else {
            EXPECT_TRUE(row.source == CommandSource::Key || row.source == CommandSource::Internal);
        }
        if (row.button != NoButton) {
            // Button n's bubble must be string 500 + n, the same numbering the bubble test checks.
            EXPECT_EQ(row.bubble, 500 + row.button);
            auto* s = R().Str(row.bubble);
            ASSERT_NE(s, nullptr);
            EXPECT_FALSE(s->text.empty());
            EXPECT_LE(s->text.size(), 39u);   // the bubble's buffer
        } else {
            // A row with no button must not name a bubble.
            EXPECT_EQ(row.bubble, 0);
        }
        if (row.helpContext) {
            bool mapped = false;
            for (auto& t : HelpTopics) mapped |= t.context == row.helpContext;
            EXPECT_TRUE(mapped) << "help context " << row.helpContext;
        }
    }
    // And every topic the help map offers belongs to a command.
    for (auto& t : HelpTopics) {
        bool used = false;
        for (const CommandRow& row : CommandTable) used |= row.helpContext == t.context;
        EXPECT_TRUE(used) << t.file;
    }
    // The strip holds one picture per button, as a 16-colour bitmap of one row.
    const std::string bmp = ReadFile(kSrc + "/resources/buttons.bmp");
    // 30 bytes are enough to cover the bitmap signature and the width and height fields read
    // below.
    ASSERT_GE(bmp.size(), 30u);
    ASSERT_EQ(bmp.substr(0, 2), "BM");
    auto le = [&](size_t at, int bytes) {
        long v = 0;
        // Reads a little-endian value starting from its highest byte: the bytes 10 00 00 00 give
        // 16.
        for (int i = bytes - 1; i >= 0; --i) v = v * 256 + static_cast<unsigned char>(bmp[at + i]);
        return v;
    };
    // Offsets 18 and 22 are the width and height fields of a BMP header: the strip is one row of
    // ButtonCount pictures side by side, and it is one picture high.
    EXPECT_EQ(le(18, 4), static_cast<long>(ButtonImageWidth) * ButtonCount);
    EXPECT_EQ(le(22, 4), ButtonImageHeight);
}

// Each template: its caption and the controls the dialog procedures address, with
// the text a control starts with where it has one.
TEST(Dialogs, EachTemplateHasItsCaptionAndControls) {
    struct Ctl {
        long id;
        const char* text;
    };   // text nullptr: not checked
    struct Dlg {
        const char* name;
        const char* caption;
        std::vector<Ctl> controls;
    };
    // A nullptr text skips the text check, while "" requires the control to start with no text.
    const Dlg expected[] = {
        {"ABOUTBOX", "About Lectorix", {{1, "OK"}}},
        {"CONFIRMDEL", "Confirm File Delete", {{2, "&No"}, {1, "&Yes"}, {330, ""}, {331, ""}}},
        {"SETLEN", "Set Line Length", {{390, nullptr}, {1, "OK"}, {2, "Cancel"}}},
        {"GOTO", "Goto Line/Offset", {{380, nullptr}, {381, nullptr}, {1, "OK"}, {2, "Cancel"}}},
        {"GOTOTIME", "Go to Time", {{384, nullptr}, {385, nullptr}, {1, "OK"}, {2, "Cancel"}}},
        {"FIND",
         "Find",
         {{350, nullptr},
          {351, nullptr},
          {352, "&Forwards"},
          {353, "&Backwards"},
          {354, "&Entire Scope"},
          {355, "&Current Position"},
          {356, "&Match Upper/Lower case"},
          {357, "&Scroll to:"},
          {358, "&Top"},
          {359, "M&iddle"},
          {1, "OK"},
          {2, "Cancel"}}},
        {"FINFO", "File Information", {{410, ""},         {411, ""},
                                       {412, ""},         {413, ""},
                                       {414, ""},         {415, ""},
                                       {416, ""},         {417, ""},
                                       {418, ""},         {419, ""},
                                       {420, ""},         {421, nullptr},
                                       {422, "&More..."}, {423, "Program Version Information"},
                                       {424, ""},         {425, ""},
                                       {426, "Build :"},  {427, "Linked :"},
                                       {470, ""},         {471, ""},
                                       {472, ""},         {1, "OK"}}},
        {"SELECTLIST",
         "Select a file",
         {{600, nullptr},
          {1, "&View"},
          {2, "&Cancel"},
          {606, "&Details >>"},
          {607, ""},
          {601, ""},
          {602, ""},
          {603, ""},
          {604, ""},
          {605, ""}}},
        {"PREFER",
         "Preferences",
         {{800, "&EBCDIC to ASCII"},
          {801, "&OEM to ANSI"},
          {820, "&Ruler"},
          {821, "&Scroll Bars"},
          {822, "S&tatus Line"},
          {823, "&Button Bar"},
          {810, "E&xpand Tabs"},
          {811, nullptr},
          {830, nullptr},
          {831, "&Minimize on Launch"},
          {834, "Launch Maximi&zed"},
          {832, "&Load next/previous file after delete"},
          {833, "&Auto expand if Zip archive contains a single file"},
          {836, "Reo&pen the last session's tabs at start"},
          {841, "Open files from Explorer and the command line in the r&unning Lectorix"},
          {1, "OK"},
          {2, "Cancel"},
          {998, "&Help"}}},
        {"COLOURS",
         "Select Colours",
         {{320, nullptr},
          {321, nullptr},
          {322, "Foreground"},
          {323, "Background"},
          {300, ""},
          {303, ""},
          {312, ""},
          {315, ""},
          {1, "OK"},
          {2, "Cancel"}}},
        {"COLOURRULES",
         "Colour Rules",
         {{860, nullptr},
          {861, nullptr},
          {862, "Regular e&xpression"},
          {863, "Match &case"},
          {864, "Colour the &whole line"},
          {865, "Colour the &matches only"},
          {866, nullptr},
          {867, nullptr},
          {868, "Rule &on"},
          {869, "&New"},
          {870, "&Delete"},
          {871, "Move &Up"},
          {872, "Move Do&wn"},
          {873, "Add &Log Levels"},
          {874, ""},
          {1, "OK"},
          {2, "Cancel"}}},
        {"PAGESETUP",
         "Page Setup",
         {{434, nullptr},
          {435, nullptr},
          {430, nullptr},
          {433, nullptr},
          {431, nullptr},
          {432, nullptr},
          {437, "Use selected font"},
          {438, "Select..."},
          {440, "Use selected font"},
          {441, "Select..."},
          {1, "OK"},
          {2, "Cancel"},
          {998, "&Help"}}},
        {"PRINTIT",
         "Print File",
         {{360, "&Entire File"},
          {361, "&Selected Portion only"},
          {362, "Use &default printer font"},
          {363, "Process &form feeds"},
          {364, "&Wrap print lines"},
          {365, "&Print headers and footers"},
          {368, ""},
          {1, "OK"},
          {2, "Cancel"},
          {366, "Printer Setup..."},
          {367, "Page Setup..."},
          {998, "&Help"}}},
        {"OPENEXTRA", "", {{840, "Open in a new ta&b"}}},
        {"PRINTDLGBOX", "Print Status", {{340, ""}, {341, ""}, {2, "Cancel"}}},
        {"ZIPLIST",
         "ZIP File Contents",
         {{103, "Total Zip file size (K bytes)"},
          {400, ""},
          {401, ""},
          {402, nullptr},
          {403, nullptr},
          {404, ""},
          {405, "&View"},
          {2, "Cancel"}}},
        {"TARLIST",
         "Tar Archive Contents",
         {{103, "Total size (K bytes)"},
          {400, ""},
          {401, ""},
          {402, nullptr},
          {403, nullptr},
          {404, ""},
          {405, "&View"},
          {2, "Cancel"}}},
        {"ZIPWAIT", "Nosey !", {{406, ""}, {2, "Cancel"}}},
        {"FILTERS",
         "Match List Filters",
         {{860, nullptr},
          {861, ""},
          {862, "&Include"},
          {863, "&Exclude"},
          {864, "O&n"},
          {865, "Regular ex&pression"},
          {866, "Match &case"},
          {867, "&Add"},
          {868, "&Remove"},
          {869, "Move &Up"},
          {870, "Move &Down"},
          {1, "OK"},
          {2, "Cancel"}}},
        {"BTNBAR",
         "Customize Button Bar",
         {{102, nullptr},
          {103, nullptr},
          {104, "&Add ->"},
          {105, "<- &Remove"},
          {106, "&Up"},
          {107, "&Down"},
          {108, "&Show Button Bar Bubbles"},
          {1, "OK"},
          {2, "Cancel"},
          {998, "&Help"}}},
    };
    for (auto& d : expected) {
        SCOPED_TRACE(d.name);
        // Templates are looked up by upper-case name, as ParseScript stores them.
        auto it = R().script.dialogs.find(d.name);
        ASSERT_NE(it, R().script.dialogs.end());
        EXPECT_EQ(it->second.caption, d.caption);
        std::set<long> seen;
        // Controls whose id came out as -1 are left out of the duplicate check, since several
        // controls may carry that value.
        for (auto& c : it->second.controls)
            if (c.id != -1) {
                EXPECT_TRUE(seen.insert(c.id).second) << "control id " << c.id << " twice";
            }
        for (auto& want : d.controls) {
            // Only the listed controls are required; a template may hold more, such as static
            // labels.
            auto c = std::find_if(it->second.controls.begin(), it->second.controls.end(),
                                  [&](const Control& x) { return x.id == want.id; });
            ASSERT_NE(c, it->second.controls.end()) << "control " << want.id;
            if (want.text) {
                EXPECT_EQ(c->text, want.text) << "control " << want.id;
            }
        }
    }
    // The count must match, so a new template needs an entry in the table above.
    EXPECT_EQ(R().script.dialogs.size(), std::size(expected));
}

// Defaults that decide what Enter does, and the parts that start hidden.
TEST(Dialogs, DefaultButtonsAndHiddenControls) {
    // Returns the first control with that id in the named dialog; dialogs.at throws if the
    // template is missing.
    auto ctl = [](const char* dlg, long id) -> const Control& {
        auto& cs = R().script.dialogs.at(dlg).controls;
        return *std::find_if(cs.begin(), cs.end(), [&](const Control& c) { return c.id == id; });
    };
    EXPECT_EQ(ctl("CONFIRMDEL", 2).type, "DEFPUSHBUTTON");   // Enter must not delete
    EXPECT_EQ(ctl("CONFIRMDEL", 1).type, "PUSHBUTTON");
    EXPECT_EQ(ctl("ZIPLIST", 2).type, "DEFPUSHBUTTON");
    EXPECT_EQ(ctl("TARLIST", 2).type, "DEFPUSHBUTTON");                               // Enter in the list does not view
    // The style names are found as text in the fields that ParseScript collected after the id.
    EXPECT_NE(ctl("TARLIST", 403).rest.find("LBS_USETABSTOPS"), std::string::npos);   // the columns
    EXPECT_EQ(ctl("SELECTLIST", 1).type, "DEFPUSHBUTTON");
    // Each of these controls starts hidden.
    for (auto [dlg, id] : {std::pair{"FINFO", 421L}, {"FINFO", 417L}, {"SELECTLIST", 607L}})
        EXPECT_NE(ctl(dlg, id).rest.find("NOT WS_VISIBLE"), std::string::npos) << dlg << " " << id;
    EXPECT_NE(ctl("FINFO", 421).rest.find("LBS_SORT"), std::string::npos);
    // The ZIP list must not sort, so its entries keep the order in which they are added.
    EXPECT_EQ(ctl("ZIPLIST", 403).rest.find("LBS_SORT"), std::string::npos);
    EXPECT_NE(ctl("ZIPLIST", 403).rest.find("LBS_NOTIFY"), std::string::npos);
    EXPECT_NE(ctl("SELECTLIST", 600).rest.find("LBS_NOTIFY"), std::string::npos);
    for (long id : {102L, 103L}) EXPECT_NE(ctl("BTNBAR", id).rest.find("LBS_OWNERDRAWFIXED"), std::string::npos);
    // All sixteen ids from 300 to 315 must be owner-drawn, not only the four that the caption
    // table lists.
    for (long id = 300; id <= 315; ++id)
        EXPECT_NE(ctl("COLOURS", id).rest.find("BS_OWNERDRAW"), std::string::npos) << id;
}

TEST(Version, DescribesTheProgramInUkEnglish) {
    auto& v = R().script.versionValues;
    // The block name and translation are compared as raw text from the script.
    EXPECT_EQ(R().script.versionBlock, "080904E4");
    EXPECT_EQ(R().script.translation, "0x0809, 1252");
    EXPECT_EQ(v.at("FileDescription"), "Lectorix - A Windows File Browser");
    EXPECT_EQ(v.at("ProductName"), "Lectorix");
    EXPECT_EQ(v.at("InternalName"), "LECTORIX");
    EXPECT_EQ(v.at("OriginalFilename"), "LECTORIX.EXE");
    // These version numbers reach the script only through the generated header expanded by
    // WithVersion.
    EXPECT_EQ(v.at("FileVersion"), "3.8");
    EXPECT_EQ(v.at("ProductVersion"), "3.8");
}

// Every context a dialog or menu asks for opens a topic that exists, is compiled into
// the help file and is reachable by its number from the project's map.
TEST(HelpMap, EveryContextOpensACompiledTopic) {
    const std::string hhp = ReadFile(kSrc + "/resources/help/lectorix.hhp");
    for (int ctx : {100, 200, 290, 291, 292, 300, 365}) {
        SCOPED_TRACE(ctx);
        // Maps a help context to its topic file; the fallback for unknown contexts is checked at
        // the end of the test.
        const std::string file = HelpTopicFile(ctx);
        bool mapped = false;
        for (auto& t : HelpTopics) mapped |= t.context == ctx;
        EXPECT_TRUE(mapped);
        // A missing topic file reads as empty, so this check also catches a file that does not
        // exist.
        EXPECT_FALSE(ReadFile(kSrc + "/resources/help/" + file).empty()) << file;
        // A name between two "\n" characters stands on a line of its own, as the project file
        // lists its files; a CRLF line end would not match.
        EXPECT_NE(hhp.find("\n" + file + "\n"), std::string::npos) << file << " not in [FILES]";
        EXPECT_NE(hhp.find("=" + file + "\n"), std::string::npos) << file << " has no alias";
        // The context number must end a line after a blank, as an entry in the project's map.
        EXPECT_NE(hhp.find(" " + std::to_string(ctx) + "\n"), std::string::npos) << "context not mapped";
    }
    // A context with no topic falls back to index.htm.
    EXPECT_STREQ(HelpTopicFile(12345), "index.htm");
}

// The keyboard topic must describe every key of the accelerator table.
TEST(HelpMap, KeyboardTopicNamesEveryAcceleratorKey) {
    // A plain substring search over the topic file, so each key's spelling must match exactly.
    const std::string topic = ReadFile(kSrc + "/resources/help/" + HelpTopicFile(291));
    for (const char* key : {"Ctrl+O",
                            "Ctrl+P",
                            "Ctrl+Page Up",
                            "Ctrl+Page Down",
                            "Ctrl+C",
                            "Ctrl+Insert",
                            "Ctrl+F",
                            "F3",
                            "Shift+F3",
                            "Ctrl+Shift+G",
                            "Ctrl+T",
                            "Ctrl+H",
                            "numeric keypad",
                            "Ctrl+S",
                            "Ctrl+M",
                            "F1",
                            "Esc",
                            "Ctrl+Shift+O",
                            "Ctrl+W",
                            "Ctrl+F4",
                            "Ctrl+Tab",
                            "Ctrl+Shift+Tab",
                            "Ctrl+1"})
        EXPECT_NE(topic.find(key), std::string::npos) << key;
}

}   // namespace

namespace {

struct FmExtResources {
    std::map<std::string, long> defs;
    Script script;
    // The extension has its own id header and script, with no includes to expand; unlike R(), this
    // is rebuilt each time a test constructs it.
    FmExtResources() {
        defs = LoadDefines(ReadFile(kSrc + "/fmext/fmext_ids.h"));
        script = ParseScript(WithVersion(ReadFile(kSrc + "/fmext/lcxfmx.rc")), defs);
    }
};

// File Manager asks the extension for help by command number (and 100 for its
// pop-up) and shows the menu under "&Browse".
TEST(FileManagerExtension, MenuHelpDialogAndVersion) {
    FmExtResources r;
    EXPECT_TRUE(r.script.unresolved.empty());
    // Returns "<missing>" for a number with no string, so a lookup failure shows up as a text
    // mismatch.
    auto text = [&](long id) {
        for (auto& s : r.script.strings)
            if (s.id == id) return s.text;
        return std::string("<missing>");
    };
    EXPECT_EQ(text(1), "Browse the Selected file(s) with Lectorix");
    EXPECT_EQ(text(2), "Display Lectorix Extension version information");
    EXPECT_EQ(text(100), "Commands for Lectorix Extension");
    // The caption and message numbers are taken from the extension's header by name, not written
    // out.
    EXPECT_EQ(text(r.defs.at("IDS_FMX_CAPTION")), "Lectorix File Manager Extention");
    EXPECT_EQ(text(r.defs.at("IDS_FMX_CANTSTART")), "Unable to start a copy of Lectorix");
    EXPECT_EQ(text(r.defs.at("IDS_FMX_STARTING")),
              "Lectorix is being started.Repeat the browse operation once the startup has completed");

    auto& menu = r.script.menus.at("LCXFMX");
    // Two commands with a separator between them.
    ASSERT_EQ(menu.size(), 3u);
    EXPECT_EQ(menu[0].id, 1);
    EXPECT_EQ(menu[0].text, "&Browse Selected File(s)");
    EXPECT_EQ(menu[1].id, 0);
    EXPECT_EQ(menu[2].id, 2);
    EXPECT_EQ(menu[2].text, "&About Extension...");
    for (auto& m : menu)
        if (m.id) {
            EXPECT_NE(text(m.id), "<missing>") << m.text;
        }

    auto& about = r.script.dialogs.at("ABOUT");
    EXPECT_EQ(about.caption, "About Browse Extension");
    // Flags gathered over all controls, so control order does not matter; a name must be CTEXT and
    // OK must be the default button with id 1.
    bool name = false, version = false, ok = false;
    for (auto& c : about.controls) {
        name |= c.text == "Lectorix File Manager Extension" && c.type == "CTEXT";
        version |= c.text == "Version 3.8";
        ok |= c.id == 1 && c.type == "DEFPUSHBUTTON" && c.text == "OK";
    }
    EXPECT_TRUE(name && version && ok);

    EXPECT_EQ(r.script.versionBlock, "080904E4");
    EXPECT_EQ(r.script.translation, "0x0809, 1252");
    EXPECT_EQ(r.script.versionValues.at("FileDescription"), "Lectorix File Manager Extension");
    EXPECT_EQ(r.script.versionValues.at("ProductName"), "Lectorix File Manager Extension");
    EXPECT_EQ(r.script.versionValues.at("InternalName"), "LCXFMX");
    EXPECT_EQ(r.script.versionValues.at("OriginalFilename"), "LCXFMX.DLL");
    EXPECT_EQ(r.script.versionValues.at("FileVersion"), "3.8");
}

}   // namespace
