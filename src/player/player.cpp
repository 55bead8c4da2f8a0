// The player layer's common base: the slots, the histories, and what every
// character does when it is created, at the end of each frame and when it
// dies.
#include "src/player/player.h"

#include "graphics/texture/qxv_texture_load.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/player/character_hooks.h"
#include "src/player/pathctrl.h"
#include "src/player/pl_archive.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_input.h"
#include "src/player/pl_motion.h"
#include "src/player/playersub.h"
#include "src/world/land.h"

#include <cstring>

namespace {

// A deleted object is no longer the one in front of or touched by a
// character (an eaten fruit, a broken box): the references would dangle.
const bool g_forgetHookSet = [] {
    TaskForgetReferences = [](Task* task) {
        for (PlayerWork* work : PlayerWorks) {
            if (!work) continue;
            if (work->facedTask == task) work->facedTask = nullptr;
            if (work->touchedTask == task) work->touchedTask = nullptr;
        }
    };
    return true;
}();

constexpr const char* kSource = "player";
constexpr std::uint32_t kBreathTaskFrames = 1140;
constexpr std::uint32_t kWaterFlags = 0x2002;

// The common motions, loaded once per stage.
void* g_commonMotions;

bool IsPlayerIndex(int n) { return n >= 0 && n < 8; }

// The low-gravity stages, in which most characters are lighter and meet
// less forward drag.
bool IsLightStage(int stage) {
    switch (stage) {
    case 30: case 32: case 40: case 43: case 44: case 50: case 53:
        return true;
    default:
        return false;
    }
}
bool TakesStageTweaks(int character) {
    switch (character) {
    case 0: case 1: case 4: case 5: case 6: case 7:
        return true;
    default:
        return false;
    }
}

// Upgrade bytes first..last set bits first..last; every other character has
// no upgrades. A byte counts when the story block has it (a level-up stand
// marks its upgrade there and the save record keeps the block, so an upgrade
// taken once comes with the character into every later stage and file) or
// when the progress flags have it (the title's and the debug switches).
std::uint32_t UpgradeBitsOf(int character) {
    int first = 0, last = -1;
    switch (character) {
    case 0: first = 0; last = 5; break;
    case 6: first = 6; last = 9; break;
    case 4: first = 10; last = 14; break;
    case 1: first = 16; last = 19; break;
    case 7: first = 20; last = 24; break;
    case 5: first = 25; last = 28; break;
    default: break;
    }
    std::uint32_t bits = 0;
    for (int i = first; i <= last; ++i)
        if (ProgressBlock[i] || StoryBlock[i]) bits |= 1u << i;
    if (character == 0 && DebugAllUpgrades == 1) bits |= 0x3Fu;
    return bits;
}

int ShadowTextureSize(int kind) {
    return (kind == 6 || kind == 7 || kind == 13 || kind == 14 || kind == 16) ? 256 : 128;
}

void SetLagLevel(int n, int level) {
    for (int i = 0; i < 3; ++i) LagFlags[n][i] = i == level ? 1 : 0;
    LagHoldCounter[n] = 60;
}

void ReleaseWorkBlocks(PlayerWork* work) {
    MemFreeTagged(work->landWork, kSource, __LINE__);
    work->landWork = nullptr;
    work->motion.mode = kMotionModeRelease;
    if (work->motion.blendPose) PlayerMotionControl(&work->motion);
    MemFreeTagged(work->targets, kSource, __LINE__);
    work->targets = nullptr;
    if (work->shadowTexture) QXVTextureRelease(work->shadowTexture);
    work->shadowTexture = nullptr;
    work->shadowLight.texture = nullptr;
}

} // namespace

// Straight down until a stage's objects turn the second player's gravity.
GravitySet StageSecondGravity = {{0.0f, -1.0f, 0.0f}, 0, 0};

void InitPlayerSystem() {
    for (int i = 0; i < 8; ++i) {
        PlayerTasks[i] = nullptr;
        PlayerEntities[i] = nullptr;
        PlayerMoveWorks[i] = nullptr;
        PlayerWorks[i] = nullptr;
    }
    PlayerArchiveTablesClear();
    // The models the player layer and the objects draw from the data library.
    CommonModelsLoad();
    PlayerSubAssetsLoad();
    if (!g_commonMotions) g_commonMotions = LoadPlayerMotionFile("PLCOMMTN.PRS");
    if (!PlayerPositionHistory)
        PlayerPositionHistory =
            static_cast<PlayerPositionRing*>(MemCallocTagged(8, sizeof(PlayerPositionRing), kSource, __LINE__));
    if (!PlayerRotationHistory)
        PlayerRotationHistory =
            static_cast<PlayerRotationRing*>(MemCallocTagged(8, sizeof(PlayerRotationRing), kSource, __LINE__));
}

void ExitPlayerSystem() {
    ReleasePlayerMotionFile(g_commonMotions);
    g_commonMotions = nullptr;
    MemFreeTagged(PlayerPositionHistory, kSource, __LINE__);
    PlayerPositionHistory = nullptr;
    MemFreeTagged(PlayerRotationHistory, kSource, __LINE__);
    PlayerRotationHistory = nullptr;
}

float PlayerStageWeight(const PlayerWork* work) {
    if (IsLightStage(StageNumber) && TakesStageTweaks(work->characterId)) return 0.07f;
    const int row = work->characterId;
    return (row >= 0 && row < kPhysicsTableRows) ? PlayerPhysicsTable[row].weight : work->physics.weight;
}

void PlayerResetWeight(PlayerWork* work) { work->physics.weight = PlayerStageWeight(work); }

int PlayerInitCommon(Task* task, int playerIndex) {
    if (!task || !IsPlayerIndex(playerIndex)) return -1;
    auto* work = static_cast<PlayerWork*>(task->work4);
    EntityData* entity = task->entity;
    if (!work || !entity) return -1;
    // Both blocks are used every frame; a character without them cannot run.
    auto* land = static_cast<LandSphereQuery*>(MemCallocTagged(1, sizeof(LandSphereQuery), kSource, __LINE__));
    auto* targets = static_cast<PlayerTarget*>(MemCallocTagged(kPlayerTargetMax, sizeof(PlayerTarget), kSource, __LINE__));
    if (!land || !targets) {
        MemFreeTagged(land, kSource, __LINE__);
        MemFreeTagged(targets, kSource, __LINE__);
        return -1;
    }
    work->landWork = land;

    PlayerTasks[playerIndex] = task;
    PlayerEntities[playerIndex] = entity;
    PlayerMoveWorks[playerIndex] = static_cast<PlayerMoveWork*>(task->work2);
    PlayerWorks[playerIndex] = work;

    work->motion.speedSource = &work->speed.x;
    work->motion.paramSource = &work->motionSpeedParam;
    work->motion.mode = 0;

    const int kind = work->physicsKind;
    if (kind >= 0 && kind < kPhysicsTableRows) work->physics = PlayerPhysicsTable[kind];
    PlayerResetWeight(work);
    if (IsLightStage(StageNumber) && TakesStageTweaks(work->characterId)) {
        work->physics.airDrag = -0.019f;
        work->physics.forwardDrag = -0.007f;
    }

    work->shadowRadius = 0.2f * work->physics.radius;
    work->speed = {0.0f, 0.0f, 0.0f};
    work->frictionScale = 1.0f;
    entity->mode = 1;

    work->targets = targets;
    work->targetCount = 0;
    entity->scale = {1.0f, 1.0f, 1.0f};

    work->upgradeBits = UpgradeBitsOf(work->characterId);

    const int size = ShadowTextureSize(kind);
    work->shadowTexture = QXVTextureCreate(size, size, kTextureKindRenderTarget, 0);
    work->shadowLight.texture = work->shadowTexture;
    const std::int32_t words[6] = {0, 0, 1, 1, 0, -1};
    std::memcpy(work->shadowLight.words, words, sizeof words);
    return 0;
}

void PlayerExitCommon(int playerIndex, PlayerWork* own) {
    if (!IsPlayerIndex(playerIndex)) return;
    PlayerWork* work = own ? own : PlayerWorks[playerIndex];
    PlayerTasks[playerIndex] = nullptr;
    PlayerEntities[playerIndex] = nullptr;
    PlayerMoveWorks[playerIndex] = nullptr;
    PlayerWorks[playerIndex] = nullptr;
    if (work) ReleaseWorkBlocks(work);
}

void PlayerPushHistory(int playerIndex) {
    if (!IsPlayerIndex(playerIndex) || !PlayerPositionHistory || !PlayerRotationHistory) return;
    const EntityData* entity = PlayerEntities[playerIndex];
    if (!entity) return;
    const std::uint8_t at = ++PlayerHistoryIndex[playerIndex];
    PlayerPositionHistory[playerIndex][at] = entity->pos;
    PlayerRotationHistory[playerIndex][at] = entity->rot;
}

void PlayerEndFrameCommon(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    entity->command = 0;
    entity->flags &= static_cast<std::uint16_t>(~(kEntityContactBits | kEntityCommandPending));
    move->force = {0.0f, 0.0f, 0.0f};
    work->accelOverflow = 0.0f;
    work->displacement = {0.0f, 0.0f, 0.0f};
    work->accel = {0.0f, 0.0f, 0.0f};
    if (work->noControlTimer > 0) --work->noControlTimer;
    if (work->inputTwistTimer > 0) --work->inputTwistTimer;

    PlayerPushHistory(work->playerIndex);
    work->targetCount = 0;

    const bool breathes = (work->characterId == 4 && (work->upgradeBits & (1u << 13))) || work->physicsKind == 16 ||
                          StageOver == 1 || (work->powerUpFlags & kPowerMissed);
    if (breathes) {
        work->breathCount = 0;
    } else if (work->footProbe.prevAboveFlags & kWaterFlags) {
        qzVector head = {0.0f, work->physics.headHeight, 0.0f};
        PlayerVecToWorld(&head, entity);
        if (entity->pos.y + head.y <= work->footProbe.aboveHeight) {
            if (++work->breathCount == kBreathTaskFrames) {
                if (Task* task = TaskCreate(0, BreathCounterP, "BreathCounterP")) {
                    auto* w = static_cast<TaskWork4*>(TaskAllocWork4());
                    if (w) {
                        w->w[0].i = work->playerIndex;
                        task->work4 = w;
                    } else {
                        TaskDelete(task);
                    }
                }
            }
        } else {
            work->breathCount = 0;
        }
    } else {
        work->breathCount = 0;
    }

    FrontObjectAlignFlag = 0;
    work->touchedTask = nullptr;
    if (work->objectSignal == 50) work->objectSignal = 0;
    // The body shape refuses no contact group at the start of the next frame.
    if (CollisionInfo* info = entity->colli; info && info->shapes && info->shapeCount > 0)
        info->shapes[0].contact &= 0x8F;
}

void PlayerUpdateLagFlags(int n) {
    if (n < 0 || n > 1) return;
    const PlayerWork* work = PlayerWorks[n];
    if (!work) return;
    const int character = work->characterId;
    if (character == 0 || character == 1) {
        const EntityData* a = PlayerEntities[0];
        const EntityData* b = PlayerEntities[1];
        if (!a || !b) return;
        const qzVector d = {a->pos.x - b->pos.x, a->pos.y - b->pos.y, a->pos.z - b->pos.z};
        const float distance = qzVecLength(&d);
        SetLagLevel(n, distance >= 2500.0f ? 2 : distance >= 1000.0f ? 1 : 0);
    } else if (character == 4 || character == 5) {
        const EmeraldHuntPiece* pieces = EmeraldHuntPiecesHook ? EmeraldHuntPiecesHook() : nullptr;
        if (!pieces) return;
        int counts[2] = {0, 0};
        for (int i = 0; i < kEmeraldHuntPieces; ++i)
            if (pieces[i].found) ++counts[pieces[i].owner == 0 ? 0 : 1];
        const int mine = counts[n], theirs = counts[n ^ 1];
        SetLagLevel(n, (mine > 0 && theirs == 0) ? 0 : (mine == 0 && theirs > 0) ? 2 : 1);
    }
}

// --- Stage-flow calls ---

// At each run's start the lists of land gathered near the players, and the
// collision candidates taken from them, are emptied: they may still name the
// moving land of tasks the restart deleted, until the frame gathers again.
void StageListReset() {
    LandCollisionCount = 0;
    LandNearDynamicCount = 0;
    LandNearTableCount = 0;
}

void PlayerPhysicsPlace(int n) {
    if (!IsPlayerIndex(n)) return;
    EntityData* entity = PlayerEntities[n];
    PlayerWork* work = PlayerWorks[n];
    if (!entity || !work) return;
    if (PlayerMoveWork* move = PlayerMoveWorks[n]) {
        move->velocity = {0.0f, 0.0f, 0.0f};
        move->wantedRotation = entity->rot;
    }
    work->footProbe.floorHeight = entity->pos.y - 10.0f;
    work->speed = {0.0f, 0.0f, 0.0f};
    work->surfaceFlags = 0;
    work->prevSurfaceFlags = 0;
    if (PlayerPositionHistory && PlayerRotationHistory)
        for (int i = 0; i < kPlayerHistoryLength; ++i) {
            PlayerPositionHistory[n][i] = entity->pos;
            PlayerRotationHistory[n][i] = entity->rot;
        }
}
