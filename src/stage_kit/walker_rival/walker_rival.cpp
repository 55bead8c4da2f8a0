// What the two versions of the walker rival control share: the threat and
// distance tests, the arena limits and the walkers' title cards.
#include "src/stage_kit/walker_rival/walker_rival.h"

#include "platform/memory/game_alloc.h"
#include "src/BossCommon/boss.h"
#include "src/BossCommon/boss_title.h"
#include "src/core/texture.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/player/walker_work.h"
#include "src/stage_kit/rival/rival_battle.h"

#include <cmath>
#include <cstdlib>

namespace {

// Supplies the walker rival control with its distance and facing tests, its arena limits, its
// title cards and the creation of its task. Where a limit depends on the opponent, player 1's
// character chooses it. The clamps read the entities' positions and correct them through
// PlayerSetPosition. KWalkerControlCreate loads the title pictures into a static slot for player
// 2's walker, KWalkerTitleTex hands them out, and the task's destructor releases them together
// with a card that still uses them.
constexpr BossTitleLetter L(std::uint32_t id, std::int16_t width = 16) { return {id, width, 16, 0, 16, 16}; }

BossTitleLetter g_foxLetters[5] = {L(kKWalkerTitleFirstId[0]), L(kTitleNextId), L(kTitleNextId), L(kTitleNextId),
                                   L(kTitleNextId)};
// The villain's name with its title: the dot is the narrow third letter.
BossTitleLetter g_villainLetters[9] = {L(kKWalkerTitleFirstId[1]), L(kTitleNextId), L(kTitleNextId, 8),
                                       L(kTitleNextId),           L(kTitleNextId), L(kTitleNextId),
                                       L(kTitleNextId),           L(kTitleNextId), L(kTitleNextId)};

// Storage behind the pointers KWalkerTitleDesc returns, so a second call for the same walker
// overwrites the card returned before.
BossTitleDesc g_descs[2];

float Distance(const EntityData* a, const EntityData* b) {
    const float dx = a->pos.x - b->pos.x, dy = a->pos.y - b->pos.y, dz = a->pos.z - b->pos.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool Facing(const EntityData* p1, const EntityData* p2, int limit) {
    // The cast to 16 bits wraps the difference to the shorter way round: a heading of 0x100
    // against a yaw of 0xFF00 gives -0xFE00, which becomes 0x200.
    const auto off = static_cast<std::int16_t>(p2->rot.y - RivalYawTo(p2->pos, p1->pos));
    return std::abs(static_cast<int>(off)) < limit;
}

bool AgainstVillain() { return PlayerWorks[0] && PlayerWorks[0]->characterId == kCharGorvakWalker; }

} // namespace

int RivalThreatened() {
    const auto* rival = reinterpret_cast<const WalkerWork*>(PlayerWorks[1]);
    // The conditional binds looser than the ||, so either test alone gives 1, and the button still
    // counts when player 2 has no work.
    return (rival && rival->lockSlot) || ButtonBXHeld[0] ? 1 : 0;
}

int KWalkerFacesTarget(const EntityData* p1, const EntityData* p2) {
    // Against the Gorvak walker distance alone decides and player 2's heading is ignored.
    if (AgainstVillain()) return Distance(p1, p2) < 100.0f ? 1 : 0;
    return Facing(p1, p2, 0x3000) ? 1 : 0;
}

int KWalkerInRange(const EntityData* p1, const EntityData* p2) {
    const float d = Distance(p1, p2);
    // The two limits treat their edge differently: exactly 70 is in range, exactly 100 is not.
    return (AgainstVillain() ? d < 100.0f : d <= 70.0f) ? 1 : 0;
}

int KWalker2FacesTarget(const EntityData* p1, const EntityData* p2) {
    if (AgainstVillain()) return Distance(p1, p2) < 110.0f ? 1 : 0;
    // 0x4000 is a quarter turn to either side, so player 1 anywhere in the half circle ahead of
    // player 2 counts.
    return Facing(p1, p2, 0x4000) ? 1 : 0;
}

int KWalker2InRange(const EntityData* p1, const EntityData* p2) {
    const float d = Distance(p1, p2);
    return (AgainstVillain() ? d < 110.0f : d <= 60.0f) ? 1 : 0;
}

int KWalker2FacingTight(const EntityData* p1, const EntityData* p2) { return Facing(p1, p2, 0xC00) ? 1 : 0; }

int KWalker2NearCentre(const EntityData* p2) {
    const float dx = p2->pos.x - kKWalker2Centre.x, dy = p2->pos.y - kKWalker2Centre.y,
                dz = p2->pos.z - kKWalker2Centre.z;
    // 120 is 10 short of kKWalker2Radius, so this turns 0 before the circle clamp takes hold.
    return std::sqrt(dx * dx + dy * dy + dz * dz) < 120.0f ? 1 : 0;
}

void KWalkerArenaBoxClamp() {
    const EntityData* p2 = PlayerEntities[1];
    if (!p2) return;
    const float x = std::fmin(std::fmax(p2->pos.x, kKWalkerBoxMin.x), kKWalkerBoxMax.x);
    const float y = std::fmin(std::fmax(p2->pos.y, kKWalkerBoxMin.y), kKWalkerBoxMax.y);
    const float z = std::fmin(std::fmax(p2->pos.z, kKWalkerBoxMin.z), kKWalkerBoxMax.z);
    // fmin and fmax return an in-range value unchanged, so the exact comparison holds and a
    // position is written only when an axis was cut, as when x 230 becomes 205.
    if (x != p2->pos.x || y != p2->pos.y || z != p2->pos.z) PlayerSetPosition(1, x, y, z);
}

void KWalker2FloorClampP1() {
    const EntityData* p1 = PlayerEntities[0];
    if (p1 && p1->pos.y < kKWalker2Centre.y) PlayerSetPosition(0, p1->pos.x, kKWalker2Centre.y, p1->pos.z);
}

void KWalker2ArenaCircleClamp() {
    const EntityData* p2 = PlayerEntities[1];
    if (!p2) return;
    // The height is raised to the floor first, so the distance below is measured from the
    // corrected point and dy is not negative.
    const float y = std::fmax(p2->pos.y, kKWalker2Centre.y);
    const float dx = p2->pos.x - kKWalker2Centre.x, dy = y - kKWalker2Centre.y, dz = p2->pos.z - kKWalker2Centre.z;
    if (std::sqrt(dx * dx + dy * dy + dz * dz) < kKWalker2Radius) return;
    const float h = std::sqrt(dx * dx + dz * dz);
    // Straight above the centre there is no way out to point along: stay.
    const float ux = h > 0.0f ? dx / h : 0.0f, uz = h > 0.0f ? dz / h : 0.0f;
    // The horizontal direction is scaled to the radius: at floor height, 150 out along z gives uz
    // 1 and a new z of -20 + 130 = 110, with x left at 15.
    PlayerSetPosition(1, kKWalker2Centre.x + kKWalker2Radius * ux, y, kKWalker2Centre.z + kKWalker2Radius * uz);
    // The mask keeps the turned angle within one turn: 0xE000 + 0x4000 wraps to 0x2000.
    StickAngle[1] = (StickAngle[1] + 0x4000) & 0xFFFF;
}

const char* KWalkerTitleTexName(int physicsKind) {
    return physicsKind == kCharKitsoWalker ? "TITLETEX_KITSO" : physicsKind == kCharGorvakWalker ? "TITLETEX_GORVAK"
                                                                                                   : nullptr;
}

const BossTitleDesc* KWalkerTitleDesc(int physicsKind, int version, qzTexList* pictures) {
    if (physicsKind != kCharKitsoWalker && physicsKind != kCharGorvakWalker) return nullptr;
    const bool fox = physicsKind == kCharKitsoWalker;
    BossTitleDesc& d = g_descs[fox ? 0 : 1];
    // Reset first so that no field survives from an earlier call; the fields not set below keep
    // their defaults.
    d = {};
    d.letters = fox ? g_foxLetters : g_villainLetters;
    // The counts must match the lengths of g_foxLetters and g_villainLetters.
    d.letterCount = fox ? 5 : 9;
    d.spacing = 12;
    d.delay = 20;
    d.flags = kTitleTimed | kTitleScaled;
    d.time = version == 1 ? 360 : 480;
    d.texlist = pictures;
    d.x = 320.0f;
    d.y = 240.0f;
    d.scale = 2.0f;
    d.colour = 0xFFFFFF;
    return &d;
}

namespace {

// Slot 0 is the Kitso walker's and slot 1 the Gorvak walker's; null means not loaded.
qzTexList* g_titleTex[2];

void TitleRelease(int kind) {
    qzTexList*& list = g_titleTex[kind];
    // A card still up draws from these pictures: it goes with them.
    if (list && CurrentBossTitle && CurrentBossTitleTexlist == list) {
        // Cleared before the list is released below, so the current card's pointer is not left on
        // a released list.
        CurrentBossTitleTexlist = nullptr;
        TaskSetDeleted(CurrentBossTitle);
    }
    if (list) TexlistRelease(list);
    // The name is a reference to the slot, so this empties the slot itself and the next control
    // loads the pictures again.
    list = nullptr;
}

} // namespace

// A task destructor receives only the task, so each walker needs its own function to carry its
// slot number.
void KitsoTitleTexRelease(Task*) { TitleRelease(0); }
void GorvakTitleTexRelease(Task*) { TitleRelease(1); }

qzTexList* KWalkerTitleTex(int physicsKind) {
    return physicsKind == kCharKitsoWalker ? g_titleTex[0] : physicsKind == kCharGorvakWalker ? g_titleTex[1] : nullptr;
}

Task* KWalkerControlCreate(void (*exec)(Task*), const char* source, int line) {
    if (!PlayerWorks[1] || !PlayerEntities[1]) return nullptr;
    Task* task = TaskCreate(0, exec, "ControlKWalker");
    if (!task) return nullptr;
    auto* w = static_cast<KWalkerWork*>(MemCallocTagged(1, sizeof(KWalkerWork), source, line));
    if (!w) {
        // The caller still gets a task that is not null, but one without gauge or title pictures,
        // which deletes itself when its exec next runs.
        task->exec = TaskDelete;
        return task;
    }
    task->work4 = w;
    // Set before the gauge is created, because the gauge gets this field's address, not its value;
    // a walkerHealth of 100 starts it at 50.
    w->gauge = PlayerWorks[1]->walkerHealth * 0.5f;
    BossPowerGuageCreate(task, &w->gauge);
    w->state = 0;
    const int kind = PlayerWorks[1]->physicsKind;
    if (kind == kCharKitsoWalker || kind == kCharGorvakWalker) {
        const int k = kind == kCharKitsoWalker ? 0 : 1;
        // A list that is still loaded is used again, since overwriting the slot would lose the
        // only pointer to it.
        if (!g_titleTex[k]) g_titleTex[k] = TexlistCreate(KWalkerTitleTexName(kind));
        task->destructor = k == 0 ? KitsoTitleTexRelease : GorvakTitleTexRelease;
    }
    return task;
}
