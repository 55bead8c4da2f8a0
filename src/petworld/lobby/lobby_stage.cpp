// The lobby's master "AL_LobbyMaster": its land by variant, its gates by the
// open gardens, and the pet messages it keeps started while it runs.
#include "src/petworld/lobby/lobby_stage.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/view/qz_view.h"
#include "port/qxv_file.h"
#include "port/sound.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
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
#include "src/petworld/stage/pet_stage_table.h"
#include "src/petworld/stage/pet_stages.h"
#include "src/petworld/text/al_msg_font.h"
#include "src/petworld/text/pet_messages.h"
#include "src/stage_module/stage_services.h"
#include "src/world/land.h"

namespace {

// Parallel to kLands: both are indexed by the variant from AL_LobbyVariant, so an entry added or
// moved in one must move in the other.
constexpr const char* kRows[5] = {"VobiStgLobby000", "VobiStgLobby00K", "VobiStgLobbyH0K", "VobiStgLobby0DK",
                                  "VobiStgLobbyHDK"};
constexpr const char* kLands[5] = {"objLandTableLobby000", "objLandTableLobby00k", "objLandTableLobbyh0k",
                                   "objLandTableLobby0dk", "objLandTableLobbyhdk"};

// Shared by the task's exec and destructor. It records that the message systems were started, so
// they start once and are released only if they were started.
bool g_messagesStarted;

const StageServices* Services() {
    return StageServicesCurrent;
}

// The master's exec: its first run starts the message systems and later runs return at once. The
// destructor clears the flag, so the next lobby starts them again.
void LobbyMessages(Task*) {
    if (g_messagesStarted) return;
    g_messagesStarted = true;
    AL_MsgSystemInit();
    AL_MsgWarnInit();
}

void LobbyDestructor(Task*) {
    if (g_messagesStarted) {
        // Released in the reverse of the order LobbyMessages started them.
        AL_MsgWarnRelease();
        AL_MsgSystemRelease();
        g_messagesStarted = false;
    }
    SeStopAll();
    MusicStop(0);
    AL_FreeStageMessages();
    AL_ReleaseTexLists(1);
    // Both the service table and its entry may be null, so each is tested before the call.
    if (Services() && Services()->landManagerDelete) Services()->landManagerDelete();
}

} // namespace

// Bits 0x10 and 0x40 outrank bit 4, which counts only when both are clear: 0x50 gives 4, 0x14
// gives 2 just as 0x10 does, and 4 alone gives 1.
int AL_LobbyVariant(unsigned flags) {
    if (flags & 0x10) return (flags & 0x40) ? 4 : 2;
    if (flags & 0x40) return 3;
    return (flags & 4) ? 1 : 0;
}

// A variant outside 0 to 4 gives null; AL_LobbyVariant itself returns only values in that range.
const char* AL_LobbyVariantRow(int variant) {
    return variant >= 0 && variant < 5 ? kRows[variant] : nullptr;
}
const char* AL_LobbyVariantLand(int variant) {
    return variant >= 0 && variant < 5 ? kLands[variant] : nullptr;
}

void AL_LobbyProlog() {
    TaskCreateWithWork(kTaskEntity, 2, AL_LobbyConstructor, "AL_LobbyMaster");
}

void AL_LobbyConstructor(Task* task) {
    QXVLog("VobiStgLobby Constructor\n");
    unsigned flags = 0;
    // Gathers the flags one bit at a time into a mask of 0x01 to 0x80, used below for both the
    // variant and the gates.
    for (unsigned bit = 0; bit < 8; ++bit)
        if (AL_IsGardenFlagSet(1u << bit)) flags |= 1u << bit;
    const int variant = AL_LobbyVariant(flags);
    AL_LoadPetStage(AL_LobbyVariantRow(variant), 2);
    // When the land table isn't found, the land manager and its two switches are left alone, and
    // the rest of the lobby is still built.
    if (const auto* land = static_cast<const LandTable*>(StageSymbol(AL_LobbyVariantLand(variant)))) {
        LandLitMode = 0; // a lit hall before (karate, a kindergarten room) leaves the flag set
        LandManager(land);
        LandDrawEnabled = 1;
    }
    AL_LoadTexList(1, "AL_LOBBY_OBJ_TEX");
    AL_StageFogLightApply(PetStageLook::Lobby);
    AL_StageMusicStart("vobi_hall.adx");
    // The lobby's black fog is set whatever the averaging switch says.
    qzFogAverageOn();
    // Averaging is switched on just for this call and is off afterwards, whatever it was before.
    qzFogColorAverage(0xFF000000u, 0xFF000000u, 0xFF000000u);
    qzFogAverageOff();
    AL_CreateCameraManager();
    AL_CreateNormalCamera();
    ALW_CreateControl();
    // The messages start on the first exec run, not here; a task destroyed before that has none to
    // release.
    task->exec = LobbyMessages;
    task->destructor = LobbyDestructor;
    AL_CreateCarriedCreature();
    AL_RestoreCarriedObject();
    const qzVector exit = {0.0f, 0.0f, 0.0f};
    ALO_CreateLobbyExit(&exit);
    const qzVector neut = {99.0f, 0.03f, 99.0f};
    ALO_CreateLobbyGateNeut(&neut);
    // Each gate tests its own bit, independent of the variant: flags 0x14 load variant 2 but
    // create both the hero and kinder gates, while flags 0 leave only the exit and the neut gate.
    if (flags & 0x10) {
        const qzVector hero = {0.9f, 51.02f, -121.0f};
        ALO_CreateLobbyGateHero(&hero);
    }
    if (flags & 0x40) {
        const qzVector dark = {1.1f, -51.0f, 122.0f};
        ALO_CreateLobbyGateDark(&dark);
    }
    if (flags & 4) {
        const qzVector kinder = {-104.0f, 0.03f, -104.0f};
        ALO_CreateLobbyGateKinder(&kinder);
    }
}
