// The golem fight's module: descriptor "GOLEM   ", load, release, the start
// hook and the arena limit, the background and the player motion it lends.
#include "src/BossGolem/golem_module.h"

#include "graphics/model/qz_object.h"
#include "src/BossGolem/golem.h"
#include "src/BossGolem/golem_stage_parts.h"
#include "src/stage_kit/golem/golem_arena_bg.h"
#include "src/stage_kit/golem/golem_object_list.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/stage_module/stage_module_frame.h"

namespace {

// Supplies this stage's names, object rows and settings to the shared golem module code, which
// does the loading, freeing and drawing. GolemProlog registers the descriptor, through which load,
// release and the start hook are reached; the hook fills the arena once and then gives its task
// over to the radius limit.
const GolemBgAssets kBgAssets = {"object_bossgolem_bg_pillar", "texlist_bossgolem_hasira", "object_bossgolem_bg_sand",
                                 "texlist_bossgolem_ryuusa", "bossgolem_ryuusa_anim"};

// Declared ahead because kData needs the function's address before GolemObjectList is defined.
const ObjectList& Objects();

// The golem stage's names; its player motion is lent to slot 199.
const GolemModuleData kData = {
    "boss_golem",
    "objLandTableBossGolem",
    "objtex_golem",
    "texlist_objtex_golem",
    "texlist_bosstx_golem",
    "gGolemTexlists_boss_golem",
    "bgbossgolem",
    "set_b_Golem_s.bin",
    "set_b_Golem_u.bin",
    Objects,
    "boss_golem_killzone",
    "motion_bossgolem_player",
    199,
    62,
    false,
    "mh0054",
    "se_ac_sgl.mlt",
    GolemBgDisplay,
};

// GolemLoad and GolemFree must be given the same frame, so it lives here between the two calls.
GolemModuleFrame g_frame;

} // namespace

const ObjectList GolemObjectList = {kGolemObjectRows, GolemArenaObjectRows};

namespace {
const ObjectList& Objects() { return GolemObjectList; }
} // namespace

ModuleDescriptor GolemDescriptor = {{'G', 'O', 'L', 'E', 'M', ' ', ' ', ' '}, kModuleKindPlay, GolemLoad, GolemFree,
                                    {.exec = GolemStart}};

void GolemProlog() { ModuleDescriptorSet(&GolemDescriptor); }

void GolemLoad() { GolemModuleLoad(g_frame, kData); }

void GolemFree() { GolemModuleFree(g_frame); }

// Creates the golem and the arena pieces, and prepares the platforms only once they exist. The
// radius is set before exec changes to GolemArenaClamp, so the clamp's first run already has its
// limit.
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

void GolemRegisterMotions() { GolemModuleRegisterMotions(kData); }

void GolemReleasePlayers() { GolemModuleReleasePlayers(); }
