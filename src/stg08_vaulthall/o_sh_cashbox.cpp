// The vault's cash boxes "CASHBOX": three groups, one of which the stage's
// switches open; a box hit with the right attack unlocks, slides out, opens,
// pays and goes. Every box out of range leaves its face in a shared table
// that the background draws while the camera is down in the vault.
#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/hud/score.h"
#include "src/player/pl_command.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stg08_vaulthall/stg08.h"
#include "src/stg08_vaulthall/stg08_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <cmath>
#include <cstring>

// Runs each cash box as a small state machine kept in its entity's action: 0 waits for a hit, 1
// turns the door, 2 slides the box out, 3 parts its halves and 4 waits for the player to leave.
// ObjectShCashBox sets a box up once and then hands the task to CashBoxExec. The face table is
// shared by the boxes: a slot holds its box's placement number, and the placement's user byte
// holds the slot number plus one. A box that becomes live gives its slot back, and one that is
// clipped takes a slot again.
CashBoxFaceEntry CashBoxFace[kCashBoxFaceMax];
int CashBoxFaceCount;

namespace {

constexpr const char* kSource = "o_sh_cashbox";
constexpr float kWakeRadius = 65.0f;
constexpr float kNearMargin = 10.0f;
constexpr float kLeaveMargin = 20.0f;
constexpr float kCloseView = 280.0f;
// About 18 degrees per frame, in units of 65536 to a turn.
constexpr std::int32_t kDoorTurn = 0xCCC;
constexpr int kFlashLast = 28;
constexpr int kUnlockSound = 2, kSlideSound = 3;

const CollisionShape kShape = {0, kShapeSphere, 0x70, 0xE0, 0x780000, {0.0f, 20.0f, -20.0f}, 12.0f, 0, 0, 0, 0, 0, 0};

// In strip order, with the origin in the middle of the bottom edge, so a face stands on the box's
// position.
const qzScreenVertexTex kFaceTemplate[4] = {
    {-20.0f, 40.0f, 0.0f, 0.0f, 0.0f, 0xFFFFFFFFu},
    {-20.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0xFFFFFFFFu},
    {20.0f, 40.0f, 0.0f, 1.0f, 0.0f, 0xFFFFFFFFu},
    {20.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0xFFFFFFFFu},
};

struct GroupModels {
    const char* node; // the land node template
    const char* body;
    const char* door; // a node: drawn turned about its own position
    const char* halfA;
    const char* halfB;
    const char* light;
};
const GroupModels kGroups[3] = {
    {"o_sh_cashbox_a", "o_sh_cashbox_a_body", "o_sh_cashbox_a_door", "o_sh_cashbox_a_half1", "o_sh_cashbox_a_half2",
     "o_sh_cashbox_a_light"},
    {"o_sh_cashbox_b", "o_sh_cashbox_b_body", "o_sh_cashbox_b_door", "o_sh_cashbox_b_half1", "o_sh_cashbox_b_half2",
     "o_sh_cashbox_b_light"},
    {"o_sh_cashbox_c", "o_sh_cashbox_c_body", "o_sh_cashbox_c_door", "o_sh_cashbox_c_half1", "o_sh_cashbox_c_half2",
     "o_sh_cashbox_c_light"},
};
constexpr const char* kBeam = "o_sh_cashbox_beam";

qzTexList* KindTexList(int kind, bool face) {
    static constexpr const char* kNames[2][3] = {
        {"texlist_sh_cashbox1", "texlist_sh_cashbox2", "texlist_sh_cashbox3"},
        {"texlist_sh_cashface1", "texlist_sh_cashface2", "texlist_sh_cashface3"}};
    // Any kind other than 1 or 2 falls back to the first name.
    const char* name = kNames[face ? 1 : 0][kind == 1 ? 1 : kind == 2 ? 2 : 0];
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol(name))) return list;
    return &Stage08ObjTex;
}

const qzModel* Model(const char* name) { return static_cast<const qzModel*>(DataLibGetSymbol(name)); }

CashBoxWork* WorkOf(Task* task) { return static_cast<CashBoxWork*>(task->work2); }

float Radius(const qzObject& node) {
    const auto* m = static_cast<const qzBasicModel*>(node.model.get());
    return m ? m->radius : 0.0f;
}

qzVector Turned(const qzVector& v, std::int32_t rotY) {
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxRotY(&m, rotY);
    return qzMtxApply(m, v, false);
}

qzVector Centre(const qzObject& node) {
    const auto* m = static_cast<const qzBasicModel*>(node.model.get());
    const qzVector local = m ? qzVector{m->centre[0], m->centre[1], m->centre[2]} : qzVector{0.0f, 0.0f, 0.0f};
    // Only the Y turn is applied, which is enough because the setup zeroes the node's other two
    // angles.
    const qzVector t = Turned(local, node.ang[1]);
    return {node.pos[0] + t.x, node.pos[1] + t.y, node.pos[2] + t.z};
}

// The placement entry's number, the face's key; -1 without one.
int KeyOf(const Task* task) {
    const PlacementEntry* p = task->setEntry;
    // The subtraction below gives a valid index only for a pointer into the table, so anything
    // else counts as having no key.
    if (!p || p < PlacementTable || p >= PlacementTable + kPlacementMax) return -1;
    return static_cast<int>(p - PlacementTable);
}

void NearFlag(EntityData* e, bool on) {
    if (on) e->flags |= 0x100;
    else e->flags &= static_cast<std::uint16_t>(~0x100u);
}

// Blows dust from the four corners and the middle of the face. Offsets and velocities are written
// for an unturned box and turned with it, so the puffs leave towards its front.
void Dust(const EntityData* e) {
    struct Puff {
        qzVector at, velocity;
        float size;
    };
    static const Puff kPuffs[5] = {
        {{20.0f, 0.0f, 0.0f}, {0.1f, 0.0f, 0.8f}, 5.0f},   {{20.0f, 40.0f, 0.0f}, {0.1f, 0.0f, 0.8f}, 5.0f},
        {{-20.0f, 0.0f, 0.0f}, {-0.1f, 0.0f, 0.8f}, 5.0f}, {{-20.0f, 40.0f, 0.0f}, {-0.1f, 0.0f, 0.8f}, 5.0f},
        {{0.0f, 20.0f, 0.0f}, {0.0f, 0.0f, 0.9f}, 7.0f},
    };
    for (const Puff& p : kPuffs) {
        const qzVector t = Turned(p.at, e->rot.y);
        const qzVector at = {e->pos.x + t.x, e->pos.y + t.y, e->pos.z + t.z};
        const qzVector v = Turned(p.velocity, e->rot.y);
        EffSpawnDustHeavy(&at, &v, p.size);
    }
}

// Runs 0 to 28 and wraps. The display skips the beam at 0, so there is one frame without it
// between two flashes.
void AdvanceFlash(EntityData* e) { e->index = static_cast<std::uint8_t>(e->index >= kFlashLast ? 0 : e->index + 1); }

// Counts the state counter down; true on the frame it was already 0.
bool CountDown(EntityData* e) {
    // A counter set to n therefore keeps its state for n + 1 frames: 25 gives 26.
    if (e->counter == 0) return true;
    --e->counter;
    return false;
}

const CameraView* CurrentView() {
    // An index out of range falls back to the first view. That one may be null as well, which
    // CashBoxDisplay checks.
    const int i = CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViewIndex : 0;
    return CameraViews[i] ? CameraViews[i] : CameraViews[0];
}

} // namespace

// The stage's manager keeps the switch chosen last (1 to 3, 0 before any);
// the group is that number mod 3, so no choice yet and switch 3 both open
// group 0, and every switch opens a group of its own.
int CashBoxGroupChoice() { return Stage08SwitchChoice % 3; }

// The placement's X rotation is no angle here but packed digits: the lowest hex digit gives the
// style, the next one the group, both mod 3. For example 0x12 gives group 1, style 2 and kind (1 +
// 2) % 3 = 0. Within one group the three styles always have three different kinds.
CashBoxAttributes CashBoxAttributesOf(std::int32_t rx) {
    CashBoxAttributes a;
    a.group = ((rx >> 4) & 15) % 3;
    a.style = (rx & 15) % 3;
    a.kind = (a.group + a.style) % 3;
    return a;
}

void CashBoxFaceBuild(qzScreenVertexTex out[4], const qzVector& at, std::int32_t rotY) {
    for (int i = 0; i < 4; ++i) {
        const qzScreenVertexTex& t = kFaceTemplate[i];
        const qzVector p = Turned({t.x, t.y, t.z}, rotY);
        out[i] = {at.x + p.x, at.y + p.y, at.z + p.z, t.u, t.v, t.colour};
    }
}

// Gives the box a slot in the face table unless it has one. Without a valid placement entry or
// entity, or with the table full, nothing is added.
void CashBoxFaceAdd(Task* task) {
    // An empty table is wiped first, so that no old key or vertices remain in it.
    if (CashBoxFaceCount == 0) std::memset(CashBoxFace, 0, sizeof CashBoxFace);
    const int key = KeyOf(task);
    if (key < 0 || !task->entity) return;
    PlacementEntry* p = task->setEntry;
    if (p->user) return;
    // The table may still hold this placement's face although its user byte is 0. Linking to that
    // slot again avoids a second copy and leaves the count as it is.
    for (int i = 0; i < kCashBoxFaceMax; ++i) {
        if (CashBoxFace[i].kind != 0 && CashBoxFace[i].key == key) {
            p->user = static_cast<std::uint8_t>(i + 1);
            return;
        }
    }
    for (int i = 0; i < kCashBoxFaceMax; ++i) {
        CashBoxFaceEntry& f = CashBoxFace[i];
        if (f.kind != 0) continue;
        const EntityData* e = task->entity;
        // Stored plus one, because a kind of 0 marks a free slot.
        f.kind = CashBoxAttributesOf(e->rot.x).kind + 1;
        f.key = key;
        CashBoxFaceBuild(f.vertices, e->pos, e->rot.y);
        ++CashBoxFaceCount;
        // The slot number is kept in a byte with 0 meaning none, so kCashBoxFaceMax must not
        // exceed 255.
        p->user = static_cast<std::uint8_t>(i + 1);
        return;
    }
}

// Frees the slot named by the user byte and lowers the count. Does nothing for a box without a
// slot, so it can be called on every setup.
void CashBoxFaceRemove(Task* task) {
    PlacementEntry* p = task->setEntry;
    if (CashBoxFaceCount == 0 || !p || p->user == 0) return;
    const int i = p->user - 1;
    if (i < kCashBoxFaceMax) CashBoxFace[i].kind = 0;
    p->user = 0;
    --CashBoxFaceCount;
}

// Turns a flash step from 0 to 28 into the beam's length and opacity. Up to step 14 the beam grows
// at full opacity, to 14 / 15 * 0.5 = 0.47. From 15 on it grows from 0.5 to 1 while fading, and
// step 28 gives length 1 and opacity 0.
void CashBoxFlash(int e, float* length, float* opacity) {
    float a, s;
    if (e <= 14) {
        a = static_cast<float>(e) / 15.0f * 0.5f;
        s = 1.0f;
    } else {
        const float t = static_cast<float>(e - 15) / 13.0f;
        a = 0.5f + 0.5f * t;
        s = 1.0f - t;
    }
    *length = std::fmin(std::fmax(a, 0.0f), 1.0f);
    *opacity = std::fmin(std::fmax(s, 0.0f), 1.0f);
}

void ObjectShCashBox(Task* task) {
    if (ClipObjectByPlacementRange(task)) {
        CashBoxFaceAdd(task);
        return;
    }
    auto* w = static_cast<CashBoxWork*>(MemCallocTagged(1, sizeof(CashBoxWork), kSource, __LINE__));
    if (!w) {
        // Without its work block the box can't run, so the task deletes itself the next time it is
        // executed.
        task->exec = TaskDelete;
        return;
    }
    task->work2 = w;
    task->exec = CashBoxExec;
    task->display = CashBoxDisplay;
    task->destructor = CashBoxDestructor;
    EntityData* e = task->entity;
    const CashBoxAttributes a = CashBoxAttributesOf(e->rot.x);
    e->action = 0;
    // Records at setup whether this box can be opened; CashBoxExec later compares it with the
    // current choice. With two players every box counts as open.
    e->command = (TwoPlayerMode || a.group == CashBoxGroupChoice()) ? 1 : 0;
    if (const auto* templ = static_cast<const qzObject*>(DataLibGetSymbol(kGroups[a.group].node))) {
        w->node = *templ;
        w->node.evalFlags &= ~3u;
        // The node is a copy of a library template, so its links are cut to keep the template's
        // relatives out of it.
        w->node.child = nullptr;
        w->node.sibling = nullptr;
        w->node.ang[0] = 0, w->node.ang[1] = e->rot.y, w->node.ang[2] = 0;
        w->node.pos[0] = e->pos.x, w->node.pos[1] = e->pos.y, w->node.pos[2] = e->pos.z;
        // The land is given the address of the node inside the work block. The destructor must
        // therefore take it out, under the same test for a model, before it frees the block.
        if (w->node.model)
            LandDynamicAdd(1u | (e->command ? 0x20u : 0u) | LandDynamicSizeClass(Radius(w->node) + kNearMargin), &w->node,
                           task);
    }
    w->centre = Centre(w->node);
    CollisionInit(task, &kShape, 1, 4);
    w->offset = 0.0f;
    // From here on the Z rotation holds the door's turn and no longer anything from the placement.
    e->rot.z = 0;
    CashBoxFaceBuild(w->face, e->pos, e->rot.y);
    // The live box draws itself, so its face in the shared table has to go or it would be drawn
    // twice.
    CashBoxFaceRemove(task);
}

void CashBoxExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) {
        CashBoxFaceAdd(task);
        return;
    }
    EntityData* e = task->entity;
    CashBoxWork* w = WorkOf(task);
    // A waiting box with no player within 65 units does nothing more: it takes no hits, and a
    // changed switch goes unnoticed until someone comes near.
    if (e->action == 0 && !PlayerWithinRadius(&e->pos, kWakeRadius)) {
        NearFlag(e, false);
        return;
    }
    NearFlag(e, e->action == 0 && PlayerWithinRadius(&w->centre, Radius(w->node) + kNearMargin));
    switch (e->action) {
    case 0: {
        Task* hitter = CollisionHitByPlayerTask(task);
        // Only a hit made in one of these two player actions unlocks the box. Any other hit falls
        // through to the check below.
        if (hitter && hitter->entity && (hitter->entity->action == 62 || hitter->entity->action == 66)) {
            e->counter = 40;
            e->action = 1;
            SePlay(kUnlockSound);
            Dust(e);
            return;
        }
        const bool chosen = CashBoxAttributesOf(e->rot.x).group == CashBoxGroupChoice();
        // With one player the box stays only while its recorded state still fits the switch. A
        // group 1 box set up under choice 0 has command 0; when the choice becomes 1 the two
        // differ and the box is deleted.
        const bool stays = TwoPlayerMode ? e->command != 0 : chosen == (e->command == 1);
        // The box enters the collision list anew each frame and only in this state, so it can't be
        // hit again once it is unlocking.
        if (stays) CollisionListAdd(task);
        else task->exec = TaskDelete;
        break;
    }
    case 1:
        // Runs for 41 frames, so the door makes just over two full turns.
        e->rot.z += kDoorTurn;
        if (CountDown(e)) {
            e->action = 2;
            e->counter = 25;
            // Starts the flash; any value above 0 makes the display draw the beam.
            e->index = 1;
            SePlay(kSlideSound);
        }
        break;
    case 2: {
        AdvanceFlash(e);
        // 0.2 units along the box's front for 26 frames, 5.2 in all. The node moves along with the
        // entity because the land and the centre work from it.
        const qzVector step = Turned({0.0f, 0.0f, 0.2f}, e->rot.y);
        e->pos.x += step.x, e->pos.y += step.y, e->pos.z += step.z;
        w->node.pos[0] = e->pos.x, w->node.pos[1] = e->pos.y, w->node.pos[2] = e->pos.z;
        w->centre = Centre(w->node);
        if (CountDown(e)) {
            e->action = 3;
            e->counter = 50;
        }
        break;
    }
    case 3:
        AdvanceFlash(e);
        // Each half moves 51 units to its side over the 51 frames of this state.
        w->offset += 1.0f;
        if (CountDown(e)) {
            e->action = 4;
            e->counter = 0;
            e->index = 0;
        }
        break;
    default:
        // The open box stays until no player is within its radius plus 20. The points are paid
        // then, not at the moment it opens.
        if (!PlayerWithinRadius(&w->centre, Radius(w->node) + kLeaveMargin)) {
            // A placed box is retired through its placement entry; one without an entry only has
            // its task deleted.
            if (task->setEntry) ObjectRetire(task);
            else task->exec = TaskDelete;
            ScoreAdd(20);
        }
        break;
    }
}

// Draws the full models only for style 0 with the camera closer than 280 units. The other styles,
// and a box without a current view, show only the flat face built at setup.
void CashBoxDisplay(Task* task) {
    const EntityData* e = task->entity;
    const CashBoxWork* w = WorkOf(task);
    const CashBoxAttributes a = CashBoxAttributesOf(e->rot.x);
    const GroupModels& g = kGroups[a.group];
    const CameraView* view = CurrentView();
    bool close = false;
    if (view) {
        const float dx = view->position.x - e->pos.x, dy = view->position.y - e->pos.y, dz = view->position.z - e->pos.z;
        close = std::sqrt(dx * dx + dy * dy + dz * dz) < kCloseView;
    }
    if (!qzMtxPush()) return;
    if (a.style == 0 && close) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        qzMtxRotYOrTop(nullptr, e->rot.y);
        if (e->index > 0) {
            float length, opacity;
            CashBoxFlash(e->index, &length, &opacity);
            if (const qzModel* beam = Model(kBeam); beam && qzMtxPush()) {
                qzTexListSetCurrent(&Stage08ObjTex);
                // Only the depth grows with the flash, up to 1.5 times the model's own.
                qzMtxScale(1.0f, 1.0f, 1.5f * length);
                // The beam is fogged like the hall even where fog output is
                // held back: output on around its draw, then as it was.
                const int suppressed = FogSuppressed;
                FogSuppressed = 0;
                qzFogApply();
                ModelDrawSortedFlag(beam, (static_cast<std::uint32_t>(254.0f * opacity) << 24) | 0xFFFFFFu);
                if (suppressed) qzFogSuppress();
                qzMtxPop();
            }
        }
        qzTexListSetCurrent(KindTexList(a.kind, false));
        // These bits are meant for the body or the halves alone. Both branches clear them again,
        // the second one before it draws the light and the door.
        qzControlFlags |= 0x2400u;
        // From the slide on, the box is drawn as its two halves, still closed at offset 0. Before
        // that it is one body with a separate door.
        if (w->offset != 0.0f || e->action > 1) {
            if (const qzModel* m = Model(g.halfA); m && qzMtxPush()) {
                qzMtxTranslateOrTop(nullptr, w->offset, 0.0f, 0.0f);
                ModelDrawSorted(m);
                qzMtxPop();
            }
            if (const qzModel* m = Model(g.halfB); m && qzMtxPush()) {
                qzMtxTranslateOrTop(nullptr, -w->offset, 0.0f, 0.0f);
                ModelDrawSorted(m);
                qzMtxPop();
            }
            qzControlFlags &= ~0x2400u;
        } else {
            if (const qzModel* m = Model(g.body)) ModelDrawSorted(m);
            qzControlFlags &= ~0x2400u;
            // Lit for 27 of every 48 frames (counts 21 to 47), and only on a waiting box that can
            // be opened.
            if (e->action == 0 && e->command && StageFrameCounter % 48 > 20)
                if (const qzModel* m = Model(g.light)) ModelDrawSorted(m);
            const auto* door = static_cast<const qzObject*>(DataLibGetSymbol(g.door));
            if (door && door->model && qzMtxPush()) {
                if (e->rot.z != 0) {
                    // Moves the door's own position to the origin, turns it there and moves it
                    // back, so that it spins in place and not about the box's origin.
                    qzMtxTranslateOrTop(nullptr, door->pos[0], door->pos[1], door->pos[2]);
                    qzMtxRotZOrTop(nullptr, e->rot.z);
                    qzMtxTranslateOrTop(nullptr, -door->pos[0], -door->pos[1], -door->pos[2]);
                }
                ModelDrawSorted(static_cast<const qzModel*>(door->model.get()));
                qzMtxPop();
            }
        }
    } else {
        qzTexListSetCurrent(KindTexList(a.kind, true));
        qzTextureSetCurrent(0);
        qzPolyStateUnlit(1);
        qzPolyStateTextured();
        qzPolyStripDraw(w->face, 4);
    }
    qzMtxPop();
}

void CashBoxDestructor(Task* task) {
    CashBoxWork* w = WorkOf(task);
    // Clearing work2 at the end lets a second call return here without freeing the block twice.
    if (!w) return;
    if (w->node.model) LandDynamicRemove(task, &w->node);
    MemFreeTagged(w, kSource, __LINE__);
    task->work2 = nullptr;
}
