// What the hero rival battles (stages 19 and 42) share: the facing and attack
// tests of their rival controls, the direction the rival steers toward, and
// the heroes' title cards.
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
