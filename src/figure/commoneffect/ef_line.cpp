// Foot trails ("WaveExecute"): two fading quads swept by a speed character's
// feet, following them for one drawn frame and then closing in; and speed
// lines ("LineExecute"): short grey streaks around a fast character.
#include "src/figure/commoneffect/commoneffect.h"

#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_object.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/line3d.h"
#include "src/figure/characters.h"
#include "src/player/player.h"

#include <cmath>

// Trails and lines are both made as small tasks holding their own points, which their execs age
// and their display callbacks draw. A trail starts with one edge fixed at creation; its display
// supplies the other edge from the player's present position, and only then does its exec begin to
// narrow the quad. Lines are complete when created and just wait out their life. The ring pointers
// here are filled by EffectShapesMake, which the trail's creation calls before a ring can be
// drawn.
const qzObject* WaveRingObjects[3];

namespace {

constexpr const char* kSource = "ef_line";
constexpr std::uint32_t kBlendAdditive = 0x84000000u;
constexpr std::uint32_t kWaveColour = 0xff908080u;
constexpr std::uint32_t kLineColour = 0x30b0b0b0u;


qzVector Mix(const qzVector& a, float ka, const qzVector& b, float kb) {
    return {a.x * ka + b.x * kb, a.y * ka + b.y * kb, a.z * ka + b.z * kb};
}

// Replaces only the blend bits of the current material and does nothing without one. WaveDisplay
// calls it in pairs, additive and then back to alpha.
void Blend(std::uint32_t bits) {
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | bits;
}

// The ring drawn once at the player on a trail's first drawn frame.
void DrawRing(const WaveWork* w) {
    const EntityData* p = PlayerEntities[w->player & 7];
    const PlayerWork* pw = PlayerWorks[w->player & 7];
    // Over four frames the choice runs 0, 1, 0, 2, so ring 0 shows every other frame.
    const qzObject* ring = WaveRingObjects[(FrameCounter & 3) == 1 ? 1 : (FrameCounter & 3) == 3 ? 2 : 0];
    // The push stands last in the test so that an early return never leaves a matrix on the stack.
    if (!p || !pw || !ring || !qzMtxPush()) return;
    qzMtxTranslateTopV(&p->pos);
    qzMtxRotZOrTop(nullptr, p->rot.z);
    qzMtxRotXOrTop(nullptr, p->rot.x);
    qzMtxRotYOrTop(nullptr, pw->speed.x < 0.0f ? -p->rot.y : 0x8000 - p->rot.y);
    // Height goes against width: size 0.7 gives a narrow ring 1.3 times as high, size 1.2 a wide
    // one 0.8 times as high.
    qzMtxScale(w->size, 2.0f - w->size, w->size);
    qzObjectDraw(ring);
    qzMtxPop();
}

} // namespace

void CreateWaveExecute(int player) {
    if (player < 0 || player > 7) return;
    EffectShapesMake();
    for (int limb = 0; limb < 2; ++limb) {
        Task* task = EffectTaskCreate(3, WaveExecute, "WaveExecute", sizeof(WaveWork), kSource, __LINE__);
        if (!task) return;
        auto* w = static_cast<WaveWork*>(task->work2);
        // While below 2, state is the limb the trail still follows; 2 means both edges are set.
        w->state = static_cast<std::uint8_t>(limb);
        w->player = static_cast<std::uint8_t>(player);
        qzVector slot, body;
        PlayerLimbPoint(player, limb, &slot);
        PlayerBodyPoint(player, &body);
        w->points[0] = slot;
        // The inner edge lies 30% of the way from the limb to the body. Points 2 and 3 stay unset
        // until WaveDisplay fills them.
        w->points[1] = Mix(slot, 0.7f, body, 0.3f);
        w->colour = kWaveColour;
        w->size = 0.7f + 0.5f * EffectRandom();
        task->display = WaveDisplay;
        task->destructor = EffectNoDestructor;
    }
}

void WaveExecute(Task* task) {
    auto* w = static_cast<WaveWork*>(task->work2);
    if (!PlayerWorks[w->player & 7] || ++w->age >= kWaveLife) {
        TaskDelete(task);
        return;
    }
    // Takes 31 from the alpha byte alone: 255, 224, 193 and so on. Eight steps leave 7 and a ninth
    // would wrap round to bright again, so kWaveLife must not exceed 9.
    w->colour -= 0x1f000000u;
    if (w->state == 2) {
        // Each frame the inner edge moves 30% of the remaining way to the limb edge, so the width
        // shrinks to 0.7 of itself. Waiting for state 2 keeps points 2 and 3 from being mixed
        // before they are set.
        w->points[1] = Mix(w->points[0], 0.3f, w->points[1], 0.7f);
        w->points[3] = Mix(w->points[2], 0.3f, w->points[3], 0.7f);
    }
}

void WaveDisplay(Task* task) {
    auto* w = static_cast<WaveWork*>(task->work2);
    const int n = w->player & 7;
    if (!PlayerWorks[n]) return;
    if (w->state < 2) {
        qzVector slot, body;
        PlayerLimbPoint(n, w->state, &slot);
        PlayerBodyPoint(n, &body);
        w->points[2] = slot;
        w->points[3] = Mix(slot, 0.7f, body, 0.3f);
        // With the screens drawn one by one, each screen sees the trail follow once.
        if (!(SplitScreen && CameraViewIndex < n)) w->state = 2;
    }
    qzScreenVertex strip[4];
    for (int i = 0; i < 4; ++i) strip[i] = {w->points[i].x, w->points[i].y, w->points[i].z, w->colour};
    Blend(kBlendAdditive);
    qzPolyStateUnlit(0);
    qzPolyStateUntextured();
    qzColorStripDraw(strip, 4);
    Blend(kMaterialBlendAlpha);
    // Both limbs' trails pass here, each drawing a ring of its own random size.
    if (w->age == 1 && StageNumber != 3 && StageNumber != 4) DrawRing(w);
}

// The callers (the lead hero's exec, the final boss's super form) pass no
// velocity: the lines take the player's own, from its move work. The form
// with a velocity of its own is CreateLineExecuteAt.
void CreateLineExecute(int player, int count, const qzVector* position) {
    if (player < 0 || player > 7 || !PlayerMoveWorks[player]) return;
    CreateLineExecuteAt(player, count, position, &PlayerMoveWorks[player]->velocity);
}

// Position and velocity must not be null; an invalid player or one without work makes no lines.
void CreateLineExecuteAt(int player, int count, const qzVector* base, const qzVector* velocity) {
    const PlayerWork* pw = player >= 0 && player < 8 ? PlayerWorks[player] : nullptr;
    if (!pw) return;
    const qzVector v = *velocity;
    const float ratio = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) / pw->physics.runSpeed;
    // The root softens the growth with speed: four times the run speed only doubles s. The test
    // also gives 0 for a character at rest.
    const float s = ratio > 0.0f ? std::sqrt(ratio) : 0.0f;
    for (int i = 0; i < count; ++i) {
        Task* task = EffectTaskCreate(3, LineExecute, "LineExecute", sizeof(SpeedLineWork), kSource, __LINE__);
        if (!task) return;
        auto* w = static_cast<SpeedLineWork*>(task->work2);
        qzVector n = {(0.5f - EffectRandom()) * 6.0f, (0.5f - EffectRandom()) * 6.0f, (0.5f - EffectRandom()) * 6.0f};
        // Adding the velocity puts the start one frame's movement ahead of the base, scattered by
        // n.
        w->start = {base->x + v.x + n.x, base->y + v.y + n.y, base->z + v.z + n.z};
        // The scatter offset, cut to unit length, now serves as the outward direction, so the
        // streaks flare away from the middle.
        qzVecNormalize(&n);
        const float h = 2.0f + 4.0f * EffectRandom();
        // The end trails h frames of movement behind the start. With v.x = 1 and a random value of
        // 0.5, h is 4, so before the flare the line runs from base + 1 + n.x back to base - 3 +
        // n.x.
        w->end = {w->start.x + n.x * s - v.x * h, w->start.y + n.y * s - v.y * h, w->start.z + n.z * s - v.z * h};
        w->colour = kLineColour;
        w->life = 2;
        w->player = static_cast<std::uint8_t>(player);
        task->displayAfterSorted = SpeedLineDisplay;
        task->destructor = EffectNoDestructor;
    }
}

void LineExecute(Task* task) {
    auto* w = static_cast<SpeedLineWork*>(task->work2);
    const std::int16_t before = w->life;
    w->life = static_cast<std::int16_t>(before - 1);
    // The value before the decrement is tested, so a life of 2 lasts two execs and the third
    // deletes the line.
    if (!PlayerTasks[w->player & 7] || before <= 0) TaskDelete(task);
}

void SpeedLineDisplay(Task* task) {
    const auto* w = static_cast<const SpeedLineWork*>(task->work2);
    const float points[6] = {w->start.x, w->start.y, w->start.z, w->end.x, w->end.y, w->end.z};
    DrawLine3D(2, w->colour, points);
}
