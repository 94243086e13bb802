#include "shell/menustate.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Enabled whatever the state.
const std::set<int> AlwaysItems = {220, 230, 231, 233, 234, 253, 254, 255, 256, 257, 258, 259, 270, 271,
                                   277, 279, 280, 281, 282, 283, 284, 285, 286, 290, 291, 292, 293};
const std::set<int> AlwaysButtons = {0, 8, 9, 11, 12, 13, 16, 17, 24, 26};
const std::set<int> AllItems = {220, 221, 222, 223, 224, 225, 226, 229, 230, 231, 232, 233, 234, 250,
                                251, 252, 253, 254, 255, 256, 257, 258, 259, 260, 261, 262, 263, 264,
                                265, 270, 271, 272, 273, 274, 275, 276, 277, 278, 279, 280, 281, 282,
                                283, 284, 285, 286, 290, 291, 292, 293, 294, 295, 296, 297, 298};

DocumentMenuInputs OpenText() {
    DocumentMenuInputs in;
    in.documentOpen = true;
    in.isText = true;
    in.launchable = true;
    return in;
}

struct Case {
    const char* name;
    DocumentMenuInputs in;
    std::set<int> items;   // enabled besides the always-enabled ones
    std::set<int> buttons;
};

std::vector<Case> Cases() {
    // Find All (264, button 25), Go to Time (265), Mark Line (294) and List Marked Lines (298)
    // read lines: not in hex mode. Next Mark, Previous Mark and Clear Marks (295..297) go by
    // rows there.
    const std::set<int> openItems = {222, 229, 232, 251, 260, 263, 264, 265, 275, 276, 294, 295, 296, 297, 298};
    const std::set<int> openButtons = {3, 4, 6, 18, 22, 23, 25};
    auto plus = [](std::set<int> a, std::set<int> b) {
        a.insert(b.begin(), b.end());
        return a;
    };
    auto hexOnly = [](std::set<int> a, int findAll) {
        a.erase(findAll);
        a.erase(265);
        a.erase(294);
        a.erase(298);
        return a;
    };
    std::vector<Case> cases;
    cases.push_back({"nothing open", {}, {}, {}});

    cases.push_back({"text document in text mode", OpenText(), plus(openItems, {224, 252, 223, 274}),
                     plus(openButtons, {20, 19, 14, 21})});

    DocumentMenuInputs hex = OpenText();
    hex.hexMode = true;
    cases.push_back({"text document in hex mode", hex, hexOnly(plus(openItems, {224, 252, 223}), 264),
                     hexOnly(plus(openButtons, {20, 19, 14}), 25)});

    DocumentMenuInputs binaryInText = OpenText();
    binaryInText.isText = false;
    cases.push_back({"non-text document shown as text", binaryInText, plus(openItems, {224, 252, 223}),
                     plus(openButtons, {20, 19, 14})});

    DocumentMenuInputs noEditor = OpenText();
    noEditor.editorNameEmpty = true;
    noEditor.launchable = false;
    cases.push_back(
        {"no editor, nothing to launch with", noEditor, plus(openItems, {224, 274}), plus(openButtons, {20, 21})});

    DocumentMenuInputs zip = OpenText();
    zip.isText = false;
    zip.hexMode = true;
    zip.isArchive = true;
    cases.push_back({"ZIP archive", zip, hexOnly(plus(openItems, {224, 252, 223, 272}), 264),
                     hexOnly(plus(openButtons, {20, 19, 14, 10}), 25)});

    DocumentMenuInputs member = OpenText();
    member.archiveMemberShown = true;
    cases.push_back(
        {"extracted ZIP member", member, plus(openItems, {252, 223, 274, 273}), plus(openButtons, {19, 14, 21, 15})});

    DocumentMenuInputs list = OpenText();
    list.prevAvailable = true;
    list.selectionExists = true;
    list.matchExists = true;
    cases.push_back({"previous, selection and match", list,
                     plus(openItems, {224, 252, 223, 274, 225, 250, 221, 261, 262}),
                     plus(openButtons, {20, 19, 14, 21, 1, 5, 7})});

    DocumentMenuInputs next = OpenText();
    next.nextAvailable = true;
    cases.push_back(
        {"next only", next, plus(openItems, {224, 252, 223, 274, 226}), plus(openButtons, {20, 19, 14, 21, 2})});

    DocumentMenuInputs compressed = OpenText();
    compressed.compressed = true;
    cases.push_back({"compressed log", compressed, plus(openItems, {224, 252, 223, 274, 278}),
                     plus(openButtons, {20, 19, 14, 21})});
    compressed.storedBytesShown = true;
    cases.push_back({"compressed log's own bytes", compressed, plus(openItems, {224, 252, 223, 274, 278}),
                     plus(openButtons, {20, 19, 14, 21})});

    // Without a document nothing that needs one is enabled, whatever the other flags say.
    DocumentMenuInputs closed;
    closed.isText = true;
    closed.launchable = true;
    closed.compressed = true;
    cases.push_back({"closed with stale flags", closed, {}, {}});
    return cases;
}

bool Checked(int id, const DocumentMenuInputs& in) { return RuleHolds(FindCommandRow(id)->checked, in); }

// Each item as the menu shows it and each button as the bar does, from the command table.
TEST(MenuState, EnablingRules) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        std::set<int> seen, seenButtons;
        for (const CommandRow& row : CommandTable) {
            if (row.source == CommandSource::MainMenu) {
                seen.insert(row.id);
                const bool expect = AlwaysItems.count(row.id) || c.items.count(row.id);
                EXPECT_EQ(ItemEnabled(row, c.in), expect) << "item " << row.id;
            }
            if (row.button != NoButton) {
                seenButtons.insert(row.button);
                const bool expect = AlwaysButtons.count(row.button) || c.buttons.count(row.button);
                EXPECT_EQ(RuleHolds(row.applies, c.in), expect) << "button " << row.button;
            }
        }
        EXPECT_EQ(seen, AllItems);
        for (int b : AlwaysButtons) EXPECT_TRUE(seenButtons.count(b)) << "button " << b;
        for (int b : c.buttons) EXPECT_TRUE(seenButtons.count(b)) << "button " << b;
        EXPECT_EQ(Checked(IDM_TEXTMODE, c.in), !c.in.hexMode);
        EXPECT_EQ(Checked(IDM_HEXMODE, c.in), c.in.hexMode);
        EXPECT_EQ(Checked(IDM_COMPRESSEDBYTES, c.in), c.in.documentOpen && c.in.storedBytesShown);
        EXPECT_FALSE(Checked(IDM_WRAP, c.in));
        DocumentMenuInputs wrapped = c.in;
        wrapped.wrapLines = true;
        EXPECT_TRUE(Checked(IDM_WRAP, wrapped));
    }
}

// A command runs when its rule holds (Dispatch asks CommandEnabled): each one must run in
// some state, and what the menu and the bar do not offer always runs, its handler
// checking what it needs. Close & Iconize runs from its button and Esc though its item
// grays without a document.
TEST(MenuState, EveryCommandRunsInSomeState) {
    const std::vector<Case> cases = Cases();
    for (const CommandRow& row : CommandTable) {
        SCOPED_TRACE("command " + std::to_string(row.id));
        bool runs = false, itemEnabled = false;
        for (const Case& c : cases) {
            runs |= RuleHolds(row.applies, c.in);
            itemEnabled |= ItemEnabled(row, c.in);
            if (row.source != CommandSource::MainMenu) {
                EXPECT_TRUE(RuleHolds(row.applies, c.in)) << c.name;
            }
        }
        EXPECT_TRUE(runs);
        if (row.source == CommandSource::MainMenu) {
            EXPECT_TRUE(itemEnabled);
        }
    }
    const CommandRow& close = *FindCommandRow(IDM_CLOSE);
    EXPECT_TRUE(RuleHolds(close.applies, DocumentMenuInputs{}));
    EXPECT_FALSE(ItemEnabled(close, DocumentMenuInputs{}));
}

// Only Text Mode, Hex Mode, Compressed bytes and Wrap long lines take their check from the
// state; Follow file and the encodings keep theirs elsewhere.
TEST(MenuState, ChecksKeptByTheMenuState) {
    std::set<int> checked;
    for (const CommandRow& row : CommandTable)
        if (row.checked != CommandRule::None) checked.insert(row.id);
    EXPECT_EQ(checked, (std::set<int>{IDM_TEXTMODE, IDM_HEXMODE, IDM_COMPRESSEDBYTES, IDM_WRAP}));
    EXPECT_FALSE(RuleHolds(CommandRule::None, OpenText()));
}

}   // namespace
