// The stretching arms of the creature enemy: two chains of nine nodes in the
// creature's own copy of its model, grown segment by segment, bent toward
// where the player will be, pulled back from the tip; the joints the drawing
// captures place the sixteen arm capsules. Also the node copy itself.
#include "src/enemy/murak/e_murak.h"

#include "graphics/model/qz_object.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/player.h"

#include <cmath>
#include <cstring>

namespace {

// Grows, aims, retracts and poses two node chains and feeds their collision capsules from what the
// draw sees. Lengths and angles live in MurakWork; MurakArmsApply copies them into the nodes just
// before MurakDisplay draws, and that draw calls MurakJointCapture, which stores the joints in
// world space. Aiming and the capsules therefore work from the latest capturing draw.
// MurakArmsReset has to come first, because it sets the speed that growing and retracting step by.
// Angles are integers with 65536 to a full turn, so one radian is 65536 / 2 pi = 10430.38 units.
constexpr float kAngPerRad = 10430.38f;

// Pointers into one arm's half of MurakWork, so one loop can serve both arms; writes through them
// change the creature's own work.
struct Arm {
    qzObject* root;
    float* length;
    std::int32_t (*angle)[3];
    qzVector* joint;
    float* speed;
    const std::int32_t* shoulder;
};
Arm ArmOf(MurakWork* m, int which) {
    if (which == 0) return {m->armRootA, m->armLengthA, m->armAngleA, m->jointPosA, &m->armSpeedA, m->shoulderA};
    return {m->armRootB, m->armLengthB, m->armAngleB, m->jointPosB, &m->armSpeedB, m->shoulderB};
}

// Heading measured from +z toward +x: (0, 1) gives 0 and (1, 0) gives 0x4000, a quarter turn.
int HeadingXZ(float dx, float dz) { return static_cast<std::int32_t>(std::atan2(dx, dz) * kAngPerRad); }

// Moves v toward the target by step, never past it (a remainder within a
// rounding error of the step lands on the target).
float Toward(float v, float target, float step) {
    if (v < target) return target - v <= step * 1.00001f ? target : v + step;
    if (v > target) return v - target <= step * 1.00001f ? target : v - step;
    return v;
}

std::int32_t TurnToward(std::int32_t v, int target, int step, int limit) {
    // The 16-bit cast wraps the difference, so the turn takes the shorter way round. With step
    // 0x800, going from 0 to 0x1200 passes 0x800 and 0x1000, then lands on the target.
    const int diff = static_cast<std::int16_t>(target - v);
    int r = std::abs(diff) <= step ? target : v + (diff < 0 ? -step : step);
    if (r > limit) r = limit;
    if (r < -limit) r = -limit;
    return r;
}

// Node k of an arm chain (0 to 8), null past its end.
qzObject* Node(qzObject* root, int k) {
    qzObject* n = root;
    for (int i = 0; i < k && n; ++i) n = n->child.get();
    return n;
}

// Counts n, its later siblings and everything below them. CopyNodes walks the same set, so this
// count is exactly the number of slots it fills.
int CountNodes(const qzObject* n) {
    int count = 0;
    for (; n; n = n->sibling.get()) count += 1 + CountNodes(n->child.get());
    return count;
}

qzObject* CopyNodes(const qzObject* n, qzObject* out, int& used) {
    if (!n) return nullptr;
    qzObject* first = nullptr;
    qzObject* prev = nullptr;
    for (; n; n = n->sibling.get()) {
        qzObject* c = &out[used++];
        *c = *n;
        // The struct copy still links to the source tree here; both links are cut or replaced so
        // that the copy never leads back into it.
        c->sibling = nullptr;
        c->child = CopyNodes(n->child.get(), out, used);
        if (prev)
            prev->sibling = c;
        else
            first = c;
        prev = c;
    }
    return first;
}

// What the drawing captures into.
struct Capture {
    // One capture target serves all creatures, so captures cannot nest: each draw must finish its
    // begin and end pair before the next begins.
    MurakWork* murak = nullptr;
    const qzObject* head = nullptr;
    qzMatrix inverseView{};
    qzMatrix headMatrix{};
    bool headSeen = false;
};
Capture g_capture;

qzVector ToWorld(const qzVector& local) {
    qzVector view;
    // The stack top is the matrix of the node being drawn, so this gives the right point only when
    // called from within the node callback.
    qzPointTransformTop(&local, &view);
    qzVector world;
    qzPointTransform(&g_capture.inverseView, &view, &world, 0);
    return world;
}

} // namespace

qzObject* MurakModelCopy(const qzObject* root, int* nodes, const char* file, int line) {
    *nodes = 0;
    if (!root) return nullptr;
    // Only the root's own tree: its siblings are not part of this model.
    const int count = 1 + CountNodes(root->child.get());
    auto* out = static_cast<qzObject*>(MemCallocTagged(static_cast<std::size_t>(count), sizeof(qzObject), file, line));
    if (!out) return nullptr;
    // Slot 0 holds the root, so its descendants start at slot 1. The whole tree lies in one block,
    // which is why MurakModelFree needs a single free.
    int used = 1;
    out[0] = *root;
    out[0].sibling = nullptr;
    out[0].child = CopyNodes(root->child.get(), out, used);
    *nodes = count;
    return out;
}

void MurakModelFree(qzObject* copy) {
    if (copy) MemFreeTagged(copy, "Enemy/murak/e_murak", __LINE__);
}

void MurakArmsReset(EntityData* e, MurakWork* m) {
    for (int a = 0; a < 2; ++a) {
        Arm arm = ArmOf(m, a);
        qzObject* node = arm.root;
        for (int k = 0; k < kMurakArmSegments; ++k) {
            arm.length[k] = 0.0f;
            if (k == 0) {
                for (int i = 0; i < 3; ++i) arm.angle[0][i] = arm.shoulder[i];
            } else {
                for (int i = 0; i < 3; ++i) arm.angle[k][i] = 0;
            }
            // A chain that ends early skips only the node writes; the lengths and angles of the
            // remaining segments are still reset.
            if (!node) continue;
            node->scl[0] = 0.0f;
            if (k == 0) {
                for (int i = 0; i < 3; ++i) node->ang[i] = arm.shoulder[i];
            } else {
                node->pos[0] = 0.0f;
                for (int i = 0; i < 3; ++i) node->ang[i] = 0;
            }
            // With these flags set the draw would skip the node's rotation and scale, and the
            // values written by MurakArmsApply would not show.
            node->evalFlags &= ~(kQzEvalNoRotate | kQzEvalNoScale);
            node = node->child.get();
        }
    }
    float speed = 6.0f;
    const int n = MurakNearestPlayer(e);
    if (n >= 0) {
        const qzVector at = MurakPlayerCentre(n);
        const float dx = at.x - e->pos.x, dy = at.y - e->pos.y, dz = at.z - e->pos.z;
        const float d2 = dx * dx + dy * dy + dz * dz;
        // Speed grows with the distance to the player: 50 units away gives 3. The limits below
        // hold it at 1 for anything nearer than about 16.7 and at 6 from 100 on; without a player
        // it stays 6.
        speed = d2 < 0.025f ? 0.0f : 0.06f * std::sqrt(d2);
    }
    if (speed < 1.0f) speed = 1.0f;
    if (speed > 6.0f) speed = 6.0f;
    m->armSpeedA = m->armSpeedB = speed;
}

void MurakArmsGrow(MurakWork* m) {
    for (int a = 0; a < 2; ++a) {
        Arm arm = ArmOf(m, a);
        // Segments grow from the shoulder outward, and one starts in the same call in which the
        // one before it reaches its target. From zero, segment 0 takes 10 calls and each later one
        // 5, overlapping by one, so the full arm takes 10 + 7 * 4 = 38 calls.
        for (int k = 0; k < kMurakArmSegments; ++k) {
            const float target = k == 0 ? 1.0f : *arm.speed;
            const float step = k == 0 ? 0.1f : 0.2f * *arm.speed;
            arm.length[k] = Toward(arm.length[k], target, step);
            if (arm.length[k] < target) break;
        }
    }
}

void MurakArmsRetract(MurakWork* m) {
    for (int a = 0; a < 2; ++a) {
        Arm arm = ArmOf(m, a);
        // Runs from the tip back to the shoulder, so the arm shortens at its end first. A full
        // outer segment needs three calls: 0.4, 0.4 and the remaining 0.2 of the speed.
        for (int k = kMurakArmSegments - 1; k >= 0; --k) {
            arm.length[k] = Toward(arm.length[k], 0.0f, 0.4f * *arm.speed);
            if (arm.length[k] > 0.0f) break;
        }
    }
}

void MurakArmsAim(EntityData* e, MurakWork* m) {
    const int n = MurakNearestPlayer(e);
    if (n < 0) return;
    qzVector aim = MurakPlayerCentre(n);
    if (const PlayerMoveWork* move = PlayerMoveWorks[n]) {
        // Aims where the player will be after 12 more steps at the present velocity; without a
        // move work the aim stays on the body centre.
        aim.x += 12.0f * move->velocity.x;
        aim.y += 12.0f * move->velocity.y;
        aim.z += 12.0f * move->velocity.z;
    }
    const bool hanging = e->command == kMurakHanging;
    for (int a = 0; a < 2; ++a) {
        Arm arm = ArmOf(m, a);
        const int sign = (a == 1) != hanging ? -1 : 1;
        for (int i = 1; i <= 5; ++i) {
            // Joint i bends only while segment i + 1 is the outermost one out. Joints nearer the
            // shoulder keep the bend they were given, so the arm curves as it grows. Stopping at i
            // = 5 keeps i + 2 within the eight segments.
            if (!(arm.length[i + 1] > 0.0f && arm.length[i + 2] <= 0.0f)) continue;
            const qzVector& j0 = arm.joint[i];
            const qzVector& j1 = arm.joint[i + 1];
            const int d = static_cast<std::int16_t>(HeadingXZ(j1.x - j0.x, j1.z - j0.z) -
                                                    HeadingXZ(aim.x - j0.x, aim.z - j0.z));
            // The bend changes by at most 0x800 (11.25 degrees) a call and stays within 0x1800
            // (33.75 degrees) either way.
            arm.angle[i][2] = TurnToward(arm.angle[i][2], sign * d, 0x800, 0x1800);
        }
        if (arm.length[2] > 0.0f && arm.length[3] <= 0.0f) {
            const qzVector& j1 = arm.joint[1];
            const float dx = aim.x - j1.x, dz = aim.z - j1.z;
            const float ratio = (aim.y - j1.y) / std::sqrt(dx * dx + dz * dz);
            // The range test keeps asin inside its domain; a ratio beyond 1 either way, or the NaN
            // of 0 / 0, gives no lift. A rise of 5 over 10 gives 0.5, which is 30 degrees or 5461
            // units.
            int t = ratio >= -1.0f && ratio <= 1.0f ? static_cast<std::int32_t>(std::asin(ratio) * kAngPerRad) : 0;
            // Arm A of the hanging form and arm B of the others lift the other way.
            if ((a == 0) == hanging) t = -t;
            arm.angle[1][1] = TurnToward(arm.angle[1][1], t, 0x800, 0x2000);
        }
    }
}

void MurakArmsUpdateShapes(Task* task, MurakWork* m) {
    CollisionInfo* info = task->entity ? task->entity->colli : nullptr;
    // Arm capsules exist only in the full set of 18 shapes; a smaller set would be indexed past
    // its end.
    if (!info || info->shapeCount < kMurakFullShapes) return;
    for (int a = 0; a < 2; ++a) {
        Arm arm = ArmOf(m, a);
        for (int k = 0; k < kMurakArmSegments; ++k) {
            CollisionShape& s = info->shapes[(a == 0 ? kMurakArmShapeA : kMurakArmShapeB) + k];
            const qzVector& p = arm.joint[k];
            const qzVector& q = arm.joint[k + 1];
            const float dx = q.x - p.x, dy = q.y - p.y, dz = q.z - p.z;
            s.centre = {(p.x + q.x) * 0.5f, (p.y + q.y) * 0.5f, (p.z + q.z) * 0.5f};
            s.b = 2.0f * arm.length[k];
            s.angY = HeadingXZ(dx, dz);
            const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
            // Tilt is counted from straight up: a level segment gives 0x4000, one pointing up 0
            // and one pointing down 0x8000. Coinciding joints count as level, which avoids
            // dividing by zero.
            s.angX = length > 0.0f ? 0x4000 - static_cast<std::int32_t>(std::asin(dy / length) * kAngPerRad) : 0x4000;
            s.angZ = 0;
            s.word = 0;
            s.flags &= ~kShapeDisabled;
        }
    }
}

void MurakArmsShapesOff(Task* task) {
    CollisionInfo* info = task->entity ? task->entity->colli : nullptr;
    // Starts after the two body shapes, which stay active, and stops at the set's own count, so
    // smaller sets are accepted.
    if (!info) return;
    for (int i = kMurakArmShapeA; i < kMurakFullShapes && i < info->shapeCount; ++i)
        info->shapes[i].flags |= kShapeDisabled;
}

void MurakArmsApply(MurakWork* m) {
    for (int a = 0; a < 2; ++a) {
        Arm arm = ArmOf(m, a);
        qzObject* node = arm.root;
        for (int k = 0; k < kMurakArmSegments && node; ++k, node = node->child.get()) {
            const float f = arm.length[k];
            if (k == 0) {
                node->scl[0] = f;
            } else if (f >= 1.0f) {
                node->pos[0] = 5.0f * f;
                node->scl[0] = 1.0f;
            } else {
                node->pos[0] = 5.0f;
                node->scl[0] = f;
            }
            for (int i = 0; i < 3; ++i) node->ang[i] = arm.angle[k][i];
        }
    }
}

void MurakCaptureBegin(MurakWork* m, const qzObject* head) {
    g_capture.murak = m;
    g_capture.head = head;
    g_capture.headSeen = false;
    // Must run while the stack top is still the bare view, before the creature's own translation
    // and rotation; otherwise the captured points would come out relative to the creature.
    qzMtxInvert(&g_capture.inverseView, qzMatrixStack.top);
}

bool MurakCapturedHead(qzMatrix* out) {
    if (!g_capture.headSeen) return false;
    *out = g_capture.headMatrix;
    return true;
}

void MurakCaptureEnd() {
    g_capture.murak = nullptr;
    g_capture.head = nullptr;
}

void MurakJointCapture(const qzObject* node) {
    MurakWork* m = g_capture.murak;
    if (!m || !node) return;
    // Nodes are matched by address, so the head and arm roots must belong to the very tree being
    // drawn.
    if (node == g_capture.head) {
        qzMtxGet(&g_capture.headMatrix);
        g_capture.headSeen = true;
        m->muzzleA = ToWorld({-6.0f, 0.0f, -1.8f});
        m->muzzleB = ToWorld({-6.0f, 0.0f, 1.8f});
        return;
    }
    for (int a = 0; a < 2; ++a) {
        Arm arm = ArmOf(m, a);
        // Nine nodes give nine joints, so segment k always has an end at joint k + 1.
        for (int k = 0; k < kMurakArmNodes; ++k) {
            const qzObject* n = Node(arm.root, k);
            if (!n) break;
            if (n == node) {
                arm.joint[k] = ToWorld({0.0f, 0.0f, 0.0f});
                return;
            }
        }
    }
}
