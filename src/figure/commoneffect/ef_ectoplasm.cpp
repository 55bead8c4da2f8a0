// The speed-up special's ghostly glow: a source
// ("PlayerEffectEctoplasmExecutor") that for 60 frames sends one rising puff
// ("EffectEctoplasmExecutor") a frame from around the player's body.
#include "src/figure/commoneffect/commoneffect.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qz_texlist.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/figure/characters.h"
#include "src/player/player.h"

#include <algorithm>

namespace {

// Two kinds of task work as a chain. The source keeps its whole state in its own entity (player
// index in command, frames left in counter, reach of the scatter in scale) and on each exec
// creates one puff at a random point round the player. A puff then needs nothing from the source
// or the player: it drifts and dims in its exec and is drawn as an additive sprite by its display
// callback.
constexpr const char* kSource = "ef_ectoplasm";
// The allocator records name this line for a puff's work.
constexpr int kPuffWorkLine = 266;
constexpr std::uint32_t kBlendAdditive = 0x84000000u;
constexpr float kEctoplasmPuffHalf = 0.8f;
constexpr int kPuffPictures[3] = {kPicThunderStrip + 9, kPicBarrierShell + 7, kPicMutekiGlow}; // t10, n08, ball


// Characters 6 and 7 are scattered round the head point with a wider spread; the others use the
// body point. The work must not be null.
bool IsWalker(const PlayerWork* w) { return w->characterId == 6 || w->characterId == 7; }

} // namespace

Task* EctoplasmSourceCreate(int player) {
    Task* task = TaskCreateWithWork(kTaskEntity, 2, EctoplasmSourceExec, "PlayerEffectEctoplasmExecutor");
    if (!task) return nullptr;
    task->entity->command = static_cast<std::uint8_t>(player);
    task->entity->counter = kEctoplasmFrames;
    task->destructor = EffectNoDestructor;
    return task;
}

void CreateSpeedUpAura(int player) { EctoplasmSourceCreate(player); }

// The player's task, entity and work are tested afresh on each exec, so the glow ends once one is
// gone or kPowerMissed is set. Testing the counter before lowering it gives exactly
// kEctoplasmFrames puffs, and the exec after the last one deletes the task.
void EctoplasmSourceExec(Task* task) {
    EntityData* e = task->entity;
    const int n = e->command & 7;
    const PlayerWork* w = PlayerWorks[n];
    if (!PlayerTasks[n] || !PlayerEntities[n] || !w || (w->powerUpFlags & kPowerMissed) || e->counter == 0) {
        TaskDelete(task);
        return;
    }
    --e->counter;
    e->scale.x = PlayerEntities[n]->scale.x;
    e->scale.y = e->scale.x * (IsWalker(w) ? 15.0f : 6.0f);
    if (IsWalker(w)) PlayerHeadPoint(n, &e->pos, nullptr);
    else PlayerBodyPoint(n, &e->pos);
    // The spread is the full width of the box: at player scale 1 it is 6, so a random value of 0
    // gives an offset of +3 and 0.5 gives none.
    const float spread = e->scale.y;
    qzVector at;
    at.x = e->pos.x + (0.5f - EffectRandom()) * spread;
    at.y = e->pos.y + (0.5f - EffectRandom()) * spread;
    at.z = e->pos.z + (0.5f - EffectRandom()) * spread;
    // Minus a tenth of gravity's direction, so puffs rise away from the ground whichever way
    // gravity points.
    const qzVector rise = {GravityDirection.x * -0.1f, GravityDirection.y * -0.1f, GravityDirection.z * -0.1f};
    EctoplasmPuffCreate(&at, &rise);
}

Task* EctoplasmPuffCreate(const qzVector* position, const qzVector* velocity) {
    Task* task = EffectTaskCreate(3, EctoplasmPuffExec, "EffectEctoplasmExecutor", sizeof(EctoplasmPuff), kSource,
                                  kPuffWorkLine);
    if (!task) return nullptr;
    auto* p = static_cast<EctoplasmPuff*>(task->work2);
    p->picture = 0;
    p->life = 30;
    p->two = 2.0f;
    p->red = 0.5f;
    p->green = 0.6f;
    p->blue = 0.7f;
    p->position = *position;
    p->velocity = *velocity;
    task->displayAfterSorted = EctoplasmPuffDisplay;
    task->destructor = EffectNoDestructor;
    return task;
}

// Movement and dimming come before the time-stop test, so during a time stop a puff still drifts
// and darkens but does not age. With life 30 the 31st counted exec finds 0 and deletes it.
void EctoplasmPuffExec(Task* task) {
    auto* p = static_cast<EctoplasmPuff*>(task->work2);
    p->position = {p->position.x + p->velocity.x, p->position.y + p->velocity.y, p->position.z + p->velocity.z};
    p->red *= 0.98f;
    p->green *= 0.98f;
    p->blue *= 0.98f;
    if (TimeStopMask) return;
    if (p->life-- <= 0) TaskDelete(task);
}

void EctoplasmPuffDisplay(Task* task) {
    const auto* p = static_cast<const EctoplasmPuff*>(task->work2);
    if (!PlayerEffectTexList || !qzCurrentMaterial) return;
    static const qzSpritePart kPart = {2, 2, 1, 1, 0, 0, 256, 256, 0, 0};
    static qzTexList one;
    const int k = kPuffPictures[std::min<int>(p->picture, 2)];
    // The unsigned cast makes this one test reject a negative index too. It comes before any
    // render state is changed, so returning here leaves nothing to restore.
    if (static_cast<std::uint32_t>(k) >= PlayerEffectTexList->count) return;
    one.textures = PlayerEffectTexList->textures.get() + k;
    one.count = 1;
    qzSprite sprite{};
    sprite.x = p->position.x;
    sprite.y = p->position.y;
    sprite.z = p->position.z;
    // Each half of a split screen shows the puff twice as large.
    sprite.scaleX = sprite.scaleY = SplitScreen ? 2.0f * kEctoplasmPuffHalf : kEctoplasmPuffHalf;
    sprite.texList = &one;
    sprite.parts = &kPart;
    std::uint32_t& attr = qzCurrentMaterial->attr;
    attr = (attr & ~kMaterialBlendMask) | kBlendAdditive;
    EffectFogOff();
    EffectColourOffsetBegin(1.0f, p->red, p->green, p->blue);
    qzSpriteDrawEx(0, &sprite, kSpriteBlend | kSpriteColored);
    EffectColourOffsetEnd();
    EffectFogRestore();
    // The blend goes back to plain alpha, not to whatever was set before the draw.
    attr = (attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
}
