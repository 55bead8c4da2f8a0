// Stage 27's background task "BgInit": it holds the renderer in its
// multi-light mode, lights the followed player's lamp, draws the far
// background, switches players near a platform's light zone to light slot 3
// and pulses the stage's lamp objects.
#pragma once
#include <cstdint>

struct Task;
struct qzTexList;

// The lists the load binds: the background's own, then the land lists of
// the poison, "uv" and lamp-lit pieces.
struct Stage27BgListSet {
    qzTexList* bg;
    qzTexList* poison;
    qzTexList* uv;
    qzTexList* light;
};
extern Stage27BgListSet Stage27BgLists;

extern Task* Stage27BgTask;
// Creates "BgInit" (none without its entity data).
void Stage27BgStart();
void Stage27BgInit(Task* task);
void Stage27BgExec(Task* task);
void Stage27BgDisplay(Task* task);
void Stage27LandFxDisplay(Task* task);
void Stage27BgRelease(Task* task);

// The renderer's light mode while "BgInit" lives, and after it.
inline constexpr int kStage27LightModeStage = 1;
inline constexpr int kStage27LightModeDefault = 2;
// The light slot a light zone gives a player.
inline constexpr int kStage27ZoneSlot = 3;

// One frame of player n's zone slot (`Stage27Zones`): a request takes slot 3
// for this frame (keeping the slot to return to), no request gives it back
// when the slot is still 3.
void Stage27ZoneStep(int n);

// The followed player's lamp: light 2 as a 35-degree spot 8 behind the point
// 10 above the player, shining ahead of him and a little down, in the
// space of the matrix-stack top. Nothing without a player.
struct EntityData;
void Stage27PlayerLamp(const EntityData* player);

// The lamp objects' pulse for frame counter c and a row's phase: 0 to 1.
float Stage27LampPulse(std::uint16_t c, int phase);
// The "uv" land pieces' pulse for frame counter c at an entry's centre: a
// wave running out with |x| + |y| + |z|, 0 to 1.
float Stage27UvPulse(std::uint16_t c, const float centre[3]);
// The picture of the poison list the poison pieces show at counter c (each
// two frames, 13 pictures a cycle).
inline constexpr int kStage27PoisonTextures = 13;
int Stage27PoisonTexture(std::uint16_t c);
// The background is not drawn with the camera within 500 of (2500, -2400)
// on the x-z plane.
bool Stage27BgHidden(float x, float z);
