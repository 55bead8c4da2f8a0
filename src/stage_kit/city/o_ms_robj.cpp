// The props driven by a model table. The placement's parameter 1 picks the
// row; the row's behaviour runs each frame: a frame counter, a wobble after
// a hit (scored once), or a break into flying pieces (scored once) after
// which the prop is gone for good or stays in its broken look. The broken
// state survives unloading through the placement entry's user byte. A pole
// of the spawning kind carries a top part as its child, which marks its
// break in the pole, so that a top part placed again comes back broken.
#include "src/stage_kit/city/o_ms_robj.h"

#include "src/stage_kit/city/o_ms_paper.h"

#include <cmath>
#include <cstdio>

#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/enemy/murak/e_murak.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/hud/score.h"
#include "src/object/comobj.h"
#include "src/stage_kit/city/city_objects.h"
#include "src/stage_kit/city/city_textures.h"
#include "src/stage_kit/city/o_ms_sobj.h"
#include "src/stage_kit/city/rh_road_lamps.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// Runs and draws the street and boss arena props from constant row tables, and draws the arena's
// two signs. Each entry function calls Start, which allocates the work, picks the row and restores
// the command byte from the placement. From then on RobjExec hands the frame to BehaviourFrame,
// and PropDisplayFn reads the flags and wobble that it leaves behind. The command byte carries the
// hit and broken flags, so it both guards against scoring twice and is what RobjFree saves. The
// signs need no work area: they are only clipped and drawn.
constexpr const char* kSource = "o_ms_robj";
constexpr int kSoundWobble = 0x09, kSoundBreak = 0x08, kSoundLoud = 0x0A, kSoundTop = 0x0B;
constexpr int kDustFrames = 60;
// The counter is tested after it is raised, so the step comes on every sixth frame: 1 to 5 pass, 6
// is over the limit and resets it.
constexpr int kFrameSteps = 5;
constexpr int kCrashParts = 8;

using platform::crt::Rand01;

// The props' collision: an upright cylinder about the prop's foot.
const CollisionShape kPropShapes[7] = {
    {0, kShapeCylinder, 0x77, 0, 0, {0.0f, 20.0f, 0.0f}, 6.0f, 20.0f, 0.0f, 0, 0, 0, 0},
    {0, kShapeCylinder, 0x77, 0, 0, {0.0f, 50.0f, 0.0f}, 4.0f, 10.0f, 0.0f, 0, 0, 0, 0},
    {0, kShapeCylinder, 0x77, 0, 0, {8.0f, 60.0f, 0.0f}, 4.0f, 4.0f, 0.0f, 0, 0, 0, 0},
    {0, kShapeCylinder, 0x77, 0, 0, {-8.0f, 60.0f, 0.0f}, 4.0f, 4.0f, 0.0f, 0, 0, 0, 0},
    {0, kShapeCylinder, 0x77, 0, 0, {0.0f, 70.0f, 8.0f}, 4.0f, 4.0f, 0.0f, 0, 0, 0, 0},
    {0, kShapeCylinder, 0x77, 0, 0, {0.0f, 70.0f, -8.0f}, 4.0f, 4.0f, 0.0f, 0, 0, 0, 0},
    {0, kShapeCylinder, 0x77, 0, 0, {0.0f, 80.0f, 0.0f}, 4.0f, 4.0f, 0.0f, 0, 0, 0, 0},
};

using D = PropDisplay;
using B = PropBehaviour;
constexpr PropRow R(std::uint32_t flags, const char* object, int shapes, D d, B b, const char* broken = nullptr) {
    // Rows take the first so many cylinders of kPropShapes, so the order of that array matters. A
    // count of 0 gives a null pointer, and Start then makes no collision record. Both texture list
    // names stay null in this form.
    return {flags, object, shapes ? kPropShapes : nullptr, shapes, d, b, broken, nullptr, 0, nullptr, nullptr};
}
// A street prop's row with its own texture lists: the intact look's and,
// when it has one, the broken look's, which the stage's data holds as
// "texlist_" and the look's object name.
constexpr PropRow R(std::uint32_t flags, const char* list, const char* object, int shapes, D d, B b,
                    const char* brokenList = nullptr, const char* broken = nullptr) {
    return {flags, object, shapes ? kPropShapes : nullptr, shapes, d, b, broken, nullptr, 0, list, brokenList};
}

// The position of a row is the number a placement asks for, so a row put in the middle would
// change the props already placed. The row count is written again in MsRobjTable and must follow
// this one. Breaking rows without a broken look, such as 11 to 14, vanish once broken.
const PropRow kRobjRows[21] = {
    R(0x01, "texlist_ms_robj0", "ms_robj0", 7, D::Glowing, B::FrameCounter),
    R(0x01, "texlist_ms_robj1", "ms_robj1", 7, D::Glowing, B::FrameCounter),
    R(0x01, "texlist_ms_robj2", "ms_robj2", 7, D::Glowing, B::FrameCounter),
    R(0x01, "texlist_ms_robj3", "ms_robj3", 7, D::Glowing, B::FrameCounter),
    R(0x01, "texlist_ms_robj4", "ms_robj4", 0, D::Plain, B::None),
    R(0x01, "texlist_ms_robj5", "ms_robj5", 1, D::Glowing, B::Wobble),
    R(0x00, "texlist_ms_robj6", "ms_robj6", 1, D::Glowing, B::Wobble),
    R(0x01, "texlist_ms_robj7", "ms_robj7", 1, D::ThreeLamps, B::BreakPlayerAware, "texlist_ms_robj7_broken",
      "ms_robj7_broken"),
    R(0x01, "texlist_ms_robj8", "ms_robj8", 1, D::ThreeLamps, B::BreakPlayerAware, "texlist_ms_robj8_broken",
      "ms_robj8_broken"),
    R(0x0D, "texlist_ms_robj9", "ms_robj9", 1, D::BrokenAware, B::Break, "texlist_ms_robj9_broken",
      "ms_robj9_broken"),
    R(0x01, "texlist_ms_robj10", "ms_robj10", 1, D::Plain, B::None),
    R(0x01, "texlist_ms_robj11", "ms_robj11", 1, D::BrokenAware, B::Break),
    R(0x09, "texlist_ms_robj12", "ms_robj12", 1, D::BrokenAware, B::BreakPlayerAware),
    R(0x09, "texlist_ms_robj13", "ms_robj13", 1, D::BrokenAware, B::BreakPlayerAware),
    R(0x11, "texlist_ms_robj14", "ms_robj14", 1, D::ThreeLamps, B::Break),
    R(0x01, "texlist_ms_robj15", "ms_robj15", 1, D::Glowing, B::Wobble),
    R(0x01, "texlist_ms_robj16", "ms_robj16", 1, D::Glowing, B::Wobble),
    R(0x01, "texlist_ms_robj17", "ms_robj17", 0, D::Glowing, B::Wobble),
    R(0x01, "texlist_ms_robj18", "ms_robj18", 0, D::Plain, B::None),
    R(0x01, "texlist_ms_robj19", "ms_robj19", 0, D::Stretched, B::None),
    R(0x01, "texlist_ms_robj20", "ms_robj20", 1, D::Plain, B::None),
};

// The point is relative to the pole's foot and is turned with the pole. The zero parameters make
// the child pick row 0 of its own table.
const PropChild kPoleChildren[1] = {{{6.8f, 59.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, PoleTopEntry}};
const PropRow kPoleRows[3] = {
    R(0x01, "texlist_ms_pole0", "ms_pole0", 4, D::Plain, B::None),
    R(0x01, "texlist_ms_pole1", "ms_pole1", 5, D::Plain, B::None),
    {0x01, "ms_pole2", kPropShapes, 3, D::Plain, B::SpawnPole, nullptr, kPoleChildren, 1, "texlist_ms_pole2",
     nullptr},
};
const PropRow kPoleTopRows[1] = {R(0x01, "texlist_ms_poletop", "ms_poletop", 1, D::TopPart, B::TopPart,
                                   "texlist_ms_poletop_broken", "ms_poletop_broken")};

// These rows ask for no cylinders, so Start gives them no collision record, and the breaking and
// wobbling behaviours return at once while the entity has none.
const PropRow kBossRows[10] = {
    R(0x0D, "bf_robj0", 0, D::BrokenAware, B::Break, "bf_robj0_broken"),
    R(0x01, "bf_robj1", 0, D::Plain, B::None),
    R(0x01, "bf_robj2", 0, D::Plain, B::None),
    R(0x01, "bf_robj3", 0, D::BrokenAware, B::Break, "bf_robj3_broken"),
    R(0x09, "bf_robj4", 0, D::BrokenAware, B::BreakPlayerAware, "bf_robj4_broken"),
    R(0x09, "bf_robj5", 0, D::BrokenAware, B::BreakPlayerAware, "bf_robj5_broken"),
    R(0x01, "bf_robj6", 0, D::Glowing, B::Wobble),
    R(0x01, "bf_robj7", 0, D::Glowing, B::Wobble),
    R(0x01, "bf_robj8", 0, D::Plain, B::None),
    R(0x01, "bf_robj9", 0, D::Stretched, B::None),
};

PropWork* WorkOf(Task* task) { return static_cast<PropWork*>(task->work2); }
const PropRow& RowOf(const PropWork* w) { return w->table->rows[w->row]; }
// The name is looked up anew at each call and nothing is cached; a null name gives null, which
// lets rows leave out the broken look.
const qzObject* Object(const char* name) {
    return name ? static_cast<const qzObject*>(DataLibGetSymbol(name)) : nullptr;
}
void Sound(const PropWork* w, int id) {
    if (!w->table->boss) SePlay(id);
}

// A hit this frame: by a list-1 object, or (the arena's props) the contact flag.
bool Hit(Task* task, const PropWork* w) {
    // This test serves both kinds of table; the flag below is looked at only for the arena's
    // props.
    if (CollisionHitByType1(task)) return true;
    return w->table->boss && (task->entity->flags & 0x4);
}


const qzModel* ModelOf(const qzObject* o) { return o ? static_cast<const qzModel*>(o->model.get()) : nullptr; }

// A prop's height: its model's bounding sphere across (40 without a model).
float PropHeight(const qzModel* prop) { return prop ? 2.0f * prop->radius : 40.0f; }

// A look of the prop: the streets' props are sorted models, the boss
// arena's chunk models.
void DrawLook(const qzObject* look, bool chunk) {
    // The look is used without a null test, so the caller must have found its model first, as
    // PropDisplayFn does.
    if (chunk) qzChunkModelDrawCached(look->model.get());
    else ModelDrawSorted(ModelOf(look));
}

// A part of the prop (a glow or a lamp) at its offset, tinted.
void DrawPart(const qzObject* part, std::uint32_t colour, bool chunk) {
    const qzModel* m = ModelOf(part);
    // A null part ends here before the push, so callers may pass a child or sibling that doesn't
    // exist.
    if (!m || !qzMtxPush()) return;
    // The offset is applied on top of the prop's current matrix, so glows and lamps follow the
    // prop's place, turn and tilt.
    qzMtxTranslateOrTop(nullptr, part->pos[0], part->pos[1], part->pos[2]);
    if (chunk) DrawModelTinted(colour, static_cast<qzChunkModel*>(part->model.get()));
    else ModelDrawSortedFlag(m, colour);
    qzMtxPop();
}

// Eight sheets from points around the prop's top (0.38 of its height above
// its base), with small random turns and speeds.
void ScatterPaper(const EntityData* e, const qzModel* prop) {
    const auto* sheet = static_cast<const qzModel*>(DataLibGetSymbol("ms_paper"));
    const float height = PropHeight(prop);
    // With a radius of 30 the height is 60 and the sheets start 22.8 above the base; without a
    // model it is 40 and they start at 15.2.
    const qzVector at = {e->pos.x, e->pos.y + height * 0.38f, e->pos.z};
    for (int i = 0; i < 8; ++i) {
        // Eight steps of 0x2000 make one full turn of 0x10000, so the sheets, each set 6 units out
        // by desc, start in a ring. The tilts about x and z stay within 0x1000 either way.
        const qzAngle3 turn = {static_cast<std::int32_t>((Rand01() - 0.5f) * 0x2000), e->rot.y + i * 0x2000,
                               static_cast<std::int32_t>((Rand01() - 0.5f) * 0x2000)};
        const MsPaperDesc desc = {{0.0f, 0.0f, 6.0f}};
        const qzVector v = {(Rand01() - 0.5f) * 1.2f, 0.6f + Rand01(), (Rand01() - 0.5f) * 1.2f};
        // The prop's base serves as the sheets' floor, and the null spin asks for a random one.
        EfMsPaper3DStart(&at, &turn, nullptr, &v, &desc, sheet, e->pos.y);
    }
}

// Breaks the prop: score, sound, paper and the pieces the data holds for it.
void Break(Task* task, PropWork* w, int player) {
    EntityData* e = task->entity;
    const PropRow& row = RowOf(w);
    // The flag goes up before anything else, so the next frame takes the broken path in
    // BehaviourFrame and the score can't be given again.
    e->command |= kPropBroken;
    ScoreAdd(kPropScore);
    Sound(w, kSoundBreak);
    if (row.flags & kPropLoud) Sound(w, kSoundLoud);
    if (row.flags & kPropPaper) ScatterPaper(e, ModelOf(Object(row.object)));
    char name[40];
    // Row "ms_robj9" looks for "ms_robj9_crash". When the data has no such pieces the break ends
    // below, with its score, sounds and paper already done.
    std::snprintf(name, sizeof name, "%s_crash", row.object);
    const auto* parts = static_cast<const EfCrash3DPart*>(DataLibGetSymbol(name));
    if (!parts) return;
    std::int32_t tilt[3] = {0, 0, 0};
    const float floor = GroundHeightAt(e->pos.x, e->pos.y + 10.0f, e->pos.z, tilt);
    // Straight up is the throw when no player is known, when that player has no entity, or when
    // player and prop stand on the same spot.
    qzVector throwing = {0.0f, 0.8f, 0.0f};
    if (player >= 0 && PlayerEntities[player]) {
        const qzVector& p = PlayerEntities[player]->pos;
        float dx = e->pos.x - p.x, dz = e->pos.z - p.z;
        const float len = std::sqrt(dx * dx + dz * dz);
        // Thrown level away from the player who struck it (the way the blow
        // goes), not back at the player.
        const float k = row.behaviour == PropBehaviour::TopPart ? 0.6f : 2.0f;
        // With the prop 3 and 4 units from the player along x and z, the length is 5 and a factor
        // of 2 gives 1.2 and 1.6; a top part's 0.6 gives 0.36 and 0.48. The length test prevents a
        // division by zero.
        if (len > 0.0f) throwing = {dx / len * k, 0.8f, dz / len * k};
    }
    EfCrash3DBreakModelB(e->rot.y, &e->pos, parts, kCrashParts, 0.5f, 0.8f, floor, &throwing,
                         w->table->boss ? 0x70u : 0x2010u, 0.0f);
}

void Collide(Task* task) {
    // The prop has to be entered again each frame. Rows without cylinders have no record and are
    // passed over.
    if (task->entity->colli) CollisionListAdd(task);
}

// Runs one frame of the row's behaviour. Leaving the switch with break goes on to Collide at the
// end, while a return leaves the prop out of this frame's collision list, so the choice between
// the two matters in each case.
void BehaviourFrame(Task* task, PropWork* w) {
    EntityData* e = task->entity;
    const PropRow& row = RowOf(w);
    switch (row.behaviour) {
    case PropBehaviour::None: break;
    case PropBehaviour::FrameCounter:
        if (++e->action > kFrameSteps) {
            e->action = 0;
            e->counter = static_cast<std::uint16_t>((e->counter + 1) & 0xFF);
        }
        break;
    case PropBehaviour::Wobble:
        if (w->table->boss && !e->colli) return; // no collision record: never hit
        if (!(e->command & kPropHit)) {
            if (Hit(task, w)) {
                // The hit flag lives in the command byte that RobjFree saves, so a prop that was
                // hit and is placed again goes on wobbling without a second score.
                e->command |= kPropHit;
                e->counter = 0;
                ScoreAdd(kPropScore);
                Sound(w, kSoundWobble);
            }
        } else {
            PropWobbleStep(w->wobble, w->wobbleSpeed);
            // The counter, reset at the hit, limits the dust to 60 frames; at a chance of 0.3 that
            // makes about 18 puffs. The wobble itself has no end.
            if (e->counter < kDustFrames) {
                ++e->counter;
                if (Rand01() < 0.3f) {
                    const qzVector at = {e->pos.x, e->pos.y + 26.0f, e->pos.z};
                    const qzVector still = {0.0f, 0.0f, 0.0f};
                    EffSpawnDustGlow(&at, &still, 2.0f + 6.0f * Rand01(), 3.0f);
                }
            }
        }
        break;
    case PropBehaviour::Break:
    case PropBehaviour::BreakPlayerAware:
    case PropBehaviour::TopPart: {
        if (w->table->boss && !e->colli) return;
        if (e->command & kPropBroken) {
            // This asks whether the data really holds the broken look, not only whether the row
            // names one. A prop kept this way still leaves by break and so stays in the collision
            // list.
            if (Object(row.broken)) {
                e->command |= kPropKeptBroken;
                break;
            }
            if (task->setEntry) task->setEntry->flags &= static_cast<std::uint16_t>(~0x8001u);
            // The task is deleted at its next exec, not in the middle of this frame, and the
            // return keeps a vanished prop out of the collision list.
            task->exec = TaskDelete;
            return;
        }
        bool hit = false;
        int player = -1;
        if (row.behaviour == PropBehaviour::Break) {
            // No player is known for this kind, so player stays -1 and the pieces are thrown
            // straight up.
            hit = Hit(task, w);
        } else {
            // The player-aware kinds are struck through a common hit child
            // (an attack target) at the prop's top, which marks the prop hit
            // and which player struck it.
            if (!(e->command & kPropHit) && !task->firstChild) {
                const qzVector top = {e->pos.x, e->pos.y + PropHeight(ModelOf(Object(row.object))), e->pos.z};
                ComObjCreateChildAtMarked(task, &top);
            }
            hit = (e->command & kPropHit) != 0;
            player = (e->command & kPropByPlayer2) ? 1 : 0;
        }
        if (!hit) break;
        e->command |= kPropHit;
        if (row.behaviour == PropBehaviour::TopPart && task->parent && task->parent->entity) {
            // The bit is the child's index: top 0 sets bit 0, value 1. It goes into the pole's
            // command byte, which the pole's own RobjFree saves, and PoleTopEntry reads it back.
            task->parent->entity->command |= static_cast<std::uint8_t>(1u << (e->index & 7));
            Sound(w, kSoundTop);
        }
        Break(task, w, player);
        break;
    }
    case PropBehaviour::SpawnPole:
        // A pole that already has a child makes no more, so this runs in full on the first frame
        // and then again only if the pole has lost its children.
        if (!task->firstChild)
            for (int i = 0; i < row.childCount; ++i) {
                Task* child = TaskCreateChild(kTaskEntity, row.children[i].entry, task);
                if (!child) break;
                qzMatrix m;
                qzMtxTranslationMake(&m, e->pos.x, e->pos.y, e->pos.z);
                qzMtxRotY(&m, e->rot.y);
                const qzVector local = {row.children[i].point[0], row.children[i].point[1], row.children[i].point[2]};
                // The child's point is turned by the pole's y angle and then moved to its foot: an
                // unturned pole at the origin puts the top at 6.8, 59, 0.
                qzPointTransform(&m, &local, &child->entity->pos, 0);
                child->entity->rot = e->rot;
                child->entity->scale = {row.children[i].parameters[0], row.children[i].parameters[1],
                                        row.children[i].parameters[2]};
                // PoleTopEntry needs the index to find its bit, and Start needs the scale to
                // choose the row, so both must be filled in before the child's entry runs. Only
                // the low three bits count, which gives eight different marks.
                child->entity->index = static_cast<std::uint8_t>(i);
            }
        break;
    }
    Collide(task);
}

// Does the setup that all the entry functions share and tells whether the prop is ready. It
// returns false when the prop was clipped or the work couldn't be allocated, and then no handler
// has been set. The work keeps the table's address, so the table must outlive the task.
bool Start(Task* task, const PropTable& table, bool clip) {
    if (clip && ClipObjectByPlacementRange(task)) return false;
    auto* w = static_cast<PropWork*>(MemCallocTagged(1, sizeof(PropWork), kSource, __LINE__));
    if (!w) return false;
    EntityData* e = task->entity;
    w->table = &table;
    w->row = PropRowIndex(e->scale.x, table.count);
    task->work2 = w;
    task->exec = RobjExec;
    task->destructor = table.boss ? BfRobjFree : RobjFree;
    task->display = PropDisplayFn;
    const PropRow& row = RowOf(w);
    if (row.shapes) CollisionInit(task, row.shapes, row.shapeCount, 4);
    if (row.flags & kPropMatrix) {
        // The matrix is built once from the placed position and y angle and isn't updated by later
        // frames here.
        qzMtxTranslationMake(&w->matrix, e->pos.x, e->pos.y, e->pos.z);
        qzMtxRotY(&w->matrix, e->rot.y);
    }
    // This overwrites the whole byte. A prop restored as broken goes straight to the broken path
    // on its first frame, with no score, sound or pieces.
    e->command = static_cast<std::uint8_t>(PlacementGetUserByte(task));
    return true;
}

} // namespace

const PropTable MsRobjTable = {kRobjRows, 21, false};
const PropTable MsPoleTable = {kPoleRows, 3, false};
const PropTable MsPoleTopTable = {kPoleTopRows, 1, false};
// The last field marks the arena: its props make no sounds, also take the contact flag as a hit,
// and are drawn as chunk models.
const PropTable BfRobjTable = {kBossRows, 10, true};

// Clamps the parameter to the table and drops its fraction. With 21 rows, -1 gives 0, 7.9 gives 7
// and 50 gives 20; a table of one row gives 0 for any number.
int PropRowIndex(float parameter, int count) {
    if (parameter < 0.0f) return 0;
    if (parameter > static_cast<float>(count - 1)) return count - 1;
    return static_cast<int>(parameter);
}

// The steady push of 0.008 drives the wobble toward 1, where it bounces back with 0.7 of its
// speed: arriving at 0.2 it leaves at -0.14. From rest the first two steps give 0.008 and about
// 0.024. Once the bounces are small the push outweighs them and the wobble stays at 1, so the prop
// ends up leaning.
void PropWobbleStep(float& wobble, float& speed) {
    speed = speed * 0.99f + 0.008f;
    wobble += speed;
    if (wobble > 1.0f) {
        wobble = 1.0f;
        speed = -0.7f * std::fabs(speed);
    } else if (wobble < 0.0f) {
        wobble = 0.0f;
        speed = 0.7f * std::fabs(speed);
    }
}

void RobjEntry(Task* task) { Start(task, MsRobjTable, true); }
void PoleObjEntry(Task* task) { Start(task, MsPoleTable, true); }
void BfRobjEntry(Task* task) { Start(task, BfRobjTable, true); }

// The top part: not clipped; comes back broken, without effects, when its
// bit is set in the pole.
void PoleTopEntry(Task* task) {
    if (!Start(task, MsPoleTopTable, false)) return;
    // The pole's mark is applied after Start because Start replaces the command byte. With the
    // broken flag set, the first frame never reaches Break.
    const Task* pole = task->parent;
    if (pole && pole->entity && (pole->entity->command & (1u << (task->entity->index & 7))))
        task->entity->command |= kPropBroken | kPropHit;
}

void RobjExec(Task* task) {
    PropWork* w = WorkOf(task);
    if (!w) return;
    // A top part is left out of the clipping because it belongs to its pole. For the others a
    // clipped prop ends its frame here, before its work is touched again.
    if (RowOf(w).behaviour != PropBehaviour::TopPart && ClipObjectByPlacementRange(task)) return;
    BehaviourFrame(task, w);
}

void RobjFree(Task* task) {
    // The command byte is saved before the work goes, and this is how hits, breaks and a pole's
    // marks reach the next placing. The pointer is cleared afterwards, which the exec and display
    // functions test for.
    if (task->setEntry) task->setEntry->user = task->entity->command;
    if (task->work2) MemFreeTagged(task->work2, kSource, __LINE__);
    task->work2 = nullptr;
}

void BfRobjFree(Task* task) { RobjFree(task); }

qzTexList* PropTexList(const PropRow& row, bool broken) {
    // This is the same condition that PropDisplayFn uses to choose the model, so a row without a
    // broken look keeps its intact list along with its intact model.
    return Stage17ModelTexList(broken && row.broken ? row.brokenTexList : row.texList);
}

void PropDisplayFn(Task* task) {
    const PropWork* w = WorkOf(task);
    if (!w) return;
    const PropRow& row = RowOf(w);
    if (row.flags & kPropHidden) return;
    const EntityData* e = task->entity;
    const bool broken = (e->command & kPropBroken) != 0;
    const qzObject* object = Object(broken && row.broken ? row.broken : row.object);
    const qzModel* model = ModelOf(object);
    // Nothing returns between this push and the pop at the end; a new early exit in between would
    // have to pop as well.
    if (!model || !qzMtxPush()) return;
    qzTexListSetCurrent(PropTexList(row, broken));
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    // The plain kind turns by its object's own y angle too.
    qzMtxRotYOrTop(nullptr, e->rot.y + (row.display == PropDisplay::Plain && object ? object->ang[1] : 0));
    switch (row.display) {
    // Parameters 2 and 3 stretch the width and height, since parameter 1 is already taken as the
    // row number.
    case PropDisplay::Stretched: qzMtxScale(e->scale.y, e->scale.z, 1.0f); break;
    case PropDisplay::Glowing:
        if (e->command & kPropHit) {
            // The wobble's 0 to 1 becomes 0 to 25 degrees in 16-bit units: at 1 the tilt is -4551
            // about x and half of that, -2275, about z.
            const auto tilt = static_cast<std::int32_t>(-w->wobble * 25.0f * 182.04445f);
            qzMtxRotXOrTop(nullptr, tilt);
            qzMtxRotZOrTop(nullptr, tilt / 2);
        }
        break;
    default: break;
    }
    const bool chunk = w->table->boss;
    DrawLook(object, chunk);
    if (!broken && object) {
        const qzObject* part = object->child.get();
        // The glows go out at the first hit, so a wobbling prop is drawn without them.
        if (row.display == PropDisplay::Glowing && !(e->command & kPropHit)) {
            // Two glow parts pulsing against each other over 50 frames.
            const int a = RhRobjLampAlpha();
            // Only the alpha changes, as both colours are white: a level of 64 draws the first
            // part at about a quarter and its sibling at about three quarters.
            DrawPart(part, ColorLerp(0x00FFFFFFu, 0xFFFFFFFFu, static_cast<float>(a) / 255.0f), chunk);
            DrawPart(part ? part->sibling.get() : nullptr,
                     ColorLerp(0x00FFFFFFu, 0xFFFFFFFFu, static_cast<float>(255 - a) / 255.0f), chunk);
        } else if (row.display == PropDisplay::ThreeLamps) {
            // The lamps are the first child and its next two siblings, and the walk stops early if
            // there are fewer. The level comes from the global frame counter, so props of this
            // kind light in step.
            for (int i = 0; i < 3 && part; ++i, part = part->sibling.get()) {
                const float f = RhArrowLampLevel(FrameCounter, i);
                // A lamp goes from opaque black to white, so its brightness changes and not its
                // alpha; at level 0 it isn't drawn at all.
                if (f > 0.0f) DrawPart(part, ColorLerp(0xFF000000u, 0xFFFFFFFFu, f), chunk);
            }
        }
    }
    qzMtxPop();
}

// --- The boss arena's signs ---

namespace {

// A sign's chunk model with the list given (the streets' object list when
// the data lacks it); with `face`, the face its rotation x picks.
void SignDisplay(Task* task, const char* name, const char* list, bool face) {
    const auto* sign = static_cast<const qzObject*>(DataLibGetSymbol(name));
    if (!sign || !sign->model.raw || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    auto* own = list ? static_cast<qzTexList*>(DataLibGetSymbol(list)) : nullptr;
    qzTexListSetCurrent(own ? own : &Stage17ObjTex);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    // The face is written into the texture word of the model itself, which signs of this name
    // share, so it has to be set again before each draw.
    if (face)
        if (std::uint16_t* word = MurakTextureWord(sign)) *word = MsSignFaceWord(*word, e->rot.x);
    qzChunkModelDrawCached(sign->model.get());
    qzMtxPop();
}

void BfSbSDisplay(Task* task) { SignDisplay(task, "bf_sb_s", BfSbSTexListName(task->entity->rot.x), false); }
void BfSignboardsDisplay(Task* task) { SignDisplay(task, "bf_signboards", nullptr, true); }

} // namespace

const char* BfSbSTexListName(std::int32_t rotationX) {
    // The low bit of rotation x serves as a switch: 2 picks the "a" list and 3 the "b" list. The
    // sign isn't turned by this angle, as SignDisplay applies only rotation y.
    return (rotationX & 1) ? "texlist_bf_sb_s_b" : "texlist_bf_sb_s_a";
}

void BfSbSEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = ObjectClipOnly;
    task->display = BfSbSDisplay;
    // The sign allocates nothing, so its destructor has nothing to free, and its exec only checks
    // whether it should still be there.
    task->destructor = NullTaskFunc;
}

void BfSignboardsEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = ObjectClipOnly;
    task->display = BfSignboardsDisplay;
    // As with the other sign, no work is held; the face is read from the entity's rotation at each
    // draw.
    task->destructor = NullTaskFunc;
}
