// The enemy explosion: its kind table, the task's step and drawing, and the
// archive loader. It registers itself as the enemy work's explosion hook, so
// objects below the enemy folder can start one.
#include "src/enemy/Explosion/e_explosion.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "platform/memory/game_alloc.h"
#include "src/core/angles.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_pattern.h"
#include "src/enemy/enemy_tex.h"
#include "src/world/enemy_work.h"

namespace {

constexpr const char* kSource = "e_explosion";
constexpr const char* kArchive = "E_EXPTEX";
constexpr int kLevel = 3;

// Draw-state bits the layers clear and set around their draws.
constexpr std::uint32_t kDrawClear = 0x200 | 0x4;
constexpr std::uint32_t kDrawSet = 0x10;
// Angles here run 0x10000 to a full turn, so 0xF000 is fifteen sixteenths of one, the same as
// leaning back by 22.5 degrees.
constexpr std::int32_t kRingTilt = 0xF000;

// Each row fires at the one age it names: at age 10 this table throws 3 puffs of size 8 on a ring
// of radius 10, rising at 0.15. An age past the kind's life would never be reached.
constexpr ExplosionDustRow kDust01[] = {{10, 10.0f, 8.0f, 3, 0.15f}, {30, 13.0f, 10.0f, 4, 0.2f},
                                        {50, 14.0f, 12.0f, 5, 0.25f}};
constexpr ExplosionDustRow kDust23[] = {{10, 11.0f, 10.0f, 3, 0.15f},
                                        {30, 15.0f, 12.0f, 4, 0.2f},
                                        {50, 18.0f, 14.0f, 5, 0.25f},
                                        {70, 20.0f, 15.0f, 7, 0.3f}};
constexpr ExplosionDustRow kDust45[] = {{6, 3.0f, 3.5f, 3, 0.1f}, {30, 4.0f, 5.0f, 4, 0.15f}};
constexpr ExplosionDustRow kDust67[] = {{30, 14.0f, 5.5f, 9, 0.2f}};

// Rows follow the order of kExplosionLayerSymbols, and the drawing treats them by index. In the
// first row alpha holds 0.7 through age 10, then loses 0.05 a frame, so it runs out after 14
// drops, at about age 24. The second row lasts longest, to about age 100, well inside the life of
// 180.
constexpr ExplosionLayerRow kLayers01[3] = {{1.5f, 0.5f, 0.05f, 0.012f, 0.7f, 10, 0.05f},
                                            {0.0f, 0.5f, 0.024f, 0.01f, 0.7f, 30, 0.01f},
                                            {1.0f, 0.4f, 0.04f, 0.003f, 0.7f, 0, 0.02f}};
constexpr ExplosionLayerRow kLayers23[3] = {{1.5f, 0.6f, 0.05f, 0.012f, 0.7f, 12, 0.05f},
                                            {0.0f, 0.6f, 0.04f, 0.0025f, 0.7f, 30, 0.007f},
                                            {1.0f, 0.5f, 0.05f, 0.003f, 0.7f, 0, 0.014f}};
constexpr ExplosionLayerRow kLayers45[3] = {{0.5f, 0.3f, 0.02f, 0.015f, 0.7f, 5, 0.1f},
                                            {0.0f, 0.2f, 0.02f, 0.012f, 0.6f, 20, 0.022f},
                                            {0.4f, 0.25f, 0.015f, 0.01f, 0.7f, 0, 0.035f}};
constexpr ExplosionLayerRow kLayers67[3] = {{1.0f, 0.4f, 0.04f, 0.01f, 0.7f, 5, 0.1f},
                                            {0.65f, 0.28f, 0.025f, 0.004f, 0.6f, 20, 0.022f},
                                            {0.5f, 0.25f, 0.015f, 0.01f, 0.7f, 0, 0.035f}};
// The slowest fade here starts after age 20 and takes 20 drops of 0.025 from 0.5, ending near age
// 40. That leaves little room before the life of 45, so a slower fade would be cut off while still
// visible.
constexpr ExplosionLayerRow kLayers89[3] = {{0.5f, 0.3f, 0.02f, 0.015f, 0.7f, 5, 0.1f},
                                            {0.0f, 0.1f, 0.015f, 0.005f, 0.5f, 20, 0.025f},
                                            {0.4f, 0.25f, 0.015f, 0.01f, 0.7f, 0, 0.035f}};

// The layer rows are copied into the result but the dust table is only pointed to, so it must
// outlive the kind table. dustCount has to match that table's length, as nothing else bounds the
// loop over it.
constexpr ExplosionKindRow Kind(std::int16_t life, const ExplosionLayerRow (&l)[3], const ExplosionDustRow* dust,
                                int dustCount, float height) {
    return {life, {l[0], l[1], l[2]}, dust, dustCount, height};
}

EnemyExplosion* ExplosionOf(Task* task) { return static_cast<EnemyExplosion*>(task->work4); }

// Advances one frame of a kind from the age alone, so it relies on the caller raising the age by
// exactly one after each call.
void KindStep(EnemyExplosion* x, const ExplosionKindRow& k) {
    if (x->age > k.life) {
        x->done = 1;
        return;
    }
    for (int i = 0; i < 3; ++i) {
        const ExplosionLayerRow& l = k.layers[i];
        // The start values are loaded on the first step and grown in that same step, so a layer
        // with start scale 1.5 and speed 0.5 is first drawn at 2.0.
        if (x->age == 0) {
            x->scale[i] = l.startScale;
            x->speed[i] = l.startSpeed;
            x->alpha[i] = l.startAlpha;
        }
        // The allowed change grows with the age: none at age 0, one rate at age 1, two at age 2.
        // With a rate of 0.012, going from 0.5 to 0.05 takes until age 9, as the steps add up to
        // 0.432 by age 8 and 0.54 by age 9.
        x->speed[i] = FloatApproach(x->speed[i], l.endSpeed, static_cast<float>(x->age) * l.rate);
        x->scale[i] += x->speed[i];
        // Alpha is not held at zero but runs on below it; the drawing skips such layers.
        if (x->age > l.fadeAfter) x->alpha[i] -= l.fadeStep;
    }
    for (int i = 0; i < k.dustCount; ++i) {
        const ExplosionDustRow& d = k.dust[i];
        if (d.age != x->age) continue;
        const qzVector base = {0.0f, d.rise, 0.0f};
        EffSpawnDustCircle(&x->position, &base, d.radius, d.size, d.count);
    }
}

// The explosion's texture animation, when the program data has one.
void MeshAdvance(int age) {
    // The mesh is looked up, not copied for each explosion, so it has to be set to this
    // explosion's age just before its layers are drawn.
    auto* mesh = static_cast<qzChunkModel*>(DataLibGetSymbol(kExplosionMeshSymbol));
    auto* anim = static_cast<const MeshFrameAnim*>(DataLibGetSymbol(kExplosionMeshAnimSymbol));
    if (mesh && anim) MeshFrameAnimApply(mesh, age, anim);
}

Task* HookCreate(const qzVector* position, int kind) { return EnemyExplosionCreate(position, kind); }

// The initializer is run for its side effect: the hook is filled during static initialization,
// before any task exists to call it.
const bool g_hookSet = [] {
    EnemyExplosionHook = HookCreate;
    return true;
}();

} // namespace

// Indexed by kind. Each even kind and the odd one after it share life, layers and dust, and differ
// only in height: the odd one is not raised.
const ExplosionKindRow EnemyExplosionKinds[kExplosionKinds] = {
    Kind(180, kLayers01, kDust01, 3, 10.0f), Kind(180, kLayers01, kDust01, 3, 0.0f),
    Kind(180, kLayers23, kDust23, 4, 10.0f), Kind(180, kLayers23, kDust23, 4, 0.0f),
    Kind(60, kLayers45, kDust45, 2, 3.0f),   Kind(60, kLayers45, kDust45, 2, 0.0f),
    Kind(60, kLayers67, kDust67, 1, 5.0f),   Kind(60, kLayers67, kDust67, 1, 0.0f),
    Kind(45, kLayers89, nullptr, 0, 3.0f),   Kind(45, kLayers89, nullptr, 0, 0.0f),
};

EnemyTexSlot ExplosionTexSlot;
const qzObject* ExplosionLayerModels[3];

void ExplosionTexLoad() { EnemyTexLoad(&ExplosionTexSlot, kArchive); }

Task* EnemyExplosionCreate(const qzVector* position, int kind) {
    (void)g_hookSet;
    Task* task = TaskCreate(kLevel, EnemyExplosionExec, "exec");
    if (!task) return nullptr;
    auto* x = static_cast<EnemyExplosion*>(MemCallocTagged(1, sizeof(EnemyExplosion), kSource, __LINE__));
    // Without its work area the task would run on a null pointer, since neither the exec nor the
    // display checks for one.
    if (!x) {
        TaskDelete(task);
        return nullptr;
    }
    task->work4 = x;
    x->kind = static_cast<std::uint8_t>(kind);
    x->position = *position;
    // The first step overwrites these for a kind in the table. Until then the zero scale keeps the
    // layer from being drawn.
    x->alpha[0] = 1.0f;
    x->scale[0] = 0.0f;
    x->speed[0] = 0.34f;
    task->destructor = nullptr;
    task->display = EnemyExplosionDisplay;
    ExplosionTexLoad();
    return task;
}

void EnemyExplosionExec(Task* task) {
    // Stopped time freezes growth, fading, dust and the deletion alike, while the display goes on
    // drawing the last state.
    if (TimeStopMask) return;
    EnemyExplosion* x = ExplosionOf(task);
    // Deletion comes one run after the life ends. With a life of 60, runs 1 to 61 step ages 0 to
    // 60, run 62 sets done and run 63 deletes the task.
    if (x->done) {
        TaskDelete(task);
        return;
    }
    if (x->kind < kExplosionKinds) KindStep(x, EnemyExplosionKinds[x->kind]);
    // Raised after the step, so that the first step sees age 0 and loads the start values.
    ++x->age;
}

void EnemyExplosionDisplay(Task* task) {
    const EnemyExplosion* x = ExplosionOf(task);
    const float height = x->kind < kExplosionKinds ? EnemyExplosionKinds[x->kind].height : 0.0f;
    if (ExplosionTexSlot.list) qzTexListSetCurrent(ExplosionTexSlot.list);
    // The control flags and constant colour are shared by other drawing, so both are saved here
    // and put back at the end.
    const std::uint32_t flags = qzControlFlags;
    float colour[4];
    for (int i = 0; i < 4; ++i) colour[i] = ConstantColor[i];
    qzControlFlags = (flags & ~kDrawClear) | kDrawSet;
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, x->position.x, x->position.y, x->position.z);
        MeshAdvance(x->age);
        for (int i = 0; i < 3; ++i) {
            if (!(x->scale[i] > 0.0f) || !(x->alpha[i] > 0.0f)) continue;
            // A reference to the cache slot, so the lookup below is kept for later draws. A model
            // that was not found stays null and is looked up again next time.
            const qzObject*& model = ExplosionLayerModels[i];
            if (!model) model = static_cast<const qzObject*>(DataLibGetSymbol(kExplosionLayerSymbols[i]));
            ConstantColor[0] = x->alpha[i];
            ConstantColor[1] = ConstantColor[2] = ConstantColor[3] = 1.0f;
            // A failed push must skip the pop below too, or the outer matrix would be lost.
            if (!qzMtxPush()) continue;
            // The raise comes before the tilt and the scale, so it stays in world units however
            // large the layer grows. Layer 2 stays at the explosion's own position.
            if (i < 2 && height != 0.0f) qzMtxTranslateOrTop(nullptr, 0.0f, height, 0.0f);
            if (i == 1) qzMtxRotXOrTop(nullptr, kRingTilt);
            qzMtxScale(x->scale[i], x->scale[i], x->scale[i]);
            if (model) qzObjectDraw(model);
            qzMtxPop();
        }
        qzMtxPop();
    }
    qzControlFlags = flags;
    for (int i = 0; i < 4; ++i) ConstantColor[i] = colour[i];
}

namespace {

// The addresses taken from the data library go with the library.
const bool g_libraryForgetRegistered = [] {
    // Clearing the slots makes the next draw look the models up again instead of using addresses
    // from a library that is gone.
    DataLibraryForgetRegister([] {
        for (auto& m : ExplosionLayerModels) m = nullptr;
    });
    return true;
}();

} // namespace
