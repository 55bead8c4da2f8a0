// Achievements: game code queues unlocks by index; once a frame the grant
// machine fetches the user's stats once, then sets and stores the queued
// achievements one at a time, each waiting for the store's confirmation.
#include "engine/Base/Log.h"
#include "port/store.h"
#include "port/store/local_store.h"

#include <cstring>
#include <string>

using Magic::Store::LocalStore;

// Turns queued unlock indices into store achievements through the StatsState machine. Update takes
// some of its steps and the store's events, through OnStats and OnStored, take the others, so a
// waiting state lasts until its event arrives. QXVWAchievementTable is the shared record: Unlock
// marks entries in it and OnStats refills it from the store. The head of Queue stays in place
// while its unlock is under way. The constructor subscribes to the events, so the instance must
// exist before they can be heard.
QXVWAchievementEntry QXVWAchievementTable[QXVWAchievement::kCount] = {
    {"achievement01", {}, {}, 0}, {"achievement02", {}, {}, 0}, {"achievement03", {}, {}, 0},
    {"achievement04", {}, {}, 0}, {"achievement05", {}, {}, 0}, {"achievement06", {}, {}, 0},
    {"achievement07", {}, {}, 0}, {"achievement08", {}, {}, 0}, {"achievement09", {}, {}, 0},
    {"achievement10", {}, {}, 0}, {"achievement11", {}, {}, 0}, {"achievement12", {}, {}, 0},
    {"achievement13", {}, {}, 0}, {"achievement14", {}, {}, 0}, {"achievement15", {}, {}, 0},
};

namespace {

QXVWAchievement* g_instance = nullptr;

constexpr int kNotRequested = 0;
constexpr int kWaitingStats = 1;
constexpr int kReceived = 2;
constexpr int kReady = 3;
// Update has no case for the two waiting states; OnStats and OnStored are what leave them.
constexpr int kWaitingStore = 4;
constexpr int kDropHead = 5;

// strncpy adds no terminator when the text fills the buffer, so the last byte is set by hand: a
// 128-byte field holds at most 127 characters. The size must be at least 1.
void CopyText(char* out, std::size_t size, const std::string& text) {
    std::strncpy(out, text.c_str(), size - 1);
    out[size - 1] = '\0';
}

} // namespace

QXVWAchievement::QXVWAchievement() {
    LocalStore& store = LocalStore::Get();
    // Keeps the low 24 bits, and both event handlers ignore events whose gameId differs from this
    // value.
    GameId = LocalStore::kAppId & 0xFFFFFF;
    subscriptions_[0] = store.Subscribe(Magic::Store::kUserStatsReceived, [this](const void* d, bool) { OnStats(d); });
    subscriptions_[1] = store.Subscribe(Magic::Store::kAchievementStored, [this](const void* d, bool) { OnStored(d); });
}

// The handlers capture this object, so they must be unsubscribed before it goes away.
QXVWAchievement::~QXVWAchievement() {
    for (int id : subscriptions_)
        if (id) LocalStore::Get().Unsubscribe(id);
}

void QXVWAchievement::QueueUnlock(int value, int index) { Queue.emplace_back(value, index); }

// Works on the head of Queue, which must not be empty. If index 3 is queued twice, the first
// passes and the second is dropped here, because the table already marks it achieved.
void QXVWAchievement::Unlock(int index) {
    // An index the table does not hold is dropped like an achieved one.
    if (index < 0 || index >= kCount || QXVWAchievementTable[index].achieved) {
        Queue.pop_front();
        StatsState = kReady;
        return;
    }
    QXVWAchievementTable[index].achieved = 1;
    LocalStore::Get().SetAchievement(QXVWAchievementTable[index].storeName);
    // Both are set before Update reaches StoreStats in the same call, so the first attempt to
    // store happens at once.
    StatsState = kWaitingStore;
    StorePending = 1;
}

void QXVWAchievement::Update() {
    LocalStore& store = LocalStore::Get();
    switch (StatsState) {
    case kNotRequested:
        if (store.LoggedOn()) {
            store.RequestCurrentStats();
            StatsState = kWaitingStats;
        }
        break;
    case kReceived:
        StatsState = kReady;
        break;
    case kReady:
        if (!Queue.empty()) Unlock(Queue.front().second);
        break;
    case kDropHead:
        if (!Queue.empty()) Queue.pop_front();
        StatsState = kReady;
        break;
    default:
        break;
    }
    // Runs in each state: while StoreStats returns false the flag stays set and the next call
    // tries again.
    if (StorePending && store.StoreStats()) StorePending = 0;
}

void QXVWAchievement::OnStats(const void* data) {
    const auto* e = static_cast<const Magic::Store::UserStatsEvent*>(data);
    if (e->gameId != GameId) return;
    if (e->result != 1) {
        Magic::Base::Log(Magic::Base::kLogTrace, "Store", "RequestStats - failed, %d\n", e->result);
        StatsState = kDropHead;
        return;
    }
    // The stats come from the store kept on this machine, and the line says so.
    Magic::Base::Log(Magic::Base::kLogTrace, "Store", "Received stats and achievements from the local store\n");
    LocalStore& store = LocalStore::Get();
    for (QXVWAchievementEntry& entry : QXVWAchievementTable) {
        bool achieved = false;
        store.GetAchievement(entry.storeName, &achieved);
        entry.achieved = achieved ? 1 : 0;
        CopyText(entry.displayName, sizeof entry.displayName,
                 store.GetAchievementDisplayAttribute(entry.storeName, "name"));
        CopyText(entry.description, sizeof entry.description,
                 store.GetAchievementDisplayAttribute(entry.storeName, "desc"));
    }
    StatsState = kReceived;
}

void QXVWAchievement::OnStored(const void* data) {
    const auto* e = static_cast<const Magic::Store::AchievementStoredEvent*>(data);
    if (e->gameId != GameId) return;
    // A maxProgress of 0 marks a finished unlock, so the head leaves the queue now. A progress
    // event takes the head off too, but through kDropHead at the next Update.
    if (e->maxProgress == 0) {
        Magic::Base::Log(Magic::Base::kLogTrace, "Store", "Achievement '%s' unlocked!", e->name);
        if (!Queue.empty()) Queue.pop_front();
        StatsState = kReady;
        return;
    }
    Magic::Base::Log(Magic::Base::kLogTrace, "Store", "Achievement '%s' progress callback, (%d,%d)\n", e->name,
                     static_cast<int>(e->curProgress), static_cast<int>(e->maxProgress));
    StatsState = kDropHead;
}

QXVWAchievement* QXVWAchievement_GetInstance() {
    if (!g_instance) g_instance = new QXVWAchievement;
    return g_instance;
}

// Unlocks still queued are lost with the instance. The table is global and keeps its contents,
// while a new instance requests the stats afresh.
void QXVWAchievement_Destroy() {
    delete g_instance;
    g_instance = nullptr;
}
