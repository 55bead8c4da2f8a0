// The rolling vines "ROLTUTA" (stages 03 and 04) and "ROLTUTAT" (stage 03).
#include "src/stage_kit/jungle/o_rollingtuta.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "port/sound/se_manager.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/world/set.h"

#include <algorithm>
#include <bit>
#include <cmath>

// Drives two kinds of vine that carry a hanging player and launch him. The first circles a pivot:
// RollingEntry stores the stage, RollingRow turns it into a row of this table, and RollingRun
// advances the circle, bends the chain and then handles the held player. The second tilts from a
// hub and then rolls up, with TateRun working through TateRoll and TateBend. Both keep their state
// in head.grab: negative while holding, below kVineArmed while cooling, kVineArmed when ready.
// Bending comes before hanging and catching because it computes the tip they use.
const RollingStageRow kRollingStages[2] = {
    {3, "object_s03_rolltuta", "texlist_s03_tuta", kVineArmed, true, 2, 4, true, false, 30, false},
    {4, "object_s04_rolltuta", "texlist_s04_tuta", 0, false, 1, 5, false, true, 600, true},
};

namespace {

constexpr std::uint8_t kCreate = 0;
constexpr std::uint8_t kRun = 1;
constexpr float kUnits = 182.04444f;

// Reverses the byte order: 0x0000803F becomes 0x3F800000, the bits of 1.0f.
std::uint32_t Reverse32(std::uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

float SinDeg(float degrees) {
    return qzSinAng(static_cast<std::int32_t>(degrees * kUnits));
}

qzMatrix Identity() {
    qzMatrix m;
    qzMtxTranslationMake(&m, 0.0f, 0.0f, 0.0f);
    return m;
}

qzVector Turn(std::int32_t yaw, qzVector v) {
    qzMatrix m = Identity();
    qzMtxRotY(&m, yaw);
    return qzMtxApply(m, v, false);
}

float VelocityLength(int n) {
    if (!PlayerMoveWorks[n]) return 0.0f;
    return qzVecLength(&PlayerMoveWorks[n]->velocity);
}

// A set entry whose user field is 0 takes its vine away. RollingCreate sets the field to 1 once
// and ObjectRolTutaTate does so after each update; without that, a field still at 0 would end the
// task on its first run.
bool Deleted(Task* task) {
    if (task->setEntry && task->setEntry->user == 0) {
        task->exec = TaskDelete;
        return true;
    }
    return false;
}

// --- ROLTUTA ---

RollingWork* Rolling(Task* task) {
    return reinterpret_cast<RollingWork*>(task->work2);
}
// Stage 4 picks row 1 and any other value falls back to row 0. Creation, update and drawing all
// come through here, so spare1 must hold the stage before any of them.
const RollingStageRow& RollingRow(const Task* task) {
    return kRollingStages[task->spare1.i == 4 ? 1 : 0];
}

// The transform matches the one in RollingBend, so that the drawn vine and the computed tip agree;
// the two must change together.
void RollingDisplay(Task* task) {
    const RollingWork* w = Rolling(task);
    const EntityData* e = task->entity;
    if (!w || !PlayerWithinRadius(&e->pos, kVineActiveRadius)) return;
    qzMtxPush();
    qzMtxTranslateOrTop(nullptr, w->pivot.x, w->pivot.y, w->pivot.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotYOrTop(nullptr, w->yaw);
    qzMtxTranslateOrTop(nullptr, e->scale.x, 0.0f, 0.0f);
    qzMtxRotZOrTop(nullptr, -0x4000);
    VineDrawChain(w->head, RollingRow(task).texlist);
    qzMtxPop();
}

void RollingDestructor(Task* task) {
    RollingWork* w = Rolling(task);
    VineWorkFree(w ? &w->head : nullptr);
    task->work2 = nullptr;
}

void RollingCreate(Task* task) {
    EntityData* e = task->entity;
    const RollingStageRow& row = RollingRow(task);
    task->display = RollingDisplay;
    task->destructor = RollingDestructor;
    auto* w = reinterpret_cast<RollingWork*>(VineWorkCreate(sizeof(RollingWork), row.model));
    if (!w) {
        TaskDelete(task);
        return;
    }
    task->work2 = w;
    e->action = kRun;
    w->head.grab = row.grabStart;
    const float r1 = e->scale.x, length = (e->scale.y + 1.0f) * 100.0f, r3 = e->scale.z;
    // Both travels are in degrees, with scale.z counting turns: 1.5 gives release at 540 and stop
    // at 1080. Rounding takes off at most half a turn and the added turn outweighs it, so at least
    // 180 degrees lie between the two and the divisor in RollingAdvance stays above 0.
    w->releaseTravel = r3 * 360.0f;
    w->stopTravel = (std::round(r3) + 1.0f) * 360.0f;
    // rot.x is read as a signed 16-bit angle: 0x2000 gives 45 degrees and 0xE000 gives -45.
    w->amplitude = static_cast<float>(static_cast<std::int16_t>(e->rot.x)) * 180.0f / 32768.0f;
    // Works back from the placement to the pivot. With rot.x 0, scale.y 0 and scale.x 50, the
    // pivot lies 100 above the placement and 50 towards negative x.
    w->pivot = {e->pos.x - (length * qzSinAng(e->rot.x) + r1), e->pos.y + length * qzCosAng(e->rot.x),
                e->pos.z};
    if (task->setEntry) task->setEntry->user = 1;
}

void RollingSound(Task* task, RollingWork* w, const RollingStageRow& row) {
    if (w->head.grab >= 0) {
        w->soundCount = 0;
        return;
    }
    if (w->soundCount < row.soundCount) ++w->soundCount;
    if (row.stage == 3) {
        if (w->soundCount >= 30) SePlayTimed(1, task, 1, 120, 10);
    } else if (w->soundCount >= 30) {
        // The pointer moves on by one byte every 120 updates: a count of 30 passes task itself, a
        // count of 270 passes task + 2.
        SePlayTimed(1, reinterpret_cast<const char*>(task) + (w->soundCount - 30) / 120, 1, 0, 10);
    }
}

// The circle: the turn of this frame, the rise and fall of the swing.
float RollingAdvance(const EntityData* e, RollingWork* w) {
    const float r1 = e->scale.x;
    // A circle of radius 0 has no turn to give (the division would make the
    // travel infinite and the vine's angles undefined): it does not turn.
    float turn = r1 != 0.0f ? w->speed / (r1 * 2.0f * 3.14f) * 360.0f : 0.0f;
    // Travel adds the size of the turn, so a negative radius, which turns the vine the other way,
    // still counts towards the release.
    w->travel += std::fabs(turn);
    float swing;
    if (w->travel < w->stopTravel) {
        float phase;
        if (w->travel <= w->releaseTravel)
            // No release travel (R3 of 0 or less): only a travel of 0 gets
            // here, and its phase is 0 rather than 0 / 0.
            phase = w->releaseTravel > 0.0f ? 100.0f * w->travel / w->releaseTravel : 0.0f;
        else
            phase = 100.0f + 80.0f * (w->travel - w->releaseTravel) / (w->stopTravel - w->releaseTravel);
        // The phase reaches 100 degrees at the release and 180 at the stop, so the swing peaks at
        // nine tenths of the release travel and is back near 0 at the stop. With release 360, stop
        // 720 and amplitude 45, a travel of 180 gives about 34.5 degrees and 540 gives about 28.9.
        swing = SinDeg(phase) * w->amplitude;
        w->swingChange = swing - w->swingDeg;
    } else {
        w->travel = w->stopTravel;
        // Speed and swingChange fade by 5 percent per update because RollingBend reads both;
        // clearing them at once would snap the chain straight.
        w->speed *= 0.95f;
        w->swingChange *= 0.95f;
        swing = 0.0f;
        turn = 0.0f;
    }
    w->swingDeg = swing;
    w->swing = static_cast<std::int32_t>(swing * kUnits);
    w->yaw += static_cast<std::int32_t>(turn * kUnits);
    return turn;
}

void RollingBend(const Task* task, RollingWork* w) {
    const EntityData* e = task->entity;
    const float r1 = e->scale.x, factor = e->scale.y + 1.0f;
    // As in the advance: radius 0 gives no turn, so no bend from it.
    const std::int32_t bb =
        r1 != 0.0f ? static_cast<std::int32_t>(w->speed / (r1 * 2.0f * 3.14f) * 360.0f * -2.0f * kUnits) : 0;
    const std::int32_t ab = static_cast<std::int32_t>(w->swingChange / (factor * 100.0f * 2.0f * 3.14f) *
                                                      360.0f * -25.0f * kUnits);
    VineHead& h = w->head;
    // Index of the last node that bends, at half strength. The node after it gets only its length,
    // and node 0 takes the whole swing.
    const int last = h.count - 2;
    for (int i = 0; i < h.count; ++i) {
        VineNodeLength(&h, i, factor);
        qzObject& n = h.nodes[i];
        if (i == 0) {
            n.ang[1] = 0;
            n.ang[2] = w->swing;
        } else if (i < last) {
            n.ang[1] = bb;
            n.ang[2] = ab;
        } else if (i == last) {
            n.ang[1] = bb / 2;
            n.ang[2] = ab / 2;
        }
        if (i <= last) n.evalFlags &= ~kQzEvalNoRotate;
    }
    qzMatrix m;
    qzMtxTranslationMake(&m, w->pivot.x, w->pivot.y, w->pivot.z);
    qzMtxRotY(&m, e->rot.y);
    qzMtxRotY(&m, w->yaw);
    qzMtxTranslate(&m, r1, 0.0f, 0.0f);
    qzMtxRotZ(&m, -0x4000);
    VineTipCompute(&h, m, false);
}

void RollingHeld(Task* task, RollingWork* w, const RollingStageRow& row) {
    EntityData* e = task->entity;
    const int n = e->index;
    const std::int32_t a = w->head.tipA, b = w->head.tipB, yaw = w->yaw + e->rot.y;
    if (row.stage == 3) {
        VineHangPlayer(n, w->head, yaw, {-2.0f, -7.0f, 0.0f}, {a + 0x8000, -w->yaw - e->rot.y, -b});
    } else {
        PlayerSetPosition(n, w->head.tip.x, w->head.tip.y, w->head.tip.z);
        if (PlayerEntities[n]) PlayerEntities[n]->rot = {a + 0x8000 - 2, -w->yaw - e->rot.y - 7, -b};
    }
    const float release = w->releaseTravel;
    // With a release travel, the player goes once it is passed. Without one he stays until the
    // speed fades below 0.1, about 90 updates after the stop for a speed of 10, and that exit
    // drops him without a launch because the speed is also below 0.5.
    if ((release > 0.01f && w->travel > release) || (release < 0.01f && std::fabs(w->speed) < 0.1f)) {
        if (std::fabs(w->speed) > 0.5f) {
            // Points mostly along the motion: speed 10 with no swing change gives about (0, 0.1,
            // -0.995) before the turn by yaw.
            qzVector d = {-w->swingChange, 1.0f, -w->speed};
            qzVecNormalize(&d);
            d = Turn(yaw, d);
            PlayerSetCommand(n, kCommandStop, 0);
            PlayerLaunchToward(n, &d, std::fabs(w->speed) + RollingLaunchBonus(row.stage, e->rot.z));
            VibrationStart(n, row.launchPower, 15, 0);
            if (row.launchDeletes) VineSetFlag(task, kVineLaunched, true);
        }
        w->head.grab = 0;
    } else if (VinePlayerLost(n)) {
        PlayerSetCommand(n, kCommandStop, 0);
        w->head.grab = 0;
    }
}

void RollingCatch(Task* task, RollingWork* w, const RollingStageRow& row) {
    EntityData* e = task->entity;
    const int n = VineGrabTest(w->head.tip, kVineGrabRangeSq);
    if (n >= 0 && w->head.grab < kVineArmed && row.touchRestartsCooling) w->head.grab = 0;
    if (n >= 0 && w->head.grab >= kVineArmed) {
        e->index = static_cast<std::uint8_t>(n);
        // The player's own speed drives the circle, and the lower bound of 3 lets even a standing
        // player set it going.
        w->speed = std::clamp(VelocityLength(n), 3.0f, 10.0f);
        VinePlayerPose(n, 185);
        VibrationStart(n, 2, 15, row.grabVibration);
        w->head.grab = -1;
        VineSetFlag(task, kVineFrozenAtGrab, TimeStopMask != 0);
        // Without this, a vine standing at its stop would already be past the release travel and
        // would let the new player go on the next update.
        if (row.stage == 3) w->travel = 0.0f;
    } else if (row.restsWhenFree && w->head.grab > 29) {
        w->travel = 0.0f;
        w->yaw = 0;
        w->swingDeg = 0.0f;
        w->swing = 0;
        w->swingChange = 0.0f;
        w->speed = 0.0f;
    }
}

void RollingRun(Task* task) {
    EntityData* e = task->entity;
    RollingWork* w = Rolling(task);
    const RollingStageRow& row = RollingRow(task);
    if (Deleted(task)) return;
    if (!PlayerWithinRadius(&e->pos, kVineActiveRadius)) return;
    const bool frozen = VineFrozen(task);
    if (!frozen) {
        RollingSound(task, w, row);
        RollingAdvance(e, w);
        RollingBend(task, w);
        if (w->head.grab < 0) RollingHeld(task, w, row);
    }
    // Runs even while frozen, and also right after a release, since RollingHeld may just have set
    // grab to 0.
    if (w->head.grab >= 0) RollingCatch(task, w, row);
    if (w->head.grab >= 0 && w->head.grab < kVineArmed && (!frozen || row.countsInStop)) ++w->head.grab;
    if (!TimeStopMask) VineSetFlag(task, kVineFrozenAtGrab, false);
    // RollingHeld sets the flag only for rows with launchDeletes, and then the task ends without
    // cooling. Other vines stay and count up to catch again.
    if (VineFlag(task, kVineLaunched)) task->exec = TaskDelete;
}

void RollingEntry(Task* task, int stage) {
    task->spare1.i = stage;
    EntityData* e = task->entity;
    if (e->action != kCreate && e->action != kRun) e->action = kCreate;
    if (e->action == kCreate)
        RollingCreate(task);
    else
        RollingRun(task);
}

// --- ROLTUTAT ---

constexpr const char* kTateModel = "object_s03_rolltuta";
constexpr const char* kTateTexlist = "texlist_s03_tuta";

RollingTateWork* Tate(Task* task) {
    return reinterpret_cast<RollingTateWork*>(task->work2);
}

float HubRadius(const EntityData* e) {
    return (e->scale.y + 1.0f) * 285.0f + 210.0f;
}

void TateDisplay(Task* task) {
    const RollingTateWork* w = Tate(task);
    const EntityData* e = task->entity;
    if (!w || !PlayerWithinRadius(&e->pos, kVineActiveRadius)) return;
    qzMtxPush();
    qzMtxTranslateOrTop(nullptr, w->hub.x, w->hub.y, w->hub.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotZOrTop(nullptr, -0x4000);
    VineDrawChain(w->head, kTateTexlist);
    qzMtxPop();
}

void TateDestructor(Task* task) {
    RollingTateWork* w = Tate(task);
    VineWorkFree(w ? &w->head : nullptr);
    task->work2 = nullptr;
}

bool TateCreate(Task* task) {
    EntityData* e = task->entity;
    task->display = TateDisplay;
    task->destructor = TateDestructor;
    auto* w = reinterpret_cast<RollingTateWork*>(VineWorkCreate(sizeof(RollingTateWork), kTateModel));
    if (!w) {
        TaskDelete(task);
        return false;
    }
    task->work2 = w;
    e->action = kRun;
    w->head.grab = kVineArmed;
    // Starts tilted back by rot.x. TateRun adds to the tilt only while a player hangs, and
    // TateRoll holds it at the limit.
    w->tilt = -static_cast<std::int32_t>(e->rot.x & 0xFFFF);
    w->hub = {e->pos.x, e->pos.y + HubRadius(e), e->pos.z};
    e->counter = 0;
    return true;
}

// Degrees of tilt per update. The sine term scales the plain arc turn by 0.3 to 1.7 depending on
// the angle, so it changes the pace but never the direction.
float TiltTurn(const EntityData* e, const RollingTateWork* w) {
    return w->speed / (2.0f * 3.14f * HubRadius(e)) * 360.0f * (1.0f + 0.7f * qzSinAng(-(w->tilt + w->roll)));
}

void TateRoll(Task* task, RollingTateWork* w) {
    EntityData* e = task->entity;
    const bool held = w->head.grab < 0;
    // scale.x is the whole range of the tilt in degrees: rot.x 0x2000 with scale.x 90 runs from
    // -8192 to about 8192.
    const std::int32_t limit =
        -static_cast<std::int32_t>(e->rot.x & 0xFFFF) + static_cast<std::int32_t>(kUnits * e->scale.x);
    if (w->tilt < limit) {
        w->roll = 0;
        return;
    }
    // TateRun adds to the tilt after this check, so it can stand past the limit and is pulled back
    // here.
    w->tilt = limit;
    const std::int32_t old = w->roll;
    // Each full turn of roll takes about 94 off the radius of 210, so the same speed winds faster
    // as the roll grows.
    const float radius = 210.0f - static_cast<float>(std::abs(w->roll)) / 65535.0f * 94.2478f;
    w->roll += static_cast<std::int32_t>(w->speed / (2.0f * 3.14f * radius) * 360.0f *
                                         (1.0f + 0.7f * qzSinAng(-(w->tilt + w->roll))) * kUnits);
    // Sounds when a held roll passes three quarters of a turn, 0xC000, where the cosine stops
    // being negative.
    if (held && qzCosAng(old) < 0.0f && qzCosAng(w->roll) >= 0.0f) SePlay(0, nullptr, 0, 0);
    // One and a half turns less rot.z. With rot.z 0 and tilt 0, the launch direction below is
    // turned from straight down to straight up.
    const std::int32_t end = 0x18000 - e->rot.z;
    if (w->roll > end) {
        w->roll = end;
        if (held) {
            const int n = e->index;
            qzMatrix m = Identity();
            qzMtxRotY(&m, e->rot.y);
            qzMtxRotZ(&m, w->tilt + w->roll);
            qzVector d = qzMtxApply(m, {0.0f, -1.0f, 0.0f}, false);
            PlayerSetCommand(n, kCommandStop, 0);
            VibrationStart(n, 4, 15, 0);
            VineSetFlag(task, kVineLaunched, true);
            // The launch adds the speed to scale.z, so the speed may be cleared only afterwards.
            PlayerLaunchToward(n, &d, e->scale.z + w->speed);
            w->head.grab = 0;
            w->speed = 0.0f;
        }
    }
}

void TateBend(const Task* task, RollingTateWork* w, float tiltTurn) {
    const EntityData* e = task->entity;
    const float factor = e->scale.y + 1.0f;
    ++w->frames;
    VineHead& h = w->head;
    // A wave of 3 degrees per update, 120 updates to a cycle, with the speed as its height in
    // degrees: speed 10 bends nodes 13 to 15 by up to 10 degrees.
    const std::int32_t c =
        static_cast<std::int32_t>(SinDeg(3.0f * static_cast<float>(w->frames)) * w->speed * kUnits);
    const std::int32_t b = static_cast<std::int32_t>(-5.0f * kUnits * qzSinAng(w->roll + w->tilt)) -
                           static_cast<std::int32_t>(25.0f * kUnits * tiltTurn);
    for (int i = 0; i < h.count && i < 17; ++i) {
        VineNodeLength(&h, i, factor);
        qzObject& n = h.nodes[i];
        n.evalFlags &= ~kQzEvalNoRotate;
        if (i < 4) {
            n.ang[1] = 0;
            n.ang[2] = w->tilt / 3;
        } else if (i < 13) {
            // Nodes 4 to 12 wind up in turn by at most 10922 units, or 60 degrees, each; together
            // the nine make one and a half turns. A roll of 15000 gives node 4 10922, node 5 4078
            // and the others 0.
            const std::int32_t k = i - 4, covered = w->roll - k * 10922;
            n.ang[1] = 0;
            n.ang[2] = covered >= 10922 ? 10922 : (covered > 0 ? covered : 0);
        } else {
            n.ang[1] = i == 16 ? c / 2 : c;
            n.ang[2] = i == 16 ? b / 2 : b;
        }
    }
    qzMatrix m;
    qzMtxTranslationMake(&m, w->hub.x, w->hub.y, w->hub.z);
    qzMtxRotY(&m, e->rot.y);
    qzMtxRotZ(&m, -0x4000);
    VineTipCompute(&h, m, true);
}

void TateRun(Task* task) {
    EntityData* e = task->entity;
    RollingTateWork* w = Tate(task);
    if (Deleted(task)) return;
    if (!PlayerWithinRadius(&e->pos, kVineActiveRadius)) return;
    const bool frozen = VineFrozen(task);
    if (!frozen) TateRoll(task, w);
    // Computed after TateRoll, so it sees the limited tilt and the new roll. The bend and the tilt
    // step below share this value.
    const float tiltTurn = TiltTurn(e, w);
    if (!frozen) TateBend(task, w, tiltTurn);
    if (w->head.grab < 0) {
        const int n = e->index;
        VineHangPlayer(n, w->head, e->rot.y, {-2.0f, -7.0f, 0.0f},
                       {w->head.tipA + 0x8000, -e->rot.y, -w->head.tipB});
        if (!frozen) w->tilt += static_cast<std::int32_t>(tiltTurn * kUnits);
        if (VinePlayerLost(n)) {
            PlayerSetCommand(n, kCommandStop, 0);
            w->head.grab = 0;
        }
    } else if (!frozen && w->roll > 0x4000) {
        // A free vine loses 2 percent of its speed per update and is pulled towards a tilt plus
        // roll of 0x10000, one full turn. At 0x14000 the pull takes off about 0.125.
        w->speed = w->speed * 0.98f - (static_cast<float>(w->tilt + w->roll - 0x10000) / 65535.0f) * 0.5f;
    }
    if (w->head.grab >= 0) {
        const int n = VineGrabTest(w->head.tip, kVineGrabRangeSq);
        if (n >= 0 && w->head.grab < kVineArmed)
            w->head.grab = 0;
        else if (n >= 0) {
            // A velocity of 4 gives speed 10; 12 or more gives the full 30.
            w->speed = std::clamp(2.5f * VelocityLength(n), 3.0f, 30.0f);
            e->index = static_cast<std::uint8_t>(n);
            SePlay(0, nullptr, 0, 0);
            VinePlayerPose(n, 186);
            VibrationStart(n, 2, 15, 2);
            VineSetFlag(task, kVineFrozenAtGrab, TimeStopMask != 0);
            w->head.grab = -1;
        }
    }
    if (w->head.grab >= 0 && w->head.grab < kVineArmed && !frozen) ++w->head.grab;
    if (!TimeStopMask) VineSetFlag(task, kVineFrozenAtGrab, false);
    if (VineFlag(task, kVineLaunched)) task->exec = TaskDelete;
}

} // namespace

// For stage 3 the low 16 bits count tenths, less one: 49 gives 5.0. Otherwise rotZ holds a float
// with its bytes reversed, whose whole part has its low two bytes swapped as well. For example
// 0x4846 reverses to the bits of 12800.0f, which is 0x3200; swapped that is 0x0032, or 50, and the
// bonus is 5.0. The range test also turns NaN into 0, since both comparisons fail on it.
float RollingLaunchBonus(int stage, std::int32_t rotZ) {
    if (stage == 3) return 0.1f * static_cast<float>(static_cast<std::int16_t>(rotZ) + 1);
    const float f = std::bit_cast<float>(Reverse32(static_cast<std::uint32_t>(rotZ)));
    // Only a float within the integer range is truncated.
    if (!(f >= -2147483648.0f && f < 2147483648.0f)) return 0.0f;
    const auto whole = static_cast<std::uint32_t>(static_cast<std::int32_t>(f));
    const auto low = static_cast<std::uint16_t>(((whole & 0xFFu) << 8) | ((whole >> 8) & 0xFFu));
    return 0.1f * static_cast<float>(static_cast<std::int16_t>(low));
}

void ObjectRolTuta(Task* task) {
    RollingEntry(task, 3);
}
void ObjectFgRolTuta(Task* task) {
    RollingEntry(task, 4);
}

void ObjectRolTutaTate(Task* task) {
    EntityData* e = task->entity;
    if (e->action != kCreate && e->action != kRun) e->action = kCreate;
    if (e->action == kCreate) {
        if (!TateCreate(task)) return; // the task is gone
    } else {
        TateRun(task);
    }
    // Deleted has already looked at the field in this update, so a 0 written between updates is
    // seen before this sets it back to 1.
    if (task->setEntry) task->setEntry->user = 1;
}
