// The final boss's first phase as a module: descriptor "LASTBS1 ", load and
// release of the arena over water, the start hook that creates the boss, the
// arena's edge and the animated water surface.
#include "src/BossLast1/boss_l1.h"

#include "engine/Base/Log.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "port/sound/se_manager.h"
#include "src/BossCommon/boss.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_effobj.h"
#include "src/effect/ef_lensf.h"
#include "src/effect/ef_particle.h"
#include "src/enemy/ai/e_ai.h"
#include "src/enemy/cameo/e_plok.h"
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
#include "src/player/pl_miss.h"
#include "src/player/player.h"
#include "src/player/player_control.h"
#include "src/stage_kit/last_boss/lb_effect_draw.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/world/enemy_work.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Supplies the play module for an arena over water: the object table, then load, free, start and
// per-frame code. Load looks up symbols in the stage data and passes them, with the tables here,
// to the services behind StageServicesCurrent; Free hands back the same tables and runs only after
// a Load. The start hook creates the boss, then turns its own task into the arena check and water
// display. Motion id 202 links two halves: Load installs it, and the arena check reads it to
// decide whether the player is held inside the circle or may cross it.
constexpr ObjectListEntry Row(std::uint8_t work, void (*exec)(Task*), const char* name, std::int16_t flags = 0,
                              float rangeSq = 0.0f) {
    return {work, 2, flags, rangeSq, exec, name};
}

// The placed decoration "ENESPARK": one of two models by its second byte.
void EneSparkDisplay(Task* task) {
    const EntityData* e = task->entity;
    static const char* const kModels[2] = {"object_bosslast1_enespark0", "object_bosslast1_enespark1"};
    // The mask keeps the index inside the pair whatever the command holds: 2 picks model 0 and 3
    // picks model 1. A missing model or a failed push returns before the pop, so pushes and pops
    // stay paired.
    auto* model = static_cast<const qzObject*>(StageSymbol(kModels[e->command & 1]));
    if (!model || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    // A missing list is tolerated; the model is then drawn with whichever list was current.
    if (auto* list = static_cast<qzTexList*>(StageSymbol("texlist_efftex_bosslast1"))) qzTexListSetCurrent(list);
    qzObjectDraw(model);
    qzMtxPop();
}

// Clipped by distance (the placement's range, else 168100) at once; a kept
// one is a clip-only object with its display.
void EneSparkEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = ObjectClipOnly;
    task->display = EneSparkDisplay;
    task->destructor = NullTaskFunc;
}

// The array size is fixed by the constant the list also reports. An extra row fails to compile,
// but a removed one leaves a zeroed row with a null exec at the end, so change both together.
// Ranges are squared: 4000000 stands for 2000 units.
const ObjectListEntry kRows[kLastBoss1ObjectRows] = {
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
    Row(2, EFLENSF0, "EFLENSF0", 0x2),
    Row(2, EnemyPlok, "PLOK THE CAT", 0x4, 4000000.0f),
    Row(2, EneSparkEntry, "ENESPARK", 0x2),
    Row(3, ObjectMessenger, "MSGER"),
};

qzTexList g_objtexCommon;
// The table carries no count, so the null pair marks its end; new lists go before it. Load and
// Free pass this same table.
TexlistPair g_texTable[] = {
    {"efftex_common", &EffCommonTexList},
    {"objtex_common", &g_objtexCommon},
    {"boss_pwguage_tex", &BossPowerGuageTexlist},
    {nullptr, nullptr},
};
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};

// The boss's own lists, loaded by name.
constexpr const char* kBossLists[5] = {"efftex_bosslast1", "efftex2_bosslast1", "modeltex_bosslast1",
                                       "watertex_bosslast1", "titletex_bosslast1"};

// The index here is not the slot number. Load puts entry 0 in slot 0, entry 1 in slots 1 and 2,
// entry 2 in slot 9 and entry 3 in slot 6.
const LightSlot kLights[4] = {
    {{0.0f, 0.707f, 0.707f}, 1.0f, 0.5f, {1.0f, 1.0f, 1.0f}},
    {{0.0f, 0.707f, 0.707f}, 0.3f, 0.6f, {1.0f, 1.0f, 1.0f}},
    {{1.0f, 0.707f, 0.0f}, 0.5f, 0.5f, {1.0f, 1.0f, 1.0f}},
    {{0.0f, 0.707f, 0.707f}, 0.0f, 1.0f, {1.0f, 0.5f, 0.5f}},
};

// Sounds 0-15: bank slot 5 entries 0-15; 16-19: bank slot 6 entries 0-3.
SeBankEntry g_seEntries[20];
// Both sound tables have static storage, so the pointers passed on in Load stay valid after it
// returns.
SeBankTable g_seTable;

// Used twice: as the id of the installed row and as the entry the arena check looks for in the
// player's motion. The two must stay equal.
constexpr std::int16_t kMotionId = 202;
constexpr std::int16_t kMotionNodes = 62;
// Row 0 is filled by Load and emptied by Free; row 1 stays at -1 as the end mark.
StageMotionRow g_motionRows[2] = {{-1, 0, nullptr}, {-1, 0, nullptr}};

void* g_placement = nullptr;
// Set by Load and cleared by Free, so a Free without a Load, or a second one, does nothing.
bool g_loaded = false;

// Dereferenced without a check, so StageServicesCurrent must be set before Load or Free runs.
const StageServices& Services() { return *StageServicesCurrent; }

} // namespace

const ObjectList LastBoss1ObjectList = {kLastBoss1ObjectRows, kRows};

// The name is eight separate characters, padded with a space and without a closing zero.
ModuleDescriptor LastBoss1Descriptor = {{'L', 'A', 'S', 'T', 'B', 'S', '1', ' '}, kModuleKindPlay, LastBoss1Load,
                                        LastBoss1Free, {.exec = LastBoss1Start}};

void LastBoss1Prolog() { ModuleDescriptorSet(&LastBoss1Descriptor); }

// Several steps have a partner in Free: the three hooks, particles, textures, placement, messages,
// splash textures and motions. A resource added here needs its release there.
void LastBoss1Load() {
    const StageServices& s = Services();
    g_loaded = true;
    // Missing land is logged but does not stop the load; the remaining steps still run.
    if (void* land = StageSymbol("objLandTableBossLast1")) StageServiceRun(s.landInstall, static_cast<const void*>(land));
    else Magic::Base::Log(Magic::Base::kLogError, "boss_last1", "the stage data has no \"objLandTableBossLast1\"");
    StageServiceRun(s.fogColourAverage, 0xFF333333u, 0xFF333333u, 0xFF333333u);
    g_placement = SetFileLoadPair(512, "set_b_Last1_s.bin", "set_b_Last1_u.bin");
    StageServiceRun(s.placementSet, &LastBoss1ObjectList, g_placement);
    StageServiceRun(s.particlesStart);
    LightSlotSet(0, &kLights[0]);
    LightSlotSet(1, &kLights[1]);
    LightSlotSet(2, &kLights[1]);
    LightSlotSet(9, &kLights[2]);
    LightSlotSet(6, &kLights[3]);
    LightSlotForPlayer(0, 0);
    LightSlotForPlayer(1, 0);
    LightMode2Set(2);
    LightModeSet(2);
    StageServiceRun(s.lightFileLoad, "stgbl1_light.bin");
    StageServiceRun(s.hookInstall, static_cast<int>(kHookRingLoss));
    StageServiceRun(s.texturesLoad, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    // The bare name is the file to load and the prefixed one the symbol to fill, so
    // "efftex_bosslast1" goes into "texlist_efftex_bosslast1", the list the spark display selects.
    // A list absent from the stage data is skipped.
    for (const char* name : kBossLists)
        if (auto* list = static_cast<qzTexList*>(StageSymbol((std::string("texlist_") + name).c_str())))
            TexlistLoad(name, list);
    auto* motion = static_cast<qzMotion*>(StageSymbol("motion_bosslast1_player"));
    // Without the motion, row 0 becomes another -1 row, so the table is empty from its start
    // rather than holding id 202 with a null motion.
    g_motionRows[0] = motion ? StageMotionRow{kMotionId, kMotionNodes, motion} : StageMotionRow{-1, 0, nullptr};
    StageServiceRun(s.motionsInstall, static_cast<const StageMotionRow*>(g_motionRows));
    StageServiceRun(s.musicFadeIn, 0);
    StageServiceRun(s.musicSetStage, "boss_06.adx");
    // The size comes from the array itself, so all counters are cleared whatever their number.
    std::memset(EnemyTagCounters, 0, sizeof EnemyTagCounters);
    StageServiceRun(s.callbacksSet);
    StageServiceRun(s.camerasLoad);
    StageServiceRun(s.messagesLoad, "mh0065");
    StageServiceRun(s.hookInstall, static_cast<int>(kHookItemPanel));
    StageServiceRun(s.splashTexturesLoad);
    StageServiceRun(s.hookInstall, static_cast<int>(kHookWaterRipple));
    // The index restarts at the second bank: sound 15 is slot 5 entry 15, sound 16 is slot 6 entry
    // 0 and sound 19 is slot 6 entry 3.
    for (int i = 0; i < 20; ++i) g_seEntries[i] = {static_cast<std::uint8_t>(i < 16 ? 5 : 6),
                                                  static_cast<std::int8_t>(i < 16 ? i : i - 16), 0, 0, 0, 0};
    g_seTable = {20, {0, 0, 0}, g_seEntries};
    StageServiceRun(s.soundBank, "se_ac_lb1.mlt", static_cast<const SeBankTable*>(&g_seTable));
}

void LastBoss1Free() {
    if (!g_loaded) return;
    g_loaded = false;
    const StageServices& s = Services();
    StageServiceRun(s.hookClear, static_cast<int>(kHookRingLoss));
    StageServiceRun(s.particlesFree);
    StageServiceRun(s.texturesFree, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    for (const char* name : kBossLists)
        if (auto* list = static_cast<qzTexList*>(StageSymbol((std::string("texlist_") + name).c_str())))
            qzTexListRelease(list);
    // Placed objects go before the placement data is freed, so none is left pointing into released
    // memory.
    StageServiceRun(s.setObjectDelete);
    if (g_placement) SetFilesFree(g_placement);
    g_placement = nullptr;
    StageServiceRun(s.landManagerDelete);
    StageServiceRun(s.messagesFree);
    StageServiceRun(s.hookClear, static_cast<int>(kHookItemPanel));
    StageServiceRun(s.splashTexturesFree);
    StageServiceRun(s.hookClear, static_cast<int>(kHookWaterRipple));
    // The rows must still hold id 202 here, since the service is told what to remove through them;
    // row 0 is reset only afterwards.
    StageServiceRun(s.motionsRemove, static_cast<const StageMotionRow*>(g_motionRows));
    g_motionRows[0] = {-1, 0, nullptr};
}

// Replacing exec makes this a one-time step: the boss is created once, and later frames go to the
// arena check.
void LastBoss1Start(Task* task) {
    LastBoss1Create();
    task->exec = LastBoss1ArenaCheck;
    task->display = LastBoss1WaterDisplay;
}

// Handles player 0 only. In ordinary play it pulls the player back to the edge; during motion 202
// it leaves the position alone and tests for a miss instead.
void LastBoss1ArenaCheck(Task*) {
    EntityData* p = PlayerEntities[0];
    const PlayerWork* pw = PlayerWorks[0];
    if (!p) return;
    // Height is a fixed 6 rather than the player's own, so jumping or falling does not change the
    // measured distance.
    qzVector v = {p->pos.x - kBL1Centre.x, 6.0f - kBL1Centre.y, p->pos.z - kBL1Centre.z};
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Missing player work counts as not being in the motion, so the edge still holds the player.
    const bool edgeMotion = pw && pw->motion.currentEntry == kMotionId;
    if (!edgeMotion) {
        if (l > kBL1ArenaRadius) {
            v = {v.x / l, v.y / l, v.z / l};
            // Scaling the unit vector keeps the player's bearing from the centre. An offset in the
            // ratio (3, 0, 4) gives (0.6, 0, 0.8), so the player lands 0.6 radii along x and 0.8
            // along z. The player's own height is kept. The division cannot meet zero, because l
            // is already above the radius.
            PlayerSetPosition(0, kBL1Centre.x + kBL1ArenaRadius * v.x, p->pos.y, kBL1Centre.z + kBL1ArenaRadius * v.z);
        }
        return;
    }
    // Measured from the world point (0, 0, radius), not from the arena centre used above.
    const float dx = p->pos.x, dy = p->pos.y, dz = p->pos.z - kBL1ArenaRadius;
    // Squares are compared, so no root is needed: within 50 units means a sum below 2500. Being
    // near the point is not enough: the player must also be past the radius, not in action 57, and
    // the boss not in its defeat mode.
    if (dx * dx + dy * dy + dz * dz < 50.0f * 50.0f && p->action != 57 && l > kBL1ArenaRadius &&
        LastBoss1Mode() != kBL1Defeat) {
        PlayerMissed(0);
        PlayerControlDisable(0);
    }
}

// The water's first material steps through its sixteen pictures with the
// frame counter.
void LastBoss1WaterDisplay(Task*) {
    auto* water = static_cast<qzObject*>(StageSymbol("object_bosslast1_water"));
    if (!water) return;
    if (auto* list = static_cast<qzTexList*>(StageSymbol("texlist_watertex_bosslast1"))) qzTexListSetCurrent(list);
    // The low four bits give the picture, so frame 35 shows picture 3 and the cycle repeats every
    // 16 frames. The change is made in the model itself and must therefore come before the draw.
    LastBossChunkTextureSet(static_cast<qzChunkModel*>(water->model.get()), static_cast<int>(FrameCounter & 0xFu));
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, 0.0f, 0.0f, 0.0f);
    qzObjectDraw(water);
    qzMtxPop();
}
