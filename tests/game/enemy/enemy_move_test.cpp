// The common enemy movement: tagged creation with the hunt and the counters,
// the direction rule and the turns at their step edge, the sight cone and the
// nearness tests, the leash, the squash spring, the aim points, the home
// offset from the placement's scale z, the end of frame and the screen test.
#include "src/enemy/enemy_move.h"

#include "graphics/math/qz_geometry.h"
#include "graphics/screen/qxv_screen.h"
#include "platform/arena/low_arena.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/figure/brawlkin/emerald_hunt.h"
#include "tests/game/draw_fixture.h"
#include "tests/game/task_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

namespace enemymovetest {

// Saves the globals that the enemy code reads, sets them to a quiet state (one player mode, no
// event, no hunt, no cameras, no players) and gives the test an entity task with an untagged enemy
// work. A test then sets just what it is about, and TearDown puts the rest back.
class EnemyMoveTest : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        ASSERT_TRUE(platform::LowArenaInit());
        std::copy(std::begin(EnemyTagCounters), std::end(EnemyTagCounters), std::begin(savedCounters_));
        std::copy(std::begin(CameraViews), std::end(CameraViews), std::begin(savedViews_));
        savedPlayers_[0] = PlayerEntities[0];
        savedPlayers_[1] = PlayerEntities[1];
        // The values are matched to the members of saved_ by position. Five of them are bytes, so
        // swapping two would still compile and would restore the wrong flags.
        saved_ = {MiniEventStarted, StageOver, StageEnded, TwoPlayerMode, TwoPlayerOption, CameraViewIndex};
        MiniEventStarted = StageOver = StageEnded = 0;
        TwoPlayerMode = TwoPlayerOption = 0;
        CameraViewIndex = 0;
        std::fill(std::begin(CameraViews), std::end(CameraViews), nullptr);
        PlayerEntities[0] = PlayerEntities[1] = nullptr;
        EmeraldHunt = nullptr;
        EmeraldHintTable = nullptr;
        EmeraldHintMessages = nullptr;
        EmeraldHintMessageCount = 0;
        task_ = tasktest::MakeTask(2, 1, nullptr, kTaskEntity);
        ASSERT_NE(task_, nullptr);
        w_ = EnemyInit(task_);
        ASSERT_NE(w_, nullptr);
    }
    void TearDown() override {
        // Puts the normal allocator back before anything is freed, whatever table a test
        // installed.
        AllocatorInstall();
        EmeraldHunt = nullptr;
        EmeraldHintTable = nullptr;
        EmeraldHintMessages = nullptr;
        EmeraldHintMessageCount = 0;
        // The hint pointers are cleared above before the blocks they may point into are freed.
        for (void* p : low_) platform::LowFree(p);
        PlayerEntities[0] = savedPlayers_[0];
        PlayerEntities[1] = savedPlayers_[1];
        std::copy(std::begin(savedViews_), std::end(savedViews_), std::begin(CameraViews));
        std::copy(std::begin(savedCounters_), std::end(savedCounters_), std::begin(EnemyTagCounters));
        MiniEventStarted = saved_.miniEvent;
        StageOver = saved_.over;
        StageEnded = saved_.ended;
        TwoPlayerMode = saved_.twoPlayer;
        TwoPlayerOption = saved_.option;
        CameraViewIndex = saved_.viewIndex;
        TaskTest::TearDown();
    }
    EntityData* E() { return task_->entity; }
    // Frees the work, for a new one.
    void Drop() {
        // EnemyInitTagged makes a work of its own, so the one from SetUp is freed first. The
        // entity stays, which lets a test set its yaw before or after this call; w_ is null from
        // here on and the test uses the returned pointer.
        MemFreeTagged(task_->work2, "enemy_move_test", __LINE__);
        task_->work2 = nullptr;
        w_ = nullptr;
    }
    // Players 1 and 2 at these points; absent where null.
    void Players(const qzVector* p0, const qzVector* p1) {
        // The positions are copied into members of the fixture, so the global pointers stay good
        // for the whole test even if the caller's vectors do not. Everything but the position is
        // zero.
        player_[0] = {};
        player_[1] = {};
        if (p0) player_[0].pos = *p0;
        if (p1) player_[1].pos = *p1;
        PlayerEntities[0] = p0 ? &player_[0] : nullptr;
        PlayerEntities[1] = p1 ? &player_[1] : nullptr;
    }
    // Puts a copy of the text, with its terminator, in the low arena and notes it in low_, so
    // TearDown frees it.
    const char* LowText(const char* text) {
        auto* p = static_cast<char*>(platform::LowCalloc(std::strlen(text) + 1, 1));
        low_.push_back(p);
        std::strcpy(p, text);
        return p;
    }

    Task* task_ = nullptr;
    EnemyWork* w_ = nullptr;
    EntityData player_[2] = {};
    std::vector<void*> low_;
    std::uint8_t savedCounters_[kEnemyTags] = {};
    CameraView* savedViews_[kCameraMax] = {};
    EntityData* savedPlayers_[2] = {};
    struct {
        std::uint8_t miniEvent, over, ended, twoPlayer, option;
        int viewIndex;
    } saved_{};
};

// --- Tagged creation ---

TEST_F(EnemyMoveTest, TheTagComesFromTheLowByteOfTheYawAndEveryEnemyIsCounted) {
    // The low byte is the tag and the rest stays as the yaw: 0x1205 gives tag 5 and yaw 0x1200.
    // The second row starts negative, as 0xFFFF8107, and must end as 0x8100, so the upper 16 bits
    // are dropped too.
    const struct {
        std::int32_t yaw;
        std::uint8_t tag;
        std::int32_t yawAfter;
    } rows[] = {
        {0x1205, 5, 0x1200},
        {static_cast<std::int16_t>(0x8107), 7, 0x8100},  // sign-extended from the placement
        {0x40FF, 0xFF, 0x4000},                          // untagged: counted in 255
        {0x0000, 0, 0x0000},
    };
    for (const auto& row : rows) {
        E()->rot.y = row.yaw;
        Drop();
        // Starting from 3 shows that creation adds one to the counter and does not set it to 1.
        EnemyTagCounters[row.tag] = 3;
        EnemyWork* w = EnemyInitTagged(task_);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->tag, row.tag) << row.yaw;
        EXPECT_EQ(E()->rot.y, row.yawAfter) << row.yaw;
        EXPECT_EQ(EnemyTagCounters[row.tag], 4) << row.yaw;
        EXPECT_EQ(w->flags, kEnemyLedgeSuspended | kEnemyCounted) << row.yaw;
        // Its destructor uncounts it again.
        EnemyDestructor(task_);
        EXPECT_EQ(EnemyTagCounters[row.tag], 3) << row.yaw;
    }
}

TEST_F(EnemyMoveTest, WithoutAWorkNothingIsCounted) {
    // Only the plain allocation fails; free, calloc and realloc remain the game's. The table is
    // static, so it outlives the installation by pointer.
    static const AllocatorTable noBlock = {[](std::size_t, const char*, int) -> void* { return nullptr; },
                                           GameAllocatorTable.free, GameAllocatorTable.calloc,
                                           GameAllocatorTable.realloc};
    EnemyTagCounters[5] = 3;
    E()->rot.y = 0x1205;
    // The old work is freed while the normal allocator is still in place, so the failing table
    // affects nothing but the creation under test.
    Drop();
    AllocatorInstall(&noBlock);
    EnemyWork* w = EnemyInitTagged(task_);
    AllocatorInstall();
    EXPECT_EQ(w, nullptr);
    EXPECT_EQ(EnemyTagCounters[5], 3);
    // Without a work the task cannot run as an enemy, so its exec is replaced by the one that
    // deletes it.
    EXPECT_EQ(task_->exec, TaskDelete);
}

TEST_F(EnemyMoveTest, ATaggedEnemyOffersItsPieceToARunningHuntUnlessTheTwoPlayerHintForbidsIt) {
    // Hints of (10, 5): without and with the D option.
    auto* messages = static_cast<MessageTable*>(platform::LowCalloc(2, sizeof(MessageTable)));
    low_.push_back(messages);
    // The literal is split after \x0C because a hex escape takes in every hex digit that follows:
    // written in one piece, the A and the 2 would become part of the escape.
    messages[0] = LowText("\x0C" "A2S1 under the bridge");
    messages[1] = LowText("\x0C" "Ad: by the tower");
    // An entry is found by kind and key. Key 5 leads to message 0, whose text has no d option, and
    // key 6 to message 1, which has one. The entry with kind -1 closes the table.
    EmeraldHintEntry hints[] = {{10, 5, {0, 0, 0}}, {10, 6, {1, 1, 1}}, {-1, 0, {0, 0, 0}}};
    EmeraldHintTable = hints;
    EmeraldHintMessages = messages;
    EmeraldHintMessageCount = 2;

    // Hunt states 1 and 3 take candidates, 0 and 4 do not. With two players the hint decides, so
    // key 5 is refused and key 6 listed; with TwoPlayerOption also set, key 5 is listed again
    // although its hint has no d.
    const struct {
        const char* what;
        std::uint8_t state, twoPlayer, option;
        std::int32_t yaw;
        bool listed;
    } rows[] = {
        {"one player", 1, 0, 0, 0x0005, true},
        {"choosing", 3, 0, 0, 0x0005, true},
        {"hunt not listing", 0, 0, 0, 0x0005, false},
        {"hunt running", 4, 0, 0, 0x0005, false},
        {"untagged", 1, 0, 0, 0x00FF, false},
        {"two players, hint without D", 1, 1, 0, 0x0005, false},
        {"two players, hint with d", 1, 1, 0, 0x0006, true},
        {"two-player race", 1, 1, 1, 0x0005, true},
    };
    for (const auto& row : rows) {
        // A new, empty list for each row, so a count of 1 can only come from this row's enemy.
        EmeraldCandidate shared[kEmeraldListCapacity[3]] = {};
        EmeraldHuntWork hunt{};
        hunt.state = row.state;
        hunt.lists[3] = shared;
        EmeraldHunt = &hunt;
        TwoPlayerMode = row.twoPlayer;
        TwoPlayerOption = row.option;
        E()->rot.y = row.yaw;
        E()->pos = {10.0f, 20.0f, 30.0f};
        Drop();
        ASSERT_NE(EnemyInitTagged(task_), nullptr);
        // Must hold before the entry is looked at, since shared[0] is filled only when the enemy
        // was listed.
        ASSERT_EQ(hunt.counts[3], row.listed ? 1 : 0) << row.what;
        if (row.listed) {
            EXPECT_EQ(shared[0].kind, 10) << row.what;
            EXPECT_EQ(shared[0].key, row.yaw & 0xFF) << row.what;
            EXPECT_FLOAT_EQ(shared[0].position.z, 30.0f) << row.what;
        }
        // hunt lives for one pass of the loop, so the global pointer is cleared before it goes.
        EmeraldHunt = nullptr;
    }
}

TEST_F(EnemyMoveTest, AtTheEndOfTheFrameTheEnemyKeepsItsPositionAndCarriesItsPiece) {
    EmeraldHuntWork hunt{};
    hunt.pieces[0] = {10, 5, {0.0f, 0.0f, 0.0f}};
    // A trap for the untagged case: this piece's key equals the untagged value 0xFF, so a plain
    // comparison of tag and key would move it.
    hunt.pieces[1] = {10, 0xFF, {0.0f, 0.0f, 0.0f}};
    EmeraldHunt = &hunt;
    E()->pos = {1.0f, 2.0f, 3.0f};
    EnemyEndFrame(w_, E());  // untagged: no piece moves
    // The previous position is stored for every enemy, tagged or not; only the carrying of a piece
    // depends on the tag.
    EXPECT_FLOAT_EQ(w_->prevPos.y, 2.0f);
    EXPECT_FLOAT_EQ(hunt.pieces[1].position.y, 0.0f);
    w_->tag = 5;
    E()->pos = {4.0f, 5.0f, 6.0f};
    EnemyEndFrame(w_, E());
    EXPECT_FLOAT_EQ(w_->prevPos.x, 4.0f);
    EXPECT_FLOAT_EQ(hunt.pieces[0].position.x, 4.0f);
    EXPECT_FLOAT_EQ(hunt.pieces[0].position.z, 6.0f);
}

// --- Aim and turn ---

TEST_F(EnemyMoveTest, TheDirectionRuleStoresA32BitAngleComparedIn16Bits) {
    // trunc(atan2(dx, dz) x 10430.38) - 0x4000; 10430.38 x pi/2 = 16384.0026.
    const struct {
        // The result is the size of the 16-bit difference between aim and facing. For (3, 4) the
        // product 6711.96 is cut to 6711, and 6711 - 16384 = -9673. For (-5, -12) the cut goes
        // toward zero, to -28650, and the aim is -45034, which in 16 bits is 20502, hence a
        // difference of 0 at that facing.
        float dx, dz;
        std::int32_t aim;
        std::int32_t facing;
        int diff;
    } rows[] = {
        {0.0f, 1.0f, -16384, 0xC000, 0},     // the same angle a turn apart
        {0.0f, 1.0f, -16384, 0, 16384},
        {1.0f, 0.0f, 0, 0, 0},
        {0.0f, -1.0f, 16384, 0, 16384},
        {-1.0f, 0.0f, -32768, 0, 32768},     // a half turn stays 0x8000
        {-1.0f, 0.0f, -32768, 0x7FFF, 1},
        {3.0f, 4.0f, -9673, -9673 + 0x10000, 0},  // 6711.96
        {-5.0f, -12.0f, -45034, 20502, 0},   // -28650.18: below -0x8000 in 32 bits
        {-5.0f, -12.0f, -45034, 20502 - 0x4000, 16384},
    };
    for (const auto& row : rows) {
        E()->pos = {100.0f, 7.0f, -50.0f};
        // The target's height differs from the enemy's by 92 and the position is away from the
        // origin, so the angle can only match if it comes from the x and z differences.
        w_->target = {100.0f + row.dx, 99.0f, -50.0f + row.dz};
        E()->rot.y = row.facing;
        EXPECT_EQ(EnemyAngleToTarget(E(), w_), row.diff) << row.dx << "," << row.dz << " facing " << row.facing;
        EXPECT_EQ(w_->aimAngle, row.aim) << row.dx << "," << row.dz;
        EXPECT_EQ(E()->rot.y, row.facing) << "aiming does not turn";
    }
}

TEST_F(EnemyMoveTest, ATurnLandsOnTheAimWithinTheStepAndMovesByTheStepBeyondIt) {
    // The target straight along +z: aimAngle -16384, 0xC000 in 16 bits.
    const struct {
        // The work still has its default turnStep, which these rows show to be 256: a difference
        // of 256 lands on the aim, one of 257 leaves 1. At facing 0x4001 the way up to 0xC000 is
        // 0x7FFF, so it steps up to 0x4101; at 0x4000 both ways are 0x8000 and it steps down.
        std::int32_t facing;
        int before;
        std::int32_t after;
    } rows[] = {
        {0xC000 + 256, 256, 0xC000},
        {0xC000 + 257, 257, 0xC000 + 1},
        {0xC000 - 256, 256, 0xC000},
        {0xC000 - 257, 257, 0xC000 - 1},
        {0xC000, 0, 0xC000},
        {-16384 + 100, 100, 0xC000},     // kept to 16 bits
        {0x4001, 32767, 0x4101},         // the short way round, upward
        {0x4000, 32768, 0x3F00},         // a half turn away steps down
    };
    for (const auto& row : rows) {
        w_->target = {E()->pos.x, 0.0f, E()->pos.z + 10.0f};
        E()->rot.y = row.facing;
        // The returned difference is the one before the turn, so a caller sees 256 in the same
        // call that brings the enemy onto its aim.
        EXPECT_EQ(EnemyTurnToTarget(w_, E()), row.before) << std::hex << row.facing;
        EXPECT_EQ(E()->rot.y, row.after) << std::hex << row.facing;
        EXPECT_EQ(w_->aimAngle, -16384);
    }
}

TEST_F(EnemyMoveTest, TheTurnsAimAtHomeAndAtThePlayerAsWell) {
    E()->pos = {0.0f, 0.0f, 0.0f};
    // A larger step, so that one test shows both outcomes: home is 0x100 away and is reached at
    // once, while the player is 0x4000 away and the enemy moves 0x1000 toward it.
    w_->turnStep = 0x1000;
    w_->home = {10.0f, 0.0f, 0.0f};  // aim 0
    E()->rot.y = 0x100;
    // The angle functions store the aim and leave the yaw alone; the turn functions return the
    // same difference and also change the yaw.
    EXPECT_EQ(EnemyAngleToHome(E(), w_), 0x100);
    EXPECT_EQ(E()->rot.y, 0x100);
    EXPECT_EQ(EnemyTurnToHome(w_, E()), 0x100);
    EXPECT_EQ(E()->rot.y, 0);

    const qzVector p1 = {0.0f, 50.0f, -10.0f};  // aim 16384
    Players(nullptr, &p1);
    EXPECT_EQ(EnemyAngleToPlayer(E(), 1, w_), 16384);
    EXPECT_EQ(w_->aimAngle, 16384);
    EXPECT_EQ(EnemyTurnToPlayer(E(), 1, w_), 16384);
    EXPECT_EQ(E()->rot.y, 0x1000);
    // Toward an absent player (or one beyond the first two) nothing happens.
    for (int n : {0, 2, -1}) {
        // 77 is a marker to show that aimAngle is not written. The result 0 is also what an enemy
        // already facing its aim gets, so the return value alone does not tell a caller that the
        // player is absent.
        w_->aimAngle = 77;
        EXPECT_EQ(EnemyTurnToPlayer(E(), n, w_), 0) << n;
        EXPECT_EQ(EnemyAngleToPlayer(E(), n, w_), 0) << n;
        EXPECT_EQ(E()->rot.y, 0x1000) << n;
        EXPECT_EQ(w_->aimAngle, 77) << n;
    }
}

// --- Players ---

TEST_F(EnemyMoveTest, APlayerIsSeenNearFromAnySideOrWithinRangeInsideTheCone) {
    // Defaults: near 35, sight 150, half-angle 14563. The enemy at the
    // origin; a player along +z is at aim -16384.
    const std::int32_t aim = -16384;
    // Both ranges and the cone are strict: 35, 150 and 14563 themselves are outside. A half-angle
    // of 14563 is about 80 degrees to either side. The near range counts height: 20 up and 28
    // along give 400 + 784 = 1184, under 35 squared = 1225. Adding 0x8000 to the facing turns the
    // enemy's back to the player.
    const struct {
        const char* what;
        qzVector p0;
        std::int32_t facing;
        int seen;
    } rows[] = {
        {"near, behind", {0.0f, 0.0f, 34.9f}, aim + 0x8000, 1},
        {"exactly the near range, behind", {0.0f, 0.0f, 35.0f}, aim + 0x8000, 0},
        {"near in 3D", {0.0f, 20.0f, 28.0f}, aim + 0x8000, 1},
        {"within sight, straight ahead", {0.0f, 0.0f, 149.9f}, aim, 1},
        {"exactly the sight range", {0.0f, 0.0f, 150.0f}, aim, 0},
        {"cone edge inside", {0.0f, 0.0f, 100.0f}, aim + 14562, 1},
        {"cone edge", {0.0f, 0.0f, 100.0f}, aim + 14563, 0},
        {"cone edge inside, other side", {0.0f, 0.0f, 100.0f}, aim - 14562, 1},
        {"cone edge, other side", {0.0f, 0.0f, 100.0f}, aim - 14563, 0},
    };
    for (const auto& row : rows) {
        Players(&row.p0, nullptr);
        E()->rot.y = row.facing;
        // A marker value: the sight test has to work out an angle of its own and must leave the
        // stored aim as it was.
        w_->aimAngle = 5;
        EXPECT_EQ(EnemyPlayerInSight(w_, E()), row.seen) << row.what;
        EXPECT_EQ(w_->aimAngle, 5) << "the sight test keeps aimAngle";
    }
}

TEST_F(EnemyMoveTest, TheFirstPlayerSeenIsReportedAndAbsentPlayersAreSkipped) {
    // The player behind stands at 100, outside the near range of 35, so just the cone can decide;
    // the far one is straight ahead but beyond the sight range of 150.
    const qzVector ahead = {0.0f, 0.0f, 100.0f}, behind = {0.0f, 0.0f, -100.0f}, far = {0.0f, 0.0f, 500.0f};
    E()->rot.y = -16384;  // facing +z
    const struct {
        const qzVector *p0, *p1;
        int seen;
    } rows[] = {
        {&ahead, &ahead, 1},
        {&behind, &ahead, 2},
        {nullptr, &ahead, 2},
        {&far, &behind, 0},
        {nullptr, nullptr, 0},
    };
    for (const auto& row : rows) {
        Players(row.p0, row.p1);
        // The result is the player's number counted from 1, with 0 for nobody. Player 1 is tried
        // first, so it wins when both are in view.
        EXPECT_EQ(EnemyPlayerInSight(w_, E()), row.seen) << (row.p0 ? row.p0->z : 0) << " " << (row.p1 ? row.p1->z : 0);
    }
}

TEST_F(EnemyMoveTest, NearnessIsHorizontalAndPlayer2WinsWhenBothAreNear) {
    E()->pos = {0.0f, 0.0f, 0.0f};
    // Entity, home and home plus offset are far enough apart that the test points around one of
    // them are out of range of the other two. A function measuring from the wrong place would
    // return 0 for its near rows.
    w_->home = {100.0f, 0.0f, 100.0f};
    w_->homeOffset = {50.0f, 999.0f, 0.0f};  // its y is not used
    const struct {
        const char* what;
        qzVector from;
        // The two home tests take no entity, so small lambdas give all three the same signature
        // for the loop.
        int (*test)(EnemyWork*, EntityData*);
    } refs[] = {
        {"entity", {0.0f, 0.0f, 0.0f}, [](EnemyWork* w, EntityData* e) { return EnemyPlayerNearXZ(w, e); }},
        {"home", {100.0f, 0.0f, 100.0f}, [](EnemyWork* w, EntityData*) { return EnemyPlayerNearHome(w); }},
        {"home + offset", {150.0f, 0.0f, 100.0f},
         [](EnemyWork* w, EntityData*) { return EnemyPlayerNearHomeOffset(w); }},
    };
    for (const auto& ref : refs) {
        const qzVector near = {ref.from.x + 20.0f, 500.0f, ref.from.z + 20.0f};  // 800 across, far above
        const qzVector edge = {ref.from.x, -300.0f, ref.from.z + 35.0f};         // exactly 1225
        const qzVector inside = {ref.from.x, 0.0f, ref.from.z - 34.99f};
        // Unlike sight, a later player replaces an earlier one, so two near players give 2. A
        // player exactly at 35 is not near and does not replace player 1, as the row with near and
        // edge shows.
        const struct {
            const qzVector *p0, *p1;
            int result;
        } rows[] = {
            {&near, nullptr, 1}, {nullptr, &near, 2}, {&near, &near, 2}, {&near, &edge, 1},
            {&edge, &edge, 0},   {&inside, nullptr, 1}, {nullptr, nullptr, 0},
        };
        int i = 0;
        for (const auto& row : rows) {
            Players(row.p0, row.p1);
            EXPECT_EQ(ref.test(w_, E()), row.result) << ref.what << " row " << i;
            ++i;
        }
    }
}

TEST_F(EnemyMoveTest, DuringAMiniEventOrAfterTheStageEndsNoPlayerIsSeenOrNear) {
    const qzVector at = {0.0f, 0.0f, 10.0f};
    Players(&at, &at);
    E()->pos = {0.0f, 0.0f, 0.0f};
    w_->home = E()->pos;
    // One flag at a time is raised, so each must be enough by itself to hide both players.
    std::uint8_t* flags[] = {&MiniEventStarted, &StageOver, &StageEnded};
    for (std::uint8_t* flag : flags) {
        *flag = 1;
        EXPECT_EQ(EnemyPlayerInSight(w_, E()), 0);
        EXPECT_EQ(EnemyPlayerNearXZ(w_, E()), 0);
        EXPECT_EQ(EnemyPlayerNearHome(w_), 0);
        EXPECT_EQ(EnemyPlayerNearHomeOffset(w_), 0);
        *flag = 0;
    }
    // With the flags down again the same positions are reported, so the zeros above came from the
    // flags. Sight names player 1 and nearness player 2 for the same pair.
    EXPECT_EQ(EnemyPlayerInSight(w_, E()), 1);
    EXPECT_EQ(EnemyPlayerNearHome(w_), 2);
}

TEST_F(EnemyMoveTest, ThePlayerDistanceIsSquaredIn3DAndAnAbsentPlayerIsNeverNear) {
    const qzVector p0 = {1.0f, 2.0f, 3.0f};
    Players(&p0, nullptr);
    // The differences are 3, 4 and 12, which makes 169 in all.
    E()->pos = {4.0f, 6.0f, 15.0f};
    EXPECT_FLOAT_EQ(EnemyPlayerDistance2(0, E()), 9.0f + 16.0f + 144.0f);
    // The largest float stands for an absent player or an index beyond the two, so a caller's test
    // for being closer than some range fails without a separate check.
    EXPECT_EQ(EnemyPlayerDistance2(1, E()), std::numeric_limits<float>::max());
    EXPECT_EQ(EnemyPlayerDistance2(2, E()), std::numeric_limits<float>::max());
}

// --- Leash ---

TEST_F(EnemyMoveTest, TheLeashPullsTheEnemyBackOntoItsRadiusAndLeavesY) {
    // Beyond the radius, x and z are scaled by radius / distance and y is kept. In the first row
    // the distance is 10, so x goes from 6 to 6 x 5 / 10 = 3; the flat form measures 6 across and
    // gives 5. A square of 0.01 counts as 0, while 0.04 gives 0.2 and the factor 0.05 / 0.2. With
    // radius 0 at distance 0 the position must stay as it is, not become 0 / 0.
    const struct {
        const char* what;
        bool flat;
        qzVector pos;
        float radius;
        qzVector out;
    } rows[] = {
        {"3D: 10 away, radius 5", false, {6.0f, 8.0f, 0.0f}, 5.0f, {3.0f, 8.0f, 0.0f}},
        {"3D: exactly the radius", false, {0.0f, 6.0f, 8.0f}, 10.0f, {0.0f, 6.0f, 8.0f}},
        {"3D: inside", false, {3.0f, 4.0f, 0.0f}, 5.01f, {3.0f, 4.0f, 0.0f}},
        {"flat: 6 across, radius 5", true, {6.0f, 8.0f, 0.0f}, 5.0f, {5.0f, 8.0f, 0.0f}},
        {"flat: 6 across, radius 7", true, {6.0f, 8.0f, 0.0f}, 7.0f, {6.0f, 8.0f, 0.0f}},
        {"under the 0.025 square counts as 0", false, {0.1f, 0.0f, 0.0f}, 0.05f, {0.1f, 0.0f, 0.0f}},
        {"0.04 square is measured", false, {0.2f, 0.0f, 0.0f}, 0.05f, {0.05f, 0.0f, 0.0f}},
        {"at home with radius 0", false, {0.0f, 0.0f, 0.0f}, 0.0f, {0.0f, 0.0f, 0.0f}},
        {"flat: right above home with radius 0", true, {0.0f, 3.0f, 0.0f}, 0.0f, {0.0f, 3.0f, 0.0f}},
    };
    for (const auto& row : rows) {
        w_->home = {100.0f, 50.0f, -20.0f};
        E()->pos = {100.0f + row.pos.x, 50.0f + row.pos.y, -20.0f + row.pos.z};
        if (row.flat)
            EnemyLeashToHomeXZ(w_, E(), row.radius);
        else
            EnemyLeashToHome(w_, E(), row.radius);
        // The tolerance allows for rounding: floats near 100 are about 7.6e-6 apart.
        EXPECT_NEAR(E()->pos.x, 100.0f + row.out.x, 1e-5f) << row.what;
        EXPECT_NEAR(E()->pos.y, 50.0f + row.out.y, 1e-5f) << row.what;
        EXPECT_NEAR(E()->pos.z, -20.0f + row.out.z, 1e-5f) << row.what;
    }
}

// --- Spring, aim points, home offset ---

TEST_F(EnemyMoveTest, AHitStretchesTheEnemyUpAndItOscillatesBackWithinTheClamps) {
    // Each step takes 0.32 x (y - 1) + 0.2 x speed from the speed, adds the new speed to scale y
    // and sets scale x to 2 - y, so the enemy thins as it stretches. Scale z plays no part, which
    // its odd value of 1.25 shows.
    E()->scale = {1.0f, 1.0f, 1.25f};
    w_->squashSpeed = 0.35f;
    EnemySquashSpring(w_, E());
    // v = 0.35 - (0 + 0.07) = 0.28
    EXPECT_FLOAT_EQ(w_->squashSpeed, 0.28f);
    EXPECT_FLOAT_EQ(E()->scale.y, 1.28f);
    EXPECT_FLOAT_EQ(E()->scale.x, 0.72f);
    EXPECT_FLOAT_EQ(E()->scale.z, 1.25f);
    EnemySquashSpring(w_, E());
    // v = 0.28 - (0.28 x 0.32 + 0.056) = 0.1344
    EXPECT_NEAR(E()->scale.y, 1.4144f, 1e-6f);
    bool squashed = false;
    // The damping makes each swing smaller, so 100 more steps are enough for the scale to come to
    // rest at 1. The flag collects whether it went below 1 on any of them.
    for (int i = 0; i < 100; ++i) {
        EnemySquashSpring(w_, E());
        squashed |= E()->scale.y < 1.0f;
        ASSERT_GE(E()->scale.y, 0.3f);
        ASSERT_LE(E()->scale.y, 1.7f);
        EXPECT_FLOAT_EQ(E()->scale.x, 2.0f - E()->scale.y);
    }
    EXPECT_TRUE(squashed) << "it swings below 1 on the way back";
    EXPECT_NEAR(E()->scale.y, 1.0f, 1e-3f) << "and settles";

    // First row: 0.5 - (0.6 x 0.32 + 0.5 x 0.2) = 0.208, and 1.6 + 0.208 = 1.808 is held at 1.7.
    // Second row: -0.5 + 0.16 + 0.1 = -0.24, and 0.26 is raised to 0.3. Scale x follows the held
    // value, so it is 0.3 in the first row.
    const struct {
        float y, speed;
        float yOut, speedOut;
    } clamps[] = {
        {1.6f, 0.5f, 1.7f, 0.208f},    // 1.808 at most 1.7
        {0.5f, -0.5f, 0.3f, -0.24f},   // 0.26 at least 0.3
        {1.5f, 0.3f, 1.58f, 0.08f},    // within
    };
    for (const auto& c : clamps) {
        E()->scale.y = c.y;
        w_->squashSpeed = c.speed;
        EnemySquashSpring(w_, E());
        EXPECT_NEAR(E()->scale.y, c.yOut, 1e-6f) << c.y << " " << c.speed;
        EXPECT_NEAR(E()->scale.x, 2.0f - c.yOut, 1e-6f) << c.y << " " << c.speed;
        EXPECT_NEAR(w_->squashSpeed, c.speedOut, 1e-6f) << "the speed is not clamped";
    }
}

TEST_F(EnemyMoveTest, AnAimPointIsASlotOffsetTurnedByTheCameraYaw) {
    const qzVector p1 = {100.0f, 5.0f, 200.0f};
    Players(nullptr, &p1);
    CameraView view{};
    // SetUp left CameraViewIndex at 0, so this is the view whose yaw is used. It is a local;
    // TearDown puts the saved views back.
    CameraViews[0] = &view;
    // Relative to the player the slots at yaw 0 are (40, -20), (20, -40), (-20, -40) and (-40,
    // -20). The yaw turns them by x' = x cos + z sin and z' = z cos - x sin, so slot 1 at a half
    // turn becomes (-20, 40), which is (80, 240) here. The height is the player's own.
    const struct {
        std::int32_t yaw;
        int slot;
        qzVector target;
    } rows[] = {
        {0, 0, {140.0f, 5.0f, 180.0f}},    {0, 1, {120.0f, 5.0f, 160.0f}},
        {0, 2, {80.0f, 5.0f, 160.0f}},     {0, 3, {60.0f, 5.0f, 180.0f}},
        {0x4000, 0, {80.0f, 5.0f, 160.0f}},  // (40, -20) a quarter turn: (-20, -40)
        {0x8000, 1, {80.0f, 5.0f, 240.0f}},
    };
    for (const auto& row : rows) {
        view.angles.y = row.yaw;
        EnemyAimPoint(1, w_, row.slot);
        EXPECT_NEAR(w_->target.x, row.target.x, 1e-4f) << row.yaw << " slot " << row.slot;
        EXPECT_FLOAT_EQ(w_->target.y, row.target.y);
        EXPECT_NEAR(w_->target.z, row.target.z, 1e-4f) << row.yaw << " slot " << row.slot;
    }
    // An absent player or a slot outside 0-3 leaves the target.
    w_->target = {1.0f, 2.0f, 3.0f};
    // Three ways to get no aim point: player 1 is absent, and slots 4 and -1 lie just outside the
    // range on either side. The target keeps its marker values.
    EnemyAimPoint(0, w_, 0);
    EnemyAimPoint(1, w_, 4);
    EnemyAimPoint(1, w_, -1);
    EXPECT_FLOAT_EQ(w_->target.x, 1.0f);
    EXPECT_FLOAT_EQ(w_->target.z, 3.0f);
}

TEST_F(EnemyMoveTest, TheScaleZFractionBecomesTheHomeOffsetAndItsWholePartStays) {
    // The fraction times 1000 is a distance along x, turned by the yaw: 0.125 gives 125, and 0.5
    // at 0x4000 gives 500 along -z. The sign of scale z does not change the offset but stays on
    // the whole part, so -3.125 leaves -3. The back form goes the opposite way.
    const struct {
        bool back;
        float scaleZ;
        std::int32_t yaw;
        qzVector offset;
        float whole;
    } rows[] = {
        {false, 3.125f, 0, {125.0f, 0.0f, 0.0f}, 3.0f},
        {false, -3.125f, 0, {125.0f, 0.0f, 0.0f}, -3.0f},
        {false, 0.5f, 0x4000, {0.0f, 0.0f, -500.0f}, 0.0f},
        {false, 7.0f, 0x1234, {0.0f, 0.0f, 0.0f}, 7.0f},
        {true, 3.125f, 0, {-125.0f, 0.0f, 0.0f}, 3.0f},
        {true, -2.25f, 0x4000, {0.0f, 0.0f, 250.0f}, -2.0f},
    };
    for (const auto& row : rows) {
        E()->scale = {1.5f, 2.5f, row.scaleZ};
        E()->rot.y = row.yaw;
        // Values that must all be overwritten: even a scale without a fraction, such as 7.0, has
        // to set the offset to zero and not leave the old one.
        w_->homeOffset = {9.0f, 9.0f, 9.0f};
        if (row.back)
            EnemyHomeOffsetFromScaleBack(E(), w_);
        else
            EnemyHomeOffsetFromScale(E(), w_);
        EXPECT_NEAR(w_->homeOffset.x, row.offset.x, 1e-3f) << row.scaleZ << " back " << row.back;
        EXPECT_NEAR(w_->homeOffset.y, row.offset.y, 1e-3f) << row.scaleZ << " back " << row.back;
        EXPECT_NEAR(w_->homeOffset.z, row.offset.z, 1e-3f) << row.scaleZ << " back " << row.back;
        EXPECT_FLOAT_EQ(E()->scale.z, row.whole) << row.scaleZ;
        EXPECT_FLOAT_EQ(E()->scale.x, 1.5f);
    }
}

// --- Screen test ---

class EnemyScreenTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        // 0x2AAA is about 60 degrees across the width, so at 100 ahead one unit covers about 320 /
        // tan 30 / 100 = 5.54 pixels. The bounds in the table depend on this and on the 640 by 480
        // viewport.
        qzProjectionSetFov(0x2AAA, 640.0f / 480.0f, 1.0f, 10000.0f);
        QXVViewportSet(0.0f, 0.0f, 640.0f, 480.0f, 0.0f, 1.0f);
        // With the identity on top of the matrix stack the test points are already in view space,
        // where -z is ahead.
        qzMtxIdentityTop();
    }
    void TearDown() override {
        savedView_.Restore();
        DrawTest::TearDown();
    }
    // Built with the fixture, before SetUp changes the projection and viewport, and restored
    // before the base class tears down.
    drawtest::SavedView savedView_;
};

TEST_F(EnemyScreenTest, APointIsOnScreenWithinTheUpper400Lines) {
    // Points 100 ahead; their screen rows and columns are found first.
    const struct {
        // Worked from the centre (320, 240): y -28.5 lands near row 398 and -29.2 near 402, on
        // either side of the limit at 400, while x 57 lands near column 636 and 58.5 near 644, on
        // either side of the right edge.
        qzVector p;
        float lo, hi;  // the screen coordinate the row is about
        bool yAxis;
        int on;
    } rows[] = {
        {{0.0f, 0.0f, -100.0f}, 319.0f, 321.0f, false, 1},
        {{0.0f, -28.5f, -100.0f}, 395.0f, 399.9f, true, 1},
        {{0.0f, -29.2f, -100.0f}, 400.1f, 405.0f, true, 0},  // below line 400 though on the screen
        {{0.0f, -35.0f, -100.0f}, 420.0f, 479.0f, true, 0},
        {{57.0f, 0.0f, -100.0f}, 630.0f, 639.9f, false, 1},
        {{58.5f, 0.0f, -100.0f}, 640.1f, 650.0f, false, 0},
        {{0.0f, 60.0f, -100.0f}, -100.0f, -1.0f, true, 0},
        {{-200.0f, 0.0f, -100.0f}, -2000.0f, -1.0f, false, 0},
        {{200.0f, 0.0f, -100.0f}, 641.0f, 2000.0f, false, 0},
    };
    for (const auto& row : rows) {
        float at[2];
        qzPointToScreen(at, &row.p);
        const float c = row.yAxis ? at[1] : at[0];
        // Checks the row's own premise first: the point must really fall in the band it is named
        // for. If the projection changed, the test would stop here and not blame EnemyOnScreen.
        ASSERT_GE(c, row.lo) << row.p.x << "," << row.p.y;
        ASSERT_LE(c, row.hi) << row.p.x << "," << row.p.y;
        EXPECT_EQ(EnemyOnScreen(&row.p), row.on) << row.p.x << "," << row.p.y;
    }
}

} // namespace enemymovetest
