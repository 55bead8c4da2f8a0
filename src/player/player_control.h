// Player control: whether the players' pads drive them, and whether the game
// is played by one player.
#pragma once

// 1 unless TwoPlayerMode or SecondPlayer is set.
int IsSinglePlayer();
// Player n's (0 or 1) pad input on or off; any other n switches both.
void PlayerControlEnable(int n);
void PlayerControlDisable(int n);
