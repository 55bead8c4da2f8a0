// The kiln "MIKILN", whose door a treasure hunter breaks open, and the
// information board "MIINFO" with one of three pictures: both moving land.
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/mine/flooded_mine_objects.h"
#include "src/stage_kit/mine/mine_texlists.h"
#include "src/stage_kit/mine/o_cm_momocl.h"
#include "src/stage_kit/sand/texture_word.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <cmath>

namespace {

// Runs two solid props whose models come from the data library by name. Each start routine first
// leaves if out of placement range, then allocates a zeroed work record, hooks up its routines and
// registers the land node inside that record. The kiln steps through command 0, waiting for a hit,
// 1, a short delay, and 2, the door swinging open; counter is first the timer and then the door
// angle that MiKilnDisplay reads. The board has no states. A missing land template leaves the node
// without a model, and the land and near-flag steps then do nothing.
constexpr const char* kKilnSource = "o_cm_mikiln";
constexpr const char* kBoardSource = "o_cm_miinfo";
constexpr std::uint16_t kDoorOpen = 0x4200;

// Only the first shape, the box at the front, can be damaged. MiKilnExec disables it by index 0,
// so it must stay first.
const CollisionShape kKilnShapes[3] = {
    {0, kShapeBox, 0x77, 0x20, kShapeDamageable, {0.0f, 6.0f, 18.0f}, 11.0f, 6.0f, 1.0f, 0, 0, 0, 0},
    {0, kShapeCapsule, 0x77, 0, 0, {0.0f, 37.5f, 4.0f}, 5.0f, 10.5f, 0.0f, 0, 0, 0, 0},
    {0, kShapeCapsule, 0x77, 0, 0, {0.0f, 26.0f, 4.0f}, 14.0f, 0.0f, 0.0f, 0, 0, 0, 0},
};

// Flag 0x100 is raised while a player is within the model's radius plus 15 and dropped otherwise;
// without a model it keeps its last value.
void NearFlag(Task* task, const qzObject& node, const qzVector& at) {
    EntityData* e = task->entity;
    if (!node.model) return;
    if (PlayerWithinRadius(&at, MineModelRadius(node) + 15.0f))
        e->flags |= 0x100;
    else
        e->flags &= static_cast<std::uint16_t>(~0x100u);
}

void AddLand(Task* task, qzObject* node) {
    if (node->model) LandDynamicAdd(0x81u | MineLandSizeClass(MineModelRadius(*node) + 15.0f), node, task);
}

template <class W> void FreeLandWork(Task* task, const char* source) {
    auto* w = static_cast<W*>(task->work2);
    if (!w) return;
    // The land entry points into this record, so it is removed before the record is freed. The
    // test matches AddLand, which registers nothing without a model.
    if (w->land.model) LandDynamicRemove(task, &w->land);
    MemFreeTagged(w, source, __LINE__);
    task->work2 = nullptr;
}
void KilnDestructor(Task* task) { FreeLandWork<KilnWork>(task, kKilnSource); }
void BoardDestructor(Task* task) { FreeLandWork<InfoBoardWork>(task, kBoardSource); }

bool KilnHitByHunter(Task* task) {
    CollisionQueryReset();
    // Goes on through the hits until one qualifies, as an earlier one may come from another
    // character or action.
    while (const CollisionHitRecord* h = CollisionHitByPlayer(task)) {
        Task* other = h->other;
        if (other && other->entity && KilnOpenedBy(TaskGetPlayerCharacter(other), other->entity->action)) return true;
    }
    return false;
}

} // namespace

bool KilnOpenedBy(int character, int action) { return (character == 4 || character == 5) && action >= 71 && action <= 76; }

// Sign and fraction are dropped before the remainder: -4.7 gives 4, and 4 % 3 picks picture 1.
int MiInfoPicture(float parameter) { return static_cast<int>(std::fabs(parameter)) % 3; }

void ObjectMiKiln(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<KilnWork*>(MemCallocTagged(1, sizeof(KilnWork), kKilnSource, __LINE__));
    if (!w) {
        task->exec = TaskDelete;
        return;
    }
    task->work2 = w;
    task->exec = MiKilnExec;
    task->display = MiKilnDisplay;
    task->destructor = KilnDestructor;
    EntityData* e = task->entity;
    e->command = 0;
    e->counter = 0;
    if (const auto* templ = static_cast<const qzObject*>(DataLibGetSymbol("o_cm_mikiln_land"))) {
        w->land = *templ;
        w->land.evalFlags &= ~3u;
        w->land.ang[0] = 0, w->land.ang[1] = e->rot.y, w->land.ang[2] = 0;
        w->land.pos[0] = e->pos.x, w->land.pos[1] = e->pos.y, w->land.pos[2] = e->pos.z;
        AddLand(task, &w->land);
    }
    CollisionInit(task, kKilnShapes, 3, 4);
}

void MiKilnExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    switch (e->command) {
    case 0:
        if ((e->flags & 0x4) && KilnHitByHunter(task)) {
            e->command = 1;
            // Falls to 0 over the next eight frames; the ninth moves on to command 2, so the door
            // starts from angle 0.
            e->counter = 8;
        }
        break;
    case 1:
        if (e->counter == 0) {
            e->command = 2;
            // The door's box stops taking part in collisions before the door begins to swing,
            // while the two capsules stay.
            if (e->colli && e->colli->shapes) e->colli->shapes[0].flags |= kShapeDisabled;
        } else {
            --e->counter;
        }
        break;
    default:
        // From 0 in steps of 0x100 the door takes 66 frames to reach 0x4200, about 93 degrees, and
        // stops exactly there because the limit is a multiple of the step.
        if (e->counter < kDoorOpen) e->counter = static_cast<std::uint16_t>(e->counter + 0x100);
        break;
    }
    if (e->colli) CollisionListAdd(task);
    const auto* w = static_cast<const KilnWork*>(task->work2);
    NearFlag(task, w->land, {w->land.pos[0], w->land.pos[1], w->land.pos[2]});
}

void MiKilnDisplay(Task* task) {
    const auto* body = static_cast<const qzModel*>(DataLibGetSymbol("o_cm_mikiln"));
    const auto* door = static_cast<const qzObject*>(DataLibGetSymbol("o_cm_mikiln_door"));
    if (!body || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzTexListSetCurrent(&Stage07ObjTex);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    ModelDrawSorted(body);
    if (door && door->model) {
        // The matrix still holds the body's frame. Moving to the door's own origin first makes the
        // rotation after it turn the door about that point and not about the kiln's centre.
        qzMtxTranslateOrTop(nullptr, door->pos[0], door->pos[1], door->pos[2]);
        qzMtxRotXOrTop(nullptr, e->counter);
        ModelDrawSorted(static_cast<const qzModel*>(door->model.get()));
    }
    qzMtxPop();
}

void ObjectMiInfo(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<InfoBoardWork*>(MemCallocTagged(1, sizeof(InfoBoardWork), kBoardSource, __LINE__));
    if (!w) {
        task->exec = TaskDelete;
        return;
    }
    task->work2 = w;
    task->exec = MiInfoExec;
    task->display = MiInfoDisplay;
    task->destructor = BoardDestructor;
    if (const auto* templ = static_cast<const qzObject*>(DataLibGetSymbol("o_cm_miinfo_land"))) {
        MineNodeFromTemplate(&w->land, *templ, task->entity);
        w->centre = MineModelCentre(w->land, task->entity);
        AddLand(task, &w->land);
    }
}

void MiInfoExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    const auto* w = static_cast<const InfoBoardWork*>(task->work2);
    NearFlag(task, w->land, w->centre);
}

void MiInfoDisplay(Task* task) {
    auto* face = DataLibGetSymbol("o_cm_miinfo_face");
    const auto* frame = static_cast<const qzModel*>(DataLibGetSymbol("o_cm_miinfo_frame"));
    auto* faceTex = static_cast<qzTexList*>(DataLibGetSymbol("texlist_cm_miinfo"));
    if (!qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    // The face model is looked up by name and so shared between boards, which is why the word is
    // set before each draw. Here scale.x is the placement parameter, not a size. The top two bits
    // stay: a word of 0x4002 with a parameter of 4 becomes 0x4001.
    if (face && faceTex) {
        // The face's picture is its texture word in the model, flag bits kept.
        if (std::uint16_t* word = Stage16TextureWord(static_cast<qzChunkModel*>(face)))
            *word = static_cast<std::uint16_t>((*word & 0xC000u) | MiInfoPicture(e->scale.x));
        qzTexListSetCurrent(faceTex);
        qzChunkModelDrawCached(face);
    }
    if (frame) {
        qzTexListSetCurrent(&Stage07ObjTex);
        qzModelDraw(frame);
    }
    qzMtxPop();
}
