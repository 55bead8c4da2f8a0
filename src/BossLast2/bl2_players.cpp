// The final boss's second phase, its players manager
// "LastBoss2GamePlayersManagerExecutor": which super-form hero the pad drives,
// the hand-over (fade out, swap, fade in, settle) when the active hero flies
// to the other side or the boss is hit, the shared ring supply, the arena's
// bounds and the heroes' timed hints.
#include "src/BossLast2/boss_l2.h"

#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/core/fade.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/hud/hud.h"
#include "src/object/o_messenger.h"
#include "src/player/camera_calls.h"
#include "src/player/pl_accel.h"
#include "src/player/pl_archive.h"
#include "src/player/pl_command.h"
#include "src/player/pl_miss.h"
#include "src/player/pl_motion.h"
#include "src/player/player.h"

#include <algorithm>
#include <cmath>
#include <cstring>

PlayersManagerRecord* PlayersManager = nullptr;

namespace {

constexpr const char* kFile = "bl2_players";

float Rand01() { return static_cast<float>(platform::crt::Rand()) / 32768.0f; }

bool StageCleared() { return StageClearGuard[0] || StageClearGuard[1]; }

void ManagerDestroy(Task* task) {
    if (PlayersManager && task->work4 == PlayersManager) PlayersManager = nullptr;
    if (task->work4) GAME_FREE(task->work4, kFile);
    task->work4 = nullptr;
}

void ControlBoth(bool on) {
    PlayerControlEnabled[0] = PlayerControlEnabled[1] = on ? 1 : 0;
}

void Speak(int voice) { VoicePlay(3, voice); }

qzVector ChestOf(const EntityData* e) { return {e->pos.x, e->pos.y + 5.4f, e->pos.z}; }

void RingDrain(PlayersManagerRecord& r) {
    if (StageCleared()) return;
    if (++r.drainTimer <= kBL2DrainFrames) return;
    r.drainTimer = 0;
    const int a = r.active, o = 1 - r.active;
    const BL2Rings after = BL2RingDrain({PlayerRings[a], PlayerRings[o], r.ringPool}, StageFrameCounter);
    PlayerRings[a] = static_cast<std::int16_t>(after.active);
    PlayerRings[o] = static_cast<std::int16_t>(after.other);
    r.ringPool = static_cast<std::uint16_t>(after.pool);
    const int rings = PlayerRings[a];
    if (rings == 15 && VoicesIdle() == 0) {
        Speak(a == 0 ? 2153 : 2151);
        r.voiceHold = 20;
    } else if (rings == 4) {
        Speak(a == 0 ? 2154 : 2152);
        r.voiceHold = 20;
    } else if (rings == 0) {
        PlayerMissed(a);
        r.swapState = kBL2SwapLost;
        ControlBoth(false);
        CameraPushMode(0, 11);
        CameraSetAdjust(0, CameraGetTopLevel(0), 0);
    }
}

bool HandOverMotion(int n) {
    const PlayerWork* w = PlayerWorks[n];
    if (!w) return false;
    return w->motion.currentEntry == (n == 0 ? kSuperLeadHandOver : kSuperRivalHandOver);
}

void Play(PlayersManagerRecord& r) {
    RingDrain(r);
    if (r.swapState != kBL2SwapPlay) return;
    const LastBoss2Extra* x = LastBoss2ExtraOf(LastBoss2Task);
    const bool bursting = x && x->weakPoint && (x->weakPoint->entity->flags & 0x4);
    if (bursting || r.hitFlag == 1 || HandOverMotion(0) || HandOverMotion(1)) return;
    const EntityData* hero = PlayerEntities[r.active];
    if (!hero) return;
    // The lead hero guards the side of positive z, the rival the other: a hero
    // that flies round to the other side hands over.
    if ((r.active == 0 && hero->pos.z < -50.0f) || (r.active == 1 && hero->pos.z > 50.0f)) PlayersManagerOnHit();
}

// The new hero's hand-over camera motion (archive entry `motion`) played
// about it, facing it; a level above 13 is released first.
void HandOverCamera(int hero, int motion, float step) {
    if (CameraGetTopLevel(0) > 13) CameraReleaseLevel(0, CameraGetTopLevel(0));
    const EntityData* e = PlayerEntities[hero];
    const qzMotion* m = motion >= 0 && motion < kPlayerMotionSlots ? PlayerMotionTable[motion].motion : nullptr;
    if (!e || !m) return;
    const CameraMotionRecord record = {step, 0x8000 - e->rot.y, m, &e->pos, 81, nullptr};
    CameraSetMotion(0, &record);
}

void FadingOut(PlayersManagerRecord& r) {
    if (r.stateTimer < 120) return;
    if (!ScreenFadeToColor(255, 0, 0, 0)) return;
    r.swapState = kBL2SwapFadeIn;
    r.stateTimer = 0;
    const int old = r.active;
    r.active = static_cast<std::uint8_t>(1 - r.active);
    BL2HeroStopAndReset(0);
    BL2HeroStopAndReset(1);
    SuperFormSetAction(old, 66, 107);
    HandOverCamera(r.active, BL2HandOverCameraMotion(r.active, 0), 1.0f);
}

void FadingIn(PlayersManagerRecord& r) {
    if (!ScreenFadeToColor(0, 0, 0, 0)) return;
    r.swapState = kBL2SwapSettle;
    r.stateTimer = 0;
    const int n = r.active;
    SuperFormSetAction(n, 66, 100);
    if (PlayerWorks[n]) PlayerWorks[n]->motion.nextEntry = 87;
    CameraMotionEnd(0);
    HandOverCamera(n, BL2HandOverCameraMotion(n, 1), 0.5f);
    if (VoicesIdle() == 0) {
        if (n == 0) Speak(r.hits[0] <= 1 ? 2161 : 2162);
        else Speak(r.hits[1] == 0 ? 2163 : 2164);
    }
    r.voiceHold = 20;
}

void Settling(PlayersManagerRecord& r) {
    if (r.stateTimer < 180) return;
    r.swapState = kBL2SwapPlay;
    r.stateTimer = 0;
    PauseBlock = 0;
    ControlBoth(true);
    HudVisible = 1;
    CameraMotionEnd(0);
}

void OutOfRings(PlayersManagerRecord& r) {
    const EntityData* hero = PlayerEntities[r.active];
    if (hero && r.stateTimer % 4 == 0) {
        const float radius = 4.0f + Rand01() * 3.0f;
        const std::int32_t a = static_cast<std::int32_t>(Rand01() * 65536.0f);
        const std::int32_t b = static_cast<std::int32_t>(Rand01() * 65536.0f);
        const qzVector chest = ChestOf(hero);
        const qzVector at = {chest.x + radius * qzCosAng(a) * qzCosAng(b), chest.y + radius * qzSinAng(b),
                             chest.z + radius * qzSinAng(a) * qzCosAng(b)};
        const qzVector v = {-0.2f - Rand01() * 0.1f, 0.08f - Rand01() * 0.04f, Rand01() * 0.1f - 0.05f};
        EffSpawnRingSparkle(&at, &v, 1.0f + Rand01() * 0.5f);
    }
    if (PlayerMoveWork* move = PlayerMoveWorks[r.active]) {
        move->force.x = 0.2f;
        move->force.y = 0.01f;
    }
}

// Player 2's pad reads player 1's: whichever hero is active answers to it.
// The copy is of player 1's port record, not of its game pad: while the
// rival is active player 1's own control is off and its game pad is empty.
void CopyPad() { GamePadFromPort(0, 1); }

} // namespace

PlayersManagerRecord* PlayersManagerCreate(Task*) {
    if (PlayersManager) return PlayersManager;
    Task* task = TaskCreate(0, PlayersManagerExec, "LastBoss2GamePlayersManagerExecutor");
    if (!task) return nullptr;
    auto* r = static_cast<PlayersManagerRecord*>(GAME_ALLOC(sizeof(PlayersManagerRecord), kFile));
    if (!r) {
        task->exec = TaskDelete;
        return nullptr;
    }
    // Zeroed but for the pool, which starts full here as it does at the
    // pre-play reset: a record read before the stage's first play step holds
    // the pool a hero would be given, never an empty one.
    std::memset(r, 0, sizeof *r);
    r->ringPool = 50;
    task->work4 = r;
    task->destructor = ManagerDestroy;
    PlayersManager = r;
    return r;
}

void PlayersManagerOnHit() {
    PlayersManagerRecord* r = PlayersManager;
    if (!r) return;
    r->stateTimer = 0;
    r->swapState = kBL2SwapFadeOut;
    PauseBlock = 1;
    ControlBoth(false);
    HudVisible = 0;
    const int a = r->active;
    if (VoicesIdle() == 0 && !StageCleared()) {
        const bool none = r->hits[0] == 0 && r->hits[1] == 0;
        if (none) Speak(a == 0 ? 2155 : 2158);
        else if (r->hitFlag) Speak(a == 0 ? 2157 : 2160);
        else Speak(a == 0 ? 2156 : 2159);
    }
    if (r->hitFlag) {
        ++r->hitSwaps;
        r->ringPool = static_cast<std::uint16_t>(BL2RingPool(r->hitSwaps));
        PlayerRings[1 - a] = static_cast<std::int16_t>(r->ringPool);
        PlayerRings[a] = 0;
        SuperFormSetAction(a, 66, a == 0 ? kSuperLeadHandOver : kSuperRivalHandOver);
    }
    r->hitFlag = 0;
    if (r->hits[a] < 127) ++r->hits[a];
}

void PlayersManagerExec(Task* task) {
    PlayersManagerRecord* r = static_cast<PlayersManagerRecord*>(task->work4);
    if (!r) return;
    if (StageState == kStagePrePlay) {
        std::memset(r, 0, sizeof *r);
        r->ringPool = 50;
    }
    if (PlayerControlEnabled[1]) CopyPad();
    // The active-second-player byte: while the rival (player 2) has the pad
    // the stage frame counts it as a second player in play (its Start, its
    // lives), and the HUD shows its rings and the pair's life icon.
    SecondPlayer = r->active == 1 ? 1 : 0;
    SuperPairHud = SecondPlayer;
    if (StageFrameCounter == 14400) SePlay(14, nullptr, 0, 0);
    if (r->voiceHold > 0) --r->voiceHold;
    switch (r->swapState) {
    case kBL2SwapPlay: Play(*r); break;
    case kBL2SwapFadeOut: FadingOut(*r); break;
    case kBL2SwapFadeIn: FadingIn(*r); break;
    case kBL2SwapSettle: Settling(*r); break;
    case kBL2SwapLost: OutOfRings(*r); break;
    default: break;
    }
    if (PlayerControlEnabled[0] && PlayerControlEnabled[1]) PlayerControlEnabled[1 - r->active] = 0;
    HeroesKeepInArena();
    HintsTick(r, task);
    ++r->stateTimer;
}

int VoicesIdle() {
    if (!AdxWork) return 0;
    std::uint32_t stop = 0;
    const int result = BL2VoicesCheck(AdxWork->channels, kBL2VoiceChannels, &stop);
    for (int c = 0; c < kBL2VoiceChannels; ++c)
        if (stop & (1u << c)) VoiceStop(c);
    return result;
}

void HintsTick(PlayersManagerRecord* r, Task* task) {
    if (!r || !task) return;
    if (StageCleared()) {
        if (task->firstChild) task->firstChild->exec = TaskDelete;
        return;
    }
    if (r->voiceHold > 0 || StageFrameCounter % 4 != 0) return;
    const int due = BL2HintFrame(r->hintStage);
    if (due < 0 || StageFrameCounter < static_cast<std::uint32_t>(due)) return;
    const int message = BL2HintMessage(r->hintStage, r->active == 1);
    ++r->hintStage;
    // A line of class 3 still playing is cut; any other busy voice, a line
    // that had to be cut, or an earlier hint still open puts the hint off.
    std::uint32_t stopped = 0;
    const int busy = AdxWork ? BL2VoicesCheck(AdxWork->channels, kBL2VoiceChannels, &stopped) : 0;
    for (int c = 0; c < kBL2VoiceChannels; ++c)
        if (stopped & (1u << c)) VoiceStop(c);
    if (task->firstChild) {
        task->firstChild->exec = TaskDelete;
        --r->hintStage;
        return;
    }
    if (busy != 0 || stopped != 0) {
        --r->hintStage;
        return;
    }
    const qzVector origin = {0.0f, 0.0f, 0.0f};
    MsgerCreate(1, task, &origin, 0, message);
}

void HeroesKeepInArena() {
    if (PlayersManager && PlayersManager->swapState == kBL2SwapLost) return;
    for (int n : {0, 1}) {
        const EntityData* e = PlayerEntities[n];
        if (!e) continue;
        qzVector p = e->pos;
        const float h = std::sqrt(p.x * p.x + p.z * p.z);
        if (h > 1500.0f) {
            p.x *= 1499.0f / h;
            p.z *= 1499.0f / h;
        }
        p.x = std::min(p.x, 250.0f);
        p.y = std::clamp(p.y, -500.0f, 300.0f);
        if (p.x != e->pos.x || p.y != e->pos.y || p.z != e->pos.z) PlayerSetPosition(n, p.x, p.y, p.z);
    }
}

int BL2Active() { return PlayersManager ? PlayersManager->active : 0; }
bool BL2Swapping() { return PlayersManager && PlayersManager->swapState != kBL2SwapPlay; }

// The swap stops a hero and resets it: its speed and velocity go to zero, and
// its motion record is reset as the player layer resets a motion (a running
// blend ended with its pose freed, the frame back to the motion's start), so
// that each hero comes out of the black screen still and at the start of
// the motion it is given next.
void BL2HeroStopAndReset(int n) {
    PlayerWork* w = n >= 0 && n < 2 ? PlayerWorks[n] : nullptr;
    if (!w) return;
    PlayerStopMotion(w, PlayerMoveWorks[n]);
    if (w->motion.mode == kMotionModeBlend) {
        PlayerMotionEndBlend(&w->motion);
    } else {
        PlayerMotionResetFrame(&w->motion);
    }
}
