// Stage 25's sparks, shrines, lion heads and wall map: the spark's reach, a
// shrine smashed only by a treasure hunter's breaking action and invisible
// once placed again, the lion head's carry word, and the map's dot pulse and
// letter clocks.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/model/qz_chunk_model.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/texture/qz_uv_anim.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"

#include "src/collision/c_colli.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/stage_kit/sand/o_dc_decor.h"
#include "src/stage_kit/sand/trap_chamber_objects.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace o_dc_decor_test {

using DecorTest = objecttest::ObjectTest;

// The reach is an open limit: 120 itself is already outside.
TEST(Biribiri, CrackleOnlyStrictlyWithin120) {
    EXPECT_TRUE(BiribiriCrackles(119.9f));
    EXPECT_FALSE(BiribiriCrackles(120.0f));
    EXPECT_FALSE(BiribiriCrackles(300.0f));
}

TEST_F(DecorTest, ShrineSmashedOnlyByAHunterBreakingAndGoneWhenPlacedAgain) {
    struct Row {
        int character;
        std::uint8_t action;
        bool smashed;
    };
    // Characters 4 and 5 smash it with the actions tried from 59 to 78; 58 and 79 sit just outside
    // and fail, and character 0 fails even with an accepted action.
    const Row rows[] = {{4, 59, true}, {5, 71, true}, {4, 78, true}, {4, 79, false}, {4, 58, false}, {0, 59, false}};
    for (const Row& r : rows) {
        Task* player = AddPlayer(0, r.character, {0.0f, 0.0f, 30.0f});
        Task* shrine = PlaceKept(MikoshiEntry, {0.0f, 0.0f, 0.0f});
        // The user byte has to be set before the first exec, because the creation takes the
        // shrine's condition from it.
        shrine->setEntry->user = 0;
        shrine->exec(shrine);
        ASSERT_NE(shrine->entity->colli, nullptr);
        player->entity->action = r.action;
        // The shrine learns of the player through the contact, so the touch has to be in place
        // before the exec that judges the player's action.
        Touch(shrine, player);
        shrine->exec(shrine);
        EXPECT_EQ(shrine->exec == TaskDelete, r.smashed) << r.character << " in " << int(r.action);
        EXPECT_EQ(shrine->setEntry->user, r.smashed ? 1 : 0) << r.character << " in " << int(r.action);
        TaskDeleteAll();
        // The placements are counted apart from the tasks, so the count is reset by hand for the
        // next row.
        PlacementCount = 0;
    }
    Task* again = PlaceKept(MikoshiEntry, {0.0f, 0.0f, 0.0f});
    // A user byte of 1 marks a shrine already smashed: the creation goes straight to action 1 and
    // makes no collision, so nothing can touch it again.
    again->setEntry->user = 1;
    again->exec(again);
    EXPECT_EQ(again->entity->action, 1);
    EXPECT_EQ(again->entity->colli, nullptr);
}

TEST_F(DecorTest, LionHeadCarriesItsOwnWordAndAnimalByte) {
    Task* head = PlaceKept(LionHeadEntry, {0.0f, 0.0f, 0.0f}, {}, {0, 0, 0x195}, kTaskEntity | kTaskWork2);
    head->exec(head);
    // Only the low byte of 0x195 reaches the index; the 0x100 above it is dropped.
    EXPECT_EQ(head->entity->index, 0x95);
    ASSERT_NE(head->work2, nullptr);
    EXPECT_EQ(static_cast<TaskWork2*>(head->work2)->w[12].i, 3072);
    ASSERT_NE(head->entity->colli, nullptr);
    EXPECT_FLOAT_EQ(head->entity->colli->shapes[2].a, 3.8f);
    EXPECT_EQ(head->entity->colli->shapes[1].flags, 0x402000u);
}

TEST(WallMap, DotPulseOverASecond) {
    struct Row {
        std::uint32_t t, v;
    };
    // The pulse rises by 51 a frame from 51, so frame 2 gives 51 + 102 = 153 and frame 4 gives
    // 255. It holds through 5, then falls 204 over the 54 frames to 59, nearly 3.8 a frame, which
    // makes frame 6 251. Frames 60 and 64 repeat 0 and 4.
    const Row rows[] = {{0, 51}, {4, 255}, {5, 255}, {6, 251}, {59, 51}, {60, 51}, {64, 255}, {2, 153}};
    for (const Row& r : rows) EXPECT_EQ(WallMapPulse(r.t), r.v) << r.t;
}

TEST_F(DecorTest, MapLettersScrollWrapAndRestInFits) {
    Task* map = PlaceKept(WallMapEntry, {0.0f, 0.0f, 0.0f});
    map->exec(map);
    WallMapWork* w = WallMapWorkOf(map);
    ASSERT_NE(w, nullptr);
    // A new line starts in its scrolling state with a time between 40 and 119, so the tests check
    // the range and not one value.
    EXPECT_GE(w->aTimer, 40);
    EXPECT_LT(w->aTimer, 120);
    // 254 is the last frame before the wrap, and a timer of 1 runs out in the same update.
    w->aFrame = 254;
    w->aTimer = 1;
    map->exec(map);
    EXPECT_EQ(w->aFrame, 0);
    EXPECT_EQ(w->aTimer, 0);
    // The map's update only counts the timer down; turning from scrolling to resting and picking a
    // new time is the clock's work, called here directly.
    WallMapLineClock(&w->aState, &w->aTimer);
    EXPECT_EQ(w->aState, 1);
    EXPECT_GE(w->aTimer, 15);
    EXPECT_LT(w->aTimer, 30);
    map->exec(map);
    EXPECT_EQ(w->aFrame, 0); // resting lines hold their frame
    // Forces the rest to run out without waiting for it; the clock then goes back to scrolling
    // with a time from the longer range.
    w->aTimer = 0;
    WallMapLineClock(&w->aState, &w->aTimer);
    EXPECT_EQ(w->aState, 0);
    EXPECT_GE(w->aTimer, 40);
}

// The map's dot is drawn without fog, and the fog is on again after it,
// whatever it was before the map.
TEST_F(DecorTest, MapSwitchesTheFogOnAfterItsDot) {
    Task* map = PlaceKept(WallMapEntry, {0.0f, 0.0f, 0.0f});
    // The first exec is the creation, which also sets the display function called below.
    map->exec(map);
    ASSERT_NE(map->display, nullptr);
    // A matrix stack of its own for the draw.
    static qzMatrix block[kQzMatrixStackSlots];
    // The stack is global, so both its block and its state are kept and put back at the end for
    // the tests that follow.
    qzMatrix* const savedBlock = qzMatrixStackBlock;
    const qzMatrixStackState savedStack = qzMatrixStack;
    qzMatrixStackBlock = block;
    qzMatrixStackInit();
    const std::uint8_t saved = FogOnFlag;
    // The fog starts off, so the 1 found afterwards can only come from the map's display.
    FogOnFlag = 0;
    map->display(map);
    EXPECT_EQ(FogOnFlag, 1);
    EXPECT_EQ(qzMatrixStack.top, block) << "the draw pops what it pushed";
    FogOnFlag = saved;
    qzMatrixStackBlock = savedBlock;
    qzMatrixStack = savedStack;
}

// The lights' frame (turned z, then y, then x by the triple) is the relief's
// drawn turn (z, then x, then y); with both x and y turned the placed angles
// themselves would not give it.
TEST(Scorpion, LightAnglesRebuildTheDrawnTurn) {
    // Angles count 0x10000 to the full turn, so 0x4000 is a quarter. The set mixes x and y turns,
    // one with z as well, one quarter turn in y alone and one negative x.
    const qzAngle3 placed[] = {{0x1000, 0x2000, 0}, {0x0800, 0x3000, 0x0400}, {0, 0x4000, 0}, {-0x2000, 0x1800, 0}};
    for (const qzAngle3& r : placed) {
        EntityData e{};
        e.rot = r;
        qzMatrix drawn;
        // The reference matrix makes the relief's turns one by one, and their order matters, since
        // turns about different axes do not commute.
        qzMtxTranslationMake(&drawn, 0.0f, 0.0f, 0.0f);
        qzMtxRotZ(&drawn, r.z);
        qzMtxRotX(&drawn, r.x);
        qzMtxRotY(&drawn, r.y);
        const qzAngle3 a = ScorpionLightAngles(&e);
        qzMatrix lit;
        qzMtxTranslationMake(&lit, 0.0f, 0.0f, 0.0f);
        qzMtxRotZYX(&lit, a.z, a.y, a.x);
        // The twelve stored values are compared with some slack, because angles in whole units
        // cannot rebuild the turn exactly; one unit is about 0.0001 radian.
        for (int k = 0; k < 12; ++k) EXPECT_NEAR(lit.m[k], drawn.m[k], 2e-3f) << r.x << " " << r.y << " " << r.z << " at " << k;
    }
}

// A letter line of four textured elements (from polygon word 5) and its
// offset list (one list, one key): the map moves v by the line's frame.
class MapLetterLineTest : public ::testing::Test {
protected:
    static constexpr const char* kTag = "o_dc_decor_test";
    static constexpr std::int16_t kKeyV[4] = {100, -10, 32767, 0};
    static constexpr std::uint16_t kUntouched = 0x5555;
    void SetUp() override {
        // After the strip's header come its size of 14 words, the strip count 1 and the length 4,
        // then an index, u and v for each element. The first element begins at word 6, so its u is
        // word 7 and its v word 8, and the next ones follow 3 words on. The 9s are filler that the
        // offsets overwrite.
        const std::uint16_t strip[] = {8, 0, kQzPolyStripUV | 0x01u << 8, 14, 1, 4, 0, 9, 9, 1, 9, 9, 2, 9, 9, 3, 9, 9,
                                       kQzPolyChunkEnd};
        // The list names polygon word 5 and 4 elements; after the key's frame 0 come the pairs of
        // u and v, with u running 0, 10, 20, 30.
        const std::int16_t key[] = {1, 1, 5, 4, 0, kKeyV[0], 10, kKeyV[1], 20, kKeyV[2], 30, kKeyV[3]};
        // The model and its offsets live in blocks of their own, since the call under test writes
        // into the polygon words. They are released under the same tag in TearDown.
        vlist_ = static_cast<std::uint32_t*>(MemCallocTagged(1, 4, kTag, __LINE__));
        plist_ = static_cast<std::uint16_t*>(MemCallocTagged(1, sizeof strip, kTag, __LINE__));
        keys_ = static_cast<std::int16_t*>(MemCallocTagged(1, sizeof key, kTag, __LINE__));
        offsets_ = static_cast<MeshFrameAnim*>(MemCallocTagged(1, sizeof(MeshFrameAnim), kTag, __LINE__));
        line_ = static_cast<qzChunkModel*>(MemCallocTagged(1, sizeof(qzChunkModel), kTag, __LINE__));
        ASSERT_TRUE(vlist_ && plist_ && keys_ && offsets_ && line_);
        *vlist_ = kQzVertexChunkEnd;
        std::memcpy(plist_, strip, sizeof strip);
        std::memcpy(keys_, key, sizeof key);
        offsets_->divisor = 1;
        offsets_->keys = keys_;
        line_->vlist = vlist_;
        line_->plist = plist_;
    }
    void TearDown() override {
        // Each block is tested for null because a failed allocation ends SetUp at its assert, and
        // TearDown still runs.
        for (void* block : {static_cast<void*>(line_), static_cast<void*>(offsets_), static_cast<void*>(keys_),
                            static_cast<void*>(plist_), static_cast<void*>(vlist_)})
            if (block) MemFreeTagged(block, kTag, __LINE__);
    }
    // Paints the v words with a value that no key plus frame in these tests produces, so an
    // untouched line can be told from one moved to the same place.
    void Mark() {
        for (int j = 0; j < 4; ++j) plist_[8 + 3 * j] = kUntouched;
    }
    std::uint16_t V(int j) const { return plist_[8 + 3 * j]; }
    std::uint16_t U(int j) const { return plist_[7 + 3 * j]; }
    std::uint32_t* vlist_ = nullptr;
    std::uint16_t* plist_ = nullptr;
    std::int16_t* keys_ = nullptr;
    MeshFrameAnim* offsets_ = nullptr;
    qzChunkModel* line_ = nullptr;
};

TEST_F(MapLetterLineTest, ScrollingLineTakesItsFrameAcrossTheWrapAndARestingOneHolds) {
    struct Row {
        const char* what;
        std::int16_t state, timer, frame;
        bool moved;             // coordinates at key v + frame, else untouched
        std::int16_t stateAfter;
        int timerLo, timerHi;   // the timer after, lo <= timer < hi
    };
    // The state before the call decides whether the line moves, and the clock turns afterwards: a
    // scroll with its timer at 0 still takes frame 100 and only then rests. A timer below 0 counts
    // as run out too, and one that is still running comes back unchanged.
    const Row rows[] = {
        {"first frame", 0, 5, 0, true, 0, 5, 6},
        {"one step", 0, 5, 2, true, 0, 5, 6},
        {"last frame before the wrap", 0, 5, 254, true, 0, 5, 6},
        {"wrapped", 0, 5, 0, true, 0, 5, 6},
        {"scroll runs out: moved, then rests", 0, 0, 100, true, 1, 15, 30},
        {"scroll long out", 0, -3, 40, true, 1, 15, 30},
        {"resting", 1, 3, 200, false, 1, 3, 4},
        {"rest runs out: held, then scrolls", 1, 0, 200, false, 0, 40, 120},
    };
    for (const Row& r : rows) {
        Mark();
        // Copies, because the call writes the new state and timer through the pointers.
        std::int16_t state = r.state, timer = r.timer;
        WallMapLetterLine(offsets_, line_, &state, &timer, r.frame);
        for (int j = 0; j < 4; ++j) {
            // The sum is cut to 16 bits without a sign: -10 at frame 2 is stored as 65528.
            const std::uint16_t v = r.moved ? static_cast<std::uint16_t>(kKeyV[j] + r.frame) : kUntouched;
            EXPECT_EQ(V(j), v) << r.what << ", element " << j;
            if (r.moved) {
                EXPECT_EQ(U(j), 10 * j) << r.what << ": u stays at its key";
            }
        }
        EXPECT_EQ(state, r.stateAfter) << r.what;
        EXPECT_GE(timer, r.timerLo) << r.what;
        EXPECT_LT(timer, r.timerHi) << r.what;
    }
    // The 16-bit wrap of the coordinates themselves: 32767 + 254 and -10 + 254.
    std::int16_t state = 0, timer = 5;
    WallMapLetterLine(offsets_, line_, &state, &timer, 254);
    EXPECT_EQ(V(2), 33021u);
    EXPECT_EQ(V(1), 244u);
}

// Without offsets or without a model there is nothing to move, yet the clock must still turn, or
// the line would never change between scrolling and resting.
TEST_F(MapLetterLineTest, LineWithoutOffsetsOrModelStillKeepsItsClock) {
    Mark();
    std::int16_t state = 0, timer = 0;
    WallMapLetterLine(nullptr, line_, &state, &timer, 8);
    EXPECT_EQ(V(0), kUntouched);
    EXPECT_EQ(state, 1);
    state = 0;
    timer = 0;
    WallMapLetterLine(offsets_, nullptr, &state, &timer, 8);
    EXPECT_EQ(V(0), kUntouched);
    EXPECT_EQ(state, 1);
}

} // namespace o_dc_decor_test
