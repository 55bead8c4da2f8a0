// The invisible collision shape objects that stage designers place to block
// or bound the players: sphere, cylinder, box, wall plane and circle
// (object-list entry functions, each also its exec).
#pragma once

struct Task;
struct EntityData;

// The circle's shape kind: no pair routine answers it yet.
inline constexpr unsigned char kShapeCircle = 10;

void ObjectCollisionSphere(Task* task);
void ObjectCollisionCylinder(Task* task);
void ObjectCollisionBox(Task* task);
void ObjectCollisionWall(Task* task);
void ObjectCollisionCircle(Task* task);
// The first shape's three sizes from the parameters (each + 10), then the
// bounding radius again.
void SampleObjUpdateCollision(EntityData* entity);
