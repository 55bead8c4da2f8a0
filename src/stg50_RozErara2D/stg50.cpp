// Stage 50, the two-player space treasure hunt: its module record, object
// list, load and release, the hook with its one-truck manager and the
// background task "BgExec".
#include "src/stg50_RozErara2D/stg50.h"

#include <cstring>

#include "engine/Base/Log.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/arena/ptr32.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/enemy/Bomb/e_bomb.h"
#include "src/figure/brawlkin/emerald_hunt.h"
#include "src/player/pl_miss.h"
#include "src/stage_kit/space/ms_bg_common.h"
#include "src/stage_kit/space/ms_hook_steps.h"
#include "src/stage_kit/space/ms_object_list.h"
#include "src/stage_kit/space/ms_objects.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_module/stage_sound_table.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

namespace {

// The list is stage 44's with the cat's row made wider and not clipped by
// its range.
const ObjectListEntry* Stage50Rows() {
    // Static, because Stage50ObjectList keeps the returned pointer. The changes below touch this
    // copy and not stage 44's rows.
    static ObjectListEntry rows[kStage50ObjectRows];
    for (int i = 0; i < kStage50ObjectRows; ++i) rows[i] = Stage44ObjectRows[i];
    rows[59].flags = 0x0004;
    // The field holds a squared distance: 1000000 is a range of 1000.
    rows[59].rangeSq = 1000000.0f;
    return rows;
}

qzTexList g_objtex44, g_objtex50, g_objtexCommon, g_bgtex;
// Row 1 has no name and shares g_objtex50 with the other table, which names it and is passed to
// the texture load first. Row 2 gets the land's list at load.
TexlistPair g_bgTable[] = {{"bgtex44", &g_bgtex}, {nullptr, &g_objtex50}, {nullptr, nullptr}, {nullptr, nullptr}};
constexpr int kBgLandRow = 2;
// Rows 4 and 5 get their lists from the stage data at load; the last row stays empty as the end.
TexlistPair g_texTable[] = {
    {"objtex_stg44", &g_objtex44}, {"objtex_stg50", &g_objtex50}, {"efftex_common", &EffCommonTexList},
    {"objtex_common", &g_objtexCommon}, {"landtx50_uv", nullptr}, {nullptr, nullptr}, {nullptr, nullptr},
};
constexpr int kUvRow = 4;
constexpr int kLandRow = 5;
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};

// Row n lists the hints 3n, 3n + 1 and 3n + 2, so set 7 has 21, 22 and 23. The row with -1 ends
// the table and is not counted in kHuntSetCount.
const EmeraldHintEntry kHuntHints[] = {
    {0, 0, {0, 1, 2}},    {0, 1, {3, 4, 5}},    {0, 2, {6, 7, 8}},    {0, 3, {9, 10, 11}},
    {0, 4, {12, 13, 14}}, {0, 5, {15, 16, 17}}, {0, 6, {18, 19, 20}}, {0, 7, {21, 22, 23}},
    {-1, 0, {0, 0, 0}},
};
constexpr int kHuntSetCount = 8;
// Used for both installing and clearing, so the two stay in step.
constexpr int kHookRows[] = {kHookRingLoss, kHookItemPanel, kHookDigDust, kHookEmeraldPiece, kHookEmeraldSign};
constexpr int kEffectCapacity = 128;

const PathRecord* const kNoPaths[] = {nullptr};
KillZoneEntry g_killZones[2] = {{0, nullptr}, {0, nullptr}};
FogRecord g_fog[3];
// Record 0 is the first argument of the fog blend; records 1 and 2 are the ones read from the
// stage's fog files.
FogRecord* g_fogRecords[3] = {&g_fog[0], &g_fog[1], &g_fog[2]};
void* g_placement = nullptr;
void* g_huntFile = nullptr;
bool g_loaded = false;
int g_savedLitMode = 0;

const StageServices& Services() { return *StageServicesCurrent; }


// Logs a missing symbol and still returns null, so each caller has to cope with null. The kill
// zone is looked up without it and may be absent silently.
void* Required(const char* name) {
    void* p = StageSymbol(name);
    if (!p) Magic::Base::Log(Magic::Base::kLogError, "stg50", "the stage data has no \"%s\": skipped", name);
    return p;
}

const KillZoneEntry* StageKillZones() {
    // Clears the row first, so a zone from an earlier load can't remain when this data has none.
    // Row 1 is the end row and is not written.
    g_killZones[0] = {0, nullptr};
    if (auto* zone = static_cast<const qzObject*>(StageSymbol("stg50_killzone"))) g_killZones[0] = {kKillZoneCharacters, zone};
    return g_killZones;
}

LightSlot DefaultLight(float diffuse, float ambient) {
    return {{0.3f, 0.1f, 1.0f}, diffuse, ambient, {1.0f, 1.0f, 1.0f}};
}

// A path record as the data library holds it.
struct PathData {
    std::int16_t kind;
    std::int16_t count;
    float length;
    // Stored as a 32-bit reference, which keeps the record at its size in the data;
    // Stage50TruckPath widens it to a real pointer.
    platform::Ptr32<const PathPoint1> points;
    std::uint32_t controller;
};
// The fields add up to 2 + 2 + 4 + 4 + 4 = 16 bytes. Any change in layout would misread the data,
// so it stops the build.
static_assert(sizeof(PathData) == 16);

// Tests bits, so the value 3 suppresses views 0 and 1, while a view with any other index is still
// drawn.
bool ViewSuppressed() {
    const int bits = PoseDisplayMode;
    return ((bits & 1) && CameraViewIndex == 0) || ((bits & 2) && CameraViewIndex == 1);
}
const qzObject* Data(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }
qzTexList* List(const char* name) { return static_cast<qzTexList*>(DataLibGetSymbol(name)); }

void Tree(const qzObject* tree, qzTexList* list, float height, float sx, float sz) {
    if (!tree || !qzMtxPush()) return;
    qzTexListSetCurrent(list);
    // Moved before scaling, so the height is not multiplied. The scale itself leaves y at 1.
    qzMtxTranslateOrTop(nullptr, 0.0f, height, 0.0f);
    if (sx != 1.0f || sz != 1.0f) qzMtxScale(sx, 1.0f, sz);
    qzObjectDrawCollected(tree);
    qzMtxPop();
}

// Turns and scales a model about its own centre. Only the node's position and model are used;
// children are not drawn.
void Piece(const qzObject* node, qzTexList* list, std::int32_t rx, std::int32_t ry, float scale) {
    const auto* model = node ? static_cast<const qzBasicModel*>(node->model.get()) : nullptr;
    if (!model || !qzMtxPush()) return;
    qzTexListSetCurrent(list);
    qzMtxTranslateOrTop(nullptr, node->pos[0], node->pos[1], node->pos[2]);
    qzMtxTranslateOrTop(nullptr, model->centre[0], model->centre[1], model->centre[2]);
    if (rx) qzMtxRotXOrTop(nullptr, rx);
    if (ry) qzMtxRotYOrTop(nullptr, ry);
    if (scale != 1.0f) qzMtxScale(scale, scale, scale);
    // Undoes the centre offset, so that the centre stays put. With a centre at x = 10 and scale 2,
    // the centre lands at 10 + 2 * (10 - 10) = 10; without the pair of moves it would drift to 20.
    qzMtxTranslateOrTop(nullptr, -model->centre[0], -model->centre[1], -model->centre[2]);
    qzChunkModelDrawCached(const_cast<qzBasicModel*>(model));
    qzMtxPop();
}

} // namespace

const ObjectList Stage50ObjectList = {kStage50ObjectRows, Stage50Rows()};

ModuleDescriptor Stage50Descriptor = {{'S', 'T', 'G', '5', '0', ' ', ' ', ' '}, kModuleKindPlay, Stage50Load,
                                     Stage50Free, {.exec = Stage50Hook}};

// Also serves as the "already running" mark for Stage50Hook. The manager's destructor sets it back
// to null.
Task* Stage50ObjSetMan = nullptr;
Task* Stage50BgTask = nullptr;

void Stage50Prolog() { ModuleDescriptorSet(&Stage50Descriptor); }

void Stage50Load() {
    const StageServices& s = Services();
    g_loaded = true;
    // Saved before the next line overwrites it; the free gives it back.
    g_savedLitMode = LandLitMode;
    LandLitMode = 1;
    // Without a land table the manager is not started, and the load carries on with the rest.
    if (auto* land = static_cast<const LandTable*>(Required("objLandTable0050"))) LandManager(land);
    epTaskExec(kEffectCapacity, nullptr);
    // The lists must be in their rows before the texture loads below read the tables.
    g_texTable[kUvRow].list = static_cast<qzTexList*>(Required("texlist_landtx50_uv"));
    auto* landList = static_cast<qzTexList*>(Required("texlist_landtx50"));
    g_texTable[kLandRow].list = landList;
    g_bgTable[kBgLandRow].list = landList;
    StageServiceRun(s.texturesLoad, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(s.texturesLoad, static_cast<const TexlistPair*>(g_bgTable), static_cast<qzTexList* const* const*>(nullptr));
    g_placement = StageServiceMake(s.placementLoad);
    StageServiceRun(s.placementSet, &Stage50ObjectList, g_placement);
    StageServiceRun(s.camerasLoad);
    StageServiceRun(s.particlesStart);
    const LightSlot first = DefaultLight(1.0f, 0.45f);
    const LightSlot second = DefaultLight(0.5f, 0.43f);
    StageServiceRun(s.lightDefaults, &first, &second);
    StageServiceRun(s.lightFileLoad, "stg50_light.bin");
    StageServiceRun(s.musicFadeIn, 0);
    StageServiceRun(s.musicSetStage, "m_space.adx");
    StageServiceRun(s.paths, static_cast<const PathRecord* const*>(kNoPaths));
    Stage50BgStart();
    StageServiceRun(s.killZones, StageKillZones());
    for (const int slot : kHookRows) StageServiceRun(s.hookInstall, slot);
    StageServiceRun(s.huntTablesSet, static_cast<const void*>(kHuntHints), static_cast<const void*>(nullptr), kHuntSetCount);
    // A hunt file that is still held is kept instead of being loaded again over its pointer.
    if (!g_huntFile) g_huntFile = StageServiceMake(s.huntFileLoad, "eh0050");
    FogOnFlag = 1;
    if (!FogSuppressed) qzFogApply();
    StageServiceRun(s.messagesLoad, "mh0050");
    StageServiceRun(s.hintBoxLoad, "bh0050");
    StageServiceRun(s.fogStartDefault);
    // The reset has to precede the two fog loads, or it would wipe what they read. A record that
    // no file fills keeps the far distance kFogOffFar.
    for (FogRecord& f : g_fog) {
        f = FogRecord{};
        f.far = kFogOffFar;
    }
    StageServiceRun(s.fogLoad, "stg50_fogA.bin", &g_fog[1]);
    StageServiceRun(s.fogLoad, "stg50_fogB.bin", &g_fog[2]);
    // Stage 44's objects and bank, with the same stage sound table.
    StageServiceRun(s.soundBank, "se_ac_mp.mlt", &StageCommonSoundTable);
    EnemyBombTexLoad();
    EfCrash3DDamping = 0.99f;
    EfCrash3DGravity = 0.03f;
    EfCrash3DFramesBase = 60;
    EfCrash3DFramesRange = 30.0f;
}

void Stage50Free() {
    // Returns at once if no load is outstanding, so the services are not released twice.
    if (!g_loaded) return;
    g_loaded = false;
    const StageServices& s = Services();
    StageServiceRun(s.fogReset);
    FogOnFlag = 0;
    StageServiceRun(s.fogOff);
    if (g_huntFile) StageServiceRun(s.huntFileFree, g_huntFile);
    // Cleared so that the next load passes its null check and reads the file again.
    g_huntFile = nullptr;
    StageServiceRun(s.huntTablesClear, false);
    for (const int slot : kHookRows) StageServiceRun(s.hookClear, slot);
    StageServiceRun(s.hintBoxFree);
    StageServiceRun(s.messagesFree);
    StageServiceRun(s.particlesFree);
    // Releases the same two tables in the order they were loaded, with the list pointers from the
    // load still in place.
    StageServiceRun(s.texturesFree, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(s.texturesFree, static_cast<const TexlistPair*>(g_bgTable), static_cast<qzTexList* const* const*>(nullptr));
    StageServiceRun(s.setObjectDelete);
    if (g_placement) StageServiceRun(s.placementFree, g_placement);
    g_placement = nullptr;
    StageServiceRun(s.landManagerDelete);
    // Put back after the land manager is gone, so this stage's land is not left under another
    // mode.
    LandLitMode = g_savedLitMode;
}

// The module's exec. It creates the manager whenever the pointer is null, so one that has ended is
// replaced on the next run.
void Stage50Hook(Task* task) {
    if (!Stage50ObjSetMan) {
        Task* man = TaskCreateWithWork(kTaskEntity, 2, ObjSetMan50Exec, "ObjSetManExec");
        // A task without entity data is given up before it is recorded, and the next run tries
        // again.
        if (man && !man->entity) {
            TaskDelete(man);
            man = nullptr;
        }
        if (man) {
            Stage50ObjSetMan = man;
            man->destructor = ObjSetMan50Destroy;
            // Run once by hand, so the truck's start is attempted now and not left to the
            // manager's first turn.
            ObjSetMan50Exec(man);
        }
    }
    Stage44HookSteps(task);
}

// Each call refills and returns the same static record, so a pointer kept from before sees the new
// values.
const PathRecord* Stage50TruckPath() {
    static PathRecord path;
    const auto* data = static_cast<const PathData*>(DataLibGetSymbol("stg50_truckpath"));
    // Accepts only kind 1 with points and a count of at least 2; a path with a single point gives
    // null.
    if (!data || data->kind != 1 || data->count < 2 || !data->points) return nullptr;
    // The controller is passed as null whatever the stored record holds.
    path = {data->kind, data->count, data->length, data->points.get(), nullptr};
    return &path;
}

void ObjSetMan50Exec(Task* task) {
    // An existing child means a machine is still there. Once it has gone, the path is looked up
    // again and a new start is requested.
    if (task->firstChild) return;
    Stage44MachineStart(task, MsTruckCreate, Stage50TruckPath(), 3);
}

void ObjSetMan50Destroy(Task* task) {
    // Clears the pointer only for the recorded task, so the end of another one leaves it intact.
    if (Stage50ObjSetMan == task) Stage50ObjSetMan = nullptr;
}

Task* Stage50BgStart() {
    Task* task = TaskCreateWithWork(kTaskEntity, 1, Stage50BgExec, "BgExec");
    if (!task) return nullptr;
    if (!task->entity) {
        TaskDelete(task);
        return nullptr;
    }
    // Recorded only after the entity check, so the pointer never names the task deleted above.
    Stage50BgTask = task;
    task->display = Stage50BgDisplay;
    task->destructor = Stage50BgDestroy;
    return task;
}

void Stage50BgExec(Task*) {
    // Runs in the exec, apart from the drawing, so the blend isn't repeated for each view.
    Stage44FogBlend(g_fogRecords[0], g_fogRecords[1], g_fogRecords[2]);
    Stage44UvRows("uvcinfo_stg50", "uvcCount_stg50");
    Stage44MissFlames();
}

void Stage50BgDisplay(Task*) {
    if (ViewSuppressed()) return;
    // The backdrop is drawn without fog. The flag takes effect through qzFogApply, hence a call
    // after each change.
    FogOnFlag = 0;
    qzFogApply();
    if (qzMtxPush()) {
        // Widened 1.6 times in x and z only, at height 1500.
        Tree(Data("stg50_bg_layer"), List("texlist_stg50_bg_layer"), 1500.0f, 1.6f, 1.6f);
        Tree(Data("stg50_bg_sky"), List("texlist_stg50_bg_sky"), 6000.0f, 1.0f, 1.0f);
        const auto f = static_cast<std::int32_t>(FrameCounter);
        // The angles follow the frame counter: at frame 100 the pitch is 12288 + 100 = 12388 and
        // the yaw 200. The second piece pitches twice as fast, reaching 12488.
        Piece(Data("stg50_bg_piece1"), List("texlist_stg50_bg_piece1"), f + 0x3000, 2 * f, 2.0f);
        Piece(Data("stg50_bg_piece2"), List("texlist_stg50_bg_piece2"), 2 * f + 0x3000, 2 * f, 2.0f);
        // A pitch of 0 makes Piece skip that rotation, so this one only turns about y.
        Piece(Data("stg50_bg_piece3"), List("texlist_stg50_bg_piece3"), 0, 2 * f, 1.0f);
        qzMtxPop();
    }
    // Outside the push test, so fog comes back on even when nothing could be drawn.
    FogOnFlag = 1;
    qzFogApply();
}

void Stage50BgDestroy(Task* task) {
    if (Stage50BgTask == task) Stage50BgTask = nullptr;
}
