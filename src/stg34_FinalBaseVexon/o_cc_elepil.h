// Stage 34's electric columns ELEPIL (thin, with a camera-facing glow) and
// ELEPIL2 (thick, its electricity a 30-model sequence started at a random
// point). Both only block.
#pragma once

struct CollisionShape;
struct Task;

extern const CollisionShape kElepilShape;
extern const CollisionShape kElepil2Shape;
inline constexpr int kElepil2Frames = 30;

// The electricity entry of a column with `phase` at frame T.
int Elepil2Frame(int phase, unsigned frame);

void ElepilInit(Task* task);
void Elepil2Init(Task* task);
void ElepilDisplay(Task* task);
void Elepil2Display(Task* task);
