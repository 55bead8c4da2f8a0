// The outing's master "AL_OdekakeStage": no land, only the outing menus,
// with player 1 suspended.
#include "port/app_shell.h"
#include "port/qxv_file.h"
#include "port/sound/adx.h"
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
#include "src/petworld/stg_odekake/alo_odekake.h"
#include "src/petworld/text/al_msg_font.h"
#include "src/petworld/text/pet_messages.h"
#include "src/player/pl_command.h"

namespace {

// Runs the outing stage as one task: the prolog creates it, and its constructor loads the
// textures, messages and music, suspends the player and starts the camera and the menus. From then
// on the frame function holds the pause block and follows the load of the other garden copy. The
// destructor gives back messages, textures and the player, while the pause block is lifted by the
// epilog. The flag below records that both message inits ran, so their releases run once and never
// without them.
bool g_messagesStarted;

void OdekakeFrame(Task* task) {
    PauseBlock = 1;
    // Polled only while the trigger, first set from the constructor's garden load, is nonzero.
    if (AL_AnotherGardenTrigger) AL_CheckAnotherGarden();
    EntityData* m = task->entity;
    // The first frame only moves the action on from 0; the player's heading is held from the
    // second frame, and only if the entity exists.
    if (m->action == 0)
        m->action = 1;
    else if (PlayerEntities[0])
        PlayerEntities[0]->rot.y = -0x4000;
}

void OdekakeDestructor(Task*) {
    if (g_messagesStarted) {
        AL_MsgWarnRelease();
        AL_MsgSystemRelease();
        g_messagesStarted = false;
    }
    AL_FreeStageMessages();
    AL_ReleaseTexLists(1);
    PlayerResume();
}

void OdekakeConstructor(Task* task) {
    QXVLog("VobiStgOdekake Constructor\n");
    AL_LoadTexList(1, TextLanguage == 0 ? "AL_TEX_ODEKAKE_MENU_JP" : "AL_TEX_ODEKAKE_MENU_EN");
    AL_StageFogLightApply(PetStageLook::Outing);
    AL_StageLightReset();
    AL_StageMusicStart("vobi_r_e.ADX");
    ALW_CreateControl();
    task->exec = OdekakeFrame;
    task->display = NullTaskFunc;
    task->destructor = OdekakeDestructor;
    task->entity->index = 16;
    PlayerSuspend();
    AL_LoadStageMessages("msgVobiOdekake");
    AL_MsgSystemInit();
    AL_MsgWarnInit();
    g_messagesStarted = true;
    AL_CreateCameraManager();
    AL_CreateOdekakeMenuMaster(nullptr);
    // Back in the garden, player 1 stands on the outing machine.
    ALO_OdekakeArrivalRequest = 1;
    AL_AnotherGardenFlag = 0;
    // Picks the copy not in use: index 0 loads 1, index 1 loads 0. The result becomes the trigger
    // the frame function tests.
    AL_AnotherGardenTrigger = AL_CardLoadGarden(1 - AL_GetGardenCopyIndex());
}

} // namespace

void AL_OdekakeProlog() {
    TaskCreateWithWork(kTaskEntity, 3, OdekakeConstructor, "AL_OdekakeStage");
}
void AL_OdekakeEpilog() {
    // Belongs after the task has stopped, since another frame would set the block again.
    PauseBlock = 0;
}
