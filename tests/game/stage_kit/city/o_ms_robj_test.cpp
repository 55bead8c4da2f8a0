// The props driven by a model table: the tables' rows, the row a parameter
// picks, the wobble's bounds, a wobble prop scored once, a prop broken for
// good, the arena's props that never wobble, and a pole whose top part was
// broken before; and the texture list each look draws with.
#include <gtest/gtest.h>

#include <string>

#include "graphics/texture/qz_texlist.h"
#include "platform/fs/host_path.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/hud/score.h"
#include "src/stage_kit/city/city_objects.h"
#include "src/stage_kit/city/city_textures.h"
#include "src/stage_kit/city/o_ms_robj.h"
#include "src/stage_kit/city/bf_street_rows.h"
#include "src/stg17_Mission/stg17.h"
#include "src/world/set.h"
#include "tests/game/task_fixture.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

namespace o_ms_robj_test {

TEST(MsProps, RowIndexIsClampedAndTruncated) {
    struct Row {
        float p;
        int count, row;
    };
    const Row rows[] = {{-3.0f, 21, 0}, {-0.5f, 21, 0}, {0.0f, 21, 0}, {2.7f, 21, 2}, {20.0f, 21, 20},
                        {20.5f, 21, 20}, {99.0f, 21, 20}, {12.0f, 10, 9}, {9.0f, 10, 9}, {8.99f, 10, 8}};
    for (const Row& r : rows) EXPECT_EQ(PropRowIndex(r.p, r.count), r.row) << r.p << " of " << r.count;
}

TEST(MsProps, TablesHoldTheirRows) {
    using D = PropDisplay;
    using B = PropBehaviour;
    struct Row {
        const PropTable* table;
        int index;
        std::uint32_t flags;
        D display;
        B behaviour;
        int shapes;
    };
    const Row rows[] = {
        {&MsRobjTable, 0, 0x01, D::Glowing, B::FrameCounter, 7}, {&MsRobjTable, 3, 0x01, D::Glowing, B::FrameCounter, 7},
        {&MsRobjTable, 4, 0x01, D::Plain, B::None, 0},           {&MsRobjTable, 6, 0x00, D::Glowing, B::Wobble, 1},
        {&MsRobjTable, 7, 0x01, D::ThreeLamps, B::BreakPlayerAware, 1},
        {&MsRobjTable, 9, 0x0D, D::BrokenAware, B::Break, 1},   {&MsRobjTable, 12, 0x09, D::BrokenAware, B::BreakPlayerAware, 1},
        {&MsRobjTable, 14, 0x11, D::ThreeLamps, B::Break, 1},   {&MsRobjTable, 17, 0x01, D::Glowing, B::Wobble, 0},
        {&MsRobjTable, 19, 0x01, D::Stretched, B::None, 0},     {&MsRobjTable, 20, 0x01, D::Plain, B::None, 1},
        {&MsPoleTable, 0, 0x01, D::Plain, B::None, 4},          {&MsPoleTable, 1, 0x01, D::Plain, B::None, 5},
        {&MsPoleTable, 2, 0x01, D::Plain, B::SpawnPole, 3},     {&MsPoleTopTable, 0, 0x01, D::TopPart, B::TopPart, 1},
        {&BfRobjTable, 0, 0x0D, D::BrokenAware, B::Break, 0},   {&BfRobjTable, 4, 0x09, D::BrokenAware, B::BreakPlayerAware, 0},
        {&BfRobjTable, 7, 0x01, D::Glowing, B::Wobble, 0},      {&BfRobjTable, 9, 0x01, D::Stretched, B::None, 0},
    };
    EXPECT_EQ(MsRobjTable.count, 21);
    EXPECT_EQ(MsPoleTable.count, 3);
    EXPECT_EQ(BfRobjTable.count, 10);
    EXPECT_TRUE(BfRobjTable.boss);
    for (const Row& r : rows) {
        const PropRow& row = r.table->rows[r.index];
        EXPECT_EQ(row.flags, r.flags) << r.index;
        EXPECT_EQ(row.display, r.display) << r.index;
        EXPECT_EQ(row.behaviour, r.behaviour) << r.index;
        EXPECT_EQ(row.shapeCount, r.shapes) << r.index;
    }
    const PropRow& pole = MsPoleTable.rows[2];
    ASSERT_EQ(pole.childCount, 1);
    EXPECT_EQ(pole.children[0].point[0], 6.8f);
    EXPECT_EQ(pole.children[0].point[1], 59.0f);
    EXPECT_EQ(pole.children[0].entry, PoleTopEntry);
}

// Each look draws with its own list, which the stage's data holds under
// "texlist_" and the look's object name; a broken prop with a broken look
// draws the broken look's list, one without draws its intact list; the
// arena's rows, any list the data lacks and lists the streets' load has not
// bound fall back to the streets' object list.
TEST(MsProps, EachLookDrawsWithItsOwnTextureList) {
    for (const PropTable* table : {&MsRobjTable, &MsPoleTable, &MsPoleTopTable})
        for (int i = 0; i < table->count; ++i) {
            const PropRow& row = table->rows[i];
            EXPECT_EQ(std::string(row.texList), std::string("texlist_") + row.object) << row.object;
            if (row.broken) EXPECT_EQ(std::string(row.brokenTexList), std::string("texlist_") + row.broken);
            else EXPECT_EQ(row.brokenTexList, nullptr) << row.object;
        }
    struct Row {
        const PropTable* table;
        int index;
        bool broken;
        const char* list; // null: the streets' object list
    };
    const Row rows[] = {
        {&MsRobjTable, 0, false, "texlist_ms_robj0"},
        {&MsRobjTable, 7, false, "texlist_ms_robj7"},
        {&MsRobjTable, 7, true, "texlist_ms_robj7_broken"},
        {&MsRobjTable, 9, true, "texlist_ms_robj9_broken"},
        {&MsRobjTable, 11, true, "texlist_ms_robj11"}, // no broken look: the intact one stays
        {&MsRobjTable, 20, false, "texlist_ms_robj20"},
        {&MsPoleTable, 2, true, "texlist_ms_pole2"},
        {&MsPoleTopTable, 0, false, "texlist_ms_poletop"},
        {&MsPoleTopTable, 0, true, "texlist_ms_poletop_broken"},
        {&BfRobjTable, 0, false, nullptr},
        {&BfRobjTable, 0, true, nullptr},
    };
    // Without the stage's data every look falls back.
    for (const Row& r : rows)
        EXPECT_EQ(PropTexList(r.table->rows[r.index], r.broken), &Stage17ObjTex) << r.index << " " << r.broken;

    testsupport::TempDir dir;
    const std::string savedBase = platform::fs::BaseDirectory();
    platform::fs::SetBaseDirectory(dir.path());
    dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    ASSERT_EQ(DataLibraryLoad(), 1);
    // Lists the streets' load has not bound (stage 39 and the boss arena run
    // these rows so) are not drawn with.
    for (const Row& r : rows)
        EXPECT_EQ(PropTexList(r.table->rows[r.index], r.broken), &Stage17ObjTex) << r.index << " " << r.broken;
    Stage17ModelGroupsGather();
    for (const Row& r : rows) {
        const qzTexList* expected =
            r.list ? static_cast<const qzTexList*>(DataLibGetSymbol(r.list)) : &Stage17ObjTex;
        ASSERT_NE(expected, nullptr) << r.list;
        EXPECT_EQ(PropTexList(r.table->rows[r.index], r.broken), expected) << r.index << " " << r.broken;
    }
    // A look whose list the data lacks falls back.
    PropRow missing = MsRobjTable.rows[7];
    missing.brokenTexList = "texlist_ms_no_such_look";
    EXPECT_EQ(PropTexList(missing, true), &Stage17ObjTex);
    EXPECT_EQ(PropTexList(missing, false), DataLibGetSymbol("texlist_ms_robj7"));
    Stage17ModelGroupsForget();
    EXPECT_EQ(PropTexList(MsRobjTable.rows[7], false), &Stage17ObjTex);
    DataLibraryUnload();
    platform::fs::SetBaseDirectory(savedBase);
}

TEST(MsProps, WobbleStaysWithinItsBounds) {
    float wobble = 0.0f, speed = 0.0f;
    bool top = false;
    for (int f = 0; f < 2000; ++f) {
        PropWobbleStep(wobble, speed);
        ASSERT_GE(wobble, 0.0f) << f;
        ASSERT_LE(wobble, 1.0f) << f;
        if (wobble == 1.0f) {
            top = true;
            EXPECT_LT(speed, 0.0f) << f;
        }
    }
    EXPECT_TRUE(top);
}

class MsPropRun : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        PlayerEntities[0] = &player_;
        hitter_ = TaskCreateWithWork(kTaskEntity, 3, NullTaskFunc, "hitter");
        static const CollisionShape shape = {0, kShapeSphere, 0x77, 0, 0, {0.0f, 0.0f, 0.0f}, 5.0f, 0.0f, 0.0f,
                                             0, 0, 0, 0};
        CollisionInit(hitter_, &shape, 1, 1);
        score_ = ScoreAdd(0);
    }
    void TearDown() override {
        ScoreAdd(static_cast<int>(score_) - static_cast<int>(ScoreAdd(0)));
        PlayerEntities[0] = nullptr;
        TaskTest::TearDown();
    }
    Task* Prop(void (*entry)(Task*), float row, std::uint8_t user = 0) {
        placement_ = {};
        placement_.entry = &row_;
        placement_.unloadRange = 1.0e9f;
        placement_.flags = kPlacementPresent | kPlacementLoaded;
        placement_.user = user;
        Task* t = TaskCreateWithWork(kTaskEntity, 2, entry, "ROBJ");
        t->setEntry = &placement_;
        t->entity->scale.x = row;
        t->exec(t);
        return t;
    }
    // A hit by a list-1 object this frame, or none, as a collision pass
    // leaves it (the pass also resets the hit queries' iterator).
    void Hit(Task* prop, bool on) {
        CollisionQueryReset();
        CollisionInfo* c = prop->entity->colli;
        if (!c) return;
        c->hits[0] = {0, static_cast<std::uint8_t>(on ? 0 : 0xFF), 0, on ? hitter_ : nullptr};
        c->hitCount = on ? 1 : 0;
    }
    EntityData player_{};
    Task* hitter_ = nullptr;
    SetEntry row_{};
    PlacementEntry placement_{};
    std::uint32_t score_ = 0;
};

TEST_F(MsPropRun, AWobblePropHitTwiceScoresOnce) {
    Task* prop = Prop(RobjEntry, 5.0f);
    ASSERT_NE(prop->entity->colli, nullptr);
    const std::uint32_t before = ScoreAdd(0);
    Hit(prop, true);
    prop->exec(prop);
    EXPECT_TRUE(prop->entity->command & kPropHit);
    EXPECT_EQ(ScoreAdd(0), before + kPropScore);
    for (int f = 0; f < 20; ++f) {
        Hit(prop, true);
        prop->exec(prop);
    }
    EXPECT_EQ(ScoreAdd(0), before + kPropScore);
    EXPECT_GT(static_cast<const PropWork*>(prop->work2)->wobble, 0.0f);
}

// Without a broken look a broken prop is retired for good; its state goes
// into the placement's user byte when it goes.
TEST_F(MsPropRun, APropWithoutABrokenLookIsGoneForGood) {
    Task* prop = Prop(RobjEntry, 11.0f);
    prop->exec(prop);
    EXPECT_FALSE(prop->entity->command & kPropBroken);
    Hit(prop, true);
    prop->exec(prop);
    EXPECT_TRUE(prop->entity->command & kPropBroken);
    Hit(prop, false);
    prop->exec(prop);
    EXPECT_EQ(prop->exec, TaskDelete);
    EXPECT_EQ(placement_.flags & (kPlacementPresent | kPlacementLoaded), 0);
    TaskDelete(prop);
    EXPECT_TRUE(placement_.user & kPropBroken);
}

TEST_F(MsPropRun, TheArenasWobblePropNeverWobbles) {
    Task* prop = Prop(BfRobjEntry, 6.0f);
    EXPECT_EQ(prop->entity->colli, nullptr);
    prop->entity->flags |= 0x4;
    for (int f = 0; f < 10; ++f) prop->exec(prop);
    EXPECT_FALSE(prop->entity->command & kPropHit);
    EXPECT_EQ(static_cast<const PropWork*>(prop->work2)->wobble, 0.0f);
}

// A player-aware prop is struck through the hit child it keeps at its top
// (40 above its foot without a model): struck, the child marks the prop hit
// and the prop breaks on its next frame. A list-1 hit on the prop itself
// breaks nothing.
TEST_F(MsPropRun, APlayerAwarePropBreaksThroughItsHitChild) {
    Task* prop = Prop(RobjEntry, 12.0f);
    prop->exec(prop);
    Task* child = prop->firstChild;
    ASSERT_NE(child, nullptr);
    EXPECT_NEAR(child->entity->pos.y, prop->entity->pos.y + 40.0f, 1e-4f);
    const std::uint32_t before = ScoreAdd(0);
    Hit(prop, true);
    prop->exec(prop);
    EXPECT_FALSE(prop->entity->command & kPropHit);
    EXPECT_EQ(prop->firstChild, child) << "one child kept";
    child->exec(child); // its start
    child->entity->flags |= 0x4;
    child->exec(child);
    EXPECT_TRUE(prop->entity->command & kPropHit);
    Hit(prop, false);
    prop->exec(prop);
    EXPECT_TRUE(prop->entity->command & kPropBroken);
    EXPECT_EQ(ScoreAdd(0), before + kPropScore);
}

TEST_F(MsPropRun, APoleRecreatesABrokenTopPartBroken) {
    for (const bool brokenBefore : {false, true}) {
        Task* pole = Prop(PoleObjEntry, 2.0f, brokenBefore ? 0x01 : 0x00);
        const std::uint32_t before = ScoreAdd(0);
        pole->exec(pole);
        ASSERT_NE(pole->firstChild, nullptr) << brokenBefore;
        Task* top = pole->firstChild;
        top->exec(top); // the child's entry
        EXPECT_NEAR(top->entity->pos.x, 6.8f, 1e-4f);
        EXPECT_NEAR(top->entity->pos.y, 59.0f, 1e-4f);
        EXPECT_EQ((top->entity->command & kPropBroken) != 0, brokenBefore);
        EXPECT_EQ(ScoreAdd(0), before) << "no score for a part broken before";
        TaskDelete(pole);
    }
}

} // namespace o_ms_robj_test

namespace o_ms_robj_test {

// The arena's small sign takes the second of its two texture lists when
// rotation x has bit 0 set.
TEST(MsProps, ArenaSmallSignListByRotationBit0) {
    const struct {
        std::int32_t rotX;
        const char* list;
    } rows[] = {{0, "texlist_bf_sb_s_a"}, {1, "texlist_bf_sb_s_b"}, {2, "texlist_bf_sb_s_a"}, {0x103, "texlist_bf_sb_s_b"}};
    for (const auto& r : rows) EXPECT_STREQ(BfSbSTexListName(r.rotX), r.list) << r.rotX;
}

// The arena's street rows, laid into a list of the arena's 52 rows as its
// load will: each at its place, with its work flags, level, flags and range.
TEST(MsProps, BossArenaStreetRowsInTheirList) {
    struct Row {
        int index;
        const char* name;
        float range;
        void (*exec)(Task*);
    };
    const Row rows[] = {
        {44, "SB_S", 640000.0f, BfSbSEntry},        {45, "CARKAZ", 1000000.0f, CarKazEntry},
        {46, "GLIGHT2", 640000.0f, GLight2Entry},   {47, "ROBJ", 640000.0f, BfRobjEntry},
        {49, "GLIGHT", 640000.0f, GLightEntry},     {50, "TREEST", 640000.0f, TreeStEntry},
        {51, "SIGNBOARDS", 1440000.0f, BfSignboardsEntry},
    };
    ObjectListEntry list[kBfListRows] = {};
    for (const BfStreetRow& r : BfStreetRows) {
        ASSERT_GE(r.index, 0);
        ASSERT_LT(r.index, kBfListRows);
        list[r.index] = r.row;
    }
    for (const Row& r : rows) {
        const ObjectListEntry& e = list[r.index];
        EXPECT_STREQ(e.name, r.name) << r.index;
        EXPECT_EQ(e.workFlags, 2) << r.name;
        EXPECT_EQ(e.level, 2) << r.name;
        EXPECT_EQ(e.flags, 1) << r.name;
        EXPECT_EQ(e.rangeSq, r.range) << r.name;
        EXPECT_EQ(e.exec, r.exec) << r.name;
    }
    EXPECT_EQ(list[48].exec, nullptr) << "not a street row";
}

} // namespace o_ms_robj_test
