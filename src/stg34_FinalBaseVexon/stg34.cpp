// Stage 34, the first stage of the final base: its module record, object
// list, load and release, and its per-frame hook.
#include "src/stg34_FinalBaseVexon/stg34.h"

#include <cmath>
#include "graphics/math/qz_matrix.h"
#include "graphics/shader/qxv_shader.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/collision/c_colli.h"
#include "src/enemy/e1000/e_1000.h"
#include "src/enemy/ghost/e_ghost.h"
#include "src/enemy/pathmurak/e_pathmurak.h"
#include "src/enemy/saru/e_saru.h"
#include "src/player/kill_zone_table.h"
#include "src/player/player_control.h"
#include "src/stage_kit/final_base/cc_hints.h"
#include "src/stage_kit/final_base/cc_objects.h"
#include "src/stage_kit/final_base/o_cc_asiba.h"
#include "src/stage_kit/final_base/o_cc_block.h"
#include "src/stg34_FinalBaseVexon/o_cc_elepil.h"
#include "src/stage_kit/final_base/o_cc_lazer.h"
#include "src/stage_kit/final_base/o_cc_shutter.h"
#include "src/stage_kit/final_base/o_cc_switch.h"
#include "src/stg34_FinalBaseVexon/stg34_bg.h"
#include "src/stg34_FinalBaseVexon/stg34_bgclip.h"
#include "src/text/message_file.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_effobj.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_ground.h"
#include "src/effect/ef_lensf.h"
#include "src/effect/ef_particle.h"
#include "src/enemy/cameo/e_plok.h"
#include "src/enemy/gold/e_gold.h"
#include "src/enemy/murak/e_murak.h"
#include "src/enemy/namie/e_namie.h"
#include "src/enemy/path/e_path.h"
#include "src/enemy/ai/e_ai.h"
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
#include "src/player/pl_command.h"
#include "src/player/pl_miss.h"
#include "src/player/player.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_module/stage_sound_table.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

// Sets the stage up from its data library, takes it down again and runs its events each frame. The
// prolog registers the descriptor, through which load, free and the hook are reached; load and
// free work through the current stage services and must mirror each other. The hook's first call
// starts the music and the first hint, then hands over to Stage34HookExec, which plays the hum,
// gives the second hint and starts a child task that changes the track after the drop. Separately,
// the InputColi task holds player 1's controls until Vexon touches its box.
StageMotionRow Stage34MotionRows[3] = {{-1, 0, nullptr}};
// The task pointer is set while a music switch is watching the player, and the flag once the lower
// track has started. Stage34HookExec starts a new switch only when both are clear.
Stage34MusicSwitch Stage34MusicSwitchState = {nullptr, false};

namespace {

// --- Object list ---

constexpr ObjectListEntry Row(std::uint8_t work, void (*exec)(Task*), const char* name, std::int16_t flags = 0,
                              float rangeSq = 0.0f) {
    // The parameters are in a different order from the entry's fields, so that the flags and range
    // can be left out. The second field is 2 for all rows.
    return {work, 2, flags, rangeSq, exec, name};
}

// The ranges are squared distances: 1000, 600 for the blocks and 750 for the walkers.
constexpr float kWide = 1000000.0f;
constexpr float kBlock = 360000.0f;
constexpr float kWalker = 562500.0f;

// In this table each row with a range also has flag bit 0x1, and the rows without that bit leave
// the range at 0. The array's size is fixed, so a missing row would not fail to compile but leave
// an empty entry at the end.
const ObjectListEntry kRows[kStage34ObjectRows] = {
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
    Row(2, EnemyGhost, "E GHOST", 0x4),
    Row(2, EnemySaru, "E SARU", 0x4),
    Row(2, EnemyE1000, "E 1000", 0x4),
    Row(2, EnemyPath, "E PATH", 0x5, kWide),
    Row(2, EnemyGold, "E GOLD", 0x4),
    Row(2, EnemyPlok, "PLOK THE CAT", 0x4),
    Row(2, ObjectGLightSw, "G LIGHT SW", 0x1, kWide),
    Row(2, ObjectSwRingLine, "SWDRNGL", 0x20),
    Row(2, ObjectSwRingCircle, "SWDRNGC", 0x20),
    // The final base's family.
    Row(0x2, ElepilInit, "ELEPIL", 0x1, kWide),
    Row(0x2, Elepil2Init, "ELEPIL2", 0x1, kWide),
    Row(0xE, BlockInit, "BLOCK", 0x1, kBlock),
    Row(0xE, Block2Init, "BLOCK2", 0x1, kBlock),
    Row(0x2, ShutterInit, "SHUTTER", 0x1, kWide),
    Row(0x6, StepInit, "STEP", 0x1, kWide),
    Row(2, ObjectDummy, "DMYOBJ"),
    Row(2, ObjectDummy, "DMYOBJ"),
    Row(2, ObjectDummy, "DMYOBJ"),
    Row(0x6, LazerInit, "LAZER"),
    Row(0x6, StepBInit, "STEPB", 0x1, kWide),
    Row(0x2, CcSwitchExec, "CC SWITCH", 0x2),
    Row(2, ObjectLightZone, "LIGHT SW"),
    Row(2, EnemyAiExec, "E AI", 0x4),
    Row(2, EnemyNamieExec, "E NAMIE", 0x4),
    Row(2, EnemyMurak, "E MURAK", 0x5, kWalker),
    Row(2, EnemyPathMurak, "E PATHMURAK", 0x5, kWalker),
    Row(2, ObjectNoInpCol, "NOINPCOL", 0x1, kWide),
};

// --- Textures and the stage's data ---

qzTexList g_objtex, g_objtexCommon;
// The stage table's last row and the background table's second take the land
// list from the data library at load, the background's first its own list.
TexlistPair g_texTable[] = {
    {"objtex_stg34", &g_objtex},   {"objtex_cc_common", &CcCommonTexList}, {"efftex_common", &EffCommonTexList},
    {"objtex_common", &g_objtexCommon}, {"stg34_water", &Stage34WaterTexList}, {"stg34_water2", &texlist_stg34_water2},
    {"cc_poison", &CcPoisonTexList},    {nullptr, nullptr},                {nullptr, nullptr},
};
// This is the index of the first empty pair in g_texTable. A row added before it must move this
// number too, or the load would overwrite another row's list. The pair after it stays empty.
constexpr int kLandRow = 7;
// The platforms' own lists take their pictures by name from the rows above.
qzTexList* const* const g_texModels[] = {EffCommonTexLists, CcStepTexListGroup, nullptr};
TexlistPair g_bgTable[] = {{"bgtex34", nullptr}, {nullptr, nullptr}, {nullptr, nullptr}};
// Row 0 is the background's own list and row 1 the land list; row 2 stays empty.
constexpr int kBgLandRow = 1;

KillZoneEntry g_killZones[kKillZoneTableRoom]; // the data's table read into the game's rows
// This stands in for a missing path table, so the paths service still gets a list, one whose first
// entry is null.
const PathRecord* const kNoPaths[] = {nullptr};
// The handle from placementLoad is kept so that Stage34Free can hand the same one to
// placementFree.
void* g_placement = nullptr;
bool g_loaded = false;

// The pointer is followed without a test, so a service table must be current before the load, the
// free or the motion calls run.
const StageServices& Services() { return *StageServicesCurrent; }


const KillZoneEntry* StageKillZones() {
    // The rows are read again at each call into the one static array, so an earlier result is
    // overwritten by the next call.
    KillZoneTableRead(static_cast<const KillZoneDataRow*>(StageSymbol("stg34_killzones")), g_killZones, kKillZoneTableRoom);
    return g_killZones;
}
const PathRecord* const* StagePaths() {
    auto* list = static_cast<const PathRecord* const*>(StageSymbol("stg34_paths"));
    return list ? list : kNoPaths;
}

constexpr std::int16_t kMotionNodes = 62;
struct MotionName {
    std::int16_t id;
    const char* symbol;
};
// Stage34MotionRows has three places: these two and the end row. A third motion here needs a
// larger array there.
constexpr MotionName kMotions[] = {{200, "motion_stg34_200"}, {202, "motion_stg34_202"}};

LightSlot DefaultLight(float diffuse, float ambient) {
    // The two default lights share these vectors and differ in the two numbers passed in.
    return {{0.3f, 0.1f, 1.0f}, diffuse, ambient, {1.0f, 1.0f, 1.0f}};
}

// --- The hook ---

constexpr int kHumFrames = 10;
constexpr int kHumPriority = 1;
constexpr int kHumNearVolume = -20;
// Bits 1 to 7 count as near. Bit 7 is therefore near, while bit 8 alone is far.
constexpr std::uint32_t kNearZones = 0xFE;
constexpr std::uint32_t kZone7 = 0x80;
constexpr std::uint32_t kZone8 = 0x100;
constexpr int kDiveAction = 72;
// The speed is compared along z, where the stage runs towards lower values, so a fast dive is
// below -2.
constexpr float kDiveSpeed = -2.0f;
constexpr float kLandingGap = 10.0f;

const char kFirstTrack[] = "c_core_5.adx";
const char kLowerTrack[] = "c_core_6.adx";

// The address one byte into the task serves as a second owner key and is not read through. It
// gives the far hum an owner of its own, so its volume is set apart from the near hum's.
const void* FarHumOwner(const Task* hook) { return reinterpret_cast<const char*>(hook) + 1; }

void Hum(const void* owner, int id, int volume) {
    SePlayTimed(id, owner, kHumPriority, 0, kHumFrames);
    // The volume call finds the sound by owner and id, so it follows the call that starts the
    // sound for that owner.
    SeSetVolumeOwned(owner, id, volume);
}

// A message window owned by a level-2 message task; the flag is set by the
// caller whether or not the task could be made.
void ShowHint(int message) { MsgerCreate(1, nullptr, nullptr, 0, message); }

float PlayerVelocityZ() {
    const Task* t = PlayerTasks[0];
    const auto* move = t ? static_cast<const PlayerMoveWork*>(t->work2) : nullptr;
    // A missing player or work gives 0, which is not below the dive speed and so counts as no
    // dive.
    return move ? move->velocity.z : 0.0f;
}

void MusicSwitchStart(Task* hook) {
    const EntityData* p = PlayerEntities[0];
    Task* t = TaskCreateChild(kTaskEntity, Stage34MusicSwitchExec, hook);
    // If no task can be made the shared state stays clear, and Stage34HookExec tries again on its
    // next frame.
    if (!t) return;
    t->destructor = [](Task* task) {
        // This covers a deletion from elsewhere, so the state does not keep a pointer to a dead
        // task. The comparison leaves a newer switch's pointer alone.
        if (Stage34MusicSwitchState.task == task) Stage34MusicSwitchState.task = nullptr;
    };
    // The dive is judged once, at the start: action 72 at speed -2.5 stores 1, while exactly -2.0
    // stores 0. Stage34MusicSwitchExec later holds the controls only when this is 1. The caller
    // has already checked that player 1 exists.
    t->spare1.i = PlayerVelocityZ() < kDiveSpeed && p->action == kDiveAction ? 1 : 0;
    t->entity->mode = 0;
    Stage34MusicSwitchState.task = t;
}

void MusicSwitchEnd(Task* task, bool done) {
    // The state is written here with the result, so the destructor has nothing left to do and is
    // removed before the deletion.
    Stage34MusicSwitchState = {nullptr, done};
    task->destructor = nullptr;
    TaskSetDeleted(task);
}

// --- The opening drop ---

const CollisionShape kInputColiShape = {0, kShapeBox, 0x70, 0x0C, 0x2000, {0.0f, 0.0f, 0.0f}, 20.0f, 20.0f, 20.0f,
                                        0, 0, 0, 0};
constexpr qzVector kInputColiPlace = {0.0f, -480.0f, -1125.0f};

} // namespace

const ObjectList Stage34ObjectList = {kStage34ObjectRows, kRows};

// The name field is eight characters, padded with spaces. The exec given is the hook's first-frame
// function, which replaces itself after one call.
ModuleDescriptor Stage34Descriptor = {{'S', 'T', 'G', '3', '4', ' ', ' ', ' '}, kModuleKindPlay, Stage34Load,
                                     Stage34Free, {.exec = Stage34Hook}};

void Stage34Prolog() { ModuleDescriptorSet(&Stage34Descriptor); }

void Stage34Load() {
    const StageServices& s = Services();
    g_loaded = true;
    TaskCreateWithWork(kTaskEntity, 0, Stage34BgClip, "BgClip");
    StageServiceRun(s.landInstall, static_cast<const void*>(StageSymbol("objLandTable0034")));
    auto* landList = static_cast<qzTexList*>(StageSymbol("texlist_landtx34"));
    // The land list goes into both tables, and this has to happen before the two texturesLoad
    // calls below read them.
    g_texTable[kLandRow].list = landList;
    g_bgTable[0].list = static_cast<qzTexList*>(StageSymbol("texlist_bgtex34"));
    g_bgTable[kBgLandRow].list = landList;
    auto* bgModels = static_cast<qzTexList* const* const*>(StageSymbol("nbgTexlists_stg34"));
    // The steps' lists are gathered first because g_texModels passes CcStepTexListGroup to the
    // texture load.
    CcStepTexListsGather();
    StageServiceRun(s.texturesLoad, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(s.texturesLoad, static_cast<const TexlistPair*>(g_bgTable), bgModels);
    // The final base's objects draw with this shared list and test it for null, as the electric
    // columns do. It is set once the textures are loaded, and Stage34Free takes it back.
    CcObjectTextures = &CcCommonTexList;
    g_placement = StageServiceMake(s.placementLoad);
    // The placement is tied to this stage's object list, whose functions then run the placed
    // objects.
    StageServiceRun(s.placementSet, &Stage34ObjectList, g_placement);
    StageServiceRun(s.camerasLoad);
    StageServiceRun(s.particlesStart);
    const LightSlot first = DefaultLight(1.0f, 0.45f);
    const LightSlot second = DefaultLight(0.5f, 0.43f);
    StageServiceRun(s.lightDefaults, &first, &second);
    LightMode2Set(0); // the third light selector byte, as the players' two
    StageVectorSet(0.0f, 1.0f, 0.0f);
    StageServiceRun(s.lightFileLoad, "stg34_light.bin");
    StageServiceRun(s.paths, StagePaths());
    Stage34BgExecCreate();
    StageServiceRun(s.killZones, StageKillZones());
    Stage34RegisterMotions();
    // Stage34Free clears the same two slots, so a slot added here must be added there.
    for (const int slot : {kHookRingLoss, kHookItemPanel}) StageServiceRun(s.hookInstall, slot);
    // No fog on this stage: fog off, and held off against the objects' requests.
    FogSuppressed = 1;
    QXVFogSet(0, qzFog.near, qzFog.far, qzFog.colour);
    StageServiceRun(s.objectLightsStart);
    StageServiceRun(s.messagesLoad, "mh0034");
    StageServiceRun(s.callbacksSet);
    StageServiceRun(s.musicFadeIn, 0);
    StageServiceRun(s.soundBank, "se_ac_cc_vx.mlt", &StageCommonSoundTable);
    LandMapLoaded = 1;
}

void Stage34Free() {
    // The module stays current after its unload until another prolog
    // replaces it: what the load made is released once.
    if (!g_loaded) return;
    // The flag drops before the releases, so another call returns at once.
    g_loaded = false;
    const StageServices& s = Services();
    StageServiceRun(s.messagesFree);
    StageServiceRun(s.objectLightsFree);
    StageServiceRun(s.fogReset);
    // The hold on fog is global and would carry into the next stage if it were not lifted here.
    FogSuppressed = 0;
    for (const int slot : {kHookRingLoss, kHookItemPanel}) StageServiceRun(s.hookClear, slot);
    StageServiceRun(s.particlesFree);
    // The list is looked up again rather than kept from the load, so the data library has to be
    // still available at this point.
    auto* bgModels = static_cast<qzTexList* const* const*>(StageSymbol("nbgTexlists_stg34"));
    StageServiceRun(s.texturesFree, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(s.texturesFree, static_cast<const TexlistPair*>(g_bgTable), bgModels);
    // The placed objects are deleted before the placement data is released, so none of them
    // outlives it.
    StageServiceRun(s.setObjectDelete);
    if (g_placement) StageServiceRun(s.placementFree, g_placement);
    g_placement = nullptr;
    StageServiceRun(s.landManagerDelete);
    // The motion rows are taken out through Stage34Release, the counterpart of
    // Stage34RegisterMotions.
    Stage34Release();
    // The pointer is cleared only while it is still this stage's list; a list set by someone else
    // is left in place.
    if (CcObjectTextures == &CcCommonTexList) CcObjectTextures = nullptr;
}

void Stage34RegisterMotions() {
    int n = 0;
    for (const MotionName& m : kMotions)
        if (auto* motion = static_cast<qzMotion*>(StageSymbol(m.symbol))) Stage34MotionRows[n++] = {m.id, kMotionNodes, motion};
    Stage34MotionRows[n] = {-1, 0, nullptr};
    StageServiceRun(Services().motionsInstall, static_cast<const StageMotionRow*>(Stage34MotionRows));
}

void Stage34Release() {
    // The removal reads the same static rows that were installed, so the table is emptied after
    // the call, not before it.
    StageServiceRun(Services().motionsRemove, static_cast<const StageMotionRow*>(Stage34MotionRows));
    Stage34MotionRows[0] = {-1, 0, nullptr};
}

// --- The hook ---

int Stage34HumSwell(std::uint32_t frame) {
    // 136.5333 angle units a frame: a whole turn in 480 frames.
    const auto angle = static_cast<std::int32_t>(static_cast<std::int64_t>(static_cast<double>(frame) * 136.5333) &
                                                 0xFFFF);
    // The volume swings between about -10 and 30: 10 at frame 0, about 30 at frame 120 and about
    // -10 at frame 360. The angle above goes through a 64-bit integer before the mask, so a
    // long-running frame count does not overflow it.
    return static_cast<int>(qzSinAng(angle) * 20.0f + 10.0f);
}

void Stage34Hook(Task* task) {
    Stage34BgCollisionCreate();
    BgmSetStageMusic(kFirstTrack);
    // The hook's first call clears the switch state and both message flags, so nothing from an
    // earlier run of the stage holds back the track change or the second hint.
    Stage34MusicSwitchState = {nullptr, false};
    CcMessageShown[0] = 0;
    CcMessageShown[1] = 0;
    ShowHint(kStage34FirstHint);
    // The first-frame work runs once because exec moves on to the per-frame function here.
    if (task) task->exec = Stage34HookExec;
}

void Stage34HookExec(Task* task) {
    const EntityData* p = PlayerEntities[0];
    // A finished switch is not started again, but one that ended because the player turned back
    // is, at the next crossing.
    if (p && !Stage34MusicSwitchState.task && !Stage34MusicSwitchState.done && p->pos.z < kStage34SwitchZ)
        MusicSwitchStart(task);
    // No hum is asked for while time is stopped.
    if (!TimeStopMask) {
        // A mask of 0x80 gives the near hum at a fixed volume; 0x100 gives the far hum, whose
        // volume swells with the background's frame count.
        if (LandViewMask[0] & kNearZones)
            Hum(task, kStage34HumNear, kHumNearVolume);
        else
            Hum(FarHumOwner(task), kStage34HumFar, Stage34HumSwell(Stage34BgFrame));
    }
    // The hint needs the earlier view bits to hold zone 7 and the present ones zone 8, so it comes
    // on passing from one to the other, not on merely being in zone 8.
    if (!CcMessageShown[1] && (Stage34PreviousViewBits & kZone7) && (LandViewMask[0] & kZone8)) {
        ShowHint(kStage34SecondHint);
        CcMessageShown[1] = 1;
    }
}

// Mode 0 waits for the player to pass the drop line, and mode 1, with the music stopped, waits for
// the landing on the lower floor.
void Stage34MusicSwitchExec(Task* task) {
    const EntityData* p = PlayerEntities[0];
    EntityData* e = task->entity;
    if (!p || !e) return;
    // Turning back ends the switch as not done, which lets Stage34HookExec start another one. At
    // exactly kStage34SwitchZ it neither starts nor ends.
    if (p->pos.z > kStage34SwitchZ) {
        MusicSwitchEnd(task, false);
        return;
    }
    if (e->mode == 0 && p->pos.z < kStage34DropZ) {
        BgmStop();
        // The mode changes without a return, so the landing test below already runs on this same
        // frame.
        e->mode = 1;
    }
    if (e->mode != 1) return;
    // The controls are taken away again on each frame of mode 1, but just for a player who was
    // diving at the start.
    if (task->spare1.i) PlayerControlDisable(0);
    const PlayerWork* w = PlayerWorks[0];
    // With no player work the floor counts as far below, so the landing test fails and the switch
    // goes on waiting.
    const float floor = w ? w->footProbe.floorHeight : -1000000.0f;
    // A landing needs the player past the drop line, below the lower floor's height and less than
    // 10 from the floor under them: a gap of 9 counts and 10 does not. The height test keeps the
    // upper floor from counting.
    if (p->pos.z < kStage34DropZ && p->pos.y < kStage34LowerFloorY && std::fabs(floor - p->pos.y) < kLandingGap) {
        PlayerControlEnable(0);
        // The new track's name is set before play is called, since BgmPlay takes no name itself.
        BgmSetName(kLowerTrack);
        BgmPlay();
        MusicSwitchEnd(task, true);
    }
}

// --- The opening drop ---

Task* Stage34InputColiCreate() {
    Task* t = TaskCreateWithWork(kTaskEntity, 2, Stage34InputColiExec, "InputColi");
    // A failed creation returns before the controls are taken, because there would be no task to
    // give them back.
    if (!t) return nullptr;
    t->entity->pos = kInputColiPlace;
    CollisionInit(t, &kInputColiShape, 1, 4);
    PlayerControlDisable(0);
    return t;
}

void Stage34InputColiExec(Task* task) {
    if (CollisionWasTouched(task)) {
        Task* other = CollisionHitByPlayerTask(task);
        // Without a player task the number is -1, which skips the character test.
        const int n = other ? TaskGetPlayerNumber(other) : -1;
        // A touch by another character changes nothing; the box stays and the controls remain
        // held.
        if (n >= 0 && PlayerGetCharacter(n) == kCharVexon) {
            PlayerControlEnable(0);
            task->exec = TaskDelete;
            // Returning here skips the two calls below, which would otherwise take the controls
            // away again on the frame they were given back.
            return;
        }
    }
    // The box is entered in the collision list again on each frame it waits, so that a later touch
    // can be found.
    CollisionListAdd(task);
    PlayerControlDisable(0);
}
