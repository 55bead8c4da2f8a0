// The stadium's master "AL_StadiumMaster": its land and menus, player 1
// suspended out of sight while the menus run.
#include "port/app_shell.h"
#include "port/qxv_file.h"
#include "port/sound.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/petworld/creature/palette.h"
#include "src/petworld/creature/param_timer.h"
#include "src/petworld/garden_save/card_layer.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/garden_save/garden_file_tasks.h"
#include "src/petworld/garden_save/garden_population.h"
#include "src/petworld/link/link_manager.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/resources/pet_sounds.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/petworld/stage/alw_control.h"
#include "src/petworld/stage/pet_camera.h"
#include "src/petworld/stage/pet_stage_look.h"
#include "src/petworld/stage/pet_stages.h"
#include "src/petworld/stg_stadium/al_cave_menu.h"
#include "src/petworld/text/pet_messages.h"
#include "src/player/pl_command.h"
#include "src/stage_module/stage_services.h"
#include "src/world/land.h"

namespace {

const StageServices* Services() {
    return StageServicesCurrent;
}

void StadiumFrame(Task* task) {
    PauseBlock = 1;
    EntityData* m = task->entity;
    if (m->action == 0)
        m->action = 1;
    else if (PlayerEntities[0])
        PlayerEntities[0]->rot.y = -0x4000;
}

void StadiumDestructor(Task*) {
    SeStopAll();
    MusicStop(0);
    AL_FreeStageMessages();
    AL_ReleaseTexLists(1);
    PlayerResume();
    if (Services() && Services()->landManagerDelete) Services()->landManagerDelete();
}

void StadiumConstructor(Task* task) {
    QXVLog("VobiStgStadium Constructor\n");
    LandLitMode = 0; // a lit hall before (karate, a kindergarten room) leaves the flag set
    if (const auto* land = static_cast<const LandTable*>(StageSymbol("objLandTableStadium")))
        LandManager(land);
    AL_LoadTexList(1, "AL_TEX_STADIUM_OBJ");
    AL_LoadTexList(1, TextLanguage == 0 ? "al_tex_cave_menu_jp" : "al_tex_cave_menu_en");
    AL_StageFogLightApply(PetStageLook::Stadium);
    AL_StageMusicStart("vobi_l_m.adx");
    ALW_CreateControl();
    task->exec = StadiumFrame;
    task->display = NullTaskFunc;
    task->destructor = StadiumDestructor;
    AL_CaveTutvobiCreate(0.0f, 0.0f, 3.0f);
    AL_CaveMenuCreate();
    AL_CreateCameraManager();
    AL_LoadStageMessages("msgVobiStadium");
    PlayerSuspend();
    if (PlayerEntities[0]) PlayerEntities[0]->pos.y = -1000.0f;
}

} // namespace

void AL_StadiumProlog() {
    TaskCreateWithWork(kTaskEntity, 3, StadiumConstructor, "AL_StadiumMaster");
}
void AL_StadiumEpilog() {
    PauseBlock = 0;
}
