// Object land pieces: a private copy of an object record placed at the
// object's position and rotation and registered as moving land, so players
// stand on and bump into solid objects as on the stage's land; the set-ups of
// objects and land children, their exec, destructors and displays.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"

#include <cstdint>

struct Task;
struct CollisionShape;
struct qzModel;
struct qzTexList;

// Held in the task's work-4 slot.
struct ComObjLandPiece {
    qzObject object;
    std::uint32_t objectExtra;
    qzVector centre;        // the model's centre in the world
    qzTexList* texList;     // for the display, or null
    const qzModel* model;   // for the display, or null
    std::uint32_t landFlags;
    std::uint8_t registered; // 1 while the piece has a moving-land entry
};

// Set-up flags (kept in the mode byte).
inline constexpr std::uint8_t kLandPieceFullRotation = 0x1;
inline constexpr std::uint8_t kLandPieceNearLights = 0x2;
inline constexpr std::uint8_t kLandPieceClip = 0x4;
inline constexpr std::uint8_t kLandPieceProximity = 0x80;

// The size class of a model's bounding radius r (r + 15 compared).
std::uint32_t ComObjLandSizeClass(float radius);

int ComObjLandPieceInit(Task* task, const qzObject* object, std::uint8_t flags);
int ComObjLandPieceInitEx(Task* task, const qzObject* object, std::uint8_t flags, std::uint32_t surfaceFlags);
Task* ComObjCreateChildLand(std::uint8_t flags, Task* parent, const qzObject* object);
Task* ComObjCreateChildLandEx(Task* parent, const qzObject* object, std::uint32_t surfaceFlags);
Task* ComObjCreateChildLandFixed(Task* parent, const qzVector* position, const qzAngle3* rotation);
// A land child of `object` placed at the position with the rotation (all three axes).
Task* ComObjCreateChildLandAt(const qzVector* position, const qzAngle3* rotation, Task* parent, const qzObject* object);
int ComObjSetupLandModel(Task* task, qzTexList* texList, const qzModel* model, const CollisionShape* shapes, int count,
                         const qzObject* object, std::uint8_t flags);
int ComObjSetupFixedLandModel(Task* task, const qzModel* model);
void ComObjLandExec(Task* task);
void ComObjLandRelease(Task* task);
void ComObjLandModelRelease(Task* task);
void ComObjLandDisplay(Task* task);
void ComObjLandDisplayYaw(Task* task);

// The program's fixed land records and the texture list of the second; their
// land model is the stage's to give (null: the piece has no land shape).
extern qzObject ComObjFixedLandObject;
extern qzObject ComObjFixedLandObject2;
extern qzTexList* ComObjFixedLandTexList;
