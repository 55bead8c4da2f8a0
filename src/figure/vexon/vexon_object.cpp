// The speed characters' object steps: the bounce of the bounce bracelet, the
// check that drops a carried object that no longer lets itself be carried,
// and where a carried object sits between the hands.
#include "src/figure/vexon/vexon.h"
#include "src/figure/vexon/vexon_move.h"

#include "port/sound/se_manager.h"
#include "src/c_colli.h"
#include "src/pad.h"
#include "src/pl_action.h"
#include "src/pl_input.h"
#include "src/task.h"

namespace {

constexpr std::uint32_t kUpgradeBounce = 1u << 4;

int Bounce(PlayerWork* w, EntityData* e, VexonWork* f, float down, bool clearCounter) {
    const int n = w->playerIndex;
    if (!(w->upgradeBits & kUpgradeBounce) || n >= 2 || !ButtonBXPressed[n]) return 0;
    w->motion.requestedEntry = 30;
    e->action = 69;
    e->flags |= 0x500;
    w->speed.y = down;
    if (clearCounter) f->moveCounter = 0;
    SePlay(0x200A, e);
    return 1;
}

bool Throwable(PlayerWork* w, const Task* object) { return PlayerObjectInteractionKind(w, object) & kInteractThrow; }

} // namespace

int VexonBounceCheck(PlayerWork* w, EntityData* e, VexonWork* f) { return Bounce(w, e, f, -5.0f, true); }
int VexonBounceCheck2(PlayerWork* w, EntityData* e, VexonWork* f) { return Bounce(w, e, f, -7.0f, false); }

void PlayerCarriedObjectCheck(EntityData* e, PlayerWork* w) {
    Task* carried = w->carriedTask;
    if (!carried || (PlayerGetObjectInteraction(w, e) & kInteractThrow)) return;
    const CollisionInfo* info = e->colli;
    const CollisionInfo* last = info ? info->lastOther : nullptr;
    if (last && last->owner == carried) return;
    PlayerDropCarried(e, w);
    if (w->carriedTask) return;
    if (e->flags & kEntityOnGround) {
        PlayerStand(e, w);
    } else {
        e->action = 10;
        w->motion.requestedEntry = 15;
    }
}

void VexonHoldObjectPosition(PlayerWork* w) {
    Task* carried = w->carriedTask;
    if (!carried || !carried->entity || !Throwable(w, carried)) return;
    const qzVector* p = w->nodePoints;
    const qzVector* a = w->nodeAxes;
    const int row = w->motion.currentEntry;
    qzVector at;
    if ((row >= 49 && row <= 52) || row == 73) {
        at = {p[kNodeHand].x + 2.5f * a[kAxisHand].x + 1.2f * a[kAxisHandSecond].x,
              p[kNodeHand].y + 2.5f * a[kAxisHand].y + 1.2f * a[kAxisHandSecond].y,
              p[kNodeHand].z + 2.5f * a[kAxisHand].z + 1.2f * a[kAxisHandSecond].z};
    } else {
        qzVector s = {a[kAxisHandSecond].x + a[kAxisOtherHandSecond].x, a[kAxisHandSecond].y + a[kAxisOtherHandSecond].y,
                      a[kAxisHandSecond].z + a[kAxisOtherHandSecond].z};
        qzVecNormalize(&s);
        at = {0.5f * (p[kNodeHand].x + p[kNodeOtherHand].x) + 1.2f * s.x,
              0.5f * (p[kNodeHand].y + p[kNodeOtherHand].y) + 1.2f * s.y,
              0.5f * (p[kNodeHand].z + p[kNodeOtherHand].z) + 1.2f * s.z};
    }
    carried->entity->pos = at;
}
