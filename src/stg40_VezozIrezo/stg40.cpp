// Stage 40, the second space race: its module record, object list and its
// data for the space races' frame.
#include "src/stg40_VezozIrezo/stg40.h"

#include "engine/Base/Log.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_effobj.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_ground.h"
#include "src/effect/ef_lensf.h"
#include "src/effect/ef_particle.h"
#include "src/enemy/cameo/e_plok.h"
#include "src/enemy/gold/e_gold.h"
#include "src/enemy/kumi/e_kumi.h"
#include "src/enemy/murak/e_murak.h"
#include "src/enemy/namie/e_namie.h"
#include "src/enemy/path/e_path.h"
#include "src/enemy/ai/e_ai.h"
#include "src/enemy/kyoko/e_kyoko.h"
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
#include "src/object/o_searchbox.h"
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
#include "src/player/player.h"
#include "src/stage_kit/space/o_fc_fireball.h"
#include "src/stage_kit/space/object_textures.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_kit/space/fr_module.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include "src/stage_kit/space/fr_objects.h"
#include "src/stg40_VezozIrezo/stg40_objects.h"

namespace {

// --- Object list ---

constexpr ObjectListEntry Row(std::uint8_t work, void (*exec)(Task*), const char* name, std::int16_t flags = 0,
                              float rangeSq = 0.0f) {
    // The second field is 2 for all rows. Rows that leave out the last two arguments get no flags
    // and a range of 0.
    return {work, 2, flags, rangeSq, exec, name};
}

// Ranges are squared distances: 1000, 800 and 1600 units here. The rows that give a number of
// their own follow the same rule, so 360000 is 600 units and 2250000 is 1500.
constexpr float kWide = 1000000.0f;
constexpr float kMiddle = 640000.0f;
constexpr float kCourse = 2560000.0f;

// The array size comes from the header's count of 84. A row too many won't compile, but a row too
// few leaves a zeroed entry with a null exec at the end, so the two have to change together. Names
// are not unique: "PIC" stands in two rows with different functions, so only the index tells them
// apart. One function can also serve two rows, as ObjectFcMeteoMove does, once without a range and
// once with 1000 units.
const ObjectListEntry kRows[kStage40ObjectRows] = {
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
    Row(2, ObjectOri, "ORI"),
    Row(2, ObjectDynamite, "DYNAMITE"),
    Row(2, ObjectContWood, "CONTWOOD"),
    Row(2, ObjectContIron, "CONTIRON"),
    Row(6, ObjectRocket, "ROCKET"),
    Row(6, ObjectRocketMissile, "ROCKETMISSSILE"),
    Row(2, ObjectSearchBox, "SCHBOX"),
    Row(2, ObjectHintBox, "HINTBOX"),
    Row(3, ObjectMessenger, "MSGER"),
    Row(3, ObjectSwitchWeight, "SSS"),
    Row(2, ObjectSolidBox, "SOLIDBOX"),
    Row(2, ObjectDummy, "DMYOBJ"),
    Row(2, ObjectPassSwitch, "SUDS SW"),
    Row(2, ObjectSkull, "SKULL"),
    Row(3, ObjectSkullLoose, "PSKULL"),
    Row(2, ObjectVobiPipe, "VOBIPIPE"),
    Row(2, ObjectMinimal, "MINIMAL"),
    Row(2, ObjectWsmmls, "WSMMLS"),
    Row(2, ObjectContVobi, "CONTVOBI"),
    Row(2, ObjectStopLsd, "STOPLSD"),
    Row(6, ObjectGwkDai, "GWKDAI", 0x1, kWide),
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
    Row(2, EnemyGold, "E GOLD", 0x4),
    Row(2, EnemyMurak, "E MURAK", 0x4),
    Row(2, EnemyPath, "E PATH", 0x5, kWide),
    Row(2, EnemyNamieExec, "E NAMIE", 0x4),
    Row(2, ObjectLinkLink, "LINKLINK"),
    Row(2, ObjectLightZone, "LIGHT SW"),
    Row(2, ObjectStopLockOn, "STOPLOCKON", 0x1, kMiddle),
    Row(2, EnemyPlok, "PLOK THE CAT", 0x4, 4000000.0f),
    // The stage's own rows and its copies of stage 30's.
    Row(2, ObjectFcArrow, "ARROW", 0x1, 360000.0f),
    Row(2, ObjectFcGlindRb, "GLINDRB", 0x1, kCourse),
    Row(6, ObjectFcStage, "FRSTAGE", 0x1, kCourse),
    Row(2, ObjectFcMeteoMove, "METEO_MOVE"),
    Row(2, ObjectFcMeteoSet, "METEO_SET"),
    Row(2, ObjectFcgCyl1, "FCG_CYL1", 0x1, kCourse),
    Row(2, ObjectFcRingKaz, "RINGKAZ", 0x1, 2250000.0f),
    Row(2, ObjectLightBar, "LIGHTBAR", 0x1, kMiddle),
    Row(2, ObjectFcSignEnd, "SIGNEND", 0x1, kWide),
    Row(2, ObjectSignEndE, "SIGNENDE", 0x1, kMiddle),
    Row(2, ObjectFcFireBall, "FIREBALL", 0x1, kWide),
    Row(2, ObjectFcgCyl0, "FCG_CYL0", 0x1, kCourse),
    Row(2, ObjectFcgCylParts, "FCG_CYL_PARTS", 0x1, kCourse),
    Row(2, ObjectFcgCylSpark, "FCG_CYL_SPARK", 0x1, kCourse),
    Row(3, ObjectFcPic, "PIC"),
    Row(2, ObjectFcSignShip, "PIC", 0x1, kWide),
    Row(2, EnemyAiExec, "E AI", 0x4),
    Row(2, ObjectFcMeteoMove, "METEO_MOVE_F", 0x1, kWide),
    Row(2, ObjectFcSeTunnel, "SE_TUNNEL"),
};

// --- Textures, land map and the stage's data ---

qzTexList g_objtex, g_objtexCommon, g_levupdai, g_bgtex, g_bgBody1, g_bgBody2, g_bgObject2, g_bgObject1;
// The list ends at the null entry, as does the list of lists below it; a new background model has
// to go in before the null.
qzTexList* const g_bgLists[] = {&g_bgBody1, &g_bgBody2, &g_bgObject2, &g_bgObject1, nullptr};
qzTexList* const* const g_bgModels[] = {g_bgLists, nullptr};
// The unnamed rows of both tables take the land list from the data library.
TexlistPair g_bgTable[] = {{"bgtex40", &g_bgtex}, {nullptr, nullptr}, {nullptr, nullptr}};
// Not const, because the empty rows are filled while the stage loads. Row 5 is the one to be
// filled and row 6 stays empty as the end, so both empty rows are needed.
TexlistPair g_texTable[] = {
    {"objtex_stg40", &g_objtex}, {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {"landtx40_uv", nullptr},    {"levupdai_tmtex", &g_levupdai},      {nullptr, nullptr},
    {nullptr, nullptr},
};
// These are indexes into the two tables above, counted from 0: "landtx40_uv" is row 3 of the
// object textures, and the rows for the land list are 5 there and 1 in the background table. A row
// put in ahead of one of them moves it, and the number here has to follow.
constexpr int kUvRow = 3;
constexpr int kLandRow = 5;
constexpr int kBgLandRow = 1;
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};

// Pairs a map colour with a word of land attribute bits. The entries are matched by their pairing
// alone, so a colour must not be listed twice with different bits.
const LandMapColour kLandMapColours[] = {
    {0xFF000000u, 0x00000000u}, {0xFFFFFF00u, 0x00000602u}, {0xFFFF00FFu, 0x00000404u},
    {0xFF00FFFFu, 0x00000C0Cu}, {0xFFFF7D00u, 0x00000808u}, {0xFF0000FFu, 0x00001818u},
    {0xFF007D00u, 0x00001010u}, {0xFF00007Du, 0x00003030u}, {0xFF7D007Du, 0x00002020u},
    {0xFF7D0000u, 0x00006060u}, {0xFFFF7DFFu, 0x00004040u}, {0xFF007D7Du, 0x0000C0C0u},
    {0xFFFF0000u, 0x00000086u}, {0xFF00FF00u, 0x00000180u}, {0xFF7D7D00u, 0x00000100u},
    {0xFF7D7D7Du, 0x0000C300u}, {0xFFFFFFFFu, 0x00004200u},
};
// The 17 is the number of colour pairs above, written by hand; a pair added without raising it
// would not be read.
const StageLandMap kLandMap = {kLandMapColours, 17, {-1850.0f, 0.0f, 20210.525f}, {39.408867f, 0.0f, 39.473682f}};

// The fog record and the slots below are the stage's changing state. The stage record is const but
// points at both, so the shared space race code can write to them.
FogRecord g_fog;
SpaceRaceSlots g_slots;

void LoadFog() {
    // The fog service is optional: without it the record keeps its zeroed start values and the
    // stage loads all the same.
    if (StageServicesCurrent->fogStart) StageServicesCurrent->fogStart("stg40_fog.bin", &g_fog);
}

// The stage sound table: stage sounds 0 to 12 (the cylinders, the signs, the fire balls) are cues 0 to 12 of
// the stage's bank.
constexpr SeBankEntry E(int cue) { return {5, static_cast<std::int8_t>(cue), 0, 0, 0, 0}; }
// Also the size of the array below and the count in the table, so a new sound needs this raised
// and one more entry.
constexpr int kSoundRows = 13;
// An entry's place is the sound's number and its cue is the same number, so the order must stay.
// The cylinders ask for sound 0 as their hum and the spark generators for sound 1.
constexpr SeBankEntry kSounds[kSoundRows] = {E(0), E(1), E(2), E(3), E(4), E(5), E(6), E(7), E(8), E(9), E(10), E(11), E(12)};
const SeBankTable kSoundTable = {kSoundRows, {0, 0, 0}, kSounds};

// All that sets this stage apart for the shared space race code, which gets the same record at
// load and at free. The fields are filled by position, with no names, so a value in the wrong
// place may still compile when its neighbour has the same type, as the many strings do. The
// functions in it are called back by the shared code: the background start, the motions' register
// and release, and the fog.
const SpaceRaceStage kStage = {
    "stg40",
    nullptr,
    "objLandTable0040",
    false,
    3500.0f,
    "VEZOZIREZO.BMP",
    &kLandMap,
    "texlist_landtx40_uv",
    "texlist_landtx40",
    g_texTable,
    kUvRow,
    kLandRow,
    g_texModels,
    g_bgTable,
    kBgLandRow,
    g_bgModels,
    &Stage40ObjectTextures,
    &g_objtex,
    &Stage40ObjectList,
    "stg40_light.bin",
    "f_chase.adx",
    "stg40_paths",
    "stg40_killzones",
    Stage40BgStart,
    Stage40RegisterMotions,
    Stage40Release,
    "mh0040",
    "bh0040",
    LoadFog,
    "se_ac_fc.mlt",
    &kSoundTable,
    0.03f,
    nullptr,
    nullptr,
    nullptr,
    &g_slots,
};

} // namespace

// A const at this level would be private to its source file; the extern declaration in the header
// is what lets others link to it.
const ObjectList Stage40ObjectList = {kStage40ObjectRows, kRows};

// The name is exactly eight characters, "STG40" and three spaces, with no ending zero, so it can't
// be handled as a C string.
ModuleDescriptor Stage40Descriptor = {{'S', 'T', 'G', '4', '0', ' ', ' ', ' '}, kModuleKindPlay, Stage40Load,
                                     Stage40Free, {.exec = NullTaskFunc}};

// The id -1 in the first row marks the end, so the table reads as empty until the motions are
// registered. There is room for one motion and the end row.
StageMotionRow Stage40MotionRows[2] = {{-1, 0, nullptr}};

// Only hands over the descriptor; nothing is loaded until the module code calls Stage40Load
// through it.
void Stage40Prolog() { ModuleDescriptorSet(&Stage40Descriptor); }

void Stage40Load() { SpaceRaceLoad(kStage); }

// Has to be given the same record as Stage40Load, since the slots and tables to release are
// reached through it.
void Stage40Free() { SpaceRaceFree(kStage); }

// Not called directly here: the shared load reaches it through the stage record, and
// Stage40Release undoes it on the same rows.
void Stage40RegisterMotions() { SpaceRaceMotionsRegister(Stage40MotionRows, "motion_stg40_086"); }

void Stage40Release() { SpaceRaceMotionsRelease(Stage40MotionRows); }
