// What the rival battles share: the facing and attack tests of the hero
// rival controls (stages 19 and 42), the direction a rival steers toward, the
// special-attack lock every rival control counts down, the voice interrupt of
// the rivals' lines, and the heroes' title cards.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct EntityData;
struct BossTitleDesc;
struct qzTexList;

// The yaw, in the convention of entity yaw and stick angle, of the direction
// from `from` to `to`: 0x4000 - atan2(dx, dz) in angle units.
std::int32_t RivalYawTo(const qzVector& from, const qzVector& to);

// 1 when player 1's action is at most 68 and the rival faces player 1 within
// 0x5000.
int Stg19RivalFacesPlayer(const EntityData* player1, const EntityData* player2);
// 1 when player 1 is in action 13, or in action 3, 4 or 6 within 20 of the
// rival, and the rival faces it (as Stg19RivalFacesPlayer).
int Stg19RivalCanAttack(const EntityData* player1, const EntityData* player2);

// The title card of the hero that player 2 plays (physics kind 0 the lead
// hero, 1 the rival) and the name of its texture list.
const char* RivalTitleTexName(int physicsKind);
// The card with its pictures' list filled in; null for another kind.
const BossTitleDesc* RivalTitleDesc(int physicsKind, qzTexList* pictures);
// The global ids of the demo pictures of the two cards.
inline constexpr std::uint32_t kRivalTitleFirstId[2] = {9400, 9410};
inline constexpr int kRivalTitleLetters[2] = {5, 6};

// Frames a rival waits after its control called a special before it acts
// again; the control that runs counts it down once a logic step.
extern std::uint8_t RivalSpecialLock;
inline void RivalSpecialLockStep() {
    if (RivalSpecialLock > 0) --RivalSpecialLock;
}

// A rival's line of priority class 3: each of the two voice channels not busy
// with a line of class 0, 1 or 2 is stopped first, so the line is heard.
void RivalVoiceInterrupt(int clip);
// True while either voice channel plays.
bool RivalVoicesBusy();
// The voice channels whose clip has played to its end are stopped, then the
// clip is asked for with priority class 3.
void RivalVoiceAfterFinished(int clip);

// The rival controls' input words for player 2. A random fraction r in [0, 1)
// (rand / 32768, a new draw each call).
float RivalRandom();
// Player 2's stick: the angle and magnitude given.
void RivalStick(std::int32_t angle, float magnitude);
// Player 2's stick toward a point.
void RivalAim(const EntityData* player2, const qzVector& at, float magnitude);
// Player 2's stick turned from its yaw toward player 1 by at most 0x180, at 0.2.
void RivalTurnToward(const EntityData* player1, const EntityData* player2);
// Player 2's stick across the line to player 1 (a quarter turn from it).
void RivalSideStep(const EntityData* player1, const EntityData* player2, float magnitude);
// The action button (lock-on, fire, punch) pressed for one frame.
void RivalPressAction();
// The hint's stage message after retries (0 after one, 1 after two, 2 after
// three or more; 3 more when `shifted`).
int RivalHintMessage(bool shifted);
