// The store service kept on this machine: account, achievements file,
// leaderboards file, and the queue that answers calls on a later frame.
#include "port/store/local_store.h"

#include "engine/Base/Log.h"
#include "engine/IO/File.h"
#include "engine/IO/Path.h"
#include "port/qxv_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace Magic::Store {

namespace {

const char kAccountFile[] = "store_account";
const char kAchievementsFile[] = "store_achievements";
const char kBoardsFile[] = "store_leaderboards";
const char kAchievementsMagic[4] = {'Z', 'S', 'A', '1'};
const char kBoardsMagic[4] = {'Z', 'S', 'L', '1'};
constexpr std::size_t kNameBytes = 64;
// Far above anything the game writes; a larger count marks a damaged file.
constexpr std::uint32_t kMaxRecords = 100000;

void Warn(const char* format, const char* a, const char* b) {
    Magic::Base::Log(Magic::Base::kLogWarning1, "Store", format, a, b);
}

// The whole file, or false when it does not open.
bool ReadWhole(const std::string& path, std::vector<std::uint8_t>* out) {
    Magic::IO::File file;
    if (!file.Open(path, Magic::IO::File::kRead)) return false;
    const std::size_t size = file.GetSize();
    if (size == Magic::IO::File::kInvalidSize) return false;
    out->resize(size);
    std::size_t got = 0;
    if (size) file.Read(out->data(), size, &got);
    out->resize(got);
    return true;
}

bool WriteWhole(const std::string& folder, const char* name, const std::vector<std::uint8_t>& data) {
    std::error_code ignored;
    std::filesystem::create_directories(Magic::IO::Path::ToHost(folder), ignored);
    return QXVSaveFileWrite((folder + name).c_str(), data.data(), static_cast<int>(data.size())) == 0;
}

// A little-endian reader that refuses to run past its buffer.
class Reader {
public:
    explicit Reader(const std::vector<std::uint8_t>& data) : data_(data) {}
    bool Bytes(void* out, std::size_t n) {
        if (n > data_.size() - pos_) return false;
        std::memcpy(out, data_.data() + pos_, n);
        pos_ += n;
        return true;
    }
    template <typename T>
    bool Value(T* out) {
        return Bytes(out, sizeof(T));
    }
    bool Name(std::string* out) {
        char buffer[kNameBytes];
        if (!Bytes(buffer, kNameBytes) || buffer[kNameBytes - 1] != '\0') return false;
        *out = buffer;
        return true;
    }
    bool AtEnd() const { return pos_ == data_.size(); }

private:
    const std::vector<std::uint8_t>& data_;
    std::size_t pos_ = 0;
};

class Writer {
public:
    void Bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        data.insert(data.end(), b, b + n);
    }
    template <typename T>
    void Value(T v) {
        Bytes(&v, sizeof(T));
    }
    void Name(const std::string& name) {
        char buffer[kNameBytes] = {};
        std::strncpy(buffer, name.c_str(), kNameBytes - 1);
        Bytes(buffer, kNameBytes);
    }
    std::vector<std::uint8_t> data;
};

// A number that stays the same for one user of this machine.
std::uint32_t MakeAccount() {
    const char* user = std::getenv("USER");
    std::uint32_t hash = 2166136261u;
    for (const char* c = user ? user : ""; *c; ++c) hash = (hash ^ static_cast<std::uint8_t>(*c)) * 16777619u;
    hash ^= static_cast<std::uint32_t>(getuid()) * 2654435761u;
    return hash ? hash : 1;
}

} // namespace

LocalStore& LocalStore::Get() {
    static LocalStore store;
    return store;
}

bool LocalStore::Init(const std::string& folder) {
    // The client subscribes before it starts the store: keep what is registered.
    auto subscriptions = std::move(subscriptions_);
    auto watched = std::move(watched_);
    Shutdown();
    subscriptions_ = std::move(subscriptions);
    watched_ = std::move(watched);
    folder_ = folder;
    if (!folder_.empty() && folder_.back() != '/' && folder_.back() != '\\') folder_ += '/';
    LoadAccount();
    LoadAchievements();
    LoadBoards();
    initialized_ = true;
    connected_ = true;
    return true;
}

void LocalStore::Shutdown() {
    initialized_ = false;
    account_ = 0;
    achieved_.clear();
    unconfirmed_.clear();
    boards_.clear();
    personas_.clear();
    downloads_.clear();
    downloadFirst_.clear();
    watched_.clear();
    subscriptions_.clear();
    pending_.clear();
    storeFailures_ = 0;
}

void LocalStore::LoadAccount() {
    std::vector<std::uint8_t> data;
    const std::string path = folder_ + kAccountFile;
    if (ReadWhole(path, &data) && data.size() == sizeof(std::uint32_t)) {
        std::memcpy(&account_, data.data(), sizeof account_);
        if (account_) return;
    }
    account_ = MakeAccount();
    Writer w;
    w.Value(account_);
    if (!WriteWhole(folder_, kAccountFile, w.data)) Warn("The account file %s%s cannot be written", folder_.c_str(), kAccountFile);
}

void LocalStore::LoadAchievements() {
    std::vector<std::uint8_t> data;
    if (!ReadWhole(folder_ + kAchievementsFile, &data)) return; // none yet
    Reader r(data);
    char magic[4];
    std::uint32_t count = 0;
    std::map<std::string, bool> read;
    bool ok = r.Bytes(magic, 4) && std::memcmp(magic, kAchievementsMagic, 4) == 0 && r.Value(&count) &&
              count <= kMaxRecords;
    for (std::uint32_t i = 0; ok && i < count; ++i) {
        std::string name;
        std::uint8_t achieved = 0;
        ok = r.Name(&name) && r.Value(&achieved);
        if (ok) read[name] = achieved != 0;
    }
    if (!ok || !r.AtEnd()) {
        Warn("The achievements file %s%s is damaged; it is read as empty", folder_.c_str(), kAchievementsFile);
        return;
    }
    achieved_ = std::move(read);
}

bool LocalStore::SaveAchievements() const {
    Writer w;
    w.Bytes(kAchievementsMagic, 4);
    w.Value(static_cast<std::uint32_t>(achieved_.size()));
    for (const auto& [name, achieved] : achieved_) {
        w.Name(name);
        w.Value(static_cast<std::uint8_t>(achieved ? 1 : 0));
    }
    return WriteWhole(folder_, kAchievementsFile, w.data);
}

void LocalStore::LoadBoards() {
    std::vector<std::uint8_t> data;
    if (!ReadWhole(folder_ + kBoardsFile, &data)) return;
    Reader r(data);
    char magic[4];
    std::uint32_t count = 0;
    std::vector<Board> read;
    bool ok =
        r.Bytes(magic, 4) && std::memcmp(magic, kBoardsMagic, 4) == 0 && r.Value(&count) && count <= kMaxRecords;
    for (std::uint32_t i = 0; ok && i < count; ++i) {
        Board board;
        std::uint8_t sort = 0, display = 0;
        std::uint32_t entries = 0;
        ok = r.Name(&board.name) && r.Value(&sort) && r.Value(&display) && r.Value(&entries) &&
             entries <= kMaxRecords && (sort == 1 || sort == 2);
        for (std::uint32_t e = 0; ok && e < entries; ++e) {
            Entry entry{};
            ok = r.Value(&entry.userId) && r.Value(&entry.score) && r.Value(&entry.details[0]) &&
                 r.Value(&entry.details[1]);
            board.entries.push_back(entry);
        }
        board.sortMethod = sort;
        board.displayType = display;
        read.push_back(std::move(board));
    }
    if (!ok || !r.AtEnd()) {
        Warn("The leaderboards file %s%s is damaged; it is read as empty", folder_.c_str(), kBoardsFile);
        return;
    }
    boards_ = std::move(read);
    for (Board& board : boards_) Sort(board);
}

bool LocalStore::SaveBoards() const {
    Writer w;
    w.Bytes(kBoardsMagic, 4);
    w.Value(static_cast<std::uint32_t>(boards_.size()));
    for (const Board& board : boards_) {
        w.Name(board.name);
        w.Value(static_cast<std::uint8_t>(board.sortMethod));
        w.Value(static_cast<std::uint8_t>(board.displayType));
        w.Value(static_cast<std::uint32_t>(board.entries.size()));
        for (const Entry& e : board.entries) {
            w.Value(e.userId);
            w.Value(e.score);
            w.Value(e.details[0]);
            w.Value(e.details[1]);
        }
    }
    return WriteWhole(folder_, kBoardsFile, w.data);
}

void LocalStore::RunCallbacks() {
    // What the handlers queue now waits for the next run.
    std::vector<Pending> ready;
    ready.swap(pending_);
    for (const Pending& p : ready) {
        if (p.call) {
            auto it = watched_.find(p.call);
            if (it == watched_.end()) continue;
            Handler handler = std::move(it->second);
            watched_.erase(it);
            handler(p.data.data(), false);
            continue;
        }
        std::vector<Handler> handlers;
        for (const auto& [id, sub] : subscriptions_)
            if (sub.first == p.callback) handlers.push_back(sub.second);
        for (const Handler& h : handlers) h(p.data.data(), false);
    }
}

int LocalStore::Subscribe(int callback, Handler handler) {
    subscriptions_[++lastSubscription_] = {callback, std::move(handler)};
    return lastSubscription_;
}

void LocalStore::Unsubscribe(int id) { subscriptions_.erase(id); }
void LocalStore::Watch(CallHandle call, Handler handler) {
    if (call) watched_[call] = std::move(handler);
}
void LocalStore::Cancel(CallHandle call) { watched_.erase(call); }

std::string LocalStore::PersonaName(std::uint64_t userId) const {
    auto it = personas_.find(userId);
    if (it != personas_.end()) return it->second;
    if (userId == UserId()) {
        const char* user = std::getenv("USER");
        return user && *user ? user : "Player";
    }
    return "Player";
}

bool LocalStore::RequestCurrentStats() {
    if (!LoggedOn()) return false;
    Queue(kUserStatsReceived, 0, UserStatsEvent{kAppId, 1});
    return true;
}

bool LocalStore::GetAchievement(const char* name, bool* achieved) const {
    auto it = achieved_.find(name ? name : "");
    *achieved = it != achieved_.end() && it->second;
    return true;
}

std::string LocalStore::GetAchievementDisplayAttribute(const char* name, const char* key) const {
    if (std::strcmp(key, "name") == 0) return name;
    return "";
}

bool LocalStore::SetAchievement(const char* name) {
    if (!initialized_ || !name || std::strlen(name) >= kNameBytes) return false;
    if (!achieved_[name]) {
        achieved_[name] = true;
        unconfirmed_.push_back(name);
    }
    return true;
}

bool LocalStore::StoreStats() {
    if (!initialized_) return false;
    if (storeFailures_ > 0) {
        --storeFailures_;
        return false;
    }
    if (!SaveAchievements()) return false;
    for (const std::string& name : unconfirmed_) {
        AchievementStoredEvent e{};
        e.gameId = kAppId;
        std::strncpy(e.name, name.c_str(), sizeof e.name - 1);
        Queue(kAchievementStored, 0, e);
    }
    unconfirmed_.clear();
    return true;
}

// Board handles are the board's place in the list plus one.
LocalStore::Board* LocalStore::BoardOf(std::uint64_t board) {
    return board >= 1 && board <= boards_.size() ? &boards_[board - 1] : nullptr;
}
const LocalStore::Board* LocalStore::BoardOf(std::uint64_t board) const {
    return board >= 1 && board <= boards_.size() ? &boards_[board - 1] : nullptr;
}

void LocalStore::Sort(Board& board) {
    const bool ascending = board.sortMethod == 1;
    std::stable_sort(board.entries.begin(), board.entries.end(), [ascending](const Entry& a, const Entry& b) {
        return ascending ? a.score < b.score : a.score > b.score;
    });
}

CallHandle LocalStore::FindOrCreateLeaderboard(const char* name, int sortMethod, int displayType) {
    if (!LoggedOn() || !name || std::strlen(name) >= kNameBytes) return 0;
    std::size_t i = 0;
    while (i < boards_.size() && boards_[i].name != name) ++i;
    if (i == boards_.size()) {
        Board board;
        board.name = name;
        board.sortMethod = sortMethod == 1 ? 1 : 2;
        board.displayType = displayType;
        boards_.push_back(std::move(board));
    }
    const CallHandle call = NextCall();
    Queue(kLeaderboardFound, call, LeaderboardFoundResult{i + 1, 1});
    return call;
}

std::string LocalStore::GetLeaderboardName(std::uint64_t board) const {
    const Board* b = BoardOf(board);
    return b ? b->name : "";
}

int LocalStore::GetLeaderboardEntryCount(std::uint64_t board) const {
    const Board* b = BoardOf(board);
    return b ? static_cast<int>(b->entries.size()) : 0;
}

CallHandle LocalStore::UploadLeaderboardScore(std::uint64_t board, int method, int score, const int* details,
                                              int count) {
    Board* b = BoardOf(board);
    if (!LoggedOn() || !b || count < 0 || count > kMaxDetails) return 0;
    Entry entry{UserId(), score, {0, 0}};
    for (int i = 0; i < count; ++i) entry.details[i] = details[i];
    auto own = std::find_if(b->entries.begin(), b->entries.end(),
                            [&](const Entry& e) { return e.userId == entry.userId; });
    bool changed = true;
    if (own != b->entries.end()) {
        const bool better = b->sortMethod == 1 ? score < own->score : score > own->score;
        if (method == 1 && !better) changed = false;
        else *own = entry;
    } else {
        b->entries.push_back(entry);
    }
    bool success = true;
    if (changed) {
        Sort(*b);
        success = SaveBoards();
    }
    const CallHandle call = NextCall();
    Queue(kScoreUploaded, call, ScoreUploadedResult{static_cast<std::uint8_t>(success), board, score,
                                                    static_cast<std::uint8_t>(changed)});
    return call;
}

CallHandle LocalStore::DownloadLeaderboardEntries(std::uint64_t board, int request, int start, int end) {
    const Board* b = BoardOf(board);
    if (!LoggedOn() || !b) return 0;
    const int total = static_cast<int>(b->entries.size());
    int first = 0, last = -1; // 0-based, inclusive
    int own = -1;
    for (int i = 0; i < total; ++i)
        if (b->entries[i].userId == UserId()) own = i;
    if (request == 0) {
        first = std::max(start, 1) - 1;
        last = std::min(end, total) - 1;
    } else if (own >= 0) {
        // Around the user: start..end relative to the own row; friends: only
        // this account is known here.
        first = request == 1 ? std::max(own + start, 0) : own;
        last = request == 1 ? std::min(own + end, total - 1) : own;
    }
    std::vector<Entry> rows;
    for (int i = first; i <= last; ++i) rows.push_back(b->entries[i]);
    const CallHandle call = NextCall();
    // Only the latest downloads are kept readable, as a page reads its rows at once.
    while (downloads_.size() >= 16) {
        downloadFirst_.erase(downloads_.begin()->first);
        downloads_.erase(downloads_.begin());
    }
    downloads_[call] = std::move(rows);
    downloadFirst_[call] = first + 1;
    Queue(kScoresDownloaded, call, ScoresDownloadedResult{board, call, static_cast<int>(downloads_[call].size())});
    return call;
}

bool LocalStore::GetDownloadedEntry(std::uint64_t entries, int index, LeaderboardEntry* entry, int* details,
                                    int maxDetails) const {
    auto it = downloads_.find(entries);
    if (it == downloads_.end() || index < 0 || index >= static_cast<int>(it->second.size())) return false;
    const Entry& e = it->second[index];
    entry->userId = e.userId;
    entry->globalRank = downloadFirst_.at(entries) + index;
    entry->score = e.score;
    entry->detailCount = kMaxDetails;
    for (int i = 0; i < maxDetails && i < kMaxDetails; ++i) details[i] = e.details[i];
    return true;
}

void LocalStore::SetConnected(bool connected) {
    if (connected == connected_) return;
    connected_ = connected;
    Queue(connected ? kServersConnected : kServersDisconnected, 0, std::uint8_t{0});
}

void LocalStore::FailConnection(int code) {
    connected_ = false;
    Queue(kServerConnectFailure, 0, ConnectFailureEvent{code});
}

void LocalStore::AddEntry(const char* board, std::uint64_t userId, int score, int detail0, int detail1,
                          const char* personaName) {
    for (Board& b : boards_) {
        if (b.name != board) continue;
        b.entries.push_back(Entry{userId, score, {detail0, detail1}});
        Sort(b);
        break;
    }
    if (personaName) personas_[userId] = personaName;
}

} // namespace Magic::Store
