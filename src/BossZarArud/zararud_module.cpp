// The ghost boss's module: descriptor "ZARARUD ", the room's load and release,
// the start hook and the hook that keeps player 1 in the room.
#include "src/BossZarArud/zararud_module.h"

#include <cstring>
#include <string>

#include "engine/Base/Log.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/BossCommon/boss.h"
#include "src/BossZarArud/bogy_arena.h"
#include "src/BossZarArud/bogy_door.h"
#include "src/BossZarArud/zararud.h"
#include "src/camera/camera.h"
#include "src/collision/c_colli.h"
#include "src/core/module.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_effobj.h"
#include "src/effect/ef_lensf.h"
#include "src/effect/ef_particle.h"
#include "src/enemy/ai/e_ai.h"
#include "src/enemy/emi/e_emi.h"
#include "src/enemy/ghost/e_ghost.h"
#include "src/enemy/kumi/e_kumi.h"
#include "src/enemy/kyoko/e_kyoko.h"
#include "src/enemy/namie/e_namie.h"
#include "src/enemy/shouko/e_shouko.h"
#include "src/object/comobj.h"
#include "src/object/o_balloon.h"
#include "src/object/o_bunchin.h"
#include "src/object/o_container.h"
#include "src/object/o_dashpanel.h"
#include "src/object/o_dynamite.h"
#include "src/object/o_emerald.h"
#include "src/object/o_goalring.h"
#include "src/object/o_ironball2.h"
#include "src/object/o_item.h"
#include "src/object/o_itembox.h"
#include "src/object/o_levupdai.h"
#include "src/object/o_light.h"
#include "src/object/o_messenger.h"
#include "src/object/o_ring.h"
#include "src/object/o_rocket.h"
#include "src/object/o_rocketmissile.h"
#include "src/object/o_sample.h"
#include "src/object/o_savepoint.h"
#include "src/object/o_skull.h"
#include "src/object/o_spring.h"
#include "src/object/o_switch.h"
#include "src/object/o_trigger.h"
#include "src/object/o_udreel.h"
#include "src/object/o_vobikey.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/sand/o_dc_sandglass.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_services.h"
#include "src/world/enemy_work.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

namespace {

// Builds one list row with the second field fixed at 2. Flags and range default to zero. The three
// rows that do give a range give it already squared, so 4000000 means 2000 units.
constexpr ObjectListEntry Row(std::uint8_t work, void (*exec)(Task*), const char* name, std::int16_t flags = 0,
                              float rangeSq = 0.0f) {
    return {work, 2, flags, rangeSq, exec, name};
}

// The length is fixed by kBogyObjectRows, which BossBogyObjectList also hands out as the row
// count. Change both together: an extra row here does not compile, and a constant that is too
// large leaves zeroed rows at the end with a null exec.
const ObjectListEntry kRows[kBogyObjectRows] = {
    Row(3, ObjectSampleS, "SAMPLE S"),
    Row(3, ObjectSampleM, "SAMPLE M"),
    Row(3, ObjectSampleL, "SAMPLE L"),
    Row(3, ObjectSampleSw, "SAMPLESW"),
    Row(2, ObjectLightZone, "LIGHT SW"),
    Row(2, ObjectModMod, "MODMOD"),
    Row(2, ObjectRing, "RING"),
    Row(2, ObjectRingLinear, "RINGLINE"),
    Row(2, ObjectRingCircle, "RINGCIRC"),
    Row(2, ObjectSpringA, "SPRINGA"),
    Row(2, ObjectSpringB, "SPRINGB"),
    Row(2, ObjectWideSpring, "3SPRING"),
    Row(2, ObjectDashPanel, "KASOKU"),
    Row(10, SavepointExec, "SAVEPOINT"),
    Row(2, ObjectSwitch, "SWITCH"),
    Row(2, ObjectItemBox, "ITEMBOX"),
    Row(2, ObjectItemBoxAir, "ITEMBOXAIR"),
    Row(2, ObjectItemBalloon, "BALLOON"),
    Row(2, ObjectIronBall, "IRONBALL2"),
    Row(6, ObjectJumpLauncher, "BIGJUMP"),
    Row(6, ObjectRocket, "ROCKETK"),
    Row(6, ObjectRocketMissile, "MISSSILE"),
    Row(6, ObjectBunchin, "BUNCHIN"),
    Row(2, ObjectVobiPipe, "VOBIPIPE"),
    Row(2, ObjectOri, "ORI"),
    Row(2, ObjectContWood, "CONTWOOD"),
    Row(2, ObjectContIron, "CONTIRON"),
    Row(2, ObjectSkull, "SKULL"),
    Row(2, ObjectPulley, "UDREEL"),
    Row(2, ObjectGoalRing, "GOALRING"),
    Row(2, ObjectEmerald, "EMERALD"),
    Row(2, ObjectDynamite, "DYNAMITE"),
    Row(2, ObjectLevUpDai, "LEVUPDAI"),
    Row(2, EnemyKumi, "E KUMI", 0x4),
    Row(2, EnemyEmiExec, "E EMI", 0x4),
    Row(2, EnemyAiExec, "E AI", 0x4),
    Row(2, EnemyKyokoExec, "E KYOKO", 0x4),
    Row(2, EnemyNamieExec, "E NAMIE", 0x4),
    Row(2, EnemyShouko, "E SHOUKO", 0x1, 4000000.0f),
    Row(2, EnemySwShouko, "E SW SHOUKO"),
    Row(2, EnemyGhost, "E GHOST", 0x4),
    Row(2, ObjectPassSwitch, "SUDS SW"),
    Row(2, ObjectStopLsd, "STOPLSD"),
    Row(2, EFFOBJ0, "EFFOBJ0"),
    Row(3, SandglassEntry, "SANDGLASS", 0x1, 4000000.0f),
    Row(3, BogyDoorCreate, "DOOR", 0x1, 4000000.0f),
    Row(2, EFLENSF0, "EFLENSF0", 0x2),
    Row(3, ObjectMessenger, "MSGER", 0x2),
};

qzTexList g_objtexCommon;
// The two null lists inside the table are filled in by BossBogyLoad, because those texture lists
// live in the stage data and can only be looked up by name at run time. The pair of nulls at the
// end closes the table.
TexlistPair g_texTable[] = {
    {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon}, {"objtex_bossbogy", nullptr},
    {"boss_pwguage_tex", &BossPowerGuageTexlist}, {"objtex_stg25", nullptr}, {nullptr, nullptr},
};
// Position of "objtex_bossbogy" in g_texTable. This and kStage25Row are plain indices, so
// inserting or moving a table row means changing them too, or the load writes its list into
// another row.
constexpr int kObjtexRow = 2;
constexpr int kStage25Row = 4;
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};

// The boss's own lists, loaded by name.
constexpr const char* kBossLists[3] = {"modeltex_bossbogy", "efftex_bossbogy", "titletex_bossbogy"};

// Slots 0-2 the room (2 the light the boss raises), 3 and 9 the boss's body,
// 4 the reddish light of a struck boss.
const LightSlot kLights[3] = {
    {{0.0f, 0.707f, 0.707f}, 1.0f, 0.2f, {1.0f, 1.0f, 1.0f}},
    {{0.0f, 0.707f, 0.707f}, 1.0f, 0.5f, {1.0f, 1.0f, 1.0f}},
    {{0.0f, 0.707f, 0.707f}, 0.0f, 1.0f, {1.0f, 0.5f, 0.5f}},
};
constexpr std::uint32_t kFogColours[3] = {0xBBBBFFu, 0xFF3333FFu, 0x3333FFu};

// Sounds 0-19 of the fight: bank slot 5 entries 0-15, slot 6 entries 0-3.
SeBankEntry g_seEntries[20];
// Both the table and its entries are static, so the pointers passed to the sound bank service stay
// valid after BossBogyLoad returns.
SeBankTable g_seTable;

// Buffer of the placement pair, kept from load to release because the placement service is given
// this same pointer.
void* g_placement = nullptr;
bool g_loaded = false;

const StageServices& Services() { return *StageServicesCurrent; }

// The ring does not move or think: its only work on each run is to enter its shapes in the
// collision list.
void ColliExec(Task* task) { CollisionListAdd(task); }

} // namespace

const ObjectList BossBogyObjectList = {kBogyObjectRows, kRows};

ModuleDescriptor BossBogyDescriptor = {{'Z', 'A', 'R', 'A', 'R', 'U', 'D', ' '}, kModuleKindPlay, BossBogyLoad, BossBogyFree,
                                       {.exec = BossBogyStart}};

void BossBogyProlog() { ModuleDescriptorSet(&BossBogyDescriptor); }

// Installs the room in dependency order: land, placement, lights, textures, then sound and fog.
// The loaded flag goes up first, so BossBogyFree does its work even after a load in which some
// stage data was not found. A missing land table is logged and the rest of the load still runs.
void BossBogyLoad() {
    const StageServices& s = Services();
    g_loaded = true;
    if (void* land = StageSymbol("objLandTableBossZarArud")) StageServiceRun(s.landInstallLit, static_cast<const void*>(land));
    else Magic::Base::Log(Magic::Base::kLogError, "boss_zararud", "the stage data has no \"objLandTableBossZarArud\"");
    g_placement = SetFileLoadPair(512, "set_b_ZarArud_s.bin", "set_b_ZarArud_u.bin");
    StageServiceRun(s.placementSet, &BossBogyObjectList, g_placement);
    StageServiceRun(s.camerasLoad);
    StageServiceRun(s.particlesStart);
    StageVectorSet(0.0f, 1.0f, 0.0f);
    for (int i : {0, 1, 2}) LightSlotSet(i, &kLights[0]);
    for (int i : {3, 9}) LightSlotSet(i, &kLights[1]);
    LightSlotSet(4, &kLights[2]);
    LightSlotForPlayer(0, 0);
    LightSlotForPlayer(1, 0);
    LightMode2Set(2);
    LightModeSet(2);
    StageServiceRun(s.hookInstall, static_cast<int>(kHookRingLoss));
    // Both lookups must come before texturesLoad, which receives the whole table. They are
    // repeated on each load, so the rows do not keep pointers from an earlier load of the stage
    // data.
    g_texTable[kObjtexRow].list = static_cast<qzTexList*>(StageSymbol("texlist_objtex_bossbogy"));
    g_texTable[kStage25Row].list = static_cast<qzTexList*>(StageSymbol("texlist_objtex_stg25"));
    StageServiceRun(s.texturesLoad, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    // The stage symbol is the list's name with "texlist_" in front, so "efftex_bossbogy" is looked
    // up as "texlist_efftex_bossbogy". A list the stage data lacks is skipped. BossBogyFree
    // repeats the same lookup, so the two loops have to stay alike.
    for (const char* name : kBossLists)
        if (auto* list = static_cast<qzTexList*>(StageSymbol((std::string("texlist_") + name).c_str())))
            TexlistLoad(name, list);
    StageServiceRun(s.musicFadeIn, 0);
    StageServiceRun(s.musicSetStage, "boss_02a.adx");
    StageServiceRun(s.messagesLoad, "mh0063");
    // The entry number restarts at the slot change: sound 15 is slot 5 entry 15, sound 16 is slot
    // 6 entry 0 and sound 19 is slot 6 entry 3.
    for (int i = 0; i < 20; ++i)
        g_seEntries[i] = {static_cast<std::uint8_t>(i < 16 ? 5 : 6), static_cast<std::int8_t>(i < 16 ? i : i - 16), 0, 0, 0, 0};
    g_seTable = {20, {0, 0, 0}, g_seEntries};
    StageServiceRun(s.soundBank, "se_ac_kbb.mlt", static_cast<const SeBankTable*>(&g_seTable));
    qzFogAverageOn();
    qzFogColorAverage(kFogColours[0], kFogColours[1], kFogColours[2]);
    qzFogAverageOff();
    // Starts the enemy tag counters from zero, so counts from earlier play do not carry into this
    // room.
    std::memset(EnemyTagCounters, 0, sizeof EnemyTagCounters);
    StageServiceRun(s.callbacksSet);
}

// Undoes BossBogyLoad. The flag makes a second call, or a call without a load, return at once.
void BossBogyFree() {
    if (!g_loaded) return;
    g_loaded = false;
    const StageServices& s = Services();
    StageServiceRun(s.hookClear, static_cast<int>(kHookRingLoss));
    StageServiceRun(s.particlesFree);
    StageServiceRun(s.texturesFree, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    for (const char* name : kBossLists)
        if (auto* list = static_cast<qzTexList*>(StageSymbol((std::string("texlist_") + name).c_str())))
            qzTexListRelease(list);
    // The set objects are deleted before the placement buffer is freed, since the buffer is what
    // they were placed from. Freeing it first could leave them with a dangling pointer.
    StageServiceRun(s.setObjectDelete);
    if (g_placement) SetFilesFree(g_placement);
    g_placement = nullptr;
    StageServiceRun(s.messagesFree);
    BogyFogReset();
    StageServiceRun(s.landManagerDelete);
    // Turns on all 32 bits of the first view's land mask, so no part of the next stage's land
    // stays hidden by a mask left from this room.
    LandViewMask[0] = 0xFFFFFFFFu;
}

// Uses the same on, set, off sequence as the load, with zero for each of the three colours. It
// keeps no state, so it can run at the defeat and again at the release.
void BogyFogReset() {
    qzFogAverageOn();
    qzFogColorAverage(0, 0, 0);
    qzFogAverageOff();
}

// Runs as the module's first exec. It creates the boss, then replaces its own exec with
// BossBogyArenaHook, so the creation happens once and later runs of this task only hold the player
// in the room.
void BossBogyStart(Task* task) {
    BossBogyCreate(&kBogyStartPosition, 0, &kBogyCentre);
    task->exec = BossBogyArenaHook;
}

// Works on a copy of player 1's position, which BogyArenaHold may change. Only when that call
// returns true is the copy written back, and it goes through PlayerSetPosition instead of straight
// into the entity. Without player 1 there is nothing to do.
void BossBogyArenaHook(Task*) {
    EntityData* p = PlayerEntities[0];
    if (!p) return;
    qzVector at = p->pos;
    if (BogyArenaHold(&at)) PlayerSetPosition(0, at.x, at.y, at.z);
}

// Makes the ring's task with two cylinders that share kind, contact, damage and flags. The second
// lies 65 units lower than the first (-85 against -20) and its a is 5 larger. Returns null only
// when the task cannot be created.
Task* BogyColliCreate() {
    Task* t = TaskCreateWithWork(kTaskEntity, 2, ColliExec, "BogyColliExec");
    if (!t) return nullptr;
    CollisionShape s[2] = {};
    for (CollisionShape& c : s) {
        c.kind = kShapeCylinder;
        c.contact = 0x71;
        c.damage = 0x0C;
        c.flags = 0x100028;
    }
    s[0].centre = {200.0f, -20.0f, 0.0f}, s[0].a = 125.0f, s[0].b = 40.0f;
    s[1].centre = {200.0f, -85.0f, 0.0f}, s[1].a = 130.0f, s[1].b = 40.0f;
    // The collision record is touched only after CollisionInit succeeds. If it fails, the task is
    // still returned, without the cleared 0x40 bit and the 1000 radius, so a non-null result does
    // not prove that the collision was set up.
    if (CollisionInit(t, s, 2, 4)) {
        t->entity->colli->flags &= static_cast<std::uint16_t>(~0x40u);
        CollisionSetRadius(t, 1000.0f);
    }
    t->destructor = NullTaskFunc;
    return t;
}
