// Stage 34's electric columns ELEPIL (thin, with a camera-facing glow) and
// ELEPIL2 (thick, its electricity a 30-model sequence started at a random
// point). Both only block.
#pragma once
#include <cstdint>

struct CollisionShape;
struct EntityData;
struct Task;
struct qzChunkModel;

extern const CollisionShape kElepilShape;
extern const CollisionShape kElepil2Shape;
inline constexpr int kElepil2Frames = 30;

// The electricity entry of a column with `phase` at frame T.
int Elepil2Frame(int phase, unsigned frame);

void ElepilInit(Task* task);
void Elepil2Init(Task* task);
// The thin column at its position: the column model with its texture cell
// of `frame` (stepping every frame, as DrawObjectUvCells steps), then the
// glow turned about y by the camera's yaw and drawn with render flag 0x8000
// and blend word 0x2500, the flags put back. Either model may be missing.
void ElepilDraw(const EntityData* e, qzChunkModel* column, qzChunkModel* glow, std::uint32_t frame,
                std::int32_t cameraYaw);
void ElepilDisplay(Task* task);
void Elepil2Display(Task* task);
