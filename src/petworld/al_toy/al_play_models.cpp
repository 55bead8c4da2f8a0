// The play toys' placeholder models and motions, in the low arena (models,
// trees and motions hold 32-bit links).
#include "src/petworld/al_toy/al_play_models.h"

#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "platform/arena/low_arena.h"
#include "src/petworld/kit/al_shape_models.h"

#include <initializer_list>
#include <vector>

namespace {

// Per node of a tree (in walk order) the angle keys of one channel.
struct NodeKeys {
    Ptr32<qzMotionKeyAng> keys;
    std::uint32_t count;
};

// Builds a motion with angle keys only. `nodes` needs one list per tree node in walk order, since
// the table is matched to the tree by position alone. Null when an allocation fails.
qzMotion* AngleMotion(const std::vector<std::vector<qzMotionKeyAng>>& nodes, int frames) {
    auto* motion = static_cast<qzMotion*>(platform::LowCalloc(1, sizeof(qzMotion)));
    auto* table = static_cast<NodeKeys*>(platform::LowCalloc(nodes.size(), sizeof(NodeKeys)));
    if (!motion || !table) return nullptr;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        auto* keys = static_cast<qzMotionKeyAng*>(platform::LowCalloc(nodes[i].size(), sizeof(qzMotionKeyAng)));
        if (!keys) return nullptr;
        for (std::size_t k = 0; k < nodes[i].size(); ++k) keys[k] = nodes[i][k];
        table[i].keys = keys;
        table[i].count = static_cast<std::uint32_t>(nodes[i].size());
    }
    motion->keyData = table;
    motion->frameCount = frames;
    motion->channelFlags = kQzMotionAng;
    motion->elementInfo = 1;
    return motion;
}

// Zero angles at the first and last frame, for a node that does not move but still needs its place
// in the table: 25 frames give keys at 0 and 24.
std::vector<qzMotionKeyAng> Still(int frames) {
    return {{0, {0, 0, 0}}, {static_cast<std::uint32_t>(frames - 1), {0, 0, 0}}};
}

// Links the nodes as the first node's children; false when any is missing.
bool Children(qzObject* parent, std::initializer_list<qzObject*> nodes) {
    // The order given is the sibling order, and so the walk order that the motions' key lists
    // follow.
    if (!parent) return false;
    qzObject* last = nullptr;
    for (qzObject* n : nodes) {
        if (!n) return false;
        if (last) last->sibling = n;
        else parent->child = n;
        last = n;
    }
    return true;
}

void MakeBox(AL_PlayModels& m) {
    constexpr std::uint32_t kWood = 0xFF3C78D2u, kLid = 0xFFE6C832u;
    // The box about 3 across standing on its origin; the lid hinged along its
    // back top edge, lying forward.
    qzObject* root = AL_MakeNode(AL_MakeBoxModel(1.5f, 1.2f, 1.5f, kWood), 0.0f, 0.0f, 0.0f);
    qzObject* hinge = AL_MakeNode(nullptr, 0.0f, 2.4f, -1.5f);
    // The lid sits 1.5 ahead of a hinge at z -1.5, which centres it over the box at z 0; turning
    // the hinge then swings it about the back edge.
    qzObject* lid = AL_MakeNode(AL_MakeBoxModel(1.6f, 0.1f, 1.6f, kLid), 0.0f, 0.0f, 1.5f);
    if (!Children(root, {hinge}) || !Children(hinge, {lid})) return;
    // The motion turns this node, so its rotation must not be skipped.
    hinge->evalFlags &= ~kQzEvalNoRotate;
    m.box = root;
    constexpr int kLast = kBoxLidFrames - 1;
    // The lists stand for box, hinge and lid. Only the hinge turns, from 0 at frame 0 to -0x3400
    // at frame 24, about 73 degrees where 0x10000 is a full turn.
    m.boxLid = AngleMotion({Still(kBoxLidFrames),
                            {{0, {0, 0, 0}}, {kLast, {-0x3400, 0, 0}}},
                            Still(kBoxLidFrames)},
                           kBoxLidFrames);
    m.surprise = AL_MakeTurnedModel({-0.8f, 0.8f, 0.0f, 1.0f, 0.8f, 0.0f, 6, 10, 0xFFE63C3Cu});
}

void MakeHorse(AL_PlayModels& m) {
    constexpr std::uint32_t kBody = 0xFFF0F0E6u, kMane = 0xFF8C5028u, kRocker = 0xFFC83232u;
    qzObject* root = AL_MakeNode(nullptr, 0.0f, 0.0f, 0.0f);
    qzObject* rocker = AL_MakeNode(AL_MakeBoxModel(0.3f, 0.15f, 2.8f, kRocker), 0.0f, 0.0f, 0.0f);
    qzObject* body = AL_MakeNode(AL_MakeBoxModel(0.8f, 0.7f, 1.8f, kBody), 0.0f, 1.2f, 0.0f);
    qzObject* head = AL_MakeNode(AL_MakeBoxModel(0.5f, 0.9f, 0.6f, kMane), 0.0f, 2.2f, 1.6f);
    // On a missing node the horse stays null and its table zeroed.
    if (!Children(root, {rocker, body, head})) return;
    // The rocking keys are on the root, so rocker, body and head tilt together.
    root->evalFlags &= ~kQzEvalNoRotate;
    m.horse = root;
    constexpr int kRock = 40;
    // The tilt runs from 0x900 through -0x900 at frame 20 back to 0x900 at frame 40. First and
    // last keys are equal, so the loop has no jump; the end frame 40 makes 41 frames.
    qzMotion* rocking = AngleMotion({{{0, {0x900, 0, 0}}, {kRock / 2, {-0x900, 0, 0}}, {kRock, {0x900, 0, 0}}},
                                     Still(kRock + 1), Still(kRock + 1), Still(kRock + 1)},
                                    kRock + 1);
    qzMotion* standing = AngleMotion({Still(2), Still(2), Still(2), Still(2)}, 2);
    // The horse is already set here, so it can be present while its table rows have no motion.
    if (!rocking || !standing) return;
    // Every row but the rocking one gets the standing motion, at speed 0, so rows 0 to 2 are
    // usable as well.
    for (int row = 0; row < kHorseRows; ++row) {
        MotionTableEntry& e = m.horseTable[row];
        const bool rocks = row == kHorseRowRocking;
        e.motion = rocks ? rocking : standing;
        e.endMode = kMotionEndLoop;
        e.next = -1;
        e.blendFrames = -1;
        e.start = 0.0f;
        e.end = rocks ? static_cast<float>(kRock) : 1.0f;
        e.speed = rocks ? 1.0f : 0.0f;
    }
}

// A ball of radius 1.5 about its origin: two halves of two colours, so that
// its roll shows.
qzObject* MakeBall(std::uint32_t top, std::uint32_t bottom) {
    // The upper half covers heights 0 to 1.5 and the lower -1.5 to 0. The lower hangs under the
    // upper as a child at the same origin, so the returned node stands for the whole ball.
    qzObject* upper =
        AL_MakeNode(AL_MakeTurnedModel({0.0f, 1.5f, 0.5f, 1.0f, 1.5f, 0.0f, 4, 12, top}), 0.0f, 0.0f, 0.0f);
    qzObject* lower =
        AL_MakeNode(AL_MakeTurnedModel({-1.5f, 0.0f, 0.0f, 0.5f, 1.5f, 0.0f, 4, 12, bottom}), 0.0f, 0.0f, 0.0f);
    if (!Children(upper, {lower})) return nullptr;
    return upper;
}

AL_PlayModels Make() {
    // Zeroed first, so whatever a failed step does not reach stays null.
    AL_PlayModels m{};
    MakeBox(m);
    MakeHorse(m);
    m.balls[0] = MakeBall(0xFFE63232u, 0xFFF0F0F0u);
    m.balls[1] = MakeBall(0xFF3264E6u, 0xFFF0DC3Cu);
    m.balls[2] = MakeBall(0xFF8232B4u, 0xFF282828u);
    return m;
}

} // namespace

const AL_PlayModels& AL_GetPlayModels() {
    // The static is set up once, on the first call. A failed build is not tried again, so callers
    // must check the members they use.
    static const AL_PlayModels models = Make();
    return models;
}
