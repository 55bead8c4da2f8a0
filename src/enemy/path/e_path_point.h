// Points and vectors in an enemy's own frame: turned by the enemy's rotation
// (first about Y, then X, then Z, the order in which the robots are drawn)
// and, for points, moved to its position. The path-flying robots, the jet
// fighters and the ground charger place their muzzles, jets and lights so.
#pragma once

struct EntityData;
struct qzVector;

// The local point, turned and moved to the entity's position, written back.
void EnemyLocalPoint(const EntityData* entity, qzVector* point);
// The local vector, turned the same way without the move, written back.
void EnemyLocalVector(const EntityData* entity, qzVector* vector);
