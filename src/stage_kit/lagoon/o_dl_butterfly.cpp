// The lagoon's butterflies.
#include "src/stage_kit/lagoon/o_dl_butterfly.h"

#include "graphics/draw/qz_render_state.h"

#include <cmath>

#include "graphics/model/qz_chunk_model.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_drawscaled.h"
#include "src/stage_kit/lagoon/lagoon_objects.h"
#include "src/world/set.h"

namespace {

// Keeps a flock as a linked list of heap nodes whose head is the task's work4. ButterflyFlockStart
// fills the list with random colours, phases and frequencies; ButterflyExec then moves the nodes
// once a frame and ButterflyDisplay draws them. A position is worked out afresh from the frame
// counter plus the node's phase, so no error builds up, and the last position serves to find the
// facing. Nodes reach the flock's centre, swing and radius through their owner, so they must not
// outlive the task; ButterflyFree returns them.
constexpr const char* kSource = "o_dl_butterfly";

const char* const kTextures[3] = {"dz_dl_butterfly_blue32", "dz_dl_butterfly_white32", "dz_dl_butterfly_yellow32"};
const char* const kWings[3][3] = {
    {"dl_butterfly_blue_0", "dl_butterfly_blue_1", "dl_butterfly_blue_2"},
    {"dl_butterfly_white_0", "dl_butterfly_white_1", "dl_butterfly_white_2"},
    {"dl_butterfly_yellow_0", "dl_butterfly_yellow_1", "dl_butterfly_yellow_2"},
};

using platform::crt::Rand01;

// Turns odd values negative and leaves even ones, so a random frequency also gets a random
// direction: 49 becomes -49, 48 stays 48.
std::int32_t OddNegated(std::int32_t v) { return (v & 1) ? -v : v; }

} // namespace

ButterflyNode* ButterflyFirst(Task* task) { return static_cast<ButterflyNode*>(task->work4); }

qzVector ButterflyOffset(const ButterflyNode& node, std::uint32_t t, std::int32_t swing, float radius) {
    // The product is taken unsigned because the time grows without limit: it wraps instead of
    // overflowing a signed integer, and whole turns drop out of the sine anyway.
    const auto at = [t](std::int32_t frequency) {
        return static_cast<std::int32_t>(t * static_cast<std::uint32_t>(frequency));
    };
    // The distance from the centre swings between about a third of the radius and the full radius.
    // With radius 30 it runs from 10.02 to 30, so a butterfly does not pass through the centre.
    const float h = qzSinAng(at(node.radialFrequency)) * radius * 0.333f + radius * 0.667f;
    const auto ax = static_cast<std::int32_t>(static_cast<float>(swing) * qzSinAng(at(node.pitchFrequency)));
    const auto ay = static_cast<std::int32_t>(static_cast<float>(swing) * qzSinAng(at(node.yawFrequency)));
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxRotY(&m, ay);
    qzMtxRotX(&m, ax);
    return qzMtxApply(m, {0.0f, h, 0.0f}, false);
}

int ButterflyWingFrame(std::int32_t phase, std::uint32_t frame) {
    // Dividing by two holds a wing picture for two frames, which makes the cycle six frames long.
    // Phase 4 at frame 7 gives (3 + 4) % 3 = 1. The sum is unsigned, so the remainder cannot be
    // negative.
    return static_cast<int>((frame / 2 + static_cast<std::uint32_t>(phase)) % 3);
}

void ButterflyStep(ButterflyNode* node) {
    const Task* flock = node->owner;
    if (!flock || !flock->entity) return;
    const EntityData* e = flock->entity;
    const std::uint32_t t = static_cast<std::uint32_t>(node->phase) + FrameCounter;
    // The swing and radius are read from the entity again on each step, so a change to either
    // moves the flock at once.
    const qzVector d = ButterflyOffset(*node, t, e->rot.x, e->scale.x);
    const qzVector p = {e->pos.x + d.x, e->pos.y + d.y, e->pos.z + d.z};
    const float dx = p.x - node->position.x, dy = p.y - node->position.y, dz = p.z - node->position.z;
    // Without any movement the old angles stay; atan2 of two zeros would otherwise snap the
    // butterfly round to yaw 0.
    if (dx != 0.0f || dy != 0.0f || dz != 0.0f) {
        node->yaw = static_cast<std::int32_t>(std::atan2(dx, dz) * kQzAngPerRad);
        // Climbing gives a negative pitch: a move of dy 1 and dz 1 with dx 0 is yaw 0 and pitch
        // -45 degrees.
        node->pitch = static_cast<std::int32_t>(-std::atan2(dy, std::sqrt(dx * dx + dz * dz)) * kQzAngPerRad);
    }
    node->position = p;
}

void ButterflyFlockStart(Task* task, float sizeMin, float sizeSpan) {
    task->exec = ButterflyExec;
    task->displaySorted = ButterflyDisplay;
    task->destructor = ButterflyFree;
    const EntityData* e = task->entity;
    // The head must be null before the first node is linked, since that node takes it as its next
    // pointer and the walks stop there.
    task->work4 = nullptr;
    for (std::int32_t n = 0; n < e->rot.z; ++n) {
        auto* node = static_cast<ButterflyNode*>(MemCallocTagged(1, sizeof(ButterflyNode), kSource, __LINE__));
        // When memory runs out the flock simply stays smaller; the nodes linked so far form a
        // complete list.
        if (!node) break;
        node->kind = static_cast<std::int32_t>(Rand01() * 3.0f);
        node->phase = static_cast<std::int32_t>(Rand01() * 65536.0f);
        // Starting at the centre makes the first step face outward, from the centre to the first
        // place on the path.
        node->position = e->pos;
        node->scale = sizeMin + Rand01() * sizeSpan;
        node->radialFrequency = 32 + static_cast<std::int32_t>(Rand01() * 16.0f);
        // The size is 48 to 95 before the sign is chosen, against 32 to 47 for the radial
        // frequency, so the direction changes faster than the distance.
        node->pitchFrequency = OddNegated(48 + static_cast<std::int32_t>(Rand01() * 48.0f));
        node->yawFrequency = OddNegated(48 + static_cast<std::int32_t>(Rand01() * 48.0f));
        node->owner = task;
        // New nodes go in at the head, so the list runs from newest to oldest. The previous
        // pointer of the head is not written here and relies on the allocation being cleared.
        node->next = ButterflyFirst(task);
        if (node->next) node->next->previous = node;
        task->work4 = node;
    }
}

void Butterfly(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    ButterflyFlockStart(task, 1.0f, 0.25f);
}

void ButterflyExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    for (ButterflyNode* node = ButterflyFirst(task); node; node = node->next) ButterflyStep(node);
}

void ButterflyDisplay(Task* task) {
    // The wings are see-through: the control flags, the constant and the
    // secondary material words for the flock, the blend mode 0x900; after
    // it the material's blend bits back to plain alpha, the blend mode 0x2500
    // and the three saved words.
    const std::uint32_t flags = qzControlFlags;
    // Words 1 and 2 are saved for the end of the draw. Word 0 is not: it is left at the fixed
    // value 0x2500.
    const std::uint32_t words[2] = {RenderStateWords[1], RenderStateWords[2]};
    qzControlFlags = (flags & ~0x220u) | 0x8810u;
    RenderStateWords[1] = 0xFFu;
    RenderStateWords[2] = 0x8B00u;
    RenderStateWords[0] = 0x900u;
    for (const ButterflyNode* node = ButterflyFirst(task); node; node = node->next) {
        const int kind = node->kind >= 0 && node->kind < 3 ? node->kind : 0;
        auto* wing = static_cast<qzChunkModel*>(DataLibGetSymbol(kWings[kind][ButterflyWingFrame(node->phase, FrameCounter)]));
        // The push is tested last, so a missing wing skips the butterfly without leaving a matrix
        // on the stack.
        if (!wing || !qzMtxPush()) continue;
        qzMtxTranslateOrTop(nullptr, node->position.x, node->position.y, node->position.z);
        qzMtxRotYOrTop(nullptr, node->yaw);
        qzMtxRotXOrTop(nullptr, node->pitch);
        if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol(kTextures[kind]))) qzTexListSetCurrent(list);
        DrawModelScaled(wing, node->scale);
        qzMtxPop();
    }
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
    RenderStateWords[0] = 0x2500u;
    qzControlFlags = flags;
    RenderStateWords[1] = words[0];
    RenderStateWords[2] = words[1];
}

void ButterflyFree(Task* task) {
    ButterflyNode* node = ButterflyFirst(task);
    while (node) {
        // The next pointer is read before the node is freed, because the node's memory may not be
        // touched afterwards.
        ButterflyNode* next = node->next;
        MemFreeTagged(node, kSource, __LINE__);
        node = next;
    }
    task->work4 = nullptr;
}
