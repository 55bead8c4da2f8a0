// Movies as the shell sees them: the engine's movie manager (the audio kit's
// movie library and the players it owns) and the game's movie object.
#pragma once

struct SDL_Window;

// One movie being played.
class MoviePlayer {
public:
    virtual ~MoviePlayer();
    virtual void Stop();
};

class MovieManager {
public:
    virtual ~MovieManager();
    // Starts the kit and its movie library for the first user.
    virtual void Init(SDL_Window* window);
    // Deletes every owned player and lets the kit go.
    virtual void Finish();
    // Marks a player for destruction; true when it is owned here.
    virtual bool DestroyPlayer(MoviePlayer* player);
};
MovieManager* MovieManagerCreate();

// The game's movie object: the engine movie manager and the current player.
struct QXVMovie {
    int unused = 0;
    MovieManager* manager = nullptr;
    MoviePlayer* player = nullptr;  // null when no movie plays
};
// Made on the first call (with its manager); null again after
// QXVMovie_Destroy.
QXVMovie* QXVMovie_GetInstance();
// Frees the object and its manager (at shutdown).
void QXVMovie_Destroy();
