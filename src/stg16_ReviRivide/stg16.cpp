// Stage 16, the canyon: its module. The load and the release run their steps
// in a fixed order through the stage services; the per-frame hook creates the
// far background piece once.
#include "src/stg16_ReviRivide/stg16.h"

#include "engine/Base/Log.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_particle.h"
#include "src/figure/brawlkin/emerald_hunt.h"
#include "src/player/pl_miss.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include <cstdio>

namespace {

// Read through the pointer on each call, so a replaced service table takes effect at once. The
// entries called directly, twoPlayer and placementLoad, are tested for null first; the others go
// through StageServiceRun or StageServiceMake.
const StageServices& Services() { return *StageServicesCurrent; }



// --- Textures ---

qzTexList g_objtex, g_objtexCommon, g_levupdai, g_wind, g_bgtex;
// The nameless rows take the land list of the data library at load.
TexlistPair g_texTable[] = {
    {"levupdai_tmtex", &g_levupdai}, {"objtex_stg16", &g_objtex}, {"efftex_common", &EffCommonTexList},
    {"objtex_common", &g_objtexCommon}, {"stg16_wind", &g_wind}, {nullptr, nullptr}, {nullptr, nullptr},
};
// Index of the first nameless row in g_texTable; the row after it stays null and ends the table. A
// row added before it moves this index, and kBgLandTextureRow follows the same rule in g_bgTable.
constexpr int kLandTextureRow = 5;
TexlistPair g_bgTable[] = {{"bgtex16", &g_bgtex}, {nullptr, nullptr}, {nullptr, nullptr}};
constexpr int kBgLandTextureRow = 1;
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};

// --- The stage's data ---

const LightSlot kLightA = {{0.2f, -1.0f, 0.3f}, 1.0f, 0.3f, {1.0f, 1.0f, 1.0f}};
const LightSlot kLightB = {{0.2f, -1.0f, 0.3f}, 0.5f, 0.3f, {1.0f, 1.0f, 1.0f}};

// Takes the cue before the bank, while the entry stores the bank first. Nonzero flags also put 400
// in the last field: E(1, 6, 10) becomes {6, 1, 0, 10, 0, 400}.
constexpr SeBankEntry E(int cue, int bank, int flags) {
    return {static_cast<std::uint8_t>(bank), static_cast<std::int8_t>(cue), 0, static_cast<std::uint8_t>(flags), 0,
            static_cast<std::uint16_t>(flags ? 400 : 0)};
}
// Must match the rows below, since kSoundTable hands this count on: too small fails to compile,
// too large adds zeroed rows.
constexpr int kSoundRows = 11;
constexpr SeBankEntry kSounds[kSoundRows] = {
    E(0, 5, 8), E(1, 5, 8), E(2, 5, 8), E(3, 5, 8), E(4, 5, 8), E(5, 5, 0),
    E(6, 5, 0), E(7, 5, 0), E(8, 5, 8), E(0, 6, 10), E(1, 6, 10),
};
const SeBankTable kSoundTable = {kSoundRows, {0, 0, 0}, kSounds};

// The hunt's piece hints: four sets of three hint numbers.
const EmeraldHintEntry kHuntHints[] = {
    {0, 0, {0, 1, 2}}, {0, 1, {3, 4, 5}}, {0, 2, {6, 7, 8}}, {0, 3, {9, 10, 11}}, {-1, 0, {0, 0, 0}},
};
// Four sets of three hints, the closing -1 row not counted; LoadHunt passes it along with the
// table.
constexpr int kHuntHintCount = 12;

// Shared by LoadHooks and FreeHooks, so a slot added here is both installed and cleared.
constexpr int kHookRows[] = {kHookRingLoss,      kHookDigDust, kHookItemPanel, kHookEmeraldPiece, kHookEmeraldSign,
                             kHookItemBoxBurst, kHookSkull,   kHookFlash};

// The one kill zone: its model is the stage's data, looked up at each load;
// without it the list is empty.
KillZoneEntry g_killZones[2];

// What a load must remember for Stage16Free: the placement and hunt file to release, the smoke
// tasks to forget, the lit mode to put back, and whether a load is outstanding.
struct Stage16Slots {
    void* placement;
    void* huntFile;
    Task* smoke[2];
    int savedLitMode;
    bool loaded;
};
Stage16Slots g_slots;

// The stage's one player motion: row 86, lent while the stage runs.
StageMotionRow g_motionRows[2];
// Points at g_motionRows while the motion is lent and is null otherwise; FreeMotions relies on it
// to know whether there is anything to take back.
const StageMotionRow* g_lentRows;

// The service's answer wins when it exists; the global mode is only the fallback.
bool TwoPlayers() { return Services().twoPlayer ? Services().twoPlayer() : TwoPlayerMode != 0; }

void CreateStageTasks() {
    TaskCreateWithWork(kTaskEntity, 0, BgClip, "BgClip");
}

void LoadLand() {
    const void* table = StageSymbol("objLandTable0016");
    // A missing table is logged and the load carries on, with the null handed to the install
    // service.
    if (!table) Magic::Base::Log(Magic::Base::kLogError, "stg16", "the land table \"objLandTable0016\" is missing");
    // The land manager draws the whole table, lit, and culls its drawn part by
    // the view words "BgClip" writes: handed to the effect task instead, the
    // masked pieces would never be drawn. The lit mode is the stage's alone.
    g_slots.savedLitMode = LandLitMode;
    // The lit mode is saved just before this call, so the value Stage16Free restores is the one
    // from before this stage's land.
    StageServiceRun(Services().landInstallLit, table);
}

void LoadTextures() {
    auto* land = static_cast<qzTexList*>(StageSymbol("texlist_landtx16"));
    // Both tables must have their land row filled before texturesLoad receives them. The rows keep
    // the pointer afterwards, so the release passes the same lists that were loaded.
    g_texTable[kLandTextureRow].list = land;
    g_bgTable[kBgLandTextureRow].list = land;
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_bgTable),
        static_cast<qzTexList* const* const*>(nullptr));
}

void LoadPlacement() {
    // Without a load service the placement is null; the object list is still handed over, and
    // FreePlacement then skips placementFree.
    g_slots.placement = Services().placementLoad ? Services().placementLoad() : nullptr;
    StageServiceRun(Services().placementSet, &Stage16ObjectList, g_slots.placement);
}

void LoadLights() {
    StageVectorSet(0.0f, 1.0f, 0.0f);
    StageServiceRun(Services().lightDefaults, &kLightA, &kLightB);
    LightMode2Set(0);
    TaskCreateWithWork(kTaskEntity, 1, CalcLightForPlayer, "CalcLightForPlayer");
    StageServiceRun(Services().lightFileLoad, "stg16_light.bin");
}

void LoadMusic() {
    StageServiceRun(Services().musicFadeIn, 0);
    StageServiceRun(Services().musicSetStage, DemoMode ? "t9_brawl.adx" : "w_canyon.adx");
}

void LoadBackground() {
    // One task carries both draws, the sky in its plain display and the wind columns after the
    // sorted pass. If it can't be created, neither is drawn.
    if (Task* bg = TaskCreateWithWork(kTaskEntity, 1, BgExec, "BgExec")) {
        bg->display = Stage16SkyDisplay;
        bg->displayAfterSorted = Stage16WindColumnDisplay;
    }
}

void LoadKillZones() {
    int n = 0;
    if (const auto* zone = static_cast<const qzObject*>(StageSymbol("stg16_killzone")))
        g_killZones[n++] = {kKillZoneCharacters, zone};
    // The end row follows whatever was added: row 1 with a zone, row 0 without. Writing it at each
    // load keeps an earlier load's model from staying in the list.
    g_killZones[n] = {0, nullptr};
    StageServiceRun(Services().killZones, static_cast<const KillZoneEntry*>(g_killZones));
}

void LoadMotions() {
    auto* motion = static_cast<qzMotion*>(StageSymbol(kStage16MotionSymbol));
    if (!motion) {
        // Cleared so that FreeMotions does not try to remove rows that were not lent in this load.
        g_lentRows = nullptr;
        return;
    }
    g_motionRows[0] = {kStage16MotionId, kStage16MotionNodes, motion};
    // The row with id -1 closes the list after the single motion.
    g_motionRows[1] = {-1, 0, nullptr};
    g_lentRows = g_motionRows;
    StageServiceRun(Services().motionsInstall, static_cast<const StageMotionRow*>(g_motionRows));
}

// Removes the rows only if they were lent, then drops the pointer, so a second call does nothing.
void FreeMotions() {
    if (g_lentRows) StageServiceRun(Services().motionsRemove, g_lentRows);
    g_lentRows = nullptr;
}

void LoadHooks() {
    for (const int slot : kHookRows) StageServiceRun(Services().hookInstall, slot);
}

void LoadFogOff() {
    FogOnFlag = 0;
    StageServiceRun(Services().fogOff);
}

void LoadHunt() {
    StageServiceRun(Services().huntTablesSet, static_cast<const void*>(kHuntHints),
                    static_cast<const void*>(nullptr), kHuntHintCount);
    // A file already held is kept rather than loaded over, which would lose the only pointer for
    // freeing it.
    if (!g_slots.huntFile) g_slots.huntFile = StageServiceMake(Services().huntFileLoad, "eh0016");
    StageServiceRun(Services().messagesLoad, "mh0016");
    StageServiceRun(Services().hintBoxLoad, "bh0016");
}

void LoadSmoke() {
    // One smoke task for each player, so a one-player game leaves slot 1 null. The null test keeps
    // a slot from being started twice.
    const int players = TwoPlayers() ? 2 : 1;
    for (int n = 0; n < players; ++n)
        if (!g_slots.smoke[n]) g_slots.smoke[n] = StageServiceMake(Services().smokeStart, n);
}

// Undoes LoadHunt in reverse: hint box, messages, file, then the tables. The file pointer is
// nulled so that the next load fetches a new one.
void FreeHunt() {
    StageServiceRun(Services().hintBoxFree);
    StageServiceRun(Services().messagesFree);
    if (g_slots.huntFile) StageServiceRun(Services().huntFileFree, g_slots.huntFile);
    g_slots.huntFile = nullptr;
    StageServiceRun(Services().huntTablesClear, true);
}

void FreeHooks() {
    for (const int slot : kHookRows) StageServiceRun(Services().hookClear, slot);
}

void FreePlacement() {
    // The placed objects go before the placement data they were set from is released.
    StageServiceRun(Services().setObjectDelete);
    if (g_slots.placement) StageServiceRun(Services().placementFree, g_slots.placement);
    g_slots.placement = nullptr;
}

void DrawObjectAt(const char* name, float x, float y, float z, int rotY) {
    const auto* object = static_cast<const qzObject*>(DataLibGetSymbol(name));
    // A missing object or a failed push returns before anything is changed, so the pop below is
    // reached only after a successful push.
    if (!object || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, x, y, z);
    if (rotY) qzMtxRotYOrTop(nullptr, rotY);
    qzObjectDraw(object);
    qzMtxPop();
}

} // namespace

ModuleDescriptor Stage16Descriptor = {{'S', 'T', 'G', '1', '6', ' ', ' ', ' '}, kModuleKindPlay, Stage16Load,
                                     Stage16Free, {.exec = Stage16Bg2Start}};

void Stage16Prolog() { ModuleDescriptorSet(&Stage16Descriptor); }

// Marks the stage loaded before the first step, so Stage16Free will run its release. The steps
// pass state on through the file's tables and g_slots; LoadTextures, for one, fills g_bgtex, which
// the background draws select later.
void Stage16Load() {
    g_slots.loaded = true;
    // The fog colour is set whatever the averaging switch says.
    qzFog.colour = kStage16FogColour;
    CreateStageTasks();
    LoadLand();
    LoadTextures();
    LoadPlacement();
    StageServiceRun(Services().camerasLoad);
    StageServiceRun(Services().particlesStart);
    LoadLights();
    LoadMusic();
    StageServiceRun(Services().paths, static_cast<const PathRecord* const*>(nullptr));
    LoadBackground();
    LoadKillZones();
    LoadMotions();
    LoadHooks();
    LoadFogOff();
    StageServiceRun(Services().objectLightsStart);
    LoadHunt();
    LoadSmoke();
    StageServiceRun(Services().callbacksSet);
    StageServiceRun(Services().soundBank, "se_ac_wc.mlt", &kSoundTable);
    // The stage loads no value map, yet marks one loaded: the land layer's
    // value lookups then give their callers' defaults instead of all bits.
    LandMapLoaded = 1;
}

// The descriptor stays current after its unload until another prolog
// replaces it: what the load made is released once.
void Stage16Free() {
    // Without this test a second call would repeat the releases and write a stale savedLitMode
    // over LandLitMode.
    if (!g_slots.loaded) return;
    g_slots.loaded = false;
    FreeHunt();
    StageServiceRun(Services().objectLightsFree);
    StageServiceRun(Services().fogReset);
    StageServiceRun(Services().fogOff);
    FreeHooks();
    StageServiceRun(Services().particlesFree);
    // Same tables and model lists as in LoadTextures, with the land rows still filled from that
    // load.
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_bgTable),
        static_cast<qzTexList* const* const*>(nullptr));
    FreePlacement();
    StageServiceRun(Services().landManagerDelete);
    // Put back after the land manager is deleted, so this stage's land is gone before the mode
    // changes.
    LandLitMode = g_slots.savedLitMode;
    StageServiceRun(Services().motionsRemove, static_cast<const StageMotionRow*>(nullptr));
    FreeMotions();
    // The smoke tasks end with the stage's tasks.
    g_slots.smoke[0] = g_slots.smoke[1] = nullptr;
}

// --- The far background piece ---

void Stage16Bg2Start(Task* task) {
    // The new task has no work of its own: it holds a position and a draw callback for the sorted
    // pass, and moving its entity moves the drawn piece.
    if (Task* bg2 = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "Bg2Exec")) {
        bg2->entity->pos = {220.0f, 320.0f, -30.0f};
        bg2->displaySorted = Stage16Bg2Display;
    }
    // Set even when the creation failed, so there is no retry; without it the hook would create
    // another "Bg2Exec" each frame.
    task->exec = NullTaskFunc;
}

void Stage16Bg2Display(Task* task) {
    const qzVector& p = task->entity->pos;
    // The texture list is selected before the draw, because another draw may have left a different
    // one current.
    qzTexListSetCurrent(&g_bgtex);
    DrawObjectAt("stg16_far", p.x, p.y, p.z, 0);
}

void Stage16SkyDisplay(Task*) {
    qzTexListSetCurrent(&g_bgtex);
    // Drawn at the world origin, so the sky stays fixed in the stage instead of following the
    // camera.
    DrawObjectAt("stg16_sky", 0.0f, 0.0f, 0.0f, 0);
}

// The columns share one routine and differ in data names, height and scroll sign: at frame 10 the
// lower scrolls by -40 and the upper by 40.
const Stage16WindColumn Stage16WindColumns[2] = {
    {"stg16_wind_lower", 250.0f, -4},
    {"stg16_wind_upper", 902.02f, 4},
};

// The two wind columns: the texture picture steps with the frame counter,
// the mesh scrolls, the column turns and plays its 79-frame motion and shape
// motion, drawn without the strip flags' own blending.
void Stage16WindColumnDisplay(Task*) {
    // Read once so that picture, turn, scroll and motion of both columns agree on the frame. The
    // control flags and state words 1 and 2 are saved next, as the loop runs with its own values.
    const std::uint32_t f = FrameCounter;
    const std::uint32_t flags = qzControlFlags;
    const std::uint32_t words[2] = {RenderStateWords[1], RenderStateWords[2]};
    qzControlFlags = (flags & ~0x220u) | 0x810u;
    RenderStateWords[1] = 0xFFu;
    RenderStateWords[2] = 0x8300u;
    for (const Stage16WindColumn& c : Stage16WindColumns) {
        // One buffer serves all the lookups, each finished before the next name overwrites it. The
        // longest name, "stg16_wind_lower_motion", takes 24 bytes with its end mark.
        char name[48];
        std::snprintf(name, sizeof name, "%s_mesh", c.name);
        auto* mesh = static_cast<qzChunkModel*>(DataLibGetSymbol(name));
        // Keeps the word's top two bits and puts the picture number, 0 to 15, in place of the
        // rest: 0xC003 at frame 18 becomes 0xC002.
        if (std::uint16_t* word = Stage16TextureWord(mesh))
            *word = static_cast<std::uint16_t>((*word & 0xC000u) | (f & 15u));
        qzTexListSetCurrent(&g_wind);
        // Leaves the loop instead of returning, so the saved state below is still put back.
        if (!qzMtxPush()) break;
        qzMtxTranslateOrTop(nullptr, kStage16ColumnX, c.height, -4.0f);
        // The product is unsigned and wraps harmlessly as the counter grows. Coming after the
        // translation, the turn spins the column about its own upright line.
        const auto turn = static_cast<std::int32_t>(f * 384u);
        if (turn) qzMtxRotYOrTop(nullptr, turn);
        std::snprintf(name, sizeof name, "%s_anim", c.name);
        const auto* anim = static_cast<const MeshFrameAnim*>(DataLibGetSymbol(name));
        if (mesh && anim) MeshFrameAnimApply(mesh, c.scroll * static_cast<int>(f), anim);
        // Loops the motion: frame 78 gives 78 and frame 79 starts again at 0. The remainder is
        // taken as an integer, so a large counter loses no precision.
        const float frame = static_cast<float>(f % kStage16WindColumnFrames);
        std::snprintf(name, sizeof name, "%s_motion", c.name);
        // The motion and shape contexts are both set, at the same frame, before the tree draw that
        // uses them.
        qzMotionContextSet(static_cast<const qzMotion*>(DataLibGetSymbol(name)), frame);
        std::snprintf(name, sizeof name, "%s_shape", c.name);
        qzShapeContextSet(static_cast<const qzMotion*>(DataLibGetSymbol(name)), frame);
        // A missing column draws nothing but still reaches the pop, keeping the matrix stack
        // balanced.
        if (const auto* column = static_cast<const qzObject*>(DataLibGetSymbol(c.name))) qzObjectTreeDrawShape(column);
        qzMtxPop();
    }
    qzChunkDrawState.dirty |= 8u;
    // Only the blend bits of the current material are replaced, its other attributes staying as
    // they were; there may be no current material.
    if (qzCurrentMaterial)
        qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
    // Word 0 was not saved above, so it leaves with this fixed value, while words 1 and 2 and the
    // control flags return to what the caller had.
    RenderStateWords[0] = 0x2500u;
    qzControlFlags = flags;
    RenderStateWords[1] = words[0];
    RenderStateWords[2] = words[1];
}
