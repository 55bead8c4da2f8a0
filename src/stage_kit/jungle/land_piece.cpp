// The jungle's placed pieces of stages 03 and 04, written once: every entry
// function is a row of the member table, and the shared set-up, execs and
// displays read what differs from it.
#include "src/stage_kit/jungle/land_piece.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/object/comobj_physics.h"
#include "src/player/pl_command.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Runs the placed pieces of both stages from one table. An entry function hands its row number to
// Start, which clips the object, then lets the starter of the row's kind build a work record, look
// up the models and set the exec and display. That record, kept in task->work2, is what the later
// calls share: it leads back to the row and holds the land record that the exec tests or moves.
// The execs read it without a null check, so Start deletes a task that got none.
// JunglePieceRelease takes the land and the work down again.
void* (*JunglePieceSymbol)(const char* name) = DataLibGetSymbol;

namespace {

constexpr const char* kSource = "land_piece";
// The far ranges are squared distances: their roots are 1450, 810 and 2050.
constexpr float kFarJo = 2102500.0f;
constexpr float kFarToboku = 656100.0f;
constexpr float kFarTestWood = 4202500.0f;
// Raised in qzControlFlags just for the sorted draw of the kinds named in a row's bitsMask.
constexpr std::uint32_t kNearBits = 0x2400;
// Entity flag that SetNear keeps up to date: set while a player is within reach of the piece.
constexpr std::uint16_t kNearFlag = 0x100;
constexpr std::uint32_t kLandSolid = 0x1;
// Added for platforms that really travel; it shares no bit with the size classes, so the two can
// be joined with OR.
constexpr std::uint32_t kLandMoving = 0x08000000;

using K = JunglePieceKind;

} // namespace

// Row, stage, stem, kind, clip range, near margin, byte 1, kind from
// parameter 1, kinds drawn with the draw-option bits.
const JunglePieceMember JunglePieceMembers[kJunglePieceMembers] = {
    {"JO", 3, "stg03_jo%d", K::Jo, 0.0f, 5.0f, 0, true, 0x3},
    {"JO_FAR", 3, "stg03_jo%d", K::Jo, kFarJo, 5.0f, 0, true, 0x3},
    {"TOBOKU", 3, "stg03_toboku", K::Toboku, 0.0f, 10.0f, 0, false, 0x1},
    {"TOBOKU_FAR", 3, "stg03_toboku", K::Toboku, kFarToboku, 10.0f, 1, false, 0x1},
    {"SHOUKOU", 3, "stg03_shoukou%d", K::Shoukou, 0.0f, 32.0f, 0, false, 0x7},
    {"SHOUKOUK", 3, "stg03_shoukou%d", K::Shoukou, 0.0f, 32.0f, 1, false, 0x7},
    {"BOXSHOUKOU", 3, "stg03_shoukou%d", K::Shoukou, 0.0f, 32.0f, 2, false, 0x7},
    {"JP", 3, "stg03_jp%d", K::Jp, 0.0f, 0.0f, 0, false, 0},
    {"JP_FAR", 3, "stg03_jp%d", K::Jp, kFarJo, 0.0f, 0, false, 0},
    {"TESTWOOD", 3, "stg03_testwood", K::TestWood, kFarTestWood, 0.0f, 0, false, 0},
    {"SAKU", 3, "stg03_saku", K::Saku, 0.0f, 0.0f, 0, false, 0},
    {"PIC", 3, "stg03_pic", K::Pic, 0.0f, 0.0f, 0, false, 0},
    {"JO", 4, "stg04_jo%d", K::Jo, 0.0f, 15.0f, 0, false, 0x6},
    {"JO_FAR", 4, "stg04_jo%d", K::Jo, kFarJo, 5.0f, 0, false, 0x6},
    {"JO2", 4, "stg04_jo%d", K::Jo, 0.0f, 15.0f, 0, true, 0x6},
    {"JO2_FAR", 4, "stg04_jo%d", K::Jo, kFarJo, 5.0f, 0, true, 0x6},
    {"TOBOKU", 4, "stg04_toboku", K::Toboku, 0.0f, 10.0f, 0, false, 0x1},
    {"TOBOKU_FAR", 4, "stg04_toboku", K::Toboku, kFarToboku, 10.0f, 1, false, 0x1},
    {"SHOUKOU", 4, "stg04_shoukou%d", K::Shoukou, 0.0f, 32.0f, 0, false, 0x7},
    {"SHOUKOUK", 4, "stg04_shoukou%d", K::Shoukou, 0.0f, 32.0f, 1, false, 0x7},
    {"BOXSHOUKOU", 4, "stg04_shoukou%d", K::Shoukou, 0.0f, 32.0f, 2, false, 0x7},
    {"JP", 4, "stg04_jp%d", K::Jp, 0.0f, 0.0f, 0, false, 0},
    {"JP_FAR", 4, "stg04_jp%d", K::Jp, kFarJo, 0.0f, 0, false, 0},
    {"PIC", 4, "stg04_pic", K::Pic, 0.0f, 0.0f, 0, false, 0},
};

// The bounds are strict, so a radius of exactly 20 falls in the 0x20000000 class.
std::uint32_t JungleLandSizeClass(float r) {
    if (r > 20.0f) return 0;
    if (r > 10.0f) return 0x20000000;
    if (r > 3.0f) return 0x40000000;
    return 0x60000000;
}

namespace {

// The nearest whole number of a placement parameter, held to the int range.
int Nearest(float value) { return ComObjParamInt(std::floor(value + 0.5f)); }

} // namespace

int JungleJoKind(float parameter) {
    if (!(parameter >= 0.0f)) return 0; // negative or NaN
    // Halves round up, so 1.5 gives 2, and 7 is held to 2. The result goes into the data names and
    // is the bit number tested against bitsMask.
    return std::min(Nearest(parameter), 2);
}

int JungleJpEntry(float parameter, int count) {
    // The remainder keeps the sign of the parameter, so a negative one needs count added: with 18
    // entries, -1 becomes 17 and 20 becomes 2. The count must not be 0.
    const int n = Nearest(parameter) % count;
    return n < 0 ? n + count : n;
}

ShoukouStart ShoukouStartFromFrame(int stage, std::int32_t rotationZ, float parameter1, std::uint32_t frame) {
    ShoukouStart s{};
    // The low 16 bits are the angle the platform advances in a frame, and 0x8000 is the half turn
    // of one trip.
    const int low = rotationZ & 0xFFFF;
    // A z rotation whose low 16 bits are 0 has no speed: stage 03 takes a
    // half period of 0x8000, stage 04 none (no division by zero either way).
    if (low != 0) s.halfPeriod = 0x8000 / low;
    else s.halfPeriod = stage == 3 ? 0x8000 : 0;
    const int h = s.halfPeriod;
    // The exec spends h + 1 frames on its way (phases 0 to h) and turns on the
    // frame after, then waits the pause: a half round is pause + h + 1 frames.
    // Counted so, a platform started from the frame counter is in step with
    // one that has been running since frame 0, however long ago.
    const int c = (ComObjParamInt(parameter1) & 0xFF) + h + 1;
    // Reduces the frame to a place within one full round of two halves. With a z rotation of 0x100
    // and a pause of 31, h is 128, c is 160 and a round is 320 frames. The unsigned remainder
    // stays right for counters above the int range.
    int t = c == 0 ? 0 : static_cast<int>(frame % static_cast<std::uint32_t>(2 * c));
    if (t < c) {
        s.phase = t;
        // Past h the trip is over, so the platform already has the other state and waits out the
        // rest of its pause. In the example above, frame 150 gives state 1, phase 0 and 10 frames
        // of pause.
        if (t > h) {
            s.state = 1;
            s.phase = 0;
            s.pause = c - t;
        }
    } else {
        // The second half mirrors the first with the states exchanged: frame 200 of the example
        // gives state 1 at phase 40, and frame 300 gives state 0 with 20 frames of pause left.
        t -= c;
        s.phase = t;
        s.state = 1;
        if (t > h) {
            s.state = 0;
            s.phase = 0;
            s.pause = c - t;
        }
    }
    return s;
}

JunglePieceWork* JunglePieceWorkOf(const Task* task) { return static_cast<JunglePieceWork*>(task->work2); }

namespace {

bool TimeStopped() { return TimeStopMask != 0; }

// Builds a data name in two steps, first the number into the stem, then prefix and suffix round
// it: "stg03_jo%d" with 2, "object_" and "_land" gives "object_stg03_jo2_land". A stem without
// "%d" ignores the number. The type T is the caller's word; nothing checks it.
template <typename T> T* Symbol(const char* stem, int n, const char* prefix, const char* suffix = "") {
    char name[64];
    char formatted[40];
    std::snprintf(formatted, sizeof formatted, stem, n);
    std::snprintf(name, sizeof name, "%s%s%s", prefix, formatted, suffix);
    return JunglePieceSymbol ? static_cast<T*>(JunglePieceSymbol(name)) : nullptr;
}

// A missing node or model counts as radius 0.
float BasicRadius(const qzObject* o) {
    const auto* m = o ? static_cast<const qzBasicModel*>(o->model.get()) : nullptr;
    return m ? m->radius : 0.0f;
}

int Clip(Task* task, const JunglePieceMember& m) {
    // A row range of 0 hands the test to the placement's own range. Callers stop at once on a
    // nonzero result.
    return m.clipRangeSq > 0.0f ? ClipObjectByDistance(task, m.clipRangeSq) : ClipObjectByPlacementRange(task);
}

void SetNear(EntityData* e, const qzVector& at, float reach) {
    if (PlayerWithinRadius(&at, reach)) e->flags |= kNearFlag;
    else e->flags &= static_cast<std::uint16_t>(~kNearFlag);
}

// The land model's centre carried through the placement transform.
qzVector LandCentre(const qzObject* land) {
    // Starts from the identity and uses the same order of translation and rotation as
    // LandPieceDisplay. Scale is left out, which fits JO and TOBOKU because both register their
    // land at scale 1.
    qzMatrix m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&m, land->pos[0], land->pos[1], land->pos[2]);
    qzMtxRotZYX(&m, land->ang[2], land->ang[1], land->ang[0]);
    const auto* model = static_cast<const qzBasicModel*>(land->model.get());
    // Without a model the centre is the origin, so the result is the record's own position.
    const qzVector c = model ? qzVector{model->centre[0], model->centre[1], model->centre[2]} : qzVector{};
    qzVector out;
    qzPointTransform(&m, &c, &out, 0);
    return out;
}

JunglePieceWork* MakeWork(Task* task, const JunglePieceMember& m, int kind) {
    // The zeroed block means no land, radius 0 and lift 0 until something sets them. If it fails,
    // work2 stays as it was and Start sees that.
    auto* w = static_cast<JunglePieceWork*>(MemCallocTagged(1, sizeof(JunglePieceWork), kSource, __LINE__));
    if (!w) return nullptr;
    task->work2 = w;
    // Set as soon as the work exists, so whatever MakeLand adds later is released with the task.
    task->destructor = JunglePieceRelease;
    w->member = &m;
    w->kind = kind;
    w->display = Symbol<const qzObject>(m.stem, kind, "object_");
    w->texList = Symbol<qzTexList>(m.stem, kind, "texlist_");
    return w;
}

// Copies the member's land node into a pooled record at the placement and
// registers it; no land when the data has no node or the pool is full.
void MakeLand(Task* task, JunglePieceWork* w, std::uint32_t flags, float classMargin, qzVector scale) {
    const auto* node = Symbol<const qzObject>(w->member->stem, w->kind, "object_", "_land");
    if (!node) return;
    w->radius = BasicRadius(node);
    qzObject* rec = LandDynamicAlloc();
    // The piece still runs and draws without land; the execs test w->land before they use it.
    if (!rec) return;
    const EntityData* e = task->entity;
    *rec = *node;
    rec->evalFlags &= ~0x3u;
    // The placement goes into the pooled copy, so the data node shared by other pieces keeps its
    // own values.
    rec->pos[0] = e->pos.x, rec->pos[1] = e->pos.y, rec->pos[2] = e->pos.z;
    rec->ang[0] = e->rot.x, rec->ang[1] = e->rot.y, rec->ang[2] = e->rot.z;
    rec->scl[0] = scale.x, rec->scl[1] = scale.y, rec->scl[2] = scale.z;
    // The copy stands alone: the source node's links would otherwise bring its relatives along.
    rec->child = nullptr;
    rec->sibling = nullptr;
    w->land = rec;
    // The margin affects the class and not the stored radius. A JO piece of radius 9 is classed as
    // 11 and gets 0x20000000, where 9 alone would give 0x40000000.
    LandDynamicAdd(flags | JungleLandSizeClass(w->radius + classMargin), rec, task);
}

// Bit k stands for kind k: a mask of 0x6 covers kinds 1 and 2 and leaves out kind 0.
bool Bits(const JunglePieceWork* w) { return (w->member->bitsMask >> w->kind) & 1; }

void DrawSorted(const JunglePieceWork* w, bool bits) {
    const auto* model = static_cast<const qzModel*>(w->display->model.get());
    if (!model) return;
    if (bits) qzControlFlags |= kNearBits;
    ModelDrawSorted(model);
    // The bits are cleared, not put back, so they are off after this draw whatever they were
    // before it.
    if (bits) qzControlFlags &= ~kNearBits;
}

// Opens the draw of a member: its texture list and the pushed matrix; false
// when there is nothing to draw.
bool DrawBegin(const Task* task, const JunglePieceWork* w) {
    if (!w || !w->display) return false;
    // A failed push returns false, so the displays pop just the matrices that were really pushed.
    if (!qzMtxPush()) return false;
    if (w->texList) qzTexListSetCurrent(w->texList);
    (void)task;
    return true;
}

// --- JO and TOBOKU ---

void LandPieceDisplay(Task* task) {
    const JunglePieceWork* w = JunglePieceWorkOf(task);
    if (!DrawBegin(task, w)) return;
    const EntityData* e = task->entity;
    const bool jo = w->member->kind == K::Jo;
    // JO models are drawn 0.5 above the height at which their land is registered; TOBOKU is drawn
    // level with it.
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + (jo ? 0.5f : 0.0f), e->pos.z);
    qzMtxRotZYX(nullptr, e->rot.z, e->rot.y, e->rot.x);
    DrawSorted(w, Bits(w));
    qzMtxPop();
}

void StartJo(Task* task, const JunglePieceMember& m) {
    EntityData* e = task->entity;
    // Rows without a kind parameter are forced to kind 0, whatever the placement holds.
    if (!m.kindFromParameter) e->scale.x = 0.0f;
    // Must be read before the land is made, because the scale fields are overwritten with the
    // land's centre further down.
    const int kind = JungleJoKind(e->scale.x);
    JunglePieceWork* w = MakeWork(task, m, kind);
    if (!w) return;
    task->exec = JungleJoExec;
    task->displaySorted = LandPieceDisplay;
    // The size class of JO pieces takes the radius plus 2.
    MakeLand(task, w, kLandSolid, 2.0f, {1.0f, 1.0f, 1.0f});
    // Measured from here on: the centre is kept in the parameter fields.
    if (w->land) e->scale = LandCentre(w->land);
}

void StartToboku(Task* task, const JunglePieceMember& m) {
    JunglePieceWork* w = MakeWork(task, m, 0);
    if (!w) return;
    // Marks the far row with 1 and the near one with 0.
    task->entity->command = m.kindByte;
    task->exec = JungleTobokuExec;
    task->displaySorted = LandPieceDisplay;
    // Unlike JO, the centre is not stored in the scale fields; JungleTobokuExec works it out
    // afresh.
    MakeLand(task, w, kLandSolid, 0.0f, {1.0f, 1.0f, 1.0f});
}

// --- The platforms ---

void ShoukouDisplay(Task* task) {
    const JunglePieceWork* w = JunglePieceWorkOf(task);
    if (!DrawBegin(task, w)) return;
    const EntityData* e = task->entity;
    // ShoukouExec gives the land record this same height, so the drawn platform and its land move
    // together.
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + w->lift, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    // The parameter is an addition to the height: 0 keeps the model's size and 1 doubles it. Here
    // rot.z is the speed and rot.x a phase offset, so the drawing turns by rot.y alone.
    qzMtxScale(1.0f, e->scale.y + 1.0f, 1.0f);
    DrawSorted(w, Bits(w));
    qzMtxPop();
}

void StartShoukou(Task* task, const JunglePieceMember& m) {
    EntityData* e = task->entity;
    e->command = m.kindByte;
    JunglePieceWork* w = MakeWork(task, m, m.kindByte);
    if (!w) return;
    // Read from the stage frame counter and not started at 0, so a platform that was clipped and
    // placed again falls in step with its neighbours.
    const ShoukouStart s = ShoukouStartFromFrame(m.stage, e->rot.z, e->scale.x, StageFrameCounter);
    e->counter = static_cast<std::uint16_t>(s.phase);
    e->action = static_cast<std::uint8_t>(s.state);
    // Fits the byte: the pause left is at most the parameter's low 8 bits, so no more than 255.
    e->index = static_cast<std::uint8_t>(s.pause);
    task->exec = ShoukouExec;
    task->displaySorted = ShoukouDisplay;
    // A travel distance below 0.001 either way counts as standing still, and the land is
    // registered without the moving bit.
    const std::uint32_t flags = kLandSolid | (std::fabs(e->scale.z) >= 0.001f ? kLandMoving : 0u);
    MakeLand(task, w, flags, 0.0f, {1.0f, e->scale.y + 1.0f, 1.0f});
}

// --- Plants ---

void JpExec(Task* task) {
    if (Clip(task, *JunglePieceWorkOf(task)->member)) return;
    // Collision is entered anew on every exec that is not clipped, and just for plants that were
    // given a shape.
    if (task->entity->colli) CollisionListAdd(task);
}

void JpDisplay(Task* task) {
    const JunglePieceWork* w = JunglePieceWorkOf(task);
    if (!DrawBegin(task, w)) return;
    const EntityData* e = task->entity;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + 0.5f, e->pos.z);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    DrawSorted(w, false);
    qzMtxPop();
}

void StartJp(Task* task, const JunglePieceMember& m) {
    // The entry picks model, texture list and shape together, since all three names are made from
    // it.
    const int entry = JungleJpEntry(task->entity->scale.x, m.stage == 3 ? 18 : 16);
    JunglePieceWork* w = MakeWork(task, m, entry);
    if (!w) return;
    task->exec = JpExec;
    task->displaySorted = JpDisplay;
    // Stage 03's plants get no shape, so JpExec has nothing to register for them.
    if (m.stage == 4)
        if (const auto* shape = Symbol<const CollisionShape>(m.stem, entry, "colli_")) CollisionInit(task, shape, 1, 4);
}

// The clip result can be ignored because nothing follows it.
void TestWoodExec(Task* task) { Clip(task, *JunglePieceWorkOf(task)->member); }

void TestWoodDisplay(Task* task) {
    const JunglePieceWork* w = JunglePieceWorkOf(task);
    if (!DrawBegin(task, w)) return;
    const EntityData* e = task->entity;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    // The three parameters are additions to a scale of 1, so an unset placement keeps the model's
    // size.
    qzMtxScale(e->scale.x + 1.0f, e->scale.y + 1.0f, e->scale.z + 1.0f);
    if (void* model = w->display->model.get()) qzChunkModelDrawCached(model);
    qzMtxPop();
}

void StartTestWood(Task* task, const JunglePieceMember& m) {
    if (!MakeWork(task, m, 0)) return;
    task->exec = TestWoodExec;
    task->display = TestWoodDisplay;
}

// --- The fence ---

void SakuDisplay(Task* task) {
    const JunglePieceWork* w = JunglePieceWorkOf(task);
    if (!DrawBegin(task, w)) return;
    const EntityData* e = task->entity;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    // The turn is y and then z, the two angles that StartSaku also gives to the collision shape.
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxScale(e->scale.x + 1.0f, e->scale.y + 1.0f, e->scale.z + 1.0f);
    if (const auto* model = static_cast<const qzModel*>(w->display->model.get())) qzModelDraw(model);
    qzMtxPop();
}

void StartSaku(Task* task, const JunglePieceMember& m) {
    if (!MakeWork(task, m, 0)) return;
    task->exec = ObjectClipAndCollide;
    task->display = SakuDisplay;
    const auto* shape = Symbol<const CollisionShape>(m.stem, 0, "colli_");
    // Without a shape the fence is still drawn and clipped. The return also guards the use of
    // e->colli below.
    if (!shape || !CollisionInit(task, shape, 1, 4)) return;
    const EntityData* e = task->entity;
    CollisionShape& s = e->colli->shapes[0];
    // The shape is stretched by the same factors as the drawn model, so a y parameter of 0.5 makes
    // both 1.5 times as high. The centre's height must grow too, or the shape would no longer
    // match the raised model.
    s.centre.y *= e->scale.y + 1.0f;
    s.a *= e->scale.x + 1.0f;
    s.b *= e->scale.y + 1.0f;
    s.c *= e->scale.z + 1.0f;
    s.angY = e->rot.y;
    s.angZ = e->rot.z;
    // Comes last because the radius depends on the sizes changed above.
    CollisionCalcRadius(task);
}

// --- The carryable object ---

void StartPic(Task* task, const JunglePieceMember& m) {
    const auto* node = Symbol<const qzObject>(m.stem, 0, "object_");
    const auto* model = node ? static_cast<const qzModel*>(node->model.get()) : nullptr;
    ComObjSetupCarryable(task, Symbol<qzTexList>(m.stem, 0, "texlist_"), model, 0, kCarryClip);
}

void Start(Task* task, int member) {
    const JunglePieceMember& m = JunglePieceMembers[member];
    // PIC leaves before the clip test, as its clip mode is passed to the carryable set-up. It
    // makes no JunglePieceWork, so it must also skip the work test at the end.
    if (m.kind == K::Pic) {
        StartPic(task, m);
        return;
    }
    // Clipping comes first so that an object out of range allocates nothing.
    if (Clip(task, m)) return;
    switch (m.kind) {
    case K::Jo: StartJo(task, m); break;
    case K::Toboku: StartToboku(task, m); break;
    case K::Shoukou: StartShoukou(task, m); break;
    case K::Jp: StartJp(task, m); break;
    case K::TestWood: StartTestWood(task, m); break;
    case K::Saku: StartSaku(task, m); break;
    case K::Pic: break;
    }
    // Without its work the object cannot run: it goes until placed again.
    if (!task->work2) task->exec = TaskDelete;
}

} // namespace

void JunglePieceRelease(Task* task) {
    JunglePieceWork* w = JunglePieceWorkOf(task);
    if (!w) return;
    if (w->land) {
        // The entry leaves the land list before the record returns to the pool; the other way
        // round, the list would briefly point at a record free for reuse.
        LandDynamicRemove(task, w->land);
        LandDynamicFree(w->land);
    }
    MemFreeTagged(w, kSource, __LINE__);
    task->work2 = nullptr;
}

void JungleJoExec(Task* task) {
    JunglePieceWork* w = JunglePieceWorkOf(task);
    // Without land the scale fields still hold placement parameters and not the centre, so they
    // must not be measured from.
    if (Clip(task, *w->member) || !w->land) return;
    SetNear(task->entity, task->entity->scale, w->radius + w->member->nearMargin);
}

void JungleTobokuExec(Task* task) {
    JunglePieceWork* w = JunglePieceWorkOf(task);
    if (Clip(task, *w->member) || !w->land) return;
    // The centre is worked out from the land record on each call, leaving the scale fields
    // untouched.
    SetNear(task->entity, LandCentre(w->land), w->radius + w->member->nearMargin);
}

void ShoukouExec(Task* task) {
    JunglePieceWork* w = JunglePieceWorkOf(task);
    if (Clip(task, *w->member)) return;
    EntityData* e = task->entity;
    // A time stop freezes phase, pause and lift, while the land and the near flag below are still
    // refreshed.
    if (!TimeStopped()) {
        const int z = e->rot.z & 0xFFFF;
        int angle = e->counter * z;
        // With a step of 0x400 the phases 0 to 32 stay within 0x8000; phase 33 gives 0x8400 and
        // turns the platform round.
        if (angle > 0x8000) {
            e->counter = 0;
            e->action ^= 1;
            e->index = static_cast<std::uint8_t>(ComObjParamInt(e->scale.x) & 0xFF);
            angle = 0;
        }
        // With rot.x at 0, state 0 runs from 0x4000, where the sine is 1 and the lift is the whole
        // scale.z, to 0xC000, where the lift is 0. State 1 adds half a turn and climbs back the
        // same way.
        const std::int32_t a = e->action * 0x8000 + e->rot.x + angle + 0x4000;
        w->lift = (0.5f + 0.5f * qzSinAng(a)) * e->scale.z;
        // The phase stays 0 until the pause has run out, which holds the platform at its end
        // point. The frame of the turn already uses up one pause frame.
        if (e->index == 0) ++e->counter;
        else --e->index;
    }
    if (!w->land) return;
    const float y = e->pos.y + w->lift;
    // The rise since the last call must be taken before the land's height is overwritten on the
    // next line.
    if (auto* w3 = static_cast<TaskWork3*>(task->work3)) w3->w[5].f = w3->w[12].f = y - w->land->pos[1];
    w->land->pos[1] = y;
    const qzVector at{w->land->pos[0], w->land->pos[1], w->land->pos[2]};
    const float r = w->radius;
    // A stretched platform reaches further, while a shrunk one keeps its full radius: a y
    // parameter of 1 gives 2r plus the margin, and -0.5 gives r plus the margin.
    SetNear(e, at, std::max(r, r * (e->scale.y + 1.0f)) + w->member->nearMargin);
}

// --- Entry functions: one a member row ---

void ObjectJo(Task* task) { Start(task, 0); }
void ObjectJoFar(Task* task) { Start(task, 1); }
void ObjectToboku(Task* task) { Start(task, 2); }
void ObjectTobokuFar(Task* task) { Start(task, 3); }
void ObjectShoukou(Task* task) { Start(task, 4); }
void ObjectShoukouK(Task* task) { Start(task, 5); }
void ObjectBoxShoukou(Task* task) { Start(task, 6); }
void ObjectJp(Task* task) { Start(task, 7); }
void ObjectJpFar(Task* task) { Start(task, 8); }
void ObjectTestWood(Task* task) { Start(task, 9); }
void ObjectSaku(Task* task) { Start(task, 10); }
void ObjectPic(Task* task) { Start(task, 11); }
// Stage 04's rows begin at 12. These numbers are positions in JunglePieceMembers, so a row put in
// or moved needs the entries after it renumbered.
void ObjectFgJo(Task* task) { Start(task, 12); }
void ObjectFgJoFar(Task* task) { Start(task, 13); }
void ObjectFgJo2(Task* task) { Start(task, 14); }
void ObjectFgJo2Far(Task* task) { Start(task, 15); }
void ObjectFgToboku(Task* task) { Start(task, 16); }
void ObjectFgTobokuFar(Task* task) { Start(task, 17); }
void ObjectFgShoukou(Task* task) { Start(task, 18); }
void ObjectFgShoukouK(Task* task) { Start(task, 19); }
void ObjectFgBoxShoukou(Task* task) { Start(task, 20); }
void ObjectFgJp(Task* task) { Start(task, 21); }
void ObjectFgJpFar(Task* task) { Start(task, 22); }
void ObjectFgPic(Task* task) { Start(task, 23); }
