// The scoped GDI wrappers: every object is deleted exactly once, at the right moment, and
// a selection puts the previous object back.
#include <gtest/gtest.h>

#include <utility>

#include "base/handles_win.h"

namespace {

// GDI forgets a deleted object: its type reads 0 afterwards.
bool Alive(HGDIOBJ object) { return GetObjectType(object) != 0; }

HBRUSH NewBrush() { return CreateSolidBrush(RGB(1, 2, 3)); }

}   // namespace

TEST(KeptObject, DeletesTheHeldObjectOnResetMoveAndEnd) {
    HBRUSH first = NewBrush(), second = NewBrush();
    ASSERT_TRUE(first && second);
    {
        KeptObject<HBRUSH> kept(first);
        EXPECT_EQ(static_cast<HBRUSH>(kept), first);
        kept.Reset(second);
        EXPECT_FALSE(Alive(first)) << "Reset deletes the one it held";
        EXPECT_TRUE(Alive(second));

        KeptObject<HBRUSH> moved(std::move(kept));
        EXPECT_EQ(kept.object, nullptr);
        EXPECT_TRUE(Alive(second)) << "a move hands the object over, it does not delete it";

        HBRUSH third = NewBrush();
        KeptObject<HBRUSH> target(third);
        target = std::move(moved);
        EXPECT_FALSE(Alive(third)) << "assignment deletes what the target held";
        EXPECT_EQ(target.object, second);
        KeptObject<HBRUSH>& same = target;
        target = std::move(same);
        EXPECT_TRUE(Alive(second)) << "assigning to itself keeps the object";
    }
    EXPECT_FALSE(Alive(second)) << "the last holder deletes it at its end";

    KeptObject<HBRUSH> empty;
    empty.Reset();   // nothing held: nothing to delete
    EXPECT_EQ(empty.object, nullptr);
}

TEST(SelectedObject, PutsThePreviousObjectBackBeforeItIsDeleted) {
    OwnedDC dc(CreateCompatibleDC(nullptr));
    ASSERT_TRUE(dc.dc);
    const HGDIOBJ before = GetCurrentObject(dc.dc, OBJ_BRUSH);
    HBRUSH brush = NewBrush();
    {
        OwnedObject owned(brush);
        SelectedObject selected(dc.dc, brush);
        EXPECT_EQ(GetCurrentObject(dc.dc, OBJ_BRUSH), brush);
    }
    EXPECT_EQ(GetCurrentObject(dc.dc, OBJ_BRUSH), before);
    EXPECT_FALSE(Alive(brush));

    SelectedObject none(dc.dc, nullptr);   // selects nothing and restores nothing
    EXPECT_EQ(GetCurrentObject(dc.dc, OBJ_BRUSH), before);
}
