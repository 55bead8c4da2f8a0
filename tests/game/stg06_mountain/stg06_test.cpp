// Stage 06's object list, its propeller's travel, spring and freeze, and the
// cloud layers' offsets.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/math/qz_matrix.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/stg06_mountain/o_pm_propeller.h"
#include "src/stg06_mountain/stg06.h"
#include "src/stage_module/stage_services.h"
#include "graphics/texture/qz_texlist.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace stg06_test {

using objecttest::ObjectLandTest;

// Checks stage 06's object rows and cloud offsets as plain data, the picture lists its background
// binds, and the propeller's motion. The propeller tests place a bare task, run ObjectPmPropeller
// on it by hand, then set fields of its PropellerWork and step PropellerMove or PropellerExec one
// frame at a time. The load, dust and freeze tests swap global state (services, matrix stack, stop
// mask) and put it back before they end.
TEST(Stage06List, RowsAreTheStagesOwn) {
    // The table below reads rows up to 84, so a shorter list has to stop the test here, before any
    // row is indexed.
    ASSERT_EQ(Stage06ObjectList.count, 85);
    struct Case {
        int index;
        const char* name;
        int work;
        int flags;
        float range;
    };
    // The last column is a squared distance: 810000 is 900 units, 1000000 is 1000 and 1690000 is
    // 1300. Row 81 has a range although its flag bit 0x1 is clear, so neither column can be
    // derived from the other.
    const Case cases[] = {
        {0, "RING", 2, 0x10, 0.0f},           {4, "SAVEPOINT", 14, 0x0, 0.0f},
        {11, "E KUMI", 2, 0x4, 0.0f},         {15, "EMERALD", 2, 0x4, 0.0f},
        {33, "GWKDAI", 6, 0x1, 1000000.0f},   {38, "PNP", 2, 0x0, 0.0f},
        {39, "E KYOKO", 2, 0x4, 0.0f},        {40, "TIM", 2, 0x0, 0.0f},
        {41, "PSKULL", 3, 0x0, 0.0f},         {42, "DRMCN", 2, 0x0, 0.0f},
        {43, "FIRZIZ", 2, 0x0, 0.0f},         {44, "MOTOOL", 2, 0x0, 0.0f},
        {45, "MOASIBA", 6, 0x0, 0.0f},        {50, "RCROSS", 2, 0x0, 0.0f},
        {51, "RAILOBJA", 6, 0x1, 810000.0f},  {52, "RAILOBJBL", 2, 0x1, 810000.0f},
        {53, "RAILOBJBR", 2, 0x1, 810000.0f}, {54, "MOVENT", 6, 0x0, 0.0f},
        {56, "RAILOBJCL", 2, 0x1, 810000.0f}, {57, "RAILOBJCR", 2, 0x1, 810000.0f},
        {59, "MOVENTF", 6, 0x1, 810000.0f},   {60, "MOTOOLF", 2, 0x1, 810000.0f},
        {61, "MOASIBAF", 6, 0x1, 810000.0f},  {62, "TIMF", 2, 0x1, 810000.0f},
        {63, "KDASIBA", 6, 0x0, 0.0f},        {64, "KDWARPHOLE", 2, 0x4, 0.0f},
        {80, "EFLENSF0", 2, 0x2, 0.0f},       {81, "PLOK THE CAT", 2, 0x4, 1000000.0f},
        {83, "E PATH", 2, 0x5, 1000000.0f},   {84, "KAZANI", 2, 0x5, 1690000.0f},
    };
    for (const Case& c : cases) {
        const ObjectListEntry& r = Stage06ObjectRows[c.index];
        EXPECT_STREQ(r.name, c.name) << c.index;
        EXPECT_EQ(r.workFlags, c.work) << c.index;
        EXPECT_EQ(r.level, 2) << c.index;
        EXPECT_EQ(r.flags, c.flags) << c.index;
        EXPECT_FLOAT_EQ(r.rangeSq, c.range) << c.index;
        EXPECT_NE(r.exec, nullptr) << c.index;
    }
    // The far rows are the same objects as their plain rows.
    const int pairs[][2] = {{54, 59}, {44, 60}, {45, 61}, {40, 62}};
    // In the table above, the two rows of a pair have equal work flags and differ in flags and
    // range: MOVENT (54) has 0x0 and 0, MOVENTF (59) has 0x1 and 810000.
    for (const auto& p : pairs) EXPECT_EQ(Stage06ObjectRows[p[0]].exec, Stage06ObjectRows[p[1]].exec) << p[0];
}

TEST(Stage06Clouds, TheLayersWrapEvery512And256Frames) {
    struct Case {
        int layer;
        std::uint32_t frame;
        std::int32_t offset;
    };
    // Both layers wrap at an offset of 512. Layer 0 moves 1 a frame and gets there in 512 frames;
    // layer 1 moves 2 a frame, so frame 255 gives 510 and frame 256 gives 0.
    const Case cases[] = {{0, 0, 0},     {0, 511, 511}, {0, 512, 0},   {0, 513, 1},
                          {1, 255, 510}, {1, 256, 0},   {1, 257, 2}};
    for (const Case& c : cases) EXPECT_EQ(Stage06CloudOffset(c.layer, c.frame), c.offset) << c.layer << "@" << c.frame;
}

class Stage06LoadTest : public ObjectLandTest {};

// The recorder below is a lambda without captures, so it hands its pointer out through this
// global. It stays null until a table named bgtex06 is loaded.
qzTexList* const* const* g_bgBoundModels = nullptr;

// The sky, the two scrolling cloud layers and the third layer draw with lists
// of their own pictures, bound by name from the background archive.
TEST_F(Stage06LoadTest, TheBackgroundsListsAreBoundFromItsArchive) {
    StageServices s{};
    s.texturesLoad = [](const TexlistPair* table, qzTexList* const* const* models) {
        // The null checks come first because a std::string can't be built from a null pointer.
        // Loads whose first table entry has another name are ignored.
        if (table && table->name && std::string(table->name) == "bgtex06") g_bgBoundModels = models;
    };
    StageServicesCurrent = &s;
    Stage06Load();
    Stage06Free();
    // The current services point at a local of this test. They are put back before the first
    // ASSERT, which returns on failure and would otherwise leave a dangling pointer behind.
    StageServicesCurrent = &StageServicesDefault;
    ASSERT_NE(g_bgBoundModels, nullptr) << "the background archive binds no lists";
    const std::vector<std::vector<std::string>> lists = {{"pum128_15", "pum2_nbg1", "pum8_3"}, {"pum128_15"}, {"pum64_7"}};
    std::size_t seen = 0;
    // A null pointer ends the group. The lists are read after Stage06Free, so they must outlive
    // the stage's release.
    for (qzTexList* const* list = g_bgBoundModels[0]; *list; ++list, ++seen) {
        // Guards lists[seen] against a surplus list; the final comparison of seen catches a
        // missing one.
        ASSERT_LT(seen, lists.size());
        ASSERT_EQ((*list)->count, lists[seen].size()) << seen;
        for (std::size_t i = 0; i < lists[seen].size(); ++i)
            EXPECT_STREQ((*list)->textures.get()[i].name.get(), lists[seen][i].c_str()) << seen << " " << i;
    }
    EXPECT_EQ(seen, lists.size());
}

class PropellerTest : public ObjectLandTest {};

TEST_F(PropellerTest, ItNeverRisesAboveRestPlusFiftyPlusItsScaleX) {
    struct Case {
        float scaleX;
        float kick;
    };
    const Case cases[] = {{0.0f, 5.0f}, {10.0f, 8.0f}, {-20.0f, 4.0f}, {0.0f, 0.5f}};
    for (const Case& c : cases) {
        Task* t = PlaceKept(nullptr, {0.0f, 100.0f, 0.0f}, {c.scaleX, 0.0f, 0.0f});
        ASSERT_NE(t, nullptr);
        ObjectPmPropeller(t);
        ASSERT_EQ(t->exec, PropellerExec);
        auto* w = static_cast<PropellerWork*>(t->work2);
        EXPECT_FLOAT_EQ(w->rest, 100.0f);
        // The field rest holds the placed height, 100, and not the height at which the hub
        // settles, which is 119.
        EXPECT_FLOAT_EQ(t->entity->pos.y, 119.0f); // 19 above its place
        EXPECT_EQ(t->entity->mode, 9);
        w->vSpeed = c.kick;
        float top = 0.0f;
        for (int i = 0; i < 300; ++i) {
            PropellerMove(t);
            top = std::max(top, t->entity->pos.y);
            EXPECT_GE(t->entity->pos.y, 119.0f) << i;
        }
        // The ceiling is 100 + 50 + scaleX: 150 for 0, 160 for 10 and 130 for -20. It is only an
        // upper bound, so the weak kick of 0.5 need not reach it.
        EXPECT_LE(top, 150.0f + c.scaleX) << c.scaleX;
        EXPECT_FLOAT_EQ(t->entity->pos.y, 119.0f) << "comes to rest";
        TaskDeleteAll();
    }
}

TEST_F(PropellerTest, TheBounceCountsDownAndOpensTheHubBelowEighteen) {
    Task* t = PlaceKept(nullptr, {0.0f, 0.0f, 0.0f});
    ASSERT_NE(t, nullptr);
    ObjectPmPropeller(t);
    ASSERT_NE(t->entity->colli, nullptr);
    auto* w = static_cast<PropellerWork*>(t->work2);
    // Starts one above the limit: the first move counts to 18 and leaves bit 0x40 clear, the
    // second counts to 17 and sets it.
    t->entity->index = 19;
    w->vStep = 0.0f;
    PropellerMove(t);
    EXPECT_EQ(t->entity->index, 18);
    EXPECT_EQ(t->entity->colli->flags & 0x40, 0);
    PropellerMove(t);
    EXPECT_EQ(t->entity->index, 17);
    EXPECT_NE(t->entity->colli->flags & 0x40, 0);
}

// Bottoming out faster than 1 a frame (after the speed's tenth comes back)
// throws a ring of eight heavy puffs and a ring of six, 22 below the hub.
TEST_F(PropellerTest, BottomingOutFastThrowsBothDustRings) {
    static qzMatrix stack[kQzMatrixStackSlots];
    qzMatrix* const savedBlock = qzMatrixStackBlock;
    // The block pointer and the stack's state are saved as a pair, because both are replaced here
    // and must match again afterwards.
    const qzMatrixStackState savedStack = qzMatrixStack;
    qzMatrixStackBlock = stack;
    qzMatrixStackInit();
    ParticleCoreTask();
    ASSERT_NE(ParticleTask, nullptr);
    ParticleTask->exec(ParticleTask);
    const struct {
        float speed; // entering the frame at rest height
        bool dust;
    } rows[] = {{-1.0f, false}, {-1.02f, true}, {-3.0f, true}, {0.5f, false}};
    // A frame moves the hub by speed x 0.99 - 0.1, and the 0.1 is added back for the limit. So
    // -1.0 counts as -0.99 and throws nothing, while -1.02 counts as -1.0098 and throws both
    // rings.
    for (const auto& r : rows) {
        Task* t = PlaceKept(nullptr, {0.0f, 100.0f, 0.0f});
        ASSERT_NE(t, nullptr);
        ObjectPmPropeller(t);
        auto* w = static_cast<PropellerWork*>(t->work2);
        w->vSpeed = r.speed;
        auto count = [](int kind) {
            int n = 0;
            for (ParticleRecord* p = EffKindDescs[kind].first; p; p = p->next) ++n;
            return n;
        };
        // Puffs of earlier rows may still be in the lists, so each row compares against the counts
        // taken just before its move.
        const int heavy = count(kEffDustHeavy), plain = count(kEffDust);
        PropellerMove(t);
        EXPECT_EQ(count(kEffDustHeavy) - heavy, r.dust ? 8 : 0) << r.speed;
        EXPECT_EQ(count(kEffDust) - plain, r.dust ? 6 : 0) << r.speed;
        if (r.dust) {
            // At the hub's depth in that frame, before it is put back at rest.
            const float y = 119.0f + r.speed * 0.99f - 0.1f - 22.0f;
            int k = 0;
            // Only the first six records are read, which relies on new puffs entering at the head
            // of the list. The rows' heights differ: about 95.89 for -1.02 and 93.93 for -3.0.
            for (ParticleRecord* p = EffKindDescs[kEffDust].first; p && k < 6; p = p->next, ++k) {
                EXPECT_NEAR(p->pos.y, y, 1e-3f) << r.speed;
                EXPECT_NEAR(std::hypot(p->pos.x, p->pos.z), 5.0f, 1e-3f) << r.speed;
            }
        }
        TaskDelete(t);
    }
    ParticleCoreDelete();
    qzMatrixStackBlock = savedBlock;
    qzMatrixStack = savedStack;
}

TEST_F(PropellerTest, FrozenItStandsStillUnlessItCaughtTheStop) {
    Task* t = PlaceKept(nullptr, {0.0f, 0.0f, 0.0f});
    ASSERT_NE(t, nullptr);
    ObjectPmPropeller(t);
    auto* w = static_cast<PropellerWork*>(t->work2);
    // Without a spin speed, spin would stay 0 in either case and the frozen check would prove
    // nothing.
    w->spinSpeed = 1.0f;
    TimeStopMask = 1;
    PropellerExec(t);
    EXPECT_EQ(w->spin, 0);
    w->latch = 1; // a contact during the stop
    PropellerExec(t);
    EXPECT_NE(w->spin, 0);
    // Ends the stop, both for the next call, which must drop the latch, and for the tests that
    // follow.
    TimeStopMask = 0;
    PropellerExec(t);
    EXPECT_EQ(w->latch, 0);
}

} // namespace stg06_test
