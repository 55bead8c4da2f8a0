// Player motion control. The action machines only request a row of the
// character's motion table; once per frame this switches to it (blending from
// a captured pose when the rows allow), advances the frame by the row's play
// mode and chains a once-played row to its successor.
//
// The blend pose is a two-frame motion in the low arena (its key data is
// reached through 32-bit fields) with one position and one angle key per node.
#include "src/player/pl_motion.h"

#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "platform/memory/game_alloc.h"
#include "src/player/pl_archive.h"
#include "src/player/player.h"

#include <bit>
#include <cstring>

namespace {

constexpr const char* kSource = "pl_motion";
constexpr int kPoseChannels = 2;  // position and angles

// A blend-pose node's keys, one buffer per node.
struct PoseKeys {
    qzMotionKeyVec position;
    qzMotionKeyAng angles;
};

const PlayerMotionEntry& Entry(const PlayerMotionRecord* r, int index) { return r->table[index]; }

const qzMotion* MotionOf(const PlayerMotionEntry& e) {
    return (e.motionId >= 0 && e.motionId < kPlayerMotionSlots) ? PlayerMotionTable[e.motionId].motion : nullptr;
}
int NodesOf(const PlayerMotionEntry& e) {
    return (e.motionId >= 0 && e.motionId < kPlayerMotionSlots) ? PlayerMotionTable[e.motionId].nodes : 0;
}
const qzObject* ModelOf(const PlayerMotionEntry& e) {
    return (e.modelId >= 0 && e.modelId < kPlayerModelSlots) ? PlayerModelTable[e.modelId].object : nullptr;
}

// Two rows blend only over one skeleton and when the row asks for a blend.
bool CanBlend(const PlayerMotionEntry& to, const PlayerMotionEntry& from) {
    return to.blendStep != 1.0f && ModelOf(to) == ModelOf(from);
}

// A node's table of key-array fields: the arrays, then their counts.
std::uint32_t* PoseNode(qzMotion* pose, int node) {
    return static_cast<std::uint32_t*>(pose->keyData.get()) + node * 2 * kPoseChannels;
}

int TreeNodes(const qzObject* node, int limit) {
    int count = 0;
    for (; node && count < limit; node = node->sibling) count += 1 + TreeNodes(node->child, limit - count - 1);
    return count < limit ? count : limit;
}

qzMotion* CreateBlendPose() {
    auto* pose = static_cast<qzMotion*>(MemCallocTagged(1, sizeof(qzMotion), kSource, __LINE__));
    if (!pose) return nullptr;
    void* keys = MemCallocTagged(kBlendPoseNodes, 2 * kPoseChannels * sizeof(std::uint32_t), kSource, __LINE__);
    if (!keys) {
        MemFreeTagged(pose, kSource, __LINE__);
        return nullptr;
    }
    pose->keyData = keys;
    pose->frameCount = 2;
    pose->channelFlags = kQzMotionPos | kQzMotionAng;
    pose->elementInfo = kPoseChannels;
    return pose;
}

// Wraps a frame into 0..frames; a motion of no frames stays at 0.
float WrapInto(float frame, float frames) {
    if (frames <= 0.0f) return 0.0f;
    while (frame >= frames) frame -= frames;
    while (frame < 0.0f) frame += frames;
    return frame;
}

// To the successor at once: it becomes requested and current.
void SwitchToNext(PlayerMotionRecord* r) {
    const int next = r->nextEntry;
    r->requestedEntry = r->currentEntry = static_cast<std::int16_t>(next);
    r->mode = Entry(r, next).mode;
    r->nextEntry = Entry(r, next).nextEntry;
    r->flags |= kMotionFlagEnd;
    PlayerMotionResetFrame(r);
}

void RunBlend(PlayerMotionRecord* r) {
    const PlayerMotionEntry& e = Entry(r, r->currentEntry);
    r->frame += e.blendStep;
    if (r->frame >= 1.0f) {
        r->mode = e.mode;
        PlayerMotionFreeBlend(r);
        PlayerMotionResetFrame(r);
    }
}

// The end of a once-played row of modes 5 and 9: blend into the successor
// when it allows, else start the requested row again.
void BlendIntoNext(PlayerMotionRecord* r) {
    const PlayerMotionEntry& current = Entry(r, r->currentEntry);
    r->nextEntry = current.nextEntry;
    r->frameCounter = 0;
    if (CanBlend(Entry(r, r->nextEntry), current)) {
        r->requestedEntry = r->nextEntry;
        r->frame = PlayerMotionCapture(r) ? 0.0f : 1.0f;
    } else {
        r->frame = 1.0f;
    }
    r->currentEntry = r->requestedEntry;
    r->mode = kMotionModeBlend;
    RunBlend(r);
}

void Play(PlayerMotionRecord* r) {
    const PlayerMotionEntry& e = Entry(r, r->currentEntry);
    const float frames = PlayerMotionFrames(&e);
    const float last = frames - 1.0f;
    switch (r->mode) {
    case 3:
        r->frame += e.frameStep;
        if (last <= 0.0f) {
            r->frame = 0.0f;
            break;
        }
        while (r->frame >= last) r->frame -= last;
        while (r->frame < 0.0f) r->frame += frames;
        break;
    case 4:
    case 5:
    case 9:
        r->frame += e.frameStep;
        if (r->frame >= last) {
            if (r->mode == 4) {
                SwitchToNext(r);
            } else {
                if (r->mode == 9) r->flags |= kMotionFlagEnd;
                BlendIntoNext(r);
            }
        } else if (r->mode == 4 && r->frame + e.frameStep >= last) {
            r->flags |= kMotionFlagNearEnd;
        }
        break;
    case 6:
        r->frame += e.frameStep;
        if (r->frame >= last) {
            r->frame = last;
            r->flags |= kMotionFlagEnd;
        }
        break;
    case 7:
        r->frame -= e.frameStep;
        if (r->frame < 0.0f) SwitchToNext(r);
        break;
    case 8:
        r->frame -= e.frameStep;
        if (r->frame <= 0.0f) {
            r->frame = 0.0f;
            r->flags |= kMotionFlagEnd;
        }
        break;
    case 10:
        r->frame = WrapInto(r->frame + e.frameStep * (r->speedSource ? *r->speedSource : 0.0f), frames);
        break;
    case 11:
        r->frame = WrapInto(r->frame + e.frameStep * (r->paramSource ? *r->paramSource : 0.0f), frames);
        break;
    case 12:
        r->frame += r->paramSource ? *r->paramSource : 0.0f;
        if (r->frame >= last) SwitchToNext(r);
        break;
    case 13:
        r->frame = WrapInto(r->frame, frames);
        break;
    default:
        break;
    }
}

} // namespace

float PlayerMotionFrames(const PlayerMotionEntry* entry) {
    const qzMotion* motion = entry ? MotionOf(*entry) : nullptr;
    return motion ? static_cast<float>(motion->frameCount) : 0.0f;
}

std::uint32_t PlayerMotionStyle(const PlayerMotionRecord* r) {
    if (!r || !r->table || r->currentEntry < 0) return 0;
    const std::int16_t mode = Entry(r, r->currentEntry).mode;
    return mode == 10 || mode == 11 ? kMotionWalking : 0;
}

void PlayerMotionResetFrame(PlayerMotionRecord* r) {
    switch (r->mode) {
    case 7:
    case 8:
        r->frame = PlayerMotionFrames(&Entry(r, r->currentEntry)) - 1.0f;
        break;
    case 3:
    case 10:
    case 11:
    case 13:
        r->frame = r->carriedFrame;
        r->carriedFrame = 0.0f;
        break;
    default:
        r->frame = 0.0f;
        break;
    }
    r->frameCounter = 0;
}

void PlayerMotionFreeBlend(PlayerMotionRecord* r) {
    qzMotion* pose = r->blendPose;
    if (!pose || !pose->keyData) return;
    for (int node = 0; node < kBlendPoseNodes; ++node) {
        std::uint32_t* fields = PoseNode(pose, node);
        // Both channels of a node share one buffer, reached from the first field.
        void* keys = std::bit_cast<void*>(static_cast<std::uintptr_t>(fields[0] ? fields[0] : fields[1]));
        MemFreeTagged(keys, kSource, __LINE__);
        std::memset(fields, 0, 2 * kPoseChannels * sizeof(std::uint32_t));
    }
}

int PlayerMotionCapture(PlayerMotionRecord* r) {
    qzMotion* pose = r->blendPose;
    if (!pose || !pose->keyData) return 0;
    PlayerMotionFreeBlend(r);
    const PlayerMotionEntry& current = Entry(r, r->currentEntry);
    const PlayerMotionEntry& requested = Entry(r, r->requestedEntry);
    const qzMotion* motion = MotionOf(current);
    if (!motion || !motion->keyData) return 1;

    // The current motion's keys are read by its own channel count (3 with
    // the scale channel, else 2), which is how its key table is laid out.
    const unsigned channels = motion->elementInfo & 0xFu;
    const bool hasPos = motion->channelFlags & kQzMotionPos;
    const bool hasAng = motion->channelFlags & kQzMotionAng;
    const unsigned angAt = hasPos ? 1 : 0;
    // The pose holds 111 nodes, and the current motion has keys only for its
    // own node count: neither is read or written past its end.
    int nodes = TreeNodes(ModelOf(requested), kBlendPoseNodes);
    if (nodes > NodesOf(requested)) nodes = NodesOf(requested);
    if (nodes > NodesOf(current)) nodes = NodesOf(current);
    if (channels == 0 || (!hasPos && !hasAng)) nodes = 0;

    const auto* table = static_cast<const std::uint32_t*>(motion->keyData.get());
    for (int node = 0; node < nodes; ++node) {
        const std::uint32_t* fields = table + static_cast<std::size_t>(node) * 2 * channels;
        const void* posKeys = hasPos ? std::bit_cast<const void*>(static_cast<std::uintptr_t>(fields[0])) : nullptr;
        const std::uint32_t posCount = hasPos ? fields[channels] : 0;
        const void* angKeys =
            hasAng && angAt < channels ? std::bit_cast<const void*>(static_cast<std::uintptr_t>(fields[angAt])) : nullptr;
        const std::uint32_t angCount = hasAng && angAt < channels ? fields[channels + angAt] : 0;
        if ((!posKeys || !posCount) && (!angKeys || !angCount)) continue;

        auto* keys = static_cast<PoseKeys*>(MemCallocTagged(1, sizeof(PoseKeys), kSource, __LINE__));
        if (!keys) return 0;
        std::uint32_t* out = PoseNode(pose, node);
        if (posKeys && posCount) {
            qzVector v{};
            qzInterpLinear(posKeys, posCount, r->frame, &v);
            keys->position = {0, {v.x, v.y, v.z}};
            out[0] = platform::ToPtr32(&keys->position);
            out[2] = 1;
        }
        if (angKeys && angCount) {
            qzAngle3 a{};
            qzInterpAngle(angKeys, angCount, r->frame, &a);
            keys->angles = {0, {a.x, a.y, a.z}};
            out[1] = platform::ToPtr32(&keys->angles);
            out[3] = 1;
        }
    }
    return 1;
}

void PlayerMotionEndBlend(PlayerMotionRecord* r) {
    if (r->mode != kMotionModeBlend) return;
    r->mode = Entry(r, r->currentEntry).mode;
    PlayerMotionFreeBlend(r);
    PlayerMotionResetFrame(r);
}

void PlayerMotionControl(PlayerMotionRecord* r) {
    if (!r) return;
    const bool noBlend = r->flags & kMotionFlagNoBlend;
    r->flags = 0;
    r->previousFrame = r->frame;
    r->previousEntry = r->currentEntry;

    if (r->mode >= 14) {
        PlayerMotionFreeBlend(r);
        if (r->blendPose) MemFreeTagged(r->blendPose->keyData.get(), kSource, __LINE__);
        MemFreeTagged(r->blendPose, kSource, __LINE__);
        r->blendPose = nullptr;
        return;
    }
    if (!r->table) return;

    if (r->requestedEntry == r->currentEntry || r->mode == kMotionModeInit || r->mode == kMotionModeBlend) {
        ++r->frameCounter;
    } else {
        r->frameCounter = 0;
        const PlayerMotionEntry& current = Entry(r, r->currentEntry);
        const PlayerMotionEntry& requested = Entry(r, r->requestedEntry);
        if (current.mode == 11 && requested.mode == 11) {
            const float fc = PlayerMotionFrames(&current);
            const float fr = PlayerMotionFrames(&requested);
            float carried = (fc > 0.0f ? 1.0f - r->frame / fc : 1.0f) * fr + 0.1f * fr;
            if (carried >= fr) carried -= fr;
            r->carriedFrame = carried;
        }
        r->mode = kMotionModeSwitch;
    }

    switch (r->mode) {
    case kMotionModeInit:
        r->currentEntry = r->requestedEntry;
        r->mode = kMotionModeSwitch;
        r->carriedFrame = r->frame = 0.0f;
        if (!r->blendPose) r->blendPose = CreateBlendPose();
        return;
    case kMotionModeSwitch: {
        const PlayerMotionEntry& requested = Entry(r, r->requestedEntry);
        if (noBlend || !CanBlend(requested, Entry(r, r->currentEntry)) || !PlayerMotionCapture(r))
            r->frame = 1.0f;
        else
            r->frame = 0.0f;
        r->currentEntry = r->requestedEntry;
        r->mode = kMotionModeBlend;
        RunBlend(r);
        return;
    }
    case kMotionModeBlend:
        RunBlend(r);
        return;
    default:
        Play(r);
        return;
    }
}
