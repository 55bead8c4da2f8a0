// The pet world module ("VOBIMAIN", descriptor "ALMAIN  "): its constructor,
// destructor and the exec that loads the garden once, runs the stage switch
// after every restart and saves and leaves at the end. Inside the module the
// player moves between pet stages without leaving it: a change ends the
// stage play with a restart and the exec switches to the next row.
#include "src/petworld/module/pet_world.h"

#include "platform/crt/crt_rand.h"
#include "port/qxv_file.h"
#include "port/sound.h"
#include "port/sound/se_manager.h"
#include "src/core/camera_view.h"
#include "src/core/fade.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/frontend/advertise/advertise.h"
#include "src/petworld/creature/palette.h"
#include "src/petworld/creature/param_timer.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/garden_save/card_layer.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/garden_save/garden_file.h"
#include "src/petworld/garden_save/garden_file_tasks.h"
#include "src/petworld/garden_save/garden_population.h"
#include "src/petworld/link/link_manager.h"
#include "src/petworld/menu/ring_counter.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/resources/pet_sounds.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/petworld/stg_kinder/item_icon_row.h"
#include "src/player/pl_command.h"
#include "src/stage/stage_game.h"
#include "src/stage_module/stage_services.h"
#include "src/world/land.h"

#include <cstring>

ModuleDescriptor PetWorldDescriptor = {{'A', 'L', 'M', 'A', 'I', 'N', ' ', ' '},
                                       kModuleKindPlay,
                                       AL_PetWorldConstructor,
                                       AL_PetWorldDestructor,
                                       {.exec = AL_PetWorldExec}};
std::int32_t AL_GardenLoaded;

namespace {

// The lists of the whole pet world, in the order they load (registry group 0).
constexpr const char* kCommonLists[] = {
    "AL_MINI_PARTS_TEX", "AL_BODY",       "AL_jewel",       "AL_ICON",   "AL_EYE", "AL_MOUTH",
    "AL_COMMON_TEX",     "AL_TEX_COMMON", "AL_MINIMAL_TEX", "AL_OBJECT", "AL_TOY"};

Task* g_itemIconTask;

void ItemIconDestructor(Task* task) {
    if (g_itemIconTask == task) g_itemIconTask = nullptr;
}

// The stage flow's save-point slot writes the garden through the card layer.
void CardSaveHook(int copy) {
    AL_SaveGardenToCard(copy);
}

void StopAllSound() {
    SeStopAll();
    MusicStop(0);
    VoiceStopAll();
}

void ClearHooks() {
    StageHooks.quit = nullptr;
    StageHooks.cardSave = nullptr;
    StageHooks.changeStage = nullptr;
    StageHooks.petFrame = nullptr;
    StageHooks.gardenFrame = nullptr;
}

} // namespace

void PetWorldProlog() {
    QXVLog("VobiMain Prolog\n");
    ModuleDescriptorSet(&PetWorldDescriptor);
    AL_LoadMotionModule();
    AL_SetGardenIdState(0);
}

int AL_CheckGardenRecords(GardenSaveBlock* block) {
    if (!block) return 0;
    int present = 0;
    for (VobiRecord& record : block->records) {
        const int type = record.bytes[vobi::kType];
        const int garden = record.bytes[vobi::kGarden];
        if (type > 25) {
            std::memset(record.bytes, 0, sizeof record.bytes);
            continue;
        }
        if (type == 0) continue;
        if (garden == 1 || (garden == 2 && (block->flags & 0x10)) || (garden == 3 && (block->flags & 0x40)))
            ++present;
    }
    return present;
}

void AL_PetWorldConstructor() {
    QXVLog("VobiMain Constructor\n");
    AL_ClearTexListRegistry();
    for (const char* name : kCommonLists) {
        qzTexList* list = AL_LoadTexList(0, name);
        if (std::strcmp(name, "AL_TEX_COMMON") == 0) AL_RingCounterTexList = list;
    }
    AL_LoadPalettes();
    if (!ParticleTask) ParticleCoreTask();
    AL_SetupPetSounds();
    // No stage clock, rings or lives over the gardens, the menus and the
    // activities: what they count they show themselves.
    HudCountersShown = 0;

    const int first = AL_FirstKind(PetEntry);
    if (AL_CurrentKind() != first) {
        AL_NextKind() = first;
        AL_PreviousKind() = AL_CurrentKind();
    }
    if (StageServicesCurrent && StageServicesCurrent->callbacksSet) StageServicesCurrent->callbacksSet();
    StageHooks.quit = AL_GetStageKind;
    StageHooks.cardSave = CardSaveHook;
    StageHooks.changeStage = AL_ChangeStage;
    StageHooks.petFrame = AL_RunAlwaysTasks;
    AL_Carried.objectKind = -1;
    AL_Carried.entry = nullptr;

    AL_LinkManagerCreate(0);
    QXVLog("\nMemoryCard Init\n");
    AL_CardClear();

    if (!g_itemIconTask) {
        g_itemIconTask = TaskCreate(0, NullTaskFunc, "AlItemIconTaskExec");
        if (g_itemIconTask) {
            // Over the scene: the display pass of level 0 runs before the
            // land, which would paint over the row.
            g_itemIconTask->displayAfterSorted = AL_ItemIconDisplay;
            g_itemIconTask->destructor = ItemIconDestructor;
        }
    }
    AL_ItemIconRowShown = 0;
    AL_ItemIconLayoutReset();
}

void AL_PetWorldDestructor() {
    QXVLog("VobiMain Destructor\n");
    AL_CurrentKind() = -1;
    AL_PreviousKind() = -1;
    AL_GardenLoaded = 0;
    HudCountersShown = 1;
    if (g_itemIconTask) TaskSetDeleted(g_itemIconTask);
    ClearHooks();
    AL_CardRelease();
    AL_LinkManagerDelete();
    for (int group = 0; group < 4; ++group)
        AL_ReleaseTexLists(group);
    AL_RingCounterTexList = nullptr;
    ParticleCoreDelete();
    SeLoadCharacterBanks();
    AL_RemoveAlwaysTask(AL_ExecTask);
    AL_ExecTask = nullptr;
}

void AL_PetWorldExec(Task* task) {
    EntityData* e = task->entity;
    if (!e) return;
    auto next = [e](int state) {
        e->action = static_cast<std::uint8_t>(state);
        e->command = 0;
        e->mode = 0;
        e->counter = 0;
    };
    switch (e->action) {
    case 0:
        PauseBlock = 1;
        AL_CreatePlayerControlManager();
        PlayerSuspend();
        if (AL_GardenLoaded) {
            platform::crt::Srand(0);
            platform::crt::Rand();
            platform::crt::Rand();
            next(7);
        } else {
            next(1);
        }
        std::memset(AL_AlwaysTasks, 0, sizeof AL_AlwaysTasks);
        AL_AlwaysTasks[0] = task;
        AL_AlwaysTaskCount = 1;
        break;
    case 1:
        PauseBlock = 1;
        AL_GardenLoaded = 1;
        AL_StartGardenLoad();
        next(2);
        break;
    case 2:
        PauseBlock = 1;
        if (AL_GardenLoadRunning()) break;
        AL_RestoreRaceState();
        AL_RestoreShopState();
        if (AL_CheckGardenRecords(AL_GetGardenBlock()) == 0) AL_NewGardenSave();
        next(7);
        break;
    case 7:
        PauseBlock = 0;
        AL_CardCloseCurrent();
        PlayerResume();
        AL_ExecTask = task;
        // The pet world is seen in one full view of camera 0; the stage
        // flow's resets at every start of play leave two.
        PoseOneView = 1;
        AL_SwitchStage();
        AL_CreatePlayerControlManager();
        next(8);
        AL_ItemIconRowShown = 1;
        break;
    case 8:
        LandDrawEnabled = 1;
        [[fallthrough]];
    case 9:
        AL_ClampPlayerHeight();
        if (StageState == kStagePetGarden) next(11);
        break;
    case 10:
        PauseBlock = 1;
        if (ScreenFadeToColor(255, 255, 255, 255)) next(13);
        break;
    case 11:
        StopAllSound();
        PauseBlock = 1;
        // The save runs whatever the load found (once it ran): it leaves a
        // garden file the load kept as it lies, and writes the story save in
        // every case.
        if (GardenLoadResult != kGardenLoadNone && AL_StartGardenSave()) next(12);
        else next(StoryKind ? 10 : 13);
        break;
    case 12:
        if (AL_GardenSaveRunning()) break;
        next(StoryKind ? 10 : 13);
        break;
    case 13:
        AL_CurrentKind() = -1;
        AL_PreviousKind() = -1;
        AL_GardenLoaded = 0;
        AL_CardCloseCurrent();
        EndReason = kEndCleared;
        next(14);
        break;
    default:
        break;
    }
}
