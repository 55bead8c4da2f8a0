// Stage 33's updraft: on a fixed cycle the hatch in the arena's floor opens,
// an updraft lifts both fighters while they are low, glowing sprites rise
// from below the floor and player 1's pad rumbles. The rival control
// (control_sorla.h) steps it once a frame and draws the hatch.
#pragma once
#include <cstdint>

struct ControlSorlaWork;
struct EntityData;
struct Task;
struct qzObject;

// The phase runs while the cycle is 1200 to 4200; past 5400 the cycle starts
// again from 0.
inline constexpr std::int32_t kStg33UpdraftStart = 1200;
inline constexpr std::int32_t kStg33UpdraftEnd = 4200;
inline constexpr std::int32_t kStg33UpdraftCycle = 5400;
inline constexpr float kStg33Floor = -340.0f;
inline constexpr float kStg33HatchOpen = 19.0f;

// The upward force on a fighter at height y: (170 - (y - floor)) x 0.03, at
// most 0.8; 0 when that is not above 0.
float Stg33UpdraftLift(float y);
// The phase's flag, its shouts on the first frame, a rising sprite a frame
// and the lift of player 1, then player 2.
void Stg33UpdraftStep(ControlSorlaWork* work, const EntityData* player1, const EntityData* player2);

// The rising sprites: one parent "EffectSpriteBvsSMan" kept while it lives,
// its children the sprites.
extern Task* BvsSSpriteParent;
void EffectSpriteBvsSManSpawn();
void BvsSSpriteRise(Task* task);
void BvsSSpriteDraw(Task* task);
void BvsSSpriteParentDestroy(Task* task);
inline constexpr int kBvsSSpriteLife = 60;

// The control task's display: the hatch at the floor, at the eased frame.
void ControlSorlaDisplay(Task* task);
// The node callback of the hatch's draw: hides the node from the walk and
// draws its model as the depth-sorted model drawing does.
void Stg33HatchNodeDraw(const qzObject* node);
