// The kart racer task: state machine, ground probe, hits, spins, falls and
// respawns, boost, invincibility, engine sound and the story race's ends.
#include "src/Cart/ModeMain/cartCar.h"

#include "platform/memory/game_alloc.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/Cart/ModeMain/cart.h"
#include "src/Cart/ModeMain/cartCarLoad.h"
#include "src/Cart/ModeMain/cart_camera.h"
#include "src/Cart/ModeMain/cart_physics.h"
#include "src/Cart/ModeMain/cart_race_calls.h"
#include "src/collision/c_colli.h"
#include "src/core/adx_task.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_particle.h"
#include "src/figure/characters.h"
#include "src/world/land.h"

#include <cmath>
#include <cstring>

namespace {

// Runs one kart per task, frame by frame. CartCarCreate builds the task and CartCarInit fills its
// work from the start record; CartCarExec then saves the entity as prev, and StateMove lets the
// current state propose a new position. The ground probe corrects that proposal against the land,
// the position update makes it the entity's position and measures the velocity from the distance
// covered, and the fall check reads the result, so these three depend on their order. CartParams
// and CartCurrentKart are shared by the karts: CartCarExec overwrites both before each StateMove.
constexpr int kSoundLanding = 0x1A;
constexpr int kSoundWall = 18;
constexpr int kSoundCrash = 15;
constexpr int kSoundDrift = 0x10;
// The respawn counter starts at 1 and gains one a frame until it reaches this value, so the wait
// is 180 frames, the frame of the fall included.
constexpr int kRespawnHold = 181;

// The sphere for contacts with other objects has radius 10, wider than the radius of 6 that the
// ground probe uses against the land.
const CollisionShape kKartShape = {0, kShapeSphere, 7, 0x21, 0x400, {0.0f, 0.0f, 0.0f}, 10.0f, 0.0f, 0.0f, 0, 0, 0, 0};

float Horizontal(const qzVector& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

bool IsPlayer(const CartCarWork* w) { return w->playerNumber >= 0; }

// Makes a separate sound owner for each kart and sound id by offsetting the task's address. The
// result serves as a key and must not be read through.
const void* Owner(Task* task, int id) { return reinterpret_cast<const char*>(task) + id; }

// The cool-down gates the whole function, the mission's end included: within it a further wall
// contact changes nothing here. In story mission 3 the first wall hit that gets past it finishes
// the race.
void WallVoice(CartCarWork* w) {
    if (!IsPlayer(w) || w->hitVoiceCoolDown != 0) return;
    VoicePlay(2, CartCourseKind == kCartCourseSorla ? 1291 : 1671);
    if (CartIsStoryCourse(CartCourseKind) && MissionNumber == 3 && w->state != kCartFinished) {
        w->state = kCartFinished;
        CartTimeOverCreate();
    }
    w->hitVoiceCoolDown = kCartHitVoiceCoolDown;
}

// The story race's rules on top of the kart's frame.
void StoryRules(Task* task, CartCarWork* w) {
    EntityData* e = task->entity;
    // CartRaceOver is tested as well as the state because CartCarFinishSteer, later in the same
    // frame, replaces kCartFinished with kCartComputer; the state alone would let this fire again.
    if (MissionNumber == 1 && PlayerRings[0] >= 100 && w->state != kCartFinished && !CartRaceOver) {
        w->state = kCartFinished;
        CartRaceOver = 1;
        return;
    }
    if (CartTimeLeft <= 0) {
        if (w->state != kCartFinished) {
            w->state = kCartFinished;
            CartTimeOverCreate();
        }
        return;
    }
    const int gates = CartGateCount();
    // Acts 20 gates before the end of the course, so the story kart does not run past the last
    // gate. With 200 gates it triggers from progress 181.
    if (gates <= 0 || w->progress <= gates - 20) return;
    if (MissionNumber == 1) {
        // Mission 1 loops the course: the full speed is kept but turned straight along +z, to
        // match the zeroed rotation at the start point.
        const float length = std::sqrt(w->velocity.x * w->velocity.x + w->velocity.y * w->velocity.y +
                                       w->velocity.z * w->velocity.z);
        e->pos = {kCartStoryStartX, kCartStoryStartY, kCartStoryStartZ};
        w->velocity = {0.0f, 0.0f, length};
        e->rot = {0, 0, 0};
        w->progress = 0;
    } else {
        // Other missions repeat the last stretch: the kart goes back 3200 in x and progress drops
        // to match, 181 becoming 175 with 200 gates. The ending car is created on the first pass
        // only.
        w->progress = gates - 25;
        e->pos.x -= 3200.0f;
        if (!w->endingCar) w->endingCar = CartLimousineCreate(task);
    }
}

void StateMove(Task* task, CartCarWork* w) {
    EntityData* e = task->entity;
    // The movement starts from the present position; a state that adds nothing leaves the kart
    // where it is for the probe to check.
    w->proposed = e->pos;
    const int p = w->playerNumber >= 0 ? w->playerNumber : 0;
    const GamePad& pad = CartPadOf(p);
    CartDriveInput in{pad.stickX, IsPlayer(w) ? CartSteerInput(p) : 0, CartPlayerCount > 1};
    // Must be taken before the move, since CartCarPositionUpdate overwrites the velocity that
    // CartCarSpinCheck compares with it.
    const float speedBefore = Horizontal(w->velocity);
    switch (w->state) {
    case kCartDrive:
    case kCartDriftEntry:
    case kCartDrift: {
        w->accelHeld = (pad.held & 0x4) ? 1 : 0;
        w->brakeHeld = (pad.held & 0x402) ? 1 : 0;
        // After more than 10 frames in the air the brake no longer counts; the engine sound and
        // the brake lamps, which read this field, follow suit.
        if (w->airFrames > 10) w->brakeHeld = 0;
        // Runs before the driving step so that the boosted CartParams are already in place for
        // this frame's movement.
        CartCarBoostStep(task, w, (pad.pressed & 0x200) ? 1 : 0);
        if (w->state == kCartDrive) CartDrive(w, e, in);
        else if (w->state == kCartDriftEntry) CartDriftEntry(w, e);
        else CartDrift(w, e, in);
        if (w->state != kCartDrive) w->frameFlags |= kCartFlagDrifting;
        CartCarGroundProbe(task, w);
        CartCarPositionUpdate(task, w);
        CartCarSpinCheck(w, speedBefore);
        CartCarFallCheck(task, w);
        CartEngineSound(task, w);
        break;
    }
    case kCartSpin:
        w->frameFlags |= kCartFlagSpinning;
        CartSpin(w, e);
        CartEngineSound(task, w);
        CartCarGroundProbe(task, w);
        CartCarPositionUpdate(task, w);
        CartCarFallCheck(task, w);
        break;
    case kCartComputer: {
        const CartComputerCourse course{CartGatePoint, CartGateCount()};
        CartComputerDrive(w, e, course);
        CartEngineSound(task, w);
        CartCarGroundProbe(task, w);
        CartCarPositionUpdate(task, w);
        CartCarFallCheck(task, w);
        break;
    }
    case kCartLifted:
        // The lifted kart is held at a fixed quarter-turn yaw and rises 7 units a frame. Any
        // running boost and drift yaw are dropped.
        e->rot = {0, -0x4000, 0};
        w->proposed.y += 7.0f;
        w->yawOffset = 0;
        w->boostFrames = 0;
        CartEngineSound(task, w);
        CartCarGroundProbe(task, w);
        CartCarPositionUpdate(task, w);
        break;
    case kCartRollIn:
        CartRollIn(w, e);
        CartEngineSound(task, w);
        CartCarGroundProbe(task, w);
        CartCarPositionUpdate(task, w);
        break;
    default: break;
    }
}

} // namespace

CartCarWork CartCurrentKart;

// Puts the kart at its start and resets its race state. CartModelTable is copied here, so the
// table has to be filled before a kart is made; a kind outside the table falls back to row 0.
void CartCarInit(Task* task, CartCarWork* w) {
    EntityData* e = task->entity;
    e->pos = w->start.pos;
    e->rot = w->start.rot;
    const int kind = (w->start.kartKind >= 0 && w->start.kartKind < kCartKartKinds) ? w->start.kartKind : 0;
    const CartModelRow& row = CartModelTable[kind];
    w->model = row.model;
    w->farModel = row.farModel;
    w->texList = row.texList;
    w->driverModel = row.driverModel;
    w->state = kCartDrive;
    w->racerIndex = w->start.racerIndex;
    // Taken after the start position is set, so that prev does not hold the entity's old place.
    w->prev = *e;
    w->velocity = {};
    w->yawOffset = 0;
    w->progress = 0;
    w->laps = 0;
    w->highestLap = 0;
    w->leanAngle = {};
    w->boostCharge = 0;
    w->boostFrames = 0;
    w->framesFirst = w->framesLast = w->voiceCounter = 0;
    w->probe.radius = 6.0f;
    w->playerNumber = w->start.isPlayer ? w->start.racerIndex : -1;
    if (!w->start.isPlayer) {
        w->state = kCartComputer;
        // Computer karts are staggered by their index: racer 3 has gate 3 behind it and aims for
        // gate 4, in lane 1.
        w->targetGate = w->racerIndex + 1;
        w->lastGate = w->racerIndex;
        w->targetLane = w->lastLane = 1;
        w->speed = 0.0f;
        // The heading is measured a quarter turn from the entity's yaw, and the cast wraps it into
        // the signed 16-bit range: yaw 0 gives -0x4000, yaw 0xC000 gives -0x8000.
        w->heading = static_cast<std::int16_t>(w->start.rot.y - 0x4000);
    }
}

// Returns null when the task, its entity or its work cannot be allocated; the half-built task is
// deleted first. The start record is copied, so the caller need not keep it.
Task* CartCarCreate(const CartRacerStart* start) {
    Task* task = TaskCreate(2, CartCarExec, "cartExecuter");
    if (!task) return nullptr;
    task->display = CartCarDisplay;
    task->destructor = CartCarDestroy;
    task->displayAfterSorted = NullTaskFunc;
    task->displayShadow = CartCarShadeRender;
    task->entity = TaskAllocEntityData();
    if (!task->entity) {
        TaskDelete(task);
        return nullptr;
    }
    auto* w = static_cast<CartCarWork*>(MemCallocTagged(1, sizeof(CartCarWork), "cartCar", 652));
    if (!w) {
        TaskDelete(task);
        return nullptr;
    }
    task->work2 = w;
    w->start = *start;
    CartCarInit(task, w);
    PlayerEntities[0] = task->entity;
    CollisionInit(task, &kKartShape, 1, 3);
    ShadowTexCreate(&w->shade, 128, 2);
    return task;
}

void CartCarDestroy(Task* task) {
    auto* w = static_cast<CartCarWork*>(task->work2);
    if (w) {
        // The shadow texture's record lies inside the work, so it has to be released before the
        // work is freed.
        ShadowTexRelease(&w->shade);
        MemFreeTagged(w, "cartCar", 717);
        task->work2 = nullptr;
    }
    // Every kart writes slot 0 as it is made; only the kart that still holds it
    // may clear it, or a racer's end would take player 1's entity from another.
    if (PlayerEntities[0] == task->entity) PlayerEntities[0] = nullptr;
    // Clears the racer's slot as well, so that nothing reaches the ended task through CartRacers.
    for (Task*& racer : CartRacers)
        if (racer == task) racer = nullptr;
}

void CartCarExec(Task* task) {
    auto* w = static_cast<CartCarWork*>(task->work2);
    EntityData* e = task->entity;
    if (!w || !e) return;
    w->prev = *e;
    w->frameFlags = 0;
    // A copy, not a reference: changes made to the work later in the frame do not show in it,
    // which is why the speed cap below writes the velocity to both.
    CartCurrentKart = *w;
    if (IsPlayer(w)) CartSteerRecord(w->playerNumber, CartPadOf(w->playerNumber).stickX);

    if (CartRollInFlag) {
        w->state = kCartRollIn;
    } else if (CartHoldStart) {
        // While the start is held the kart only settles under gravity. The early return skips pad
        // driving, the speed cap, the timers and the story rules, but the kart still joins the
        // collision list.
        w->proposed = e->pos;
        CartGravityStep(w);
        CartCarGroundProbe(task, w);
        CartCarPositionUpdate(task, w);
        CartCarFallCheck(task, w);
        CollisionListAdd(task);
        return;
    }

    const int kind = (w->start.kartKind >= 0 && w->start.kartKind < kCartKartKinds) ? w->start.kartKind : 0;
    // Reloaded from the table each frame because the boost multiplies entries in place; without
    // this the factor of 1.5 would pile up frame after frame.
    CartParams = CartParamTable[kind];
    const float top = CartParams.v[9];
    const float length = qzVecLength(&w->velocity);
    // Scales the whole vector so that the direction is kept: with a top of 10 and a speed of 12.5
    // every component is multiplied by 0.8. The zero test avoids a division by zero.
    if (length != 0.0f && length > top) {
        const float s = top / length;
        w->velocity = {w->velocity.x * s, w->velocity.y * s, w->velocity.z * s};
        CartCurrentKart.velocity = w->velocity;
    }

    StateMove(task, w);

    if (w->hitVoiceCoolDown > 0) --w->hitVoiceCoolDown;
    // The flag falls in the same frame in which the count reaches zero; a count already at zero
    // leaves the flag alone.
    if (w->invincibleFrames > 0 && --w->invincibleFrames == 0) w->invincible = 0;

    if (CartIsStoryCourse(CartCourseKind)) StoryRules(task, w);

    if (CartRaceOver) {
        if (w->laps > 3) w->laps = 3;
        if (w->highestLap > 3) w->highestLap = 3;
        // CartCarFinishSteer clears start.isPlayer, so the hand-over happens once although
        // CartRaceOver stays set. playerNumber is kept, and with it the player's branches of the
        // position update and the fall check.
        if (w->start.isPlayer) CartCarFinishSteer(task, w);
    } else if (CartPickUpFlag && w->endingCar && w->state != kCartFinished) {
        w->state = kCartLifted;
    }
    CollisionListAdd(task);
}

void CartCarGroundProbe(Task* task, CartCarWork* w) {
    // Sweeps from last frame's position to the proposed one. On contact the probe's `to` replaces
    // the proposal, so everything after this works with the corrected position.
    w->probe.from = w->prev.pos;
    w->probe.to = w->proposed;
    w->probe.mask = 0;
    w->probe.radius = 6.0f;
    w->onGround = LandSphereProbe(&w->probe);
    if (w->onGround) {
        w->proposed = w->probe.to;
        w->groundNormal = w->probe.normal;
    }
    if (!w->onGround) {
        ++w->airFrames;
        return;
    }
    // The air count is read before it is reset below. Exactly 30 frames in the air raise no dust;
    // 31 do.
    if (w->airFrames > kCartDustAirFrames) {
        // The dust takes a velocity; a burst in place stands still.
        const qzVector still = {0.0f, 0.0f, 0.0f};
        EffSpawnDust(&task->entity->pos, &still, 3.0f);
        if (IsPlayer(w)) {
            SePlay(kSoundLanding, task);
            VibrationStart(0, 20, 4, 1);
        }
    }
    w->airFrames = 0;
}

void CartCarPositionUpdate(Task* task, CartCarWork* w) {
    EntityData* e = task->entity;
    e->pos = w->proposed;
    // Velocity is the distance really covered, after the probe's correction. Speed lost against
    // the land therefore shows up here, and CartCarSpinCheck acts on it.
    w->velocity = {w->proposed.x - w->prev.pos.x, w->proposed.y - w->prev.pos.y, w->proposed.z - w->prev.pos.z};
    // Computer karts stop here, so knock-back, wall hits and body tilt apply to player karts
    // alone.
    if (!IsPlayer(w)) return;
    if (w->onGround) {
        // A normal this flat means a surface within about 12 degrees of vertical, which counts as
        // a wall. The kart returns to lastGround, which the fall check last stored on an earlier
        // frame.
        if (std::fabs(w->groundNormal.y) < 0.2f) {
            w->knockBack = {w->groundNormal.x * 3.0f, 0.0f, w->groundNormal.z * 3.0f};
            w->velocity.y = 0.0f;
            e->pos = w->lastGround;
            SePlay(kSoundWall, task);
            VibrationStart(w->playerNumber, 30, 4, 1);
            WallVoice(w);
        }
        std::int32_t ax = 0, az = 0;
        LandTiltAngles(w->groundNormal, &ax, &az);
        // The body turns towards the slope with a step of 182, about one degree where 0x10000 is a
        // full turn, so it does not snap to the land's angle.
        w->bodyAngle.x = static_cast<std::int16_t>(AngleApproach(ax, 182, w->bodyAngle.x));
        w->bodyAngle.z = static_cast<std::int16_t>(AngleApproach(az, 182, w->bodyAngle.z));
    }
    // Added after the velocity was measured, so the push does not count as driving speed. It fades
    // by a tenth a frame: a push of 3 moves the kart 3, 2.7, 2.43 and so on, about 30 units in
    // all.
    e->pos.x += w->knockBack.x;
    e->pos.z += w->knockBack.z;
    w->knockBack.x *= 0.9f;
    w->knockBack.z *= 0.9f;
    CartPoseRecord(w->playerNumber, e->pos, e->rot);
    // Twenty degrees of wheel turn for each unit of speed, in angle units: a speed of 2 adds 40
    // degrees, or 7281.
    w->wheelAngle += static_cast<int>(qzVecLength(&w->velocity) * 20.0f * 182.04445f);
}

void CartCarSpinCheck(CartCarWork* w, float speedBefore) {
    // A loss of exactly 2.5 is still allowed: from 10 down to 7.5 the kart drives on, while 7.4
    // starts a spin.
    if (speedBefore - 2.5f <= Horizontal(w->velocity)) return;
    w->state = kCartSpin;
    // The spin follows the sign of the drift yaw, with zero counted as negative. 1820 is about ten
    // degrees a frame.
    w->spinSpeed = w->yawOffset < 1 ? -1820 : 1820;
    SePlay(kSoundCrash, &CartCurrentKart);
    VoicePlay(2, CartCourseKind == kCartCourseSorla ? 1321 : 1693);
}

void CartCarFallCheck(Task* task, CartCarWork* w) {
    EntityData* e = task->entity;
    if (w->onGround) w->lastGround = e->pos;
    const float lowest = CartCourseLowestHeight();
    if (!IsPlayer(w)) {
        if (e->pos.y >= lowest) return;
        const int gates = CartGateCount();
        float x = e->pos.x, z = e->pos.z;
        // x and z start as the kart's own position, so they hold usable values whatever the gate
        // lookup does.
        CartGatePoint(w->lastGate, w->lastLane, &x, &z);
        e->pos = {x, w->lastGround.y + 170.0f, z};
        w->prev.pos.y += 10.0f;
        // Must come before lastGate is changed, since both are worked out from its old value; the
        // target ends up one gate ahead of it.
        w->targetGate = w->lastGate - 4;
        w->lastGate -= 5;
        if (gates > 0) {
            // C++ keeps the sign in %, so the count is added and the remainder taken again: with
            // 100 gates, -2 becomes 98.
            w->targetGate = (w->targetGate % gates + gates) % gates;
            w->lastGate = (w->lastGate % gates + gates) % gates;
        }
        // Almost stops the kart but keeps a hundredth of the motion, from which
        // CartHeadingFromVelocity, called below, takes the heading.
        w->velocity = {w->velocity.x / 100.0f, 0.0f, w->velocity.z / 100.0f};
        w->yawOffset = 0;
        e->mode = 0;
        CartHeadingFromVelocity(w, e);
        return;
    }
    // Once the counter runs, height no longer matters: the kart is held at its previous position,
    // which may lie above the limit, and the wait must still finish.
    if (w->respawnCounter == 0 && e->pos.y >= lowest) return;
    if (w->respawnCounter == 0) {
        // The story race settles the outcome on the first frame of the fall: no lives left means
        // game over and no respawn, otherwise the end reason asks for the restart point while the
        // wait goes on.
        if (CartStoryFlag) {
            if (PlayerLives[0] <= 0) {
                w->state = kCartFinished;
                EndReason = kEndGameOver;
                return;
            }
            EndReason = kEndRestartPoint;
        }
        w->respawnCounter = 1;
    }
    if (w->respawnCounter < kRespawnHold) {
        ++w->respawnCounter;
        e->pos = w->prev.pos;
        e->rot = w->prev.rot;
        if (w->respawnCounter < kRespawnHold) return;
    }
    const int gates = CartGateCount();
    // The player loses five gates. Going back over the start line outside the story also takes a
    // lap: with 100 gates, progress 3 becomes 98 and laps drops by one. In the story, progress
    // stops at 1.
    w->progress -= 5;
    if (w->progress < 0) {
        if (!CartStoryFlag && gates > 0) {
            --w->laps;
            w->progress = (w->progress % gates + gates) % gates;
            w->lapLost = 2;
        } else {
            w->progress = 1;
        }
    }
    float x = e->pos.x, z = e->pos.z;
    CartGatePoint(w->progress, 1, &x, &z);
    e->pos = {x, w->lastGround.y + 150.0f, z};
    w->velocity = {w->velocity.x / 100.0f, 0.0f, w->velocity.z / 100.0f};
    w->yawOffset = 0;
    w->leanAngle = {};
    // Back to zero, so that the height test above can catch the next fall.
    w->respawnCounter = 0;
}

// Turns charge into a ready flag, and the flag plus a button press into 120 boost frames. While a
// boost runs, a press is ignored, though a new charge can still make the next boost ready.
void CartCarBoostStep(Task* task, CartCarWork* w, int pressed) {
    if (!IsPlayer(w)) return;
    KartWindowRecord& ready = CartBoostText[w->playerNumber & 1];
    if (w->boostCharge >= 20) {
        ready.shown = 1;
        w->boostCharge = 0;
    }
    if (w->boostFrames > 0) {
        --w->boostFrames;
        // Lasts for this frame only, as CartCarExec reloads CartParams before the next move.
        CartParams.v[0] *= 1.5f;
        CartParams.v[3] *= 1.5f;
        // The powder is left where it is made: no speed of its own beyond
        // each particle's random spread.
        const qzVector below{task->entity->pos.x, task->entity->pos.y - 8.0f, task->entity->pos.z};
        const qzVector still{0.0f, 0.0f, 0.0f};
        CreatePowderExecute(5, &below, w->playerNumber, &still);
    } else if (ready.shown && pressed) {
        w->boostFrames = 120;
        ready.shown = 0;
        const float length = qzVecLength(&w->velocity);
        if (length > 0.0f) {
            // Sets the speed to 20 whatever it was, keeping the direction; a standing kart gets no
            // push. The next frame's cap in CartCarExec applies to it again.
            const float s = 20.0f / length;
            w->velocity = {w->velocity.x * s, w->velocity.y * s, w->velocity.z * s};
        }
        CartKindSound(w, 1);
        VibrationStartPulse(w->playerNumber, 4, 50, 120);
    }
}

// Plays for player karts only. A looping sound is asked for again on each frame it should go on,
// and each sound has its own owner key, so one can be stopped without the others.
void CartEngineSound(Task* task, CartCarWork* w) {
    if (!IsPlayer(w)) return;
    const int kind = w->start.kartKind;
    const int engine = CartExParam(kind, 0);
    const int brake = CartExParam(kind, 1);
    const float s = Horizontal(w->velocity);
    const float* at = &task->entity->pos.x;
    auto hold = [&](int id) { SePlayTimedAt(id, Owner(task, id), at, 1, -20, 2); };
    auto stop = [&](int id) { SeStopByOwner(Owner(task, id)); };
    switch (w->state) {
    case kCartDrive: {
        const int tunnel = CartInTunnel(w) ? 1 : 0;
        // On the frame the kart enters or leaves a tunnel only the change is recorded; the pedals
        // decide the sounds again from the next frame.
        if (tunnel != w->inTunnel) {
            w->inTunnel = tunnel;
        } else if (w->accelHeld) {
            hold(engine);
            stop(kSoundDrift);
        } else if (w->brakeHeld && s > 3.0f) {
            hold(brake);
            stop(engine);
        } else {
            stop(brake);
            stop(engine);
        }
        // The pitch moves in whole steps of speed: 5.8 is cut to 5 and gives 1280. The 16-bit
        // value would wrap from a speed of 128.
        SeSetPitchOwned(Owner(task, engine), engine, static_cast<std::int16_t>(static_cast<int>(s) * 256));
        break;
    }
    case kCartDriftEntry:
    case kCartDrift: {
        const int tunnel = CartInTunnel(w) ? 1 : 0;
        if (tunnel != w->inTunnel) {
            w->inTunnel = tunnel;
            stop(engine);
            stop(brake);
        } else if (w->accelHeld) {
            hold(engine);
            stop(brake);
        } else if (w->brakeHeld && s > 3.0f) {
            hold(brake);
            stop(engine);
        } else {
            stop(engine);
            stop(brake);
        }
        hold(kSoundDrift);
        SeSetPitchOwned(Owner(task, engine), engine, static_cast<std::int16_t>(static_cast<int>(s) * 256));
        break;
    }
    case kCartLifted:
    case kCartRollIn: SePlayLoopAt(engine, Owner(task, engine), at, -20); break;
    default: break;
    }
}

void CartCarFinishSteer(Task* task, CartCarWork* w) {
    const int gates = CartGateCount();
    w->state = kCartComputer;
    w->targetLane = 1;
    // Steers for the second gate ahead, wrapping at the end of the course: with 100 gates and
    // progress 98 the target is gate 0 and the last gate 99.
    w->targetGate = gates > 0 ? (w->progress + 2) % gates : w->progress + 2;
    w->lastGate = gates > 0 ? (w->progress + 1) % gates : w->progress + 1;
    const float v = qzVecLength(&w->velocity);
    // A kart that stood still at the finish gets a speed of 10, so the computer driving does not
    // start from zero.
    w->speed = v != 0.0f ? v : 10.0f;
    w->yawOffset = 0;
    w->start.isPlayer = 0;
    float x = 0.0f, z = 0.0f;
    if (CartGatePoint(w->targetGate, 1, &x, &z)) {
        float cx = 0.0f, cz = 0.0f, x2 = 0.0f, z2 = 0.0f;
        CartGatePoint(w->targetGate, 0, &cx, &cz);
        CartGatePoint(w->targetGate, 3, &x2, &z2);
        // Points the kart at the middle of the target gate, halfway between lanes 0 and 3.
        w->heading = static_cast<int>(std::atan2((cz + z2) * 0.5f - task->entity->pos.z,
                                                 (cx + x2) * 0.5f - task->entity->pos.x) *
                                      kRadiansToAngle);
    }
}

void CartCarHitByCar(Task* task, float carX, float carZ) {
    auto* w = static_cast<CartCarWork*>(task->work2);
    if (!w) return;
    SePlay(kSoundWall, task);
    // Pushes the kart away from the car by a tenth of the distance between them: 30 units apart
    // gives a push of 3. The position update applies and fades it.
    w->knockBack = {(task->entity->pos.x - carX) * 0.1f, 0.0f, (task->entity->pos.z - carZ) * 0.1f};
    w->velocity = {w->velocity.x * 0.8f, w->velocity.y * 0.8f, w->velocity.z * 0.8f};
    VibrationStart(w->playerNumber >= 0 ? w->playerNumber : 0, 30, 5, 1);
    // In story mission 2 a single hit by a car ends the run: game over without lives, otherwise
    // the restart point.
    if (CartStoryFlag && MissionNumber == 2) EndReason = PlayerLives[0] <= 0 ? kEndGameOver : kEndRestartPoint;
}

void CartInvincibleStart(Task* task) {
    auto* w = static_cast<CartCarWork*>(task->work2);
    if (!w) return;
    w->invincible = 1;
    // Set afresh on each call, so a second item restarts the full 1260 frames and does not add to
    // what is left.
    w->invincibleFrames = 1260;
    JinglePlay("invncibl.adx");
    CartMutekiCreate(task);
}
