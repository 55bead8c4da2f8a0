// The flooded mine's water manager, its pieces and the water height.
#include "src/stage_kit/mine/suimen.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "port/sound/se_manager.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/particlecore.h"
#include "src/object/object_hooks.h"
#include "src/object/o_switch.h"
#include "src/stage_kit/mine/o_cm_momocl.h"
#include "src/stage_kit/sand/texture_word.h"
#include "src/world/land.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Runs the water of a stage that has three levels chosen by switches. SuimenManagerStart binds the
// models and creates the manager task, which waits a few frames for the player and then turns
// switch states into WaterLevel. On a change it tells its children to leave, and once the last one
// is gone it creates the pieces that WaterPieceTable lists for the new level. Each piece registers
// its node as land and draws itself until told to go. WaterHeightAt answers from the same table
// and level, so the nodes in g_nodes are shared by land, drawing and height queries.
int WaterLevel;
Task* SuimenManagerTask;
SuimenModelSet SuimenModels;

namespace {

constexpr const char* kSource = "suimen";

// The pieces' nodes: position only; each node's model is the piece's own
// rectangle from the stage data.
qzObject MakeNode(float x, float y, float z) {
    qzObject node{};
    node.pos[0] = x, node.pos[1] = y, node.pos[2] = z;
    node.scl[0] = node.scl[1] = node.scl[2] = 1.0f;
    return node;
}
// The index ties three things together: the node here, the row of WaterPieceTable that points at
// it and the number in the library name that BindModels looks up. Entries must keep their places
// in all three. Only the positions are fixed; the model pointers come and go with the data
// library.
qzObject g_nodes[kWaterPieceRows] = {
    MakeNode(-374, 120, -244),  MakeNode(0, 120, 0),      MakeNode(323, 120, -710),     MakeNode(-600, 120, 420),
    MakeNode(-552, 120.01f, -141), MakeNode(190, -87.25f, -250), MakeNode(227, -87.25f, -250), MakeNode(190, -90, -250),
    MakeNode(318, -93.88f, -315), MakeNode(0, -90, 0),     MakeNode(-552, -90, -141),    MakeNode(0, -248, 0),
    MakeNode(318, -248, -565),  MakeNode(174, -248, 320), MakeNode(160, -248, 560),     MakeNode(318, -248.14f, -313),
};

constexpr int kRiseSound = 0, kFallSound = 1, kStopSound = 2;
constexpr int kChangeFrames = 100;

// The pad rumble of player 1 under the common gate (no demo, vibration on,
// no save being written, a pad on the player's port).
void RumblePlayer1(int mode, int power, int time, int amplitude, int count) {
    if (DemoMode != 0 || VibrationEnabled == 0 || CardStatus == 1) return;
    const int port = PadPlayerPort[0];
    if (port < 0 || port >= kVibrationPorts) return;
    VibTaskSet(PadPortTable[port], mode, power, time, amplitude, count);
}

// Works on any child whose second work area begins with a WaterChildHead, so a new kind of child
// must keep that head first in its record. Children without a record are skipped.
void ChildrenGo(Task* manager) {
    Task* first = manager->firstChild;
    if (!first) return;
    Task* child = first;
    // The sibling list may be a ring, so the walk ends on returning to the first child as well as
    // on null. The test comes last because the first child would otherwise end the loop at once.
    do {
        if (child->work2) static_cast<WaterChildHead*>(child->work2)->go = 1;
        child = child->next;
    } while (child && child != first);
}

// The vertex count of a mesh-set model: the word after its vertex pointer.
std::uint32_t VertexCount(const qzBasicModel* model) { return model->words[1]; }

// The models by name, where the stage data has them: looked up again at each
// start, so that a library loaded anew is never read through old pointers.
template <class T> void Bind(T*& slot, const char* name) {
    // A name that is not found leaves the slot as it was. That is only sound because ForgetModels
    // clears the slots when a library goes away.
    if (void* found = DataLibGetSymbol(name)) slot = static_cast<T*>(found);
}
void BindModels() {
    char name[32];
    for (int i = 0; i < kWaterPieceRows; ++i) {
        // Numbers are padded to two digits, so row 7 asks for "stg07_suimen_piece07". A row whose
        // name is missing keeps its node without a model; it then gets no land, no box and no
        // drawing.
        std::snprintf(name, sizeof name, "stg07_suimen_piece%02d", i);
        if (void* model = DataLibGetSymbol(name)) g_nodes[i].model = model;
    }
    Bind(SuimenModels.tree[0], "stg07_suimen_tree0");
    Bind(SuimenModels.tree[1], "stg07_suimen_tree1");
    Bind(SuimenModels.surface, "stg07_suimen_surface");
    Bind(SuimenModels.quad, "stg07_suimen_quad");
    Bind(SuimenModels.ringIndex, "stg07_suimen_ring");
}

// What BindModels took from the library is dropped when the library unloads
// or reloads: a piece model the new library lacks would otherwise be read
// through its old address.
void ForgetModels() {
    for (qzObject& node : g_nodes) node.model = nullptr;
    SuimenModels.tree[0] = SuimenModels.tree[1] = nullptr;
    SuimenModels.surface = nullptr;
    SuimenModels.quad = nullptr;
    SuimenModels.ringIndex = nullptr;
}
// The comma expression performs the registration during static initialisation; the bool exists
// only to give it a place to run.
const bool g_forgetRegistered = (DataLibraryForgetRegister(ForgetModels), true);

void CreateChildren(Task* manager) {
    if (Task* lift = TaskCreateChild(kTaskEntity | kTaskWork3, ObjectMiLift, manager)) {
        EntityData* e = lift->entity;
        // The lift has two heights, 210 apart, the same distance as between the main pieces of
        // level 0 at 120 and level 1 at -90. Level 2 uses the lower one too.
        e->pos = {0.0f, WaterLevel == 0 ? -24.53f : -234.53f, 0.0f};
        e->rot = {0, 0x4000, 0};
        e->command = 1; // the family skips its distance clip
    }
    for (const WaterPieceRow& row : WaterPieceTable) {
        if (row.level != WaterLevel) continue;
        // The row's mode travels in the entity's action field, where WaterPieceDisplay reads it to
        // choose between quad and surface.
        if (Task* piece = WaterPieceCreate(manager, &row)) piece->entity->action = row.mode;
    }
}

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A drawn model's vertex attribute array of a kind with records of `stride`
// bytes, and its record count; null when the model has none.
constexpr std::uint8_t kPositionKind = 1, kTexCoordKind = 5;
void* Attribute(qzModel* model, std::uint8_t kind, std::size_t stride, int* count) {
    for (qzVertexAttr* a = model->vertexAttrs.get(); a && a->kind != kQzVertexAttrEnd; ++a) {
        // The format field is compared with the record size in bytes, so an array with the right
        // kind but another layout is passed over. The count follows from the byte size: 44 bytes
        // of 4-byte texture coordinates are 11 records.
        if (a->kind != kind || a->format != stride || !a->data) continue;
        *count = static_cast<int>(a->size / stride);
        return a->data.get();
    }
    *count = 0;
    return nullptr;
}

} // namespace

// Row order matters within a level, because WaterHeightAt returns the first piece that contains
// the point. In level 0 the pieces at about 120 therefore win over the two at -87.25.
WaterPieceRow WaterPieceTable[kWaterPieceRows] = {
    {0, &g_nodes[0], 0},  {0, &g_nodes[1], 0},  {0, &g_nodes[2], 0},  {0, &g_nodes[3], 0},
    {0, &g_nodes[4], 0},  {0, &g_nodes[5], 0},  {0, &g_nodes[6], 0},  {1, &g_nodes[7], 0},
    {1, &g_nodes[8], 0},  {1, &g_nodes[9], 0},  {1, &g_nodes[10], 1}, {2, &g_nodes[11], 1},
    {2, &g_nodes[12], 0}, {2, &g_nodes[13], 0}, {2, &g_nodes[14], 0}, {2, &g_nodes[15], 0},
};

// The comparisons are strict, so a reach of exactly 20 falls into 0x20000000.
std::uint32_t MineLandSizeClass(float r) {
    if (r > 20.0f) return 0;
    if (r > 10.0f) return 0x20000000u;
    if (r > 3.0f) return 0x40000000u;
    return 0x60000000u;
}

bool StageBackgroundHidden() {
    // A view index other than 0 or 1 yields an empty mask, so nothing is hidden there.
    const int screen = CameraViewIndex == 0 ? 1 : (CameraViewIndex == 1 ? 2 : 0);
    return (PoseDisplayMode & screen) != 0;
}

// --- The manager ---

void SuimenManagerStart() {
    if (SuimenManagerTask) return;
    Task* task = TaskCreate(1, SuimenManagerStartExec, "SuimenManager");
    if (!task) return;
    task->entity = TaskAllocEntityData();
    auto* work = static_cast<SuimenManagerWork*>(MemCallocTagged(1, sizeof(SuimenManagerWork), kSource, __LINE__));
    if (!task->entity || !work) {
        // The record is not attached to the task yet and no destructor is set, so it has to be
        // freed by hand before the task is deleted.
        if (work) MemFreeTagged(work, kSource, __LINE__);
        TaskDelete(task);
        return;
    }
    task->work2 = work;
    // The destructor from the start: a manager deleted before its first
    // frames must not leave the one-manager slot pointing at it.
    task->destructor = SuimenManagerDestructor;
    // The index holds the level last announced to the children. It starts equal to WaterLevel so
    // that the first exec does not see a level change.
    task->entity->index = 0;
    SuimenManagerTask = task;
    WaterLevel = 0;
    BindModels();
}

void SuimenManagerFree() {
    if (SuimenManagerTask) TaskDelete(SuimenManagerTask);
}

void SuimenManagerStartExec(Task* task) {
    EntityData* e = task->entity;
    ++e->counter;
    if (e->counter > 3 && PlayerEntities[0]) {
        task->exec = SuimenManagerExec;
        task->display = SuimenManagerDisplay;
        task->destructor = SuimenManagerDestructor;
        // The hook is taken only when free, and the destructor gives it back only if it still
        // holds this function, so another provider is never displaced.
        if (!WaterHeightHook) WaterHeightHook = WaterHeightAt;
    }
}

void SuimenManagerExec(Task* task) {
    EntityData* e = task->entity;
    auto* work = static_cast<SuimenManagerWork*>(task->work2);
    // The first frames of a stage always start at the top level.
    if (StageFrameCounter < 5 && (WaterLevel != 0 || e->index != 0)) {
        // Both values are reset together; resetting WaterLevel alone would look like a change
        // below and start the sound and rumble.
        e->index = 0;
        WaterLevel = 0;
        ChildrenGo(task);
    }
    // The last switched-on level other than the current one wins.
    int level = WaterLevel;
    // Level i belongs to switch entry i + 1. The loop after this one leaves only the current
    // level's switch on, so another one found on was set since. With level 0 current and entries 2
    // and 3 both on, level 2 wins.
    for (int i = 0; i < kWaterLevels; ++i)
        if (i != WaterLevel && (SwitchStates[i + 1] & kSwitchOn)) level = i;
    WaterLevel = level;
    for (int i = 0; i < kWaterLevels; ++i) {
        std::uint8_t& s = SwitchStates[i + 1];
        s = static_cast<std::uint8_t>(i == WaterLevel ? (s | kSwitchOn) : (s & ~kSwitchOn));
        s |= kSwitchChanged;
    }
    // Counting down before the change check gives a new change its full 100 frames. A second
    // change in that time restarts the count, so only one stop sound is played.
    if (work->countdown > 0 && --work->countdown == 0) {
        SePlay(kStopSound);
        RumblePlayer1(1, 6, 50, 0, 5);
    }
    // The index lags behind WaterLevel until this block catches it up, which makes the block run
    // once per change. Level 0 is the highest, so going from 2 to 1 is a rise.
    if (e->index != WaterLevel && WaterLevel >= 0 && WaterLevel < kWaterLevels) {
        SePlayTimed(e->index > WaterLevel ? kRiseSound : kFallSound, task, 0, 0, kChangeFrames);
        work->countdown = kChangeFrames;
        RumblePlayer1(3, 2, 38, 5, 47);
        ChildrenGo(task);
        e->index = static_cast<std::uint8_t>(WaterLevel);
    }
    // New children wait until the last old one has left, so pieces of two levels never coexist
    // under the manager. They are built for whatever level is current at that moment, even if it
    // changed again meanwhile.
    if (!task->firstChild && StageFrameCounter >= 5) CreateChildren(task);
}

void SuimenManagerDisplay(Task*) {
    if (StageBackgroundHidden() || WaterLevel < 0 || WaterLevel > 1) return;
    const qzObject* tree = SuimenModels.tree[WaterLevel];
    if (!tree) return;
    qzTexListSetCurrent(SuimenModels.texList);
    // The tree's first texture runs through the water frames: its picture
    // number is rewritten in the model, the word's two flag bits kept.
    if (std::uint16_t* word = Stage16TextureWord(static_cast<qzChunkModel*>(tree->model.get())))
        *word = static_cast<std::uint16_t>((*word & 0xC000u) | (StageFrameCounter % 15));
    qzObjectDraw(tree);
}

void SuimenManagerDestructor(Task* task) {
    if (SuimenManagerTask == task) SuimenManagerTask = nullptr;
    if (WaterHeightHook == WaterHeightAt) WaterHeightHook = nullptr;
    if (task->work2) {
        MemFreeTagged(task->work2, kSource, __LINE__);
        task->work2 = nullptr;
    }
}

// --- Height and boxes ---

bool WaterPieceBox(const qzObject* node, WaterBox* box) {
    const auto* model = node ? static_cast<const qzBasicModel*>(node->model.get()) : nullptr;
    const qzVector* v = model ? model->vertices.get() : nullptr;
    const std::uint32_t n = model ? VertexCount(model) : 0;
    if (!v || n == 0) return false;
    // The bounds start from the first vertex rather than from zero, so a rectangle that does not
    // surround its node is still measured correctly.
    qzVector lo = v[0], hi = v[0];
    for (std::uint32_t i = 1; i < n; ++i) {
        lo = {std::min(lo.x, v[i].x), std::min(lo.y, v[i].y), std::min(lo.z, v[i].z)};
        hi = {std::max(hi.x, v[i].x), std::max(hi.y, v[i].y), std::max(hi.z, v[i].z)};
    }
    // Only the node's position is applied, not its angles or scale. Vertices from x = -100 to 300
    // on a node at x = -374 give a centre of -274 and a half width of 200.
    box->centre = {(lo.x + hi.x) / 2 + node->pos[0], (lo.y + hi.y) / 2 + node->pos[1], (lo.z + hi.z) / 2 + node->pos[2]};
    box->halfWidth = (hi.x - lo.x) / 2;
    box->halfDepth = (hi.z - lo.z) / 2;
    return true;
}

// The point's own height is ignored, so the answer is the same above and below the surface. Points
// exactly on an edge count as outside. The result follows WaterLevel at once, even while the old
// level's pieces are still leaving.
float WaterHeightAt(const qzVector* p) {
    for (const WaterPieceRow& row : WaterPieceTable) {
        if (row.level != WaterLevel) continue;
        WaterBox b;
        if (!WaterPieceBox(row.node, &b)) continue;
        if (b.centre.x - b.halfWidth < p->x && p->x < b.centre.x + b.halfWidth && b.centre.z - b.halfDepth < p->z &&
            p->z < b.centre.z + b.halfDepth)
            return b.centre.y;
    }
    return kNoWater;
}

// --- The pieces ---

Task* WaterPieceCreate(Task* manager, const WaterPieceRow* row) {
    Task* task = TaskCreateChild(kTaskEntity | kTaskWork3, WaterPieceExec, manager);
    if (!task) return nullptr;
    auto* work = static_cast<WaterPieceWork*>(MemCallocTagged(1, sizeof(WaterPieceWork), kSource, __LINE__));
    if (!work) {
        TaskDelete(task);
        return nullptr;
    }
    work->row = row;
    task->work2 = work;
    task->displaySorted = WaterPieceDisplay; // the second display pass, after the opaque draws
    task->destructor = WaterPieceDestructor;
    if (row->node && row->node->model) {
        const float radius = static_cast<const qzBasicModel*>(row->node->model.get())->radius;
        // Land is given the shared table node itself, not a copy, and the destructor must pass the
        // same pointer to remove it.
        LandDynamicAdd(3u | MineLandSizeClass(radius + 15.0f), row->node, task);
    }
    return task;
}

void WaterPieceExec(Task* task) {
    const auto* work = static_cast<const WaterPieceWork*>(task->work2);
    if (work && work->head.go) {
        // The piece survives this exec and is deleted on its next one, with flag 0x100 already
        // cleared.
        task->entity->flags &= static_cast<std::uint16_t>(~0x100u);
        task->exec = TaskDelete;
    }
}

void WaterSurfaceMesh(float w, float d, const qzVector& L, const std::uint8_t ringIndex[6],
                      WaterSurfaceVertex out[kWaterSurfaceVertices]) {
    auto put = [&](int n, float x, float z) {
        out[n].x = x;
        out[n].y = 0.0f;
        out[n].z = z;
        // Texture coordinates depend only on the position inside the piece: x = 0 gives a u of
        // about 1280. Positions beyond roughly 6600 would no longer fit 16 bits.
        out[n].u = static_cast<std::int16_t>((x + 270.0f) * 4.740741f);
        out[n].v = static_cast<std::int16_t>(255.0f - (z + 270.0f) * 4.740741f);
    };
    put(0, -w, d);
    put(1, -w, -d);
    put(2, w, d);
    put(3, w, -d);
    // The ring is 25 wide when the player is level with the surface and shrinks by half a unit per
    // unit of height difference. At L.y = -20 it is 15, and from 50 on it collapses onto the
    // centre point.
    const float r = std::max(0.0f, 25.0f - std::fabs(L.y) / 2.0f);
    std::int32_t a = 0x4000;
    for (int k = 0; k < 6; ++k, a -= 0x2AAA) {
        // Clamping keeps the ring inside the rectangle, so near an edge its points gather on that
        // edge.
        const float x = Clamp(L.x + r * qzSinAng(a), -w, w);
        const float z = Clamp(L.z + r * qzCosAng(a), -d, d);
        // Without a ring table the six points take 4, 5, 6, 8, 9 and 10, leaving 7 for the
        // player's point. A table number past the last vertex is redirected to 4 so that the write
        // stays inside the array.
        const int n = ringIndex ? ringIndex[k] : 4 + (k < 3 ? k : k + 1);
        put(n < kWaterSurfaceVertices ? n : 4, x, z);
    }
    put(7, Clamp(L.x, -w, w), Clamp(L.z, -d, d));
}

void WaterPieceDisplay(Task* task) {
    if (StageBackgroundHidden() || !PlayerEntities[0]) return;
    const auto* work = static_cast<const WaterPieceWork*>(task->work2);
    WaterBox b;
    if (!work || !WaterPieceBox(work->row->node, &b)) return;
    const CameraView* view = CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViews[CameraViewIndex] : nullptr;
    // The surface is drawn only for a camera at or above its height.
    if (!view || view->position.y < b.centre.y) return;
    const bool quad = task->entity->action == 1;
    qzModel* model = quad ? SuimenModels.quad : SuimenModels.surface;
    int count = 0, uvCount = 0;
    qzVector* v = model ? static_cast<qzVector*>(Attribute(model, kPositionKind, sizeof(qzVector), &count)) : nullptr;
    auto* uv = model ? static_cast<std::int16_t*>(Attribute(model, kTexCoordKind, 4, &uvCount)) : nullptr;
    if (!v) return;
    if (quad) {
        // The corners come in the same order as the first four vertices of WaterSurfaceMesh.
        const float x[4] = {-b.halfWidth, -b.halfWidth, b.halfWidth, b.halfWidth};
        const float z[4] = {b.halfDepth, -b.halfDepth, b.halfDepth, -b.halfDepth};
        for (int k = 0; k < 4 && k < count; ++k) v[k] = {x[k], 0.0f, z[k]};
    } else {
        // The second screen follows player 2 if there is one; otherwise the ring forms around
        // player 1, whose entity was checked on entry.
        const int viewer = CameraViewIndex == 1 && PlayerEntities[1] ? 1 : 0;
        const qzVector& p = PlayerEntities[viewer]->pos;
        const qzVector L = {p.x - b.centre.x, p.y - b.centre.y, p.z - b.centre.z};
        WaterSurfaceVertex mesh[kWaterSurfaceVertices];
        WaterSurfaceMesh(b.halfWidth, b.halfDepth, L, SuimenModels.ringIndex, mesh);
        for (int k = 0; k < kWaterSurfaceVertices && k < count; ++k) {
            // Only x and z are replaced; the model keeps its own y, so the zero height in the mesh
            // is not used.
            v[k] = {mesh[k].x, v[k].y, mesh[k].z};
            if (uv && k < uvCount) uv[2 * k] = mesh[k].u, uv[2 * k + 1] = mesh[k].v;
        }
        // The stored radius must follow the rewritten shape: half sizes of 30 and 40 give 50 + 50
        // = 100.
        model->radius = std::sqrt(b.halfWidth * b.halfWidth + b.halfDepth * b.halfDepth) + 50.0f;
    }
    if (!qzMtxPush()) return;
    // The control flags and three render state words are saved here and put back after the draw,
    // so later draws do not inherit the water's settings.
    const std::uint32_t saved = qzControlFlags;
    std::uint32_t savedWords[3];
    std::copy(RenderStateWords, RenderStateWords + 3, savedWords);
    qzControlFlags = (qzControlFlags & ~0x220u) | 0x8810u;
    RenderStateWords[0] = 0x2500u; // blend word
    RenderStateWords[1] = 0xFFu;   // alpha
    RenderStateWords[2] = 0xB00u;  // depth word
    qzTexListSetCurrent(SuimenModels.texList);
    // The surface cycles through textures 15 to 28 of the list whose first 15 serve the background
    // tree; frame 30 picks 17.
    qzTextureSetCurrent(static_cast<int>(StageFrameCounter % 14 + 15));
    StageBlendCode(0x94000000u);
    // The rewritten vertices are relative to the centre of the box, so that is the translation
    // needed, not the node's position.
    qzMtxTranslateOrTop(nullptr, b.centre.x, b.centre.y, b.centre.z);
    ModelDrawSorted(model);
    qzMtxPop();
    qzControlFlags = saved;
    std::copy(savedWords, savedWords + 3, RenderStateWords);
}

void WaterPieceDestructor(Task* task) {
    const auto* work = static_cast<const WaterPieceWork*>(task->work2);
    if (work && work->row->node) LandDynamicRemove(task, work->row->node);
}

void StageBlendCode(std::uint32_t code) {
    // The code is not masked before it is merged, so it must lie wholly within the blend bits or
    // it would disturb other attributes.
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | code;
}

// Null while nobody provides a water height, so callers have to test it before calling.
float (*WaterHeightHook)(const qzVector*);
