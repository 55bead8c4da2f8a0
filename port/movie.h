// Movies as the shell sees them: the engine's movie manager (the audio kit's
// movie library and the players it owns) and the game's movie object.
#pragma once

namespace Magic::Movie {
class MovieManager;
class MoviePlayer;
}
using Magic::Movie::MovieManager;
using Magic::Movie::MoviePlayer;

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
