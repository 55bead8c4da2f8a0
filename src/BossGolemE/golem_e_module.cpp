// The weak-point golem's module: descriptor "GOLEME  ", load, release, the
// start hook that fills the arena, its background and the player motion it
// lends. The arena is the golem arena of the family folder; this module
// differs in its names, its enemy rows, its reels' height and the walker's
// damage smoke.
#include "src/BossGolemE/golem_e_module.h"

#include "src/BossGolemE/golem_e.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/enemy/ai/e_ai.h"
#include "src/enemy/emi/e_emi.h"
#include "src/enemy/ghost/e_ghost.h"
#include "src/enemy/kumi/e_kumi.h"
#include "src/enemy/kyoko/e_kyoko.h"
#include "src/enemy/namie/e_namie.h"
#include "src/enemy/shouko/e_shouko.h"
#include "src/stage_kit/golem/golem_arena.h"
#include "src/stage_kit/golem/golem_arena_bg.h"
#include "src/stage_kit/golem/golem_module_frame.h"
#include "src/stage_kit/golem/golem_object_list.h"
#include "src/stage_kit/golem/o_golem_ashiba.h"
#include "src/stage_module/stage_module_frame.h"

#include <algorithm>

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

const GolemBgAssets kBgAssets = {"object_bossgolem_e_bg_pillar", "texlist_bossgolem_hasira", "object_bossgolem_e_bg_sand",
                                 "texlist_bossgolem_ryuusa", "bossgolem_ryuusa_anim"};

// The weak-point golem's names: its own player motion lent to slot 138, and
// the walker's hooks and smoke.
const GolemModuleData kData = {
    "boss_golemE",
    "objLandTableBossGolemE",
    "objtex_golem_e",
    "texlist_objtex_golem_e",
    "texlist_bosstx_golem_e",
    "gGolemTexlists_boss_golemE",
    "bgbossgoleme",
    "set_b_Golem_e_s.bin",
    "set_b_Golem_e_u.bin",
    GolemEObjectList,
    "boss_golem_e_killzone",
    "motion_bossgolem_e_player",
    138,
    33,
    true,
    "mh0057",
    "se_ac_egl.mlt",
    GolemEBgDisplay,
};

GolemModuleFrame g_frame;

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

void GolemELoad() { GolemModuleLoad(g_frame, kData); }

void GolemEFree() { GolemModuleFree(g_frame); }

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

void GolemERegisterMotions() { GolemModuleRegisterMotions(kData); }

void GolemEReleasePlayers() { GolemModuleReleasePlayers(); }
