/*
 * Tests that FindCommandRow maps every id inside a row's range to that one row and the ids between
 * rows to nullptr, and that CoversEveryRowOnce accepts the list of each row's id and refuses each
 * list that misses, doubles or adds a handler. FirstIds gives the full list; each refused case is
 * derived from it.
 */
#include "base/commandtable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Collects each row's id in table order; this is the one list the coverage check must accept.
std::vector<int> FirstIds() {
    std::vector<int> ids;
    for (const CommandRow& row : CommandTable) ids.push_back(row.id);
    return ids;
}

TEST(CommandTable, EveryNumberOfARangeFindsItsRow) {
    const CommandRow* recent = FindCommandRow(IDM_RECENT1);
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(recent->source, CommandSource::RecentFiles);
    // Each id from IDM_RECENT1 to IDM_RECENT9 returns the very row pointer IDM_RECENT1 found, so a
    // range is one row, not nine.
    for (int id = IDM_RECENT1; id <= IDM_RECENT9; ++id) EXPECT_EQ(FindCommandRow(id), recent) << id;
    ASSERT_NE(FindCommandRow(IDM_FOLLOW), nullptr);
    EXPECT_EQ(FindCommandRow(IDM_FOLLOW)->id, IDM_FOLLOW);
    const CommandRow* tabs = FindCommandRow(IDM_TAB1);
    ASSERT_NE(tabs, nullptr);
    for (int id = IDM_TAB1; id <= IDM_TAB9; ++id) EXPECT_EQ(FindCommandRow(id), tabs) << id;
    // The numbers between the commands, and the system's own commands.
    for (int id : {0, 99, 102, 219, 238, 239, 249, 268, 269, 287, 289, 299, 303, 309, 319, 0xF060})
        EXPECT_EQ(FindCommandRow(id), nullptr) << id;
}

// Dispatch proves at compile time that its handlers cover the table with this check, so
// it must refuse every way a handler list can miss.
TEST(CommandTable, HandlerCoverageRefusesEveryGap) {
    EXPECT_TRUE(CoversEveryRowOnce(FirstIds()));
    struct Case {
        const char* what;
        std::vector<int> ids;
    };
    auto without = [](int id) {
        std::vector<int> ids = FirstIds();
        // The id must be in the list: erasing the end iterator that find returns on a miss is
        // undefined.
        ids.erase(std::find(ids.begin(), ids.end(), id));
        return ids;
    };
    auto with = [](std::vector<int> ids, int id) {
        ids.push_back(id);
        return ids;
    };
    const Case cases[] = {
        {"a row without a handler", without(IDM_FOLLOW)},
        {"the internal request without a handler", without(IDM_INTERNALREOPEN)},
        {"a handler for no command", with(FirstIds(), 249)},
        {"two handlers for one row", with(FirstIds(), IDM_OPEN)},
        {"a handler keyed inside a range", with(FirstIds(), IDM_RECENT9)},
        {"the range keyed by its last number", with(without(IDM_RECENT1), IDM_RECENT9)},
        {"no handlers", {}},
    };
    // Every case here must be refused; the text names which kind of gap failed.
    for (const Case& c : cases) EXPECT_FALSE(CoversEveryRowOnce(c.ids)) << c.what;
}

}   // namespace
