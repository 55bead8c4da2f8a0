// The game's side of the store services and the leaderboard screen's drawing.
#pragma once

// Gives the store client and the leaderboards what they need of the game.
void StoreHooksRegister();
