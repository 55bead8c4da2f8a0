// Water ripples and columns. The drop count of a column is trunc(size x 16):
// a small column has no whole drop, and then no drops are thrown (the step
// between them would divide by zero). Both draw the program's own water
// models: the ripple with its picture "watercolumn01", the column posed by
// its motion at its motion frame and textured from the splash list, whose
// picture its display sets from the cycle.
#include "src/effect/ef_water.h"

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_particle.h"
#include "src/player/playersub.h"

#include <cmath>

namespace {

// Ripples and columns run as level-3 tasks on zeroed work: a start function fills the work, the
// exec steps it until it hands the task to TaskDelete, and the display only reads it. Outside
// callers reach them through StageRippleHook and StageSplashHook. A column makes its own ripples
// through the ripple hook, so clearing that hook stops those too. Nothing is drawn until
// WaterModels is filled.
constexpr const char* kSource = "OBJECT/ef_water";
constexpr float kColumnLastFrame = kWaterColumnFrames - 1;

using platform::crt::Rand01;

// `out` is written only when both task and work exist, so a caller's null stays null after a
// failure. A task without work is marked deleted, since the execs read work2 unchecked.
template <typename Work> Work* NewWorkTask(TaskFunc exec, const char* name, Task** out) {
    Task* task = TaskCreate(3, exec, name);
    if (!task) return nullptr;
    auto* w = static_cast<Work*>(MemCallocTagged(1, sizeof(Work), kSource, __LINE__));
    if (!w) {
        TaskSetDeleted(task);
        return nullptr;
    }
    task->work2 = w; // released with the task
    *out = task;
    return w;
}

// The order matters: WaterColumnDisplay picks by index, cycle / 4, and the cycle stays within 0 to
// 7, so it shows entries 0 and 1.
qzTexName g_splashNames[10] = {{"pasha01", 0, nullptr}, {"pasha03", 0, nullptr}, {"water01", 0, nullptr},
                               {"water02", 0, nullptr}, {"water03", 0, nullptr}, {"water04", 0, nullptr},
                               {"water05", 0, nullptr}, {"water06", 0, nullptr}, {"water07", 0, nullptr},
                               {"water08", 0, nullptr}};

qzTexName g_rippleNames[1] = {{"watercolumn01", 0, nullptr}};

} // namespace

void WaterRippleHook(const qzVector* point, const qzVector* parameters, float size) {
    ObjectWaterripple(point, parameters, size);
}

qzTexList SplashTexList = {g_splashNames, 10};
qzTexList WaterRippleTexList = {g_rippleNames, 1};
WaterModelSet WaterModels;

const char* SplashArchiveForStage(int stage) {
    switch (stage) {
    case 18: return "BSPLASHDL";
    case 34:
    case 37:
    case 38:
    case 65: return "BSPLASHLB1";
    default: return "BSPLASH";
    }
}

// The ripple's picture belongs to the water models, which come with the
// splash set: it is loaded and released with the splash list. A missing
// picture leaves the ripple drawn in its own colour.
int SplashLoadTextures() {
    qzTexListLoad(&WaterRippleTexList);
    // The return value speaks for the splash list alone; the ripple list's result is dropped.
    return TexlistLoad(SplashArchiveForStage(StageNumber), &SplashTexList);
}

void SplashReleaseTextures() {
    qzTexListRelease(&SplashTexList);
    qzTexListRelease(&WaterRippleTexList);
}

void WaterHooksInstall() {
    StageRippleHook = WaterRippleHook;
    StageSplashHook = WaterColumnHook;
}

// The player layer passes no angles (0).
void WaterColumnHook(const qzVector* point, int, float size, float strength) {
    WaterColumnStart(point, nullptr, size, strength);
}

void WaterHooksClear() {
    StageRippleHook = nullptr;
    StageSplashHook = nullptr;
}

std::uint32_t SplashColourForStage(int stage) {
    switch (stage) {
    case 3: return 0xFF182928u;
    case 7: return 0xFF404458u;
    default: return 0xFF8080A0u;
    }
}

void SplashColourSet(int stage) { SplashColour = SplashColourForStage(stage); }

Task* ObjectWaterripple(const qzVector* position, const qzVector* parameters, float size) {
    Task* task = nullptr;
    auto* w = NewWorkTask<RippleWork>(ObjectWaterrippleExec, "ObjectWaterripple", &task);
    if (!w) return nullptr;
    w->position = *position;
    w->size = size;
    w->growth = parameters ? parameters->x : 0.025f;
    w->largest = parameters ? parameters->z : 1.0f;
    task->display = ObjectWaterrippleDisplay;
    return task;
}

void ObjectWaterrippleExec(Task* task) {
    auto* w = static_cast<RippleWork*>(task->work2);
    switch (w->state) {
    case 0:
        w->size += w->growth;
        // Looks one step ahead: at size 0.98 and growth 0.025 the next size would be 1.005, above
        // a largest of 1.0, so fading begins.
        if (w->largest < w->size + w->growth) {
            w->state = 1;
            w->fade = 0.5f;
        }
        break;
    case 1:
        // The size goes on past largest while the fade falls from 0.5 to 0 in about 25 calls.
        w->size += w->growth;
        w->fade -= 0.02f;
        if (w->fade <= 0.0f) w->state = 2;
        break;
    default: task->exec = TaskDelete; break;
    }
}

// A null return means only that no column task was made; drops and ripples may still have been
// started.
Task* WaterColumnStart(const qzVector* position, const qzAngle3* angles, float size, float strength) {
    Task* column = nullptr;
    if (size > 0.0f) {
        if (auto* w = NewWorkTask<WaterColumnWork>(WaterColumnExec, "Exec", &column)) {
            w->position = *position;
            if (angles) w->angles = *angles;
            w->size = size;
            w->height = 0.8f * strength;
            w->alpha = 1.0f;
            column->displayAfterSorted = WaterColumnDisplay;
        }
    }
    // Also keeps a negative strength away from the square root below.
    if (strength <= 0.0f) return column;
    const int n = static_cast<int>(size * 16.0f);
    if (n > 0) {
        const float length = std::sqrt(strength) * 1.7f;
        std::int32_t a = static_cast<std::int32_t>(Rand01() * 65536.0f);
        // The full turn, 0x10000, is shared among the drops: size 1 gives 16 drops 4096 apart, and
        // the random part shifts a heading by up to half a step either way.
        const std::int32_t step = 0x10000 / n;
        for (int i = 0; i < n; ++i) {
            qzMatrix turn;
            qzMtxTranslationMake(&turn, 0.0f, 0.0f, 0.0f);
            qzMtxRotY(&turn, static_cast<std::int32_t>((0.5f - Rand01()) * static_cast<float>(step) + static_cast<float>(a)));
            // A tilt of 10240 to 13312 units, about 56 to 73 degrees from upright, throws the
            // drops more outwards than up.
            qzMtxRotX(&turn, static_cast<std::int32_t>(Rand01() * 3072.0f + 10240.0f));
            const qzVector up = {0.0f, length, 0.0f};
            qzVector velocity;
            qzVecTransform(&turn, &up, &velocity);
            EffSpawnWaterDrop(position, &velocity, Rand01() * 0.3f + 0.9f);
            a += step;
        }
    }
    if (StageRippleHook) {
        // The ripple reads x as growth and z as largest size; at strength 1 the first ripple grows
        // by 0.06 to 0.08 a call.
        const float growth[3] = {Rand01() * 0.02f + 0.03f * strength + 0.03f, Rand01() * 0.03f + 0.035f * strength + 0.03f,
                                 Rand01() * 0.02f + 0.04f * strength + 0.03f};
        const float start[3] = {1.1f, 1.2f, 1.3f};
        for (int i = 0; i < 3; ++i) {
            const qzVector parameters = {growth[i], 0.0f, 3.0f};
            StageRippleHook(position, &parameters, start[i] * size);
        }
    }
    return column;
}

void WaterColumnExec(Task* task) {
    auto* w = static_cast<WaterColumnWork*>(task->work2);
    w->frame += 0.14f;
    if (w->frame >= kColumnLastFrame) {
        w->frame = kColumnLastFrame;
        task->exec = TaskDelete;
        return;
    }
    // The cycle starts at motion frame 1, the 8th call, runs up to 7 and then loops over 4 to 7,
    // so picture 1 stays once it has replaced picture 0.
    if (w->frame >= 1.0f && ++w->cycle > 7) w->cycle = 4;
    // Between motion frames 4 and 6 alpha drops by 0.04 a call to about 0.44, then collapses:
    // 0.17, 0.03, 0.001. The column therefore ends near the 45th call, at motion frame 6.3, before
    // the last frame is reached.
    if (w->frame > 6.0f) w->alpha = w->alpha * w->alpha * 0.9f;
    else if (w->frame > 4.0f) w->alpha -= 0.04f;
    if (w->alpha <= 0.01f) task->exec = TaskDelete;
}

float RippleShade(int stage) {
    switch (stage) {
    case 25: return 0.4f;
    case 26: return 0.3f;
    default: return 1.0f;
    }
}

void ObjectWaterrippleDisplay(Task* task) {
    const auto* w = static_cast<const RippleWork*>(task->work2);
    // The push stands last in the test so that an early return leaves the matrix stack untouched.
    if (!w || !WaterModels.ripple || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, w->position.x, w->position.y, w->position.z);
    qzMtxScale(w->size, 1.0f, w->size);
    const float k = RippleShade(StageNumber);
    qzTexListSetCurrent(&WaterRippleTexList);
    EffectColourOffsetBegin(w->fade - 1.0f, k, k, k);
    qzChunkModelDrawCached(WaterModels.ripple);
    EffectColourOffsetEnd();
    qzMtxPop();
}

void WaterColumnDisplay(Task* task) {
    const auto* w = static_cast<const WaterColumnWork*>(task->work2);
    if (!w || !WaterModels.column || !WaterModels.columnTree || !qzMtxPush()) return;
    qzTexListSetCurrent(&SplashTexList);
    std::uint16_t& picture = static_cast<qzChunkModel*>(WaterModels.column)->plist.get()[kWaterColumnTextureWord];
    // The columns share this model, so the word is rewritten before each column's draw; its upper
    // three bits are kept.
    picture = static_cast<std::uint16_t>((picture & ~0x1FFF) | (w->cycle / 4 & 0x1FFF));
    // Picture 0 has a fixed offset of -0.3; after it the offset is alpha - 1, which is 0 at full
    // alpha.
    EffectColourOffsetBegin(w->cycle > 3 ? w->alpha - 1.0f : -0.3f, 0.0f, 0.0f, 0.0f);
    qzMtxTranslateOrTop(nullptr, w->position.x, w->position.y, w->position.z);
    qzMtxRotZOrTop(nullptr, w->angles.z);
    qzMtxRotXOrTop(nullptr, w->angles.x);
    qzMtxRotYOrTop(nullptr, w->angles.y);
    qzMtxScale(w->size, w->height, w->size);
    qzObjectDrawShapeMotion(WaterModels.columnMotion, nullptr, WaterModels.columnTree, w->frame,
                            qzChunkModelDrawCached, 0);
    // Multiplies the scale already on the stack: size 2 and height 1 become 2.6, 0.3, 2.6.
    qzMtxScale(1.3f, 0.3f, 1.3f);
    qzObjectDrawShapeMotion(WaterModels.columnMotion, nullptr, WaterModels.columnTree, w->frame,
                            qzChunkModelDrawCached, 0);
    EffectColourOffsetEnd();
    qzMtxPop();
}
