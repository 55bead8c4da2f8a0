// The engine's movie manager: owns the movie players, runs the kit's server
// step once a frame (shared with the sound manager) and releases players
// marked for destruction or ended with the release option.
#pragma once
#include <cstdint>
#include <vector>

struct SDL_Window;

namespace Magic::Movie {

class MoviePlayer;

class MovieManager {
public:
    MovieManager();
    virtual ~MovieManager();
    virtual void Init(SDL_Window* window);
    virtual void Finish();
    virtual void Update();
    // Null while the kit is not running.
    virtual MoviePlayer* CreatePlayer();
    // Marks the player for destruction at the next Update; true when owned here.
    virtual bool DestroyPlayer(MoviePlayer* player);

    float FrameRate() const { return frameRate_; }
    std::size_t PlayerCount() const { return players_.size(); }

private:
    struct Owned {
        MoviePlayer* player;
        bool destroy;
    };
    std::int32_t lastFrame_;
    std::vector<Owned> players_;
    float frameRate_ = 60.0f;
    bool initialised_ = false;
};

MovieManager* MovieManagerCreate();
// Managers that have called Init and not Finish.
int MovieUsers();

} // namespace Magic::Movie
