// The golem fight's module: descriptor "GOLEM   ", load, release, the start
// hook and the arena limit, the background and the player motion it lends.
#include "src/BossGolem/golem_module.h"

#include "engine/Base/Log.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "port/sound/se_manager.h"
#include "src/BossCommon/boss.h"
#include "src/BossGolem/golem.h"
#include "src/BossGolem/golem_stage_parts.h"
#include "src/stage_kit/golem/golem_arena_bg.h"
#include "src/stage_kit/golem/golem_object_list.h"
#include "src/stage_kit/golem/golem_work.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_effobj.h"
#include "src/effect/ef_ground.h"
#include "src/effect/ef_particle.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/enemy/Explosion/e_explosion.h"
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
#include "src/object/o_ring.h"
#include "src/object/o_rocket.h"
#include "src/object/o_rocketmissile.h"
#include "src/object/o_sample.h"
#include "src/object/o_savepoint.h"
#include "src/object/o_skull.h"
#include "src/object/o_spring.h"
#include "src/object/o_switch.h"
#include "src/object/o_trigger.h"
#include "src/object/o_vobikey.h"
#include "src/player/pl_miss.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_object_texlists.h"
#include "src/stage_module/stage_services.h"
#include "src/world/enemy_work.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include <cmath>
#include <cstring>

Task* GolemBgTask = nullptr;

namespace {

// The lists of the stage table that are filled by name at load; the gauge's
// and the models' lists come from the boss layer and the data library.
qzTexList g_objtexCommon;
TexlistPair g_texTable[] = {
    {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon}, {"objtex_golem", nullptr},
    {"boss_pwguage_tex", &BossPowerGuageTexlist},    {nullptr, nullptr},                 {nullptr, nullptr},
};
constexpr int kObjtexRow = 2;
constexpr int kBosstxRow = 4;
// The golem's own model lists: the data library's table of 32-bit list
// addresses, copied into native pointers at load.
constexpr int kGolemListRoom = 16;
qzTexList* g_golemLists[kGolemListRoom + 1];
// The model table the stage lists are bound to. Of its groups, the common
// effects' lists and the golem's own group are what this build's models draw
// with; the common objects carry their own lists, bound by their own loads.
qzTexList* const* const g_texModels[] = {EffCommonTexLists, g_golemLists, nullptr};

qzTexList g_bgTex;
TexlistPair g_bgTable[] = {{"bgbossgolem", &g_bgTex}, {nullptr, nullptr}};

// Record A in slots 0 and 3, B in slots 1 and 2.
const LightSlot kLightA = {{0.0f, 0.707f, 0.707f}, 1.0f, 0.5f, {1.0f, 1.0f, 1.0f}};
const LightSlot kLightB = {{0.0f, 0.707f, 0.707f}, 1.0f, 0.5f, {0.7f, 0.7f, 0.7f}};

KillZoneEntry g_killZones[2] = {{0, nullptr}, {0, nullptr}};
// The golem stage's player motion lent to slot 199 while the module is loaded.
constexpr std::int16_t kMotionId = 199;
constexpr std::int16_t kMotionNodes = 62;
StageMotionRow g_motionRows[2] = {{-1, 0, nullptr}, {-1, 0, nullptr}};

const GolemBgAssets kBgAssets = {"object_bossgolem_bg_pillar", "texlist_bossgolem_hasira", "object_bossgolem_bg_sand",
                                 "texlist_bossgolem_ryuusa", "bossgolem_ryuusa_anim"};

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

const StageServices& Services() { return *StageServicesCurrent; }
template <class F, class... A>
void Run(F* service, A... args) {
    if (service) service(args...);
}

void* Required(const char* name) {
    void* p = StageSymbol(name);
    if (!p) Magic::Base::Log(Magic::Base::kLogError, "boss_golem", "the stage data has no \"%s\": skipped", name);
    return p;
}

void BgDestroy(Task* task) {
    if (GolemBgTask == task) GolemBgTask = nullptr;
}

} // namespace

const ObjectList GolemObjectList = {kGolemObjectRows, GolemArenaObjectRows};

ModuleDescriptor GolemDescriptor = {{'G', 'O', 'L', 'E', 'M', ' ', ' ', ' '}, kModuleKindPlay, GolemLoad, GolemFree,
                                    {.exec = GolemStart}};

void GolemProlog() { ModuleDescriptorSet(&GolemDescriptor); }

void GolemLoad() {
    const StageServices& s = Services();
    g_loaded = true;
    if (void* land = Required("objLandTableBossGolem")) Run(s.landInstall, static_cast<const void*>(land));
    g_texTable[kObjtexRow].list = static_cast<qzTexList*>(Required("texlist_objtex_golem"));
    // Without the models' list the table ends before its row.
    auto* bosstx = static_cast<qzTexList*>(StageSymbol("texlist_bosstx_golem"));
    g_texTable[kBosstxRow] = {nullptr, bosstx};
    StageLibraryTexListGroup("gGolemTexlists_boss_golem", g_golemLists, kGolemListRoom + 1);
    Run(s.texturesLoad, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    Run(s.texturesLoad, static_cast<const TexlistPair*>(g_bgTable), static_cast<qzTexList* const* const*>(nullptr));
    g_placement = SetFileLoadPair(512, "set_b_Golem_s.bin", "set_b_Golem_u.bin");
    Run(s.placementSet, &GolemObjectList, g_placement);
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
    if (auto* zone = static_cast<const qzObject*>(StageSymbol("boss_golem_killzone")))
        g_killZones[0] = {kKillZoneCharacters, zone};
    Run(s.killZones, static_cast<const KillZoneEntry*>(g_killZones));
    GolemRegisterMotions();
    Run(s.hookInstall, static_cast<int>(kHookRingLoss));
    if (auto* title = static_cast<qzTexList*>(StageSymbol("texlist_titletex_golem"))) TexlistLoad("titletex_golem", title);
    SmokeStart(0);
    // The music work: silenced at once, then faded in to full volume (55
    // lower with mono output) before the fight's track starts.
    Run(s.musicFadeIn, 0);
    Run(s.musicSetStage, "boss_02b.adx");
    Run(s.messagesLoad, "mh0054");
    if (Task* bg = TaskCreateWithWork(kTaskEntity, 1, NullTaskFunc, "BgExec")) {
        bg->display = GolemBgDisplay;
        bg->destructor = BgDestroy;
        GolemBgTask = bg;
    }
    std::memset(EnemyTagCounters, 0, sizeof EnemyTagCounters);
    Run(s.callbacksSet);
    ExplosionTexLoad();
    Run(s.soundBank, "se_ac_sgl.mlt", &kSoundTable);
    Run(s.camerasLoad);
}

void GolemFree() {
    if (!g_loaded) return;
    g_loaded = false;
    const StageServices& s = Services();
    Run(s.hookClear, static_cast<int>(kHookRingLoss));
    Run(s.particlesFree);
    Run(s.texturesFree, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    Run(s.texturesFree, static_cast<const TexlistPair*>(g_bgTable), static_cast<qzTexList* const* const*>(nullptr));
    if (auto* title = static_cast<qzTexList*>(StageSymbol("texlist_titletex_golem"))) qzTexListRelease(title);
    Run(s.setObjectDelete);
    if (g_placement) SetFilesFree(g_placement);
    g_placement = nullptr;
    Run(s.landManagerDelete);
    GolemReleasePlayers();
    Run(s.messagesFree);
}

void GolemStart(Task* task) {
    const qzVector origin = {0.0f, 0.0f, 0.0f};
    BossGolemCreate(&origin);
    GolemReelsCreate();
    GolemPlatformsCreate();
    GolemPlatformsPrepare();
    GolemArenaRadius = kGolemArenaInner;
    task->exec = GolemArenaClamp;
}

void GolemBgDisplay(Task*) { GolemBgDraw(kBgAssets, 0x2400u); }

void GolemRegisterMotions() {
    auto* motion = static_cast<qzMotion*>(StageSymbol("motion_bossgolem_player"));
    g_motionRows[0] = motion ? StageMotionRow{kMotionId, kMotionNodes, motion} : StageMotionRow{-1, 0, nullptr};
    g_motionRows[1] = {-1, 0, nullptr};
    Run(Services().motionsInstall, static_cast<const StageMotionRow*>(g_motionRows));
}

void GolemReleasePlayers() {
    Run(Services().motionsRemove, static_cast<const StageMotionRow*>(g_motionRows));
    g_motionRows[0] = {-1, 0, nullptr};
}
