// The city's street sounds: the siren's pitch and the gust zones' frame.
#include "src/stage_kit/city/ce_street_sound.h"

#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns a change of distance into a siren pitch, and rolls a per-frame chance to play a gust near
// player 1 while he is in a zone's box.
constexpr float kSirenRange = 6.5f;
constexpr float kGustChance = 0.03f, kGustSpread = 530.0f;

using platform::crt::Rand01;

} // namespace

// Closing in by 3.25 gives d = -3.25 and pitch 8192; a change of 6.5 or more ends at 0x3FFF,
// negative when moving off.
int CeSirenPitch(float now, float before) {
    const float d = std::clamp(now - before, -kSirenRange, kSirenRange);
    return std::clamp(static_cast<int>(-(d / kSirenRange) * 16384.0f), -0x3FFF, 0x3FFF);
}

void CeGustFrame(Task* task, int sound) {
    const EntityData* p1 = PlayerEntities[0];
    if (!p1 || Rand01() >= kGustChance) return;
    const EntityData* e = task->entity;
    qzMatrix m;
    qzMtxTranslationMake(&m, 0.0f, 0.0f, 0.0f);
    // Turning by the negative angle and moving by the negative position brings the player into the
    // zone's own axes.
    qzMtxRotY(&m, -e->rot.y);
    qzMtxTranslate(&m, -e->pos.x, -e->pos.y, -e->pos.z);
    qzVector local;
    qzPointTransform(&m, &p1->pos, &local, 0);
    if (std::fabs(local.x) >= e->scale.x || std::fabs(local.y) >= e->scale.y || std::fabs(local.z) >= e->scale.z)
        return;
    qzVector at = p1->pos;
    at.x += kGustSpread * (Rand01() - 0.5f);
    at.y += kGustSpread * (Rand01() - 0.5f);
    at.z += kGustSpread * (Rand01() - 0.5f);
    SePlayAt(sound, &at.x, nullptr, 0, 0);
}
