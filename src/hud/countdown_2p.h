// The two-player battle's count-down at the top of the screen and the winner
// it decides at the time limit.
#pragma once

struct Task;

// The two-player count-down: at the limit the stage is cleared for the
// winner (TimeLimitWinner) or as a draw.
Task* CountDownTimerForTimeLimit2P(int minutes);
// The battle's limit by the two-player rule byte: 1: 2 minutes (4 on stage
// 54), 2: 4, 3: 5, 4: 7, others 10.
int TwoPlayerTimeLimitMinutes(int rule, int stage);
// The winner at the limit by player 1's character: 0 or 1 closer to the goal
// by more than 200 units, the more treasure pieces found and carried, the
// higher walker health; 3 for a draw.
int TimeLimitWinner();
// What the count-down shows with `framesLeft` to go: 1 with the seconds and
// the scale once 30 seconds or fewer are left, else 0.
int CountDown2PShown(int framesLeft, int* seconds, float* scale);
