// Miss, death and restart. Every way a player is lost ends in a miss task
// that waits 121 frames and then ends the stage (one player), lets the other
// player win (a rival missed) or puts the player back at its start with no
// rings (two players). The player's "missed" power-up bit keeps the kill
// zones, the damage check and the breath counter off it meanwhile.
#include "src/player/pl_miss.h"

#include "graphics/math/qz_geometry.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "port/app_shell.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "port/store.h"
#include "src/collision/c_colli.h"
#include "src/core/adx_task.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/number_sprite.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/player/camera_calls.h"
#include "src/player/pl_action.h"
#include "src/player/pl_command.h"
#include "src/player/pl_points.h"
#include "src/player/player.h"
#include "src/player/stage_hooks.h"
#include "src/player/walker_work.h"
#include "src/world/land.h"

#include <algorithm>
#include <cstdio>

// Tests the first two players against a table of kill-zone models and turns a hit into small child
// tasks that count runs, move the body and settle the outcome. Each miss task keeps the player
// index in w[0] and its run count in w[1], while the fall helpers read the kill height from w[2].
// GamePlayerMissed and FallMissTask both finish in Outcome, which sets the missed bit that stops
// the pull and sink helpers. Drowning runs on its own counter and ends the stage or resets the
// player directly. KillZoneTask is the shared parent, and a player's child found there keeps the
// scan off that player.
Task* KillZoneTask;
const KillZoneEntry* KillZoneTable;

namespace {

constexpr int kOutcomeAfter = 120;      // runs before the outcome run
constexpr int kFallFeedbackRun = 60;
constexpr int kBreathDrown = 720;
// A drowned player stays down for 900 - 720 = 180 more counts before the stage ends or the player
// is reset.
constexpr int kBreathEnd = 900;
constexpr int kBreathSurfaced = 60;
// The countdown's digits 5 to 1, one a second, from this count on.
constexpr int kBreathDigitsFrom = 360;
constexpr int kBreathDigitsFrames = 300;
constexpr int kActionHeldByEvent = 54;
constexpr int kActionFallDeath = 56;
constexpr int kActionMissed = 57;
constexpr float kCeilingReach = 30.0f;

bool IsPlayerIndex(int n) { return n >= 0 && n < 8; }

TaskWork4* Work(Task* task) { return static_cast<TaskWork4*>(task->work4); }
int IndexOf(Task* task) { return Work(task)->w[0].i; }

bool IsMissed(int n) { return IsPlayerIndex(n) && PlayerWorks[n] && (PlayerWorks[n]->powerUpFlags & kPowerMissed); }
void MarkMissed(int n) {
    if (IsPlayerIndex(n) && PlayerWorks[n]) PlayerWorks[n]->powerUpFlags |= kPowerMissed;
}

// LagFlags is cleared for indices 0 and 1 alone, although a player index may run to 7.
void ClearLagFlags(int n) {
    if (n < 0 || n > 1) return;
    for (std::uint8_t& flag : LagFlags[n]) flag = 0;
}

void StopClock() { ClockStopped = 1; }

bool WalkerCharacter(int character) { return character == 6 || character == 7; }

// On these stages the zone scan still looks at a player already marked missed, so that
// FallHoldTask can keep the body at its height.
bool HoldStage() {
    switch (StageNumber) {
    case 21: case 23: case 45: case 64: case 67:
        return true;
    default:
        return false;
    }
}

// A child of `parent` (or, without one, a level-0 task) whose 16-byte work
// holds the player index; null when either cannot be made.
Task* MissTask(Task* parent, TaskFunc exec, const char* name, int n) {
    Task* task = parent ? TaskCreateChild(kTaskWork4, exec, parent) : TaskCreate(0, exec, name);
    if (!task) return nullptr;
    // A child may come with its work in place, but a level-0 task needs one made here. If that
    // fails, the task is deleted so that no caller gets one without an index.
    if (!task->work4) {
        auto* work = static_cast<TaskWork4*>(TaskAllocWork4());
        if (!work) {
            TaskDelete(task);
            return nullptr;
        }
        task->work4 = work;
    }
    Work(task)->w[0].i = n;
    return task;
}

// The restart command goes first, then the placing. Adding the negated count empties the rings: 37
// rings add -37 and leave 0.
void ResetOnTheSpot(int n) {
    PlayerResetForRestart(n);
    if (PlayerPlaceAtStartHook) PlayerPlaceAtStartHook(n);
    RingsAdd(n, -PlayerRings[n & 1]);
    CameraResetHook(n);
    PlayerUpdateLagFlags(n);
}

// The outcome run shared by the miss tasks.
void Outcome(Task* task, int n) {
    MarkMissed(n);
    const EntityData* entity = PlayerEntities[n];
    if (!TwoPlayerMode) {
        // In a one-player game, an entity in mode 3 hands the stage to the other player instead of
        // ending it as missed.
        if (entity && entity->mode == 3) {
            if (StageClearHook) StageClearHook(FindOtherPlayer(n));
        } else {
            EndReason = kEndMissed;
        }
    } else if (WalkerCharacter(PlayerGetCharacter(0))) {
        if (StageClearHook) StageClearHook(FindOtherPlayer(n));
    } else if (!StageOver) {
        ResetOnTheSpot(n);
    }
    // The parent's w[0] receives this player's bit, which makes the zone scan skip the player
    // once. It must be written before the task is deleted.
    if (task->parent && task->parent->work4) Work(task->parent)->w[0].u = 1u << n;
    TaskDelete(task);
}

// True when a pending miss must be dropped without an outcome: the stage is over, or an event
// holds the character in action 54.
bool HeldOrCleared(int n) {
    const EntityData* entity = IsPlayerIndex(n) ? PlayerEntities[n] : nullptr;
    return StageOver || (entity && entity->action == kActionHeldByEvent);
}

void FallMissTask(Task* task) {
    const int n = IndexOf(task);
    const EntityData* entity = PlayerEntities[n];
    // The fall death must still be playing. Any action other than 56 or 57 means something else
    // took the character over, and the miss is dropped.
    if (HeldOrCleared(n) || !entity || (entity->action != kActionFallDeath && entity->action != kActionMissed)) {
        TaskDelete(task);
        return;
    }
    // The old count is compared, so counts 0 to 120 wait and the 122nd run reaches the outcome.
    // The feedback comes on the 60th run, when the old count is 59.
    const int before = Work(task)->w[1].i++;
    if (before + 1 == kFallFeedbackRun) PlayerMissEffectsFall(n);
    if (before <= kOutcomeAfter) return;
    Outcome(task, n);
}

// The pull toward the kill height: fast above it, slow once well below.
float PullFactor(float height, float killHeight) { return height + 10.0f > killHeight ? 0.25f : 0.07f; }

void StageDrift(const PlayerWork* work, qzVector* p) {
    if (StageNumber == 21 && work->pushNormal.z >= 0.0f) p->z += 0.5f;
}

// Drags the falling body along gravity on each run until the missed bit is set, then deletes
// itself.
void FallPullTask(Task* task) {
    const int n = IndexOf(task);
    if (IsMissed(n)) {
        TaskDelete(task);
        return;
    }
    EntityData* entity = PlayerEntities[n];
    const PlayerWork* work = PlayerWorks[n];
    if (!entity || !work) return;
    // With a kill height of -100, a body at -105 gets 0.25, because -95 is above -100. At -110 the
    // sum is exactly -100 and the factor drops to 0.07.
    const float k = PullFactor(entity->pos.y, Work(task)->w[2].f);
    qzVector p = {entity->pos.x + GravityDirection.x * k, entity->pos.y + GravityDirection.y * k,
                  entity->pos.z + GravityDirection.z * k};
    StageDrift(work, &p);
    PlayerSetPosition(n, p.x, p.y, p.z);
}

// The counterpart of FallPullTask: it runs while the missed bit is set and goes away once a
// restart clears it.
void FallHoldTask(Task* task) {
    const int n = IndexOf(task);
    if (!IsMissed(n)) {
        TaskDelete(task);
        return;
    }
    EntityData* entity = PlayerEntities[n];
    const PlayerWork* work = PlayerWorks[n];
    if (!entity || !work) return;
    // Starts as the current position, so there is a usable height even if the history call writes
    // nothing.
    qzVector previous = entity->pos;
    PlayerGetHistory(n, 1, &previous, nullptr);
    const float k = PullFactor(previous.y, Work(task)->w[2].f);
    // The height comes from the history entry while x and z follow gravity, so the body drifts
    // sideways without dropping further.
    qzVector p = {entity->pos.x + GravityDirection.x * k, previous.y, entity->pos.z + GravityDirection.z * k};
    StageDrift(work, &p);
    PlayerSetPosition(n, p.x, p.y, p.z);
}

// Brakes a sinking player until the missed bit is set. A speed of zero or upward is left alone.
void SinkTask(Task* task) {
    const int n = IndexOf(task);
    PlayerWork* work = IsPlayerIndex(n) ? PlayerWorks[n] : nullptr;
    PlayerMoveWork* move = IsPlayerIndex(n) ? PlayerMoveWorks[n] : nullptr;
    if (!work || !move) return;
    if (work->powerUpFlags & kPowerMissed) {
        TaskDelete(task);
        return;
    }
    const float vy = work->speed.y;
    // Negative, so the force points against gravity and offsets 0.8 of the weight.
    const float lift = -0.8f * work->physics.weight;
    const qzVector cancel = {GravityDirection.x * lift, GravityDirection.y * lift, GravityDirection.z * lift};
    // Three bands: a fall of -5 is cut to -2 with no force, -2 decays to -1.9 under the lift, and
    // -0.1 keeps its speed and gets the lift alone.
    if (vy < -3.0f) {
        work->speed.y = -2.0f;
        move->force = {0.0f, 0.0f, 0.0f};
    } else if (vy < -0.2f) {
        work->speed.y = vy * 0.95f;
        move->force = cancel;
    } else if (vy < 0.0f) {
        move->force = cancel;
    }
}

// Camera: the death view on a new level when one is free, no adjust.
void MissCamera(int n) {
    const int top = CameraGetTopLevelHook(n);
    if (top + 1 < 16) CameraSetModeHook(n, top + 1, 11);
    // The top level is asked for again, because setting the mode may just have raised it.
    CameraSetAdjustHook(n, CameraGetTopLevelHook(n), 0);
}

void Voice(int line) { VoicePlay(2, line); }

// With the pointer cleared, later misses fall back to level-0 tasks instead of hanging from a dead
// parent.
void KillZoneDestructor(Task*) {
    KillZoneTask = nullptr;
    KillZoneTable = nullptr;
}

bool ZoneKills(const KillZoneEntry& entry, const LandFloorCeilingQuery& q, float height) {
    if (q.floor.found && (entry.flags & kKillZoneAnyFloor)) return true;
    if (q.ceiling.found && (entry.flags & (kKillZoneAnyFloor | kKillZoneAbove))) return true;
    // Without either flag, a ceiling kills only within 30 units of the player, above or below. For
    // a player at 100, a ceiling at 125 kills and one at 135 does not.
    const float gap = q.ceiling.coordinate - height;
    return q.ceiling.found && gap <= kCeilingReach && gap >= -kCeilingReach;
}

// Reads w[0] as a player index, which holds for the kill-zone task's children because MissTask
// stores it there.
bool ChildOf(const Task* child, int n) { return child && child->work4 && IndexOf(const_cast<Task*>(child)) == n; }

void ZoneKill(Task* task, const KillZoneEntry& entry, int n, const LandFloorCeilingQuery& q) {
    char text[64];
    KillZoneFormatPosition(&PlayerEntities[n]->pos, text);
    // The agent logs only while analytics is on.
    MetricsLogEvent("Player died", "Player location", text);
    if (entry.flags & kKillZoneFall) {
        // The player is already missed here, so the body is held in place and no second miss is
        // started.
        if (HoldStage() && IsMissed(n)) {
            if (Task* hold = MissTask(task, FallHoldTask, nullptr, n)) Work(hold)->w[2].f = q.ceiling.coordinate;
        } else {
            PlayerMissedFalling(n, q.ceiling.coordinate);
        }
    } else if (entry.flags & kKillZoneSink) {
        PlayerWaterSplash(n, &q.point);
        PlayerMissedSinking(n);
    } else {
        // A miss task that cannot be made drops only the outcome; the death
        // feedback is given all the same.
        MissTask(task, GamePlayerMissed, nullptr, n);
        PlayerMissEffects(n);
    }
}

// w[1] is set once drowning has paused the music. While it is zero the normal track is restored.
void BreathRestoreMusic(Task* task) {
    if (!Work(task)->w[1].i) BgmRestore();
}
void BreathResumeMusic(Task*) { BgmResume(); }
void PauseExecutor(Task*) {}

} // namespace

void KillZoneFormatPosition(const qzVector* position, char (&text)[64]) {
    std::snprintf(text, sizeof text, "%.2f, %.2f, %.2f", position->x, position->y, position->z);
}

// Gives 1 on success and 0 when the task or its work cannot be made. The table is kept by pointer,
// so it must outlive the task, and its last entry must have a null model.
int CreateKillPlayerFallingDownStageP(const KillZoneEntry* table) {
    Task* task = TaskCreate(0, KillPlayerFallingDownStageP, "KillPlayerFallingDownStageP");
    if (!task) return 0;
    auto* work = static_cast<TaskWork4*>(TaskAllocWork4());
    if (!work) {
        TaskDelete(task);
        return 0;
    }
    work->w[1].p = const_cast<KillZoneEntry*>(table);
    task->work4 = work;
    task->destructor = KillZoneDestructor;
    KillZoneTask = task;
    KillZoneTable = table;
    return 1;
}

void KillPlayerFallingDownStageP(Task* task) {
    if (StageOver) return;
    TaskWork4* work = Work(task);
    const auto* table = static_cast<const KillZoneEntry*>(work->w[1].p);
    for (int n = 0; n < 2; ++n) {
        if (!table || !table[0].model) return;
        const std::uint32_t bit = 1u << n;
        const Task* first = task->firstChild;
        // A player is skipped while one of the first two children carries its index, which allows
        // for one child per player. The missed bit alone does not cause a skip on a hold stage.
        const bool skip = !PlayerEntities[n] || (IsMissed(n) && !HoldStage()) || ChildOf(first, n) ||
                          (first && ChildOf(first->next, n)) || (work->w[0].u & bit);
        if (skip) {
            // Clearing the bit here limits the skip left by Outcome to a single pass.
            work->w[0].u &= ~bit;
            continue;
        }
        const int character = n == 0 ? Player1Character : Player2Character;
        // The low flag bits of an entry select characters. A character outside 0 to 31 gets no
        // bit, so no zone can kill it.
        const std::uint32_t characterBit = (character >= 0 && character < 32) ? 1u << character : 0;
        for (const KillZoneEntry* entry = table; entry->model; ++entry) {
            if (entry->flags & kKillZoneDrawn) {
                // Drawn as the land manager draws its land objects.
                qzModelDrawSetup();
                qzObjectTraverse(entry->model, [](void* model) { return qzModelDraw(static_cast<const qzModel*>(model)); });
                continue;
            }
            if (!(entry->flags & characterBit)) continue;
            LandFloorCeilingQuery q = {};
            q.point = PlayerEntities[n]->pos;
            if (!LandObjectPolygonScan(&q, entry->model)) continue;
            if (!ZoneKills(*entry, q, q.point.y)) continue;
            ZoneKill(task, *entry, n, q);
            // The kill may have removed the entity, and the next entry would read its position.
            if (!PlayerEntities[n]) break;
        }
    }
}

void PlayerMissed(int n) {
    if (!IsPlayerIndex(n) || !PlayerWorks[n] || !PlayerEntities[n]) return;
    PlayerWork* work = PlayerWorks[n];
    // A walker with health left is not lost yet, so the call does nothing until the health reaches
    // zero.
    if (work->walkerHealth > 0.0f) return;
    const int other = n == 0 ? 1 : 0;
    // In a one-player game with the other character already missed, this one is kept going on 0.01
    // health, and no second miss starts.
    if (!TwoPlayerMode && IsMissed(other)) {
        work->walkerHealth = 0.01f;
        return;
    }
    PlayerEntities[n]->flags |= kEntityCommandPending;
    PlayerEntities[n]->command = kCommandMiss;
    work->powerUpFlags |= kPowerMissed;
    MissTask(nullptr, GamePlayerMissed, "GamePlayerMissed", n);
    if (!TwoPlayerMode || WalkerCharacter(PlayerGetCharacter(0))) StopClock();
}

// Unlike PlayerMissed, this gives no miss command and leaves the missed bit to Outcome.
void PlayerMissedByZone(int n) {
    if (!IsPlayerIndex(n) || !PlayerWorks[n] || IsMissed(n)) return;
    MissTask(KillZoneTask, GamePlayerMissed, "GamePlayerMissed", n);
    PlayerMissEffects(n);
}

// The pull is a child of the fall miss. The command is given even when neither task can be made,
// and FallMissTask relies on it for action 56 or 57.
void PlayerMissedFalling(int n, float killHeight) {
    if (!IsPlayerIndex(n)) return;
    if (Task* fall = MissTask(KillZoneTask, FallMissTask, nullptr, n)) {
        if (Task* pull = MissTask(fall, FallPullTask, nullptr, n)) Work(pull)->w[2].f = killHeight;
    }
    if (PlayerEntities[n]) PlayerSetCommand(n, kCommandFallDeath, 0);
}

void PlayerMissedSinking(int n) {
    if (!IsPlayerIndex(n)) return;
    Task* miss = MissTask(KillZoneTask, GamePlayerMissed, "GamePlayerMissed", n);
    PlayerMissEffects(n);
    // The sink brake hangs from the miss task, so without a miss task there is none.
    if (miss) MissTask(miss, SinkTask, nullptr, n);
}

// The kind of physics picks the voice line and whether the character is stopped. The clock keeps
// running in two-player games.
void PlayerMissEffects(int n) {
    if (!IsPlayerIndex(n)) return;
    MissCamera(n);
    const PlayerWork* work = PlayerWorks[n];
    if (work) {
        switch (work->physicsKind) {
        case 0: Voice(1571); break;
        case 1: Voice(1568); break;
        case 2: Voice(1679); break;
        case 3: Voice(1678); break;
        case 4: PlayerSetCommand(n, kCommandStop, 0); Voice(1304); break;
        case 5: PlayerSetCommand(n, kCommandStop, 0); Voice(1305); break;
        case 6: PlayerSetCommand(n, kCommandStop, 0); Voice(1679); break;
        case 7: PlayerSetCommand(n, kCommandStop, 0); Voice(1678); break;
        case 8: Voice(2666); break;
        case 15: case 16: PlayerSetCommand(n, kCommandStop, 0); break;
        default: break;
        }
    }
    if (!TwoPlayerMode) StopClock();
    ClearLagFlags(n);
}

// The delayed variant for falls, called by FallMissTask. Some kinds get a requested motion here
// instead of the stop command, and the lag flags are left alone.
void PlayerMissEffectsFall(int n) {
    if (!IsPlayerIndex(n)) return;
    MissCamera(n);
    PlayerWork* work = PlayerWorks[n];
    if (work) {
        auto motion = [work](int m) { work->motion.requestedEntry = static_cast<std::int16_t>(m); };
        switch (work->physicsKind) {
        case 0: motion(199); Voice(1571); break;
        case 1: motion(199); Voice(1568); break;
        case 2: Voice(1679); break;
        case 3: Voice(1678); break;
        case 4: PlayerSetCommand(n, kCommandStop, 0); Voice(1304); break;
        case 5: PlayerSetCommand(n, kCommandStop, 0); Voice(1305); break;
        case 6: motion(189); Voice(1679); break;
        case 7: motion(138); Voice(1678); break;
        case 8: Voice(2666); break;
        case 12: motion(199); break;
        case 15: case 16: PlayerSetCommand(n, kCommandStop, 0); break;
        default: break;
        }
    }
    if (!TwoPlayerMode) StopClock();
}

void GamePlayerMissed(Task* task) {
    const int n = IndexOf(task);
    // Repeated on every run, so lag flags set during the wait do not last.
    ClearLagFlags(n);
    if (HeldOrCleared(n)) {
        TaskDelete(task);
        return;
    }
    if (Work(task)->w[1].i++ <= kOutcomeAfter) return;
    const int other = n == 0 ? 1 : 0;
    // When the other character is already marked missed in a one-player game, that miss has
    // settled the outcome, and this task leaves without a second one.
    if (!TwoPlayerMode && PlayerWorks[other] && IsMissed(other)) {
        TaskDelete(task);
        return;
    }
    Outcome(task, n);
}

int BreathCountdownSprite(int count, float x, float y, NumberSprite* out) {
    // At count 430, t is 70: the digit is 5 - 1 = 4, f is 10 / 60 and the scale about 2.33. Counts
    // outside 360 to 659 give no sprite.
    const int t = count - kBreathDigitsFrom;
    if (t < 0 || t >= kBreathDigitsFrames) return 0;
    // Each digit grows from scale 2.0 to 2.6 over its first 18 counts, then holds that size until
    // the next one.
    const float f = std::min(static_cast<float>(t % 60) / 60.0f, 0.3f);
    // A 4:3 screen (1.33) counts as narrow and a 16:9 screen (1.78) does not. The height test
    // avoids a division by zero.
    const bool narrow = ScreenHeight > 0.0f && ScreenWidth / ScreenHeight < 1.6f;
    *out = {0x01, 0x00, 0, static_cast<std::uint32_t>(5 - t / 60), x, y - 96.0f, 2.0f * (1.0f + f), 0xFFFFFFFFu,
            narrow ? 48.0f : 44.0f};
    return 1;
}

// Drawn for the camera's own player only, so each split view shows its own.
static void BreathCountdownDisplay(Task* task) {
    const TaskWork4* work = Work(task);
    const int n = work->w[0].i;
    if (!IsPlayerIndex(n) || n != CameraViewIndex || !PlayerEntities[n]) return;
    float at[2];
    qzPointToScreen(at, &PlayerEntities[n]->pos);
    NumberSprite digit;
    if (BreathCountdownSprite(work->w[2].i, at[0], at[1], &digit) && DrawNumberSpriteHook)
        DrawNumberSpriteHook(&digit);
}

void BreathCounterP(Task* task) {
    TaskWork4* work = Work(task);
    const int n = work->w[0].i;
    PlayerWork* player = IsPlayerIndex(n) ? PlayerWorks[n] : nullptr;
    // The old count drives the steps below, so the first run sees 0 and sets up the destructor,
    // the display and the jingle.
    const int c = work->w[2].i++;
    if (c == 0) {
        task->destructor = BreathRestoreMusic;
        task->displayAfterSorted = BreathCountdownDisplay;
        if (!TwoPlayerMode) JinglePlay("timer.adx");
    }
    // Coming up for air cancels the countdown until count 720. From then on the drowning runs to
    // its end.
    if (c < kBreathDrown && (!player || player->breathCount < kBreathSurfaced)) {
        TaskDelete(task);
        return;
    }
    if (StageOver) {
        TaskDelete(task);
        return;
    }
    if (c == kBreathDrown) {
        PlayerSetCommand(n, kCommandDrown, 0);
        MarkMissed(n);
        if (player) {
            switch (player->physicsKind) {
            case 0: Voice(1569); break;
            case 1: Voice(1566); break;
            case 4: Voice(1302); break;
            case 5: Voice(1303); break;
            default: break;
            }
        }
        if (!TwoPlayerMode) {
            BgmPause();
            work->w[1].i = 1;
            StopClock();
            TaskCreate(2, PauseExecutor, "plBGMPauseExecutor");
            // Replaces the first destructor, since paused music has to be resumed rather than
            // restored. Two-player games keep the first one.
            task->destructor = BreathResumeMusic;
        }
        qzVector at = {0.0f, 0.0f, 0.0f};
        PlayerGetEffectPoint(n, &at);
        SePlayAt(0x7008, &at.x, nullptr, 0, 0);
    }
    if (c == kBreathEnd) {
        if (!TwoPlayerMode) EndReason = kEndMissed;
        else ResetOnTheSpot(n);
        TaskDelete(task);
    }
}

// Clears what the last life left behind and queues the restart command. A player without a task is
// left untouched.
void PlayerResetForRestart(int n) {
    if (!IsPlayerIndex(n) || !PlayerTasks[n]) return;
    if (EntityData* entity = PlayerEntities[n]) {
        entity->flags |= kEntityCommandPending;
        entity->command = kCommandRestart;
        if (PlayerWorks[n]) PlayerWorks[n]->commandParam = 0;
        if (CollisionInfo* info = entity->colli) {
            // The last contact is forgotten, so the restarted character does not act on an object
            // it touched before.
            info->lastOtherShape = -1;
            info->lastOther = nullptr;
            info->flags &= static_cast<std::uint16_t>(~0x1Fu);
        }
        // Of the low sixteen flag bits, 2 to 5 are dropped.
        entity->flags &= 0xFFC3;
        entity->counter = 0;
        if (PlayerWorks[n]) {
            PlayerWorks[n]->surfaceFlags = 0;
            PlayerWorks[n]->breathCount = 0;
        }
    }
    if (PlayerWork* work = PlayerWorks[n]) {
        // The life is charged before the mask below changes the flags this test reads. Two-player
        // games cost no life.
        if ((work->powerUpFlags & kPowerMissed) && !TwoPlayerMode) LivesAdd(n, -1);
        // Keeps bits 2 to 13 and drops the rest.
        work->powerUpFlags &= 0x3FFC;
        // Only the walkers (whose work begins with this head) keep health.
        if (WalkerCharacter(work->characterId)) WalkerResetHealth(reinterpret_cast<WalkerWork*>(work));
        PlayerDropCarried(PlayerEntities[n], work);
    }
}
