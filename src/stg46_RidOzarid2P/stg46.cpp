// Stage 46's module: the lagoon's objects on the two-player lagoon land, the
// emerald hunt's tables, the motions it lends its players, the under-water
// fog of its own record, and the background tasks that draw the water, the
// far lagoon and the falls for each screen.
#include "src/stg46_RidOzarid2P/stg46.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_ground.h"
#include "src/effect/ef_particle.h"
#include "src/figure/brawlkin/emerald_hunt.h"
#include "src/object/view_under_water.h"
#include "src/player/pl_miss.h"
#include "src/stage_kit/lagoon/lagoon_region.h"
#include "src/stage_kit/sand/texture_word.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/stage_light.h"

namespace {

// Read afresh at each use without a null test: a service table has to be current before this
// module loads, starts or frees anything.
const StageServices& Services() { return *StageServicesCurrent; }

qzTexList g_levupdai, g_objtex18, g_objtex46, g_objtexCommon, g_suimen, g_water, g_hamon, g_boko, g_bgtex;
TexlistPair g_texTable[] = {
    {"levupdai_tmtex", &g_levupdai},   {"objtex_stg18", &g_objtex18}, {"objtex_stg46", &g_objtex46},
    {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon}, {"stg18_suimenanim", &g_suimen},
    {"stg46_water", &g_water},         {"stg46_hamon", &g_hamon},     {"stg46_boko", &g_boko},
    {nullptr, nullptr},
};
// The background's list is kept apart from the objects' table because it goes to the texture
// service in a call of its own, with no model lists. The free makes the same two calls.
TexlistPair g_bgTable[] = {{"bgtex46", &g_bgtex}, {nullptr, nullptr}};
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};

const LightSlot kLightA = {{0.3f, 0.1f, 1.0f}, 1.0f, 0.45f, {1.0f, 1.0f, 1.0f}};
const LightSlot kLightB = {{0.3f, 0.1f, 1.0f}, 0.5f, 0.43f, {1.0f, 1.0f, 1.0f}};

constexpr SeBankEntry E(int slot, int cue) { return {static_cast<std::uint8_t>(slot), static_cast<std::int8_t>(cue), 0, 0, 0, 0}; }
// Nine cues of slot 5 and two of slot 6. The same number is reported as the table's count, so rows
// and count have to change together.
constexpr int kSoundRows = 11;
constexpr SeBankEntry kSounds[kSoundRows] = {E(5, 0), E(5, 1), E(5, 2), E(5, 3), E(5, 4), E(5, 5),
                                             E(5, 6), E(5, 7), E(5, 8), E(6, 0), E(6, 1)};
const SeBankTable kSoundTable = {kSoundRows, {0, 0, 0}, kSounds};

// The hunt's piece hints: eight sets of three hint numbers.
const EmeraldHintEntry kHuntHints[] = {
    {0, 0, {0, 1, 2}},    {0, 1, {3, 4, 5}},    {0, 2, {6, 7, 8}},    {0, 3, {9, 10, 11}},
    {0, 4, {12, 13, 14}}, {0, 5, {15, 16, 17}}, {0, 6, {18, 19, 20}}, {0, 7, {21, 22, 23}},
    {-1, 0, {0, 0, 0}},
};
// Counts the hint sets in kHuntHints without the closing -1 row.
constexpr int kHuntLayouts = 8;

// Used by both the load and the free, so a hook added here is also cleared again.
constexpr int kHookRows[] = {kHookRingLoss,     kHookDigDust,     kHookItemPanel,  kHookEmeraldPiece,
                             kHookEmeraldSign,  kHookWaterRipple, kHookWaterSplash};
constexpr std::uint32_t kFallZoneFlags = 0x0103FFFFu;
KillZoneEntry g_killZones[2];
// Only the end marker: the stage hands over an empty path list.
const PathRecord* const kPaths[] = {nullptr};

constexpr std::int16_t kMotionIds[kStage46MotionIds] = {117, 118, 119, 120, 121, 122, 182, 183, 184, 185, 186, 187};
constexpr std::int16_t kMotionNodes = 62;
// Sized from the number of ids plus the end row, so the table is long enough even when each motion
// is found.
StageMotionRow g_motions[kStage46MotionIds + 1] = {{-1, 0, nullptr}};

struct Stage46Slots {
    void* placement;
    void* huntFile;
    // Slot 0 is filled by the load, slots 1 and 2 by Stage46Start. Each task's destructor empties
    // its own slot, so a pointer here doesn't outlive its task.
    Task* background[3]; // "BgExec", "Bg2Exec", "Bg3Exec"
    bool loaded;
};
Stage46Slots g_slots;
// Filled once by the load and read by Stage46FogDisplay whenever a screen is under water.
FogRecord g_fog;

bool Hidden() {
    const int hide = PoseDisplayMode, view = CameraViewIndex;
    return (hide == 1 && view == 0) || (hide == 2 && view == 1) || hide == 3;
}

// Turns the view index into a player's screen: 0 and 1 pass through, another value gives -1.
// Callers must test for that before indexing per-screen tables such as LandViewMask.
int Screen() {
    const int view = CameraViewIndex;
    return view == 0 || view == 1 ? view : -1;
}

const CameraView* ScreenCamera() {
    const int s = Screen();
    return s >= 0 ? CameraViews[s] : nullptr;
}

// Whether the screen sees the water from above.
bool AboveWater(int screen, const CameraView* camera) {
    // The level is asked for per screen, as the two cameras may be over different water. Both
    // tests must agree: a camera higher than the level still counts as under water if
    // CheckViewUnderWater says so.
    const float h = Stage18WaterLevel(screen);
    return camera->position.y > h && !CheckViewUnderWater(h);
}

qzChunkModel* Model(const char* name) { return static_cast<qzChunkModel*>(DataLibGetSymbol(name)); }
void UseList(const char* name) {
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol(name))) qzTexListSetCurrent(list);
}
// Puts the frame in the low 14 bits and keeps the top two: 0x8003 with frame 20 becomes 0x8014.
// This changes the shared model itself, so it has to come before the draw it is meant for and
// lasts until the next change.
void Frame(qzChunkModel* m, std::uint32_t frame) {
    if (std::uint16_t* word = Stage16TextureWord(m)) *word = static_cast<std::uint16_t>((*word & 0xC000u) | (frame & 0x3FFFu));
}

// A model drawn at the world matrix (or moved and turned), with its list.
void Draw(const char* model, const char* list, float x = 0.0f, float y = 0.0f, float z = 0.0f, std::int32_t turn = 0) {
    qzChunkModel* m = Model(model);
    if (!m || !qzMtxPush()) return;
    // The move is applied before the turn, so the model turns about its own origin at the new
    // place and does not swing around the world's.
    if (x != 0.0f || y != 0.0f || z != 0.0f) qzMtxTranslateOrTop(nullptr, x, y, z);
    if (turn) qzMtxRotYOrTop(nullptr, turn);
    UseList(list);
    qzChunkModelDrawCached(m);
    qzMtxPop();
}

// The translucent state the water and the far lagoon draw in.
struct Translucent {
    // Saves the whole control word, clears 0x220 and adds the caller's bits for as long as the
    // object lives. The destructor puts the saved word back, so other changes made to the control
    // flags within the scope are lost too. It must be a named local: an unnamed temporary would
    // end before the draw.
    std::uint32_t control;
    explicit Translucent(std::uint32_t extra) : control(qzControlFlags) { qzControlFlags = (qzControlFlags & ~0x220u) | extra; }
    ~Translucent() { qzControlFlags = control; }
};

void FogSwitch(std::uint8_t on) {
    FogOnFlag = on;
    qzFogApply();
}

} // namespace

// The module's exec is Stage46Start, which swaps itself for NullTaskFunc after its first run.
ModuleDescriptor Stage46Descriptor = {{'S', 'T', 'G', '4', '6', ' ', ' ', ' '}, kModuleKindPlay, Stage46Load,
                                     Stage46Free, {.exec = Stage46Start}};

void Stage46Prolog() { ModuleDescriptorSet(&Stage46Descriptor); }

void Stage46RegisterMotions() {
    int n = 0;
    for (const std::int16_t id : kMotionIds) {
        char name[32];
        std::snprintf(name, sizeof name, "stg46_motion_%d", id);
        // Only motions that are found take a row, so the list has no holes: with 117 missing, 118
        // moves to row 0. The end row is then written right after the last one found.
        if (auto* motion = static_cast<qzMotion*>(StageSymbol(name))) g_motions[n++] = {id, kMotionNodes, motion};
    }
    g_motions[n] = {-1, 0, nullptr};
    StageServiceRun(Services().motionsInstall, static_cast<const StageMotionRow*>(g_motions));
}

// Needs g_motions as it was when installed, since the service removes what the rows name. The
// first row is emptied only afterwards.
void Stage46ReleasePlayers() {
    StageServiceRun(Services().motionsRemove, static_cast<const StageMotionRow*>(g_motions));
    g_motions[0] = {-1, 0, nullptr};
}

void Stage46Load() {
    // Marked as loaded before the first step, so the free also cleans up after a load in which
    // some data was absent.
    g_slots.loaded = true;
    if (Task* clip = TaskCreateWithWork(kTaskEntity, 0, Stage46BgClipExec, "BgClip"))
        if (!clip->entity) TaskDelete(clip);
    // The land keeps its own texture list: the land manager draws with it.
    StageServiceRun(Services().landInstall, static_cast<const void*>(StageSymbol("objLandTable0046")));
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_bgTable),
        static_cast<qzTexList* const* const*>(nullptr));
    g_slots.placement = StageServiceMake(Services().placementLoad);
    StageServiceRun(Services().placementSet, &Stage46ObjectList, g_slots.placement);
    StageServiceRun(Services().camerasLoad);
    StageServiceRun(Services().particlesStart);
    StageVectorSet(0.0f, 1.0f, 0.0f);
    StageServiceRun(Services().lightDefaults, &kLightA, &kLightB);
    StageServiceRun(Services().lightFileLoad, "stg46_light.bin");
    StageServiceRun(Services().musicFadeIn, 0);
    StageServiceRun(Services().musicSetStage, DemoMode ? "t9_sorla.adx" : "d_lagoon.adx");
    StageServiceRun(Services().paths, kPaths);
    if (Task* fog = TaskCreateWithWork(kTaskEntity, 0, NullTaskFunc, "FogExec")) fog->display = Stage46FogDisplay;
    // An occupied slot means the task is still there, so a second load doesn't create another. The
    // destructor is what frees the slot for a later load.
    if (!g_slots.background[0])
        if (Task* bg = TaskCreateWithWork(kTaskEntity, 1, NullTaskFunc, "BgExec")) {
            bg->displaySorted = Stage46BgDisplay;
            bg->destructor = Stage46BgFree;
            g_slots.background[0] = bg;
        }
    int n = 0;
    // If the symbol is absent the end row takes row 0 and the list is empty.
    if (const auto* zone = static_cast<const qzObject*>(StageSymbol("stg46_killzone0"))) g_killZones[n++] = {kFallZoneFlags, zone};
    g_killZones[n] = {0, nullptr};
    StageServiceRun(Services().killZones, static_cast<const KillZoneEntry*>(g_killZones));
    Stage46RegisterMotions();
    for (const int slot : kHookRows) StageServiceRun(Services().hookInstall, slot);
    StageServiceRun(Services().splashTexturesLoad);
    // No fog manager: the lagoon's fog file fills the module's record, which
    // "FogExec" applies under the water.
    StageServiceRun(Services().fogLoad, "stg18_fog.bin", &g_fog);
    FogOnFlag = 0;
    StageServiceRun(Services().fogOff);
    SandyStart(0);
    // Loaded only when the slot is empty, so a pointer still held isn't overwritten and lost.
    if (!g_slots.huntFile) g_slots.huntFile = StageServiceMake(Services().huntFileLoad, "eh0018");
    StageServiceRun(Services().huntTablesSet, static_cast<const void*>(kHuntHints), static_cast<const void*>(nullptr), kHuntLayouts);
    StageServiceRun(Services().messagesLoad, "mh0046");
    StageServiceRun(Services().hintBoxLoad, "bh0046");
    StageServiceRun(Services().callbacksSet);
    StageServiceRun(Services().soundBank, "se_ac_dl.mlt", &kSoundTable);
    LandMapLoaded = 1;
}

// The background slots are not touched here: they are emptied by the tasks' own destructors. Files
// held by pointer are given back only if the load got them, and their slots are then nulled.
void Stage46Free() {
    // Lets a second call, or a call without a load, pass without releasing anything twice.
    if (!g_slots.loaded) return;
    g_slots.loaded = false;
    StageServiceRun(Services().hintBoxFree);
    StageServiceRun(Services().messagesFree);
    if (g_slots.huntFile) StageServiceRun(Services().huntFileFree, g_slots.huntFile);
    g_slots.huntFile = nullptr;
    StageServiceRun(Services().huntTablesClear, true);
    StageServiceRun(Services().fogReset);
    FogOnFlag = 0;
    StageServiceRun(Services().fogOff);
    for (const int slot : kHookRows) StageServiceRun(Services().hookClear, slot);
    StageServiceRun(Services().particlesFree);
    StageServiceRun(Services().splashTexturesFree);
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_bgTable),
        static_cast<qzTexList* const* const*>(nullptr));
    StageServiceRun(Services().setObjectDelete);
    if (g_slots.placement) StageServiceRun(Services().placementFree, g_slots.placement);
    g_slots.placement = nullptr;
    StageServiceRun(Services().landManagerDelete);
    Stage46ReleasePlayers();
}

// Creates the far model and the falls as tasks on the first run. The displays and the falls' sound
// read their place from the entity set here, so these positions are the single source for where
// they appear.
void Stage46Start(Task* task) {
    if (!g_slots.background[1])
        if (Task* far = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "Bg2Exec")) {
            far->entity->pos = {-438.0f, 320.0f, 1450.0f};
            far->displaySorted = Stage46Bg2Display;
            far->destructor = Stage46Bg2Free;
            g_slots.background[1] = far;
        }
    if (!g_slots.background[2])
        if (Task* falls = TaskCreateWithWork(kTaskEntity, 2, Stage46Bg3SoundExec, "Bg3Exec")) {
            falls->entity->pos = {-500.0f, 320.0f, 1450.0f};
            falls->displaySorted = Stage46Bg3Display;
            falls->destructor = Stage46Bg3Free;
            g_slots.background[2] = falls;
        }
    // Ends the start step after one run, even if a task could not be created; it isn't tried
    // again.
    task->exec = NullTaskFunc;
}

// An index outside 0 to 2 gives null, as does a slot whose task doesn't exist, so callers need
// just one test.
Task* Stage46BgTask(int which) { return which >= 0 && which < 3 ? g_slots.background[which] : nullptr; }

// --- Background ---

void Stage46BgClipExec(Task*) {
    // Both screens are handled in each run, whatever the current view index is, because an exec
    // isn't tied to the drawing of one screen.
    Stage18ViewMaskUpdate(0, nullptr);
    Stage18ViewMaskUpdate(1, nullptr);
}

void Stage46FogDisplay(Task*) {
    const int screen = Screen();
    const CameraView* camera = ScreenCamera();
    if (screen < 0 || !camera) return;
    // The choice is made anew for each screen drawn, as one player may be under water while the
    // other is above it.
    if (AboveWater(screen, camera)) {
        qzFogSuppress();
        return;
    }
    // The screen drawn before may have suppressed the fog, so that is lifted before this screen's
    // fog is applied.
    FogSuppressed = 0;
    FogApply(&g_fog);
}

void Stage46BgDisplay(Task*) {
    // Draws in a set order: the surface seen from above, the ripple, the underside seen from
    // below, then the far lagoon. Each part depends on bits of this screen's view mask, so parts
    // without a matching bit are left out.
    const int screen = Screen();
    const CameraView* camera = ScreenCamera();
    if (Hidden() || screen < 0 || !camera) return;
    const std::uint32_t mask = LandViewMask[screen];
    const std::uint32_t f = FrameCounter;
    qzChunkModel* ripple = Model("stg46_ripple");
    {
        const Translucent t(0x810u);
        if (AboveWater(screen, camera)) {
            // Seen from above, the surface uses pictures 15 to 28: frame 30 gives 30 % 14 + 15 =
            // 17. The ripple and the underside use 0 to 14 of the same list.
            const std::uint32_t frame = f % 14 + 15;
            // The comma keeps both calls under the one condition; split into two statements they
            // would need braces, or the draw would run regardless of the mask.
            if (mask & 0x1C00u) Frame(Model("stg46_surface1"), frame), Draw("stg46_surface1", "stg18_suimenanim");
            if (mask & 0xC00u) {
                Frame(Model("stg46_surface2"), frame);
                Frame(ripple, frame);
                Draw("stg46_surface2", "stg18_suimenanim");
            }
            if (mask & 0x1400u) Frame(Model("stg46_surface3"), frame), Draw("stg46_surface3", "stg18_suimenanim");
        }
        // Outside the test for being above water, so the ripple is drawn from either side. Its
        // frame is set again here and replaces the one given to it above.
        if (mask & 0x601C00u) {
            Frame(ripple, f % 15);
            Frame(Model("stg46_surface2"), f % 15);
            Draw("stg46_ripple", "stg18_suimenanim");
        }
    }
    // Comes after the translucent block has closed, so the underside is drawn with the control
    // flags as they were on entry.
    if (!AboveWater(screen, camera) && (mask & 0x1000u)) {
        Frame(Model("stg46_underwater"), f % 15);
        Draw("stg46_underwater", "stg18_suimenanim");
    }
    if (mask & 0x200400u) {
        // The far lagoon is drawn without fog. The block inside ends before fog is switched back
        // on, so the control word is already restored by then.
        FogSwitch(0);
        {
            const Translucent t(0x8810u);
            Draw("stg46_far0", "bgtex46", 200.0f, -10.6f, 1450.0f);
            // The two rings turn against each other (unsigned 32-bit products).
            Draw("stg46_far1", "bgtex46", 200.0f, -7.4f, 1450.0f, static_cast<std::int32_t>(f * 0xFFFFFFE8u));
            // This ring gains 32 a frame, a full turn of 65536 in 2048 frames. The one before it
            // multiplies by 0xFFFFFFE8, which is -24 modulo 2^32: at frame 100 they stand at 3200
            // and -2400. Unsigned products wrap without undefined behaviour however long the stage
            // runs.
            Draw("stg46_far2", "bgtex46", 200.0f, -6.9f, 1450.0f, static_cast<std::int32_t>(f * 32u));
        }
        FogSwitch(1);
    }
}

void Stage46BgFree(Task* task) {
    // Compared first, so that the end of some other task can't empty a slot that now holds a newer
    // one.
    if (g_slots.background[0] == task) g_slots.background[0] = nullptr;
}

// Unlike Stage46BgDisplay this tests neither the view mask nor the pose display mode, so the model
// is drawn in whichever view calls it.
void Stage46Bg2Display(Task* task) {
    if (!task->entity) return;
    const qzVector& p = task->entity->pos;
    Draw("stg46_bg2_far", "bgtex46", p.x, p.y, p.z);
}

void Stage46Bg2Free(Task* task) {
    if (g_slots.background[1] == task) g_slots.background[1] = nullptr;
}

// Turns a distance into a volume: 0 gives 100, 100 gives 30, 175 gives -22 and 250 gives -75.
// Beyond 250 it returns false and leaves the output as it was, so callers must look at the result
// first.
bool Stage46FallsVolume(float d, int* volume) {
    const float e = d - 100.0f;
    if (e > 150.0f) return false;
    // The 0.7 is slightly low as a float, and rounding the product to 32 bits brings 150 x 0.7
    // back to 105. Kept at higher precision it would fall just short, and the cast would cut 30
    // down to 29.
    const float scaled = (150.0f - e) * 0.7f; // kept as a 32-bit float before the offset
    *volume = static_cast<int>(scaled - 75.0f);
    return true;
}

void Stage46Bg3SoundExec(Task* task) {
    // An index outside the two screens falls back to 0, so the mask lookup stays within the array.
    const int view = CameraViewIndex >= 0 && CameraViewIndex < 2 ? CameraViewIndex : 0;
    if (!task->entity || !(LandViewMask[view] & 0xC00u)) return;
    const qzVector a = task->entity->pos;
    // Volumes may be negative, so a loudest of 0 can't mean that nothing was heard. With one
    // listener at distance 250 the volume is -75, which is below 0 but must still be taken; the
    // flag lets the first one in and later ones must be louder.
    bool heard = false;
    int loudest = 0;
    for (int n = 0; n < (TwoPlayerMode ? 2 : 1); ++n) {
        const CameraView* camera = CameraViews[n];
        if (!PlayerEntities[n] || !camera) continue;
        // Hearing is measured to a vertical segment and not to a single point, so a camera level
        // with a lower part of the falls isn't treated as further away. The distance comes from
        // the camera, though its player must exist too.
        const qzSegment fall = {a, {0.0f, -50.0f, 0.0f}};
        int v = 0;
        // The max keeps a squared distance that rounding made slightly negative from reaching the
        // square root, where it would give a NaN.
        if (Stage46FallsVolume(std::sqrt(std::max(0.0f, PointSegmentDistSq(&fall, &camera->position))), &v) &&
            (!heard || v > loudest)) {
            loudest = v;
            heard = true;
        }
    }
    if (!heard) return;
    // The sound is requested first and its volume set second, under the same task and number 6, so
    // that the volume applies to this task's own sound. Both players share this one sound, at the
    // louder of their two volumes.
    SePlayTimed(6, task, 1, 0, 10);
    SeSetVolumeOwned(task, 6, loudest);
}

void Stage46Bg3Display(Task* task) {
    const int view = CameraViewIndex;
    // The mask bits are the ones the falls' sound tests, so picture and sound depend on the same
    // parts of the land. Other views are turned away before the mask is indexed.
    if (!task->entity || view < 0 || view > 1 || !(LandViewMask[view] & 0xC00u)) return;
    const qzVector& p = task->entity->pos;
    const std::uint32_t f = FrameCounter;
    // Sixteen pictures of two frames each: at frame 37, 37 / 2 is 18 and 18 & 15 is 2.
    Frame(Model("stg46_falls"), (f / 2) & 15u);
    const Translucent t(0x8810u);
    Draw("stg46_falls", "bgtex46", p.x, p.y, p.z);
}

void Stage46Bg3Free(Task* task) {
    // Once the slot is empty, Stage46BgTask(2) gives null and a later start can create the falls
    // again.
    if (g_slots.background[2] == task) g_slots.background[2] = nullptr;
}
