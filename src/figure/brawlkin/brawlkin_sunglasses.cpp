// The treasure hunters' sunglasses (the bat's scope) view: the task
// "BrawlkinSunglassesMan" lowers the glasses, tints the owner's view and
// lights the owner's bit of HuntersViewMask, through which hidden rings and
// springs show; a jump or the end of play takes the glasses off again.
#include "src/figure/brawlkin/brawlkin.h"

#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "port/sound/se_manager.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"


namespace {

// Passed to MemCallocTagged as the tag of the work's allocation.
constexpr const char* kSource = "brawlkin_sunglasses";
constexpr std::int32_t kGlassesDown = 0x2000;
constexpr float kTintDepth = 0.4999f;

// Null for an index outside 0 to 7 or an empty player slot, so callers test the result. The cast
// checks nothing: the slot must belong to a character whose work is a BrawlkinWork.
BrawlkinWork* HunterOf(int player) {
    return player >= 0 && player < 8 && PlayerWorks[player] ? reinterpret_cast<BrawlkinWork*>(PlayerWorks[player])
                                                             : nullptr;
}

} // namespace

void CreateBrawlkinSunglassesMan(PlayerWork* work, EntityData* entity) {
    work->currentAction = 0;
    entity->action = 53;
    work->motion.requestedEntry = static_cast<std::int16_t>(work->characterId == 4 ? 135 : 177);
    work->motion.frame = 0.0f;
    entity->flags &= static_cast<std::uint16_t>(~(0x2000 | 0x400 | 0x100));
    Task* task = TaskCreate(2, BrawlkinSunglassesExec, "BrawlkinSunglassesMan");
    if (!task) return;
    auto* w = static_cast<BrawlkinSunglassesWork*>(MemCallocTagged(1, sizeof(BrawlkinSunglassesWork), kSource, __LINE__));
    if (!w) {
        TaskDelete(task);
        return;
    }
    // Just the index is kept. Exec and Destroy look the player up again through HunterOf, so a
    // player gone in the meantime reads as null.
    w->player = work->playerIndex;
    task->work4 = w;
    task->displayAfterSorted = BrawlkinSunglassesDisplay;
    task->destructor = BrawlkinSunglassesDestroy;
}

void BrawlkinSunglassesExec(Task* task) {
    auto* w = static_cast<BrawlkinSunglassesWork*>(task->work4);
    const int p = w->player;
    const int c = w->frames++;
    BrawlkinWork* hunter = HunterOf(p);
    if (c > 30 && hunter) {
        hunter->glassesAngle = AngleApproach(kGlassesDown, 0x400, hunter->glassesAngle);
        // The bit waits for the exact end angle, so the tint does not show while the glasses are
        // still moving.
        if (hunter->glassesAngle == kGlassesDown) HuntersViewMask |= static_cast<std::uint8_t>(1u << p);
    }
    // The button is read for players 0 and 1 alone; for a higher index the other conditions end
    // the task.
    const bool jumped = p < 2 && ButtonAPressed[p];
    if (!PlayerEntities[p] || jumped || StageOver || StageEnded) TaskSetDeleted(task);
}

void BrawlkinSunglassesDisplay(Task* task) {
    const auto* w = static_cast<const BrawlkinSunglassesWork*>(task->work4);
    const int p = w->player;
    if (!(HuntersViewMask & (1u << p)) || EventHoldMask) return;
    const PlayerWork* work = PlayerWorks[p];
    const std::uint32_t tint = work && work->characterId == 5 ? 0x80006000u : 0x80000060u;
    const float sx = ScreenWidth / 640.0f, sy = ScreenHeight / 480.0f;
    // At 960x480, sx is 1.5 and sy is 1, so x0 = -320 * 0.5 = -160 and x1 = 960; at a 4:3 size x0
    // is 0. The test on sy avoids a division by zero.
    float x0 = sy > 0.0f ? -320.0f * (sx / sy - 1.0f) : 0.0f, x1 = 640.0f * sx;
    // A split screen moves just the inner edge, so the tint stays in the owner's half.
    if (TwoPlayerMode) {
        if (p == 0)
            x1 = 320.0f;
        else
            x0 = 321.0f;
    }
    const float y1 = 480.0f * sy;
    const qzScreenVertex quad[4] = {
        {x0, 0.0f, kTintDepth, tint}, {x1, 0.0f, kTintDepth, tint}, {x0, y1, kTintDepth, tint}, {x1, y1, kTintDepth, tint}};
    // The old blend bits are cleared first, since OR alone would mix two modes; the other
    // attribute bits stay.
    if (qzCurrentMaterial)
        qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
    qzTexPolyListDrawEx(1, 4, quad);
}

void BrawlkinSunglassesDestroy(Task* task) {
    const auto* w = static_cast<const BrawlkinSunglassesWork*>(task->work4);
    if (!w) return;
    // Clearing one bit leaves another player's glasses working. The angle then drops to 0 at once,
    // with no raising motion.
    HuntersViewMask &= static_cast<std::uint8_t>(~(1u << w->player));
    if (BrawlkinWork* hunter = HunterOf(w->player)) hunter->glassesAngle = 0;
    SePlay(0x200F);
}
