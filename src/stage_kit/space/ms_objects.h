// Stage 44's own objects: the gravity sources, the ore and the rising light
// lines, the MadBox pair and the trucks on their looping paths, the floating
// platforms, lamps and fire balls, the marker pads, the shutter that a kicked
// object opens, the pole, planter, fence and the stage platforms. Stage 50
// places them too.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "src/effect/ef_shade.h"
#include "src/effect/ef_wind.h"

struct CollisionShape;
struct EntityData;
struct PathRecord;
struct Task;

// --- Entries of the object list ---
void ObjectGravSw(Task* task);   // "GRAV_SW"
void ObjectMsShut(Task* task);   // "SHUT"
void ObjectMsFireBall(Task* task); // "FIREBALL"
void ObjectDmk(Task* task);      // "DMK"
void ObjectOre(Task* task);      // "ORE"
void ObjectSl(Task* task);       // "SL"
void ObjectAshiba(Task* task);   // "ASHIBA"
void ObjectMsStage(Task* task);  // "STAGE", "STAGE_F"
void ObjectFb2(Task* task);      // "FB2"
void ObjectMsPole(Task* task);   // "POLE"
void ObjectPlanter(Task* task);  // "PLANTER"
void ObjectLine(Task* task);     // "LINE"
void ObjectMsFence(Task* task);  // "FENCE"

// --- GRAV_SW ---

enum : int { kGravSphere = 0, kGravCapsule = 1, kGravNormal = 2 };
// Its work: the wind-source link first, so the list node is the work.
struct GravSwWork {
    WindSource link;
    Task* task;
};
// The kind of a source: rotation X's low 4 bits modulo 3.
inline constexpr int GravSwKind(std::int32_t rotX) { return (rotX & 0xF) % 3; }
// Samples one source at `point`: a normal-gravity zone overrides, a sphere or
// capsule claims an unclaimed sample. A point on the centre or the axis (no
// direction) leaves the sample alone.
void GravSwSample(WindSource* source, const qzVector* point, WindResult* sample);
// A direction turned into the capsule's frame (by -Z, then -Y) and back.
qzVector GravSwIntoFrame(const qzVector& v, std::int32_t rotY, std::int32_t rotZ);
qzVector GravSwOutOfFrame(const qzVector& v, std::int32_t rotY, std::int32_t rotZ);
void GravSwExec(Task* task);
void GravSwDestroy(Task* task);

// --- ORE and LINE ---

// Large ore needs two counted attacks, small (parameter 1 >= 1.0) one.
inline constexpr bool OreIsSmall(float parameter1) { return parameter1 >= 1.0f; }
inline constexpr int kOreBroken = 2;
inline constexpr int kOreCoolDown = 15;
// One frame of the attack count (entity byte 1) and the cool-down (byte 3):
// 0 nothing counted, 1 a dent, 2 this frame broke the ore.
int OreAttackStep(EntityData* e, bool attacked, bool small);
// One frame of the wobble (angle in scale y, speed in scale z).
void OreWobbleStep(EntityData* e);
void OreExec(Task* task);
void OreDisplay(Task* task);
// Writes the count back into the placement entry's user byte, as the
// tank of the containers does.
void OreDestroy(Task* task);
// The next phase of a rising line: above 1.0 it starts again at 0.
float LineStep(float phase, float parameter1);
void LineExec(Task* task);
void LineDisplay(Task* task);

// --- Paths of the moving machines ---

// Walks `distance` (signed) along a looping kind-1 path from (segment,
// fraction): the position, the direction of the segment reached (may be
// null) and its angles mixed over the 16-bit difference. Zero-length
// segments are stepped over; a path of another kind, without points or of
// fewer than two points does nothing. Always 0.
int PathAdvance(const PathRecord* path, std::int32_t* segment, float* fraction, float distance, qzVector* position,
                qzVector* direction, std::int32_t* angleX, std::int32_t* angleY);

// The moving-land class by the land model's radius + 15, over a base.
std::uint32_t MsLandClass(float radiusPlus15, std::uint32_t base);

// The path cursor and moving land of a machine (MadBox, truck, trailer).
struct MachineWork {
    qzObject land; // the moving-land record, copied whole from the stage data
    float fraction;
    std::int32_t segment;
    float speed;
    ShadeTexture shadow; // the MadBox's cast shade (no texture on the trucks)
};
// Shared by the MadBox and the trucks: the work (null before creation), the
// machine's matrix (translate, rotate Z, X, Y), the moving land registered
// at the machine (a whole copy of `record`, evaluation bits 0 and 1 cleared,
// its angles from the matrix; nothing without a model) and one frame of the
// carrying: each present player's change of position and the angle changes
// from the placement `before` to the entity's present one into the carry
// record (task work area 3), the land moved along.
MachineWork* MachineWorkOf(Task* task);
qzMatrix MachineMatrix(const qzVector& pos, const qzAngle3& rot);
void MachineLandStart(Task* task, const qzObject* record);
void MachineCarry(Task* task, const qzVector& beforePos, const qzAngle3& beforeRot);
// A machine's placement from its cursor moved by `distance`: the midpoint of
// the cursor and a point `ahead` further, heading along them; angles set at
// once for distance 0, else eased 0.3 of the way. `averageTilt` takes X and Z
// from both samples and the heading after removing them (the trucks).
void MachinePlace(qzVector* direction, Task* task, float distance, float ahead, bool averageTilt);
void MachineDestroy(Task* task, const char* source, int line);

// --- MadBox ---

inline constexpr float kMadBoxSpacing = 180.0f;
// The speed law: (speed + 0.03) x 0.98 within [1, 13].
float MadBoxSpeedStep(float speed);
void MadBoxCreate(Task* task);
int MadBoxPathPlace(qzVector* direction, Task* task, float distance);
void MadBoxExec(Task* task);
void MadBoxDisplay(Task* task);
void MadBoxShadow(Task* task);
void MadBoxDestroy(Task* task);

// --- Trucks ---

// The light bar's two steps at `frame`: lit (f) and the solid one ahead (g),
// each folded into 0..4..1.
void TruckLightSteps(std::uint32_t frame, int* lit, int* ahead);
void MsTruckCreate(Task* task);
int MsTruckPathPlace(qzVector* direction, Task* task, float distance);
void MsTruckExec(Task* task);
void MsTruckDisplay(Task* task);
void MsTruckDestroy(Task* task);

// --- ASHIBA, SL, FIREBALL, FB2 ---

void MsAshibaExec(Task* task);
void MsAshibaDisplay(Task* task);
void MsAshibaDestroy(Task* task);
// The look of SL: parameter 1's whole part as an unsigned 32-bit number, mod 3.
int SlLook(float parameter1);
void SlDisplay(Task* task);
// The fuse: the ball bursts once its timer passes this.
inline constexpr int kFireBallFuse = 120;
void MsFireBallExec(Task* task);
void MsFireBallDisplay(Task* task);
// The harmless and the hurting sphere of the FB2 ball.
const CollisionShape& Fb2BallShape(float parameter3);
void Fb2BallCreate(Task* ball);
void Fb2BallExec(Task* ball);
void Fb2BallDisplay(Task* ball);
void Fb2BallDestroy(Task* ball);
void Fb2BallPlace(Task* ball, float distance);

// --- DMK, SHUT, POLE, PLANTER, FENCE ---

// The DMK look: the low two bits of parameter 1's whole part.
int DmkLook(float parameter1);
void DmkExec(Task* task);
void DmkDisplay(Task* task);
void DmkDestroy(Task* task);
void MsShutExec(Task* task);
void MsShutDisplay(Task* task);
void MsShutDestroy(Task* task);
// The pole light's steps at `frame`: the step k of the fading copy, the solid
// step k2 ahead and the fade.
void MsPoleSteps(std::uint32_t frame, int* k, int* k2, float* fade);
void MsPoleDisplay(Task* task);
void PlanterDisplay(Task* task);
// The fence strip's U offset: (speed x frame) mod 512 in 16 bits.
std::int16_t MsFenceScroll(float parameter1, std::uint32_t frame);
void MsFenceDisplay(Task* task);
