// The movie manager over the shared audio kit.
#include "engine/Movie/MovieManager.h"

#include "engine/Movie/MoviePlayer.h"
#include "engine/Sound/AudioKit.h"

namespace Magic::Movie {

namespace {

// Keeps the list of movie players and steps them from Update. CreatePlayer adds a player and
// DestroyPlayer only marks it, so a marked player is still valid until an Update that finds the
// kit running closes and deletes it. Init and Finish are guarded by initialised_, which keeps the
// user count and the hold on the audio kit in balance.
int g_movieUsers = 0;

} // namespace

int MovieUsers() { return g_movieUsers; }

MovieManager::MovieManager() : lastFrame_(Sound::KitFrameCounter()) {}

MovieManager::~MovieManager() { Finish(); }

MovieManager* MovieManagerCreate() { return new MovieManager; }

void MovieManager::Init(SDL_Window*) {
    if (initialised_) return;
    initialised_ = true;
    Sound::KitAcquire();
    // The first user would set up the kit's movie library at 60 frames a second.
    ++g_movieUsers;
}

void MovieManager::Finish() {
    // This comes before the initialised_ check, so players are freed even when Init was never
    // called, and before KitRelease, so they close while the kit is still held.
    for (Owned& owned : players_) {
        owned.player->Stop();
        owned.player->Close();
        delete owned.player;
    }
    players_.clear();
    if (!initialised_) return;
    initialised_ = false;
    --g_movieUsers;
    Sound::KitRelease();
}

void MovieManager::Update() {
    if (!Sound::KitIsRunning()) return;
    lastFrame_ = Sound::KitServerOnce(lastFrame_);
    for (std::size_t i = 0; i < players_.size();) {
        Owned& owned = players_[i];
        bool remove = owned.destroy;
        if (!remove) {
            owned.player->Update();
            remove = owned.player->GetStatus() == kMovieEnded && (owned.player->GetPlayOptions() & kMovieRelease);
        }
        if (remove) {
            owned.player->Close();
            delete owned.player;
            players_.erase(players_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            // Step on only when nothing was erased: after an erase the next player already sits at
            // index i.
            ++i;
        }
    }
}

MoviePlayer* MovieManager::CreatePlayer() {
    if (!Sound::KitIsRunning()) return nullptr;
    auto* player = new SofdecMoviePlayer;
    player->Reset();
    players_.push_back({player, false});
    return player;
}

bool MovieManager::DestroyPlayer(MoviePlayer* player) {
    for (Owned& owned : players_)
        if (owned.player == player) {
            owned.destroy = true;
            return true;
        }
    return false;
}

} // namespace Magic::Movie
