// The store service kept on this machine: a local account that is always
// signed in, achievements in one small file and leaderboards in another, with
// the calls, events and call results the game's store code expects. Events and
// call results are queued and delivered by RunCallbacks, so anything the store
// answers arrives on a later frame. The overlay never opens.
#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Magic::Store {

// Event and call-result numbers.
inline constexpr int kServersConnected = 101;
inline constexpr int kServerConnectFailure = 102;
inline constexpr int kServersDisconnected = 103;
inline constexpr int kOverlayActivated = 331;
inline constexpr int kUserStatsReceived = 1101;
inline constexpr int kAchievementStored = 1103;
inline constexpr int kLeaderboardFound = 1104;
inline constexpr int kScoresDownloaded = 1105;
inline constexpr int kScoreUploaded = 1106;

struct ConnectFailureEvent {
    int result;
};
struct OverlayEvent {
    std::uint8_t active;
};
struct UserStatsEvent {
    std::uint64_t gameId;
    int result; // 1 = OK
};
struct AchievementStoredEvent {
    std::uint64_t gameId;
    char name[128];
    std::uint32_t curProgress;
    std::uint32_t maxProgress; // 0 for an unlock
};
struct LeaderboardFoundResult {
    std::uint64_t board; // 0 when not found
    std::uint8_t found;
};
struct ScoresDownloadedResult {
    std::uint64_t board;
    std::uint64_t entries; // handle for GetDownloadedEntry
    int count;
};
struct ScoreUploadedResult {
    std::uint8_t success;
    std::uint64_t board;
    int score;
    std::uint8_t changed;
};
struct LeaderboardEntry {
    std::uint64_t userId;
    int globalRank;
    int score;
    int detailCount;
};

// Handlers get the event or result and whether the call failed on the way.
using Handler = std::function<void(const void* data, bool ioFailure)>;
using CallHandle = std::uint64_t;

class LocalStore {
public:
    static constexpr int kMaxDetails = 2;
    static constexpr std::uint32_t kAppId = 0x5A3C0E;

    static LocalStore& Get();

    // Reads the account number (made and kept in `folder` on first use), the
    // achievements file and the leaderboards file of `folder`. A damaged file
    // is logged and read as empty; it is left as it is until a new content
    // replaces it whole.
    bool Init(const std::string& folder);
    // Forgets everything held in memory (the files stay); subscriptions and
    // watched calls go too (Init keeps them).
    void Shutdown();
    // Delivers the queued events and call results in order.
    void RunCallbacks();

    int Subscribe(int callback, Handler handler);
    void Unsubscribe(int id);
    // The result of `call` goes to `handler` once it is ready.
    void Watch(CallHandle call, Handler handler);
    void Cancel(CallHandle call);

    bool LoggedOn() const { return initialized_ && connected_; }
    std::uint32_t AccountId() const { return account_; }
    std::uint64_t UserId() const { return UserIdOf(account_); }
    static std::uint64_t UserIdOf(std::uint32_t account) { return 0x0110000100000000ull | account; }
    std::string PersonaName(std::uint64_t userId) const;

    // User statistics and achievements.
    bool RequestCurrentStats();
    bool GetAchievement(const char* name, bool* achieved) const;
    // "name" and "desc"; "" for anything else.
    std::string GetAchievementDisplayAttribute(const char* name, const char* key) const;
    bool SetAchievement(const char* name);
    // Writes the achievements file; the confirmation of each achievement set
    // since the last store follows as an event.
    bool StoreStats();

    // Leaderboards.
    CallHandle FindOrCreateLeaderboard(const char* name, int sortMethod, int displayType);
    std::string GetLeaderboardName(std::uint64_t board) const;
    int GetLeaderboardEntryCount(std::uint64_t board) const;
    // Method 1 keeps the better of the old and new score.
    CallHandle UploadLeaderboardScore(std::uint64_t board, int method, int score, const int* details, int count);
    // Request 0 global ranks start..end, 1 around the user (start..end
    // relative), 2 friends (only this account here).
    CallHandle DownloadLeaderboardEntries(std::uint64_t board, int request, int start, int end);
    bool GetDownloadedEntry(std::uint64_t entries, int index, LeaderboardEntry* entry, int* details, int maxDetails) const;
    // The overlay never opens here.
    void ActivateOverlayToUser(const char*, std::uint64_t) {}
    void ActivateGameOverlay(const char*) {}

    // Test and tool knobs: the servers drop or come back (the matching event
    // is queued), a connection failure, StoreStats failing the next n calls,
    // an entry of another player.
    void SetConnected(bool connected);
    void FailConnection(int code);
    void FailStoreStats(int calls) { storeFailures_ = calls; }
    // Queues an event as the store would send it.
    template <typename T>
    void PostEvent(int callback, const T& data) {
        Queue(callback, 0, data);
    }
    void AddEntry(const char* board, std::uint64_t userId, int score, int detail0, int detail1,
                  const char* personaName);

private:
    struct Entry {
        std::uint64_t userId;
        int score;
        int details[kMaxDetails];
    };
    struct Board {
        std::string name;
        int sortMethod = 2; // 1 ascending, 2 descending
        int displayType = 1;
        std::vector<Entry> entries; // kept in rank order
    };
    struct Pending {
        int callback;
        CallHandle call; // 0 for an event
        std::vector<std::uint8_t> data;
    };

    template <typename T>
    void Queue(int callback, CallHandle call, const T& data) {
        Pending p{callback, call, std::vector<std::uint8_t>(sizeof(T))};
        std::memcpy(p.data.data(), &data, sizeof(T));
        pending_.push_back(std::move(p));
    }
    CallHandle NextCall() { return ++lastCall_; }
    Board* BoardOf(std::uint64_t board);
    const Board* BoardOf(std::uint64_t board) const;
    void Sort(Board& board);
    void LoadAccount();
    void LoadAchievements();
    void LoadBoards();
    bool SaveAchievements() const;
    bool SaveBoards() const;

    bool initialized_ = false;
    bool connected_ = true;
    std::string folder_;
    std::uint32_t account_ = 0;
    std::map<std::string, bool> achieved_;
    std::vector<std::string> unconfirmed_;
    std::vector<Board> boards_;
    std::map<std::uint64_t, std::string> personas_;
    std::map<CallHandle, std::vector<Entry>> downloads_;
    std::map<CallHandle, int> downloadFirst_; // rank of a download's first row
    std::map<CallHandle, Handler> watched_;
    std::map<int, std::pair<int, Handler>> subscriptions_;
    std::vector<Pending> pending_;
    CallHandle lastCall_ = 0;
    int lastSubscription_ = 0;
    int storeFailures_ = 0;
};

} // namespace Magic::Store
