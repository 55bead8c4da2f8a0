// The game's side of the store services: what the store client and the
// leaderboard screen ask of the game (two-player play, the screen effect),
// registered at start-up, and the leaderboard screen's drawing.
#include "src/leaderboard_screen.h"

#include "port/leaderboard.h"
#include "port/store.h"
#include "src/front_end.h"
#include "src/game_state.h"

namespace {

bool TwoPlayer() { return TwoPlayerMode != 0; }
void EffectStart() { ScreenEffectActive = 1; }
void EffectStop() { ScreenEffectActive = 0; }

const StoreGameHooks kStoreHooks = {
    nullptr, // panelsExist: the store-message panels are not built yet
    nullptr, // captureFrame
    nullptr, // drawNotice
    nullptr, // drawQuestion
    TwoPlayer,
    nullptr, // saveOwner: the save record registers it
};

const QXVLBGameHooks kBoardHooks = {
    nullptr, // collectUploads: the save record registers it
    EffectStart,
    nullptr, // effectFade
    EffectStop,
    nullptr, // menuActive
    nullptr, // loadPictures
};

} // namespace

void StoreHooksRegister() {
    StoreGameHooksSet(&kStoreHooks);
    QXVLBGameHooksSet(&kBoardHooks);
}

void QXVLB::ScreenDraw() {}
