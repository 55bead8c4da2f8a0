// Stage 22, the machine factory: its module record, object list, load and
// release, the per-frame hook that derives the gravity angles and axis code
// from the gravity vector, and the object-set manager.
#include "src/stg22_DedarAduvez/stg22.h"

#include <cmath>

#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_effobj.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_lensf.h"
#include "src/effect/ef_particle.h"
#include "src/enemy/ai/e_ai.h"
#include "src/enemy/cameo/e_plok.h"
#include "src/enemy/gold/e_gold.h"
#include "src/enemy/kumi/e_kumi.h"
#include "src/enemy/murak/e_murak.h"
#include "src/enemy/path/e_path.h"
#include "src/object/comobj.h"
#include "src/object/minimal.h"
#include "src/object/o_balloon.h"
#include "src/object/o_bunchin.h"
#include "src/object/o_colli_shape.h"
#include "src/object/o_container.h"
#include "src/object/o_dashpanel.h"
#include "src/object/o_dynamite.h"
#include "src/object/o_emerald.h"
#include "src/object/o_goalring.h"
#include "src/object/o_gwkdai.h"
#include "src/object/o_hintbox.h"
#include "src/object/o_ironball2.h"
#include "src/object/o_item.h"
#include "src/object/o_itembox.h"
#include "src/object/o_kd_asiba.h"
#include "src/object/o_kd_door.h"
#include "src/object/o_kd_ring.h"
#include "src/object/o_kd_warphole.h"
#include "src/object/o_levupdai.h"
#include "src/object/o_light.h"
#include "src/object/o_messenger.h"
#include "src/object/o_ring.h"
#include "src/object/o_rocket.h"
#include "src/object/o_rocketmissile.h"
#include "src/object/o_savepoint.h"
#include "src/object/o_skull.h"
#include "src/object/o_solidbox.h"
#include "src/object/o_spring.h"
#include "src/object/o_switch.h"
#include "src/object/o_trigger.h"
#include "src/object/o_udreel.h"
#include "src/object/o_vobikey.h"
#include "src/object/stage_object_services.h"
#include "src/player/kill_zone_table.h"
#include "src/player/pl_command.h"
#include "src/player/pl_miss.h"
#include "src/stage_kit/final_base/lazer_barrier.h"
#include "src/stage_kit/final_base/o_cg_ditch.h"
#include "src/stage_kit/final_base/object_textures.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_module/stage_sound_table.h"
#include "src/stg22_DedarAduvez/stg22_bg.h"
#include "src/stg22_DedarAduvez/stg22_objects.h"
#include "src/stg22_DedarAduvez/stg22_texlists.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

namespace {

// --- Object list ---

constexpr ObjectListEntry Row(std::uint8_t work, void (*exec)(Task*), const char* name, std::int16_t flags = 0,
                              float rangeSq = 0.0f) {
    // The second field is 2 for every row, so it is not a parameter. A row that leaves out the
    // last two arguments gets no flags and a range of zero.
    return {work, 2, flags, rangeSq, exec, name};
}

// The array bound is the same kStage22ObjectRows that Stage22ObjectList hands out as its count.
// Too many rows fail to compile, but too few leave zeroed rows with a null exec at the end, so
// change the constant together with the list. Names are not unique keys: "SWDRNGC" stands on two
// rows with different functions. The ranges are squares, so 1000000 is 1000 units and 4000000 is
// 2000.
const ObjectListEntry kRows[kStage22ObjectRows] = {
    Row(2, ObjectRing, "RING", 0x10),
    Row(2, ObjectRingLinear, "RING_LINEAR", 0x20),
    Row(2, ObjectRingCircle, "RING_CIRCLE", 0x20),
    Row(2, ObjectSpringA, "SPRA"),
    Row(2, ObjectSpringB, "SPRB"),
    Row(2, ObjectWideSpring, "3SPRING"),
    Row(6, ObjectJumpLauncher, "BIGJUMP"),
    Row(2, ObjectDashPanel, "KASOKU"),
    Row(14, SavepointExec, "SAVEPOINT"),
    Row(2, ObjectSwitch, "SWITCH"),
    Row(2, ObjectItemBox, "ITEMBOX", 0x30),
    Row(2, ObjectItemBoxAir, "ITEMBOXAIR", 0x30),
    Row(2, ObjectItemBalloon, "ITEMBOXBALLOON", 0x30),
    Row(2, ObjectLevUpDai, "LEVUPDAI"),
    Row(2, ObjectGoalRing, "GOALRING"),
    Row(2, ObjectEmerald, "EMERALD", 0x4),
    Row(2, ObjectPulley, "UDREEL"),
    Row(2, ObjectCgOri, "ORI", 0x1, 1000000.0f),
    Row(2, ObjectDynamite, "DYNAMITE"),
    Row(2, ObjectCgWood, "CGWOOD", 0x1, 4000000.0f),
    Row(2, ObjectCgIron, "CGIRON", 0x1, 4000000.0f),
    Row(6, ObjectRocket, "ROCKET"),
    Row(6, ObjectRocketMissile, "ROCKETMISSSILE"),
    Row(2, ObjectHintBox, "HINTBOX"),
    Row(3, ObjectMessenger, "MSGER"),
    Row(2, ObjectSGolid, "SGOLID", 0x1, 4000000.0f),
    Row(2, ObjectDummy, "DMYOBJ"),
    Row(2, ObjectPassSwitch, "SUDS SW"),
    Row(2, ObjectSkull, "SKULL"),
    Row(3, ObjectSkullLoose, "PSKULL"),
    Row(2, ObjectVobiPipe, "VOBIPIPE"),
    Row(2, ObjectMinimal, "MINIMAL"),
    Row(2, ObjectWsmmls, "WSMMLS"),
    Row(2, ObjectContVobi, "CONTVOBI"),
    Row(2, ObjectStopLsd, "STOPLSD"),
    Row(6, ObjectGwkDai, "GWKDAI", 0x1, 1000000.0f),
    Row(6, ObjectKdAsiba, "KDASIBA"),
    Row(2, ObjectKdWarpHole, "KDWARPHOLE", 0x4),
    Row(6, ObjectKdDoor, "KDDOOR"),
    Row(2, ObjectKdItemBox, "KDITEMBOX", 0x30),
    Row(2, ObjectKdRingLine, "KDDRNGL", 0x20),
    Row(2, ObjectKdRingCircle, "KDDRNGC", 0x20),
    Row(2, ObjectKdSpring, "KDSPRING"),
    Row(2, ObjectKdSpringB, "KDSPRINGB"),
    Row(2, ObjectCollisionSphere, "SPHERE"),
    Row(2, ObjectCollisionCylinder, "CCYL"),
    Row(2, ObjectCollisionBox, "CCUBE"),
    Row(2, ObjectCollisionWall, "CWALL"),
    Row(2, ObjectCollisionCircle, "CCIRCLE"),
    Row(2, ObjectModMod, "MODMOD"),
    Row(2, EFFOBJ0, "EFFOBJ0"),
    Row(2, EFLENSF0, "EFLENSF0", 0x2),
    Row(6, ObjectBunchin, "BUNCHIN"),
    Row(2, ObjectIronBall, "IRONBALL2"),
    Row(2, EnemyKumi, "E KUMI", 0x4),
    Row(2, EnemyAiExec, "E AI"),
    Row(2, ObjectLightZone, "LIGHT SW"),
    Row(2, ObjectSwRingLine, "SWDRNGL"),
    Row(2, ObjectSwRingCircle, "SWDRNGC"),
    Row(2, ObjectCgSwRingCircle, "SWDRNGC"),
    Row(2, ObjectLinkLink, "LINKLINK"),
    Row(2, EnemyPlok, "PLOK THE CAT", 0x4, 4000000.0f),
    Row(2, EnemyPath, "E PATH", 0x5, 1000000.0f),
    Row(2, EnemyGold, "E GOLD", 0x4),
    Row(2, EnemyMurak, "E MURAK", 0x4),
    Row(2, ObjectCgShutter, "SHUTTER", 0x1, 1000000.0f),
    Row(2, ObjectGlind, "GLIND"),
    Row(2, ObjectKaz3, "KAZ3", 0x1, 1000000.0f),
    Row(6, ObjectGSwitch2, "GSWITCH2"),
    Row(2, ObjectPoison, "POISON", 0x1, 1000000.0f),
    Row(2, ObjectLightA, "LIGHT_A"),
    Row(2, ObjectLightBcde, "LIGHT_BCDE"),
    Row(2, ObjectDitch, "DITCH"),
    Row(2, ObjectMecha, "MECHA"),
    Row(2, ObjectCapsule, "CAPSULE"),
    Row(6, ObjectLazer, "LAZER"),
    Row(3, ObjectCgPic, "PIC"),
    Row(2, ObjectArrow, "ARROW"),
    Row(2, ObjectEeCont, "EECONT", 0x1, 1000000.0f),
};

// --- Textures, land map and the stage's data ---

qzTexList g_objtex, g_objtexCommon, g_bgtex;
// The fourth row takes the land list from the data library at load; the
// fifth only binds the background's list (it is loaded with its own table).
TexlistPair g_texTable[] = {
    {"objtex_stg22", &g_objtex}, {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {"landtx22", nullptr},       {nullptr, &g_bgtex},                   {nullptr, nullptr},
};
// Ends with a null pair, as g_texTable does. The same table goes to the load and the free, so both
// see the same entries.
TexlistPair g_bgTable[] = {{"bgtex22", &g_bgtex}, {nullptr, nullptr}};
qzTexList* const* const g_bgModels[] = {Stage22BgTexLists, nullptr};
// The tubes' hatch, capsule and ring lists take their pictures by name.
qzTexList* const g_tubeLists[] = {&Stage22HatchTexList, &Stage22CapsuleTexList, &Stage22RingTexList, nullptr};
// A null-ended list of null-ended lists. A new model list must go in before the final nullptr, and
// it then takes part in both texturesLoad and texturesFree.
qzTexList* const* const g_texModels[] = {EffCommonTexLists, g_tubeLists,   Stage22OwnTexLists,
                                         LazerTexLists,     DitchTexLists, nullptr};

// Pairs a picture colour, written with a full 0xFF top byte, with the value that colour stands for
// on the land map. Black gives 0.
const LandMapColour kLandMapColours[] = {
    {0xFF000000u, 0x0},     {0xFFFFFF00u, 0x8C2},   {0xFFFF0000u, 0x1886}, {0xFFFF00FFu, 0x1180},
    {0xFF00FFFFu, 0x18004}, {0xFFFF7D00u, 0x210C},  {0xFF0000FFu, 0x16300}, {0xFF007D00u, 0x20010},
    {0xFF7D007Du, 0x4200},  {0xFF7D0000u, 0xC620},  {0xFF007D7Du, 0x460},   {0xFF00FF00u, 0x30040},
    {0xFF00007Du, 0x60000},
};
// The 13 is the number of rows in kLandMapColours, written by hand. Adding or removing a colour
// means changing it here too.
const StageLandMap kLandMap = {kLandMapColours, 13, {-11300.0f, 0.0f, 703.1494f}, {26.590910f, 0.0f, 26.574802f}};

KillZoneEntry g_killZones[kKillZoneTableRoom]; // the data's table read into the game's rows
FogRecord g_fog;
// Holds the placement handle from Stage22Load until Stage22Free gives it back and sets it to null.
StageModuleSlots g_slots;
// True between a load and the matching free. Stage22Free tests it so that a second call releases
// nothing.
bool g_loaded = false;

// Reads the current pointer on each call and dereferences it without a test, so the services must
// be in place before the load, the free or a voice call runs.
const StageServices& Services() { return *StageServicesCurrent; }
constexpr int kEffectQueue = 256;


// The stage's paths and kill zones come with its data: a null-ended list
// of path records and a null-ended list of kill-zone rows.
const PathRecord* const* StagePaths() {
    // Stands in when the data has no path symbol: the caller still gets a valid list whose first
    // entry is the terminator, never a null pointer.
    static const PathRecord* const kNone[] = {nullptr};
    auto* list = static_cast<const PathRecord* const*>(StageSymbol("stg22_paths"));
    return list ? list : kNone;
}
const KillZoneEntry* StageKillZones() {
    // Copies the rows into g_killZones, with the array's size passed as the limit. The returned
    // pointer is to that one static array, so it stays valid after the call, and a later call
    // writes over the same rows.
    KillZoneTableRead(static_cast<const KillZoneDataRow*>(StageSymbol("stg22_killzones")), g_killZones, kKillZoneTableRoom);
    return g_killZones;
}

// Motions 200, 201 and 86 of 62 nodes, held with the stage's data.
struct MotionName {
    std::int16_t id;
    const char* symbol;
};
// Stage22MotionRows has four rows: these three and a terminator. A fourth name here needs a larger
// array there.
constexpr MotionName kMotionNames[3] = {{200, "motion_stg22_200"}, {201, "motion_stg22_201"}, {86, "motion_stg22_086"}};
constexpr std::int16_t kMotionNodes = 62;

// Builds the motion table from the motions the data really holds. Missing ones are skipped without
// leaving a gap: if only 201 is absent, row 0 is 200, row 1 is 86 and row 2 is the terminator.
void MotionRowsFill() {
    int n = 0;
    for (const MotionName& m : kMotionNames) {
        auto* motion = static_cast<qzMotion*>(StageSymbol(m.symbol));
        if (motion) Stage22MotionRows[n++] = {m.id, kMotionNodes, motion};
    }
    // n is the count of motions found, 0 to 3, so the terminator lands right after the last one
    // and always inside the four rows. With none found it goes in row 0 and the table is empty.
    Stage22MotionRows[n] = {-1, 0, nullptr};
}

// Both default lights share the two fixed vectors; only the diffuse and ambient amounts differ
// between them.
LightSlot DefaultLight(float diffuse, float ambient) {
    return {{0.3f, 0.1f, 1.0f}, diffuse, ambient, {1.0f, 1.0f, 1.0f}};
}

// Leaves the fog settings unapplied while FogSuppressed is set, even though the load has already
// turned FogOnFlag on.
void FogApplyUnlessLocked() {
    if (!FogSuppressed) qzFogApply();
}

// --- Voice hints ---

constexpr qzVector kHintPointA = {-10645.0f, -1007.0f, -2908.0f};
constexpr qzVector kHintPointB = {-9835.0f, -1027.0f, -2905.0f};
// The heard marks are separate bits kept in the manager's entity index, so each hint is remembered
// without disturbing the other.
constexpr std::uint8_t kHintHeardA = 0x1;
constexpr std::uint8_t kHintHeardB = 0x2;

void Voice(int clip) { StageServiceRun(Services().voicePlay, clip); }

} // namespace

const ObjectList Stage22ObjectList = {kStage22ObjectRows, kRows};

// The name field is filled letter by letter to eight characters, padded with spaces and with no
// ending zero, so it must not be read as a C string.
ModuleDescriptor Stage22Descriptor = {{'S', 'T', 'G', '2', '2', ' ', ' ', ' '}, kModuleKindPlay, Stage22Load,
                                     Stage22Free, {.exec = Stage22Hook}};

// Starts as an empty table, so a remove that comes before the first fill meets the terminator at
// once.
StageMotionRow Stage22MotionRows[4] = {{-1, 0, nullptr}};
// The running manager task, or null. Null is what makes Stage22Hook create one, so whatever ends
// the task has to clear this.
Task* Stage22ObjSetMan = nullptr;

// Only makes the descriptor current; the loading itself is done by Stage22Load, through the
// descriptor.
void Stage22Prolog() { ModuleDescriptorSet(&Stage22Descriptor); }

// Runs in a fixed order: land and its map, texture lists, placement, lights and music, paths and
// kill zones, motions, then fog, messages and sound. Several steps use what an earlier one stored,
// so check the data a call takes before moving it.
void Stage22Load() {
    const StageServices& s = Services();
    g_loaded = true;
    // The effect pieces of this land take a sorted queue of 256.
    StageServiceRun(s.landInstallSized, kEffectQueue, static_cast<const void*>(StageSymbol("objLandTable0022")));
    StageServiceRun(s.landMapLoad, "REZIZ.BMP", &kLandMap);
    Stage22BgLists.uv = static_cast<qzTexList*>(StageSymbol("texlist_landtx22_uv"));
    Stage22BgLists.x = static_cast<qzTexList*>(StageSymbol("texlist_landtx22_x"));
    // These two are drawn as the data holds them and are not bound to the
    // background list: the free would clear their texture records, which
    // the data may share with the land's own list.
    g_texTable[3].list = static_cast<qzTexList*>(StageSymbol("texlist_landtx22"));
    // The background goes first because the last real row of g_texTable has no file name and only
    // binds g_bgtex, which this call fills.
    StageServiceRun(s.texturesLoad, g_bgTable, g_bgModels);
    // The land list must already be in row index 3 of g_texTable by now; until the load sets it,
    // that pointer is null.
    StageServiceRun(s.texturesLoad, g_texTable, g_texModels);
    Stage22ObjectTextures = &g_objtex;
    // The handle is kept because the free needs it as well as the placementSet call that follows.
    g_slots.placement = StageServiceMake(s.placementLoad);
    StageServiceRun(s.placementSet, &Stage22ObjectList, g_slots.placement);
    StageServiceRun(s.camerasLoad);
    StageServiceRun(s.particlesStart);
    // The two slots are 1.0 diffuse with 0.45 ambient, and 0.5 diffuse with 0.43 ambient. They are
    // set before the light file is read, so the lights have values ahead of it.
    const LightSlot first = DefaultLight(1.0f, 0.45f);
    const LightSlot second = DefaultLight(0.5f, 0.43f);
    StageServiceRun(s.lightDefaults, &first, &second);
    StageServiceRun(s.lightFileLoad, "stg22_light.bin");
    StageServiceRun(s.musicFadeIn, 0);
    StageServiceRun(s.musicSetStage, "c_gadget.adx");
    StageServiceRun(s.paths, StagePaths());
    Stage22TubePathsLoad();
    Stage22BgStart();
    StageServiceRun(s.killZones, StageKillZones());
    Stage22RegisterMotions();
    StageServiceRun(s.hookInstall, static_cast<int>(kHookRingLoss));
    StageServiceRun(s.hookInstall, static_cast<int>(kHookItemPanel));
    StageServiceRun(s.fogStart, "stg22_fog.bin", &g_fog);
    FogOnFlag = 1;
    FogApplyUnlessLocked();
    StageServiceRun(s.objectLightsStart);
    StageServiceRun(s.messagesLoad, "mh0022");
    StageServiceRun(s.hintBoxLoad, "bh0022");
    StageServiceRun(s.callbacksSet);
    // The tubes, the lever, the laser, the tank and the hatch play stage
    // sounds 0x00 to 0x1B: the bank goes in with the stage sound table.
    StageServiceRun(s.soundBank, "se_ac_cg.mlt", &StageCommonSoundTable);
    // Marked present even when the picture could not be read: value
    // lookups then give their callers' defaults rather than all bits.
    LandMapLoaded = 1;
}

// Undoes the load's work through the matching services, then drops the pointers into the stage's
// data so that none outlives it.
void Stage22Free() {
    // The module stays current after its unload until another prolog
    // replaces it: what the load made is released once.
    if (!g_loaded) return;
    // Cleared before the releases start, so a repeated call returns at the test above.
    g_loaded = false;
    const StageServices& s = Services();
    StageServiceRun(s.hintBoxFree);
    StageServiceRun(s.messagesFree);
    StageServiceRun(s.objectLightsFree);
    StageServiceRun(s.fogReset);
    FogOnFlag = 0;
    StageServiceRun(s.fogOff);
    StageServiceRun(s.hookClear, static_cast<int>(kHookRingLoss));
    StageServiceRun(s.hookClear, static_cast<int>(kHookItemPanel));
    StageServiceRun(s.particlesFree);
    // Uses the table as the load left it, with the land list still in its fourth row.
    StageServiceRun(s.texturesFree, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(s.texturesFree, static_cast<const TexlistPair*>(g_bgTable), g_bgModels);
    StageServiceRun(s.setObjectDelete);
    // The handle may be null if the load produced none, and then there is nothing to give back.
    if (g_slots.placement) StageServiceRun(s.placementFree, g_slots.placement);
    g_slots.placement = nullptr;
    // The value map goes with the stage (the next stage may have none).
    StageServiceRun(s.landMapFree);
    StageServiceRun(s.landManagerDelete);
    Stage22ReleaseShared();
    Stage22ObjectTextures = nullptr;
    Stage22BgLists = {};
    // Forgetting the task here lets the hook build a new manager on the next visit. If the old
    // task is destroyed later, its destructor finds no match and changes nothing.
    Stage22ObjSetMan = nullptr;
}

// Fills the table before installing it, because the service is given the table itself and reads up
// to its -1 row.
void Stage22RegisterMotions() {
    MotionRowsFill();
    StageServiceRun(Services().motionsInstall, static_cast<const StageMotionRow*>(Stage22MotionRows));
}

void Stage22ReleaseShared() {
    // Removal has to come before the reset below: once row 0 is the terminator, the table no
    // longer says which motions were installed.
    StageServiceRun(Services().motionsRemove, static_cast<const StageMotionRow*>(Stage22MotionRows));
    Stage22MotionRows[0] = {-1, 0, nullptr};
}

// --- Gravity ---

int GravityAxisCodeOf(const qzVector* v) {
    // Code 0 is the fallback: it covers gravity along +x and any slanted direction. For example
    // (0, -1, 0) gives 3, while (0.7, -0.7, 0) passes no test and stays 0. For a unit vector at
    // most one test can pass, since two components beyond 0.9 would have squares summing above 1.
    int code = 0;
    if (v->x < -0.9f) code = 1;
    if (v->y > 0.9f) code = 2;
    if (v->y < -0.9f) code = 3;
    if (v->z > 0.9f) code = 4;
    if (v->z < -0.9f) code = 5;
    return code;
}

// Gives 1 only strictly inside an axis-aligned box; a point exactly on a face counts as outside.
// kHintPointB lies inside it, while kHintPointA, with x at -10645, falls short of the -10410 side.
int GravityRoomTest(const qzVector* p) {
    return p->x > -10410.0f && p->x < -8546.0f && p->y > -1442.0f && p->y < -475.0f && p->z > -3517.0f &&
                   p->z < -2292.0f
               ? 1
               : 0;
}

// Turns a gravity vector into two tilt angles, with straight down (0, -1, 0) as the zero pose.
// Gravity along +x gives a Z angle of about a quarter turn, along -x the same with a minus sign,
// and straight up about half a turn. When gravity lies purely along z, the Z angle has no meaning
// and is set to 0. The vector should be of unit length, because the X angle comes from the arcsine
// of a single component.
void GravityAnglesOf(const qzVector* g, std::int32_t* angleX, std::int32_t* angleZ) {
    // Angle units per radian, 65536 / (2 * pi): a full turn is 65536 and a quarter turn 16384.
    constexpr float kUnits = 10430.378f;
    // A component a rounding step beyond 1 must not give NaN.
    *angleX = static_cast<std::int32_t>(std::asin(std::fmax(-1.0f, std::fmin(1.0f, -g->z))) * kUnits);
    *angleZ = (g->x == 0.0f && g->y == 0.0f) ? 0 : static_cast<std::int32_t>(-std::atan2(-g->x, -g->y) * kUnits);
}

// Updates the direction and everything derived from it together, so code that reads the angles or
// the axis code in the same frame does not have to wait for Stage22Hook.
void GravitySetDirection(const qzVector* g) {
    GravityDirection = *g;
    GravityAnglesOf(g, &GravityAngleX, &GravityAngleZ);
    GravityAxisMode = GravityAxisCodeOf(g);
}

void Stage22Hook(Task*) {
    // Worked out afresh on every call, so a direct write to GravityDirection also reaches the
    // angles and the axis code.
    GravityAnglesOf(&GravityDirection, &GravityAngleX, &GravityAngleZ);
    GravityAxisMode = GravityAxisCodeOf(&GravityDirection);
    // Creates the manager on the first call after a load. If the task cannot be created the
    // pointer stays null, and the next call tries again.
    if (!Stage22ObjSetMan) {
        Task* task = TaskCreateWithWork(kTaskEntity, 2, ObjSetManExec, "ObjSetManExec");
        if (task) {
            // Without this destructor the pointer would outlive the task, and the hook would never
            // make a replacement.
            task->destructor = Stage22ObjSetManDestroy;
            Stage22ObjSetMan = task;
        }
    }
}

void ObjSetManExec(Task* task) {
    // Having no children is the sign that the tubes are not built yet. They are created with this
    // task as parent, so later frames skip the loop.
    if (!task->firstChild) {
        for (const TubeRecord& record : Stage22TubeTable) TubeCreate(task, &record);
    }
    // The tubes above are built for every story; only the voice lines below depend on this one.
    if (StoryKind != 1) return;
    EntityData* e = task->entity;
    const StageClock& c = StageTime;
    // The clock is compared for equality, so the line plays on the fifth frame and not on later
    // ones.
    if (c.minutes == 0 && c.seconds == 0 && c.frames == 5) Voice(kStage22VoiceStart);
    if (!StageOver) {
        // After the two-minute line the reminder comes at each even minute from 4 on: 4:00, 6:00,
        // 8:00, but not 5:00. It stops once the player has reached point B.
        if (c.minutes == 2 && c.seconds == 0 && c.frames == 0) Voice(kStage22VoiceTwoMinutes);
        else if (c.minutes >= 4 && c.minutes % 2 == 0 && c.seconds == 0 && c.frames == 0 && !(e->index & kHintHeardB))
            Voice(kStage22VoiceReminder);
    }
    // The bit is tested first, so the distance check ends once the hint has played.
    if (!(e->index & kHintHeardA) && PlayerWithinRadius(&kHintPointA, kStage22HintRadius)) {
        Voice(kStage22VoicePointA);
        e->index |= kHintHeardA;
    }
    if (!(e->index & kHintHeardB) && PlayerWithinRadius(&kHintPointB, kStage22HintRadius)) {
        Voice(kStage22VoicePointB);
        // Besides keeping this hint from repeating, the bit silences the even-minute reminder.
        e->index |= kHintHeardB;
    }
}

void Stage22ObjSetManDestroy(Task* task) {
    // Clears the pointer only if it still names this task, so the late end of an old manager
    // cannot erase a newer one.
    if (Stage22ObjSetMan == task) Stage22ObjSetMan = nullptr;
}
