// The store client: starts the store service, takes its connection and
// overlay events, pumps it once a frame and runs the two full-screen messages
// that stop the game (connection lost; restart to change the control scheme).
#include "engine/Base/Log.h"
#include "engine/Input/InputSystem.h"
#include "platform/window/window.h"
#include "port/console_pad.h"
#include "port/controller.h"
#include "port/leaderboard.h"
#include "port/sound.h"
#include "port/store.h"
#include "port/store/local_store.h"

#include <string>

using Magic::Store::LocalStore;

std::uint32_t StoreAccountNumber = 0;

namespace {

constexpr StoreGameHooks kNoHooks = {};
const StoreGameHooks* g_hooks = &kNoHooks;
std::string g_folder = "./resource/gd_PC/SAVEDATA/";
StoreClientMachine* g_client = nullptr;

constexpr int kStateNormal = 0;
constexpr int kStateOffline = 1;
constexpr int kStateNotice = 2;
constexpr int kStateQuestion = 4;
// Frames a message is shown before an answer is read.
constexpr int kAnswerDelay = 30;
constexpr int kPadCheckEvery = 60;

// The debug texts name the store this program keeps on its own machine
// (port/store/local_store.h), whose events these are.
void Debug(const char* text) { Magic::Base::Log(Magic::Base::kLogTrace, "Store", "%s", text); }

int RescanPads() {
    QXVControllerManager* manager = QXVControllerManager_GetInstance();
    if (!manager->inputSystem || !manager->inputSystem->IsInitialized()) return 0;
    return manager->inputSystem->RescanXInputSlots();
}

void StopVibration() {
    for (int port = 0; port < kConsolePadPorts; ++port) QXVControllerVibrate(port, 0, 0, 0);
}

void Quit() { platform::window::PostQuitMessage(0); }
void PlayEffect(int id) { SePlay(id); }

const StoreClientDevices kDefaultDevices = {
    RescanPads, qzPadReadAll, StopVibration, SoundPauseAll, SoundResumeAll, PlayEffect, Quit,
};
const StoreClientDevices* g_devices = &kDefaultDevices;

bool PanelsExist() { return g_hooks->panelsExist && g_hooks->panelsExist(); }

// Buttons that went down this frame on pad 1 (and pad 2 in two-player play).
std::uint32_t Pressed() {
    std::uint32_t pressed = ConsolePads[0].pressed;
    if (g_hooks->twoPlayer && g_hooks->twoPlayer()) pressed |= ConsolePads[1].pressed;
    return pressed;
}

// What both messages do each frame before they read an answer.
void HoldGame() {
    g_devices->soundPause();
    g_devices->vibrationStop();
    g_devices->padRefresh();
}

} // namespace

void StoreGameHooksSet(const StoreGameHooks* hooks) { g_hooks = hooks ? hooks : &kNoHooks; }
const StoreGameHooks& StoreGameHooksGet() { return *g_hooks; }
void StoreFolderSet(const char* folder) { g_folder = folder ? folder : ""; }
const char* StoreFolderGet() { return g_folder.c_str(); }
void StoreClientDevicesSet(const StoreClientDevices* devices) { g_devices = devices ? devices : &kDefaultDevices; }
const StoreClientDevices& StoreClientDevicesGet() { return *g_devices; }

StoreClientMachine::StoreClientMachine() {
    LocalStore& store = LocalStore::Get();
    subscriptions[0] = store.Subscribe(Magic::Store::kServersConnected, [this](const void*, bool) {
        if (!LocalStore::Get().LoggedOn()) {
            Debug("Store connected, but not logged on?\n");
            return;
        }
        ServersDown = 0;
        NoticePending = 0;
        DialogState = kStateNormal;
        QXVLB_GetInstance()->FindNext();
    });
    subscriptions[1] = store.Subscribe(Magic::Store::kServersDisconnected, [this](const void*, bool) {
        ServersDown = 1;
        NoticePending = 1;
        Debug("Store disconnected\n");
    });
    // The failure's code is not shown anywhere, so it is not formatted either.
    subscriptions[2] = store.Subscribe(Magic::Store::kServerConnectFailure, [this](const void*, bool) {
        ServersDown = 1;
        NoticePending = 1;
    });
    subscriptions[3] = store.Subscribe(Magic::Store::kOverlayActivated, [](const void* data, bool) {
        Debug(static_cast<const Magic::Store::OverlayEvent*>(data)->active ? "Store overlay now active\n"
                                                                            : "Store overlay now inactive\n");
    });
}

StoreClientMachine::~StoreClientMachine() {
    for (int& id : subscriptions) {
        if (id) LocalStore::Get().Unsubscribe(id);
        id = 0;
    }
}

// The local store has no overlay, so there is no notification corner to set.
bool StoreClientMachine::Start() {
    LocalStore& store = LocalStore::Get();
    if (!store.Init(g_folder)) return false;
    StoreAccountNumber = store.AccountId();
    DialogState = ServersDown = store.LoggedOn() ? 0 : 1;
    PadCount = g_devices->padScan();
    return true;
}

void StoreClientMachine::Pump() {
    LocalStore::Get().RunCallbacks();
    Step();
}

void StoreClientMachine::EnterState(int state) {
    if (state == DialogState) return;
    DialogState = state;
    if (state != kStateNotice && state != kStateQuestion) return;
    if (g_hooks->captureFrame) g_hooks->captureFrame();
    DialogCounter = 0;
    if (state == kStateQuestion) DialogOption = 1;
}

void StoreClientMachine::PadCheck() {
    if (DialogCounter++ <= kPadCheckEvery) return;
    DialogCounter = 0;
    const int count = g_devices->padScan();
    if (count != PadCount) PadsChanged = 1;
    PadCount = count;
}

void StoreClientMachine::Notice() {
    if (!PanelsExist()) return;
    HoldGame();
    if (g_hooks->drawNotice) g_hooks->drawNotice();
    if (DialogCounter < kAnswerDelay) {
        ++DialogCounter;
        return;
    }
    if (Pressed() & kPadA) {
        NoticePending = 0;
        DialogState = kStateOffline;
        // The notice paused every sound; nothing else would bring it back.
        g_devices->soundResume();
    }
}

void StoreClientMachine::Question() {
    if (!PanelsExist()) return;
    HoldGame();
    if (g_hooks->drawQuestion) g_hooks->drawQuestion(DialogOption);
    if (DialogCounter < kAnswerDelay) {
        ++DialogCounter;
        return;
    }
    const std::uint32_t pressed = Pressed();
    if (pressed & kPadUp) {
        g_devices->sePlay(0x8000);
        DialogOption = 1;
    } else if (pressed & kPadDown) {
        g_devices->sePlay(0x8000);
        DialogOption = 0;
    } else if ((pressed & kPadA) && DialogOption == 1) {
        g_devices->sePlay(0x8001);
        // The store's launcher is not there on this system: the program ends,
        // and the next start re-detects the pads itself.
        g_devices->quit();
    } else if ((pressed & kPadA) || (pressed & kPadB)) {
        g_devices->soundResume();
        g_devices->sePlay(0x8009);
        PadsChanged = 0;
        DialogState = ServersDown ? kStateOffline : kStateNormal;
    }
}

void StoreClientMachine::Step() {
    switch (DialogState) {
    case kStateNormal:
        PadCheck();
        if (PadsChanged) EnterState(kStateQuestion);
        else if (NoticePending) EnterState(kStateNotice);
        break;
    case kStateOffline:
        PadCheck();
        if (PadsChanged) EnterState(kStateQuestion);
        break;
    case kStateNotice:
        Notice();
        break;
    case kStateQuestion:
        Question();
        break;
    default:
        break;
    }
}

StoreClientMachine* StoreClientGet() {
    if (!g_client) g_client = new StoreClientMachine;
    return g_client;
}

bool StoreClientIsBlocking() {
    StoreClientMachine* client = StoreClientGet();
    return PanelsExist() && (client->DialogState == kStateNotice || client->DialogState == kStateQuestion);
}

void StoreClientPump() { StoreClientGet()->Pump(); }

bool StoreClientStart() { return StoreClientGet()->Start(); }

void StoreShutdown() {
    QXVWAchievement_Destroy();
    LocalStore::Get().Shutdown();
    delete g_client;
    g_client = nullptr;
}
