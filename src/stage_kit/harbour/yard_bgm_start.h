// The music starter "BgmStart" of the yard's stages (51's two-player battle,
// 15's battle): it starts the battle music once both players are done with
// the start pose.
#pragma once

struct Task;

// While both players hold the start pose it keeps the music stopped until the
// pose's phase 1 reaches frame 29, then starts the battle music; the
// pre-play state keeps the stream stopped. Nothing while a player is not
// held.
inline constexpr int kStage51MusicPoseFrame = 29;
void Stage51BgmStartExec(Task* task);
