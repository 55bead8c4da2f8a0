// The player layer's common base: the physics table, what a character gets at
// creation (slots, physics copy, stage tweaks, upgrades), the end of its
// frame (timers, history, breath), its release and the two-player lag levels.
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/player/pl_collision.h"
#include "src/stage/stage_game.h"
#include "tests/game/player_fixture.h"

#include <cstring>

namespace playertest {
namespace {

// --- Physics table ---

TEST(PlayerPhysicsTableTest, CellsMatchTheTableByKindAndValue) {
    // One table entry: a row, a float field by member pointer, and its value. The pointer type
    // takes float members only, so jumpHoldFrames has its own checks after the loop.
    struct Cell {
        int kind;
        float PlayerPhysics::*field;
        float value;
    };
    const Cell cells[] = {
        {2, &PlayerPhysics::groundFollow, 1.5f},    {3, &PlayerPhysics::groundFollow, 3.0f},
        {2, &PlayerPhysics::dragFreeSpeed, 0.6f},   {14, &PlayerPhysics::dragFreeSpeed, 0.7f},
        {8, &PlayerPhysics::jumpSpeed, 1.3f},       {12, &PlayerPhysics::jumpSpeed, 2.52f},
        {4, &PlayerPhysics::runSpeed, 3.1f},        {6, &PlayerPhysics::dashSpeed, 2.0f},
        {2, &PlayerPhysics::topSpeed, 4.0f},        {6, &PlayerPhysics::jumpHoldLift, 0.19f},
        {12, &PlayerPhysics::runAccel, 0.2f},       {14, &PlayerPhysics::runAccel, 0.07f},
        {13, &PlayerPhysics::airAccel, 0.046f},     {12, &PlayerPhysics::reverseDecel, -0.01f},
        {15, &PlayerPhysics::brakeDecel, -0.2f},    {12, &PlayerPhysics::airBrake, -0.03f},
        {2, &PlayerPhysics::forwardDrag, -0.01f},   {6, &PlayerPhysics::verticalDrag, -0.02f},
        {15, &PlayerPhysics::slideFriction, -0.3f}, {16, &PlayerPhysics::slideFriction, -0.09f},
        {0, &PlayerPhysics::groundFriction, -0.2825f}, {15, &PlayerPhysics::groundFriction, -0.45f},
        {1, &PlayerPhysics::spare, 0.3f},           {3, &PlayerPhysics::radius, 8.5f},
        {4, &PlayerPhysics::height, 11.4f},         {7, &PlayerPhysics::weight, 0.2f},
        {3, &PlayerPhysics::headHeight, 14.5f},     {2, &PlayerPhysics::centreHeight, 4.5f},
        {16, &PlayerPhysics::centreHeight, 5.7f},
    };
    // Compared exactly, without a tolerance: the table must hold the very float that the literal
    // gives.
    for (const Cell& c : cells) EXPECT_EQ(PlayerPhysicsTable[c.kind].*c.field, c.value) << "kind " << c.kind;
    EXPECT_EQ(PlayerPhysicsTable[3].jumpHoldFrames, 0);
    EXPECT_EQ(PlayerPhysicsTable[2].jumpHoldFrames, 40);
    EXPECT_EQ(PlayerPhysicsTable[13].jumpHoldFrames, 16);
}

// Compared byte for byte, so a change to any field of row 12 has to be made in rows 17 and 18 as
// well.
TEST(PlayerPhysicsTableTest, TheTwoSpareRowsRepeatRowTwelve) {
    EXPECT_EQ(std::memcmp(&PlayerPhysicsTable[17], &PlayerPhysicsTable[12], sizeof(PlayerPhysics)), 0);
    EXPECT_EQ(std::memcmp(&PlayerPhysicsTable[18], &PlayerPhysicsTable[12], sizeof(PlayerPhysics)), 0);
}

// --- Creation ---

TEST_F(PlayerTest, CreationFillsTheSlotsAndCopiesTheRow) {
    // Slot 1, character 0 and physics row 4 are three different numbers, so that using one in
    // place of another shows.
    Task* task = MakeCharacter(1, 0, 4);
    ASSERT_NE(task, nullptr);
    PlayerWork* work = WorkOf(task);
    EXPECT_EQ(PlayerTasks[1], task);
    EXPECT_EQ(PlayerEntities[1], task->entity);
    EXPECT_EQ(PlayerMoveWorks[1], MoveOf(task));
    EXPECT_EQ(PlayerWorks[1], work);
    EXPECT_EQ(work->physics.height, 11.4f);  // row 4, not the character's row 0
    EXPECT_EQ(work->shadowRadius, 0.2f * 4.0f);
    EXPECT_EQ(work->frictionScale, 1.0f);
    EXPECT_EQ(task->entity->mode, 1);
    EXPECT_EQ(task->entity->scale.x, 1.0f);
    EXPECT_EQ(task->entity->scale.z, 1.0f);
    EXPECT_NE(work->landWork, nullptr);
    EXPECT_NE(work->targets, nullptr);
    // The motion reads its speed and parameter through pointers into this same work, so the work
    // must stay where it is for as long as the motion is used.
    EXPECT_EQ(work->motion.speedSource, &work->speed.x);
    EXPECT_EQ(work->motion.paramSource, &work->motionSpeedParam);
    EXPECT_EQ(work->shadowLight.texture, work->shadowTexture);
    EXPECT_EQ(work->shadowLight.words[2], 1);
    EXPECT_EQ(work->shadowLight.words[5], -1);
    EXPECT_EQ(PlayerGetCharacter(1), 0);
    // An empty slot answers -1, because 0 is a real character.
    EXPECT_EQ(PlayerGetCharacter(0), -1);
}

// On stages 30, 44 and 53 the tweaked characters get fixed values in place of their row's: row 7
// weighs 0.2 in the table, yet character 7 on stage 53 weighs 0.07. Stage 31, and characters 2 and
// 3 on stage 30, show the values without the tweak. In the last row the weight 0.08 follows
// character 3, while the forward drag -0.014 is that of row 6.
TEST_F(PlayerTest, StageTweaksChangeWeightAndDragsOfSixCharacters) {
    struct Case {
        int stage, character, kind;
        float weight, airDrag, forwardDrag;
    };
    const Case cases[] = {
        {30, 0, 0, 0.07f, -0.019f, -0.007f},  {53, 7, 7, 0.07f, -0.019f, -0.007f},
        {44, 4, 4, 0.07f, -0.019f, -0.007f},  {31, 0, 0, 0.08f, -0.028f, -0.008f},
        {30, 2, 2, 0.08f, -0.028f, -0.01f},   {30, 3, 3, 0.08f, -0.028f, -0.008f},
        {10, 6, 6, 0.2f, -0.028f, -0.014f},
        // The weight comes from the character's row, not the physics kind's.
        {10, 3, 6, 0.08f, -0.028f, -0.014f},
    };
    for (const Case& c : cases) {
        // Set before the character is made, since the tweak is applied to its physics copy at
        // creation.
        StageNumber = static_cast<std::int16_t>(c.stage);
        Task* task = MakeCharacter(0, c.character, c.kind);
        ASSERT_NE(task, nullptr);
        const PlayerPhysics& p = WorkOf(task)->physics;
        EXPECT_EQ(p.weight, c.weight) << c.stage << "/" << c.character;
        EXPECT_EQ(p.airDrag, c.airDrag) << c.stage << "/" << c.character;
        EXPECT_EQ(p.forwardDrag, c.forwardDrag) << c.stage << "/" << c.character;
        TaskDelete(task);
    }
}

// Byte i of the progress block stands for bit i, and each character takes only its own range: 0x3F
// is bits 0 to 5, 0x3C0 bits 6 to 9, 0x7C00 bits 10 to 14. Byte 15 is set here too, but bit 15
// turns up in no character's result.
TEST_F(PlayerTest, UpgradeBitsFollowTheCharactersProgressBytes) {
    for (int i = 0; i <= 28; ++i) ProgressBlock[i] = 1;
    struct Case {
        int character;
        std::uint32_t bits;
    };
    const Case cases[] = {
        {0, 0x3Fu},       {6, 0x3C0u},       {4, 0x7C00u},      {1, 0xF0000u},
        {7, 0x1F00000u},  {5, 0x1E000000u},  {2, 0u},           {3, 0u},
    };
    for (const Case& c : cases) {
        Task* task = MakeCharacter(0, c.character, c.character);
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(WorkOf(task)->upgradeBits, c.bits) << c.character;
        TaskDelete(task);
    }
}

// With the switch at 1 character 0 gets his full range 0x3F, though only byte 2 is set; character
// 1 still goes by the progress bytes and gets 0. At 2 the switch has no effect, and byte 2 alone
// gives 0x4.
TEST_F(PlayerTest, OnlyTheLeadHeroTakesTheDebugUpgrades) {
    ProgressBlock[2] = 1;
    DebugAllUpgrades = 1;
    Task* lead = MakeCharacter(0, 0, 0);
    Task* rival = MakeCharacter(1, 1, 1);
    EXPECT_EQ(WorkOf(lead)->upgradeBits, 0x3Fu);
    EXPECT_EQ(WorkOf(rival)->upgradeBits, 0u);
    DebugAllUpgrades = 2;
    Task* again = MakeCharacter(2, 0, 0);
    EXPECT_EQ(WorkOf(again)->upgradeBits, 0x4u);
}


TEST_F(PlayerTest, CreationFailsCleanlyWhenTheLandWorkOrTargetsCannotBeHad) {
    // 0 makes the first of the two allocations fail, 1 the second. In the second case the block
    // already obtained has to be given back, which the null landWork below checks.
    for (int allowed : {0, 1}) {
        // Made while allocation still works, so that the count of allowed allocations starts with
        // PlayerInitCommon itself.
        Task* task = MakeCharacterTask(0, 0, 0);
        ASSERT_NE(task, nullptr);
        FailAllocationsAfter(allowed);
        const int result = PlayerInitCommon(task, 0);
        AllocatorInstall();
        EXPECT_EQ(result, -1) << allowed;
        EXPECT_EQ(PlayerTasks[0], nullptr);
        EXPECT_EQ(PlayerWorks[0], nullptr);
        EXPECT_EQ(WorkOf(task)->landWork, nullptr);
        TaskDelete(task);
    }
}

// A release empties the slots by player number, whichever character they point to. After it the
// second character is still alive but can no longer be found through the slots, so their readers
// must expect null.
TEST_F(PlayerTest, ASecondCharacterOnAnIndexTakesTheSlotsAndEitherReleaseEmptiesThem) {
    Task* first = MakeCharacter(0, 0, 0);
    Task* second = MakeCharacter(0, 1, 1);
    EXPECT_EQ(PlayerTasks[0], second);
    PlayerWork* secondWork = WorkOf(second);
    TaskDelete(first);
    EXPECT_EQ(PlayerTasks[0], nullptr);
    EXPECT_EQ(PlayerWorks[0], nullptr);
    // The first character's release took only its own blocks.
    EXPECT_EQ(MemBlockMark(secondWork->landWork), kBlockMarkLive);
    EXPECT_EQ(MemBlockMark(secondWork->targets), kBlockMarkLive);
}

TEST_F(PlayerTest, ReleaseEmptiesTheSlotsAndFreesTheBlocks) {
    Task* task = MakeCharacter(3, 0, 0);
    PlayerWork* work = WorkOf(task);
    // Kept aside because the release clears the pointers in the work, and the marks of the blocks
    // are read afterwards.
    void* land = work->landWork;
    void* targets = work->targets;
    PlayerExitCommon(3, work);
    EXPECT_EQ(PlayerTasks[3], nullptr);
    EXPECT_EQ(PlayerEntities[3], nullptr);
    EXPECT_EQ(PlayerMoveWorks[3], nullptr);
    EXPECT_EQ(MemBlockMark(land), kBlockMarkFreed);
    EXPECT_EQ(MemBlockMark(targets), kBlockMarkFreed);
    EXPECT_EQ(work->landWork, nullptr);
    EXPECT_EQ(work->shadowTexture, nullptr);
    // The release has already been done by hand, so the destructor must not do it again when the
    // task is deleted.
    task->destructor = nullptr;
}

// --- End of frame ---

TEST_F(PlayerTest, EndOfFrameClearsTheFrameStateAndCountsTimersDown) {
    Task* task = MakeCharacter(0, 0, 0);
    PlayerWork* work = WorkOf(task);
    EntityData* entity = task->entity;
    entity->command = 9;
    // All bits are up, so the result shows exactly which ones the frame's end clears: 0x1000,
    // 0x20, 0x10 and 0x8, leaving 0xEFC7.
    entity->flags = 0xFFFF;
    MoveOf(task)->force = {1, 2, 3};
    work->accel = {1, 1, 1};
    work->displacement = {2, 2, 2};
    work->accelOverflow = 0.5f;
    // One timer starts at 1 and must reach 0; the other starts at 0 and must stay there instead of
    // going below.
    work->noControlTimer = 1;
    work->inputTwistTimer = 0;
    work->targetCount = 4;
    work->objectSignal = 50;
    PlayerEndFrameCommon(entity, MoveOf(task), work);
    EXPECT_EQ(entity->command, 0);
    EXPECT_EQ(entity->flags, 0xFFFF & ~0x1038);
    EXPECT_EQ(MoveOf(task)->force.y, 0.0f);
    EXPECT_EQ(work->accel.x, 0.0f);
    EXPECT_EQ(work->displacement.z, 0.0f);
    EXPECT_EQ(work->accelOverflow, 0.0f);
    EXPECT_EQ(work->noControlTimer, 0);
    EXPECT_EQ(work->inputTwistTimer, 0);
    EXPECT_EQ(work->targetCount, 0);
    EXPECT_EQ(work->objectSignal, 0);
    // 50 was cleared by the first call, while 49 has to outlive the second: the two values lie on
    // either side of the limit.
    work->objectSignal = 49;
    const CollisionShape body = {0, 7, 0xF7, 0xE0, 0x420, {0, 1, 0}, 4, 4, 0.65f, 0, 0, 0, 0};
    ASSERT_EQ(CollisionInit(task, &body, 1, 0), 1);
    PlayerEndFrameCommon(entity, MoveOf(task), work);
    EXPECT_EQ(work->objectSignal, 49);
    EXPECT_EQ(entity->colli->shapes[0].contact, 0x87);
    EXPECT_EQ(work->noControlTimer, 0);
}

// Frame i lands in entry i % 256, and the index names the newest entry, not the next free one.
// After 300 frames that is 44. The oldest kept is 44 - 255 = -211, which as a byte is 45, and it
// holds frame 45; frames 1 to 44 have been overwritten.
TEST_F(PlayerTest, HistoryKeepsTheLast256FramesInARing) {
    Task* task = MakeCharacter(1, 0, 0);
    EntityData* entity = task->entity;
    for (int i = 1; i <= 300; ++i) {
        entity->pos = {static_cast<float>(i), 0, 0};
        entity->rot.y = i;
        PlayerEndFrameCommon(entity, MoveOf(task), WorkOf(task));
    }
    const std::uint8_t newest = PlayerHistoryIndex[1];
    EXPECT_EQ(newest, 300 % 256);
    EXPECT_EQ(PlayerPositionHistory[1][newest].x, 300.0f);
    EXPECT_EQ(PlayerRotationHistory[1][static_cast<std::uint8_t>(newest - 255)].y, 45);
}

class BreathTest : public PlayerTest {
protected:
    // Counts by name around the ring of level 0. The loop tests at its end because it starts on
    // the head, which is also where it stops; tasks without a name are passed over.
    int BreathTasks() const {
        int n = 0;
        if (Task* head = TaskLevelHeads[0]) {
            Task* t = head;
            do {
                if (t->name && std::strcmp(t->name, "BreathCounterP") == 0) ++n;
                t = t->next;
            } while (t != head);
        }
        return n;
    }
    // Calls the end of frame directly and runs no task level, so a breath task is created but does
    // not itself run.
    void Frames(Task* task, int n) {
        for (int i = 0; i < n; ++i) PlayerEndFrameCommon(task->entity, MoveOf(task), WorkOf(task));
    }
};

TEST_F(BreathTest, OneTaskAfter1140FramesUnderWaterAndSurfacingResets) {
    Task* task = MakeCharacter(0, 0, 0);
    PlayerWork* work = WorkOf(task);
    work->footProbe.prevAboveFlags = 0x2000;
    work->footProbe.aboveHeight = 7.0f;  // the head (height 7) exactly at the surface
    Frames(task, 1139);
    EXPECT_EQ(work->breathCount, 1139);
    EXPECT_EQ(BreathTasks(), 0);
    Frames(task, 1);
    EXPECT_EQ(BreathTasks(), 1);
    // Ten frames past the limit must not add a second task: it is made on reaching 1140, not on
    // every frame from there on.
    Frames(task, 10);
    EXPECT_EQ(BreathTasks(), 1);
    work->footProbe.aboveHeight = 6.99f;
    Frames(task, 1);
    EXPECT_EQ(work->breathCount, 0);
}

// The rows with count 1 are the counterparts of those with 0: upgrade bit 13 stops character 4's
// count but bit 12 does not, and StageOver 1 stops it but 2 does not. Character 5 needs no
// upgrade. Flag 0x4 is not water, so nothing is counted however high the surface.
TEST_F(BreathTest, CharactersThatBreatheUnderWaterNeverCount) {
    struct Case {
        int character, kind;
        std::uint32_t upgrades;
        std::uint16_t power;
        std::uint8_t stageOver;
        std::uint32_t water;
        int count;
    };
    const Case cases[] = {
        {4, 4, 1u << 13, 0, 0, 0x2, 0},  {4, 4, 1u << 12, 0, 0, 0x2, 1}, {5, 16, 0, 0, 0, 0x2, 0},
        {0, 0, 0, kPowerMissed, 0, 0x2, 0}, {0, 0, 0, 0, 1, 0x2, 0},     {0, 0, 0, 0, 2, 0x2, 1},
        {0, 0, 0, 0, 0, 0x4, 0},
    };
    for (const Case& c : cases) {
        Task* task = MakeCharacter(0, c.character, c.kind);
        PlayerWork* work = WorkOf(task);
        // Written after creation, which fills the bits from the progress bytes.
        work->upgradeBits = c.upgrades;
        work->powerUpFlags = c.power;
        StageOver = c.stageOver;
        work->footProbe.prevAboveFlags = c.water;
        work->footProbe.aboveHeight = 100.0f;
        Frames(task, 1);
        EXPECT_EQ(work->breathCount, c.count) << c.character << "/" << c.kind;
        TaskDelete(task);
    }
}

// --- Lag levels ---

TEST_F(PlayerTest, SpeedCharactersLagLevelsFollowTheirDistance) {
    Task* a = MakeCharacter(0, 0, 0);
    Task* b = MakeCharacter(1, 1, 1);
    struct Case {
        float distance;
        int level;
    };
    // Each limit belongs to the level above it: 1000 is already level 1 and 2500 level 2. Exactly
    // one of the three flags may be up.
    for (const Case c : {Case{999.9f, 0}, Case{1000.0f, 1}, Case{2499.9f, 1}, Case{2500.0f, 2}}) {
        a->entity->pos = {0, 0, 0};
        b->entity->pos = {0, 0, c.distance};
        // Zeroed each time, so that the 60 found below was set by this very call.
        LagHoldCounter[1] = 0;
        PlayerUpdateLagFlags(1);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(LagFlags[1][i], i == c.level ? 1 : 0) << c.distance;
        EXPECT_EQ(LagHoldCounter[1], 60);
    }
}

TEST_F(PlayerTest, HuntersWithoutAHuntAndOtherCharactersKeepTheirLevel) {
    MakeCharacter(0, 4, 4);
    MakeCharacter(1, 3, 3);
    // Each player starts on a different level, which must survive. The hold counter staying at 0,
    // where a speed character's would become 60, shows that no level was chosen.
    LagFlags[0][1] = 1;
    LagFlags[1][2] = 1;
    PlayerUpdateLagFlags(0);
    PlayerUpdateLagFlags(1);
    EXPECT_EQ(LagFlags[0][1], 1);
    EXPECT_EQ(LagFlags[1][2], 1);
    EXPECT_EQ(LagHoldCounter[0], 0);
}

// --- Placement ---

TEST_F(PlayerTest, PlacingAPlayerStopsItAndFillsItsHistory) {
    Task* task = MakeCharacter(0, 0, 0);
    PlayerWork* work = WorkOf(task);
    // Speed, surface flags and velocity start nonzero, so the zeros below prove that placing
    // clears them.
    work->speed = {3, 0, 0};
    work->surfaceFlags = 0x100;
    MoveOf(task)->velocity = {1, 1, 1};
    task->entity->pos = {5, 20, 7};
    task->entity->rot = {0, 0x1234, 0};
    PlayerPhysicsPlace(0);
    EXPECT_EQ(work->footProbe.floorHeight, 10.0f);
    EXPECT_EQ(work->speed.x, 0.0f);
    EXPECT_EQ(work->surfaceFlags, 0u);
    EXPECT_EQ(MoveOf(task)->velocity.y, 0.0f);
    // The wanted rotation takes over the present facing, so no earlier heading is left to turn
    // towards.
    EXPECT_EQ(MoveOf(task)->wantedRotation.y, 0x1234);
    // Entries 17 and 200 are samples far apart: a single placement has to fill the whole ring, not
    // just the newest entry.
    EXPECT_EQ(PlayerPositionHistory[0][17].y, 20.0f);
    EXPECT_EQ(PlayerRotationHistory[0][200].y, 0x1234);
}

} // namespace
} // namespace playertest
