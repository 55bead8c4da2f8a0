// The audio kit's start-up and shutdown, shared by the sound manager and the
// movie manager: a usage count, the running mark and the frame counter that
// lets the kit's server step run once a frame whichever manager comes first.
#pragma once
#include <cstdint>

namespace Magic::Sound {

// Raises the usage count and starts the kit for the first user; false when it
// was running already. Without an audio device the kit still runs, silent,
// and says so once in the log.
bool KitAcquire();
// Lowers the usage count; the kit shuts down when it reaches 0.
void KitRelease();
bool KitIsRunning();
int KitUsers();
// Runs the kit's server step when `lastSeen` equals the frame counter (the
// counter then goes up) and returns the counter's value to keep.
std::int32_t KitServerOnce(std::int32_t lastSeen);
std::int32_t KitFrameCounter();
// The kit's attenuation of a linear volume, in tenths of a decibel: 0 at 1
// and above, -960 at 0 and below.
int KitAttenuation(float linear);

} // namespace Magic::Sound
