// The weak-point golem's module: descriptor "GOLEME  ", load, release, the
// start hook that fills the arena, its background and the player motion it
// lends. The arena is the golem arena of the family folder; this module
// differs in its names, its enemy rows, its reels' height and the walker's
// damage smoke.
#include "src/BossGolemE/golem_e_module.h"

#include "engine/Base/Log.h"
#include "graphics/texture/qz_texlist.h"
#include "port/sound/se_manager.h"
#include "src/BossCommon/boss.h"
#include "src/BossGolemE/golem_e.h"
#include "src/core/module.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_ground.h"
#include "src/effect/ef_particle.h"
#include "src/enemy/Explosion/e_explosion.h"
#include "src/enemy/ai/e_ai.h"
#include "src/enemy/emi/e_emi.h"
#include "src/enemy/ghost/e_ghost.h"
#include "src/enemy/kumi/e_kumi.h"
#include "src/enemy/kyoko/e_kyoko.h"
#include "src/enemy/namie/e_namie.h"
#include "src/enemy/shouko/e_shouko.h"
#include "src/player/pl_miss.h"
#include "src/stage_kit/golem/golem_arena.h"
#include "src/stage_kit/golem/golem_arena_bg.h"
#include "src/stage_kit/golem/golem_object_list.h"
#include "src/stage_kit/golem/o_golem_ashiba.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_object_texlists.h"
#include "src/stage_module/stage_services.h"
#include "src/world/enemy_work.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr ObjectListEntry Row(void (*exec)(Task*), const char* name, std::int16_t flags, float rangeSq = 0.0f) {
    return {2, 2, flags, rangeSq, exec, name};
}
// In place of the arena's eight ring rows.
const ObjectListEntry kEnemyRows[kGolemArenaRingRows] = {
    Row(EnemyKumi, "E KUMI", 0x4),          Row(EnemyEmiExec, "E EMI", 0x4),
    Row(EnemyAiExec, "E AI", 0x4),          Row(EnemyKyokoExec, "E KYOKO", 0x4),
    Row(EnemyNamieExec, "E NAMIE", 0x4),    Row(EnemyShouko, "E SHOUKO", 0x1, 4000000.0f),
    Row(EnemySwShouko, "E SW SHOUKO", 0x0), Row(EnemyGhost, "E GHOST", 0x4),
};
ObjectListEntry g_rows[kGolemArenaObjectRows];
ObjectList g_list = {0, g_rows};

qzTexList g_objtexCommon;
TexlistPair g_texTable[] = {
    {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon}, {"objtex_golem_e", nullptr},
    {"boss_pwguage_tex", &BossPowerGuageTexlist},      {nullptr, nullptr},                 {nullptr, nullptr},
};
constexpr int kObjtexRow = 2;
constexpr int kBosstxRow = 4;
// The weak-point golem's own model lists: the data library's table of
// 32-bit list addresses, copied into native pointers at load.
constexpr int kGolemEListRoom = 16;
qzTexList* g_golemELists[kGolemEListRoom + 1];
// The model table the stage lists are bound to: the common effects' lists and
// the weak-point golem's own group; the common objects bind their own lists.
qzTexList* const* const g_texModels[] = {EffCommonTexLists, g_golemELists, nullptr};

qzTexList g_bgTex;
TexlistPair g_bgTable[] = {{"bgbossgoleme", &g_bgTex}, {nullptr, nullptr}};

const LightSlot kLightA = {{0.0f, 0.707f, 0.707f}, 1.0f, 0.5f, {1.0f, 1.0f, 1.0f}};
const LightSlot kLightB = {{0.0f, 0.707f, 0.707f}, 1.0f, 0.5f, {0.7f, 0.7f, 0.7f}};

const GolemBgAssets kBgAssets = {"object_bossgolem_e_bg_pillar", "texlist_bossgolem_hasira", "object_bossgolem_e_bg_sand",
                                 "texlist_bossgolem_ryuusa", "bossgolem_ryuusa_anim"};

KillZoneEntry g_killZones[2] = {{0, nullptr}, {0, nullptr}};
// The module's player motion lent while it is loaded.
constexpr std::int16_t kMotionId = 138;
constexpr std::int16_t kMotionNodes = 33;
StageMotionRow g_motionRows[2] = {{-1, 0, nullptr}, {-1, 0, nullptr}};

// The module's sound table: its sixteen sounds are entries 0 to 15 of the
// stage bank (bank slot 5).
constexpr SeBankEntry SoundRow(int cue) { return {5, static_cast<std::int8_t>(cue), 0, 0, 0, 0}; }
constexpr SeBankEntry kSoundRows[16] = {SoundRow(0),  SoundRow(1),  SoundRow(2),  SoundRow(3),
                                        SoundRow(4),  SoundRow(5),  SoundRow(6),  SoundRow(7),
                                        SoundRow(8),  SoundRow(9),  SoundRow(10), SoundRow(11),
                                        SoundRow(12), SoundRow(13), SoundRow(14), SoundRow(15)};
const SeBankTable kSoundTable = {16, {0, 0, 0}, kSoundRows};

void* g_placement = nullptr;
bool g_loaded = false;
Task* g_bg = nullptr;

const StageServices& Services() { return *StageServicesCurrent; }
template <class F, class... A>
void Run(F* service, A... args) {
    if (service) service(args...);
}

void* Required(const char* name) {
    void* p = StageSymbol(name);
    if (!p) Magic::Base::Log(Magic::Base::kLogError, "boss_golemE", "the stage data has no \"%s\": skipped", name);
    return p;
}

void BgDestroy(Task* task) {
    if (g_bg == task) g_bg = nullptr;
}

} // namespace

const ObjectList& GolemEObjectList() {
    if (!g_list.count) {
        std::copy(std::begin(GolemArenaObjectRows), std::end(GolemArenaObjectRows), g_rows);
        std::copy(std::begin(kEnemyRows), std::end(kEnemyRows), g_rows + kGolemArenaRingRow);
        g_list.count = kGolemArenaObjectRows;
    }
    return g_list;
}

ModuleDescriptor GolemEDescriptor = {{'G', 'O', 'L', 'E', 'M', 'E', ' ', ' '}, kModuleKindPlay, GolemELoad, GolemEFree,
                                     {.exec = GolemEStart}};

void GolemEProlog() { ModuleDescriptorSet(&GolemEDescriptor); }

void GolemELoad() {
    const StageServices& s = Services();
    g_loaded = true;
    if (void* land = Required("objLandTableBossGolemE")) Run(s.landInstall, static_cast<const void*>(land));
    g_texTable[kObjtexRow].list = static_cast<qzTexList*>(Required("texlist_objtex_golem_e"));
    auto* bosstx = static_cast<qzTexList*>(StageSymbol("texlist_bosstx_golem_e"));
    g_texTable[kBosstxRow] = {nullptr, bosstx};
    StageLibraryTexListGroup("gGolemTexlists_boss_golemE", g_golemELists, kGolemEListRoom + 1);
    Run(s.texturesLoad, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    Run(s.texturesLoad, static_cast<const TexlistPair*>(g_bgTable), static_cast<qzTexList* const* const*>(nullptr));
    g_placement = SetFileLoadPair(512, "set_b_Golem_e_s.bin", "set_b_Golem_e_u.bin");
    Run(s.placementSet, &GolemEObjectList(), g_placement);
    Run(s.particlesStart);
    LightSlotSet(0, &kLightA);
    LightSlotSet(3, &kLightA);
    LightSlotSet(1, &kLightB);
    LightSlotSet(2, &kLightB);
    LightSlotForPlayer(0, 0);
    LightSlotForPlayer(1, 0);
    LightMode2Set(2);
    LightModeSet(2);
    g_killZones[0] = {0, nullptr};
    if (auto* zone = static_cast<const qzObject*>(StageSymbol("boss_golem_e_killzone")))
        g_killZones[0] = {kKillZoneCharacters, zone};
    Run(s.killZones, static_cast<const KillZoneEntry*>(g_killZones));
    GolemERegisterMotions();
    Run(s.hookInstall, static_cast<int>(kHookRingLoss));
    // The walkers' smoke-puff slot, the one the walker stages fill as their
    // jet-flame hook (kept when another function holds it).
    Run(s.hookInstall, static_cast<int>(kHookJetFlame));
    if (auto* title = static_cast<qzTexList*>(StageSymbol("texlist_titletex_golem"))) TexlistLoad("titletex_golem", title);
    Run(s.musicFadeIn, 0); // the music work silenced, then faded in to full volume
    Run(s.musicSetStage, "boss_02b.adx");
    Run(s.messagesLoad, "mh0057");
    if (Task* bg = TaskCreateWithWork(kTaskEntity, 1, NullTaskFunc, "BgExec")) {
        bg->display = GolemEBgDisplay;
        bg->destructor = BgDestroy;
        g_bg = bg;
    }
    std::memset(EnemyTagCounters, 0, sizeof EnemyTagCounters);
    Run(s.callbacksSet);
    ExplosionTexLoad();
    // The walker's damage smoke and the ground dust, each kept when one runs.
    if (!BrokenDownSmokeTasks[0]) BrokenDownSmokeStart(0);
    if (!SmokeTasks[0]) SmokeStart(0);
    Run(s.soundBank, "se_ac_egl.mlt", &kSoundTable);
    Run(s.camerasLoad);
}

void GolemEFree() {
    if (!g_loaded) return;
    g_loaded = false;
    const StageServices& s = Services();
    Run(s.hookClear, static_cast<int>(kHookJetFlame));
    Run(s.hookClear, static_cast<int>(kHookRingLoss));
    Run(s.particlesFree);
    Run(s.texturesFree, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    Run(s.texturesFree, static_cast<const TexlistPair*>(g_bgTable), static_cast<qzTexList* const* const*>(nullptr));
    if (auto* title = static_cast<qzTexList*>(StageSymbol("texlist_titletex_golem"))) qzTexListRelease(title);
    Run(s.setObjectDelete);
    if (g_placement) SetFilesFree(g_placement);
    g_placement = nullptr;
    Run(s.landManagerDelete);
    GolemEReleasePlayers();
    Run(s.messagesFree);
}

void GolemEReelsCreate() { GolemReelsCreateAt(8.0f, 255.0f); }

// The arena's own platforms: its models, lists, sinking motion, land and
// pieces, and sound 10 at the end of a shake.
const GolemPlatformSet GolemEPlatformSet = {
    "o_golem_e_ashiba",
    {"texlist_golem_e_ashiba0", "texlist_golem_e_ashiba1"},
    {"golem_e_ashiba0", "golem_e_ashiba1"},
    {"object_golem_e_ashiba0", "object_golem_e_ashiba1"},
    "motion_golem_e_ashiba_sink",
    "golem_e_ashiba_land",
    "golem_e_ashiba_land_follow",
    "texlist_golem_e_ashiba_broken",
    "object_golem_e_ashiba_broken",
    10,
};

void GolemEPlatformsCreate() { GolemPlatformsCreateFrom(&GolemEPlatformSet); }

void GolemEStart(Task* task) {
    const qzVector origin = {0.0f, 0.0f, 0.0f};
    BossGolemECreate(&origin);
    GolemEReelsCreate();
    GolemEPlatformsCreate();
    GolemPlatformsPrepare();
    GolemArenaRadius = kGolemArenaInner;
    task->exec = GolemArenaClamp;
}

// The quicksand is drawn without the control bits the stage's golem sets.
void GolemEBgDisplay(Task*) { GolemBgDraw(kBgAssets, 0u); }

void GolemERegisterMotions() {
    auto* motion = static_cast<qzMotion*>(StageSymbol("motion_bossgolem_e_player"));
    g_motionRows[0] = motion ? StageMotionRow{kMotionId, kMotionNodes, motion} : StageMotionRow{-1, 0, nullptr};
    g_motionRows[1] = {-1, 0, nullptr};
    Run(Services().motionsInstall, static_cast<const StageMotionRow*>(g_motionRows));
}

void GolemEReleasePlayers() {
    Run(Services().motionsRemove, static_cast<const StageMotionRow*>(g_motionRows));
    g_motionRows[0] = {-1, 0, nullptr};
}
