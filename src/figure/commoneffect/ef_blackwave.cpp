// The treasure hunters' earthquake shock waves: a generator
// ("EffectBlackWaveGenerator") that the earthquake manager fills in, sending
// a widening dark wave ("EffectBlackWaveExecutor") every 14 frames, each a
// screen sprite at the centre scaled by its distance from the camera.
#include "src/figure/commoneffect/commoneffect.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/line3d.h"
#include "src/figure/brawlkin/brawlkin.h"
#include "src/figure/characters.h"
#include "src/player/player.h"

#include <algorithm>
#include <cmath>

namespace {

// A generator task counts down and releases waves as its child tasks, copying the owner, target
// and centre into each one when it is made. From then on a wave grows and ages by itself, and its
// display looks up the owner's pictures anew on every draw. The generator outlives its last
// release until no child is left. Its creator must fill in the work block before the generator
// first runs, because a block with no waves to send ends the task.
constexpr const char* kSource = "ef_blackwave";
// The release needs a value already below zero, which adds two updates: after a release the timer
// is read as 12, 11, down to 0, then -1, and the fourteenth update releases again.
constexpr std::int16_t kWaveInterval = 12;
// The allocator records name these lines for the generator's and a wave's work.
constexpr int kGeneratorWorkLine = 431;
constexpr int kWaveWorkLine = 313;


BlackWaveWork* GeneratorOf(Task* task) { return static_cast<BlackWaveWork*>(task->work4); }

// The owner's hunter effect pictures, or null for any other family.
qzTexList* OwnerPictures(int owner) {
    const PlayerWork* w = owner >= 0 && owner < 8 ? PlayerWorks[owner] : nullptr;
    // This test has to come before the cast: only characters 4 and 5 are taken to have a work
    // block that can be read as BrawlkinWork.
    if (!w || (w->characterId != 4 && w->characterId != 5)) return nullptr;
    return reinterpret_cast<const BrawlkinWork*>(w)->effectTexList;
}

} // namespace

Task* CreateBlackWaveGenerator() {
    Task* task = TaskCreate(3, BlackWaveGeneratorExec, "EffectBlackWaveGenerator");
    if (!task) return nullptr;
    task->work4 = MemCallocTagged(1, sizeof(BlackWaveWork), kSource, kGeneratorWorkLine);
    if (!task->work4) {
        TaskDelete(task);
        return nullptr;
    }
    task->spare1.i = 0; // the timer
    task->destructor = EffectNoDestructor;
    return task;
}

// The wave takes copies, so changing the generator's block later does not move waves already sent.
// If either allocation fails, null is returned and no task remains.
Task* BlackWaveCreate(Task* parent) {
    const BlackWaveWork* g = GeneratorOf(parent);
    Task* task = TaskCreateChild(0, BlackWaveExec, parent);
    if (!task) return nullptr;
    auto* w = static_cast<BlackWave*>(MemCallocTagged(1, sizeof(BlackWave), kSource, kWaveWorkLine));
    if (!w) {
        TaskDelete(task);
        return nullptr;
    }
    task->work2 = w;
    w->owner = g->user;
    w->player = g->target;
    w->centre = {g->position[0], g->position[1], g->position[2]};
    w->size = 1.0f;
    w->alpha = 1.0f;
    task->displayOverFade = BlackWaveDisplay;
    task->destructor = EffectNoDestructor;
    return task;
}

void BlackWaveGeneratorExec(Task* task) {
    BlackWaveWork* g = GeneratorOf(task);
    // Checking for children keeps the generator alive until its last wave has ended; a missing
    // target player ends it at once.
    if (!PlayerTasks[g->target & 7] || (g->kind <= 0 && !task->firstChild)) {
        TaskDelete(task);
        return;
    }
    const std::int32_t before = task->spare1.i;
    task->spare1.i = before - 1;
    if (before < 0 && g->kind > 0) {
        task->spare1.i = kWaveInterval;
        // The count drops even if the wave cannot be made, so a failed allocation cannot keep the
        // generator running.
        --g->kind;
        BlackWaveCreate(task);
    }
}

void BlackWaveExec(Task* task) {
    auto* w = static_cast<BlackWave*>(task->work2);
    // A wave starts at size 1 and reaches 10 after 30 updates; the 31st deletes it.
    w->size += 0.3f;
    if (++w->age > kBlackWaveLastAge) TaskDelete(task);
}

void BlackWaveDisplay(Task* task) {
    const auto* w = static_cast<const BlackWave*>(task->work2);
    qzTexList* pictures = OwnerPictures(w->owner);
    qzVector screen;
    if (!pictures || !ProjectToScreen(&w->centre, &screen)) return;
    // screen.z holds the reciprocal of the distance. The factor falls with the square root of the
    // distance: 100 gives 0.5, anything up to 6.25 is held at 2 and anything from 625 on at 0.2.
    const float depth = 1.0f / screen.z;
    const float k = std::clamp(1.0f / std::sqrt(std::fabs(depth) * 0.04f), 0.2f, 2.0f);
    float side = w->size * k;
    if (TwoPlayerMode) side *= 0.5f;
    static const qzSpritePart kPart = {2, 2, 1, 1, 0, 0, 256, 256, 0, 0};
    qzSprite sprite{};
    sprite.x = screen.x;
    sprite.y = screen.y;
    sprite.scaleX = sprite.scaleY = side * 0.5f;
    sprite.texList = pictures;
    sprite.parts = &kPart;
    // The constant colour is global, so all four parts are saved and put back to keep the tint off
    // later draws.
    const float saved[4] = {ConstantColor[0], ConstantColor[1], ConstantColor[2], ConstantColor[3]};
    ConstantColorSet(w->alpha, 1.0f, 1.0f, 1.0f);
    qzSpriteDraw(0, &sprite, -1.0f, w->alpha < 1.0f ? 0x22 : 0x20);
    ConstantColorSet(saved[0], saved[1], saved[2], saved[3]);
}
