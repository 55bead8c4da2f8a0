// Stage 54's module: the land table installed as the stage's own typed copy
// (seen from 10000.0), four invisible walls, the view masks by each screen's
// camera, the chimney field and the flames of the background.
#include "src/stg54/stg54.h"

#include <cstdio>
#include <cstring>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/camera/camera_work.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
#include "src/player/pl_miss.h"
#include "src/stage_kit/sand/o_pc_chimney.h"
#include "src/stage_kit/sand/texture_word.h"
#include "src/stage_kit/sand/tomb_motions.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_module/versus_bgm_start.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/stage_light.h"

namespace {

// The pointer is read without a null test, so a service table must be current before the load or
// the free runs.
const StageServices& Services() { return *StageServicesCurrent; }


qzTexList g_objtexCommon, g_objtex28, g_objtex54, g_fireRed, g_containers, g_bgtex28, g_fire54;
// The load and the free both pass this table, and the null row ends it.
TexlistPair g_texTable[] = {
    {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon}, {"objtex_stg28", &g_objtex28},
    {"objtex_stg54", &g_objtex54},        {"stg28_fire_red", &g_fireRed},     {"grvconttex", &g_containers},
    {nullptr, nullptr},
};
TexlistPair g_bgTable[] = {{"bgtex28", &g_bgtex28}, {"stg54_fire", &g_fire54}, {nullptr, nullptr}};
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};

const LightSlot kLightA = {{0.3f, 0.1f, 1.0f}, 1.0f, 0.45f, {1.0f, 1.0f, 1.0f}};
const LightSlot kLightB = {{0.3f, 0.1f, 1.0f}, 0.5f, 0.43f, {1.0f, 1.0f, 1.0f}};

// Each row differs only in its cue, and row n plays cue n, so the order in the table below
// matters.
constexpr SeBankEntry E(int cue) { return {5, static_cast<std::int8_t>(cue), 0, 0, 0, 0}; }
constexpr int kSoundRows = 15;
constexpr SeBankEntry kSounds[kSoundRows] = {E(0), E(1), E(2),  E(3),  E(4),  E(5),  E(6), E(7),
                                             E(8), E(9), E(10), E(11), E(12), E(13), E(14)};
const SeBankTable kSoundTable = {kSoundRows, {0, 0, 0}, kSounds};

const PathRecord* const kNoPaths[] = {nullptr};
constexpr std::uint32_t kFallZoneFlags = 0x0803FFFFu;
constexpr int kKillZones = 21;
// One row more than there are zones, so the closing null row fits even when every zone is found.
KillZoneEntry g_killZones[kKillZones + 1];
// The load installs and the free clears through this one list, so a hook added here is handled on
// both sides.
constexpr int kHookRows[] = {kHookRingLoss, kHookItemPanel};


const char* const kChimneyFields[2] = {"stg54_chimneys0", "stg54_chimneys1"};

struct Stage54Slots {
    void* placement;
    // The land service is given a pointer to this copy, so it has static storage and outlives the
    // load.
    LandTable land;
    // Set by the load and cleared by the free, so that a second free does nothing.
    bool loaded;
};
Stage54Slots g_slots;

bool Hidden() {
    const int hide = PoseDisplayMode, view = CameraViewIndex;
    // Modes 1 and 2 each hide one view, the first or the second; mode 3 hides the background in
    // whichever view is drawn.
    return (hide == 1 && view == 0) || (hide == 2 && view == 1) || hide == 3;
}

std::uint32_t CurrentMask() {
    const int view = CameraViewIndex;
    // A view other than the two screens gets an empty mask, which fails the 0x100 tests below and
    // so draws no chimneys.
    return view == 0 || view == 1 ? LandViewMask[view] : 0u;
}

const qzObject* Tree(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }

// The wall is entered into the collision list anew each time its task runs.
void ColiExec(Task* task) { CollisionListAdd(task); }

void MakeWalls() {
    for (const Stage54Wall& w : Stage54Walls) {
        Task* task = TaskCreateWithWork(kTaskEntity, 1, ColiExec, "ColiExec");
        // A wall whose task cannot be made is left out and the others are still built.
        if (!task) continue;
        task->destructor = Stage54ColiRelease;
        task->entity->pos = w.at;
        CollisionShape shape{};
        shape.kind = kShapeBox;
        shape.contact = 0x77;
        shape.damage = 0x0C;
        shape.flags = 0x2000;
        shape.a = w.half.x;
        shape.b = w.half.y;
        shape.c = w.half.z;
        CollisionInit(task, &shape, 1, 4);
        // Must follow CollisionInit, because the camera box is read back from the shape stored on
        // the entity.
        Stage54ColiCameraBox(task);
    }
}

void FogSwitch(std::uint8_t on) {
    // The flag is stored in any case, but applied only while fog is not suppressed. Stage54Load
    // turns suppression on, so with that setting only the flag changes.
    FogOnFlag = on;
    if (!FogSuppressed) qzFogApply();
}

} // namespace

// Together the boxes frame an opening. The two tall ones leave z 11060 to 11580 free; the short
// ones span z 11045 to 11595, overlapping them by 15 on each side, and leave y -29070 to -27500
// open. Moving one box can open a gap at the seams.
const Stage54Wall Stage54Walls[kStage54Walls] = {
    {{9845.0f, -29000.0f, 13080.0f}, {15.0f, 8000.0f, 1500.0f}},
    {{9845.0f, -29000.0f, 9560.0f}, {15.0f, 8000.0f, 1500.0f}},
    {{9845.0f, -23500.0f, 11320.0f}, {15.0f, 4000.0f, 275.0f}},
    {{9845.0f, -33070.0f, 11320.0f}, {15.0f, 4000.0f, 275.0f}},
};

void Stage54ColiCameraBox(Task* task) {
    if (!task || !task->entity) return;
    const EntityData* e = task->entity;
    const CollisionInfo* info = e->colli;
    if (!info || info->shapeCount < 1 || !info->shapes) return;
    const CollisionShape& shape = info->shapes[0];
    const qzVector half = {shape.a, shape.b, shape.c};
    // Word 0 holds the kind, words 1 to 3 the centre and 7 to 9 the half sizes; words 4 to 6 stay
    // zero. The floats are copied bit for bit, not converted to integers.
    std::int32_t record[10] = {kRegionBox};
    std::memcpy(&record[1], &e->pos, sizeof e->pos);
    std::memcpy(&record[7], &half, sizeof half);
    task->work4 = CameraCollisionAdd(record);
}

// The region lies in the camera areas, not in a block of the task's own: it
// is handed back and the slot cleared before the task's slots are freed.
void Stage54ColiRelease(Task* task) {
    // A wall that got no camera region has a null slot and is passed over.
    if (auto* region = static_cast<CameraRegionRecord*>(task->work4)) region->mode = kCamNone;
    task->work4 = nullptr;
}

const PathRecord* const* Stage54Paths() {
    const auto* list = static_cast<const PathRecord* const*>(StageSymbol("stg54_paths"));
    // The fallback is a list holding just its null end, so the path service can be handed the
    // result without a test.
    return list ? list : kNoPaths;
}

const LandTable* Stage54LandCopy(const LandTable* table, LandTable* copy) {
    if (!table) return nullptr;
    *copy = *table;
    copy->drawDistance = kStage54DrawDistance;
    return copy;
}

// Returns exactly one bit, and the order of the tests decides it. At (5000, 8000) the first four
// tests fail, x is below 6700 and z below 9300, giving 0x10; at (0, 5000) the third test already
// gives 0x4. Bit 0x100, from x 9840 on, also switches the chimneys in both display functions.
std::uint32_t Stage54ViewMask(float x, float z) {
    if (x < -1250.0f) return 0x200;
    if (z < 4900.0f) return 0x2;
    if (x < 1560.0f) return 0x4;
    if (z < 7500.0f) return 0x8;
    if (x < 6700.0f) return z < 9300.0f ? 0x10 : 0x20;
    if (x < 7500.0f) return 0x40;
    if (x < 9840.0f) return 0x80;
    return 0x100;
}

ModuleDescriptor Stage54Descriptor = {{'S', 'T', 'G', '5', '4', ' ', ' ', ' '}, kModuleKindPlay, Stage54Load,
                                     Stage54Free, {.exec = Stage54Start}};

void Stage54Prolog() { ModuleDescriptorSet(&Stage54Descriptor); }

void Stage54Load() {
    g_slots.loaded = true;
    TaskCreateWithWork(kTaskEntity, 0, Stage54BgClipExec, "BgClip");
    VersusBgmStartCreate();
    // The stage draws its land from 10000.0: its own copy of the table's header,
    // none without a table.
    const LandTable* land = Stage54LandCopy(static_cast<const LandTable*>(StageSymbol("objLandTable0054")), &g_slots.land);
    StageServiceRun(Services().landInstall, static_cast<const void*>(land));
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_bgTable),
        static_cast<qzTexList* const* const*>(nullptr));
    // Called directly because its result is needed; without the service the placement is null, and
    // the free then skips it.
    g_slots.placement = Services().placementLoad ? Services().placementLoad() : nullptr;
    StageServiceRun(Services().placementSet, &Stage54ObjectList, g_slots.placement);
    StageServiceRun(Services().camerasLoad);
    StageServiceRun(Services().particlesStart);
    StageVectorSet(0.0f, 1.0f, 0.0f);
    StageServiceRun(Services().lightDefaults, &kLightA, &kLightB);
    StageServiceRun(Services().lightFileLoad, "stg54_light.bin");
    StageServiceRun(Services().paths, Stage54Paths());
    // The task has no work of its own per frame: it exists for its two draw passes, chimney bodies
    // in the first, flames in the one after the sorted models.
    if (Task* bg = TaskCreateWithWork(kTaskEntity, 1, NullTaskFunc, "BgExec")) {
        bg->display = Stage54BgDisplay;
        bg->displayAfterSorted = Stage54BgLateDisplay;
    }
    MakeWalls();
    int n = 0;
    for (int k = 0; k < kKillZones; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "stg54_killzone%d", k);
        // Zones are packed as they are found: with number 3 missing, number 4 takes row 3. A gap
        // would leave a null row, which reads as the end of the list.
        if (const auto* zone = static_cast<const qzObject*>(StageSymbol(name))) g_killZones[n++] = {kFallZoneFlags, zone};
    }
    // Closes the list at the count found, which also covers rows left from an earlier load.
    g_killZones[n] = {0, nullptr};
    StageServiceRun(Services().killZones, static_cast<const KillZoneEntry*>(g_killZones));
    Stage28MotionsRegister();
    for (const int slot : kHookRows) StageServiceRun(Services().hookInstall, slot);
    // Stays set for the whole stage; Stage54Free clears it, so the next stage can apply its fog
    // again.
    FogSuppressed = 1;
    StageServiceRun(Services().fogOff);
    StageServiceRun(Services().objectLightsStart);
    StageServiceRun(Services().messagesLoad, "mh0054");
    StageServiceRun(Services().callbacksSet);
    StageServiceRun(Services().soundBank, "se_ac_pc.mlt", &kSoundTable);
}

void Stage54Free() {
    if (!g_slots.loaded) return;
    g_slots.loaded = false;
    StageServiceRun(Services().messagesFree);
    StageServiceRun(Services().objectLightsFree);
    for (const int slot : kHookRows) StageServiceRun(Services().hookClear, slot);
    StageServiceRun(Services().particlesFree);
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_bgTable),
        static_cast<qzTexList* const* const*>(nullptr));
    StageServiceRun(Services().setObjectDelete);
    // The placement is released only after the placed objects were deleted, and its slot is then
    // cleared.
    if (g_slots.placement) StageServiceRun(Services().placementFree, g_slots.placement);
    g_slots.placement = nullptr;
    StageServiceRun(Services().landManagerDelete);
    Stage28MotionsRelease();
    FogSuppressed = 0;
}

void Stage54Start(Task* task) {
    for (const char* field : kChimneyFields)
        if (const qzObject* tree = Tree(field)) ChimneyBGCreate(tree);
    // Replacing the task's own exec is what makes this run once. A field whose data is absent is
    // skipped and not tried again.
    task->exec = NullTaskFunc;
}

void Stage54BgClipExec(Task*) {
    for (int view = 0; view < 2; ++view) {
        const CameraView* camera = view < kCameraMax ? CameraViews[view] : nullptr;
        // A screen without a camera keeps the mask it had before.
        if (camera) LandViewMask[view] = Stage54ViewMask(camera->position.x, camera->position.z);
    }
}

void Stage54BgDisplay(Task*) {
    // The bodies are drawn only for a camera in the 0x100 area; the chimney flames in the late
    // pass use the same test.
    if (Hidden() || !(CurrentMask() & 0x100)) return;
    for (const char* field : kChimneyFields)
        if (const qzObject* tree = Tree(field)) ChimneyBGDrawBodies(tree);
}

void Stage54BgLateDisplay(Task*) {
    if (Hidden()) return;
    // The flames face the camera, each a little behind the one before.
    const qzObject* flames = Tree("stg54_flames");
    auto* flame = static_cast<qzChunkModel*>(DataLibGetSymbol("stg54_flame"));
    // The index is checked before the lookup; without a camera the background flames are skipped,
    // but the chimney flames below can still be drawn.
    const CameraView* camera = CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViews[CameraViewIndex] : nullptr;
    if (flames && flame && camera) {
        if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol("stg54_fire"))) qzTexListSetCurrent(list);
        // Fog is off for the flames alone and on again after the loop, so nothing in between may
        // return early.
        FogSwitch(0);
        int i = 0;
        // The counter also advances for flames skipped by distance, so each flame keeps its own
        // phase while others come and go.
        for (const qzObject* node = flames->child; node; node = node->sibling, ++i) {
            const float dx = node->pos[0] - camera->position.x, dy = node->pos[1] - camera->position.y,
                        dz = node->pos[2] - camera->position.z;
            // Compares squares, which saves the root: flames 1000 or more from the camera are left
            // out.
            if (dx * dx + dy * dy + dz * dz >= 1000000.0f) continue;
            if (std::uint16_t* word = Stage16TextureWord(flame))
                *word = static_cast<std::uint16_t>((*word & 0xC000u) | ((FrameCounter - 5u * static_cast<std::uint32_t>(i)) & 15u));
            // Leaves the loop rather than the function, so the fog flag is still restored.
            if (!qzMtxPush()) break;
            qzMtxTranslateOrTop(nullptr, node->pos[0], node->pos[1], node->pos[2]);
            const qzMatrix& top = *qzMatrixStack.top;
            // Takes the flame's place in camera space out of the matrix before the second push.
            // Rebuilding from identity with this place alone drops the rotation, which turns the
            // flame to the camera.
            const float p[3] = {top.m[3], top.m[7], top.m[11]};
            // Only places with negative z, in front of the camera, are drawn.
            if (p[2] < 0.0f && qzMtxPush()) {
                qzMtxIdentityTop();
                qzMtxTranslateOrTop(nullptr, p[0], p[1], p[2]);
                qzChunkModelDrawCached(flame);
                qzMtxPop();
            }
            qzMtxPop();
        }
        FogSwitch(1);
    }
    // Stands outside the block above, so the chimney flames do not depend on the background
    // flames' data and are drawn with the fog flag back on.
    if (CurrentMask() & 0x100)
        for (const char* field : kChimneyFields)
            if (const qzObject* tree = Tree(field)) ChimneyBGDrawFlames(tree);
}
