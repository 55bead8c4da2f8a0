// Stage 31, the retro hillside: its object list, the background's stepping,
// the tubes' walk and speed, the spike bed's side, the flowers, the
// platforms' slide, fall and land flags, and the crumbling ledge.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_object.h"
#include "platform/arena/low_arena.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/stage_module/stage_sound_table.h"
#include "src/stg31_Mossridge/stg31.h"
#include "src/stg31_Mossridge/stg31_objects.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace stg31_test {

// --- Object list ---

TEST(Stage31ObjectList, RowsAreThoseOfTheStage) {
    // A wrong count stops the test here, because the loop below uses the list's own count to index
    // the names.
    ASSERT_EQ(Stage31ObjectList.count, 76u);
    // The trailing spaces belong to the names: the comparison is exact, so "RING" would not match
    // "RING   ".
    const char* const names[] = {
        "RING   ", "RING_LINEAR", "RING_CIRCLE", "SPRA   ", "SPRB   ", "3SPRING", "BIGJUMP   ", "KASOKU ",
        "SAVEPOINT", "SWITCH   ", "ITEMBOX   ", "ITEMBOXAIR   ", "ITEMBOXBALLOON", "LEVUPDAI", "GOALRING",
        "EMERALD", "UDREEL", "ORI", "DYNAMITE", "CONTWOOD", "CONTIRON", "ROCKET   ", "ROCKETMISSSILE", "SCHBOX",
        "HINTBOX", "MSGER", "SSS", "SOLIDBOX", "DMYOBJ", "SUDS SW", "SKULL", "PSKULL", "VOBIPIPE", "MINIMAL",
        "WSMMLS", "CONTVOBI", "STOPLSD", "GWKDAI", "KDASIBA", "KDWARPHOLE", "KDDOOR", "KDITEMBOX", "KDDRNGL",
        "KDDRNGC", "KDSPRING", "KDSPRINGB", "SPHERE", "CCYL", "CCUBE", "CWALL", "CCIRCLE", "MODMOD ", "EFFOBJ0",
        "EFLENSF0", "BUNCHIN", "IRONBALL2", "E BEETON", "E BATABATA", "E AKAHIGE", "E SARU", "E NAMIE",
        "LINKLINK", "LIGHT SW", "STOPLOCKON", "PLOK THE CAT", "YASI", "HANA", "HANA2", "TOGE", "KUSA", "ROCK",
        "KAGE", "TP1", "TP2", "ASHIBA", "FALLASHIBA"};
    // Together with the count check this keeps names[i] within the array.
    static_assert(sizeof names / sizeof names[0] == 76);
    for (std::uint32_t i = 0; i < Stage31ObjectList.count; ++i) {
        EXPECT_STREQ(Stage31ObjectList.rows[i].name, names[i]) << "row " << i;
        EXPECT_NE(Stage31ObjectList.rows[i].exec, nullptr) << "row " << i;
        EXPECT_EQ(Stage31ObjectList.rows[i].level, 2) << "row " << i;
    }
    // Covers rows 65 to 75, the stage's own objects. All of them carry flag 0x1, so that value is
    // checked as a constant and has no field here.
    struct Row {
        int index;
        std::uint8_t work;
        float range;
        TaskFunc exec;
    };
    // The ranges are squared distances: 1440000 is 1200 and 640000 is 800.
    const Row rows[] = {
        {65, 2, 1440000.0f, YasiInit}, {66, 2, 640000.0f, HanaInit},     {67, 2, 640000.0f, Hana2Init},
        {68, 2, 640000.0f, TogeInit},  {69, 2, 640000.0f, KusaInit},     {70, 6, 640000.0f, RockInit},
        {71, 2, 1440000.0f, KageInit}, {72, 2, 640000.0f, Tp1Init},      {73, 2, 640000.0f, Tp2Init},
        {74, 2, 640000.0f, RetroAshibaExec}, {75, 6, 640000.0f, FallAshibaInit},
    };
    for (const Row& row : rows) {
        const ObjectListEntry& e = Stage31ObjectList.rows[row.index];
        EXPECT_EQ(e.workFlags, row.work) << e.name;
        EXPECT_EQ(e.flags, 0x1) << e.name;
        EXPECT_EQ(e.rangeSq, row.range) << e.name;
        EXPECT_EQ(e.exec, row.exec) << e.name;
    }
}

// --- Background ---

TEST(Stage31Background, LandTexturesTurnEveryTenFramesAndScrollsWrapAt0x200) {
    struct Case {
        std::uint32_t frame;
        int land;
        std::int16_t water, uv;
    };
    // The land texture is frame / 10 modulo 5. The scrolls run backwards by 5 and 10 a frame
    // within 512: at frame 9 they are 512 - 45 = 467 and 512 - 90 = 422, and at frame 103 they
    // have wrapped twice and three times, 1024 - 515 = 509 and 1536 - 1030 = 506. The last frame
    // count checks the 32-bit edge, where the scrolls behave as at frame -1 and give 5 and 10.
    const Case cases[] = {
        {0, 0, 0, 0},      {9, 0, 467, 422},  {10, 1, 462, 412}, {49, 4, 267, 22},
        {50, 0, 262, 12},  {1, 0, 507, 502},  {103, 0, 509, 506}, {0xFFFFFFFFu, 4, 5, 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Stage31LandFrame(c.frame), c.land) << "frame " << c.frame;
        EXPECT_EQ(Stage31WaterV(c.frame), c.water) << "frame " << c.frame;
        EXPECT_EQ(Stage31LandV(c.frame), c.uv) << "frame " << c.frame;
    }
    // One full turn of the sky in 0x10000 / 6 frames.
    EXPECT_EQ(Stage31SkyAngle(10922) & 0xFFFF, 0xFFFC);
    // The angle grows by 6 a frame: 10922 * 6 is 0xFFFC, just short of a turn, and 10923 * 6 is
    // 0x10002, which leaves 2 in the low 16 bits.
    EXPECT_EQ(Stage31SkyAngle(10923) & 0xFFFF, 0x0002);
}

// --- Flowers ---

TEST(Stage31Flowers, SecondFlowerHeadRisesFallsAndRests) {
    struct Case {
        std::uint32_t frame;
        float lift;
    };
    // The cycle is 40 frames long: up by 0.075 a frame to 1.5 at frame 20, down by 0.1 a frame to
    // 0 at frame 35, then at rest until 40. Frame 59 is frame 19 of the second cycle and gives the
    // same 1.425.
    const Case cases[] = {{0, 0.0f},  {10, 0.75f}, {19, 1.425f}, {20, 1.5f}, {21, 1.4f},
                          {34, 0.1f}, {35, 0.0f},  {39, 0.0f},   {40, 0.0f}, {59, 1.425f}};
    for (const Case& c : cases) EXPECT_NEAR(Hana2Lift(c.frame), c.lift, 1e-5f) << "frame " << c.frame;
}

// --- Platforms ---

TEST(Stage31Platforms, SliderWaveOutAndBack) {
    struct Case {
        float speed, half;
        std::uint32_t frame;
        float offset;
    };
    // The step is the speed moved 0.1 away from zero, and the travel is the size of half plus 10,
    // so 0.9 and 40 give 1.0 a frame over 50. The sign of half does not matter; the sign of the
    // speed picks the side. The wave repeats after 2n frames: frame 51 is one step back at 49 and
    // frame 100 is at the start again.
    const Case cases[] = {
        // s' = 1.0, n = 50: 50 out and back in 100 frames.
        {0.9f, 40.0f, 0, 0.0f},    {0.9f, 40.0f, 25, 25.0f},  {0.9f, 40.0f, 50, 50.0f},
        {0.9f, 40.0f, 51, 49.0f},  {0.9f, 40.0f, 99, 1.0f},   {0.9f, 40.0f, 100, 0.0f},
        {0.9f, -40.0f, 50, 50.0f},
        // A negative speed goes the same way to the other side.
        {-0.9f, 40.0f, 50, -50.0f}, {-0.9f, 40.0f, 75, -25.0f},
        // Zero speed counts as -0.1: n = 500.
        {0.0f, 40.0f, 500, -50.0f},
        // |s'| equal to the travel: n = 1; beyond it the wave is held to
        // one step instead of dividing by zero.
        {49.9f, 40.0f, 1, 50.0f},  {49.9f, 40.0f, 2, 0.0f},
        {60.0f, 40.0f, 1, 60.1f},  {60.0f, 40.0f, 2, 0.0f},   {60.0f, 40.0f, 3, 60.1f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(RetroAshibaSlide(c.speed, c.half, c.frame), c.offset, 1e-3f)
            << "speed " << c.speed << " half " << c.half << " frame " << c.frame;
    // A travel that is not a number stays one step wide too.
    EXPECT_NEAR(RetroAshibaSlide(0.9f, std::numeric_limits<float>::quiet_NaN(), 1), 1.0f, 1e-6f);
    // With an endless travel the wave is still on its way out at frame 7, at 7 steps of 1.0.
    EXPECT_NEAR(RetroAshibaSlide(0.9f, std::numeric_limits<float>::infinity(), 7), 7.0f, 1e-6f);
}

TEST(Stage31Platforms, LandFlagsByRadius) {
    struct Case {
        float radius;
        std::uint32_t slider, falling;
    };
    // The pairs sit on both sides of each size limit. At 186 no size bit is set, from 185 down to
    // 86 it is 0x20000000, from 85 down to 16 it is 0x40000000, and at 15 both are. The slider has
    // 0x08000000 on top, and the falling platform never has it.
    const Case cases[] = {
        {186.0f, 0x08000001u, 0x00000001u}, {185.0f, 0x28000001u, 0x20000001u},
        {86.0f, 0x28000001u, 0x20000001u},  {85.0f, 0x48000001u, 0x40000001u},
        {16.0f, 0x48000001u, 0x40000001u},  {15.0f, 0x68000001u, 0x60000001u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RetroAshibaLandFlags(c.radius, false), c.slider) << "radius " << c.radius;
        EXPECT_EQ(RetroAshibaLandFlags(c.radius, true), c.falling) << "radius " << c.radius;
    }
}

// --- Crumbling ledge ---

TEST(Stage31Ledge, PiecesGoFromTheRimInwardsAndDropByTheCurve) {
    struct Delay {
        qzVector q;
        float frames;
    };
    // The delay is 150 frames less 1.5 per unit of distance from the middle, with z counted
    // double. {0, 30, 20} is thus 50 away, from 30 and 40, and waits 150 - 75 = 75 frames; {0, 0,
    // 50} counts as 100 and goes at once.
    const Delay delays[] = {{{100.0f, 0.0f, 0.0f}, 0.0f}, {{0.0f, 0.0f, 0.0f}, 150.0f},
                            {{0.0f, 0.0f, 50.0f}, 0.0f},  {{40.0f, 0.0f, 0.0f}, 90.0f},
                            {{0.0f, 30.0f, 20.0f}, 75.0f}};
    for (const Delay& d : delays)
        EXPECT_NEAR(FallAshibaDelay(d.q), d.frames, 1e-4f) << d.q.x << "," << d.q.y << "," << d.q.z;
    // e is the time since the piece's own delay ran out. While it is negative the piece stays at
    // its starting height, here 5.
    struct Drop {
        float e, y;
    };
    // 0.5e - 0.15e^2 above 5: it rises for the first frames, then falls.
    const Drop drops[] = {{-5.0f, 5.0f},  {0.0f, 5.0f},   {1.0f, 5.35f}, {3.0f, 5.15f},
                          {4.0f, 4.6f},   {10.0f, -5.0f}, {20.0f, -45.0f}};
    // At e = 3 the height is 5 + 1.5 - 1.35 = 5.15, and at e = 10 it is 5 + 5 - 15 = -5.
    for (const Drop& d : drops) EXPECT_NEAR(FallAshibaPieceY(5.0f, d.e), d.y, 1e-4f) << "e " << d.e;
}

// --- Objects in play ---

class Stage31ObjectTest : public objecttest::ObjectLandTest {
protected:
    void SetUp() override {
        ObjectLandTest::SetUp();
        // Tests below set the frame counter and player 1's rings directly; both are globals and go
        // back in TearDown.
        savedFrame_ = FrameCounter;
        savedRings_ = PlayerRings[0];
    }
    void TearDown() override {
        FrameCounter = savedFrame_;
        PlayerRings[0] = savedRings_;
        ObjectLandTest::TearDown();
    }
    // A node with a land model of radius r in the low arena (land nodes keep
    // their model in a 4-byte field).
    static qzBasicModel* LandModel(float r) {
        // This is an EXPECT because ASSERT cannot be used in a function that returns a value. A
        // failed allocation comes back as null for the caller to check, and the caller has to give
        // the model back with LowFree.
        EXPECT_TRUE(platform::LowArenaInit());
        auto* model = static_cast<qzBasicModel*>(platform::LowCalloc(1, sizeof(qzBasicModel)));
        if (model) model->radius = r;
        return model;
    }

private:
    std::uint32_t savedFrame_ = 0;
    std::int16_t savedRings_ = 0;
};

// A straight path of 25 points, 100 apart along x from the origin.
struct TubePath {
    // The record points into this array, so the object has to outlive the frames run on it, and a
    // copy's record would still refer to the points of the original.
    qzVector points[25];
    PathRecord record;
    // A smaller count only shortens what the record claims; all 25 points are filled in and the
    // length stays at 2400, which is 24 steps of 100.
    explicit TubePath(std::int16_t kind = 0, std::int16_t count = 25) {
        for (int i = 0; i < 25; ++i) points[i] = {100.0f * static_cast<float>(i), 0.0f, 0.0f};
        record = {kind, count, 2400.0f, points, nullptr};
    }
};

// Starts at z 14.9, just within the tube's reach of 15 around the end point; the next test uses
// 15.1 as just outside.
TEST_F(Stage31ObjectTest, TubeTakesPlayerAtTheEndAndSpeedsUpByAFifthToTwentyFive) {
    TubePath path;
    Task* player = AddPlayer(0, 0, {2400.0f, 0.0f, 14.9f});
    ASSERT_NE(player, nullptr);
    Task* tube = PlaceKept(Stage31TubeInit, {0.0f, 0.0f, 0.0f});
    ASSERT_NE(tube, nullptr);
    // Has to be set before the first frame, since the tube already takes the player during that
    // frame.
    tube->spare1.p = &path.record;
    Frame();
    const auto* w = static_cast<const MrTubeWork*>(tube->work2);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(tube->entity->action, kMrTubeCarrying);
    EXPECT_EQ(tube->entity->index, 0);
    // The path's 25 points make segments 0 to 23, so the last segment at fraction 1.0 is the end
    // point, x = 2300 + 100.
    EXPECT_EQ(w->segment, 23);
    EXPECT_EQ(w->fraction, 1.0f);
    EXPECT_EQ(w->speed, 0.0f);
    // The take-over gives player 1 this command; a tube that takes nobody leaves -1 here.
    EXPECT_EQ(TakeCommand(0), 10);
    // Speeds 0, 0.2, 0.4, ... capped at 25; the first carried frame keeps
    // the player at the end point.
    float expected = 0.0f;
    // The cap is reached after 25 / 0.2 = 125 frames, and the other 15 show that the speed stays
    // there.
    for (int frame = 1; frame <= 140; ++frame) {
        Frame();
        if (frame == 1) {
            // The player is moved with the old speed, 0, before the speed goes up to 0.2.
            EXPECT_FLOAT_EQ(player->entity->pos.x, 2400.0f);
        }
        expected = std::fmin(expected + 0.2f, 25.0f);
        ASSERT_NEAR(w->speed, expected, 1e-3f) << "frame " << frame;
    }
    // An exact comparison holds here because the speed is set to the cap itself and is no longer a
    // rounded sum.
    EXPECT_EQ(w->speed, 25.0f);
}

TEST_F(Stage31ObjectTest, TubeThrowsOutAtTheStartAndStaysClosedWhileAPlayerLingers) {
    TubePath path;
    Task* player = AddPlayer(0, 0, {2400.0f, 0.0f, 0.0f});
    ASSERT_NE(player, nullptr);
    Task* tube = PlaceKept(Stage31TubeInit, {0.0f, 0.0f, 0.0f});
    ASSERT_NE(tube, nullptr);
    tube->spare1.p = &path.record;
    Frame();
    int frames = 0;
    // The bound of 1000 frames makes a tube that never lets go fail at the check after the loop
    // instead of hanging the test.
    while (tube->entity->action == kMrTubeCarrying && frames < 1000) {
        Frame();
        ++frames;
        // Checked again after the frame because the throw itself takes the player past x = 0; only
        // while being carried must he stay on the path.
        if (tube->entity->action == kMrTubeCarrying) {
            EXPECT_GE(player->entity->pos.x, -1e-3f);
        }
    }
    ASSERT_EQ(tube->entity->action, kMrTubeIdle);
    // Thrown along the start's outward direction (-x) at 3; 99 frames of
    // delay left after this frame's count.
    EXPECT_EQ(tube->entity->counter, kMrTubeReentry - 1);
    // Standing at the end point again while the delay runs keeps it closed.
    player->entity->pos = {2400.0f, 0.0f, 0.0f};
    Frame();
    EXPECT_EQ(tube->entity->action, kMrTubeIdle);
    // Standing there replaces the remaining delay with the linger time, and that same frame
    // already counts one off it.
    EXPECT_EQ(tube->entity->counter, kMrTubeLinger - 1);
    player->entity->pos = {2400.0f, 0.0f, 15.1f};
    // Out of reach, the linger time runs down to 0. Even the frame that reaches 0 leaves the tube
    // closed; it takes a player from the next frame on.
    Frame(kMrTubeLinger - 1);
    EXPECT_EQ(tube->entity->counter, 0);
    EXPECT_EQ(tube->entity->action, kMrTubeIdle);
    player->entity->pos = {2400.0f, 0.0f, 0.0f};
    Frame();
    EXPECT_EQ(tube->entity->action, kMrTubeCarrying);
}

TEST_F(Stage31ObjectTest, TubeTakesPlayerOneWhenBothStandAtTheEnd) {
    TubePath path;
    // Player 2 is added first and both stand exactly 1 away, so neither the order of creation nor
    // the distance can account for player 1 being taken.
    ASSERT_NE(AddPlayer(1, 1, {2400.0f, 0.0f, 1.0f}), nullptr);
    ASSERT_NE(AddPlayer(0, 0, {2400.0f, 0.0f, -1.0f}), nullptr);
    Task* tube = PlaceKept(Stage31TubeInit, {0.0f, 0.0f, 0.0f});
    tube->spare1.p = &path.record;
    Frame();
    EXPECT_EQ(tube->entity->action, kMrTubeCarrying);
    EXPECT_EQ(tube->entity->index, 0);
}

TEST_F(Stage31ObjectTest, TubeRefusesPathsOfAnotherKindOrTooFewPoints) {
    TubePath otherKind(1, 25);
    TubePath onePoint(0, 1);
    // The only point is put right where the player stands, so the refusal must come from the count
    // and not from the distance.
    onePoint.points[0] = {2400.0f, 0.0f, 0.0f};
    ASSERT_NE(AddPlayer(0, 0, {2400.0f, 0.0f, 0.0f}), nullptr);
    for (TubePath* path : {&otherKind, &onePoint}) {
        Task* tube = PlaceKept(Stage31TubeInit, {0.0f, 0.0f, 0.0f});
        ASSERT_NE(tube, nullptr);
        tube->spare1.p = &path->record;
        Frame(3);
        EXPECT_EQ(tube->entity->action, kMrTubeIdle) << "kind " << path->record.kind << " count " << path->record.count;
        // Checks that the refused tube gave the player no command either.
        EXPECT_EQ(TakeCommand(0), -1);
    }
}

TEST_F(Stage31ObjectTest, SpikesHurtOnlyAPlayerAboveTheirTopPlusFifteen) {
    struct Case {
        float playerY;
        bool hurts;
    };
    // The spikes are placed at y 100, so the limit is 115 and it is strict: 115.0 is still
    // harmless. The last case comes after an armed one and shows that the spikes are disarmed
    // again.
    const Case cases[] = {{114.9f, false}, {115.0f, false}, {115.1f, true}, {200.0f, true}, {50.0f, false}};
    Task* player = AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
    Task* toge = PlaceKept(TogeInit, {0.0f, 100.0f, 0.0f});
    ASSERT_NE(toge, nullptr);
    // The collision is made during this frame, which is why the pointer is checked only
    // afterwards.
    Frame();
    ASSERT_NE(toge->entity->colli, nullptr);
    for (const Case& c : cases) {
        player->entity->pos.y = c.playerY;
        Frame();
        // The low two bits of damage are what is switched on and off with the player's height.
        EXPECT_EQ((toge->entity->colli->shapes[0].damage & 0x3) != 0, c.hurts) << "player y " << c.playerY;
        EXPECT_EQ(toge->entity->command, c.hurts ? 1 : 0) << "player y " << c.playerY;
        // The defence and hurt-group bits stay (bit 4 is the collision
        // layer's own).
        EXPECT_EQ(toge->entity->colli->shapes[0].damage & ~0x13, 0x24) << "player y " << c.playerY;
    }
}

// The entity's counter serves as the sound delay. The frame that starts it also counts one off, so
// a started delay reads one less than the constant and 0 means that no sound was due.
TEST_F(Stage31ObjectTest, SpikeSoundOnlyWithoutRingsAndAtMostOnceInThirtyFrames) {
    struct Case {
        std::int16_t rings;
        float playerY; // 200: armed from above, 100: beside
        std::uint16_t delay;
    };
    const Case cases[] = {{0, 200.0f, kMrTogeSoundDelay - 1}, {1, 200.0f, 0}, {0, 100.0f, 0}};
    Task* player = AddPlayer(0, 0, {0.0f, 200.0f, 0.0f});
    ASSERT_NE(player, nullptr);
    for (const Case& c : cases) {
        player->entity->pos.y = c.playerY;
        Task* toge = PlaceKept(TogeInit, {0.0f, 100.0f, 0.0f});
        // Two frames let the spikes make their collision and judge the player's height before the
        // touch is reported.
        Frame(2);
        PlayerRings[0] = c.rings;
        Touch(toge, player);
        Frame();
        EXPECT_EQ(toge->entity->counter, c.delay) << "rings " << c.rings << " player y " << c.playerY;
        TaskDelete(toge);
    }
    // A second touch while the delay runs does not start it again.
    player->entity->pos.y = 200.0f;
    Task* toge = PlaceKept(TogeInit, {0.0f, 100.0f, 0.0f});
    Frame(2);
    PlayerRings[0] = 0;
    Touch(toge, player);
    Frame(10);
    Touch(toge, player);
    Frame();
    // The first touch's frame and nine more leave the delay less 10, and the frame of the second
    // touch takes one more. A restart would show the delay less 1 instead.
    EXPECT_EQ(toge->entity->counter, kMrTogeSoundDelay - 11);
}

// The spikes and the crumbling ledge play stage sounds 0 and 1, found in the
// stage sound table the stage's bank goes in with (and in no other table).
TEST_F(Stage31ObjectTest, SpikesAndLedgePlayStageSoundsZeroAndOne) {
    SeStateRecord se{};
    SeStateRecord* saved = SeState;
    // An empty sound state takes the place of the real one, so the table put in below is the only
    // one in which a stage sound can be found.
    SeState = &se;
    SeVoicesReset();
    se.tables[5] = &StageCommonSoundTable;
    Task* player = AddPlayer(0, 0, {0.0f, 200.0f, 0.0f});
    ASSERT_NE(player, nullptr);
    Task* toge = PlaceKept(TogeInit, {0.0f, 100.0f, 0.0f});
    Frame(2);
    PlayerRings[0] = 0;
    // No voice may play the sound before the touch, or finding one afterwards would prove nothing.
    EXPECT_LT(SeFindVoice(nullptr, 0), 0);
    Touch(toge, player);
    Frame();
    EXPECT_GE(SeFindVoice(nullptr, 0), 0) << "spikes";
    TaskDelete(toge);
    // Clears the spikes' voice so that the ledge's part starts in silence.
    SeVoicesReset();

    player->entity->pos = {0.0f, 10.0f, 0.0f};
    Task* ledge = PlaceKept(FallAshibaInit, {0.0f, 0.0f, 0.0f}, {}, {}, kTaskEntity | kTaskWork3);
    ASSERT_NE(ledge, nullptr);
    Frame();
    // Standing on the ledge takes both this flag and the player's standingLand.
    player->entity->flags |= kEntityOnGround;
    PlayerWorks[0]->standingLand = ledge;
    // Ten frames are one short of the crumbling, so the sound has to come with the eleventh.
    Frame(10);
    EXPECT_LT(SeFindVoice(nullptr, 1), 0) << "ledge before it crumbles";
    Frame();
    EXPECT_EQ(ledge->entity->action, 1);
    EXPECT_GE(SeFindVoice(nullptr, 1), 0) << "ledge";
    PlayerWorks[0]->standingLand = nullptr;
    SeVoicesReset();
    // se is local to this test, so the global pointer must not be left on it.
    SeState = saved;
}

TEST_F(Stage31ObjectTest, FallingPlatformStartsOnlyUnderPlayerOneHoldsSixtyFramesThenFalls) {
    Task* p1 = AddPlayer(0, 0, {300.0f, 0.0f, 0.0f});
    Task* p2 = AddPlayer(1, 1, {0.0f, 50.0f, 0.0f});
    ASSERT_NE(p1, nullptr);
    ASSERT_NE(p2, nullptr);
    // The first number of the third argument picks the kind of platform: 2 falls, and the tests
    // below use 1 for a slider and 3 for one that stands still.
    Task* placed = PlaceKept(RetroAshibaExec, {0.0f, 50.0f, 0.0f}, {2.0f, 0.0f, 0.0f});
    Frame(2);
    // The placed task makes the platform as its child, so land checks and position are read from
    // the child.
    Task* platform = placed->firstChild;
    ASSERT_NE(platform, nullptr);
    p2->entity->flags |= kEntityOnGround;
    PlayerWorks[1]->standingLand = platform;
    Frame(5);
    // Player 2 stood on it for five frames without starting the count.
    EXPECT_EQ(platform->entity->counter, 0);
    EXPECT_FLOAT_EQ(platform->entity->pos.y, 50.0f);
    PlayerWorks[1]->standingLand = nullptr;
    p1->entity->flags |= kEntityOnGround;
    PlayerWorks[0]->standingLand = platform;
    Frame();
    EXPECT_EQ(platform->entity->counter, 1);
    // Player 1 steps off after a single frame; the count has started and runs on without him.
    PlayerWorks[0]->standingLand = nullptr;
    Frame(60);
    EXPECT_EQ(platform->entity->counter, 61);
    EXPECT_FLOAT_EQ(platform->entity->pos.y, 50.0f);
    Frame();
    EXPECT_FLOAT_EQ(platform->entity->pos.y, 49.2f);
    Frame(9);
    // Ten frames of falling at 0.8 each: 50 - 8 = 42.
    EXPECT_NEAR(platform->entity->pos.y, 42.0f, 1e-4f);
}

TEST_F(Stage31ObjectTest, StillPlatformNeverMovesAndSliderFollowsTheWave) {
    ASSERT_NE(AddPlayer(0, 0, {900.0f, 0.0f, 0.0f}), nullptr);
    // Gets a speed and a travel as well, to show that this kind ignores them.
    Task* still = PlaceKept(RetroAshibaExec, {10.0f, 20.0f, 30.0f}, {3.0f, 5.0f, 40.0f});
    Task* slider = PlaceKept(RetroAshibaExec, {0.0f, 0.0f, 0.0f}, {1.0f, 0.9f, 40.0f});
    FrameCounter = 24;
    Frame(2);
    ASSERT_NE(still->firstChild, nullptr);
    ASSERT_NE(slider->firstChild, nullptr);
    // With speed 0.9 and half 40 the wave goes out 1.0 a frame, so frame 25 puts the slider 25
    // from its place.
    FrameCounter = 25;
    Frame();
    EXPECT_FLOAT_EQ(still->firstChild->entity->pos.x, 10.0f);
    EXPECT_FLOAT_EQ(still->firstChild->entity->pos.z, 30.0f);
    // The sum leaves open which of the two axes and which side the slide uses, but a diagonal
    // slide of 25 would add up to about 35 and fail.
    EXPECT_NEAR(std::fabs(slider->firstChild->entity->pos.x) + std::fabs(slider->firstChild->entity->pos.z), 25.0f,
                1e-3f);
}

TEST_F(Stage31ObjectTest, LedgeCrumblesOnTheEleventhFrameOfPlayerOneAndResetsWhenLeft) {
    Task* p1 = AddPlayer(0, 0, {0.0f, 10.0f, 0.0f});
    Task* p2 = AddPlayer(1, 1, {0.0f, 10.0f, 0.0f});
    Task* ledge = PlaceKept(FallAshibaInit, {0.0f, 0.0f, 0.0f}, {}, {}, kTaskEntity | kTaskWork3);
    ASSERT_NE(ledge, nullptr);
    Frame();
    p2->entity->flags |= kEntityOnGround;
    PlayerWorks[1]->standingLand = ledge;
    // Twenty frames under player 2 are well over the eleven player 1 needs, yet nothing starts.
    Frame(20);
    EXPECT_EQ(ledge->entity->action, 0);
    PlayerWorks[1]->standingLand = nullptr;
    p1->entity->flags |= kEntityOnGround;
    PlayerWorks[0]->standingLand = ledge;
    Frame(10);
    EXPECT_EQ(ledge->entity->action, 0);
    // The entity's index counts the frames player 1 stands there, and one frame without him sets
    // it back to 0.
    EXPECT_EQ(ledge->entity->index, 10);
    PlayerWorks[0]->standingLand = nullptr;
    Frame();
    EXPECT_EQ(ledge->entity->index, 0);
    PlayerWorks[0]->standingLand = ledge;
    Frame(11);
    EXPECT_EQ(ledge->entity->action, 1);
    // Leaving no longer helps once the ledge crumbles: the counter now runs up to the full life by
    // itself.
    PlayerWorks[0]->standingLand = nullptr;
    EXPECT_EQ(ledge->entity->counter, 0);
    Frame(kMrFallLife);
    EXPECT_EQ(ledge->entity->counter, kMrFallLife);
    EXPECT_EQ(ledge->exec, FallAshibaExec);
    Frame();
    // The end takes two frames: one swaps the exec for TaskDelete and the next runs it.
    EXPECT_EQ(ledge->exec, TaskDelete);
    Frame();
    EXPECT_FALSE(Alive(ledge));
}

TEST_F(Stage31ObjectTest, LedgeFloorGoesWhenTheCrumblingReachesPlayerOne) {
    // Player 1 at distance 40 along x: the floor goes once the timer
    // exceeds 90; along z the same place counts double (80: after 30).
    struct Case {
        qzVector at;
        std::uint16_t timer;
        bool floor;
    };
    // These limits are the delays of FallAshibaDelay at the player's place: 150 - 1.5 * 40 = 90
    // along x and 150 - 1.5 * 80 = 30 along z. At the limit itself the floor is still there.
    const Case cases[] = {
        {{40.0f, 5.0f, 0.0f}, 90, true},  {{40.0f, 5.0f, 0.0f}, 91, false},
        {{0.0f, 5.0f, 40.0f}, 30, true},  {{0.0f, 5.0f, 40.0f}, 31, false},
    };
    qzBasicModel* model = LandModel(100.0f);
    ASSERT_NE(model, nullptr);
    Task* p1 = AddPlayer(0, 0, {0.0f, 5.0f, 0.0f});
    Task* ledge = PlaceKept(FallAshibaInit, {0.0f, 0.0f, 0.0f}, {}, {}, kTaskEntity | kTaskWork3);
    Frame();
    auto* land = static_cast<qzObject*>(ledge->work2);
    ASSERT_NE(land, nullptr);
    land->model = model;
    // Starts the crumbling directly, without the eleven frames of standing.
    ledge->entity->action = 1;
    for (const Case& c : cases) {
        p1->entity->pos = c.at;
        // One less than the wanted timer, because the exec counts up before it compares.
        ledge->entity->counter = static_cast<std::uint16_t>(c.timer - 1);
        FallAshibaExec(ledge);
        // Bit 0x100 is the floor. It is worked out anew on each call, so the third case has it
        // back after the second lost it.
        EXPECT_EQ((ledge->entity->flags & 0x100) != 0, c.floor) << c.at.x << "," << c.at.z << " timer " << c.timer;
    }
    // Detached before it is freed, so the ledge, which is still alive at teardown, keeps no
    // pointer to the freed model.
    land->model = nullptr;
    platform::LowFree(model);
}

} // namespace stg31_test
