// Stage set-up: the players at their start positions, the restart points
// (taken, shared, restored on a miss and forgotten when the stage ends), the
// stage clear and its two-player counts, the views of stage entry and the
// result-pose voices.
#include "src/stage/stage_setup.h"

#include "port/sound/adx.h"
#include "src/app/main_gc.h"
#include "src/camera/camera.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/pad.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/frontend/front_end.h"
#include "src/hud/hud.h"
#include "src/hud/score.h"
#include "src/player/player.h"
#include "src/player/player_control.h"
#include "src/player/playersub.h"
#include "src/player/restart.h"
#include "src/collision/c_colli.h"
#include "src/player/stage_hooks.h"
#include "src/save/save_record.h"
#include "src/save/store_message.h"
#include "src/stage/stage_game.h"
#include "src/world/enemy_work.h"
#include "src/world/land.h"
#include "tests/game/menu_pads.h"
#include "tests/game/stage_fixture.h"

namespace {

using stagetest::kStartRows;
using stagetest::StageTest;

void ExpectAt(int player, float x, float y, float z, int angleY) {
    const EntityData* entity = PlayerEntities[player];
    ASSERT_NE(entity, nullptr);
    EXPECT_FLOAT_EQ(entity->pos.x, x);
    EXPECT_FLOAT_EQ(entity->pos.y, y);
    EXPECT_FLOAT_EQ(entity->pos.z, z);
    EXPECT_EQ(entity->rot.y, angleY);
}

void TakePoint(int player, float x, int number) {
    const qzVector position = {x, 5.0f, 6.0f};
    const qzAngle3 rotation = {0, 0x100 * number, 0};
    RestartPointSet(&position, &rotation, player, number);
}

} // namespace

// --- Start positions ---

// The player layer, the characters, the HUD, the objects and the stage switch
// reach these only through hooks; one left unregistered would silently do
// nothing there (no start place after a miss, no clear at the goal ring).
TEST(StageSetupHooks, TheStageFlowRegistersEveryCallFromBelow) {
    EXPECT_EQ(PlayerStartPositionGetHook, &PlayerStartPositionGet);
    EXPECT_EQ(PlayerPlaceAtStartHook, &PlayerPlaceAtStart);
    EXPECT_EQ(PlayerPlaceAtTwoPlayerStartHook, &PlayerPlaceAtTwoPlayerStart);
    EXPECT_EQ(StageClearHook, &StageClear);
    EXPECT_EQ(StageEndMissionGoalHook, &StageEndMissionGoal);
    EXPECT_EQ(PlayersLoadHook, &PlayersLoad);
}

TEST_F(StageTest, PlayersAreLoadedAndPlacedAtTheirStartVariant) {
    struct Place {
        float x, y, z;
        int angle;
    };
    struct Case {
        const char* what;
        std::int16_t stage;
        std::uint8_t twoPlayer;
        Place first;
        Place second;  // two-player play only
    };
    const Case cases[] = {
        {"one player", 13, 0, {10.0f, 20.0f, 30.0f, 0x1000}, {}},
        {"two players", 13, 1, {11.0f, 21.0f, 31.0f, 0x2000}, {12.0f, 22.0f, 32.0f, 0x3000}},
        {"rival stage, one player", 33, 0, {41.0f, 0.0f, 0.0f, 0x5000}, {}},
        {"stage without a row", 14, 0, {0.0f, 0.0f, 0.0f, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageNumber = c.stage;
        TwoPlayerMode = c.twoPlayer;
        InitPlayerSystem();
        PlayersLoad();
        ASSERT_NE(PlayerTasks[0], nullptr);
        EXPECT_EQ(PlayerTasks[1] != nullptr, c.twoPlayer != 0);
        ExpectAt(0, c.first.x, c.first.y, c.first.z, c.first.angle);
        if (c.twoPlayer) {
            ExpectAt(1, c.second.x, c.second.y, c.second.z, c.second.angle);
        }
        // The physics takes its floor from the placed position.
        EXPECT_FLOAT_EQ(PlayerWorks[0]->footProbe.floorHeight, c.first.y - 10.0f);
        TaskDeleteAll();
    }
}

TEST_F(StageTest, AStartPositionNeedsAPlayer) {
    qzVector position = {1.0f, 1.0f, 1.0f};
    qzAngle3 rotation = {1, 1, 1};
    EXPECT_EQ(PlayerStartPositionGet(0, &position, &rotation), 0);
    EXPECT_EQ(PlayerStartPositionGet(5, &position, &rotation), 0);
    PlayersLoad();
    EXPECT_EQ(PlayerStartPositionGet(0, &position, &rotation), 1);
    EXPECT_FLOAT_EQ(position.x, 10.0f);
    EXPECT_EQ(rotation.x, 0);
    EXPECT_EQ(rotation.y, 0x1000);
}

// The two-player start pose puts each player at its two-player variant,
// in one-player play too; a stage without a row at the origin.
TEST_F(StageTest, TheTwoPlayerStartIsEachPlayersOwnVariant) {
    struct Case {
        std::int16_t stage;
        float x1, x2;
        int angle1, angle2;
    };
    const Case cases[] = {{13, 11.0f, 12.0f, 0x2000, 0x3000}, {14, 0.0f, 0.0f, 0, 0}};
    for (const Case& c : cases) {
        StageNumber = c.stage;
        TwoPlayerMode = 1;
        InitPlayerSystem();
        PlayersLoad();
        ASSERT_NE(PlayerTasks[1], nullptr);
        TwoPlayerMode = 0;
        for (int n = 0; n < 2; ++n) {
            PlayerEntities[n]->pos = {5.0f, 5.0f, 5.0f};
            PlayerWorks[n]->speed = {1.0f, 1.0f, 1.0f};
            PlayerPlaceAtTwoPlayerStart(n);
        }
        ExpectAt(0, c.x1, c.stage == 13 ? 21.0f : 0.0f, c.stage == 13 ? 31.0f : 0.0f, c.angle1);
        ExpectAt(1, c.x2, c.stage == 13 ? 22.0f : 0.0f, c.stage == 13 ? 32.0f : 0.0f, c.angle2);
        EXPECT_FLOAT_EQ(PlayerWorks[1]->footProbe.floorHeight, (c.stage == 13 ? 22.0f : 0.0f) - 10.0f);
        EXPECT_FLOAT_EQ(PlayerWorks[1]->speed.x, 0.0f);
        TaskDeleteAll();
    }
    PlayerPlaceAtTwoPlayerStart(0);  // no player: nothing
}

TEST_F(StageTest, AnUnknownCharacterLoadsNoPlayer) {
    Player1Character = 8;
    PlayersLoad();
    EXPECT_EQ(PlayerTasks[0], nullptr);
    Player1Character = -1;
    PlayersLoad();
    EXPECT_EQ(PlayerTasks[0], nullptr);
}

TEST_F(StageTest, PlacingAtTheStartResetsTheClockUnlessItIsKept) {
    PlayersLoad();
    StageTime = {2, 3, 4};
    PlayerPlaceAtStartKeepClock(0);
    EXPECT_EQ(StageTime.minutes, 2);
    EXPECT_EQ(ReloadInPlace, 0);
    PlayerPlaceAtStart(0);
    EXPECT_EQ(StageTime.minutes, 0);
    EXPECT_EQ(StageTime.seconds, 0);
}

// Every start (and every restart after a miss) shows the whole HUD again,
// without the final battle's pair of super forms.
TEST_F(StageTest, TheSetUpsResetShowsTheWholeHud) {
    HudVisible = HudRingsVisible = HudLivesVisible = 0;
    SuperPairHud = 1;
    StageSessionResets();
    EXPECT_EQ(HudVisible, 1);
    EXPECT_EQ(HudRingsVisible, 1);
    EXPECT_EQ(HudLivesVisible, 1);
    EXPECT_EQ(SuperPairHud, 0);
    HudVisible = HudRingsVisible = HudLivesVisible = 0;
}

// The pet key taken in a stage is the game flow's byte that sends the clear
// on to the pet garden (stage 90) instead of the result's way on; a stage
// start clears it, except a restart in place and the final stages' chain
// (34, 35, 37, 38), where it is kept.
TEST_F(StageTest, APetKeyLeadsTheClearToTheGardenAndEachNewStageStartsWithout) {
    StageNumber = 13;
    NextStage = 14;
    PetKeyFound = 0;
    StageClearNext();
    EXPECT_EQ(StageState, kStageClearOut);
    EXPECT_EQ(NextStage, 14);
    PetKeyFound = 1;
    StageClearNext();
    EXPECT_EQ(StageState, kStageNextOut);
    EXPECT_EQ(NextStage, 90);

    struct Case {
        std::int16_t stage;
        std::uint8_t inPlace;
        std::uint8_t kept;
    };
    const Case cases[] = {{13, 0, 0}, {13, 1, 1}, {33, 0, 0}, {34, 0, 1}, {35, 0, 1},
                          {36, 0, 0}, {38, 0, 1}, {39, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << (c.inPlace ? " in place" : ""));
        StageNumber = c.stage;
        ReloadInPlace = c.inPlace;
        PetKeyFound = 1;
        StageSessionResets();
        EXPECT_EQ(PetKeyFound, c.kept);
    }
    ReloadInPlace = 0;
    PetKeyFound = 0;
}

// --- Restart points ---

TEST_F(StageTest, ARestartPointIsReplacedOnlyByAnEqualOrHigherNumber) {
    struct Case {
        int stored, taken;
        int expected;
    };
    const Case cases[] = {{-1, 0, 0}, {3, 2, 3}, {3, 3, 3}, {3, 4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " then " << c.taken);
        RestartPointReset(0);
        if (c.stored >= 0) TakePoint(0, 1.0f, c.stored);
        TakePoint(0, 2.0f, c.taken);
        EXPECT_EQ(RestartPoints[0].number, c.expected);
        EXPECT_FLOAT_EQ(RestartPoints[0].position.x, c.expected == c.taken ? 2.0f : 1.0f);
        EXPECT_EQ(RestartPoints[0].stage, 13);
    }
}

TEST_F(StageTest, ARestartPointOfAnotherStageCountsForNothing) {
    StageNumber = 12;
    TakePoint(0, 1.0f, 9);
    StageNumber = 13;
    TakePoint(0, 2.0f, 1);
    EXPECT_EQ(RestartPoints[0].number, 1);

    // The first placement in the new stage forgets the old point.
    StageNumber = 12;
    TakePoint(0, 3.0f, 9);
    StageNumber = 13;
    PlayersLoad();
    EXPECT_EQ(RestartPoints[0].number, -1);
    ExpectAt(0, 10.0f, 20.0f, 30.0f, 0x1000);
}

TEST_F(StageTest, SpeedCharactersShareRestartPointsInTwoPlayerRaces) {
    struct Case {
        std::uint8_t twoPlayer;
        std::int32_t character;
        bool shared;
    };
    const Case cases[] = {{1, kCharVexon, true}, {1, kCharUmbrix, true}, {1, kCharBrawlkin, false}, {0, kCharVexon, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "2P " << int(c.twoPlayer) << " character " << c.character);
        RestartPointReset(0);
        RestartPointReset(1);
        TwoPlayerMode = c.twoPlayer;
        Player1Character = c.character;
        TakePoint(1, 7.0f, 2);
        EXPECT_EQ(RestartPoints[0].number, c.shared ? 2 : -1);
        EXPECT_EQ(RestartPoints[1].number, 2);
    }
}

TEST_F(StageTest, RestoringAPointBringsBackClockRingsAndGravity) {
    StageTime = {1, 2, 3};
    RingsAtRestart = 42;
    GravitySetByAngles(0x100, 0x200);
    LandQueryMode = 5;
    TakePoint(0, 9.0f, 1);

    StageTime = {7, 7, 7};
    GravityReset();
    qzVector position;
    qzAngle3 rotation;
    RestartPointRestore(&rotation, 0, &position);
    EXPECT_FLOAT_EQ(position.x, 9.0f);
    EXPECT_EQ(rotation.y, 0x100);
    EXPECT_EQ(StageTime.minutes, 1);
    EXPECT_EQ(StageTime.frames, 3);
    EXPECT_EQ(PlayerRings[0], 42);
    // The angles come back through the gravity direction, within its rounding.
    EXPECT_NEAR(GravityAngleX, 0x100, 4);
    EXPECT_NEAR(GravityAngleZ, 0x200, 4);
    EXPECT_EQ(LandQueryMode, 5);

    // With the clock kept (or in two-player play) only the place comes back.
    StageTime = {7, 7, 7};
    ReloadInPlace = 1;
    RestartPointRestore(&rotation, 0, &position);
    EXPECT_EQ(StageTime.minutes, 7);
}

TEST_F(StageTest, Stage22sGravityBoxRestoresGravityStraightDown) {
    StageNumber = 22;
    struct Case {
        float x, y, z;
        bool inBox;
    };
    const Case cases[] = {
        {-10680.0f, -1010.0f, -2900.0f, true},
        {-10685.0f, -1010.0f, -2900.0f, false},  // the box's edges are outside
        {-10680.0f, -1005.0f, -2900.0f, false},
        {-10680.0f, -1010.0f, -2890.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z);
        RestartPointReset(0);
        GravitySetByAngles(0x400, 0x800);
        LandQueryMode = 1;
        const qzVector position = {c.x, c.y, c.z};
        const qzAngle3 rotation = {0, 0, 0};
        RestartPointSet(&position, &rotation, 0, 1);
        qzVector outPosition;
        qzAngle3 outRotation;
        RestartPointRestore(&outRotation, 0, &outPosition);
        EXPECT_NEAR(GravityAngleX, c.inBox ? 0 : 0x400, c.inBox ? 0 : 4);
        EXPECT_NEAR(GravityAngleZ, c.inBox ? 0 : 0x800, c.inBox ? 0 : 4);
        EXPECT_EQ(LandQueryMode, c.inBox ? 3 : 1);
    }
}

TEST_F(StageTest, AMissBringsThePlayerBackToItsRestartPoint) {
    EnterPlay();
    TakePoint(0, 99.0f, 3);
    PlayerWorks[0]->powerUpFlags |= 0x4000;  // missed
    EndReason = kEndMissed;
    // No land lies under the restart point: held still, the player stays
    // where the restart put it.
    TimeStopMask = 1;
    RunUntil(kStagePlay);
    TimeStopMask = 0;
    ASSERT_EQ(StageState, kStagePlay);
    ExpectAt(0, 99.0f, 5.0f, 6.0f, 0x300);
    EXPECT_EQ(RestartPoints[0].number, 3);
}

// A miss stops the stage clock (and a restart may cut short a scene that
// stopped it); the run that follows must count time from its start again,
// not show 00:00:00 for the rest of the stage.
TEST_F(StageTest, TheClockRunsAgainAfterAMissOrARestart) {
    struct Case {
        const char* what;
        std::int16_t reason;
    };
    const Case cases[] = {{"miss", kEndMissed}, {"stage restart", kEndRestartStage}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnterPlay();
        PlayerWorks[0]->powerUpFlags |= 0x4000; // missed
        ClockStopped = 1;
        EndReason = c.reason;
        TimeStopMask = 1; // no land under the start: the player is held still
        RunUntil(kStagePlay);
        ASSERT_EQ(StageState, kStagePlay);
        const StageClock before = StageTime;
        RunUntil(-1, 30);
        TimeStopMask = 0;
        EXPECT_EQ(ClockStopped, 0);
        EXPECT_EQ(StageTime.seconds * 60 + StageTime.frames, before.seconds * 60 + before.frames + 30);
        EXPECT_EQ(HudCounters.frames, StageTime.frames);
        StagePlayEnd();
    }
}

TEST_F(StageTest, RestartPointsAreForgottenWhenTheStageEndsOrRestarts) {
    struct Case {
        const char* what;
        std::int16_t reason;
    };
    const Case cases[] = {{"stage restart", kEndRestartStage}, {"next stage", kEndNextStage}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageNumber = 13;
        NextStage = 13;
        EnterPlay();
        TakePoint(0, 99.0f, 3);
        EndReason = c.reason;
        // Through the next stage, and into play again.
        RunUntil(kStagePrePlay);
        if (StageState == kStageEnter) RunUntil(kStagePrePlay);
        EXPECT_EQ(RestartPoints[0].number, -1);
        ExpectAt(0, 10.0f, 20.0f, 30.0f, 0x1000);
        StagePlayEnd();
    }
}

// --- Stage clear ---

TEST_F(StageTest, AStageClearActsOnce) {
    PlayersLoad();
    PlayerControlEnable(2);
    StageClear(0);
    EXPECT_EQ(StageClearGuard[0], 1);
    EXPECT_EQ(StageOver, 1);
    EXPECT_EQ(StageEnded, 1);
    EXPECT_EQ(PlayerControlEnabled[0], 0);
    EXPECT_EQ(PlayerControlEnabled[1], 1); // one-player play keeps player 2's pad
    // The guard turns a second clear away before it touches anything.
    StageOver = 0;
    StageEnded = 0;
    PlayerControlEnable(2);
    StageClear(0);
    EXPECT_EQ(StageOver, 0);
    EXPECT_EQ(StageEnded, 0);
    EXPECT_EQ(PlayerControlEnabled[0], 1);
    // The next stage's run starts with the guard down: it can be cleared too.
    StageFrameResets();
    EXPECT_EQ(StageClearGuard[0], 0);
    StageEnded = 0;
    StageClear(0);
    EXPECT_EQ(StageEnded, 1);
}

// The clock stops at the goal whichever way the clear goes on (results, no
// results, a two-player win), while the frame counter runs; the next run's
// clock goes again.
TEST_F(StageTest, AClearStopsTheClockAtTheGoal) {
    struct Case {
        const char* what;
        int stage;
        std::uint8_t twoPlayer;
    };
    const Case cases[] = {
        {"a stage with results", 13, 0},
        {"a final stage without results", 36, 0},
        {"a two-player win", 13, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageNumber = static_cast<std::int16_t>(c.stage);
        TwoPlayerMode = c.twoPlayer;
        StageFrameResets();
        StageTimeSet(0, 6, 59);
        StageTimeTick();
        EXPECT_EQ(StageTime.seconds, 7) << "the clock runs before the goal";
        EXPECT_EQ(StageTime.frames, 0);
        StageClear(0);
        const std::uint32_t frames = StageFrameCounter;
        for (int i = 0; i < 30; ++i) StageTimeTick();
        EXPECT_EQ(StageTime.minutes, 0);
        EXPECT_EQ(StageTime.seconds, 7);
        EXPECT_EQ(StageTime.frames, 0);
        EXPECT_EQ(HudCounters.seconds, 7) << "the HUD shows the goal time";
        EXPECT_EQ(StageFrameCounter, frames + 30);
        StageFrameResets();
        StageTimeTick();
        EXPECT_EQ(StageTime.frames, 1) << "the next run's clock goes again";
    }
}

// A run starts with no land gathered near the players: the lists the last
// frame of the previous run filled may name moving land that is gone.
TEST_F(StageTest, ARunStartsWithTheNearLandListsEmpty) {
    LandCollisionCount = 3;
    LandNearDynamicCount = 2;
    LandNearTableCount = 5;
    StageFrameResets();
    EXPECT_EQ(LandCollisionCount, 0);
    EXPECT_EQ(LandNearDynamicCount, 0);
    EXPECT_EQ(LandNearTableCount, 0);
}

TEST_F(StageTest, StageEntryPreparesTheBoxOfTheStoresMessages) {
    NoSaveDataMessageBoxClose();
    ASSERT_EQ(StoreMessagePanels, 0);
    EnterPlay();
    // Without the box the store's connection notice and pad question could
    // neither show nor hold play during a stage.
    EXPECT_EQ(StoreMessagePanels, 1);
    EXPECT_NE(StoreMessagePanel(8), nullptr); // the connection notice
    EXPECT_NE(StoreMessagePanel(7), nullptr); // the control-scheme question
    StagePlayEnd();
    NoSaveDataMessageBoxClose();
}

TEST_F(StageTest, ARunStartsWithoutTheLastRunsMusicFade) {
    EnterPlay();
    ASSERT_NE(AdxWork, nullptr);
    for (const std::int32_t request : {0, 2, 3}) {
        SCOPED_TRACE(request);
        AdxWork->request = request; // a fade asked for before the restart
        StageRunStart();
        EXPECT_EQ(AdxWork->request, 0);
    }
    StagePlayEnd();
}

TEST_F(StageTest, TheFinalStagesClearWithoutResultsExceptOnTheRingMission) {
    struct Case {
        int stage;
        std::uint8_t mission;
        std::int16_t rings;
        bool results;
    };
    const Case cases[] = {
        {34, 0, 0, true},    // before the final stages every clear shows results
        {35, 0, 150, false}, // the first final stage: not on another mission
        {36, 1, 99, false},  // nor one ring short
        {36, 1, 100, true},
        {38, 1, 100, true},  // the last final stage
        {38, 0, 150, false},
        {39, 0, 0, true},    // after them results again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << " mission " << int(c.mission) << " rings "
                                        << c.rings);
        StageNumber = c.stage;
        MissionNumber = c.mission;
        PlayerRings[0] = c.rings;
        EXPECT_EQ(StageClearShowsResults(), c.results);
        // Without results the clear ends play at once.
        if (!c.results) {
            StageClearGuard[0] = 0;
            EndReason = kEndNone;
            StageClear(0);
            EXPECT_EQ(EndReason, kEndCleared);
        }
    }
}

TEST_F(StageTest, TwoPlayerClearsCountMatchAndTotalWins) {
    struct Case {
        std::uint8_t twoPlayer;
        std::uint8_t matchWinsBefore;
        std::int16_t totalBefore;
        std::int16_t totalAfter;
    };
    const Case cases[] = {
        {1, 0, 5, 5},      // the first win of a match does not count yet
        {1, 1, 5, 6},      // the second does
        {2, 0, 5, 6},      // a single-match kind counts at once
        {1, 1, -3, 0},     // a negative total is mended
        {1, 1, 999, 999},  // and the total stops at 999
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.twoPlayer) << " wins " << int(c.matchWinsBefore) << " total "
                                        << c.totalBefore);
        TwoPlayerMode = c.twoPlayer;
        StageClearGuard[0] = 0;
        MatchWins[1] = c.matchWinsBefore;
        TwoPlayerWins[1] = c.totalBefore;
        StageClear(1);
        EXPECT_EQ(MatchWins[1], c.matchWinsBefore + 1);
        EXPECT_EQ(TwoPlayerWins[1], c.totalAfter);
    }
}

TEST_F(StageTest, StageAdvanceEndsStage34sPartOfTheChain) {
    PlayersLoad();
    PlayerControlEnable(2);
    StageAdvance(0);
    EXPECT_EQ(EndReason, kEndAdvance);
    EXPECT_EQ(StageOver, 1);
    EXPECT_EQ(StageEnded, 1);
    EXPECT_EQ(PlayerControlEnabled[0], 0);
}

// --- Stage entry ---

// A module whose load hides the stage's counters (a race with counters of its
// own, a world with none) keeps them hidden through the start, a restart
// after a miss and a restart in place; the next stage shows them again.
TEST_F(StageTest, AModuleThatHidesTheCountersKeepsThemHidden) {
    static ModuleDescriptor ownCounters = {{'O', 'W', 'N', 'H', 'U', 'D', ' ', ' '},
                                           kModuleKindPlay,
                                           [] { HudCountersShown = 0; },
                                           [] { HudCountersShown = 1; },
                                           {}};
    ModuleDescriptor* const fake = CurrentModule;
    PlayersLoad();
    CurrentModule = &ownCounters;
    StageStart();
    EXPECT_EQ(HudCountersShown, 0) << "after the start";
    EXPECT_EQ(HudVisible, 1) << "the HUD itself still draws";
    StageResetsAfterMiss();
    EXPECT_EQ(HudCountersShown, 0) << "after a miss";
    StageReloadInPlace();
    EXPECT_EQ(HudCountersShown, 0) << "after a reload in place";
    CurrentModule = fake;
    HudCountersShown = 0;
    StageStart();
    EXPECT_EQ(HudCountersShown, 1) << "a stage without counters of its own shows the stage's";
}

TEST_F(StageTest, StageEntryChoosesSplitScreenAndClearsTheMissionWhereThereIsNone) {
    struct Case {
        const char* what;
        std::uint8_t twoPlayer, kind;
        std::int32_t character1, character2;
        std::int16_t stage;
        std::uint8_t splitBefore;
        std::uint8_t split;
        std::uint8_t mission;
        std::uint8_t twoPlayerAfter = twoPlayer;
    };
    const Case cases[] = {
        {"one player", 0, 0, 0, 0, 13, 1, 0, 3},
        {"one player on a boss", 0, 0, 0, 0, 62, 1, 0, 0},
        {"one player on a rival stage", 0, 0, 0, 0, 29, 1, 0, 0},
        {"one player on the kart", 0, 0, 0, 0, 70, 1, 0, 3},
        {"two players", 1, 0, 0, 1, 13, 0, 1, 0},
        {"two walkers", 1, 0, 6, 7, 13, 1, 0, 0},
        {"two walkers, kind 1", 1, 1, 6, 7, 13, 0, 1, 0},
        {"two walkers, kind 4", 1, 4, 6, 7, 13, 0, 1, 0},
        {"two walkers on stage 71 keep the view", 1, 0, 6, 7, 71, 1, 1, 0},
        // A rival battle chosen in a two-player menu is still not battle mode.
        {"two players on rival stage 20", 1, 1, 6, 7, 20, 1, 0, 0, 0},
        {"two players on rival stage 33", 2, 0, 4, 5, 33, 1, 0, 0, 0},
        {"two players on versus stage 56 beside it", 1, 1, 6, 7, 56, 0, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TwoPlayerMode = c.twoPlayer;
        TwoPlayerKind = c.kind;
        Player1Character = c.character1;
        Player2Character = c.character2;
        StageNumber = c.stage;
        SplitScreen = c.splitBefore;
        MissionNumber = 3;
        EXPECT_EQ(StagePlayBegin(), 1);
        EXPECT_EQ(SplitScreen, c.split);
        EXPECT_EQ(StageViewCount, c.split ? 2 : 1);
        EXPECT_EQ(MissionNumber, c.mission);
        EXPECT_EQ(TwoPlayerMode, c.twoPlayerAfter);
        StagePlayEnd();
    }
}

// The last stage's collision lists name its entities, deleted with its
// tasks; the players run in the title card before the new stage's first
// collision pass, so the entry empties the lists of both players.
TEST_F(StageTest, EnteringAStageForgetsTheLastStagesCollisionLists) {
    static EntityData gone{};
    for (int p = 0; p < 2; ++p) {
        CollisionProximityKind17[p][0].entity = &gone;
        CollisionProximityOther[p][0].entity = &gone;
    }
    StagePlayBegin();
    for (int p = 0; p < 2; ++p) {
        EXPECT_EQ(CollisionProximityKind17[p][0].entity, nullptr) << p;
        EXPECT_EQ(CollisionProximityOther[p][0].entity, nullptr) << p;
    }
    StagePlayEnd();
}

// Objects that wait for a group of tagged enemies to be destroyed read the
// per-tag counts: a new stage starts with none counted, whatever the last
// one left, and with the enemy switch word clear.
TEST_F(StageTest, EnteringAStageStartsTheTaggedEnemyCountsAgain) {
    EnemyTagCounters[0] = 2;
    EnemyTagCounters[7] = 1;
    EnemyTagCounters[255] = 9;
    EnemyTagMask = 0x8001;
    StagePlayBegin();
    EXPECT_EQ(EnemyTagCounters[0], 0);
    EXPECT_EQ(EnemyTagCounters[7], 0);
    EXPECT_EQ(EnemyTagCounters[255], 0);
    EXPECT_EQ(EnemyTagMask, 0);
    StagePlayEnd();
}

TEST_F(StageTest, LeavingAStageLetsGoOfTheSticksAndButtons) {
    // Player 1 leaves running right with the jump held: the frames before the
    // next stage's first step must not see that input.
    StagePlayBegin();
    StickAngle[0] = 0x4000;
    StickMagnitude[0] = 1.0f;
    StickMagnitudeRaw[1] = 0.5f;
    StickPushed[0] = 1;
    ButtonAHeld[0] = ButtonBXPressed[1] = 1;
    StagePlayEnd();
    EXPECT_EQ(StickAngle[0], 0);
    EXPECT_EQ(StickMagnitude[0], 0.0f);
    EXPECT_EQ(StickMagnitudeRaw[1], 0.0f);
    EXPECT_EQ(StickPushed[0], 0);
    EXPECT_EQ(ButtonAHeld[0], 0);
    EXPECT_EQ(ButtonBXPressed[1], 0);
}

// A stage that ends by a clear, a miss or a demo's end closes the pads' gate
// for its result; the menus and events after stage play must hear the pads
// again (a pause-menu exit never closed it).
TEST_F(StageTest, LeavingStagePlayHandsThePadsBackToTheMenus) {
    const struct {
        bool endedByReason;
        const char* what;
    } cases[] = {{true, "cleared, missed or a demo's end"}, {false, "left through the pause menu"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StagePlayBegin();
        PadInputLive = 1;
        if (c.endedByReason) StageEndReset();
        StagePlayEnd();
        menutest::PadsReset();
        menutest::PadPress(kPadStart);
        PadsUpdate();
        EXPECT_EQ(PadInputLive, 1);
        EXPECT_NE(MenuPress[0] & kPadStart, 0u);
        menutest::PadsReset();
        PadsUpdate();
    }
}

TEST_F(StageTest, AChainedEntryKeepsItsCarries) {
    RestartScore = 500;
    RingsAtRestart = 20;
    StageChain = 1;
    StagePlayBegin();
    EXPECT_EQ(StageState, kStageReload);
    EXPECT_EQ(RestartScore, 500u);
    StagePlayEnd();

    StageChain = 0;
    StagePlayBegin();
    EXPECT_EQ(StageState, kStageEnter);
    EXPECT_EQ(RestartScore, 0u);
    EXPECT_EQ(RingsAtRestart, 0);
    StagePlayEnd();
}

TEST_F(StageTest, TheKartCostsALifeOncePerLogicFrameForAMissingPlayer) {
    StageNumber = 70;
    PlayerLives[0] = PlayerLives[1] = 3;
    PlayersToStartPositions();
    PlayersToStartPositions();
    EXPECT_EQ(PlayerLives[0], 2);
    EXPECT_EQ(PlayerLives[1], 2);
    ++LogicFrameCounter;
    PlayersToStartPositions();
    EXPECT_EQ(PlayerLives[0], 1);
}

// --- Characters and stage numbers ---

TEST_F(StageTest, APendingSelectedCharacterWinsOnce) {
    SelectedCharacter = {1, 5};
    Player1CharacterSet(2);
    EXPECT_EQ(Player1Character, 5);
    EXPECT_EQ(SelectedCharacter.value, -2);
    Player1CharacterSet(2);
    EXPECT_EQ(Player1Character, 2);
    Player2Character = 7;
    EXPECT_EQ(PlayerCharacterGet(1), 7);
    EXPECT_EQ(PlayerCharacterGet(0), 2);

    SelectedCharacter = {1, 4};
    StageNumberSet(40);
    EXPECT_EQ(PrevStage, 13);
    EXPECT_EQ(StageNumber, 40);
    EXPECT_EQ(SelectedCharacter.valid, 0);
}

// --- Result poses ---

TEST_F(StageTest, TheResultPoseVoiceFollowsKindStageAndMatch) {
    struct Case {
        std::uint8_t twoPlayer;
        std::int16_t stage;
        std::uint8_t kind, otherKind;
        std::uint8_t wins;
        std::int16_t rings, otherRings;
        int voice;
    };
    const Case cases[] = {
        {0, 19, 0, 0, 0, 0, 0, 1606}, {0, 13, 0, 0, 0, 0, 0, 1593}, {0, 65, 1, 0, 0, 0, 0, 1600},
        {0, 66, 10, 0, 0, 0, 0, 1602}, {0, 13, 2, 0, 0, 0, 0, -1},  {1, 13, 0, 1, 1, 0, 0, 1529},
        {1, 13, 0, 1, 0, 0, 0, 1531}, {1, 13, 0, 4, 0, 0, 0, 1613}, {1, 13, 1, 0, 1, 0, 0, 1528},
        {1, 13, 8, 0, 1, 101, 0, 2680}, {1, 13, 8, 0, 0, 50, 19, 2679}, {1, 13, 8, 0, 1, 50, 20, 2670},
    };
    PlayersLoad();
    TwoPlayerMode = 1;
    Player2Character = 0;
    PlayersLoad();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "2P " << int(c.twoPlayer) << " stage " << c.stage << " kind "
                                        << int(c.kind));
        TwoPlayerMode = c.twoPlayer;
        StageNumber = c.stage;
        PlayerWorks[0]->physicsKind = c.kind;
        PlayerWorks[1]->physicsKind = c.otherKind;
        MatchWins[0] = c.wins;
        PlayerRings[0] = c.rings;
        PlayerRings[1] = c.otherRings;
        EXPECT_EQ(ResultPoseVoice(0), c.voice);
    }
}

TEST_F(StageTest, AResultPosePlacesBothPlayersAtTheTwoPlayerEnd) {
    const TwoPlayerEndRow ends[] = {
        {13, {0x100, 0x200}, {{1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}}},
        {kStartTableEnd, {0, 0}, {}},
    };
    TwoPlayerEndTable = ends;
    TwoPlayerMode = 1;
    PlayersLoad();
    ResultPoseStart(1);
    EXPECT_EQ(StageClearGuard[1], 1);
    ExpectAt(1, 1.0f, 2.0f, 3.0f, 0x100);
    ExpectAt(0, 4.0f, 5.0f, 6.0f, 0x200);
    EXPECT_EQ(PlayerEntities[1]->command, 9);
    EXPECT_EQ(PlayerWorks[1]->commandParam, 54);
    EXPECT_EQ(PlayerWorks[0]->commandParam, 85);
    EXPECT_EQ(PoseOneView, 1);
}
