// The routines the jungle vines share.
#include "src/stage_kit/jungle/vine.h"

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"

#include <cmath>
#include <cstring>

namespace {

// Gives each vine its own copy of a library model's node chain, so that bending it leaves the
// shared model as it was. VineWorkCreate makes the work and the copy, VineSwingStep moves the
// pendulum, and VineChainBend turns its state into node angles. VineTipCompute walks the same
// nodes to find the tip, which VineHangPlayer then reads, so the tip must be computed after the
// angles are set. VineWorkFree gives back both allocations.
constexpr const char* kFile = "vine";

const qzObject* FindInLibrary(const char* name) {
    return static_cast<const qzObject*>(DataLibGetSymbol(name));
}

} // namespace

const qzObject* (*VineModelFind)(const char* name) = FindInLibrary;

qzTexList* (*VineTexListFind)(const char* name) = [](const char* name) {
    return static_cast<qzTexList*>(DataLibGetSymbol(name));
};

void VineTexListSet(const char* name) {
    if (!name || !VineTexListFind) return;
    if (qzTexList* list = VineTexListFind(name)) qzTexListSetCurrent(list);
}

// The head is cleared before anything can fail, so a false return leaves a head that VineChainFree
// ignores. With three nodes, copy 0 points to copy 1, copy 1 to copy 2, and copy 2 to null;
// without the relinking a traversal would step from the first copy back into the shared model.
bool VineChainCopy(VineHead* head, const qzObject* model) {
    head->model = model;
    head->nodes = nullptr;
    head->count = 0;
    int count = 0;
    for (const qzObject* n = model; n; n = n->child)
        ++count;
    if (count == 0) return false;
    auto* nodes =
        static_cast<qzObject*>(GAME_ALLOC(sizeof(qzObject) * static_cast<std::size_t>(count), kFile));
    if (!nodes) return false;
    const qzObject* n = model;
    for (int i = 0; i < count; ++i, n = n->child) {
        nodes[i] = *n;
        nodes[i].child = i + 1 < count ? &nodes[i + 1] : nullptr;
    }
    head->nodes = nodes;
    head->count = count;
    return true;
}

void VineChainFree(VineHead* head) {
    if (!head->nodes) return;
    GAME_FREE(head->nodes, kFile);
    head->nodes = nullptr;
    head->count = 0;
}

VineHead* VineWorkCreate(std::size_t size, const char* modelName) {
    auto* head = static_cast<VineHead*>(GAME_ALLOC(size, kFile));
    if (!head) return nullptr;
    std::memset(static_cast<void*>(head), 0, size);
    // A missing model counts as an empty chain, so the copy fails and the work is freed here
    // rather than handed out without nodes.
    if (!VineChainCopy(head, VineModelFind ? VineModelFind(modelName) : nullptr)) {
        GAME_FREE(head, kFile);
        return nullptr;
    }
    return head;
}

void VineWorkFree(VineHead* head) {
    if (!head) return;
    VineChainFree(head);
    GAME_FREE(head, kFile);
}

void VineTipCompute(VineHead* head, const qzMatrix& base, bool nodeScale) {
    qzMatrix m = base;
    const qzObject* last = nullptr;
    // The last node is left out, so a chain of one node gives the origin of the base matrix as its
    // tip.
    for (int i = 0; i + 1 < head->count; ++i) {
        const qzObject& n = head->nodes[i];
        qzMtxTranslate(&m, n.pos[0], n.pos[1], n.pos[2]);
        if (nodeScale) qzMtxScaleV(&m, n.scl[0], n.scl[1], n.scl[2]);
        qzMtxRotZ(&m, n.ang[2]);
        qzMtxRotY(&m, n.ang[1]);
        qzMtxRotX(&m, n.ang[0]);
        last = &n;
    }
    qzVector centre{0.0f, 0.0f, 0.0f};
    if (last && last->model) {
        const auto* model = static_cast<const qzChunkModel*>(last->model.get());
        centre = {model->center[0], model->center[1], model->center[2]};
    }
    head->tip = qzMtxApply(m, centre, true);
    const qzVector axis = qzMtxApply(m, {1.0f, 0.0f, 0.0f}, false);
    // The first angle is measured from the y axis toward x: an axis of (1, 0, 0) gives a quarter
    // turn. The second is the axis's lean toward z, so z = 0.5 gives 30 degrees. The clamp keeps
    // the square root real when node scaling or rounding makes z longer than 1.
    head->tipB = static_cast<std::int32_t>(std::atan2(axis.x, axis.y) * kQzAngPerRad);
    head->tipA = static_cast<std::int32_t>(
        std::atan2(axis.z, std::sqrt(std::fmax(0.0f, 1.0f - axis.z * axis.z))) * kQzAngPerRad);
}

int VineGrabTest(const qzVector& point, float rangeSq) {
    for (int n = 0; n < 2; ++n) {
        const EntityData* e = PlayerEntities[n];
        // Only the first collision shape counts, so a player without one cannot be caught. The
        // comparison is strict: with a range of 100, a centre exactly 10 units away is missed.
        if (!e || !e->colli || !e->colli->shapes || e->colli->shapeCount == 0) continue;
        qzVector c;
        CollisionShapeWorldCenter(e, &e->colli->shapes[0], &c);
        const float dx = c.x - point.x, dy = c.y - point.y, dz = c.z - point.z;
        if (dx * dx + dy * dy + dz * dz < rangeSq) return n;
    }
    return -1;
}

bool VineFlag(const Task* task, std::uint32_t flag) {
    return (task->spare2.u & flag) != 0;
}

void VineSetFlag(Task* task, std::uint32_t flag, bool on) {
    if (on)
        task->spare2.u |= flag;
    else
        task->spare2.u &= ~flag;
}

bool VineFrozen(const Task* task) {
    return TimeStopMask != 0 && !VineFlag(task, kVineFrozenAtGrab);
}

bool VinePlayerLost(int n) {
    // The end of the stage releases any player number, even one outside 0 and 1.
    if (StageOver) return true;
    const PlayerWork* w = (n >= 0 && n < 2) ? PlayerWorks[n] : nullptr;
    return w && (w->powerUpFlags & 0x4000);
}

void VineHangPlayer(int n, const VineHead& head, std::int32_t yaw, const qzVector& offset,
                    const qzAngle3& rotation) {
    // The matrix holds rotation only, because the tip is added separately below. The yaw is
    // multiplied in last and therefore acts first on the hand offset, before the tilt of the
    // chain.
    qzMatrix m;
    qzMtxTranslationMake(&m, 0.0f, 0.0f, 0.0f);
    qzMtxRotZ(&m, -head.tipB);
    qzMtxRotX(&m, head.tipA + 0x8000);
    qzMtxRotY(&m, yaw);
    const qzVector d = qzMtxApply(m, offset, false);
    PlayerSetPosition(n, head.tip.x + d.x, head.tip.y + d.y, head.tip.z + d.z);
    if (n >= 0 && n < 2 && PlayerEntities[n]) PlayerEntities[n]->rot = rotation;
}

void VinePlayerPose(int n, int pose) {
    PlayerSetCommand(n, kCommandPlayMotion, pose);
}

void VineSwingStep(VineSwing* s) {
    s->omegaX = std::fmin(std::fmax(s->omegaX, -0.2f), 0.2f);
    s->omegaZ = std::fmin(std::fmax(s->omegaZ, -0.2f), 0.2f);
    s->thetaX += s->omegaX;
    s->thetaZ += s->omegaZ;
    // Past a radius of about 0.447 the speeds also lose one percent a step; smaller swings feel
    // only the pull to the centre. From angle 1 and speed 0.1, the angle becomes 1.1 and the speed
    // 0.099 - 0.0022 = 0.0968.
    if (s->thetaX * s->thetaX + s->thetaZ * s->thetaZ > 0.2f) {
        s->omegaX = s->omegaX * 0.99f - s->thetaX * 0.002f;
        s->omegaZ = s->omegaZ * 0.99f - s->thetaZ * 0.002f;
    } else {
        s->omegaX -= s->thetaX * 0.002f;
        s->omegaZ -= s->thetaZ * 0.002f;
    }
    s->thetaX = std::fmin(std::fmax(s->thetaX, -5.0f), 5.0f);
    s->thetaZ = std::fmin(std::fmax(s->thetaZ, -5.0f), 5.0f);
}

void VineNodeLength(VineHead* head, int i, float scale) {
    if (i < 0 || i >= head->count || !head->model) return;
    const qzObject* m = head->model;
    for (int k = 0; k < i && m; ++k)
        m = m->child;
    if (!m) return;
    // The length is taken from the model and not from the copy, so calling this every frame does
    // not multiply the scale up.
    for (int k = 0; k < 3; ++k)
        head->nodes[i].pos[k] = m->pos[k] * scale;
}

void VineChainBend(VineHead* head, const VineSwing& s, float bend, float scale) {
    constexpr float kUnits = 182.04444f;
    const std::int32_t a = static_cast<std::int32_t>(s.omegaZ * 14.0f * kUnits);
    const std::int32_t value = static_cast<std::int32_t>(s.omegaX * 14.0f * kUnits);
    const std::int32_t b = static_cast<std::int32_t>(s.thetaX * 0.3f * kUnits);
    const std::int32_t c = static_cast<std::int32_t>(s.thetaZ * 0.3f * kUnits);
    // A bend of 50 gives the sine of 30 degrees, so the wave's amplitude is 45 degrees.
    const float d = 90.0f * qzSinAng(VineDegrees(bend * 0.6f));
    qzObject* nodes = head->nodes;
    int i = 0;
    // The first three nodes share the lean in whole thirds. The no-rotate bit came along with the
    // copied node and is cleared because the node now carries angles.
    for (; i < 3 && i < head->count; ++i) {
        VineNodeLength(head, i, scale);
        nodes[i].ang[1] = c / 3;
        nodes[i].ang[2] = b / 3;
        nodes[i].evalFlags &= ~kQzEvalNoRotate;
    }
    std::int32_t previous = 0;
    // Runs 19 times, for nodes 3 to 21 of a long enough chain. The wave advances 45 degrees a node
    // while its strength fades from the sine of 90 degrees toward zero. Subtracting the previous
    // value turns the wave into a difference between neighbours, since each node inherits its
    // parent's rotation.
    for (std::int32_t n = 0x4000, l = 0; n > 6; n -= 862, l += 0x2000, ++i) {
        const std::int32_t m = a + static_cast<std::int32_t>(kUnits * d * qzSinAng(l) * qzSinAng(n));
        if (i < head->count) {
            nodes[i].ang[0] = 0;
            nodes[i].ang[1] = a + m - previous;
            nodes[i].ang[2] = value;
            nodes[i].evalFlags &= ~kQzEvalNoRotate;
        }
        previous = m;
    }
    if (i < head->count) {
        // The closing node takes back the lean and the last wave value. It uses three times the
        // truncated third, not the full value: a lean of 100 was applied as 3 times 33, so 99 is
        // removed.
        nodes[i].ang[0] = 0;
        nodes[i].ang[1] = -(3 * (c / 3) + previous);
        nodes[i].ang[2] = -3 * (b / 3);
    }
}

void VineDrawChain(const VineHead& head, const char* texlistName) {
    if (!head.nodes) return;
    VineTexListSet(texlistName);
    qzObjectTraverse(head.nodes, qzChunkModelDrawCached);
}
