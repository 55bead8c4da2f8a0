// The kindergarten's master: its set-up, the room change behind the fade,
// the leave, its release; and the entrance hall, where the visit starts and
// ends with an automatic walk through the street door.
#include "src/petworld/stg_kinder/kinder_master.h"

#include "graphics/view/qz_view.h"
#include "port/app_shell.h"
#include "port/qxv_file.h"
#include "port/sound.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/petworld/creature/al_shadow.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/garden_save/garden_population.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/petworld/stage/alw_control.h"
#include "src/petworld/stage/pet_camera.h"
#include "src/petworld/stage/pet_stage_look.h"
#include "src/petworld/stage/pet_stage_table.h"
#include "src/petworld/stage/pet_stages.h"
#include "src/petworld/stg_kinder/kinder_alloc.h"
#include "src/petworld/stg_kinder/kinder_camera.h"
#include "src/petworld/stg_kinder/kinder_draw.h"
#include "src/petworld/stg_kinder/kinder_messages.h"
#include "src/petworld/stg_kinder/kinder_prop.h"
#include "src/petworld/stg_kinder/kinder_rooms.h"
#include "src/petworld/text/al_msg_font.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage/pause_menu.h"
#include "src/stage_module/stage_services.h"
#include "src/world/land.h"
#include "src/world/stage_light.h"

// Runs a visit as one master task with a single room task under it. The master's exec counts
// through a few set-up frames and then only steps the room change and the fade. Rooms ask for a
// change through AL_KinderRequestRoom, which only records it; the step fades to black and then
// lets AL_KinderRoomDispatch replace the room. Everything shares this state: flags, current and
// next room, fade and the creature carried in. The hall serves both ends of the visit, chosen by
// its entry number.
KinderState AL_Kinder;

// Row 0 walks in from z 200 toward negative z; row 1 walks out from z 50 toward positive z.
const KinderHallEntry AL_KinderHallEntries[2] = {{200.0f, 0xC000, 240.0f}, {50.0f, 0x4000, 40.0f}};

namespace {

// The buttons that skip the walk in or end the walk out: A, B and X.
constexpr std::uint32_t kSkipButtons = 0x406;
constexpr float kCarriedCreatureDrop = 0.0f;

// Pairs AL_MsgSystemInit with AL_MsgSystemRelease: the release runs only if the set-up got as far
// as starting the text system.
bool g_textStarted;

const StageServices* Services() {
    return StageServicesCurrent;
}

void DeleteLand() {
    if (Services() && Services()->landManagerDelete) Services()->landManagerDelete();
}

std::uint32_t PressedRaw() {
    return PadSource[0] ? PadSource[0]->pressed : 0u;
}

void FadeDisp(Task*) {
    if (AL_Kinder.fade == 0) return;
    const float w = ScreenWidth, h = ScreenHeight;
    // The quad is laid out in 640 by 480 units and widened for other aspects. At 1920 by 1080 the
    // factor is 3 / 2.25 = 1.33, so it spans about -107 to 747. A height of 0 falls back to 1.
    const float wide = h > 0.0f ? (w / 640.0f) / (h / 480.0f) : 1.0f;
    AL_KinderDrawQuad(static_cast<std::uint32_t>(AL_Kinder.fade), -320.0f * (wide - 1.0f),
                      640.0f + 320.0f * (wide - 1.0f), 0.0f, 480.0f, 1.0f);
}

void MasterRelease(Task* task) {
    StageMenuSwitch = 1;
    // The room goes first, while the land, camera levels, texts and sheets it may use still exist;
    // the rest is taken down after it.
    TaskDeleteChildren(task);
    SeStopAll();
    MusicStop(0);
    // Resumes only a player this visit suspended and not yet handed back, so suspend and resume
    // stay balanced.
    if (AL_Kinder.flags & kKinderPlayerSuspended) {
        PlayerResume();
        AL_Kinder.flags &= ~kKinderPlayerSuspended;
    }
    AL_Kinder.vobi = nullptr;
    // Works from the top level down and leaves levels 0 and 1 in place.
    for (int level = CameraGetTopLevel(0); level >= 2; --level)
        CameraReleaseLevel(0, level);
    AL_KinderAdTex = nullptr;
    if (g_textStarted) {
        AL_MsgSystemRelease();
        g_textStarted = false;
    }
    AL_ReleaseTexLists(1);
    AL_KinderMsgFree(0);
    AL_KinderMsgFree(1);
    AL_KinderReservePanelFree();
    DeleteLand();
    AL_Kinder.master = nullptr;
}

void SetUpLights() {
    const LightSlot main = {{0.1f, -0.9f, 0.3f}, 1.0f, 0.6f, {1.0f, 1.0f, 1.0f}};
    const LightSlot side = {{0.3f, 0.1f, 1.0f}, 0.5f, 0.0f, {0.4f, 0.6f, 0.5f}};
    for (const int slot : {0, 2, 3})
        LightSlotSet(slot, &main);
    LightSlotSet(1, &side);
    LightSlotForPlayer(0, 0);
    LightSlotForPlayer(1, 0);
    LightModeSet(2);
    ApplyPlayerLight(0);
}

void SetFog(std::uint32_t colour) {
    qzFogAverageOn();
    qzFogColorAverage(colour, colour, colour);
    qzFogAverageOff();
}

void SetUp(Task* task) {
    // Must precede the dispatch below, which copies the next room and entry into the current ones:
    // the visit starts in the hall with the walk in.
    AL_Kinder.nextRoom = 0;
    AL_Kinder.nextEntry = 0;
    AL_CreateCameraManager();
    AL_Kinder.camera = AL_CreateNormalCamera();
    AL_KinderRoomDispatch(task);
    AL_LoadTexList(1, "AL_STG_KINDER_OBJ_TEX");
    SetUpLights();
    AL_StageMusicStart("vobi_k_m.adx");
    AL_KinderMsgLoad();
    AL_KinderReservePanel();
    SetFog(0xFF001A9Cu);
    ALW_CreateControl();
    if (!g_textStarted) {
        AL_MsgSystemInit();
        g_textStarted = true;
    }
    AL_KinderAdTex = AL_LoadTexList(1, "al_stg_kinder_ad_tex");
}

// --- The entrance hall ---

struct KinderHall {
    int mode = 0;
    // Progress of the walk in: 0 walking to the door, 8 passing through it, 12 room change
    // requested.
    int sub = 0;
    int counter = 0;
    Task* door = nullptr;
};

void HallRelease(Task* task) {
    PlayerControlEnabled[0] = 1;
    // Drops the level HallStart put on top. It takes whatever level is topmost, so anything
    // stacked above it has to be gone by then.
    CameraReleaseLevel(0, CameraGetTopLevel(0));
    DeleteLand();
    KinderDelete(static_cast<KinderHall*>(task->work4));
    task->work4 = nullptr;
}

void HallCount(KinderHall* h) {
    // The counter stops at 6, so the action is set once, on the sixth frame, and not again while
    // the walk goes on.
    if (h->counter >= 6) return;
    ++h->counter;
    if (h->counter == 6 && PlayerEntities[0])
        PlayerEntities[0]->action = (PlayerEntities[0]->flags & 0x800) ? 25 : 1;
}

void HallStart(Task* task, KinderHall* h) {
    task->destructor = HallRelease;
    if (const auto* land = static_cast<const LandTable*>(StageSymbol("objLandTableKinderHo"))) {
        LandDrawEnabled = 1;
        LandLitMode = 0; // a lit hall before (karate, a kindergarten room) leaves the flag set
        LandManager(land);
    }
    const KinderHallEntry& e = AL_KinderHallEntries[AL_Kinder.entry == 1 ? 1 : 0];
    AL_KinderCamera = {true, {0.0f, 8.0f, e.cameraZ}, 0, 0};
    // The follow function gets a new level above the current top; AL_KinderCamera is filled in
    // before it is installed.
    CameraSetUserFunc(0, CameraGetTopLevel(0) + 1, AL_KinderCameraFollow);
    PlayerSetPosition(0, 0.0f, 0.0f, e.startZ);
    if (PlayerEntities[0]) PlayerEntities[0]->rot.y = e.facing;
    // Comes after the player is placed, because the creature is put at the player's position.
    AL_KinderHandBackVobi();
    PlayerControlEnabled[0] = 0;
    h->door = AL_KinderPropCreate(task, 0, {0.0f, 5.98f, 4.0f}, 0);
    h->mode = 1;
}

void SetDoor(KinderHall* h, int state) {
    if (KinderProp* door = AL_KinderPropOf(h->door)) door->state = state;
}

} // namespace

// Numbers without a case, such as 5 and 7, give null, and AL_KinderRoomDispatch then leaves the
// master with no room task.
KinderRoomExec AL_KinderRoomExec(int room) {
    switch (room) {
    case 0:
        return AL_KinderHallRoom;
    case 1:
        return AL_KinderCorridorRoom;
    case 2:
        return AL_KinderBlackMarketRoom;
    case 3:
        return AL_KinderClassRoom;
    case 4:
        return AL_KinderHealthRoom;
    case 6:
        return AL_KinderPrincipalRoom;
    case 8:
        return AL_KinderFortuneRoom;
    default:
        return nullptr;
    }
}

void AL_KinderMasterProlog() {
    QXVLog("VobiStgKinder Prolog\n");
    AL_Kinder.master = TaskCreateWithWork(kTaskEntity, 2, AL_KinderMasterExec, "AlgKinderMaster");
    if (AL_Kinder.master) {
        AL_Kinder.master->displayLast = FadeDisp;
        AL_Kinder.master->destructor = MasterRelease;
        // Stays 0 for the visit; MasterRelease sets it back to 1.
        StageMenuSwitch = 0;
    }
    AL_CreateShadowTex();
}

void AL_KinderMasterEpilog() {
    QXVLog("VobiStgKinder Epilog\n");
}

void AL_KinderMasterExec(Task* task) {
    EntityData* e = task->entity;
    // One case runs per frame: reset, a frame of waiting, set-up, then the creature. A master
    // without an entity counts as already set up, so only the step below runs.
    switch (e ? e->action : 4) {
    case 0:
        AL_Kinder.flags = 0;
        AL_Kinder.fade = 0;
        e->action = 1;
        break;
    case 1:
        e->action = 2;
        break;
    case 2:
        SetUp(task);
        e->action = 3;
        break;
    case 3:
        AL_Kinder.vobi = AL_CreateCarriedCreature();
        AL_RestoreCarriedObject();
        e->action = 4;
        break;
    default:
        break;
    }
    AL_KinderMasterStep(task);
}

void AL_KinderMasterStep(Task* master) {
    KinderState& k = AL_Kinder;
    // Leaving is tested first, so a room change still pending is no longer served.
    if (k.flags & kKinderLeave) {
        // The pet world packs the garden and stops everything when it takes
        // the change: it is asked once, not every frame until it happens.
        if (!(k.flags & kKinderLeaveAsked)) {
            k.flags |= kKinderLeaveAsked;
            SetFog(0xFF000000u);
            AL_ChangeStage(7);
        }
    } else if (k.flags & kKinderChangePending) {
        k.flags |= kKinderFadingOut;
        // Written on every frame of the pending change, not just the first.
        PadInputLive = 0;
        if (k.fade == 255) {
            // Cleared before the dispatch so that the new room can make requests of its own; the
            // fade starts back toward clear in this same call.
            k.flags &= ~(kKinderChangePending | kKinderFadingOut);
            AL_KinderRoomDispatch(master);
        }
    }
    // At 9 a frame, 28 steps reach 252 and the 29th is held at 255. That clamp matters: the room
    // change waits for exactly 255.
    if (k.flags & kKinderFadingOut)
        k.fade = k.fade + kKinderFadeStep > 255 ? 255 : k.fade + kKinderFadeStep;
    else if (k.fade > 0)
        k.fade = k.fade - kKinderFadeStep < 0 ? 0 : k.fade - kKinderFadeStep;
}

void AL_KinderRoomDispatch(Task* master) {
    // The old room is deleted before the room number changes, so its destructor still sees its own
    // number. Room and entry are then set before the new task, which reads them, is created.
    TaskDeleteChildren(master);
    AL_Kinder.room = AL_Kinder.nextRoom;
    AL_Kinder.entry = AL_Kinder.nextEntry;
    if (const KinderRoomExec exec = AL_KinderRoomExec(AL_Kinder.room)) TaskCreateChild(kTaskEntity, exec, master);
}

int AL_KinderRequestRoom(int room, int entry) {
    // The first request wins: if room 1 is pending, asking for room 3 still leads to room 1.
    if (AL_Kinder.flags & kKinderChangePending) return 1;
    AL_Kinder.flags |= kKinderChangePending;
    AL_Kinder.nextRoom = room;
    AL_Kinder.nextEntry = entry;
    return 1;
}

void AL_KinderSuspendPlayer() {
    // However often it is called, the player is suspended once, to match the single resume in
    // AL_KinderHandBackVobi or MasterRelease.
    if (AL_Kinder.flags & kKinderPlayerSuspended) return;
    PlayerSuspend();
    AL_Kinder.flags |= kKinderPlayerSuspended;
}

void AL_KinderHandBackVobi() {
    // Without an earlier suspend nothing happens, as on the first walk in. Otherwise the player is
    // resumed even when there is no creature to hand back or it is already being carried.
    if (!(AL_Kinder.flags & kKinderPlayerSuspended)) return;
    PlayerResume();
    AL_Kinder.flags &= ~kKinderPlayerSuspended;
    Task* vobi = AL_Kinder.vobi;
    VobiWork* w = AL_GetVobiWork(vobi);
    EntityData* p = PlayerEntities[0];
    if (!w || !p || (PlayerWorks[0] && PlayerWorks[0]->carriedTask == vobi)) return;
    // A hold asked earlier and never taken (the hall's walk-in sets the
    // player's action over it; the creature asked for may since have stayed
    // in class) would refuse this one: it is dropped.
    if (PlayerWorks[0] && PlayerWorks[0]->heldRequestTask != PlayerWorks[0]->carriedTask)
        PlayerWorks[0]->heldRequestTask = nullptr;
    vobi->entity->pos = p->pos;
    vobi->entity->pos.y += kCarriedCreatureDrop;
    w->flags |= 0x2000u;
    w->flags &= ~0x20000u;
    w->flags &= ~0x8u;
    w->flags |= 0x2u | 0x10u | 0x20u | 0x1000u | 0x200u;
    PlayerHoldObject(0, vobi);
}

void AL_KinderHallRoom(Task* task) {
    auto* h = static_cast<KinderHall*>(task->work4);
    // An empty work4 marks the room's first frame. If the allocation fails, the next frame tries
    // again.
    if (!h) {
        h = KinderNew<KinderHall>();
        if (!h) return;
        task->work4 = h;
        HallStart(task, h);
    }
    EntityData* p = PlayerEntities[0];
    if (!p) return;
    const std::uint32_t pressed = PressedRaw();
    if (AL_Kinder.entry == 1) {
        HallCount(h);
        const qzVector out = {0.0f, 0.0f, 1.0f};
        PlayerSetVelocity(0, &out);
        // Ends at z 200, or at once on a skip button. The flag may be set on several frames; the
        // master acts on it once.
        if (p->pos.z > 200.0f || (pressed & kSkipButtons)) {
            AL_Kinder.flags |= kKinderLeave;
            PlayerControlEnabled[0] = 1;
        }
        return;
    }
    const qzVector in = {0.0f, 0.0f, -1.0f};
    switch (h->sub) {
    case 0:
        HallCount(h);
        PlayerSetVelocity(0, &in);
        // The walk starts at z 200: below 50 the door opens, and below -10, once the player is
        // past it, it closes and the corridor is requested.
        if (p->pos.z < 50.0f) {
            SetDoor(h, kKinderPropOpening);
            h->sub = 8;
        }
        break;
    case 8:
        PlayerSetVelocity(0, &in);
        if (p->pos.z < -10.0f) {
            SetDoor(h, kKinderPropClosing);
            AL_KinderRequestRoom(1, 0);
            h->sub = 12;
        }
        break;
    default:
        break;
    }
    // Skipping leaves the walk running during the fade; if the player still reaches z -10, that
    // second request is ignored.
    if ((pressed & kSkipButtons) && !(AL_Kinder.flags & kKinderChangePending)) AL_KinderRequestRoom(1, 0);
}

namespace PetActivityPrologs {
void Kinder() {
    AL_KinderMasterProlog();
}
} // namespace PetActivityPrologs
