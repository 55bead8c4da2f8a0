// Body-part slots and part motions on the creature's shape tree. The part
// textures are pet-world data of our own: each kind shows a part at most
// texture indices, a texture number of its own in the parts' texture list;
// kinds 15, 16 and 17 have none.
#include "src/petworld/behavior/al_body_parts.h"

#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_shape.h"
#include "src/petworld/creature/vobi_work.h"

#include <array>

namespace {

using TextureTable = std::array<std::array<std::int32_t, kPartTextureIndices>, kAnimalKinds>;

// Maps the animal kind stored per slot in the creature's record to textures on its shape nodes,
// and sets which motion a node plays. AL_SetBodyPart writes record and nodes together;
// AL_ApplyBodyParts rebuilds the nodes from the record, so it has to run again for a change
// between child and adult type to show. It also wipes the part motions, so those are set after it.
constexpr bool HasNoParts(int kind) { return kind >= 15 && kind <= 17; }

// Every kind but the three without parts shows three parts in four, from the
// first texture number `base` on.
constexpr TextureTable MakeTable(std::int32_t base) {
    // Zero means no part, so the numbering starts at 1. For kind 2 in the adult table, index 4
    // gives 1 + 2 x 13 + 4 = 31, while index 5 gives 0 because (2 + 5) % 4 is 3.
    TextureTable t{};
    for (int k = 0; k < kAnimalKinds; ++k)
        for (int i = 0; i < kPartTextureIndices; ++i)
            t[k][i] = HasNoParts(k) || (k + i) % 4 == 3 ? 0 : base + k * kPartTextureIndices + i;
    return t;
}
constexpr TextureTable kAdult = MakeTable(1);
// The child numbers begin at 274, right after 273, the last number the adult range has room for.
constexpr TextureTable kChild = MakeTable(1 + kAnimalKinds * kPartTextureIndices);

AlShapeNode* Node(Task* task, int node) {
    VobiWork* w = AL_GetVobiWork(task);
    if (!w || node < 0 || node >= kShapeNodes) return nullptr;
    return w->shape.byWalk[node];
}

bool IsChild(Task* task) {
    const VobiWork* w = AL_GetVobiWork(task);
    return w && w->record && w->record->bytes[vobi::kType] == 2;
}

template <typename F> void EachNode(Task* task, F f) {
    VobiWork* w = AL_GetVobiWork(task);
    if (!w) return;
    for (AlShapeNode* n : w->shape.byWalk)
        if (n) f(n);
}

} // namespace

// node[i] goes with texture[i]: in slot 0, node 3 shows index 0 and node 10 shows index 1.
const AL_PartSlot AL_PartSlots[kBodyPartSlotCount] = {
    {{3, 10}, {0, 1}},  {{24, 26}, {2, 3}}, {{29, -1}, {4, -1}}, {{30, 31}, {5, 6}},
    {{6, 13}, {7, 8}},  {{8, -1}, {9, -1}}, {{37, 39}, {10, 11}}, {{28, -1}, {12, -1}},
};

std::int32_t AL_PartTexture(bool child, int kind, int t) {
    if (kind < 0 || kind >= kAnimalKinds || t < 0 || t >= kPartTextureIndices) return 0;
    return (child ? kChild : kAdult)[kind][t];
}

void AL_ClearBodyParts(Task* task) {
    VobiWork* w = AL_GetVobiWork(task);
    if (!w) return;
    if (w->record)
        for (int s = 0; s < kBodyPartSlotCount; ++s)
            w->record->bytes[vobi::kPartSlots + s] = kNoBodyPart;
    EachNode(task, [](AlShapeNode* n) { n->partTexture = 0; });
}

void AL_SetBodyPart(Task* task, int slot, int kind) {
    VobiWork* w = AL_GetVobiWork(task);
    if (!w || slot < 0 || slot >= kBodyPartSlotCount) return;
    const bool cleared = kind < 0 || kind >= kAnimalKinds;
    if (w->record)
        w->record->bytes[vobi::kPartSlots + slot] = cleared ? kNoBodyPart : static_cast<std::uint8_t>(kind);
    const bool child = IsChild(task);
    for (int i = 0; i < 2; ++i) {
        AlShapeNode* n = Node(task, AL_PartSlots[slot].node[i]);
        // A slot with one node has -1 in second place; Node returns null for it, so its texture
        // index of -1 is not looked up.
        if (!n) continue;
        n->partTexture = cleared ? 0 : AL_PartTexture(child, kind, AL_PartSlots[slot].texture[i]);
    }
}

void AL_ApplyBodyParts(Task* task) {
    VobiWork* w = AL_GetVobiWork(task);
    if (!w || !w->record) return;
    for (int s = 0; s < kBodyPartSlotCount; ++s) {
        const int kind = w->record->bytes[vobi::kPartSlots + s];
        // A stored kind from 21 to 254 is cleared as well, and AL_SetBodyPart then writes 0xFF
        // back over it.
        AL_SetBodyPart(task, s, kind == kNoBodyPart ? -1 : kind);
    }
    AL_ClearPartMotions(task);
}

void AL_SetPartMotion(Task* task, int motion, int node) {
    AlShapeNode* n = Node(task, node);
    if (!n) return;
    // Setting the motion already on the node keeps its weight; only a change starts again from 0.
    if (n->partMotion != motion) n->partWeight = 0.0f;
    n->partMotion = motion;
    n->partData = 0;
    n->partMotionActive = 1;
    n->partMode = 0;
}

void AL_StartPartMotion(Task* task, int node, int motion) { AL_SetPartMotion(task, motion, node); }

void AL_SetPartMotionDesc(Task* task, const AL_PartMotionDesc* desc, int node) {
    AlShapeNode* n = Node(task, node);
    if (!n || !desc) return;
    // Here a change restarts the frame, not the weight. Repeating the same motion can move the
    // part to new placement values without starting it over.
    if (n->partMotion != desc->motion) n->partFrame = 0.0f;
    n->partMotion = desc->motion;
    n->partData = desc->data;
    for (int i = 0; i < 6; ++i)
        n->partPlace[i] = desc->place[i];
    n->partMotionActive = 1;
    n->partMode = 1;
}

void AL_StopPartMotions(Task* task) {
    // Leaves the motion number and frame in place, unlike AL_ClearPartMotions.
    EachNode(task, [](AlShapeNode* n) { n->partMotionActive = 0; });
}

void AL_ClearPartMotions(Task* task) {
    EachNode(task, [](AlShapeNode* n) {
        n->partMotion = 0;
        n->partData = 0;
        n->partFrame = 0.0f;
        n->partMotionActive = 0;
    });
}
