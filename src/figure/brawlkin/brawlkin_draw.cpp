// What the treasure hunters' drawing adds to a body drawn in place: the bank
// of a glide, the after-images of the spin rise and the dive, and the place
// of an object carried in the hands.
#include "src/figure/brawlkin/brawlkin.h"

#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/line3d.h"
#include "src/figure/figure_draw.h"
#include "src/player/pl_action.h"
#include "src/player/pl_archive.h"
#include "src/player/pl_input.h"
#include "src/player/playersub.h"

#include <cmath>

namespace {

// The after-images are left every second frame, and not in two-player games.
bool AfterImageDue() { return (FrameCounter & 1) == 0 && !TwoPlayerMode; }

// Pushes the identity and places it at the entity: 0 without a matrix stack.
int PlaceMatrix(const EntityData* e) {
    // A return of 1 means a matrix was pushed and the caller must pop it; on 0 there is nothing to
    // pop. Starting from the identity leaves the view out, so the after-image is placed in world
    // space.
    if (!MatrixPushIdentity()) return 0;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxRotYOrTop(nullptr, 0x8000 - e->rot.y);
    return 1;
}

// How far in front of the hands a carried object sits; kinds not listed use 1.2.
float HoldDistance(int physicsKind) {
    switch (physicsKind) {
    case 5: return 1.5f;
    case 16: return 2.0f;
    default: return 1.2f;
    }
}

} // namespace

std::int16_t BrawlkinGlideBankStep(const EntityData* entity, const PlayerMoveWork* move, BrawlkinWork* w) {
    // The 16-bit cast picks the shorter way round: from 0xFF00 to a wanted 0x0100 the turn is
    // +0x200, not almost a full circle back.
    const auto turn = static_cast<std::int16_t>(move->wantedRotation.y - entity->rot.y);
    // The bank leans opposite in sign to the remaining turn and returns to level as the heading
    // catches up.
    w->glideBank = static_cast<std::int16_t>(AngleApproach(-turn, 0x800, w->glideBank));
    return w->glideBank;
}

void BrawlkinSpinAfterImage(EntityData* entity, PlayerWork* work) {
    if (!AfterImageDue() || !work->motion.table) return;
    const PlayerMotionEntry& row = work->motion.table[work->motion.currentEntry];
    int skeleton = row.modelId;
    const int reduced = skeleton == 142 ? 169 : skeleton == 171 ? 206 : skeleton == 483 ? 503 : -1;
    if (FigureSlot(reduced)) skeleton = reduced;
    const qzObject* object = FigureSlot(skeleton);
    if (!object) return;
    const qzMotion* motion =
        row.motionId >= 0 && row.motionId < kPlayerMotionSlots ? PlayerMotionTable[row.motionId].motion : nullptr;
    if (!PlaceMatrix(entity)) return;
    // The cast relies on the PlayerWork being the first member of BrawlkinWork.
    CreatePlayerAfterImage(object, motion, reinterpret_cast<BrawlkinWork*>(work)->texList, work->motion.frame,
                           work->playerIndex);
    qzMtxPop();
}

void BrawlkinDiveAfterImage(EntityData* entity, PlayerWork* work) {
    if (!AfterImageDue()) return;
    const int character = work->characterId;
    const qzObject* object = character == 4 ? FigureSlot(170) : character == 5 ? FigureSlot(207) : nullptr;
    if (!object) return;
    // A sixteenth of a turn per frame for character 4 and an eighth for character 5: at frame 4
    // that is a quarter and a half turn.
    const auto spin = static_cast<std::int32_t>(work->motion.frame * (character == 4 ? 4096.0f : 8192.0f));
    if (!PlaceMatrix(entity)) return;
    qzMtxRotYOrTop(nullptr, spin);
    CreatePlayerAfterImage(object, nullptr, reinterpret_cast<BrawlkinWork*>(work)->texList, 0.0f, work->playerIndex);
    qzMtxPop();
}

void BrawlkinPlaceCarriedObject(PlayerWork* work, EntityData* entity) {
    Task* held = work->carriedTask;
    if (!held || !held->entity || !(PlayerGetObjectInteraction(work, entity) & kInteractThrow)) return;
    const BrawlkinWork* w = reinterpret_cast<const BrawlkinWork*>(work);
    const float k = HoldDistance(work->physicsKind);
    // The requested row is read here, not the current one that the drawing uses.
    const int row = work->motion.requestedEntry;
    const qzVector& d1 = work->nodeAxes[1];
    qzVector p;
    if (row >= 49 && row <= 52) {
        const qzVector& n1 = work->nodePoints[1];
        const qzVector& s1 = w->handAxes2[0];
        // One-handed hold: from the first hand, 2.5 along its second axis and the hold distance
        // along its first.
        p = {n1.x + 2.5f * s1.x + k * d1.x, n1.y + 2.5f * s1.y + k * d1.y, n1.z + 2.5f * s1.z + k * d1.z};
    } else {
        const qzVector& a = work->nodePoints[1];
        const qzVector& b = work->nodePoints[2];
        const qzVector& d2 = work->nodeAxes[2];
        p = {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
        // Two-handed hold: from the midpoint of the hands along the mean of their axes. With hands
        // at x -1 and 1, both axes (0, 0, 1) and a distance of 1.2, the object lands at (0, 0,
        // 1.2).
        qzVector sum = {d1.x + d2.x, d1.y + d2.y, d1.z + d2.z};
        const float length = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
        // Exactly opposed axes cancel out; the object then stays at the midpoint and the division
        // by zero is avoided.
        if (length > 0.0f) {
            p.x += k * sum.x / length;
            p.y += k * sum.y / length;
            p.z += k * sum.z / length;
        }
    }
    held->entity->pos = p;
}
