// What every system module (boot logos, card warnings, the title module)
// does first in its load: one logic step a frame, empty task levels (the
// previous module's tasks are gone with its free), and the music task.
#pragma once
#include <cstdint>

void SystemModuleStart();

// The menus' music fade-in: the volume at `startVolume` tenths of a decibel
// when music is on, then a fade to full (-5.5 dB in mono) once the track
// plays; at once when the music machine is starting or playing.
void MenuMusicFadeInSetUp(int startVolume);

// One frame of a system module's run state: pads and every task level, a
// second pad read and task pass on the second frame of every five in the
// six-in-five timing (`phase` counts them), then the drawing.
void SystemModuleRunFrame(std::uint8_t* phase);
