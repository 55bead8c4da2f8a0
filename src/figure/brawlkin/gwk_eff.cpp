// The treasure hunters' dust puffs and the thunder bolts of their two-player
// special. Bolts and their segments stand still while any player is
// time-stopped (they are still drawn).
#include "src/figure/brawlkin/gwk_eff.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/screen/qxv_screen.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/line3d.h"
#include "src/figure/brawlkin/brawlkin.h"
#include "src/figure/commoneffect/commoneffect.h"
#include "src/player/player.h"
#include "src/player/playersub.h"

#include <cmath>

namespace {

constexpr const char* kSource = "gwk_eff";
constexpr std::uint32_t kBlendAdditive = 0x84000000u;
constexpr std::uint32_t kBoltColour = 0xffa0c0e0u;
constexpr std::uint32_t kBoltColourAlt = 0xffc0a0e0u;

qzVector Add(const qzVector& a, const qzVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
qzVector Sub(const qzVector& a, const qzVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(const qzVector& a, const qzVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// One colour byte down by `step`, or to 0 at `floor` or below.
std::uint32_t Fade(std::uint32_t colour, int shift, std::uint32_t floor, std::uint32_t step) {
    // The floor must not be below the step, or the unsigned subtraction could wrap to a huge
    // value. With floor 5 and step 4, a byte of 6 goes to 2 and then to 0.
    const std::uint32_t c = colour >> shift & 0xffu;
    const std::uint32_t next = c <= floor ? 0u : c - step;
    return (colour & ~(0xffu << shift)) | next << shift;
}

// Fills the work that CreateThunderBolt leaves to its caller. The length must be taken before the
// step is normalised, because the executor compares travel along the unit step with it.
Task* StartBolt(const qzVector* from, const qzVector* to, int life, std::uint32_t colour) {
    Task* task = CreateThunderBolt();
    if (!task) return nullptr;
    auto* b = static_cast<ThunderBoltWork*>(task->work2);
    b->current = *from;
    b->target = *to;
    b->start = *from;
    const qzVector d = Sub(*to, *from);
    b->total = std::sqrt(Dot(d, d));
    b->step = d;
    qzVecNormalize(&b->step);
    b->life = static_cast<std::int16_t>(life);
    b->colour = colour;
    return task;
}

} // namespace

// --- Dust ---

void HunterDustSpawn(const qzVector* position, int player) {
    if (TwoPlayerMode) return;
    Task* task = HunterDustCreate();
    if (!task) return;
    auto* d = static_cast<HunterDustWork*>(task->work2);
    d->player = static_cast<std::uint8_t>(player);
    // Random starting ages let puffs spawned together change pictures and expire at different
    // times.
    d->age = static_cast<std::int16_t>(4.0f * EffectRandom());
    d->position.x = position->x + (0.2f - 0.4f * EffectRandom());
    d->position.y = position->y + (0.2f - 0.4f * EffectRandom());
    d->position.z = position->z + (0.2f - 0.4f * EffectRandom());
    d->size = 0.1f + 0.04f * EffectRandom();
    // Works on a copy, so normalising leaves the player's own velocity alone. Only the direction
    // counts: the puff drifts at 0.4 of a unit vector however fast the player runs, and without a
    // move work only the random part remains.
    qzVector v = PlayerMoveWorks[player & 7] ? PlayerMoveWorks[player & 7]->velocity : qzVector{0.0f, 0.0f, 0.0f};
    qzVecNormalize(&v);
    d->velocity.x = v.x * 0.4f + (0.1f - 0.05f * EffectRandom());
    d->velocity.y = v.y * 0.4f + (0.1f - 0.05f * EffectRandom());
    d->velocity.z = v.z * 0.4f + (0.1f - 0.05f * EffectRandom());
    // HunterDustCreate installs only the exec, so the display has to be set here for the puff to
    // be seen.
    task->displayAfterSorted = HunterDustDisplay;
    task->destructor = EffectNoDestructor;
}

Task* HunterDustCreate() { return EffectTaskCreate(3, HunterDustExec, "exec", sizeof(HunterDustWork), kSource, __LINE__); }

void HunterDustExec(Task* task) {
    auto* d = static_cast<HunterDustWork*>(task->work2);
    // The age rises before the test: a puff starting at 0 moves 23 times and is deleted on the
    // 24th run.
    if (++d->age >= kHunterDustLastAge) {
        task->displayAfterSorted = nullptr;
        TaskDelete(task);
        return;
    }
    d->size *= 1.015f;
    // Moves before damping, so the first step uses the full velocity. Over 23 moves the puff
    // travels about 13.9 times its starting velocity and grows to about 1.4 times its size.
    d->position = Add(d->position, d->velocity);
    d->velocity = {d->velocity.x * 0.95f, d->velocity.y * 0.95f, d->velocity.z * 0.95f};
}

void HunterDustDisplay(Task* task) {
    const auto* d = static_cast<const HunterDustWork*>(task->work2);
    const PlayerWork* w = PlayerWorks[d->player & 7];
    // The character test also guards the cast below: only these characters' work is read as a
    // BrawlkinWork.
    if (!w || (w->characterId != 4 && w->characterId != 5) || !qzCurrentMaterial) return;
    qzTexList* pictures = reinterpret_cast<const BrawlkinWork*>(w)->effectTexList;
    if (!pictures) return;
    static qzSpritePart parts[8];
    // The division comes first, so each picture lasts four ages: age 13 gives 13 / 4 = 3. The last
    // age drawn, 23, gives 5.
    const int frame = d->age / 4 & 7;
    parts[frame] = {2, 2, 1, 1, 0, 0, 256, 256, static_cast<std::int16_t>(frame), 0};
    qzSprite sprite{};
    sprite.x = d->position.x;
    sprite.y = d->position.y;
    sprite.z = d->position.z;
    sprite.scaleX = sprite.scaleY = d->size * 0.5f;
    sprite.texList = pictures;
    sprite.parts = parts;
    std::uint32_t& attr = qzCurrentMaterial->attr;
    attr = (attr & ~kMaterialBlendMask) | kBlendAdditive;
    qzSpriteDrawEx(frame, &sprite, kSpriteBlend);
    // Leaves alpha blending set for later draws, whatever blend was there before.
    attr = (attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
}

// --- Thunder ---

void ThunderStrike(int player) {
    const EntityData* e = PlayerEntities[player & 7];
    if (!e) return;
    // The bolts start 100 units against gravity, so they still come from above the player where
    // gravity is turned.
    const qzVector sky = {e->pos.x - 100.0f * GravityDirection.x, e->pos.y - 100.0f * GravityDirection.y,
                          e->pos.z - 100.0f * GravityDirection.z};
    const int other = (player & 1) ? 0 : 1;
    for (int i = 0; i < 5; ++i) {
        qzVector from;
        from.x = sky.x + (0.5f - EffectRandom()) * 5.0f;
        from.y = sky.y + (0.5f - EffectRandom()) * 5.0f;
        from.z = sky.z + (0.5f - EffectRandom()) * 5.0f;
        qzVector to;
        PlayerHeadPoint(player, &to, nullptr);
        // The other player's kind picks the colour. The two starters take their end points in
        // opposite order, but both bolts run from sky to head with life 5.
        if (PlayerWorks[other] && PlayerWorks[other]->physicsKind == 15) ThunderBoltStartAlt(&to, &from);
        else ThunderBoltStart(&from, &to, 5);
    }
}

Task* ThunderBoltStart(const qzVector* from, const qzVector* to, int life) { return StartBolt(from, to, life, kBoltColour); }

Task* ThunderBoltStartAlt(const qzVector* to, const qzVector* from) { return StartBolt(from, to, 5, kBoltColourAlt); }

Task* CreateThunderBolt() {
    Task* task = EffectTaskCreate(3, EffectThunderExecutor, "EffectThunderExecutor", sizeof(ThunderBoltWork), kSource, __LINE__);
    if (task) task->destructor = EffectNoDestructor;
    return task;
}

void ThunderHitFlash(float x, float y, float z) {
    if (FlashHook) FlashHook(x, y, z, 9.0f, 32, 6.0f);
}

void EffectThunderExecutor(Task* task) {
    // Returning before the life is counted keeps a time stop from shortening the bolt.
    if (TimeStopMask) return;
    auto* b = static_cast<ThunderBoltWork*>(task->work2);
    // Tested before it is lowered: life 5 gives five advancing frames, up to 160 steps, and the
    // sixth run flashes and deletes the bolt.
    if (b->life-- <= 0) {
        ThunderHitFlash(b->current.x, b->current.y, b->current.z);
        TaskDelete(task);
        return;
    }
    for (int i = 0; i < kThunderStepsPerFrame; ++i) {
        qzVector next = Add(b->current, b->step);
        next.x += 0.5f - EffectRandom();
        next.y += 0.5f - EffectRandom();
        next.z += 0.5f - EffectRandom();
        // If no segment can be had, the bolt still advances and only leaves a gap.
        Task* segment = CreateThunderLight();
        if (segment) {
            auto* s = static_cast<ThunderLightWork*>(segment->work2);
            s->colour = b->colour;
            s->from = b->current;
            s->to = next;
        }
        b->current = next;
        // Projecting onto the unit step measures progress towards the target and ignores sideways
        // jitter. Jitter aside, a 100-unit bolt covers 96 units in three frames and passes its
        // target early in the fourth.
        if (Dot(Sub(b->current, b->start), b->step) > b->total) {
            // The last segment, which overshoots the target, is deleted on its next run instead of
            // fading. The bolt itself stays until its life runs out, so it can flash again in the
            // following frames.
            if (segment) segment->exec = TaskDelete;
            ThunderHitFlash(b->current.x, b->current.y, b->current.z);
            return;
        }
    }
    // Reached only when the frame ends short of the target. A branch is a full bolt that may
    // branch again, but halving the life already lowered bounds this: a life of 5 gives at most 2,
    // then 0, and a branch of life 0 only flashes and ends.
    if (EffectRandom() > 0.6f) {
        const float d = 30.0f * EffectRandom();
        qzVector branch;
        branch.x = b->current.x + EffectRandom() * d;
        branch.y = b->current.y + EffectRandom() * d;
        branch.z = b->current.z + EffectRandom() * d;
        ThunderBoltStart(&b->current, &branch, b->life / 2);
    }
}

Task* CreateThunderLight() {
    Task* task = EffectTaskCreate(1, EffectThunderLightExecutor, "EffectThunderLightExecutor", sizeof(ThunderLightWork),
                                  kSource, __LINE__);
    if (!task) return nullptr;
    task->displayAfterSorted = ThunderLightDisplay;
    task->destructor = EffectNoDestructor;
    return task;
}

void EffectThunderLightExecutor(Task* task) {
    if (TimeStopMask) return;
    auto* s = static_cast<ThunderLightWork*>(task->work2);
    // The lowest byte decides the end because it fades last in both bolt colours: from 0xe0 it
    // needs 56 steps, while the other two reach 0 after at most 39. The top byte is never changed.
    if ((s->colour & 0xffu) == 0) {
        TaskDelete(task);
        return;
    }
    s->colour = Fade(Fade(Fade(s->colour, 0, 5, 4), 8, 6, 5), 16, 7, 6);
}

void ThunderLightDisplay(Task* task) {
    const auto* s = static_cast<const ThunderLightWork*>(task->work2);
    const float points[6] = {s->from.x, s->from.y, s->from.z, s->to.x, s->to.y, s->to.z};
    DrawLine3D(2, s->colour, points);
}
