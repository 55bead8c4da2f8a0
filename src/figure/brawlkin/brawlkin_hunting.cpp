// What the treasure hunters meet in their hunting stages: the find a dig
// brings up (weighted by a table per game kind) and the test that keeps a
// hunter inside the area its stage's kill-zone models cover.
#include "src/figure/brawlkin/brawlkin.h"
#include "src/figure/brawlkin/dig_hooks.h"

#include "platform/crt/crt_rand.h"
#include "port/sound.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/hud/score.h"
#include "src/player/pl_miss.h"
#include "src/player/pl_powerup.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// Resolves one dig and one area check for a hunter. A dig passes the ground and stage tests, picks
// an index from 0 to 9, and that index alone decides the voice, icon and reward; -1 means nothing
// was dug. The area check is independent of it and reads only the kill-zone table and the hunter's
// position.
constexpr std::uint32_t kShapeDiggable = 0x2000000;
constexpr int kFinds = 10;

// Entries 1 to 9 act as probabilities and entry 0 takes whatever they leave, so a row need not add
// up to 1. Here they sum to 0.55, which leaves index 0 about 0.45 whatever its own 0.9 says.
const float kWeightsOnePlayer[kFinds] = {0.9f, 0.2f, 0.08f, 0.05f, 0.12f, 0.03f, 0.02f, 0.02f, 0.02f, 0.01f};
const float kWeightsTwoPlayers[kFinds] = {0.9f, 0.1f, 0.16f, 0.09f, 0.2f, 0.02f, 0.01f, 0.01f, 0.01f, 0.0f};
const float kWeightsMission1[kFinds] = {0.9f, 0.18f, 0.0f, 0.0f, 0.0f, 0.03f, 0.02f, 0.02f, 0.02f, 0.01f};

// Every shape the entity touches must be diggable.
bool OnDiggableGround(const EntityData* e) {
    const CollisionInfo* info = e->colli;
    // Off the ground, or without collision data, there is nothing to test and the check passes.
    if (!(e->flags & kEntityOnGround) || !info) return true;
    for (const CollisionHitRecord& hit : info->hits) {
        if (hit.otherShape == 0xFF) continue;
        const EntityData* other = hit.other ? hit.other->entity : nullptr;
        const CollisionInfo* oi = other ? other->colli : nullptr;
        if (!oi || !oi->shapes || hit.otherShape >= oi->shapeCount) return false;
        if (!(oi->shapes[hit.otherShape].flags & kShapeDiggable)) return false;
    }
    return true;
}

// Adds weights from the last index downwards until the sum reaches the roll. With the one-player
// row and a roll of 0.06 the sums run 0.01, 0.03, 0.05, 0.07, so index 6 comes up. The n > 0 test
// ends the walk at index 0 for large rolls.
int RollFind() {
    const float* t = MissionNumber == 1 ? kWeightsMission1 : TwoPlayerMode ? kWeightsTwoPlayers : kWeightsOnePlayer;
    const float r = static_cast<float>(platform::crt::Rand()) / 32768.0f;
    int n = kFinds - 1;
    float s = t[n];
    while (s < r && n > 0) {
        --n;
        s += t[n];
    }
    return n;
}

void Say(const PlayerWork* work, int hunterVoice, int batVoice) {
    if (work->physicsKind == 4) VoicePlay(2, hunterVoice);
    if (work->physicsKind == 5) VoicePlay(2, batVoice);
}

void ItemIcon(int player, int kind) {
    if (ItemPanelHook) ItemPanelHook(player, kind);
}

void RingFind(int player, int rings) {
    RingsAdd(player, rings);
    StageRingTotal = static_cast<std::int16_t>(StageRingTotal + rings);
    HudCounters.ringTotal = StageRingTotal;
}

} // namespace

int BrawlkinDigFind(EntityData* entity, PlayerWork* work, BrawlkinWork* family) {
    if (!entity || !work || !family) return -1;
    if (!OnDiggableGround(entity)) return -1;
    if (StageNumber == 8 || StageNumber == 63 || StageNumber == 90) return -1;
    const int player = work->playerIndex;
    // Digging within 10 units of the last dig position skips the roll and gives index 0, so one
    // spot cannot be dug repeatedly for rewards.
    const int n = qzVecDistance(&entity->pos, &family->lastDigPosition) <= 10.0f ? 0 : RollFind();
    switch (n) {
    case 0: Say(work, 0x4FA, 0x4FB); break;
    case 1:
        if (SkullObjectHook) SkullObjectHook(&entity->pos, 3.0f);
        Say(work, 0x4FA, 0x4FB);
        break;
    case 2:
    case 3:
    case 4: {
        // The tables start at index 2: a find of 3 reads slot 1, giving 20 rings and the voices
        // 0x4FE or 0x4FF.
        static const int kRings[3] = {10, 20, 5};
        static const int kVoices[3][2] = {{0x4FC, 0x4FD}, {0x4FE, 0x4FF}, {0x4FC, 0x4FD}};
        ItemIcon(player, n - 2);
        RingFind(player, kRings[n - 2]);
        if (!TwoPlayerMode) Say(work, kVoices[n - 2][0], kVoices[n - 2][1]);
        break;
    }
    case 5:
        ItemIcon(player, 3);
        PlayerGiveBarrier(player);
        break;
    case 6:
        ItemIcon(player, 4);
        if (ItemBombHook) ItemBombHook(&entity->pos);
        Say(work, 0x4FE, 0x4FF);
        break;
    case 7:
        ItemIcon(player, 6);
        PlayerGiveThunderBarrier(player);
        break;
    case 8:
        ItemIcon(player, 8);
        CreatePlayerSpeedUp(player);
        break;
    default:
        ItemIcon(player, 10);
        LivesAdd(player, 1);
        Say(work, 0x4FE, 0x4FF);
        break;
    }
    return n;
}

// Returns 1 when the hunter has left its area and 0 when it is inside or no test applies.
int BrawlkinAllowedAreaTest(EntityData* entity, PlayerWork* work) {
    // A stage whose table holds no kill-zone model has no area to keep to:
    // its hunters are never pushed back.
    if (!KillZoneTable || !KillZoneTable->model || !entity || !work) return 0;
    // One bit per character: id 4 gives mask 0x10, and entries without that bit are skipped.
    const std::uint32_t mine = 1u << (work->characterId & 31);
    for (const KillZoneEntry* z = KillZoneTable; z->model; ++z) {
        if (!(z->flags & mine)) continue;
        LandFloorCeilingQuery query{};
        query.point = entity->pos;
        if (LandObjectPolygonScan(&query, z->model)) return 0;
    }
    return 1;
}
