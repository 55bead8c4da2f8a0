// The engine room's floating platforms STEP and STEPB, and the body they
// share with the riding platform LASTSTEP: the placement's mode, the moves
// of the shared motion profile, the one-way lifts started by a rider, the
// bob, the carry of the riders and the moving land. What differs between
// the platform kinds (and the later bases that reuse them) is an
// `EeLiftStyle` row. The dark colony's "STEP" is the walled platform under a
// light zone, with a deck box, standing by either player, a centred lift
// that neither bobs nor takes its rider back, and no second clunk.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"

struct CollisionShape;
struct EntityData;
struct Task;

// The entries of stage 24's list.
void ObjectEeStep(Task* task); // "STEP", "STEP_FAR": the moving platform
void ObjectEeStepB(Task* task); // "STEPB", "STEPB_FAR": the second moving platform

// The modes of rotation x bits 0-3 (taken modulo 6).
inline constexpr int kEeStepStill = 0;
inline constexpr int kEeStepUpDown = 1;
inline constexpr int kEeStepSlide = 2;
inline constexpr int kEeStepSwing = 3;
inline constexpr int kEeStepLiftUp = 4;
inline constexpr int kEeStepLiftDown = 5;
// The lift bits of the hit byte.
inline constexpr std::uint8_t kEeLiftFar = 0x1;
inline constexpr std::uint8_t kEeLiftMoving = 0x2;
// An idle counter above this lets a lift start; it stops counting at the cap.
inline constexpr int kEeLiftIdleStart = 30;
inline constexpr int kEeLiftIdleCap = 125;

// The platforms' work: the land record and the move state (the riding
// platform's counters too).
struct EeStepWork {
    qzObject land;
    qzVector start;
    qzVector end;
    std::int32_t swing;
    float bob;
    std::int32_t bobPhase;
    float slide;
    int clunk; // frames to the second clunk of a lift's arrival
    int ride;  // the riding platform: frames carried (0 to 127)
    int rail;  // the riding platform: guard-rail counter (0 to 65)
    int core;  // the riding platform: frames the engine core has run (0 to 50)
};

// What a lift does beside moving: -1 for a sound it does not play.
struct EeLiftStyle {
    int hum;            // kept playing while moving
    int humFrames;
    int arrival;        // played on each arrival
    bool clunkOut;      // the second clunk after arriving at the far end
    bool clunkBack;     // ... and after arriving back at the start
    bool vibrate;       // player 1's pad shakes when it starts
    int volume;         // of the hum and the arrival (0: the sound's own)
    bool arrivalAt;     // the arrival sounds at the platform, not everywhere
};
// The lifts of STEP/STEPB (lift up: no clunk back at the start; lift down:
// both) and of the riding platform (silent).
extern const EeLiftStyle kEeStepLiftUpStyle;
extern const EeLiftStyle kEeStepLiftDownStyle;
extern const EeLiftStyle kEeLastStepLiftStyle;
// The colony's lifts: a 30-frame hum, the arrival sound, no second clunk.
extern const EeLiftStyle kLcStepLiftStyle;
inline constexpr int kEeClunkFrames = 10;
inline constexpr int kEeClunkSound = 0x12;

// What a platform kind brings: its land template and model by name, and the
// boxes of its collision child (none: no child).
struct EeStepKind {
    const char* land;
    const char* model;
    const CollisionShape* walls;
    int wallCount;
    int allocLine;
};

int EeStepModeOf(const EntityData* e);
// The lifts' call radius: 2 x (10 h + 10) with h = rotation x bits 8-15.
float EeStepCallRadius(const EntityData* e);
// The start moved by d along the direction angle (about y).
qzVector EeStepAlong(const qzVector& start, float d, std::int32_t direction);
// The end point: the start plus (p1, 0, 0) turned by the direction angle,
// or the start itself when p1 < 0.1.
qzVector EeStepEndPoint(const qzVector& start, float p1, std::int32_t direction);

// Fills the work at the entity's place (start, end, land copy with the
// template; the land is not registered yet). The end lies along rotation z,
// or along `direction` where a base gives its own.
void EeStepWorkInit(EeStepWork* w, const EntityData* e, const qzObject* tmpl);
void EeStepWorkInit(EeStepWork* w, const EntityData* e, const qzObject* tmpl, std::int32_t direction);
// Modes 1 to 3 at the frame counter, travelling along rotation z.
void EeStepMoveByProfile(EeStepWork* w, EntityData* e, unsigned frame);
// The same along `direction`, the swing taking `swingHalfPeriod` (0: the
// swinging platform stays where it is).
void EeStepMoveAlong(EeStepWork* w, EntityData* e, unsigned frame, std::int32_t direction, int swingHalfPeriod);
// One frame of a lift (modes 4 and 5): the hit byte's far/moving bits, the
// idle counter given, whether player 1 stands on it and whether a player is
// within the call radius of the start.
void EeStepLift(Task* task, EeStepWork* w, int idle, bool standing, const EeLiftStyle& style);
// The clunk countdown: the clunk sound when it runs out.
void EeStepClunk(EeStepWork* w);
// The bob of a start point at a frame: 3 sin((trunc |start| + frame) x 512).
std::int32_t EeStepBobPhase(const qzVector& start, unsigned frame);
float EeStepBob(const qzVector& start, unsigned frame);
// Bob, the carry slots of this frame's movement (from `before` and the bob
// before), the land record's place, and the land-live bit within `liveRadius`.
void EeStepFinish(Task* task, EeStepWork* w, const qzVector& before, float bobBefore, unsigned frame, float liveRadius);
// The same with the bob phase given (0: no bob).
void EeStepFinishAt(Task* task, EeStepWork* w, const qzVector& before, float bobBefore, std::int32_t bobPhase,
                    float liveRadius);

void EeStepExec(Task* task);
void EeStepDisplay(Task* task);
void EeStepBDisplay(Task* task);
void StepRelease(Task* task);

// The colony's platform: centred within 50 of the world origin on the x-z
// plane; whether a rider standing on a lift waiting at its far end sends it
// back (not on a centred lift going up).
bool LcStepCentred(const qzVector& at);
bool LcStepRiderSendsBack(bool centred, int mode);
void LcStepExec(Task* task);
void LcStepDisplay(Task* task);
