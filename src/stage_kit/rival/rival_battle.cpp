// The hero rival battles' shared tests and title cards.
#include "src/stage_kit/rival/rival_battle.h"

#include "src/BossCommon/boss_title.h"
#include "src/core/task.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr float kTwoPi = 6.2831855f;

// Five and six letters of the title pictures, each shown 360 frames about the
// screen's centre at twice their size.
BossTitleLetter g_leadLetters[5] = {
    {kRivalTitleFirstId[0], 32, 48, 8, 32, 64}, {kTitleNextId, 32, 48, 8, 32, 64}, {kTitleNextId, 32, 48, 8, 32, 64},
    {kTitleNextId, 32, 48, 8, 32, 64},          {kTitleNextId, 32, 48, 8, 32, 64}};
BossTitleLetter g_rivalLetters[6] = {
    {kRivalTitleFirstId[1], 32, 48, 8, 32, 64}, {kTitleNextId, 32, 48, 8, 32, 64}, {kTitleNextId, 32, 48, 8, 32, 64},
    {kTitleNextId, 32, 48, 8, 32, 64},          {kTitleNextId, 32, 48, 8, 32, 64}, {kTitleNextId, 32, 48, 8, 32, 64}};

BossTitleDesc MakeDesc(BossTitleLetter* letters, int count) {
    BossTitleDesc d{};
    d.letters = letters;
    d.letterCount = static_cast<std::int16_t>(count);
    d.spacing = 0;
    d.flags = kTitleTimed | kTitleScaled | kTitleOwnDelays;
    d.time = 360;
    d.x = 320.0f;
    d.y = 240.0f;
    d.scale = 2.0f;
    d.colour = 0xFFFFFF;
    return d;
}

BossTitleDesc g_descs[2] = {MakeDesc(g_leadLetters, 5), MakeDesc(g_rivalLetters, 6)};

// The rival faces the yaw that points from it toward player 1 within the limit.
bool Faces(const EntityData* player1, const EntityData* player2, int limit) {
    const std::int32_t toward = RivalYawTo(player2->pos, player1->pos);
    const auto off = static_cast<std::int16_t>(player2->rot.y - toward);
    return std::abs(static_cast<int>(off)) < limit;
}

} // namespace

std::int32_t RivalYawTo(const qzVector& from, const qzVector& to) {
    return 0x4000 - static_cast<std::int32_t>(std::atan2(to.x - from.x, to.z - from.z) * 65536.0f / kTwoPi);
}

int Stg19RivalFacesPlayer(const EntityData* player1, const EntityData* player2) {
    return player1->action <= 68 && Faces(player1, player2, 0x5000) ? 1 : 0;
}

int Stg19RivalCanAttack(const EntityData* player1, const EntityData* player2) {
    if (!Faces(player1, player2, 0x5000)) return 0;
    if (player1->action == 13) return 1;
    if (player1->action != 3 && player1->action != 4 && player1->action != 6) return 0;
    const float dx = player1->pos.x - player2->pos.x, dy = player1->pos.y - player2->pos.y,
                dz = player1->pos.z - player2->pos.z;
    return dx * dx + dy * dy + dz * dz < 20.0f * 20.0f ? 1 : 0;
}

const char* RivalTitleTexName(int physicsKind) {
    return physicsKind == 0 ? "TITLETEX_VEXON" : physicsKind == 1 ? "TITLETEX_UMBRIX" : nullptr;
}

const BossTitleDesc* RivalTitleDesc(int physicsKind, qzTexList* pictures) {
    if (physicsKind != 0 && physicsKind != 1) return nullptr;
    g_descs[physicsKind].texlist = pictures;
    return &g_descs[physicsKind];
}
