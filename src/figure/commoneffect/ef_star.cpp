// The stars thrown off a hit player ("CrashStar") and the stars circling a
// dizzy player's head ("ConfuStar"). A hit star keeps its velocity in a work
// block of its own: the entity record has nothing after its scale but the
// collision-info pointer that deletion frees.
#include "src/figure/commoneffect/commoneffect.h"

#include "graphics/model/qz_object.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/task.h"
#include "src/figure/characters.h"
#include "src/player/character_hooks.h"
#include "src/player/player.h"
#include "src/world/set.h"

// Throws six stars out from a hit player and sends three round a dizzy player's head, both kinds
// drawn by CrashStarDisplay. DrawStar gives each star its random yaw, tilt and variant. Hit stars
// fly at a fixed velocity for a set number of updates. Dizzy stars work out their place from the
// head on each update, and go when the player's inputTwistTimer is zero or the player's work is
// gone.
const qzObject* CrashStarObjects[2];

namespace {

constexpr const char* kSource = "ef_star";
constexpr int kCrashStars = 6;
constexpr int kConfuStars = 3;
constexpr int kCrashStarLastCount = 10;


// One draw gives a star its yaw, its tilt and its variant, so stars of
// nearby yaws share the other two.
struct StarDraw {
    std::int32_t yaw;
    std::int32_t tilt;
    std::uint8_t variant;
};
// With r at 0.52 the yaw is 16 * 0x800 = 0x8000, the tilt 6389 and the variant 33 & 1 = 1; r at
// 0.5 gives the same yaw, but tilt 6144 and variant 0.
StarDraw DrawStar() {
    const float r = EffectRandom();
    return {static_cast<std::int32_t>(r * 32.0f) * 0x800, static_cast<std::int32_t>(r * 12288.0f) & 0x3fff,
            static_cast<std::uint8_t>(static_cast<std::int32_t>(r * 64.0f) & 1)};
}

qzVector ShapeCentre(const EntityData* e) {
    if (e->colli && e->colli->shapeCount > 0 && e->colli->shapes) return e->colli->shapes[0].centre;
    return e->pos;
}

} // namespace

void CreateCrashStar(int player) {
    if (player < 0 || player > 7 || !PlayerEntities[player]) return;
    EffectShapesMake();
    const qzVector centre = ShapeCentre(PlayerEntities[player]);
    for (int i = 0; i < kCrashStars; ++i) {
        Task* task = TaskCreateWithWork(kTaskEntity, 3, CrashStar, "CrashStar");
        if (!task) return;
        auto* work = static_cast<CrashStarWork*>(MemCallocTagged(1, sizeof(CrashStarWork), kSource, __LINE__));
        // CrashStar reads work2 without a test, so a star without its block must not be left
        // running.
        if (!work) {
            TaskDelete(task);
            return;
        }
        task->work2 = work;
        const StarDraw d = DrawStar();
        // The negated tilt written as a positive angle: 0x1000 becomes 0xf000.
        const std::int32_t pitch = 0x10000 - d.tilt;
        qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
        qzMtxRotX(&m, pitch);
        qzMtxRotY(&m, d.yaw);
        const qzVector ahead = {kCrashStarSpeed, 0.0f, 0.0f};
        qzPointTransform(&m, &ahead, &work->velocity, 1);
        EntityData* e = task->entity;
        // CrashStarDisplay uses only z of these; the pitch and yaw have already done their work in
        // the velocity.
        e->rot = {pitch, d.yaw, 0};
        e->index = d.variant;
        e->pos = centre;
        task->display = CrashStarDisplay;
        task->destructor = EffectNoDestructor;
    }
}

void CrashStar(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    const int before = e->counter;
    e->counter = static_cast<std::uint16_t>(before + 1);
    // Counting from 0, a star moves ten times and is deleted on the eleventh update.
    if (before >= kCrashStarLastCount) {
        TaskDelete(task);
        return;
    }
    const qzVector& v = static_cast<const CrashStarWork*>(task->work2)->velocity;
    e->rot.z += 0x1000;
    e->pos = {e->pos.x + v.x, e->pos.y + v.y, e->pos.z + v.z};
}

void CrashStarDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzObject* star = CrashStarObjects[e->index & 1];
    EffectFogOff();
    if (qzMtxPush()) {
        const CameraView* view = CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViews[CameraViewIndex] : nullptr;
        qzMtxTranslateTopV(&e->pos);
        // Follows the camera's yaw alone, so the star does not tilt with the view; with no view
        // the yaw is 0.
        qzMtxRotYOrTop(nullptr, view ? view->angles.y : 0);
        qzMtxRotZOrTop(nullptr, e->rot.z);
        if (star) qzObjectDraw(star);
        qzMtxPop();
    }
    EffectFogRestore();
}

void CreateConfuStar(int player) {
    if (player < 0 || player > 7) return;
    EffectShapesMake();
    for (int i = 0; i < kConfuStars; ++i) {
        Task* task = TaskCreateWithWork(kTaskEntity, 3, ConfuStar, "ConfuStar");
        if (!task) return;
        const StarDraw d = DrawStar();
        EntityData* e = task->entity;
        e->command = static_cast<std::uint8_t>(player);
        e->rot.y = d.yaw;
        e->rot.z = d.tilt;
        e->index = d.variant;
        // display is left unset here: ConfuStar sets it once it has worked out a position, so the
        // star is not drawn before then.
        task->destructor = EffectNoDestructor;
    }
}

void ConfuStar(Task* task) {
    EntityData* e = task->entity;
    const int n = e->command & 7;
    const PlayerWork* w = PlayerWorks[n];
    // The timer must be running before the first update, or the stars go at once.
    if (!w || w->inputTwistTimer == 0) {
        TaskDelete(task);
        return;
    }
    qzVector head;
    PlayerHeadPoint(n, &head, nullptr);
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&m, head.x, head.y, head.z);
    qzMtxRotY(&m, e->rot.y);
    // Three units out and three up from the head point; at 0x800 an update, a full circle takes 32
    // updates.
    const qzVector orbit = {3.0f, 3.0f, 0.0f};
    qzPointTransform(&m, &orbit, &e->pos, 0);
    e->rot.y += 0x800;
    if (!task->display) task->display = CrashStarDisplay;
}

namespace {
// The player layer throws hit stars through this hook; it may not include the
// figures.
const bool g_crashStarHookSet = [] {
    CrashStarHook = CreateCrashStar;
    return true;
}();
} // namespace
