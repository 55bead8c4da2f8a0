// Player control: switching the players' pad input on and off, and the
// one-player test.
#include "src/player/player_control.h"

#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/player/player.h"

#include <cstdint>

std::uint8_t SecondPlayer;

int IsSinglePlayer() { return TwoPlayerMode || SecondPlayer ? 0 : 1; }

namespace {
void PlayerControlSet(int n, std::uint8_t on) {
    if (n == 0 || n == 1) {
        PlayerControlEnabled[n] = on;
    } else {
        PlayerControlEnabled[0] = on;
        PlayerControlEnabled[1] = on;
    }
}
} // namespace

void PlayerControlEnable(int n) { PlayerControlSet(n, 1); }
void PlayerControlDisable(int n) { PlayerControlSet(n, 0); }
