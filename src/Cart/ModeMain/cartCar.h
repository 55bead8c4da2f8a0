// The kart racer task "cartExecuter": one per racer, player's or computer's.
// Each frame it runs the racer's state (the movement is cart_physics), probes
// the ground, handles landings, wall and car hits, spins, falls and respawns,
// the boost and invincibility, the engine sound, and the story race's ends.
#pragma once
#include "src/Cart/ModeMain/cart_work.h"

struct Task;

Task* CartCarCreate(const CartRacerStart* start);
void CartCarExec(Task* task);
void CartCarDestroy(Task* task);
void CartCarInit(Task* task, CartCarWork* work);

// The work of the kart being run this frame (the drift and spin checks read it).
extern CartCarWork CartCurrentKart;

// The story kart's start after a lap of the ring mission.
inline constexpr float kCartStoryStartX = 30.0f;
inline constexpr float kCartStoryStartY = 6.0f;
inline constexpr float kCartStoryStartZ = -50.0f;

// --- Pieces of the frame, for the tests ---
// The ground probe: the move from the previous to the proposed position
// against the land; the landing's dust after more than 30 frames in the air.
void CartCarGroundProbe(Task* task, CartCarWork* work);
// The position update with the wall hit and the body tilt.
void CartCarPositionUpdate(Task* task, CartCarWork* work);
// A crash: the speed lost in one frame beyond 2.5 starts a spin.
void CartCarSpinCheck(CartCarWork* work, float speedBefore);
// Below the course: respawn (or, in the story race with no lives, the end).
void CartCarFallCheck(Task* task, CartCarWork* work);
// Boost charge, boost frames and the boost button.
void CartCarBoostStep(Task* task, CartCarWork* work, int pressed);
void CartEngineSound(Task* task, CartCarWork* work);
// A finished player's kart drives on as a computer kart.
void CartCarFinishSteer(Task* task, CartCarWork* work);
// Hit by an obstacle car at (x, z).
void CartCarHitByCar(Task* task, float carX, float carZ);
// The balloon item's invincibility.
void CartInvincibleStart(Task* task);

// The hit voice is spoken at most once in this many frames.
inline constexpr int kCartHitVoiceCoolDown = 180;
// Frames in the air after which a landing raises dust.
inline constexpr int kCartDustAirFrames = 30;
