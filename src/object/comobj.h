// The common object layer: how a placed object's entry function runs
// (clip, set-up, behaviour, collision, retirement, destructor), ComObjInit that
// makes a drawn model with collision in one call, the child tasks that carry
// extra volumes and targets, the column table of stackable objects, the
// common sounds, blinking, and the trivial rows of every object list.
//
// Entity bytes as common objects use them: byte 0 (`action`) is the object's
// mode byte, byte 1 (`command`) its state byte, byte 2 (`mode`) the kind byte
// (1 a player, 17 a ring, 23 a box child), byte 3 (`index`) the index byte;
// `counter` is the timer word.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct CollisionShape;
struct qzTexList;

// The clip distance of objects without a placement entry (410 squared).
inline constexpr float kObjectDefaultRangeSq = 168100.0f;

// ComObjInit flags (kept in the mode byte).
inline constexpr std::uint8_t kComObjFullRotation = 0x1;
inline constexpr std::uint8_t kComObjNearLights = 0x2;
inline constexpr std::uint8_t kComObjClipEveryFrame = 0x4;

// 1 when set up, 0 when the clip test deleted the task (do not touch it then).
int ComObjInit(std::uint8_t flags, Task* task, void* chunkModel, CollisionShape* shapes, int count,
               qzTexList* texList);
void ComObjExec(Task* task);
void ComObjDisplay(Task* task);
void ComObjDisplayYaw(Task* task);
// For objects whose work slot 2 holds a qzModel: drawn depth-sorted.
void ComObjDisplaySorted(Task* task);
void ComObjDisplayYawSorted(Task* task);
// Destructor of ComObjInit objects: work slots 2 and 3 point at static data.
void ComObjRelease(Task* task);
// A shared exec: the clip test, then the collision registration.
void ObjectClipAndCollide(Task* task);
// A placement parameter truncated toward zero as the game converts it, held
// to the int range (NaN gives 0), so that a wild value from a placement file
// cannot make the conversion undefined.
int ComObjParamInt(float value);
// A float kept as a plain number in a task work slot (its destructor clears
// the slot before deletion frees the slots).
float ComObjSlotFloat(void* const& slot);
void ComObjSetSlotFloat(void*& slot, float value);
// The destructor of objects that carry an enemy work in work slot 2: the
// enemy work's release (EnemyDestructor), then the work is freed and the slot
// cleared.
void ObjectReleaseCommon(Task* task);

// Children; null when the child cannot be made.
Task* ComObjCreateCollisionChild(Task* parent, const CollisionShape* shapes, int count, std::uint8_t flags);
Task* ComObjCreateBoxChild(Task* parent, const qzAngle3* rotation, const qzVector* halfSize);
Task* ComObjCreateHitChildAt(Task* parent, const qzVector* position, std::uint8_t index, const CollisionShape* shape);
Task* ComObjCreateChildAt(Task* parent, const qzVector* position);
Task* ComObjCreateChildAtMarked(Task* parent, const qzVector* position);
void ComObjBoxChildExec(Task* task);
void ComObjHitChildStart(Task* task);
void ComObjHitChildExec(Task* task);
// 1 when the task's parent is being deleted this frame.
int ComObjParentDying(const Task* task);

// The static collision templates of the targets and the box children.
extern const CollisionShape ComObjTargetShape;
extern const CollisionShape ComObjBoxChildShape;

// Kinds 0 to 10 only.
void ComObjPlaySe(int kind, const qzVector* position);
void ComObjDmySeExec(Task* task);

// The column table of stackable objects.
inline constexpr int kComObjColumnSlots = 256;
extern Task* ComObjColumnTable[kComObjColumnSlots];
int ComObjColumnRegister(Task* task);
void ComObjColumnDropAbove(const qzVector* point);
void ComObjColumnRelease(Task* task);

int PlayerIndexByHeldObject(const Task* task);
int CameraWithinDistSq(const qzVector* point, float distSq);
float BlinkFactor(int on, int period, int fade);
std::uint32_t BlinkGreyColour();

// Rows of nearly every object list.
void ObjectModMod(Task* task);
void ObjectGLightSw(Task* task);
void ObjectClipOnly(Task* task);
// The light-zone manager's task while one exists.
extern Task* GLightSwManager;
