// The final boss's attack-against-defence test, shared by its two phases: a
// hit hurts the other side when the attack level of the hitting shape beats
// the defence level of the shape it met.
#pragma once

struct Task;
struct CollisionHitRecord;

// 1 when the attack level of the task's shape in the hit beats the defence
// level of the other task's shape; 0 for null or a shape out of range.
int BL1AttackBeatsDefence(const CollisionHitRecord* hit, const Task* task);
