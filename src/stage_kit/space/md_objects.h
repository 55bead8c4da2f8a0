// Stage 32's moving-land objects, floating containers, floating bomb and
// carriable, which stage 44 places too: they keep nothing of stage 32's own.
#pragma once

struct EntityData;
struct Task;

void ObjectMdTank(Task* task);      // "TANK"
void ObjectMdAirCont(Task* task);   // "AIRCONT"
void ObjectMdContBox(Task* task);   // "MDCONTBOX"
void ObjectMeteoShut(Task* task);   // "METEOSHUT"
void ObjectMdIron3(Task* task);     // "IRON3"
void ObjectMdSolid3(Task* task);    // "SOLID3"
void ObjectCarryPic(Task* task);    // "PIC"
void ObjectHazBomb(Task* task);     // "O HAZ BOMB"
void ObjectMdContWood(Task* task);  // "MDCONTWOOD"
void ObjectLightEff(Task* task);    // "LIGHTEFF" (stage 33 places it too)

// --- LIGHTEFF, the glow card ---

void LightEffExec(Task* task);
void LightEffDisplay(Task* task);

// --- PIC, the carriable ---

// The look of parameter 1: its whole part as an unsigned 32-bit number, mod 3.
int PicLook(float parameter1);
void PicExec(Task* task);
void PicDisplay(Task* task);

// --- Moving-land objects and the floating bomb ---

// How near a player makes the land of the container box (80) and of the
// shutter and the floating container (120) active: strictly nearer.
inline constexpr float kContBoxLandReach = 80.0f;
inline constexpr float kAirLandReach = 120.0f;
// Sets the land-active flag 0x100 while a player is within `reach`.
void LandActivity(Task* task, float reach);
// One frame of the bomb's climb (speed in scale z, 0.06 less a frame); true
// when the climb has stopped.
bool HazBombClimb(EntityData* entity);
void HazBombExec(Task* task);

// --- IRON3, SOLID3, MDCONTWOOD and TANK ---

// 1 when `other` may break a container: a thrown object, or a player's touch
// in one of its breaking moves (a speed character's spin unless it stands on
// the container; a treasure hunter's kick or stomp).
int ContainerBreakCheck(Task* container, Task* other);
// The shade pass of a floating container's shade child.
void ContainerShadowDisplay(Task* child);
void TankExec(Task* task);
void TankDisplay(Task* task);
// Keeps the broken flag in the placement entry's user byte.
void TankDestroy(Task* task);
