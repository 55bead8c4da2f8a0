// The music tasks: "ADX_TaskLoop", which runs the background-music machine
// and the voice channels once a frame, and the jingle tasks.
#pragma once

// 1 when the task exists or was made, 0 when memory ran out.
int AdxTaskCreate();
void AdxTaskEnd();
// Plays a jingle over the music; the music comes back when it ends.
void JinglePlay(const char* name);

// The stream error warning check the music task makes once a frame before its
// step; null: none. The stage flow's warning registers it (core may not
// include the stage flow).
extern void (*AdxTaskWarningCheck)();
