// The store services as the shell and the frame use them: the store client
// (start-up, the once-a-frame pump, its blocking messages), achievements and
// leaderboards, and the usage-metrics agent.
#pragma once
#include <cstdint>
#include <deque>
#include <utility>

// What the store code needs from the game above it, registered at start-up
// (layers call down only). Any entry may be null: no message panels, one
// player, no save owner.
struct StoreGameHooks {
    // The store-message panels exist (the game stops only then).
    bool (*panelsExist)();
    // Copies the back buffer into the screen-capture texture.
    void (*captureFrame)();
    // The captured frame at alpha 128 and the connection notice with "OK".
    void (*drawNotice)();
    // The captured frame and the control-scheme question, cursor on `option`.
    void (*drawQuestion)(int option);
    // Two-player play: pad 2 answers the messages too.
    bool (*twoPlayer)();
    // The save record's owner (compared with the store account number).
    std::uint32_t (*saveOwner)();
};
void StoreGameHooksSet(const StoreGameHooks* hooks);
const StoreGameHooks& StoreGameHooksGet();

// Where the store keeps its files; set before Start (the save folder by default).
void StoreFolderSet(const char* folder);
const char* StoreFolderGet();
// The lower 32 bits of the signed-in user's id; saves and achievements compare against it.
extern std::uint32_t StoreAccountNumber;

// The program's single store client.
class StoreClientMachine {
public:
    StoreClientMachine();
    ~StoreClientMachine();
    StoreClientMachine(const StoreClientMachine&) = delete;
    StoreClientMachine& operator=(const StoreClientMachine&) = delete;

    bool Start();
    // The store's events, then one step of the dialog machine.
    void Pump();
    void EnterState(int state);
    void Step();

    int subscriptions[4] = {};
    int DialogState = 0;   // 0 normal, 1 offline, 2 connection notice, 4 control-scheme question
    int DialogCounter = 0; // frames in the current state
    int DialogOption = 0;  // 1 reboot now, 0 reboot later
    int ServersDown = 0;
    int NoticePending = 0;
    int PadsChanged = 0;
    int PadCount = 0; // pads present at the last check

private:
    void PadCheck();
    void Notice();
    void Question();
};
// Creates the client on first call; true while a store message stops the game.
bool StoreClientIsBlocking();
// The client (made on first call).
StoreClientMachine* StoreClientGet();
// The client's once-a-frame pump (made on first call).
void StoreClientPump();
// Starts the store interface; false when the store cannot be used.
bool StoreClientStart();
// Shuts the store interface down and frees the client.
void StoreShutdown();
// The devices the store code works through: pads, vibration, sound and the
// program's end. Null restores the defaults (engine input rescan, the console
// pad refresh, the sound system, the quit message); tests drive them.
struct StoreClientDevices {
    int (*padScan)(); // pads present after a rescan
    void (*padRefresh)();
    void (*vibrationStop)();
    void (*soundPause)();
    void (*soundResume)();
    void (*sePlay)(int id);
    void (*quit)();
};
void StoreClientDevicesSet(const StoreClientDevices* devices);
const StoreClientDevices& StoreClientDevicesGet();

// Achievements: the queued unlocks, granted one at a time.
class QXVWAchievement {
public:
    static constexpr int kCount = 15;
    QXVWAchievement();
    ~QXVWAchievement();
    QXVWAchievement(const QXVWAchievement&) = delete;
    QXVWAchievement& operator=(const QXVWAchievement&) = delete;

    void QueueUnlock(int value, int index);
    // Once a frame: one step of the grant machine.
    void Update();

    int StatsState = 0; // 0 not requested, 1 waiting, 2 received, 3 ready, 4 waiting for the store, 5 drop head
    std::uint64_t GameId = 0;
    std::uint8_t StorePending = 0;
    std::deque<std::pair<int, int>> Queue; // {value, index}

private:
    void Unlock(int index);
    void OnStats(const void* data);
    void OnStored(const void* data);
    int subscriptions_[2] = {};
};
// Made on the first call.
QXVWAchievement* QXVWAchievement_GetInstance();
// Frees the instance (shutdown and tests).
void QXVWAchievement_Destroy();

struct QXVWAchievementEntry {
    const char* storeName;
    char displayName[128];
    char description[256];
    std::uint8_t achieved;
};
extern QXVWAchievementEntry QXVWAchievementTable[QXVWAchievement::kCount];

// The usage-metrics agent (only when analytics is on): events go to a bounded
// file in the store's folder ("metrics_events", the previous generation in
// "metrics_events.old").
void MetricsAgentStart(const char* version, int number, const char* applicationKey);
void MetricsAgentStop();
// The events file's size at which it is moved to the old generation.
constexpr unsigned long kMetricsFileLimit = 64 * 1024;

// Logs one event with one key and value (only while the agent is up).
void MetricsLogEvent(const char* event, const char* key, const char* value);
