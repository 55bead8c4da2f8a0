// The pet stage table and the moves between pet stages: which row a kind
// loads, the switch run when the exec restarts after a change, the change
// request itself and the leave, and where player 1 starts.
#include "src/petworld/stage/pet_stage_table.h"

#include "graphics/math/qz_matrix.h"
#include "port/qxv_file.h"
#include "port/sound.h"
#include "port/sound/se_manager.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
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
#include "src/petworld/stage/pet_stages.h"
#include "src/petworld/stage/stage_title.h"
#include "src/petworld/world/alw_entity.h"
#include "src/petworld/world/area_map.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"

#include <cstring>

namespace {

// Moves the game between pet stages by way of the shared current, previous and next kinds.
// AL_ChangeStage settles what player 1 carries, packs the save, sets the previous and next kinds
// and ends the running stage. AL_SwitchStage then makes the next kind current, and AL_KindInfo
// turns it into a row name whose prolog AL_LoadPetStage runs. The control manager places player 1
// from the start rows by current and previous kind. AL_LeavePetWorld instead sets the next kind to
// -1 and redirects the exec task.
struct StartRow {
    int current;
    int previous; // -2: any other
    qzVector position;
    int angle;
};

// First matching row wins; a current kind without a row keeps the player.
constexpr StartRow kStarts[] = {
    {1, 5, {-127.7f, 4.0f, -98.0f}, 0x0AEF},  {1, 8, {-127.7f, 4.0f, -98.0f}, 0x0AEF},
    {1, 9, {-127.7f, 4.0f, -98.0f}, 0x0AEF},  {1, 10, {-127.7f, 4.0f, -98.0f}, 0x0AEF},
    {1, 11, {-127.7f, 4.0f, -98.0f}, 0x0AEF}, {1, 12, {71.6f, 11.4f, 26.8f}, 0x2000},
    {1, -2, {59.0f, 0.0f, -143.0f}, 0x5F9F},  {2, 12, {134.0f, 1.4f, 133.1f}, 0x1E94},
    {2, -2, {-100.0f, 0.0f, 100.0f}, 0xE700}, {3, 12, {-116.0f, 4.9f, -113.0f}, 0xA000},
    {3, -2, {-105.0f, 0.0f, 70.0f}, 0xF000},  {7, -1, {0.0f, 0.0f, 0.0f}, 0x2000},
    {7, 0, {0.0f, 0.0f, 0.0f}, 0x2000},       {7, 1, {80.0f, 0.0f, 80.0f}, 0xA000},
    {7, 2, {22.0f, 51.0f, -120.0f}, 0x1000},  {7, 3, {-33.0f, -51.0f, 115.0f}, 0x9780},
    {7, 6, {-80.0f, 0.0f, -80.0f}, 0x2000},
};

// Called at the change request and again at the switch, so a sound begun in between does not run
// on into the new stage.
void StopSounds() {
    SeStopAll();
    MusicStop(0);
    VoiceStopAll();
}

} // namespace

// Rows 10 to 17 only write their log line; row 18's prolog and epilog are
// exported code of the data library, which never runs in this program, so it
// stays without them.
PetStageRow PetStageTable[kPetStageRows] = {
    {"VobiStgNeut", AL_NeutGardenProlog, nullptr},
    {"VobiStgHero", AL_HeroGardenProlog, nullptr},
    {"VobiStgDark", AL_DarkGardenProlog, nullptr},
    {"VobiStgRace", PetActivityPrologs::Race, nullptr},
    {"VobiStgStadium", AL_StadiumProlog, AL_StadiumEpilog},
    {"VobiStgKarate", PetActivityPrologs::Karate, nullptr},
    {"VobiStgOdekake", AL_OdekakeProlog, AL_OdekakeEpilog},
    {"VobiStgEntrance", AL_EntranceProlog, AL_EntranceEpilog},
    {"VobiStgKinder", PetActivityPrologs::Kinder, nullptr},
    {"VobiStgLobby", AL_LobbyProlog, nullptr},
    {"VobiStgLobby000", nullptr, nullptr},
    {"VobiStgLobby00K", nullptr, nullptr},
    {"VobiStgLobby0DK", nullptr, nullptr},
    {"VobiStgLobbyH0K", nullptr, nullptr},
    {"VobiStgLobbyHDK", nullptr, nullptr},
    {"VobiStgRaceNeut", nullptr, nullptr},
    {"VobiStgRaceHero", nullptr, nullptr},
    {"VobiStgRaceDark", nullptr, nullptr},
    {"VobiMotionsD.rel", nullptr, nullptr},
};
// Set before the row's prolog runs; a name that matches no row leaves it as it was.
const PetStageRow* PetStageCurrentRow;

// Kinds are not row indexes: kind 1 is row 0, but kind 6 is row 8 and kind 7 row 9. The two are
// joined by name, so each name here must match the table exactly. A title of -1 shows none.
PetKindInfo AL_KindInfo(int kind, int previous) {
    switch (kind) {
    case 1:
        return {"VobiStgNeut", 1, 60};
    case 2:
        return {"VobiStgHero", 2, 60};
    case 3:
        return {"VobiStgDark", 3, 60};
    case 4:
        return {"VobiStgRace", -1, 0};
    case 5:
    case 8:
        // Only a return from kind 9 shows the entrance's title, for 30 frames.
        return {"VobiStgEntrance", previous == 9 ? 4 : -1, previous == 9 ? 30 : 0};
    case 6:
        return {"VobiStgKinder", 5, 60};
    case 7:
        return {"VobiStgLobby", 0, 60};
    case 9:
        return {"VobiStgStadium", -1, 0};
    case 10:
    case 11:
        return {"VobiStgKarate", -1, 0};
    case 12:
        return {"VobiStgOdekake", -1, 0};
    default:
        // Unlisted kinds such as 0 or 13 load the lobby without a title.
        return {"VobiStgLobby", -1, 0};
    }
}

int AL_FirstKind(int entry) {
    switch (entry) {
    case 1:
        return 8;
    case 2:
        return 11;
    default:
        return 7;
    }
}

void AL_LoadPetStage(const char* name, int) {
    // Module slots are never filled here, so there is nothing to release.
    QXVLog("\nLoading %s\n", name ? name : "");
    if (!name) return;
    for (const PetStageRow& row : PetStageTable) {
        if (std::strcmp(row.name, name) != 0) continue;
        PetStageCurrentRow = &row;
        QXVLog("%s Prolog\n", row.name);
        // A row without a prolog still becomes the current row and writes its log lines.
        if (row.prolog) row.prolog();
        break;
    }
    QXVLog("header %x\n", 0u);
    QXVLog("bss    %x\n", 0u);
    QXVLog("bssEnd %x\n\n", 0u);
}

void AL_LoadMotionModule() {
    AL_LoadPetStage("VobiMotionsD.rel", 0);
}

void AL_SwitchStage() {
    // Must come first: the area index, the row choice and the garden checks further on read the
    // current kind.
    AL_CurrentKind() = AL_NextKind();
    AL_ForgetItemSelection();
    ParticleCoreDelete();
    StopSounds();
    AL_BuildAreaIndex(AL_CurrentKind());
    const PetKindInfo info = AL_KindInfo(AL_CurrentKind(), AL_PreviousKind());
    // A restart into the same kind skips the prolog, while the sounds, area index and particle
    // task are renewed either way.
    if (AL_CurrentKind() != AL_PreviousKind()) AL_LoadPetStage(info.row, 1);
    AL_LoadStageSoundBank();
    // The particle task was deleted above; it is made here unless the prolog has already done so.
    if (!ParticleTask) ParticleCoreTask();
    if (info.title >= 0) AL_ShowStageTitle(info.title, info.titleFrames);
}

void AL_ChangeStage(int kind) {
    Task* held = PlayerWorks[0] ? PlayerWorks[0]->carriedTask : nullptr;
    StopSounds();
    // The carried record is dropped for each target but 13; the code below may fill it again from
    // what player 1 holds.
    if (kind != 13) AL_Carried.record = nullptr;
    const int current = AL_CurrentKind();
    // If either end of the move is kind 4 or 5, the carried object kind and entry stay as they
    // were and the held task is not looked at.
    if (kind != 4 && kind != 5 && current != 4 && current != 5) {
        AL_Carried.objectKind = -1;
        AL_Carried.entry = nullptr;
        if (held) {
            const WorldEntity* e = ALW_EntryOf(held);
            // A held task without a world entry gets -1 and is not carried over. An egg travels in
            // the record, other objects as a kind with their data, and a creature through its own
            // function.
            const int heldKind = e ? e->kind : -1;
            if (heldKind == kAlwCreature) {
                AL_CarryCreature(held);
            } else if (heldKind == kAlwEgg) {
                AL_Carried.record = e->data;
            } else if (heldKind >= 0) {
                AL_Carried.objectKind = heldKind;
                AL_Carried.entry = e->data;
            }
        }
    }
    // With a nonzero StoryKind, going from a garden to the lobby leaves the pet world instead. The
    // early return avoids a second pack, as AL_LeavePetWorld packs the save itself.
    if (kind == 7 && AL_IsGardenKind(current) && StoryKind != 0) {
        AL_Carried.record = nullptr;
        AL_LeavePetWorld();
        return;
    }
    AL_PackGardenSaveData();
    // Asking for the current kind has by now stopped the sounds and packed the save, but it starts
    // no switch.
    if (kind != current) {
        AL_PreviousKind() = current;
        AL_NextKind() = kind;
        EndReason = kEndRestartPoint;
        if (kind != 4) SePlay(0x1032);
        ParticleFreeAll();
    }
}

void AL_LeavePetWorld() {
    if (AL_CurrentKind() == -1) return;
    AL_PreviousKind() = AL_CurrentKind();
    AL_NextKind() = -1;
    AL_PackGardenSaveData();
    SePlay(0x8012);
    // Without an exec task the kinds and the save are still updated, but no task is told to leave.
    if (AL_ExecTask && AL_ExecTask->entity) AL_ExecTask->entity->action = 11;
}

bool AL_StartPosition(int current, int previous, qzVector* position, int* angle) {
    for (const StartRow& row : kStarts) {
        if (row.current != current) continue;
        // The rows for a given previous kind must stand before the -2 row of the same current
        // kind, or that row would hide them. Kind 1 from 12 starts at x 71.6, while from 2 it
        // falls through to x 59. On false the outputs are left untouched.
        if (row.previous != -2 && row.previous != previous) continue;
        *position = row.position;
        *angle = row.angle;
        return true;
    }
    return false;
}

void AL_ClampPlayerHeight() {
    EntityData* player = PlayerEntities[0];
    if (!player || !AL_IsGardenKind(AL_CurrentKind())) return;
    if (player->pos.y > 110.0f) player->pos.y = 110.0f;
    // A fall below -10 puts the player back at 0.5 and not at the limit: -20 becomes 0.5, while -5
    // stays.
    if (player->pos.y < -10.0f) player->pos.y = 0.5f;
}

// --- The player control manager ---

namespace {
Task* g_controlManager;
void ControlManagerDestructor(Task* task) {
    if (g_controlManager == task) g_controlManager = nullptr;
}
} // namespace

void AL_CreatePlayerControlManager() {
    if (g_controlManager) {
        // An existing manager is rewound rather than doubled, so it places the player again for
        // the new stage.
        if (g_controlManager->entity) g_controlManager->entity->action = 0;
        return;
    }
    g_controlManager = TaskCreateWithWork(kTaskEntity, 0, AL_PlayerControlManager, "AL_PlayerControlManager");
    if (g_controlManager) g_controlManager->destructor = ControlManagerDestructor;
}

void AL_PlayerControlManager(Task* task) {
    EntityData* e = task->entity;
    // Counting from 0, the body runs on three frames and then idles at 3. Repeating the placement
    // overrides whatever else moves player 1 in those frames.
    if (!e || e->action > 2) return;
    ++e->action;
    qzVector at{};
    int angle = 0;
    // A stage without a start row, such as kind 7 coming from 4, leaves player 1 in place, though
    // the frame is still counted.
    if (!AL_StartPosition(AL_CurrentKind(), AL_PreviousKind(), &at, &angle)) return;
    PlayerSetPosition(0, at.x, at.y, at.z);
    if (PlayerEntities[0]) PlayerEntities[0]->rot.y = angle;
}
