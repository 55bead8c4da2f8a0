// Stage 44, the bat hunter's treasure hunt in space: its module record, load
// and release.
#include "src/stg44_Zozeviro/stg44.h"

#include "engine/Base/Log.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_ground.h"
#include "src/effect/ef_particle.h"
#include "src/figure/brawlkin/emerald_hunt.h"
#include "src/object/comobj.h"
#include "src/object/stage_object_services.h"
#include "src/player/pl_command.h"
#include "src/player/pl_miss.h"
#include "src/player/player.h"
#include "src/stage_kit/space/ms_object_list.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_module/stage_sound_table.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include "src/enemy/Bomb/e_bomb.h"
namespace {

// --- Textures and the stage's data ---

qzTexList g_objtex, g_objtexCommon, g_bgtex;
TexlistPair g_bgTable[] = {{"bgtex44", &g_bgtex}, {nullptr, nullptr}, {nullptr, nullptr}};
constexpr int kBgLandRow = 1;
// Rows 3 and 4 get their lists by index in Stage44Load, so kUvRow and kLandRow must follow any
// change of order.
TexlistPair g_texTable[] = {
    {"objtex_stg44", &g_objtex}, {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {"landtx44_uv", nullptr},    {nullptr, nullptr},                   {nullptr, nullptr},
};
constexpr int kUvRow = 3;
constexpr int kLandRow = 4;
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};

// The hunt's piece hints: eight sets of three hint numbers.
const EmeraldHintEntry kHuntHints[] = {
    {0, 0, {0, 1, 2}},    {0, 1, {3, 4, 5}},    {0, 2, {6, 7, 8}},    {0, 3, {9, 10, 11}},
    {0, 4, {12, 13, 14}}, {0, 5, {15, 16, 17}}, {0, 6, {18, 19, 20}}, {0, 7, {21, 22, 23}},
    {-1, 0, {0, 0, 0}},
};
// Counts the real sets only, not the closing row with -1. Set n holds hints 3n to 3n + 2, so set 7
// has 21, 22 and 23.
constexpr int kHuntSetCount = 8;

// Load and free both walk this one list, so a hook added here is installed and cleared without
// further changes.
constexpr int kHookRows[] = {kHookRingLoss, kHookItemPanel, kHookDigDust, kHookEmeraldPiece, kHookEmeraldSign};

const PathRecord* const kNoPaths[] = {nullptr};
// Only the first entry is ever filled; the second stays empty and closes the table.
KillZoneEntry g_killZones[2] = {{0, nullptr}, {0, nullptr}};
FogRecord g_fog[3];
void* g_placement = nullptr;
void* g_huntFile = nullptr;
bool g_loaded = false;

const StageServices& Services() { return *StageServicesCurrent; }


// Looks up a symbol the stage counts on. A missing one is logged and returned as null, so the load
// carries on and the caller has to cope with the null.
void* Required(const char* name) {
    void* p = StageSymbol(name);
    if (!p) Magic::Base::Log(Magic::Base::kLogError, "stg44", "the stage data has no \"%s\": skipped", name);
    return p;
}

// The kill zone of the stage's kill-zone object; none without one.
const KillZoneEntry* StageKillZones() {
    // Emptied first, so that a zone object from an earlier load does not stay in the table when
    // the present data has none.
    g_killZones[0] = {0, nullptr};
    if (auto* zone = static_cast<const qzObject*>(StageSymbol("stg44_killzone"))) g_killZones[0] = {kKillZoneCharacters, zone};
    return g_killZones;
}

constexpr std::int16_t kMotionId = 86;
constexpr std::int16_t kMotionNodes = 62;

LightSlot DefaultLight(float diffuse, float ambient) {
    return {{0.3f, 0.1f, 1.0f}, diffuse, ambient, {1.0f, 1.0f, 1.0f}};
}

} // namespace

const ObjectList Stage44ObjectList = {kStage44ObjectRows, Stage44ObjectRows};

// The name is padded with spaces to eight characters. Stage44Hook is the exec here, which makes it
// the stage's own per-frame entry.
ModuleDescriptor Stage44Descriptor = {{'S', 'T', 'G', '4', '4', ' ', ' ', ' '}, kModuleKindPlay, Stage44Load,
                                     Stage44Free, {.exec = Stage44Hook}};

// Row 0 starts with id -1, meaning no motion. Stage44RegisterMotions fills both rows before the
// table is installed.
StageMotionRow Stage44MotionRows[2] = {{-1, 0, nullptr}};
// The background task blends through these pointers and not through g_fog directly, so the records
// themselves can stay private to this file.
FogRecord* Stage44FogRecords[3] = {&g_fog[0], &g_fog[1], &g_fog[2]};

void Stage44Prolog() { ModuleDescriptorSet(&Stage44Descriptor); }

// Sets the stage up through the service table: land and textures, placement, cameras, lights and
// music, then the background task, kill zones, motions, hooks and hunt tables, and last messages,
// fog, sound and debris. What it stores in this file's globals is what Stage44Free later gives
// back.
void Stage44Load() {
    const StageServices& s = Services();
    g_loaded = true;
    // Points the table back at this file's records on each load, whatever was stored there in the
    // meantime.
    Stage44FogRecords[0] = &g_fog[0];
    Stage44FogRecords[1] = &g_fog[1];
    Stage44FogRecords[2] = &g_fog[2];
    if (void* land = Required("objLandTable0044"))
        StageServiceRun(s.landInstall, static_cast<const void*>(land));
    // The land lists go into the tables before texturesLoad reads them. If a symbol is missing,
    // its row simply holds null.
    g_texTable[kUvRow].list = static_cast<qzTexList*>(Required("texlist_landtx44_uv"));
    auto* landList = static_cast<qzTexList*>(Required("texlist_landtx44"));
    g_texTable[kLandRow].list = landList;
    g_bgTable[kBgLandRow].list = landList;
    StageServiceRun(s.texturesLoad, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(s.texturesLoad, static_cast<const TexlistPair*>(g_bgTable), static_cast<qzTexList* const* const*>(nullptr));
    // Kept in a global for Stage44Free; placementSet needs the buffer and the object list
    // together.
    g_placement = StageServiceMake(s.placementLoad);
    StageServiceRun(s.placementSet, &Stage44ObjectList, g_placement);
    StageServiceRun(s.camerasLoad);
    StageServiceRun(s.particlesStart);
    const LightSlot first = DefaultLight(1.0f, 0.45f);
    const LightSlot second = DefaultLight(0.5f, 0.43f);
    StageServiceRun(s.lightDefaults, &first, &second);
    StageServiceRun(s.lightFileLoad, "stg44_light.bin");
    StageServiceRun(s.musicFadeIn, 0);
    StageServiceRun(s.musicSetStage, "m_space.adx");
    StageServiceRun(s.paths, static_cast<const PathRecord* const*>(kNoPaths));
    Stage44BgStart();
    StageServiceRun(s.killZones, StageKillZones());
    Stage44RegisterMotions();
    for (const int slot : kHookRows) StageServiceRun(s.hookInstall, slot);
    // The hints table goes in with its set count of 8; the second table argument is null.
    StageServiceRun(s.huntTablesSet, static_cast<const void*>(kHuntHints), static_cast<const void*>(nullptr), kHuntSetCount);
    // Loaded only when none is held, so a file already in hand is not overwritten and lost.
    // Stage44Free clears the pointer, which lets the next load fetch it again.
    if (!g_huntFile) g_huntFile = StageServiceMake(s.huntFileLoad, "eh0044");
    FogOnFlag = 1;
    if (!FogSuppressed) qzFogApply();
    StageServiceRun(s.messagesLoad, "mh0044");
    StageServiceRun(s.hintBoxLoad, "bh0044");
    StageServiceRun(s.fogStartDefault);
    // All three records are reset with the far distance at kFogOffFar. This has to come before the
    // two file loads, since it would wipe their values. Record 0 gets no file and so stays the "no
    // fog" end of the blend.
    for (FogRecord& f : g_fog) {
        f = FogRecord{};
        f.far = kFogOffFar;
    }
    StageServiceRun(s.fogLoad, "stg44_fogA.bin", &g_fog[1]);
    StageServiceRun(s.fogLoad, "stg44_fogB.bin", &g_fog[2]);
    // The trucks, the MadBox, the gravity sources and the fire balls play
    // stage sounds: the bank goes in with the stage sound table, or they would
    // play nothing.
    StageServiceRun(s.soundBank, "se_ac_mp.mlt", &StageCommonSoundTable);
    EnemyBombTexLoad();
    // The stage's debris: damped, a slow fall, 60 to 90 frames of life.
    EfCrash3DDamping = 0.99f;
    EfCrash3DGravity = 0.03f;
    // The base is a whole number of frames and the range a float on top of it: 60 plus up to 30.
    EfCrash3DFramesBase = 60;
    EfCrash3DFramesRange = 30.0f;
}

void Stage44Free() {
    // Makes a free without a load, or a second free, do nothing.
    if (!g_loaded) return;
    g_loaded = false;
    const StageServices& s = Services();
    StageServiceRun(s.fogReset);
    FogOnFlag = 0;
    StageServiceRun(s.fogOff);
    // The hunt file is optional at this point, and the pointer is cleared at once so that the next
    // load sees none held.
    if (g_huntFile) StageServiceRun(s.huntFileFree, g_huntFile);
    g_huntFile = nullptr;
    StageServiceRun(s.huntTablesClear, false);
    for (const int slot : kHookRows) StageServiceRun(s.hookClear, slot);
    StageServiceRun(s.hintBoxFree);
    StageServiceRun(s.messagesFree);
    StageServiceRun(s.particlesFree);
    // Takes the same tables and model lists as the load, including the null model list for the
    // background table.
    StageServiceRun(s.texturesFree, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(s.texturesFree, static_cast<const TexlistPair*>(g_bgTable), static_cast<qzTexList* const* const*>(nullptr));
    StageServiceRun(s.setObjectDelete);
    // Placed objects have been deleted by now, so the buffer goes only after them.
    if (g_placement) StageServiceRun(s.placementFree, g_placement);
    g_placement = nullptr;
    StageServiceRun(s.landManagerDelete);
    Stage44Release();
}

// Builds a table of at most one motion and installs it. Without the motion data, row 0 gets id -1
// and the table goes in empty.
void Stage44RegisterMotions() {
    auto* motion = static_cast<qzMotion*>(StageSymbol("motion_stg44_086"));
    Stage44MotionRows[0] = motion ? StageMotionRow{kMotionId, kMotionNodes, motion} : StageMotionRow{-1, 0, nullptr};
    // Closes the table after its single motion; a second motion would need a larger array, with
    // this row still last.
    Stage44MotionRows[1] = {-1, 0, nullptr};
    StageServiceRun(Services().motionsInstall, static_cast<const StageMotionRow*>(Stage44MotionRows));
}

void Stage44Release() {
    // The rows must still hold what was installed when the service removes them, so row 0 is reset
    // only afterwards.
    StageServiceRun(Services().motionsRemove, static_cast<const StageMotionRow*>(Stage44MotionRows));
    Stage44MotionRows[0] = {-1, 0, nullptr};
}
