// The creature's shape tree: the soft motion's maths (softness curve, vertex
// constants, the per-vertex spring step), the fades, the face's nodes and
// holding another object in the hands.
#include "src/petworld/creature/vobi_shape.h"

#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/world/alw_entity.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {
// These are walk indices, so reordering the nodes of a start tree would shift the softness to
// other nodes.
constexpr int kSoftNodes[] = {3, 6, 8, 10, 13, 18, 21, 23, 24, 25, 26, 27, 37, 39};
// Looked up apart from the soft list: 19 and 22 appear only here, yet Soften asks about every node
// with vertices.
constexpr int kKeptNodes[] = {18, 19, 21, 22};
} // namespace

bool AL_ShapeIsSoftNode(int walk) {
    return std::find(std::begin(kSoftNodes), std::end(kSoftNodes), walk) != std::end(kSoftNodes);
}

bool AL_ShapeKeepsPositions(int walk) {
    return std::find(std::begin(kKeptNodes), std::end(kKeptNodes), walk) != std::end(kKeptNodes);
}

void AL_FadeStep(AlFade* fade) {
    if (!fade->active) return;
    // The min and max make the last step land exactly on the target, so 0.95 toward 1 becomes 1.0
    // rather than swinging around it.
    if (fade->value < fade->target)
        fade->value = std::min(fade->value + 0.1f, fade->target);
    else if (fade->value > fade->target)
        fade->value = std::max(fade->value - 0.1f, fade->target);
    // A fade that arrives at 1 stays active; only one that ends at 0 switches off.
    if (fade->value <= 0.0f && fade->target == 0.0f) {
        fade->value = 0.0f;
        fade->active = 0;
    }
}

float AL_SoftnessAt(const AlSoftness& s, float x) {
    // Both pieces meet at start, and nothing caps the value beyond it. With base 0.1, start 0.3
    // and slope 0.3, x = 1.3 gives 0.4.
    return x < s.start ? s.base : s.base + s.slope * (x - s.start);
}

AlSoftVertex AL_SoftConstants(const AlSoftness& node, float s) {
    // Velocity comes back zeroed, so Softness saves the old one and restores it, or a new pass
    // would halt the sway.
    AlSoftVertex v{};
    v.inertia = s;
    v.stiffness = 0.75f * (s * node.k1 + node.c1);
    // The cap keeps the final factor below 1, so velocity loses something each step. With s = 0.4,
    // k2 = 0.2 and c2 = 0.6 this is 0.68, and the factor becomes 0.808.
    float damping = std::min(s * node.k2 + node.c2, 0.999f);
    v.damping = 1.0f - (1.0f - damping) * 0.6f;
    return v;
}

void AL_SoftVertexStep(AlSoftVertex* v, const float moved[3], const float base[3], const float baseNrm[3],
                       float position[3], float normal[3], bool keepPosition) {
    for (int a = 0; a < 3; ++a) {
        // Limits how far a sudden jump of the node can throw the vertex: at rest with inertia 0.4,
        // a move of 5 shifts it by -0.24, not -2.
        const float d = std::clamp(v->velocity[a] - moved[a], -0.6f, 0.6f);
        const float next = position[a] + v->velocity[a] + v->inertia * d;
        // Measured from next, not position, so a kept vertex still swings its normal.
        const float e = next - base[a];
        v->velocity[a] = (v->velocity[a] - v->stiffness * e) * v->damping;
        if (!keepPosition) position[a] = next;
        normal[a] = baseNrm[a] + e;
    }
}

void AL_ShapeFaceNodes(const VobiShape* shape, const AlShapeNode* eyes[2], const AlShapeNode** mouth) {
    for (int i = 0; i < 2; ++i)
        eyes[i] = shape->byWalk[kShapeEyeNodes[i]];
    *mouth = shape->byWalk[kShapeMouthNode];
}

int AL_PlaceHeldObject(Task* task) {
    VobiWork* w = AL_GetVobiWork(task);
    WorldEntity* partner = ALW_GetMutualPartner(task);
    if (!w || !partner || !partner->owner || !partner->owner->entity) return 0;
    EntityData* held = partner->owner->entity;
    // The object sits its own size (its world entity's) in front of the
    // hands; its first shape's centre is how far its body stands above its
    // position.
    const float radius = partner->size;
    float heightOffset = 0.0f;
    if (held->colli && held->colli->shapes && held->colli->shapeCount > 0)
        heightOffset = held->colli->shapes[0].centre.y;
    const qzVector& h1 = w->shape.hand[0];
    const qzVector& h2 = w->shape.hand[1];
    const float dx = h2.x - h1.x, dy = h2.y - h1.y, dz = h2.z - h1.z;
    const float half = 0.5f * std::sqrt(dx * dx + dy * dy + dz * dz);
    // Hands 6 apart and a size of 4 give half = 3 and d = 5.
    const float d = std::sqrt(radius * radius + half * half);
    qzVector at;
    const std::uint32_t hands = w->flags & (kVobiFlagHand1 | kVobiFlagHand2);
    if (hands == (kVobiFlagHand1 | kVobiFlagHand2))
        at = {(h1.x + h2.x) * 0.5f, (h1.y + h2.y) * 0.5f, (h1.z + h2.z) * 0.5f};
    else if (hands == kVobiFlagHand2)
        at = h2;
    else
        at = h1;
    const float facing = static_cast<float>(w->head.rot.y) * kQzRadPerAng;
    at.x += std::sin(facing) * d;
    at.z += std::cos(facing) * d;
    at.y -= heightOffset;
    // The object pulls itself toward the hold point in its own frame
    // (AL_HeldObjectFollow), so it trails the hands instead of sticking.
    partner->hold[0] = at.x;
    partner->hold[1] = at.y;
    partner->hold[2] = at.z;
    held->rot.y = w->head.rot.y;
    partner->linkBits |= kAlwHeldThisFrame;
    return 1;
}

void AL_HoldObject(Task* task, Task* other) {
    VobiWork* w = AL_GetVobiWork(task);
    if (!w || !ALW_LinkMutual(task, other)) return;
    if (WorldEntity* e = ALW_EntryOf(other)) e->linkBits |= kAlwHeldThisFrame;
    w->flags |= kVobiFlagHand1 | kVobiFlagHand2;
    AL_PlaceHeldObject(task);
}
